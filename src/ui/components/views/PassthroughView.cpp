#include "ui/components/views/PassthroughView.h"

#include <QChildEvent>
#include <QEvent>

namespace components {

namespace {

bool changesHitArea(QEvent::Type type)
{
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        return true;
    default:
        return false;
    }
}

// Masks `view` to `region`; an empty region takes no clicks at all (an empty mask would mean none).
void applyHitRegion(QWidget *view, const QRegion &region)
{
    view->setAttribute(Qt::WA_TransparentForMouseEvents, region.isEmpty());
    if (region.isEmpty())
        view->clearMask();
    else
        view->setMask(region);
}

// Watches the widget children added to `view`, so that their moves reach its hit region. Returns the
// child of a child event, and in `leaving` the one that is going.
QObject *trackChildren(QWidget *view, QEvent *event, const QObject **leaving)
{
    if (event->type() != QEvent::ChildAdded && event->type() != QEvent::ChildRemoved)
        return nullptr;
    auto *child = static_cast<QChildEvent *>(event)->child();
    if (event->type() == QEvent::ChildAdded) {
        if (!child->isWidgetType())
            return nullptr;
        child->installEventFilter(view);
    } else {
        // A child on its way out may no longer know it is a widget.
        child->removeEventFilter(view);
        *leaving = child;
    }
    return child;
}

}  // namespace

PassthroughView::PassthroughView(QWidget *parent) : QWidget(parent)
{
    updateHitRegion();
}

QRegion PassthroughView::hitRegion(const QObject *leaving) const
{
    QRegion region;
    for (QObject *object : children()) {
        if (object == leaving)
            continue;
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isHidden())
            region += child->geometry();
    }
    return region.intersected(rect());
}

void PassthroughView::updateHitRegion(const QObject *leaving)
{
    applyHitRegion(this, hitRegion(leaving));
}

bool PassthroughView::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    const QObject *leaving = nullptr;
    if (trackChildren(this, event, &leaving) || event->type() == QEvent::Resize)
        updateHitRegion(leaving);
    return result;
}

bool PassthroughView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->parent() == this && changesHitArea(event->type()))
        updateHitRegion();
    return QWidget::eventFilter(watched, event);
}

PassView::PassView(QWidget *parent) : QWidget(parent)
{
    updateHitRegion();
}

QWidget *PassView::firstSubview(const QObject *leaving) const
{
    for (QObject *object : children()) {
        if (object == leaving)
            continue;
        if (auto *child = qobject_cast<QWidget *>(object))
            return child;
    }
    return nullptr;
}

QRegion PassView::hitRegion(const QObject *leaving) const
{
    const QWidget *first = firstSubview(leaving);
    return first ? QRegion(first->geometry()) : QRegion();
}

void PassView::updateHitRegion(const QObject *leaving)
{
    applyHitRegion(this, hitRegion(leaving));
}

bool PassView::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    const QObject *leaving = nullptr;
    if (trackChildren(this, event, &leaving))
        updateHitRegion(leaving);
    return result;
}

bool PassView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == firstSubview() && changesHitArea(event->type()))
        updateHitRegion();
    return QWidget::eventFilter(watched, event);
}

}  // namespace components
