#pragma once

#include "annotations/DrawInContext.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace persistence {
class Annotation;
}

namespace noteexport {

// A record as the export puts it in: where it lies and how it goes in, decided from its values once.
struct ExportItem {
    std::shared_ptr<persistence::Annotation> record;
    QRectF rect;  // in note space
    bool captioned = false;
    bool flatten = false;
    bool markup = false;  // has no drawing of its own: always a PDF annotation
    // An unchanged form field, blending stamp or blending ink, as its file drew it, and where (note space).
    std::optional<QByteArray> keptAppearance;
    QRectF keptRect;
    std::optional<int> listTopIndex;  // a list box drawn by us starts at the row its file showed first
    QStringList listSelection;        // and marks the rows its file chose, when it chose several
    bool multiply = false;            // drawn by us, multiplying with the page as its file's ink did
    bool done = false;
    // Its drawing read off the record, once it is first asked for; null when it has none.
    std::optional<std::shared_ptr<const annotations::DetachedDrawing>> detached;
};

// The records' items, in the records' order; runs on the queue of the records' context. `flattenAll`
// and `asImages` as the export is asked.
std::vector<ExportItem> exportItems(const QList<std::shared_ptr<persistence::Annotation>> &records, bool flattenAll,
                                    bool asImages);

// How the item is drawn when the export draws it.
annotations::DrawOptions drawOptions(const ExportItem &item);

}  // namespace noteexport
