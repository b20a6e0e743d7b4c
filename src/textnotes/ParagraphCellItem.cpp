/*
 * Draws one paragraph inside its frame: the marker at the left, then the text unless the editor is
 * drawing it. The setters only record state and ask for repaints where needed; the text document
 * is built from paint, through ensureLayout, when there is none yet or the width or text has
 * changed. Marker and placeholder are drawn directly with the main font, rescaled for the
 * painter's device. Presses in the marker room and context menus go to the callbacks, and are
 * ignored while no callback is set.
 */
#include "textnotes/ParagraphCellItem.h"

#include "textnotes/TextMeasurer.h"
#include "textnotes/TextStructure.h"
#include "textnotes/TextSnapshot.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

using persistence::TToggleType;

namespace textnotes {

QString listMarker(const TextSnapshot &snapshot, int item)
{
    const auto paragraph = snapshot.paragraphAt(item);
    if (!paragraph)
        return {};
    switch (paragraph->toggleTypeValue()) {
    case TToggleType::Bullet:
        return QStringLiteral("\u2022");
    case TToggleType::Number:
        return QStringLiteral("1.");
    case TToggleType::Alphabet:
        return QStringLiteral("a.");
    default:
        return {};
    }
}

QFont pointSizedFont(const QFont &font, const QPainter &painter)
{
    QFont sized = font;
    // The painter turns points into pixels by the device's resolution, so that is divided out
    // here: at 144 dpi a 12 point font becomes 6 points, which is 12 pixels, one for each page
    // point. The max prevents a division by zero.
    sized.setPointSizeF(font.pointSizeF() * 72.0 / std::max(1, painter.device()->logicalDpiY()));
    return sized;
}

bool showsTogglePlaceholder(const std::shared_ptr<persistence::TParagraph> &paragraph)
{
    return paragraph && paragraph->toggleTypeValue() == TToggleType::Toggle && paragraph->isExpandedValue() &&
           !paragraphHasChildren(paragraph);
}

ParagraphCellItem::ParagraphCellItem(std::shared_ptr<persistence::TParagraph> paragraph, const QFont &mainFont,
                                     double toggleRoom, QGraphicsItem *parent)
    : QGraphicsItem(parent), m_paragraph(std::move(paragraph)), m_mainFont(mainFont), m_toggleRoom(toggleRoom)
{
    setFlag(ItemUsesExtendedStyleOption, false);
    // A press on the cell (its drag handle) leaves the keyboard focus where it is: the editor keeps it.
    setFlag(ItemStopsFocusHandling, true);
    noteShownValues();
}

// Copies the values, so shownValues() keeps the old ones after the paragraph changes, until the
// next call. Painting does not use the copy; it reads the paragraph itself.
void ParagraphCellItem::noteShownValues()
{
    m_shown.indentLevel = m_paragraph->indentLevelValue();
    m_shown.isExpanded = m_paragraph->isExpandedValue();
    m_shown.paragraphType = m_paragraph->paragraphType().value_or(0);
    m_shown.toggleType = qint16(m_paragraph->toggleTypeValue());
}

void ParagraphCellItem::setFrame(const QRectF &frame)
{
    if (frame.size() != m_size) {
        // The scene must hear of a new bounding rectangle before it changes, or its item index
        // goes stale. A move alone needs no such call, because setPos takes care of it.
        prepareGeometryChange();
        m_size = frame.size();
    }
    setPos(frame.topLeft());
}

void ParagraphCellItem::rebind()
{
    // No layout is ever narrower than 10, so -1 matches no width and forces a new layout at the
    // next paint.
    m_laidOutWidth = -1;
    m_shownText.reset();
    update();
}

void ParagraphCellItem::setEditing(bool editing)
{
    if (m_editing != editing) {
        m_editing = editing;
        update();
    }
}

void ParagraphCellItem::setTogglePlaceholder(bool shown, double leftInset, double paragraphHeightGap)
{
    if (m_showTogglePlaceholder == shown && m_placeholderLeftInset == leftInset && m_placeholderGap == paragraphHeightGap)
        return;
    m_showTogglePlaceholder = shown;
    m_placeholderLeftInset = leftInset;
    m_placeholderGap = paragraphHeightGap;
    update();
}

QRectF ParagraphCellItem::togglePlaceholderRect() const
{
    const double line = QFontMetricsF(m_mainFont, &pointPaintDevice()).height();
    // With a cell 60 high, a gap of 5 and a line of 14, the bottom is at 57.5 and the rectangle is
    // 19 high, so it starts at 38.5.
    const double height = line + m_placeholderGap;
    const double bottom = m_size.height() - m_placeholderGap * 0.5;
    return QRectF(m_toggleRoom + m_placeholderLeftInset, bottom - height, 300, height);
}

// Accepting the press makes this item the mouse grabber, which is what brings it the later moves.
// An ignored press goes on to the items beneath.
void ParagraphCellItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The marker room at the left is the paragraph's handle: a press there may become a drag.
    if (event->button() == Qt::LeftButton && m_dragStarter && event->pos().x() < m_toggleRoom)
        event->accept();
    else
        event->ignore();
}

void ParagraphCellItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Measured in screen pixels, so a drag takes the same hand movement at every zoom.
    const QPointF moved = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
    if (!m_dragStarter || !(event->buttons() & Qt::LeftButton) || QLineF(QPointF(), moved).length() < QApplication::startDragDistance())
        return;
    // Lets go of the mouse before the callback runs, so that further moves of the same press
    // cannot start a second drag.
    ungrabMouse();
    m_dragStarter(*this, event->widget());
}

void ParagraphCellItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!m_menuRequester) {
        event->ignore();
        return;
    }
    event->accept();
    m_menuRequester(*this, event->screenPos(), event->widget());
}

QRectF ParagraphCellItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void ParagraphCellItem::ensureLayout()
{
    // A frame 500 wide with a toggle room of 20 gives 480. The floor of 10 keeps a usable wrapping
    // width for a very narrow cell or one that has no frame yet.
    const double width = std::max(10.0, m_size.width() - m_toggleRoom);
    if (m_document && m_laidOutWidth == width)
        return;
    if (!m_document)
        m_document = std::make_unique<QTextDocument>();
    text::AttributedString shown = m_paragraph->attributedText();
    layoutTextDocument(*m_document, shown, m_mainFont, width);
    // Moved only after the layout has read it. From here shownText() has a value until the next
    // rebind().
    m_shownText = std::move(shown);
    m_laidOutWidth = width;
}

void ParagraphCellItem::paintMarker(QPainter &painter) const
{
    const TToggleType type = m_paragraph->toggleTypeValue();
    if (type == TToggleType::Nothing)
        return;
    // One main-font line high, so that the marker stands beside the first line however tall the
    // paragraph is.
    const double line = QFontMetricsF(m_mainFont, &pointPaintDevice()).height();
    const QRectF room(0, 0, m_toggleRoom, line);
    painter.setPen(QColor(60, 60, 67));
    switch (type) {
    case TToggleType::Toggle: {
        QPainterPath triangle;
        const QPointF c = room.center();
        // An open toggle points down and a closed one points right.
        if (m_paragraph->isExpandedValue()) {
            triangle.moveTo(c + QPointF(-4, -2));
            triangle.lineTo(c + QPointF(4, -2));
            triangle.lineTo(c + QPointF(0, 3));
        } else {
            triangle.moveTo(c + QPointF(-2, -4));
            triangle.lineTo(c + QPointF(3, 0));
            triangle.lineTo(c + QPointF(-2, 4));
        }
        triangle.closeSubpath();
        painter.fillPath(triangle, QColor(60, 60, 67));
        break;
    }
    case TToggleType::Check: {
        const QRectF box(room.center() - QPointF(5, 5), QSizeF(10, 10));
        painter.drawRoundedRect(box, 2, 2);
        break;
    }
    default:
        // Bullets, numbers and letters share this path and differ only in the string given to
        // setMarker.
        painter.setFont(pointSizedFont(m_mainFont, painter));
        painter.drawText(room, Qt::AlignCenter, m_marker);
        break;
    }
}

void ParagraphCellItem::paintTogglePlaceholder(QPainter &painter) const
{
    painter.save();
    painter.setFont(pointSizedFont(m_mainFont, painter));
    // The desktop's placeholder grey on the white page, in either look.
    painter.setPen(QColor(60, 60, 67, 77));
    const QRectF room = togglePlaceholderRect();
    const QString text = QString::fromUtf16(kEmptyTogglePlaceholder);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, room.width()));
    painter.restore();
}

void ParagraphCellItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The shared pointer keeps the object alive after the paragraph is deleted, so the cell has to
    // check before it reads any value.
    if (m_paragraph->isDeleted())
        return;
    paintMarker(*painter);
    if (m_showTogglePlaceholder)
        paintTogglePlaceholder(*painter);
    // Comes after the marker and the placeholder, so both still show while the editor draws the
    // text and for paragraphs that are not of the text type.
    if (m_editing || m_paragraph->paragraphType().value_or(0) != qint16(persistence::TParagraphType::Text))
        return;
    ensureLayout();
    painter->save();
    // The text was laid out narrower by the toggle room, so it starts just past it.
    painter->translate(m_toggleRoom, 0);
    QAbstractTextDocumentLayout::PaintContext context;
    // A default palette follows the application's look, where the text colour may be light; the
    // page needs black.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document->documentLayout()->draw(painter, context);
    painter->restore();
}

}  // namespace textnotes
