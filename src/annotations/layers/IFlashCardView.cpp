/*
 * Puts a two-sided card on a graphics scene, turns it, lets a drag peel it off, and stores its
 * texts and its peeled state. setAnnotationGroup comes first: it reads the group on the record's
 * queue into locals and builds two side items under one card item. m_frontOnPage and
 * m_pagingHidden together decide which side is visible, and flips and finished curls change them
 * through showSide and setPagingHidden. A curl runs through beginCurl, moveCurl and endCurl, and
 * does not start during a flip. Stores go through the environment's record editor, by object id.
 */
#include "annotations/layers/IFlashCardView.h"

#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "annotations/layers/AnnotationOverlayHost.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/RecordAccess.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/ColorAssets.h"
#include "platform/ui/SymbolIcons.h"
#include "values/ColorStrings.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace annotations {

namespace {

constexpr int kFlipMilliseconds = 700;

// White stands in both for a colour that was never stored and for a string that does not parse.
QColor colorOf(const std::optional<QString> &stored)
{
    if (!stored)
        return Qt::white;
    return values::colorFromString(*stored).value_or(QColor(Qt::white));
}

}  // namespace

// A 300 x 200 side gives (95, 75, 110, 48): the picture's centre is at y = 99, one above the
// side's middle at 100.
QRectF flashCardPlaceholderRect(const QSizeF &size)
{
    return QRectF(size.width() / 2 - 55, size.height() / 2 - 25, 110, 48);
}

// A 300 x 200 side gives (270, 176, 20, 14), whose right and bottom edges are at 290 and 190.
QRectF flashCardFlipSymbolRect(const QSizeF &size)
{
    return QRectF(size.width() - 30, size.height() - 24, 20, 14);
}

// With the front showing the order is 0, 1, 2; with the back showing it is 1, 0, 2. Page 2 ends
// both, as nothing follows it.
std::optional<int> flashCardPageAfter(int page, bool isFrontShowing)
{
    if (page == 0)
        return isFrontShowing ? 1 : 2;
    if (page == 1)
        return isFrontShowing ? 2 : 0;
    return std::nullopt;
}

IFlashCardOneView::IFlashCardOneView(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    // Text and annotations that reach past the side's edge are cut there instead of spilling onto
    // the page.
    setFlag(ItemClipsChildrenToShape);
}

// Null until setupSide has made the text host.
FreeTextBoxItem *IFlashCardOneView::textView() const
{
    return m_text ? m_text->textBox() : nullptr;
}

