#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The moving and still pictures of the overlays, painted rather than loaded so they cannot go
// missing. Each animates only while shown.

// A ring of ticks turning once a second, in one colour.
class ActivityIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ActivityIndicator(const QColor &color, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// An open book whose right page turns over to the left, looping forever.
class PageFlipAnimation : public QWidget {
    Q_OBJECT

public:
    explicit PageFlipAnimation(QWidget *parent = nullptr);
    bool isAnimating() const { return m_timer.isActive(); }

    // How far the page has turned at this time into the loop: 0 lying right, 1 lying left.
    static double turnAt(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// A rounded square with an arrow pointing down into it: "get the update".
class DownloadSymbol : public QWidget {
    Q_OBJECT

public:
    DownloadSymbol(const QColor &color, double pointSize, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    double m_pointSize;
};
