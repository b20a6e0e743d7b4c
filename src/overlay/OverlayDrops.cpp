/*
 * Handles drags over the overlay: shows where a drop would go and turns dropped images and texts
 * into note objects. While the drag moves, dropProposal refreshes the feedback and answers with
 * copy or ignore; performDrop then inserts and clears the feedback. An image over an image stamp
 * replaces that stamp's picture, while other content inside the overlay becomes new objects
 * through the additions. The frame and the tint are made on first use and afterwards only shown,
 * moved or hidden.
 */
#include "overlay/OverlayDrops.h"

#include "annotations/ImageData.h"
#include "overlay/HostLayers.h"
#include "overlay/ObjectAdditions.h"
#include "overlay/RecordIndex.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/manager/RecordEditor.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QMimeData>
#include <QPen>

namespace overlay {

namespace {

const QColor kDropBlue(0, 122, 255);

}  // namespace

OverlayDrops::OverlayDrops(Overlay overlay) : m_overlay(std::move(overlay)) {}

OverlayDrops::~OverlayDrops() = default;

QRectF OverlayDrops::overlayRect() const
{
    // The overlay's area with its origin at (0, 0). Without an additions view the rectangle is
    // null and contains no point, so such a drag counts as outside and inserts no new object.
    const std::optional<AdditionView> view = m_overlay.additions->additionView();
    return view ? QRectF(QPointF(0, 0), view->overlay) : QRectF();
}

bool OverlayDrops::canHandleDrop(const QMimeData &data)
{
    // Image or text is required even when there is a URL. Data with no URLs passes the second
    // test, data with two fails it.
    if (!data.hasImage() && !data.hasText())
        return false;
    // One item only: a drag of several files is refused whatever they hold.
    return !data.hasUrls() || data.urls().size() == 1;
}

const IndexedRecord *OverlayDrops::imageStampAt(const QPointF &point)
{
    if (!m_overlay.isOpen())
        return nullptr;
    // Right after opening, the part of the note under the point may not be read yet: read it as a tap
    // does, so that a drop finds the stamp whether or not the rest of the note has come in.
    m_overlay.ensureIndexed(QRectF(point, point));
    // The first match in the index's candidate order wins. The result points to a record held by
    // the index, so copy it before doing anything that may change the index.
    for (const IndexedRecord *record : m_overlay.index->tapCandidates())
        if (!record->isGroup && record->kind == annotations::AnnotationKind::Stamp && record->bounds.contains(point))
            return record;
    return nullptr;
}

// At most one of frame and tint is left showing: the frame over a stamp, the tint elsewhere
// inside, neither outside. Text-only drags never look for a stamp.
DropFeedback OverlayDrops::updateDropFeedback(bool carriesImages, const QPointF &point)
{
    const QRectF overlay = overlayRect();
    const IndexedRecord *stamp = carriesImages ? imageStampAt(point) : nullptr;
    if (stamp) {
        if (!m_dropFrame && m_overlay.hosts->root()) {
            // A child of the overlay's root, above its hosts; deleted with it.
            m_dropFrame = new QGraphicsRectItem(m_overlay.hosts->root());
            QPen pen(kDropBlue, 2);
            // A cosmetic pen keeps its width of 2 on screen at any zoom.
            pen.setCosmetic(true);
            m_dropFrame->setPen(pen);
            m_dropFrame->setBrush(Qt::NoBrush);
            m_dropFrame->setZValue(1000);
        }
        // Without a root there is nothing to draw on, but the result below still reports the
        // stamp.
        if (m_dropFrame) {
            m_dropFrame->setRect(stamp->bounds);
            m_dropFrame->show();
        }
        setDropTint(QRectF());
        return {DropFeedback::OverStamp, stamp->bounds};
    }
    if (m_dropFrame)
        m_dropFrame->hide();
    if (overlay.contains(point)) {
        setDropTint(overlay);
        return {DropFeedback::Inside, std::nullopt};
    }
    setDropTint(QRectF());
    return {DropFeedback::Outside, std::nullopt};
}

// An empty rectangle hides the tint and keeps the item for the next drag.
void OverlayDrops::setDropTint(const QRectF &rect)
{
    if (rect.isEmpty()) {
        if (m_dropTint)
            m_dropTint->hide();
        return;
    }
    if (!m_dropTint && m_overlay.hosts->root()) {
        m_dropTint = new QGraphicsRectItem(m_overlay.hosts->root());
        QColor tint = kDropBlue;
        tint.setAlphaF(0.1f);
        m_dropTint->setBrush(tint);
        m_dropTint->setPen(Qt::NoPen);
        // Far below zero, so that the tint lies behind siblings with a higher value and doesn't
        // wash over them.
        m_dropTint->setZValue(-1000);
    }
    if (m_dropTint) {
        m_dropTint->setRect(rect);
        m_dropTint->show();
    }
}

bool OverlayDrops::isDropTinted() const
{
    return m_dropTint && m_dropTint->isVisible();
}

std::optional<QRectF> OverlayDrops::dropFrame() const
{
    // The item outlives the drag, so its visibility, not its existence, tells whether a stamp is
    // framed.
    return m_dropFrame && m_dropFrame->isVisible() ? std::optional<QRectF>(m_dropFrame->rect()) : std::nullopt;
}

// Not a pure query: each call also moves, shows or hides the frame and tint.
Qt::DropAction OverlayDrops::dropProposal(bool carriesImages, const QPointF &point)
{
    return updateDropFeedback(carriesImages, point).result == DropFeedback::Outside ? Qt::IgnoreAction
                                                                                      : Qt::CopyAction;
}

void OverlayDrops::dropEnded(bool carriesImages)
{
    // The overlay starts at (0, 0), so this point lies outside it, and the usual update then hides
    // both items.
    updateDropFeedback(carriesImages, QPointF(-1000, -1000));
}

int OverlayDrops::performDrop(const QMimeData &data, const QPointF &point)
{
    int inserted = 0;
    // Image and text are handled independently: data with both can insert two objects at the same
    // point.
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull())
            inserted += insertDroppedImages({image}, point);
    }
    if (data.hasText())
        inserted += insertDroppedTexts({text::AttributedString(data.text())}, point);
    // Runs even when nothing was inserted, so no frame or tint stays behind.
    dropEnded(data.hasImage());
    return inserted;
}

