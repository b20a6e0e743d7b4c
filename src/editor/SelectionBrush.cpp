/*
 * Picks the ink strokes out of the overlay's selection and passes their IDs to its record editor
 * in a single edit call, which applies the brush to them.
 */
#include "editor/SelectionBrush.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/InkRecords.h"
#include "ink/BrushBase.h"
#include "overlay/FloatingView.h"
#include "persistence/entities/AnnotationEntities.h"

namespace editor {

int applyBrushToSelectedStrokes(overlay::FloatingView &overlay, const ink::BrushBase &brush,
                                persistence::RecordEditor::Completion completion)
{
    QList<store::ObjectID> strokes;
    for (const overlay::IndexedRecord &record : overlay.selectedRecords())
        if (!record.isGroup && record.kind == annotations::AnnotationKind::BeautyInk)
            strokes.append(record.objectID);
    // Returns before the edit, so `completion` is not called when there is no stroke.
    if (strokes.isEmpty())
        return 0;
    // The edit writes before it returns (perform-and-wait), so the brush is only borrowed.
    return overlay.editor().edit<persistence::Annotation>(
        strokes,
        [&brush](persistence::Annotation &stroke, store::ManagedObjectContext &) {
            // Capturing the brush by reference relies on the edit running before this function's
            // caller can release it.
            annotations::applyBrush(stroke, brush);
        },
        std::move(completion));
}

}  // namespace editor
