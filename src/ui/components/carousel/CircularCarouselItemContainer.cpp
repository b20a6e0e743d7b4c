/*
 * Draws one item view as a picture, moved, scaled and faded, and moves it between visual states.
 * Two states are kept: the one asked for, which hit testing uses, and the one on screen, which
 * painting uses. A change goes through setState(), which either presents it at once or runs a
 * transition that presents intermediate steps. Presenting sets the widget's geometry and
 * visibility and requests a repaint, so the two cannot drift apart. The item view stays a hidden
 * child and can be taken away by giving it another parent.
 */
#include "ui/components/carousel/CircularCarouselItemContainer.h"

#include "platform/ui/Animation.h"

#include <QChildEvent>
#include <QPainter>

#include <cmath>

namespace components {

// Lets setState() skip a transition that would change nothing. A field added to the state has to
// be added here too.
bool CircularCarouselItemContainer::VisualState::operator==(const VisualState &other) const
{
    return opacity == other.opacity && centre == other.centre && hidden == other.hidden &&
           transform.translateX == other.transform.translateX &&
           transform.translateY == other.transform.translateY && transform.scale == other.transform.scale;
}

CircularCarouselItemContainer::CircularCarouselItemContainer(QWidget *itemView, const QSizeF &size,
                                                             QWidget *parent)
    : QWidget(parent), m_itemView(itemView), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (m_itemView) {
        m_itemView->setParent(this);
        // The container draws the item; the item view itself never shows on its own.
        m_itemView->hide();
        placeItemView();
    }
    // The default state has an opacity of 0, so a new container stays invisible until it is given
    // another state.
    present(m_state);
}

CircularCarouselItemContainer::~CircularCarouselItemContainer()
{
    if (m_transition)
        m_transition->stop();
}

// Centres the item view in the slot. One wider than the slot gets a negative position: 140 in a
// slot of 100 starts at -20.
void CircularCarouselItemContainer::placeItemView()
{
    const QSize item = m_itemView->size();
    m_itemView->move(int((m_size.width() - item.width()) / 2), int((m_size.height() - item.height()) / 2));
}

// A guarded pointer clears itself on deletion but not on a change of parent. Clearing it here
// keeps the container from drawing a view that now belongs elsewhere.
void CircularCarouselItemContainer::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->removed() && event->child() == m_itemView)
        m_itemView = nullptr;
}

void CircularCarouselItemContainer::setState(const VisualState &state, const ui::AnimationOptions *transition)
{
    // The old transition must end first, or its next step would overwrite the new state.
    if (m_transition)
        m_transition->stop();
    // Starts from what is on screen, so a change in the middle of a transition does not jump.
    const VisualState from = m_presented;
    m_state = state;
    // A zero duration with a delay still takes the animated path, since the change has to wait.
    if (!transition || (transition->duration <= 0 && transition->delay <= 0) || from == state) {
        present(state);
        return;
    }
    QPointer<CircularCarouselItemContainer> self(this);
    m_transition =
        ui::Animation::animate(this, 0.0, 1.0, *transition, [self, from, state](const QVariant &value) {
            if (!self)
                return;
            const double p = value.toDouble();
            const auto mix = [p](double a, double b) { return a + (b - a) * p; };
            // Begins as a copy of the target, so whatever is not interpolated below already has
            // its final value.
            VisualState step = state;
            step.opacity = mix(from.opacity, state.opacity);
            step.centre =
                QPointF(mix(from.centre.x(), state.centre.x()), mix(from.centre.y(), state.centre.y()));
            step.transform.translateX = mix(from.transform.translateX, state.transform.translateX);
            step.transform.translateY = mix(from.transform.translateY, state.transform.translateY);
            step.transform.scale = mix(from.transform.scale, state.transform.scale);
            // The item stays visible during the transition if either end is visible, so it can be
            // seen fading away before it is hidden at the end.
            step.hidden = p >= 1 ? state.hidden : (from.hidden && state.hidden);
            self->present(step);
        });
}

void CircularCarouselItemContainer::setOpacity(double opacity, const ui::AnimationOptions *transition)
{
    // Builds on the requested state, not the one on screen, so a move in progress still reaches
    // its target.
    VisualState state = m_state;
    state.opacity = opacity;
    setState(state, transition);
}

void CircularCarouselItemContainer::present(const VisualState &state)
{
    m_presented = state;
    const QSizeF itemSize = m_itemView ? QSizeF(m_itemView->size()) : QSizeF();
    // Covers the larger of slot and item view in both directions, so an item bigger than its slot
    // is not cut off.
    const QSizeF covered(std::max(m_size.width(), itemSize.width()),
                         std::max(m_size.height(), itemSize.height()));
    const QRectF shown = state.transform.mapRect(state.centre, covered);
    setGeometry(shown.toAlignedRect());
    setVisible(!state.hidden && state.opacity > 0);
    update();
}

// Uses the requested state, so during a transition a tap counts where the item is going.
QRectF CircularCarouselItemContainer::hitRect() const
{
    return m_state.transform.mapRect(m_state.centre, m_size);
}

bool CircularCarouselItemContainer::hitTest(const QPointF &point) const
{
    if (m_state.hidden)
        return false;
    const QRectF r = hitRect();
    // The right and bottom edges are excluded, so a point on the border between two adjoining
    // items hits one of them.
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

void CircularCarouselItemContainer::paintEvent(QPaintEvent *)
{
    if (!m_itemView || m_itemView->width() <= 0 || m_itemView->height() <= 0)
        return;
    const QPixmap picture = m_itemView->grab();
    // The target is in the parent's coordinates and is shifted by the widget's position. This
    // keeps the fraction of a pixel lost when the geometry was rounded out to whole pixels.
    const QRectF target = m_presented.transform.mapRect(m_presented.centre, QSizeF(m_itemView->size()))
                              .translated(-QPointF(geometry().topLeft()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(std::clamp(m_presented.opacity, 0.0, 1.0));
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

}  // namespace components
