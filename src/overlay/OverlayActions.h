#pragma once

#include "overlay/IndexedRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace overlay {

// The overlay's commands, as offered by its menus, the menu bar and key equivalents.
enum class OverlayAction {
    Cut,
    Copy,
    Paste,
    PasteImage,
    Duplicate,
    Delete,
    SelectAllRadios,
    Hyperlink,
    EditProperties,
    Style,
    EditText,
    Cover,
    Uncover,
    Group,
    Ungroup,
    ConvertToInline,
    ConvertToFloating,
    ChangeToFrontInFlashCard,
    ChangeToBackInFlashCard,
    LineType1,
    LineType2,
    LineType3,
    LineType4,
    LineType5,
};

// What the pasteboard holds, asked once per menu.
struct PasteboardState {
    bool hasAnnotations = false;  // data of the overlay's own type
    bool hasImage = false;
};

// Whether the command is allowed for the selection (the records in selection order) and pasteboard.
// The flash-card side commands are reached only through the context menu and are never allowed here.
bool canPerformAction(OverlayAction action, const QList<IndexedRecord> &selection, const PasteboardState &pasteboard);

struct MenuItem {
    QString title;
    OverlayAction action;
    bool operator==(const MenuItem &) const = default;
};

// The line ends and dash a line-style command gives the selected lines: 1 at `startType` or `endType` is
// an arrow head at that end, `lineType` 1 dashes the line.
struct LineStyle {
    int startType = 0;
    int endType = 0;
    int lineType = 0;
    bool operator==(const LineStyle &) const = default;
};
// The style of LineType1 to LineType5; nothing for other commands.
std::optional<LineStyle> lineStyleFor(OverlayAction action);

// The items of the selection menu, in menu order. `notesFlavour`: the cover and inline items appear only
// in the notes program. With an empty selection only "Paste" can appear.
QList<MenuItem> selectionMenuItems(const QList<IndexedRecord> &selection, const PasteboardState &pasteboard,
                                   bool notesFlavour);
// The items of the menu at a tapped point: "Paste Image", then "Paste", as the pasteboard allows.
QList<MenuItem> pasteMenuItems(const PasteboardState &pasteboard);

}  // namespace overlay
