/*
 * Decides whether the eraser's options open, and clears annotations from a whole note or one page.
 * pageInView can supply the page rectangle, recordsToClear turns it into record names, and
 * clearAnnotations selects those names and has the overlay's selection commands delete them.
 */
#include "editor/EraserClearing.h"

#include "overlay/FloatingView.h"
#include "overlay/RecordIndex.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/NoteLayout.h"

namespace editor {

namespace {
const QString kEraserOptionShowed = QStringLiteral("eraserOptionShowed");
}

bool eraserOptionsShouldOpen(bool eraserWasChosen, foundation::UserDefaults &defaults)
{
    if (eraserWasChosen)
        return true;
    // A key never stored counts as false, so the first choice falls through, stores true and opens
    // the options.
    if (defaults.boolIfPresent(kEraserOptionShowed).value_or(false))
        return false;
    defaults.setBool(kEraserOptionShowed, true);
    return true;
}

QStringList recordsToClear(const overlay::RecordIndex &index, const std::optional<QRectF> &page)
{
    QStringList names;
    for (const overlay::IndexedRecord *record : index.lassoCandidates()) {
        // A group's own record is not named, so it adds nothing to the count that clearAnnotations
        // returns.
        if (record->isGroup || record->isHiddenUnderCover())
            continue;
        // A line's bounds may have no width: a little slack lets it meet the page.
        if (page && !record->bounds.normalized().adjusted(-0.5, -0.5, 0.5, 0.5).intersects(*page))
            continue;
        names.append(record->recordName);
    }
    return names;
}

std::optional<QRectF> pageInView(const pdf::NoteLayout &layout, const QRectF &visible)
{
    std::optional<QRectF> page;
    double most = 0;
    for (int i = 0; i < layout.pageCount(); ++i) {
        const QRectF meets = layout.pageRect(i).intersected(visible);
        // The comparison is strict and starts at zero, so a page outside the view never wins and
        // of two equal pages the earlier stays. With 600 by 200 of one page showing and 600 by 500
        // of the next, 300000 beats 120000.
        if (meets.width() * meets.height() > most) {
            most = meets.width() * meets.height();
            page = layout.pageRect(i);
        }
    }
    return page;
}

int clearAnnotations(overlay::FloatingView &overlay, const std::optional<QRectF> &page)
{
    const QStringList names = recordsToClear(overlay.index(), page);
    // Returning here leaves the user's selection untouched when there is nothing to delete.
    if (names.isEmpty())
        return 0;
    // The deletion works on the selection: one step, whole groups when all their members go.
    overlay.setSelection(names);
    overlay.selectionCommands().deleteSelection();
    return int(names.size());
}

}  // namespace editor
