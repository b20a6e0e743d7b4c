#pragma once

#include <QRectF>
#include <QStringList>

#include <optional>

namespace foundation {
class UserDefaults;
}
namespace pdf {
class NoteLayout;
}
namespace overlay {
class FloatingView;
class RecordIndex;
}  // namespace overlay

namespace editor {

// The eraser chosen on the toolbar: whether its options open. They open when the eraser was the tool
// already, and the first time the eraser is ever chosen ("eraserOptionShowed", then set).
bool eraserOptionsShouldOpen(bool eraserWasChosen, foundation::UserDefaults &defaults);

// What the eraser options' clear buttons remove: the note's annotations that are not hidden under a
// cover, all of them or those whose bounds meet `page` (note coordinates). Groups go with their members.
QStringList recordsToClear(const overlay::RecordIndex &index, const std::optional<QRectF> &page);

// The page in view: the one that fills most of the visible rectangle (note coordinates); none when no
// page shows.
std::optional<QRectF> pageInView(const pdf::NoteLayout &layout, const QRectF &visible);

// Removes them in one undoable step; answers how many annotations there were.
int clearAnnotations(overlay::FloatingView &overlay, const std::optional<QRectF> &page);

}  // namespace editor
