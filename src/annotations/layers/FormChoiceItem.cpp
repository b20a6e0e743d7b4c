/*
 * Lets the user pick a value for a choice field, either from rows drawn in the item or through the
 * presenter's list. Both ways end in choose, which asks the delegate first and changes the shown
 * value once a token comes back. Row hits are worked out from the look's font and scroll position,
 * so they have to match how the list is painted.
 */
#include "annotations/layers/FormChoiceItem.h"

#include "annotations/FormFieldPainting.h"
#include "annotations/layers/FormWidgetDelegate.h"
#include "annotations/layers/OverlayPresenter.h"
#include "platform/text/PageTextDrawing.h"
#include "platform/text/PageTextLayout.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace annotations {

FormChoiceItem::FormChoiceItem(bool list, QGraphicsItem *parent) : FormWidgetItem(parent), m_list(list)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

double FormChoiceItem::rowHeight() const
{
    return text::pageFontMetrics(m_look.font).height();
}

std::optional<int> FormChoiceItem::rowAt(const QPointF &point) const
{
    const double t = rowHeight();
    if (!m_list || t <= 0 || point.y() < 1 || point.x() < 0 || point.x() > size().width())
        return std::nullopt;
    // Rows start one unit below the top edge. With rows 12 high and row 3 shown first, a click at
    // y = 26 gives 3 + floor(25 / 12) = 5.
    const int row = firstShownListRow(m_look, size().height()) + int(std::floor((point.y() - 1) / t));
    if (row < 0 || row >= m_look.choices.size())
        return std::nullopt;
    return row;
}

void FormChoiceItem::choose(const QString &value)
{
    if (!delegate())
        return;
    const auto token = delegate()->formChoiceWidgetDidChange(delegate()->widgetAnnotation(), value);
    // Without a token the change was not taken, and the look keeps its old value.
    if (!token)
        return;
    applyToken(*token);
    m_look.value = value;
    // The set of chosen values belongs to the previous value; left in place, it would outlive the
    // new pick.
    m_look.chosenValues.clear();
    update();
}

void FormChoiceItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepting the press makes this item the mouse grabber, so the release arrives here. A
    // read-only field ignores the press and so gets no release to choose with.
    event->setAccepted(!m_look.isReadOnly);
}

void FormChoiceItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Releasing outside the item abandons the click.
    if (!delegate() || !boundingRect().contains(event->pos()))
        return;
    if (m_list) {
        if (const auto row = rowAt(event->pos()))
            choose(m_look.choices[*row]);
        return;
    }
    OverlayPresenter *presenter = delegate()->presenter();
    if (!presenter || m_look.choices.isEmpty())
        return;
    // The callback may run after the item has been deleted; the guarded pointer is null then and
    // the choice is dropped.
    QPointer<FormChoiceItem> self(this);
    presenter->presentChoices(m_look.choices, m_look.value, sceneBoundingRect(),
                              [self](const QString &chosen) {
                                  if (self)
                                      self->choose(chosen);
                              });
}

void FormChoiceItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    paintFormField(*painter, m_look, QRectF(QPointF(0, 0), size()), false, true);
}

}  // namespace annotations
