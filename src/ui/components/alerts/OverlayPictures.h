#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace components {

// The moving and still pictures of the overlays, painted rather than loaded so they cannot go
// missing. Each animates only while shown.

// Repaints itself every frame while shown; the time since it was last shown drives the picture.
class FrameAnimatedWidget : public QWidget {
    Q_OBJECT

public:
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    explicit FrameAnimatedWidget(QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // 0 until first shown.
    qint64 millisecondsShown() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// A ring of ticks turning once a second, in one colour.
class ActivityIndicator : public FrameAnimatedWidget {
    Q_OBJECT

public:
    explicit ActivityIndicator(const QColor &color, QWidget *parent = nullptr);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

// An open book whose right page turns over to the left, looping forever.
class PageFlipAnimation : public FrameAnimatedWidget {
    Q_OBJECT

public:
    explicit PageFlipAnimation(QWidget *parent = nullptr);

    // How far the page has turned at this time into the loop: 0 lying right, 1 lying left.
    static double turnAt(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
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

}  // namespace components
