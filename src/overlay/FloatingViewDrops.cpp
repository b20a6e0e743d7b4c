// FloatingView: images and text dropped on the open note, and the feedback while a drag hovers.
#include "overlay/FloatingView.h"

#include "annotations/ImageData.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QMimeData>
#include <QPen>

namespace overlay {

namespace {

const QColor kDropBlue(0, 122, 255);

}  // namespace

bool FloatingView::canHandleDrop(const QMimeData &data)
{
    if (!data.hasImage() && !data.hasText())
        return false;
    // One item only: a drag of several files is refused whatever they hold.
    return !data.hasUrls() || data.urls().size() == 1;
}

const IndexedRecord *FloatingView::imageStampAt(const QPointF &point)
{
    if (!m_section)
        return nullptr;
    // Right after opening, the part of the note under the point may not be read yet: read it as a tap
    // does, so that a drop finds the stamp whether or not the rest of the note has come in.
    ensureIndexed(QRectF(point, point));
    for (const IndexedRecord *record : m_index.tapCandidates())
        if (!record->isGroup && record->kind == annotations::AnnotationKind::Stamp && record->bounds.contains(point))
            return record;
    return nullptr;
}

DropFeedback FloatingView::updateDropFeedback(bool carriesImages, const QPointF &point)
{
    const QRectF overlay = m_additionView ? QRectF(QPointF(0, 0), m_additionView().overlay) : QRectF();
    const IndexedRecord *stamp = carriesImages ? imageStampAt(point) : nullptr;
    if (stamp) {
        if (!m_dropFrame && m_hosts->root()) {
            // A child of the overlay's root, above its hosts; deleted with it.
            m_dropFrame = new QGraphicsRectItem(m_hosts->root());
            QPen pen(kDropBlue, 2);
            pen.setCosmetic(true);
            m_dropFrame->setPen(pen);
            m_dropFrame->setBrush(Qt::NoBrush);
            m_dropFrame->setZValue(1000);
        }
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

void FloatingView::setDropTint(const QRectF &rect)
{
    if (rect.isEmpty()) {
        if (m_dropTint)
            m_dropTint->hide();
        return;
    }
    if (!m_dropTint && m_hosts->root()) {
        m_dropTint = new QGraphicsRectItem(m_hosts->root());
        QColor tint = kDropBlue;
        tint.setAlphaF(0.1f);
        m_dropTint->setBrush(tint);
        m_dropTint->setPen(Qt::NoPen);
        m_dropTint->setZValue(-1000);
    }
    if (m_dropTint) {
        m_dropTint->setRect(rect);
        m_dropTint->show();
    }
}

bool FloatingView::isDropTinted() const
{
    return m_dropTint && m_dropTint->isVisible();
}

std::optional<QRectF> FloatingView::dropFrame() const
{
    return m_dropFrame && m_dropFrame->isVisible() ? std::optional<QRectF>(m_dropFrame->rect()) : std::nullopt;
}

Qt::DropAction FloatingView::dropProposal(bool carriesImages, const QPointF &point)
{
    return updateDropFeedback(carriesImages, point).result == DropFeedback::Outside ? Qt::IgnoreAction
                                                                                      : Qt::CopyAction;
}

void FloatingView::dropEnded(bool carriesImages)
{
    updateDropFeedback(carriesImages, QPointF(-1000, -1000));
}

int FloatingView::performDrop(const QMimeData &data, const QPointF &point)
{
    int inserted = 0;
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull())
            inserted += insertDroppedImages({image}, point);
    }
    if (data.hasText())
        inserted += insertDroppedTexts({text::AttributedString(data.text())}, point);
    dropEnded(data.hasImage());
    return inserted;
}

int FloatingView::insertDroppedImages(const QList<QImage> &images, QPointF point)
{
    const IndexedRecord *found = imageStampAt(point);
    const std::optional<IndexedRecord> stamp = found ? std::optional<IndexedRecord>(*found) : std::nullopt;
    const QRectF overlay = m_additionView ? QRectF(QPointF(0, 0), m_additionView().overlay) : QRectF();
    int inserted = 0;
    for (const QImage &image : images) {
        if (image.isNull())
            continue;
        if (stamp) {
            // Each further image of the drop replaces the stamp's picture again: the last one stays.
            m_editor.edit<persistence::Annotation>(
                {stamp->objectID},
                [&image](persistence::Annotation &record, store::ManagedObjectContext &) { annotations::setImage(record, image); });
            ++inserted;
        } else if (overlay.contains(point)) {
            if (addImage(image, point, 1.0))
                ++inserted;
            point += QPointF(10, -10);
        }
    }
    return inserted;
}

int FloatingView::insertDroppedTexts(const QList<text::AttributedString> &texts, QPointF point)
{
    const QRectF overlay = m_additionView ? QRectF(QPointF(0, 0), m_additionView().overlay) : QRectF();
    text::Font font;
    font.family = QStringLiteral("Helvetica");
    font.pointSize = 12;
    int inserted = 0;
    for (const text::AttributedString &text : texts) {
        if (text.isEmpty())
            break;  // an empty text ends the insertion
        if (!overlay.contains(point))
            continue;
        if (addTextBox(font, text, point))
            ++inserted;
        point += QPointF(10, -10);
    }
    return inserted;
}

}  // namespace overlay
