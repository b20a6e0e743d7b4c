#pragma once

#include "toolbars/toolbar/AnnotationTool.h"
#include "toolbars/toolbar/ToolbarItem.h"
#include "toolbars/toolbar/WidthClass.h"

#include <optional>

namespace toolbars {

// The top row for the active tool and width class. The notes flavour keeps its top row empty; the form
// builder shows its own short row; the full class shows every tool and document item; medium and small
// leave out redo, the form builder, share and search, and the thumbnail item turns into the more menu.
BarEntries topBarItems(AnnotationTool tool, TOOLBARSTATE state, bool notesFlavour);

// Whether the thumbnail item shows the more image (and opens the more menu) in that width class.
bool thumbnailOpensMoreMenu(TOOLBARSTATE state);

// The strip the second row shows beside its bar.
enum class SecondRowStrip { None, TextStyles, Brushes, Photos, Stamps, Replay };

// The second row for one tool: its bar items with their spacers, the strip, the items drawn in the
// selected tint, whether the row is shown at all, and the side insets of the brush and text strips
// where the tool sets them.
struct SecondRow {
    BarEntries items;
    SecondRowStrip strip = SecondRowStrip::None;
    QList<ToolbarItem> selectedTint;
    bool shown = false;
    std::optional<double> stripLeading;
    std::optional<double> stripTrailing;
};

// `pasteboardHasAnnotations`: the clipboard holds copied objects, so the selector row offers Paste.
SecondRow secondRowFor(AnnotationTool tool, bool notesFlavour, bool pasteboardHasAnnotations);

// Height of the whole toolbar with and without its second row.
inline constexpr double kToolbarHeightWithSecondRow = 118;
inline constexpr double kToolbarHeightWithoutSecondRow = 67;

}  // namespace toolbars
