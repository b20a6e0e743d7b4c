#pragma once

#include "persistence/manager/RecordEditor.h"

namespace ink {
class BrushBase;
}
namespace overlay {
class FloatingView;
}

namespace editor {

// A brush chosen while objects are selected: every selected stroke (a "/BeautyInk" annotation, not one
// inside a selected group) is drawn again with the brush, all of them in one undoable step. Other
// selected objects are left alone, and nothing is saved when no stroke is selected. Returns how many
// strokes it changed. Main thread.
int applyBrushToSelectedStrokes(overlay::FloatingView &overlay, const ink::BrushBase &brush,
                                persistence::RecordEditor::Completion completion = {});

}  // namespace editor
