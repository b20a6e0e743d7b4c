/*
 * Shows a PaneStack as child widgets and feeds it the mouse. Each change reported by the stack
 * comes through layoutChanged to place, which moves the widgets at once or in an animation and
 * afterwards calls animationFinished, so that the stack can finish its closings. That call leads
 * back into place, which is why m_animation is cleared before it. In the other direction, an
 * application-wide event filter turns left-button drags into handlePan calls and otherwise leaves
 * the events to the panes' own widgets.
 */
#include "mainwindow/panes/PaneStackWidget.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSet>

namespace mainwindow {

namespace {

// The 40-point strip left of a pane: a soft shadow falling to the left.
class ShadowStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Runs from the right edge, where the pane begins, to the left, so the darkest end touches
        // the pane.
        QLinearGradient gradient(width(), 0, 0, 0);
        gradient.setColorAt(0, QColor(0, 0, 0, 60));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(rect(), gradient);
    }
};

// Distance the pointer must cover along one axis before the stack is asked about a drag; shorter
// moves remain clicks for the widget below.
constexpr double kPanThreshold = 8;

}  // namespace

// The stack is held by reference and used again in the destructor, so it must outlive this widget.
// It has a single listener, which is replaced here.
PaneStackWidget::PaneStackWidget(PaneStack &stack, QWidget *parent) : QWidget(parent), m_stack(stack)
{
    m_clock.start();
    m_stack.onLayoutChanged = [this](double duration) { layoutChanged(duration); };
    // Mouse events go to the widgets inside the panes, so the filter sits on the application to
    // see them first.
    qApp->installEventFilter(this);
}

PaneStackWidget::~PaneStackWidget()
{
    // The callback captured this widget and must not be called once it is gone.
    m_stack.onLayoutChanged = nullptr;
    qApp->removeEventFilter(this);
}

void PaneStackWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The stack answers with a change of duration 0, so the panes are placed before this returns
    // and a running animation is cut short.
    m_stack.transitionToSize(size());
}

void PaneStackWidget::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

void PaneStackWidget::paintEvent(QPaintEvent *)
{
    // The text needs more than 100 points free to the right of the furthest pane. With panes up to
    // 600 in a width of 1000 it is centred between 620 and 980.
    double right = 0;
    for (const ViewInfo &view : m_stack.views())
        right = std::max(right, view.leftValue + view.widthValue);
    if (m_emptyText.isEmpty() || right >= width() - 100)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect room(int(right) + 20, 0, width() - int(right) - 40, height());
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

// Creates the strip on first use and again if the widget has been deleted, which the QPointer
// reveals. Mouse events pass through it to what lies below.
QWidget *PaneStackWidget::shadowFor(PaneController *controller)
{
    QPointer<QWidget> &shadow = m_shadows[controller];
    if (!shadow) {
        shadow = new ShadowStrip(this);
        shadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return shadow;
}

void PaneStackWidget::layoutChanged(double duration)
{
    place(duration > 0, duration);
    emit stackChanged();
}

// Ends a running animation early. No place call is needed in that branch, because
// animationFinished reports a change of duration 0, which puts the panes at their final places.
void PaneStackWidget::syncNow()
{
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
        m_stack.animationFinished();
        return;
    }
    place(false, 0);
}

void PaneStackWidget::place(bool animated, double duration)
{
    // A running animation is dropped for the new places; its completions then run with the new
    // animation's, or at once when the panes jump there.
    const bool dropped = m_animation != nullptr;
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    QSet<QWidget *> shown;
    std::vector<std::pair<QWidget *, QRect>> targets;
    const auto add = [&](const ViewInfo &view) {
        QWidget *widget = view.controller ? view.controller->paneWidget() : nullptr;
        // A widget equal to m_lent is left out: it isn't given this parent, a place or a new
        // stacking order.
        if (!widget || widget == m_lent)
            return;
        // Changing the parent hides a widget; the show calls below bring it back.
        if (widget->parentWidget() != this)
            widget->setParent(this);
        // The bottom stays at the container's lower edge, so a pane whose top slides down to the
        // full height shrinks to nothing there.
        const QRect rect(qRound(view.leftValue), qRound(view.topValue), qRound(view.widthValue),
                         qRound(height() - view.topValue));
        targets.push_back({widget, rect});
        shown.insert(widget);
        QWidget *shadow = shadowFor(view.controller);
        shadow->setVisible(view.hasShadow);
        if (view.hasShadow) {
            targets.push_back({shadow, QRect(rect.left() - int(PaneStack::kShadowWidth), rect.top(),
                                             int(PaneStack::kShadowWidth), rect.height())});
            shown.insert(shadow);
        }
    };
    for (const ViewInfo &view : m_stack.views())
        add(view);
    // Leaving panes get a target but aren't raised below, so the standing ones pass over them.
    for (const ViewInfo &view : m_stack.leavingViews())
        add(view);
    // Each pane learns where the panes over it will stand, so that its labels end visibly there.
    for (int i = 0; i < int(m_stack.views().size()); ++i) {
        if (PaneController *controller = m_stack.views()[size_t(i)].controller)
            controller->setUncoveredWidth(m_stack.uncoveredWidth(i));
    }

    // Stacking: every pane above the one before it, its shadow just below it.
    for (const ViewInfo &view : m_stack.views()) {
        if (QWidget *widget = view.controller ? view.controller->paneWidget() : nullptr; widget && widget != m_lent) {
            if (view.hasShadow)
                shadowFor(view.controller)->raise();
            widget->raise();
        }
    }
    // Hides what no longer belongs to the stack, such as the widgets and strips of closed panes.
    // Child windows are spared.
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !shown.contains(widget) && !widget->isWindow())
            widget->hide();
    }
    // A hidden widget has nothing to animate, so the panes jump and the completions run at the end
    // of this method.
    if (animated && isVisible()) {
        m_animation = new QParallelAnimationGroup(this);
        for (const auto &[widget, rect] : targets) {
            widget->show();
            if (widget->geometry() == rect)
                continue;
            auto *move = new QPropertyAnimation(widget, "geometry", m_animation);
            // Seconds become whole milliseconds: 0.3 gives 300.
            move->setDuration(int(duration * 1000));
            move->setStartValue(widget->geometry());
            move->setEndValue(rect);
            move->setEasingCurve(QEasingCurve::OutCubic);
        }
        QParallelAnimationGroup *animation = m_animation;
        connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
            // Only the current animation may report its end; one that has been replaced must not
            // run the completions of its successor.
            if (m_animation == animation) {
                m_animation = nullptr;
                animation->deleteLater();
                m_stack.animationFinished();
            }
        });
        animation->start();
        return;
    }
    for (const auto &[widget, rect] : targets) {
        widget->setGeometry(rect);
        widget->show();
    }
    update();
    // The nested place call finds no animation and duration 0, so it doesn't come back here unless
    // a completion starts something new.
    if (animated || dropped)
        m_stack.animationFinished();  // nothing left to watch: the completions run at once
}

