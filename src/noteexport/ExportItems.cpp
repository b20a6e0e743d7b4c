/*
 * Turns records into export items by reading their values up front, then derives drawing options
 * from an item. Appearances kept from the source file are tried in a fixed order, and the first
 * found wins. Values that matter only when the export does the drawing itself are read only if
 * none was found.
 */
#include "noteexport/ExportItems.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/pdf/KeptWidgetAppearance.h"
#include "persistence/entities/AnnotationEntities.h"

namespace noteexport {

std::vector<ExportItem> exportItems(const QList<std::shared_ptr<persistence::Annotation>> &records, bool flattenAll,
                                    bool asImages)
{
    std::vector<ExportItem> items;
    items.reserve(size_t(records.size()));
    for (const std::shared_ptr<persistence::Annotation> &record : records) {
        ExportItem item;
        item.record = record;
        item.rect = annotations::boundRect(*record);
        item.captioned = annotations::isCaptionedFormField(*record);
        item.flatten = record->shouldFlatten().value_or(false);
        item.markup = annotations::isMarkupKind(annotations::annotationKind(*record));
        // `item.flatten` keeps the record's own wish; `flattenAll` is combined only here. With
        // `flattenAll` and `asImages` both true this is false, so no kept appearance is looked up.
        const bool flattened = (item.flatten || flattenAll) && !asImages;
        if (!item.captioned && flattened)
            item.keptAppearance = annotations::keptWidgetAppearance(*record);
        if (!item.keptAppearance && flattened)
            item.keptAppearance = annotations::keptStampAppearance(*record);
        // Set before the ink lookup, which replaces it with the ink's own rectangle; widget and
        // stamp appearances use the record's.
        item.keptRect = item.rect;
        if (!item.keptAppearance && flattened) {
            if (std::optional<annotations::KeptAppearance> ink = annotations::keptInkAppearance(*record)) {
                item.keptAppearance = std::move(ink->drawing);
                item.keptRect = ink->rect;
            }
        }
        if (!item.keptAppearance && flattened) {
            item.listTopIndex = annotations::fileListTopIndex(*record);
            item.listSelection = annotations::fileListSelection(*record);
        }
        // Not tied to `flattened`: a record reaching past its page is drawn into the pages even
        // when nothing asks to flatten it.
        if (!item.keptAppearance && !asImages)
            item.multiply = annotations::paintsWithMultiply(*record);
        items.push_back(std::move(item));
    }
    return items;
}

annotations::DrawOptions drawOptions(const ExportItem &item)
{
    annotations::DrawOptions options;
    // A captioned field keeps only its caption here; its live part is a form field.
    options.liveFields = item.captioned;
    options.listTopIndex = item.listTopIndex;
    options.listSelection = item.listSelection;
    options.multiply = item.multiply;
    return options;
}

}  // namespace noteexport
