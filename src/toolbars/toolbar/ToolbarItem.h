#pragma once

#include <QList>

namespace toolbars {

// Every item the tablet toolbar places in its two rows. A fixed space carries its width in the entry;
// flexible spaces share what is left of the row.
enum class ToolbarItem {
    FixedSpace,
    Flex1,
    Flex2,
    Flex3,
    Flex4,
    // Top row.
    Back,
    Undo,
    Redo,
    EditText,
    Divider3,
    ToolText,
    ToolBrush,
    ToolSelect,
    ToolImage,
    ToolShapes,
    ToolStamp,
    ToolFormBuilder,
    FormBuildMode,
    FormBuildDone,
    Share,
    Search,
    Thumbnail,
    // Second row.
    AddWatermark,
    FormBuilderSecond,
    AddPen,
    Divider1,
    Divider2,
    Eraser,
    EraseToolArrow,
    Zoom,
    DrawWithPencil,  // on: only the pen draws; the mouse and fingers select and scroll
    Shape0,
    Shape1,
    Shape2,
    Shape3,
    Shape4,
    Shape5,
    ShapeBorderColor,
    ShapeBackColor,
    ShapeBorderSize,
    ImageSeeAllPhotos,
    ImageCamera,
    SelectorLabel,
    Paste,
    EditPDFLabel,
    EditPDFDone,
    AddWidgetQuick,
    AddTextInputBox,
    AddButton,
    AddCheckbox,
    AddRadio,
    AddChoicesPopup,
    FormSelector,
    Microphone,
    StartRecording,
    RecordingTime,
    RDivider,
    ReplayPlayPause,
    ReplayingTime,
    Backward10,
    ReplaySpeed15x,
    AutoScroll,
    ReplayList,
    AddCustomStamp,
    // Items no row places by itself.
    MoreTool,
    Paper,
    // The button that holds the top-row items its row has no room for (TopRowFit).
    Overflow,
};

// One place in a row: an item, or a fixed space of `width` points.
struct BarEntry {
    ToolbarItem item = ToolbarItem::FixedSpace;
    double width = 0;

    static BarEntry space(double width) { return {ToolbarItem::FixedSpace, width}; }
    friend bool operator==(const BarEntry &, const BarEntry &) = default;
};

using BarEntries = QList<BarEntry>;

// The items of a row without its fixed spaces, in order.
QList<ToolbarItem> itemsOf(const BarEntries &entries);

}  // namespace toolbars