bool PaneStackWidget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // The application filter also sees objects that aren't widgets and widgets elsewhere; both are
    // passed on.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !(widget == this || isAncestorOf(widget)) || !isVisible())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF p = mapFromGlobal(mouse->globalPosition());
    const qint64 now = m_clock.elapsed();
    const PanInfo pan{p.x() - m_pressPoint.x(), p.y() - m_pressPoint.y()};
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_panning = false;
        m_pressPoint = m_lastPoint = p;
        m_lastTime = now;
        m_velocityX = 0;
        // The press is delivered as usual, since whether it becomes a drag shows only later.
        return false;
    case QEvent::MouseMove:
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Speed in points per second from the last two moves: 5 points in 10 ms give 500. Two
        // moves within the same millisecond keep the earlier speed, which avoids a division by
        // zero.
        if (now > m_lastTime)
            m_velocityX = (p.x() - m_lastPoint.x()) * 1000.0 / double(now - m_lastTime);
        m_lastPoint = p;
        m_lastTime = now;
        if (!m_panning) {
            if (std::max(std::abs(pan.translationX), std::abs(pan.translationY)) < kPanThreshold)
                return false;
            // A mostly vertical move is asked about too (a pane may take drags that begin at its edge);
            // refused, it stays the widget's below, and may still turn into a sideways pane drag.
            const bool sideways = std::abs(pan.translationX) >= std::abs(pan.translationY);
            // The pan begins at the press point, so the grip is judged where the button went down;
            // the second call then brings the pane to the pointer.
            m_stack.handlePan(PanPhase::Began, m_pressPoint, pan);
            m_stack.handlePan(PanPhase::Changed, p, pan);
            m_panning = m_stack.isDragging();
            if (!m_panning) {
                if (sideways)
                    m_pressed = false;  // not a pane drag: the widget below keeps the pointer
                return false;
            }
            // Once a pane is being dragged, moves are consumed and the widget below no longer sees
            // them.
            return true;
        }
        m_stack.handlePan(PanPhase::Changed, p, pan);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_pressed)
            return false;
        m_pressed = false;
        if (!m_panning)
            return false;
        m_panning = false;
        // Speed is measured only on moves, so a pause of more than 100 ms before the release would
        // otherwise leave an old value standing.
        if (now - m_lastTime > 100)
            m_velocityX = 0;  // held still before letting go: no flick
        m_stack.handlePan(PanPhase::Ended, p, pan, m_velocityX);
        return true;
    default:
        return false;
    }
}

}  // namespace mainwindow