int OverlayDrops::insertDroppedImages(const QList<QImage> &images, QPointF point)
{
    const IndexedRecord *found = imageStampAt(point);
    // Looked up once and copied, so that all images of the drop go to the same stamp and the edits
    // below don't depend on the index's pointer staying valid.
    const std::optional<IndexedRecord> stamp = found ? std::optional<IndexedRecord>(*found) : std::nullopt;
    const QRectF overlay = overlayRect();
    int inserted = 0;
    for (const QImage &image : images) {
        if (image.isNull())
            continue;
        if (stamp) {
            // Each further image of the drop replaces the stamp's picture again: the last one stays.
            m_overlay.editor->edit<persistence::Annotation>(
                {stamp->objectID},
                [&image](persistence::Annotation &record, store::ManagedObjectContext &) { annotations::setImage(record, image); });
            // Counts each replacement, so three images dropped on one stamp give 3.
            ++inserted;
        } else if (overlay.contains(point)) {
            if (m_overlay.additions->addImage(image, point, 1.0))
                ++inserted;
            // Steps right and up: (100, 100), (110, 90), (120, 80). Once a step leaves the
            // overlay, the point no longer moves and the remaining images are skipped.
            point += QPointF(10, -10);
        }
    }
    return inserted;
}

int OverlayDrops::insertDroppedTexts(const QList<text::AttributedString> &texts, QPointF point)
{
    const QRectF overlay = overlayRect();
    text::Font font;
    font.family = QStringLiteral("Helvetica");
    font.pointSize = 12;
    int inserted = 0;
    for (const text::AttributedString &text : texts) {
        if (text.isEmpty())
            break;  // an empty text ends the insertion
        // The point stays put here, so after one text falls outside, no later one is inserted
        // either.
        if (!overlay.contains(point))
            continue;
        if (m_overlay.additions->addTextBox(font, text, point))
            ++inserted;
        point += QPointF(10, -10);
    }
    return inserted;
}

}  // namespace overlay
