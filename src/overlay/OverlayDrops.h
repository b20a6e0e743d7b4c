#pragma once

#include "overlay/NewObjectPlacement.h"
#include "platform/text/AttributedString.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <Qt>

#include <functional>
#include <optional>

class QGraphicsRectItem;
class QMimeData;

namespace persistence {
class RecordEditor;
}

namespace overlay {

class HostLayers;
struct IndexedRecord;
class ObjectAdditions;
class RecordIndex;

// Drops of images and text on the open note. One item only, holding an image or a text. While a drag
// hovers, an image over an image stamp frames the stamp (2 points, blue), anything else over the
// overlay tints it blue at alpha 0.1, and outside it the drop is refused. A dropped image replaces the
// picture of the stamp under it, or becomes an image at the point; a text becomes a text box there
// (Helvetica 12 where the text carries no font); further items step by (10, -10). Main thread only.
class OverlayDrops {
public:
    // What the drops ask of the overlay they land on.
    struct Overlay {
        HostLayers *hosts = nullptr;
        const RecordIndex *index = nullptr;
        persistence::RecordEditor *editor = nullptr;
        ObjectAdditions *additions = nullptr;
        std::function<bool()> isOpen;
        // Reads into the index what may lie in the area.
        std::function<void(const QRectF &)> ensureIndexed;
    };
    explicit OverlayDrops(Overlay overlay);
    ~OverlayDrops();

    static bool canHandleDrop(const QMimeData &data);
    DropFeedback updateDropFeedback(bool carriesImages, const QPointF &point);
    Qt::DropAction dropProposal(bool carriesImages, const QPointF &point);
    void dropEnded(bool carriesImages);
    // Answers how many items went in.
    int performDrop(const QMimeData &data, const QPointF &point);
    int insertDroppedImages(const QList<QImage> &images, QPointF point);
    int insertDroppedTexts(const QList<text::AttributedString> &texts, QPointF point);
    // The first image stamp under the point, in drawing order (none hidden under a cover). Reads the
    // records that may lie under the point first; the entry is valid until the index next changes.
    const IndexedRecord *imageStampAt(const QPointF &point);
    bool isDropTinted() const;
    std::optional<QRectF> dropFrame() const;

private:
    void setDropTint(const QRectF &rect);
    QRectF overlayRect() const;

    Overlay m_overlay;
    QGraphicsRectItem *m_dropFrame = nullptr;  // children of the hosts' root, deleted with it
    QGraphicsRectItem *m_dropTint = nullptr;
};

}  // namespace overlay