// Makes the side's child items, so it is meant to run once per side, before the text is set.
// Siblings with equal z paint in the order they were made: text, annotation host, placeholder
// picture. The positions given here are provisional; layoutSide sets the lasting ones.
void IFlashCardOneView::setupSide(bool isFront, const QColor &color, const QRectF &cardRect)
{
    // The text first, the annotations of the side above it.
    m_text = new FreeTextHostItem(this);
    m_display = new QGraphicsRectItem(this);
    static_cast<QGraphicsRectItem *>(m_display)->setPen(Qt::NoPen);
    m_isFront = isFront;
    m_color = color;
    m_size = cardRect.size();
    m_backLayer = new QGraphicsPixmapItem(this);
    const QImage placeholder(isFront ? QStringLiteral(":/pictures/b_flashcardback.png")
                                     : QStringLiteral(":/pictures/b_flashcardback1.png"));
    if (!placeholder.isNull())
        m_backLayer->setPixmap(QPixmap::fromImage(placeholder.scaled(110, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_buttonLayer = new QGraphicsPixmapItem(this);
    const QString symbol = isFront ? QStringLiteral("square.fill.and.line.vertical.and.square")
                                   : QStringLiteral("square.and.line.vertical.and.square.fill");
    ui::SymbolConfiguration configuration;
    configuration.pointSize = 14;
    const QImage flip = ui::SymbolIcons::image(symbol, configuration, QColor(90, 90, 90), 2.0);
    // The symbol is kept at 40 x 28 pixels and drawn at scale 0.5, so it covers the 20 x 14 of
    // flashCardFlipSymbolRect with twice the detail.
    m_buttonLayer->setPixmap(QPixmap::fromImage(flip.scaled(40, 28, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_buttonLayer->setScale(0.5);
    // The largest float as z keeps the symbol above the siblings made before it, whatever the
    // order of creation.
    m_buttonLayer->setZValue(std::numeric_limits<float>::max());
    m_backLayer->setPos(flashCardPlaceholderRect(m_size).topLeft());
    m_buttonLayer->setPos(100, 100);
}

// Hiding the symbol also makes flipButtonFrame return nothing for this side.
void IFlashCardOneView::hideBackDecorations()
{
    if (m_backLayer)
        m_backLayer->hide();
    if (m_buttonLayer)
        m_buttonLayer->hide();
}

void IFlashCardOneView::layoutSide(const QRectF &rect)
{
    // boundingRect is computed from m_size, so the scene must be told before m_size changes or its
    // index keeps the old area.
    prepareGeometryChange();
    setPos(rect.topLeft());
    m_size = rect.size();
    if (m_text)
        m_text->resize(m_size);
    if (m_display)
        static_cast<QGraphicsRectItem *>(m_display)->setRect(QRectF(QPointF(0, 0), m_size));
    if (m_backLayer)
        m_backLayer->setPos(flashCardPlaceholderRect(m_size).topLeft());
    if (m_buttonLayer)
        m_buttonLayer->setPos(flashCardFlipSymbolRect(m_size).topLeft());
}

void IFlashCardOneView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void IFlashCardOneView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(boundingRect(), m_color);
    painter->setPen(QPen(QColor(200, 200, 200), 1.0));
    // The half-unit inset keeps the whole 1-wide line inside boundingRect; drawn on the edge
    // itself, half of it would fall outside.
    painter->drawRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5));
}

void FlashCardItem::setRect(const QRectF &rect)
{
    prepareGeometryChange();
    m_rect = rect;
}

// The pen's width is part of boundingRect, so a new pen is a geometry change as well as a repaint.
void FlashCardItem::setPen(const QPen &pen)
{
    prepareGeometryChange();
    m_pen = pen;
    update();
}

void FlashCardItem::setBrush(const QBrush &brush)
{
    m_brush = brush;
    update();
}

// Half the border lies outside the rectangle. With a 3-wide pen, a 100 x 60 card at the origin
// gives (-1.5, -1.5, 103, 63); without a pen it is the bare rectangle.
QRectF FlashCardItem::boundingRect() const
{
    const double half = m_pen.style() == Qt::NoPen ? 0 : m_pen.widthF() / 2;
    return m_rect.adjusted(-half, -half, half, half);
}

// During a curl the border follows the flat part only, and the flap is painted beside it.
void FlashCardItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF shown = m_flat.value_or(m_rect);
    // The sides lie behind the card item (they cover its fill), so only the border is drawn over them.
    if (m_brush.style() != Qt::NoBrush && childItems().isEmpty())
        painter->fillRect(shown, m_brush);
    if (m_flat && m_flap.width() > 0) {
        // The turned-over part: the other side's colour, lighter towards the fold, with the fold's shadow
        // on the flat part beside it.
        painter->setRenderHint(QPainter::Antialiasing);
        QLinearGradient face(m_flap.topLeft(), m_flap.topRight());
        face.setColorAt(0, m_flapColor.darker(112));
        face.setColorAt(1, m_flapColor.lighter(108));
        painter->fillRect(m_flap, face);
        painter->setPen(QPen(QColor(0, 0, 0, 70), 1));
        painter->drawLine(m_flap.topLeft(), m_flap.bottomLeft());
        // The shadow is at most 8 wide and never wider than half the flap: a flap of 40 gets 8, a
        // flap of 10 gets 5. It fades out to the left of the flap's left edge.
        const double shadow = std::min(8.0, m_flap.width() / 2);
        QLinearGradient fall(QPointF(m_flap.left(), 0), QPointF(m_flap.left() - shadow, 0));
        fall.setColorAt(0, QColor(0, 0, 0, 60));
        fall.setColorAt(1, QColor(0, 0, 0, 0));
        painter->fillRect(QRectF(m_flap.left() - shadow, m_flap.top(), shadow, m_flap.height()), fall);
    }
    if (m_pen.style() != Qt::NoPen) {
        painter->setPen(m_pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(shown);
    }
}

void FlashCardItem::setCurl(const QRectF &flat, const QRectF &flap, const QColor &flapColor)
{
    prepareGeometryChange();
    m_flat = flat;
    m_flap = flap;
    m_flapColor = flapColor;
    // The sides are cut to the flat part: beyond the fold the page shows through.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    update();
}

// Does nothing when no fold was set, as when a curl is begun and ended without a move. Otherwise
// the clipping goes too, so that the sides show whole again.
void FlashCardItem::clearCurl()
{
    if (!m_flat)
        return;
    prepareGeometryChange();
    m_flat.reset();
    m_flap = QRectF();
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, false);
    update();
}

// Used for hit tests and, while the clip flag is on, as the outline the sides are cut to. This is
// how setCurl trims the sides without resizing them.
QPainterPath FlashCardItem::shape() const
{
    QPainterPath path;
    path.addRect(m_flat.value_or(boundingRect()));
    return path;
}

IFlashCardView::IFlashCardView(LayerEnvironment environment)
    : m_environment(environment), m_card(new FlashCardItem)
{
}

// The flip's handlers capture this view, so the animation must be gone before the view is.
// Deleting the card also deletes both sides, which are its children.
IFlashCardView::~IFlashCardView()
{
    if (m_flip)
        m_flip->stop();
    delete m_flip.data();
    // A card its scene deleted first is simply gone.
    delete m_card.data();
}

// Null once the scene has deleted the card.
QGraphicsItem *IFlashCardView::item()
{
    return m_card.data();
}

void IFlashCardView::setBackgroundColor(const QColor &color)
{
    if (!m_card)
        return;
    // A fully transparent colour becomes no brush at all. The fill is painted only while the card
    // has no child items, so it no longer shows once the sides exist.
    m_card->setBrush(color.alpha() > 0 ? QBrush(color) : QBrush(Qt::NoBrush));
}

// Binds the card to its group; call it once, since each call makes two new sides. A null group
// still gives two sides, white and empty, with the front showing. Missing flags count as front
// showing and not peeled.
void IFlashCardView::setAnnotationGroup(const std::shared_ptr<persistence::AnnotationGroup> &group)
{
    m_group = group;
    QRectF rect;
    text::AttributedString front;
    text::AttributedString back;
    bool frontShowing = true;
    bool peeled = false;
    if (group) {
        performOnRecordQueue(*group, [&] {
            rect = groupBoundRect(*group);
            front = frontText(*group);
            back = backText(*group);
            frontShowing = group->isFrontShowing().value_or(true);
            peeled = group->isCoveringHidden().value_or(false);
        });
    }
    if (!m_card)
        return;
    m_front = new IFlashCardOneView(m_card.data());
    m_back = new IFlashCardOneView(m_card.data());
    // Stacked behind their parent, the sides are painted before the card item, so its border and
    // the curl's flap land on top of them.
    m_front->setFlag(QGraphicsItem::ItemStacksBehindParent);
    m_back->setFlag(QGraphicsItem::ItemStacksBehindParent);
    m_front->setupSide(true, sideColor(true), rect);
    m_back->setupSide(false, sideColor(false), rect);
    // The texts are set before the callbacks are attached, so loading them cannot come back as a
    // save.
    m_front->textView()->setAttributedText(front);
    m_back->textView()->setAttributedText(back);
    for (IFlashCardOneView *side : {m_front, m_back}) {
        FreeTextBoxItem *box = side->textView();
        box->endEditingCallback = [this] {
            if (endEditingCallback)
                endEditingCallback();
        };
        // Which side this is gets captured as a value, because the loop variable moves on to the
        // other side.
        box->needSaveCallback = [this, front = side == m_front] { saveSide(front); };
    }
    place(rect);
    m_frontOnPage = frontShowing;
    m_pagingHidden = peeled;
    showSide(frontShowing);
    setPagingHidden(peeled);
}

QColor IFlashCardView::sideColor(bool front) const
{
    if (!m_group)
        return Qt::white;
    QColor color;
    performOnRecordQueue(*m_group, [&] {
        color = colorOf(front ? m_group->frontStickyColor() : m_group->backStickyColor());
    });
    return color;
}

// The position carries the frame's corner and everything inside starts at (0, 0). A frame at (50,
// 80) of 300 x 200 gives position (50, 80) and origin (150, 100); that central origin makes the
// flip narrow towards the middle, not the left edge.
void IFlashCardView::place(const QRectF &frame)
{
    if (!m_card)
        return;
    m_card->setPos(frame.topLeft());
    m_card->setRect(QRectF(QPointF(0, 0), frame.size()));
    m_card->setTransformOriginPoint(frame.width() / 2, frame.height() / 2);
    for (IFlashCardOneView *side : {m_front, m_back}) {
        if (side)
            side->layoutSide(QRectF(QPointF(0, 0), frame.size()));
    }
}

void IFlashCardView::layoutCard(const QRectF &frame, bool)
{
    place(frame);
}

// The frame is in the side's own coordinates, not the page's.
std::optional<QRectF> IFlashCardView::flipButtonFrame(bool front) const
{
    const IFlashCardOneView *side = front ? m_front : m_back;
    if (!m_card || m_pagingHidden || !side || !side->isVisible() || !side->buttonLayer() ||
        !side->buttonLayer()->isVisible())
        return std::nullopt;
    return flashCardFlipSymbolRect(side->boundingRect().size());
}

void IFlashCardView::setTextEditing(bool editing)
{
    if (!m_group || !m_front || !m_back)
        return;
    // The side is chosen by the flag stored in the record, not by m_frontOnPage; a missing flag
    // means the front.
    bool frontShowing = true;
    performOnRecordQueue(*m_group, [&] { frontShowing = m_group->isFrontShowing().value_or(true); });
    FreeTextBoxItem *box = (frontShowing ? m_front : m_back)->textView();
    if (editing)
        box->beginEditing();
    else
        box->endEditing();
}

FreeTextBoxItem *IFlashCardView::editingTextView() const
{
    for (IFlashCardOneView *side : {m_front, m_back})
        if (side && side->textView()->isEditing())
            return side->textView();
    return nullptr;
}

void IFlashCardView::setHighlightState(int state)
{
    if (!m_card)
        return;
    m_highlight = state;
    if (state == 1)
        m_card->setPen(QPen(QColor(251, 73, 53), 1.0));
    else if (state == 2)
        m_card->setPen(QPen(ui::namedColor(QStringLiteral("color_stroke_selected")), 3.0));
    else
        m_card->setPen(Qt::NoPen);
}

// The chosen side is remembered even while the card is peeled off. Both sides then stay hidden,
// and the choice takes effect once m_pagingHidden is cleared and this runs again.
void IFlashCardView::showSide(bool front)
{
    if (!m_front || !m_back)
        return;
    m_frontOnPage = front;
    m_front->setVisible(!m_pagingHidden && front);
    m_back->setVisible(!m_pagingHidden && !front);
}

std::optional<bool> IFlashCardView::shownSide() const
{
    if (m_pagingHidden)
        return std::nullopt;
    return m_frontOnPage;
}

void IFlashCardView::setPagingHidden(bool hidden)
{
    if (!m_card)
        return;
    m_pagingHidden = hidden;
    // The record may have changed sides while the card was hidden, so its flag is read again
    // before a side is shown.
    if (!hidden && m_group) {
        bool frontShowing = true;
        performOnRecordQueue(*m_group, [&] { frontShowing = m_group->isFrontShowing().value_or(true); });
        m_frontOnPage = frontShowing;
    }
    showSide(m_frontOnPage);
    // The card takes drags (the curl) only while it shows a side.
    m_card->setAcceptedMouseButtons(hidden ? Qt::NoButton : Qt::LeftButton);
}

void IFlashCardView::updateStickyColors()
{
    if (m_front)
        m_front->setColor(sideColor(true));
    if (m_back)
        m_back->setColor(sideColor(false));
}

// Changes only what is on screen; the record's side flag is read elsewhere and not written here.
void IFlashCardView::flipToSide(bool front)
{
    if (!m_group || !m_front || !m_back || !m_card)
        return;
    bool peeled = false;
    performOnRecordQueue(*m_group, [&] { peeled = m_group->isCoveringHidden().value_or(false); });
    if (peeled || m_frontOnPage == front || m_pagingHidden)
        return;
    // An animation stopped before its end does not emit finished, so the old flip cannot run its
    // closing step over the new one.
    if (m_flip) {
        m_flip->stop();
        delete m_flip.data();
    }
    // A turn about the vertical axis: the card narrows to its edge, changes side, and opens again.
    auto *flip = new QVariantAnimation;
    flip->setDuration(kFlipMilliseconds);
    flip->setStartValue(0.0);
    flip->setEndValue(1.0);
    m_flip = flip;
    QObject::connect(flip, &QVariantAnimation::valueChanged, flip, [this, front](const QVariant &value) {
        const double t = value.toDouble();
        if (t >= 0.5 && m_frontOnPage != front)
            showSide(front);
        // The width factor is |1 - 2t|: 0.5 at t = 0.25, and 0.5 again at t = 0.75 with the other
        // side showing. At t = 0.5 it would be 0, which has no inverse transform, so 0.001 is the
        // floor.
        m_card->setTransform(QTransform::fromScale(std::max(0.001, std::abs(1 - 2 * t)), 1), false);
    });
    QObject::connect(flip, &QVariantAnimation::finished, flip, [this, front, flip] {
        showSide(front);
        m_card->setTransform(QTransform());
        // The animation is still emitting its own signal, so it is deleted later, from the event
        // loop. Until then m_flip is set, isFlipping stays true and beginCurl refuses.
        flip->deleteLater();
    });
    flip->start();
}

// The point is measured against the card's rectangle, which starts at (0, 0). When grab returns
// nothing, m_curl stays empty and later moves and the end are ignored.
bool IFlashCardView::beginCurl(const QPointF &point, double zoom)
{
    if (!m_group || !m_card || m_pagingHidden || m_flip || m_curl)
        return false;
    m_curl = PageCurl::grab(m_card->rect(), point, zoom);
    return m_curl.has_value();
}

void IFlashCardView::moveCurl(const QPointF &point)
{
    if (!m_curl || !m_card)
        return;
    m_curl->moveTo(point);
    // The reverse of the side that shows is the other side.
    m_card->setCurl(m_curl->flat(), m_curl->flap(), sideColor(!m_frontOnPage));
}

void IFlashCardView::endCurl()
{
    if (!m_curl)
        return;
    // The outcome is read before the curl is dropped. The fold is cleared before finishCurl, so
    // the card is flat again whether it returns to the page or is hidden.
    const bool completed = m_curl->completes();
    m_curl.reset();
    if (m_card)
        m_card->clearCurl();
    finishCurl(completed);
}

void IFlashCardView::finishCurl(bool completed)
{
    if (!completed || !m_group)
        return;
    // The card leaves the page at once, before the store. Without an editor it is hidden on screen
    // only and nothing is stored.
    setPagingHidden(true);
    persistence::RecordEditor *editor = m_environment.editor;
    store::ObjectID id;
    performOnRecordQueue(*m_group, [&] { id = m_group->objectID(); });
    if (!editor)
        return;
    // The edit receives the group in the editor's context, so it is named by id and the closure
    // captures nothing. The flag on the group is set even when the group covers no object.
    editor->edit<persistence::AnnotationGroup>(
        {id}, [](persistence::AnnotationGroup &group, store::ManagedObjectContext &context) {
            group.setIsCoveringHidden(true);
            if (!group.isCovering().value_or(false))
                return;
            const QString covered = group.coveringObjectID().value_or(QString());
            // The entity name is the part of the record name before the first dot: "Shape.17"
            // gives "Shape". A name without a dot is used whole.
            const QString entity = covered.section(QLatin1Char('.'), 0, 0);
            if (covered.isEmpty() || entity.isEmpty())
                return;
            // A missing object is skipped; one that cannot be covered refuses the flag.
            if (const auto object = persistence::fetchObjectByRecordName(entity, covered, context))
                (void)object->setValue(QStringLiteral("isCoveredHidden"), true);
        });
}

void IFlashCardView::saveFrontText()
{
    saveSide(true);
}

void IFlashCardView::saveBackText()
{
    saveSide(false);
}

// Takes the text from the side's box as it is now, archives it, and writes only that side's field.
// Without a group, a side or an editor it does nothing.
void IFlashCardView::saveSide(bool front)
{
    IFlashCardOneView *side = front ? m_front : m_back;
    persistence::RecordEditor *editor = m_environment.editor;
    if (!m_group || !side || !editor)
        return;
    const QByteArray archived = archivedAttributedText(side->textView()->attributedText());
    store::ObjectID id;
    performOnRecordQueue(*m_group, [&] { id = m_group->objectID(); });
    // A side is saved at every blank typed and again when the typing ends, often a moment apart. The
    // editor's own contexts each save on their own queue, in no set order, so an earlier text could land
    // after the last one and stay; the overlay's background context saves on one queue, in order.
    const std::shared_ptr<store::ManagedObjectContext> background =
        m_environment.host ? m_environment.host->backgroundObjectContext() : nullptr;
    // Without a host or a background context, a copy of the plain editor does the writing, and the
    // order of stores described above is not ensured.
    persistence::RecordEditor writer = background ? editor->writingIn(background) : *editor;
    writer.edit<persistence::AnnotationGroup>({id}, [&](persistence::AnnotationGroup &group, store::ManagedObjectContext &) {
        if (front)
            group.setFrontTextData(archived);
        else
            group.setBackTextData(archived);
    });
}

}  // namespace annotations
