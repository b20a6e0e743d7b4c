#pragma once

#include <QRegion>
#include <QWidget>

namespace components {

// Views that let clicks through to what lies behind them. Qt decides where a click lands from the
// widgets' masks, so both keep a mask of the area that should take clicks; a view without such an
// area ignores the mouse altogether. The mask also limits what the view and its children draw.

// Takes clicks only on its children; clicks on its own empty area reach the widgets behind it.
class PassthroughView : public QWidget {
    Q_OBJECT
public:
    explicit PassthroughView(QWidget *parent = nullptr);

    // The area that takes clicks: the union of the visible children, within the bounds.
    QRegion hitRegion(const QObject *leaving = nullptr) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateHitRegion(const QObject *leaving = nullptr);
};

// Takes clicks only where its first child lies; without children it takes none.
class PassView : public QWidget {
    Q_OBJECT
public:
    explicit PassView(QWidget *parent = nullptr);

    QRegion hitRegion(const QObject *leaving = nullptr) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *firstSubview(const QObject *leaving = nullptr) const;
    void updateHitRegion(const QObject *leaving = nullptr);
};

}  // namespace components
