#pragma once

#include "mainwindow/panes/PaneStack.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;

namespace mainwindow {

// Shows a PaneStack: each pane's widget at its place with its shadow strip to its left, animations
// played as the stack asks, and horizontal drags of the mouse, pen or finger turned into pans. The
// rules live in the stack; this widget only places widgets and forwards pointer events.
class PaneStackWidget : public QWidget {
    Q_OBJECT
public:
    explicit PaneStackWidget(PaneStack &stack, QWidget *parent = nullptr);
    ~PaneStackWidget() override;

    // Places every pane now, ending any running animation at its end.
    void syncNow();
    // Shown in the room right of the last pane, when there is any.
    void setEmptyText(const QString &text);
    // A pane's widget lent to another place (the compact toolbar's panel): left where it is, neither
    // taken back nor placed, until it is lent no more (null). Then `syncNow` takes it back.
    void setLentWidget(QWidget *widget) { m_lent = widget; }
    QWidget *lentWidget() const { return m_lent; }

signals:
    // The stack's panes moved, came or went (sent as the move starts).
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutChanged(double duration);
    QWidget *shadowFor(PaneController *controller);
    void place(bool animated, double duration);

    PaneStack &m_stack;
    QString m_emptyText;
    QPointer<QWidget> m_lent;
    QHash<PaneController *, QPointer<QWidget>> m_shadows;
    QParallelAnimationGroup *m_animation = nullptr;

    // Pointer state of a possible pan.
    bool m_pressed = false;
    bool m_panning = false;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    qint64 m_lastTime = 0;
    double m_velocityX = 0;
    QElapsedTimer m_clock;
};

}  // namespace mainwindow
