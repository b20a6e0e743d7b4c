#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// A left click at `point` of `widget`, as the window system delivers it (press, then release).
inline void leftClickAt(QWidget *widget, const QPoint &point)
{
    const QPointF local(point);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}
