/*
 * Gives a toolbar item its fixed look: symbol name, title, tip and object name, all taken from one
 * switch. The function keeps no state and builds a new value on each call, so a caller may change
 * its copy freely. Texts that suggest a changing state, such as a time or a play symbol, are
 * constants here and do not follow that state. Items with no case of their own get an entirely
 * empty look.
 */
#include "toolbars/toolbar/views/ItemLooks.h"

namespace toolbars {

namespace {

// The arguments follow the field order of ItemLook: symbol, title, tip, object name. All four have
// the same type, so two swapped arguments still compile and show only on screen. The literals are
// read as Latin-1, one byte per character, so text outside that set needs another conversion.
ItemLook look(const char *symbol, const char *title, const char *tip, const char *name)
{
    return {QString::fromLatin1(symbol), QString::fromLatin1(title), QString::fromLatin1(tip), QString::fromLatin1(name)};
}

}  // namespace

// An empty field means the item has nothing of that kind: "" as the symbol goes with a text item,
// "" as the title with a picture item. Undo, for example, yields a symbol, no title, the tip
// "Undo" and the name "toolbarUndo".
ItemLook itemLook(ToolbarItem item)
{
    using I = ToolbarItem;
    switch (item) {
    case I::Back:
        return look("chevron.left", "", "Close", "toolbarBack");
    case I::Undo:
        return look("arrow.uturn.left.circle", "", "Undo", "toolbarUndo");
    case I::Redo:
        return look("arrow.uturn.right.circle", "", "Redo", "toolbarRedo");
    case I::EditText:
        return look("", "Edit", "Edit PDF text", "toolbarEditText");
    // The four dividers share one look, a bar as title. They have no object name, so one divider
    // can't be told from another by it.
    case I::Divider3:
    case I::Divider1:
    case I::Divider2:
    case I::RDivider:
        return look("", "|", "", "");
    case I::ToolText:
        return look("textformat", "", "Text", "toolbarText");
    case I::ToolBrush:
        return look("paintbrush", "", "Pen", "toolbarBrush");
    case I::ToolSelect:
        return look("lasso", "", "Select", "toolbarSelect");
    case I::ToolImage:
        return look("photo", "", "Image", "toolbarImage");
    case I::ToolShapes:
        return look("square.on.circle", "", "Shapes", "toolbarShapes");
    case I::ToolStamp:
        return look("signpost.right", "", "Stamps", "toolbarStamp");
    case I::ToolFormBuilder:
        return look("chart.bar.doc.horizontal", "", "Form Builder", "toolbarFormBuilder");
    // The title is the same as that of FormBuilderSecond below; only the object name tells the two
    // apart, so keep the names distinct.
    case I::FormBuildMode:
        return look("", "Form Builder", "", "toolbarFormBuildMode");
    case I::FormBuildDone:
        return look("", "Done", "Leave the form builder", "toolbarFormBuildDone");
    case I::Share:
        return look("square.and.arrow.up", "", "Share", "toolbarShare");
    case I::Search:
        return look("magnifyingglass", "", "Search", "toolbarSearch");
    case I::Thumbnail:
        return look("sidebar.right", "", "Thumbnails", "toolbarThumbnail");
    case I::AddWatermark:
        return look("", "Watermark", "", "toolbarAddWatermark");
    case I::FormBuilderSecond:
        return look("", "Form Builder", "", "toolbarFormBuilderSecond");
    case I::AddPen:
        return look("", "+", "New pen", "toolbarAddPen");
    case I::Eraser:
        return look("pencil.slash", "", "Eraser", "toolbarEraser");
    // All four fields are empty, the same content the default case gives.
    case I::EraseToolArrow:
        return look("", "", "", "");
    case I::Zoom:
        return look("plus.magnifyingglass", "", "Zoom", "toolbarZoom");
    case I::DrawWithPencil:
        return look("pencil.tip", "", "Draw with the pen only", "toolbarDrawWithPencil");
    // Each in the place of the shape it adds (overlay::shapeChoice).
    case I::Shape0:
        return look("square", "", "Rectangle", "toolbarShape0");
    case I::Shape1:
        return look("app", "", "Rounded rectangle", "toolbarShape1");
    case I::Shape2:
        return look("circle", "", "Oval", "toolbarShape2");
    case I::Shape3:
        return look("minus", "", "Line", "toolbarShape3");
    case I::Shape4:
        return look("triangle", "", "Triangle", "toolbarShape4");
    case I::Shape5:
        return look("bubble.left", "", "Speech bubble", "toolbarShape5");
    // Neither colour item has a symbol or a title, so the tip and the object name are all that
    // this table says about them.
    case I::ShapeBorderColor:
        return look("", "", "Border colour", "toolbarShapeBorderColor");
    case I::ShapeBackColor:
        return look("", "", "Fill colour", "toolbarShapeBackColor");
    // A fixed text: this function takes only the item and cannot know the width in use.
    case I::ShapeBorderSize:
        return look("", "3pt", "Border width", "toolbarShapeBorderSize");
    case I::ImageSeeAllPhotos:
        return look("photo.on.rectangle", "", "Add a picture", "toolbarSeeAllPhotos");
    case I::ImageCamera:
        return look("camera", "", "Camera", "toolbarCamera");
    case I::SelectorLabel:
        return look("", "Select objects", "", "toolbarSelectorLabel");
    case I::Paste:
        return look("", "Paste", "", "toolbarPaste");
    case I::EditPDFLabel:
        return look("", "Edit PDF Text", "", "toolbarEditPDFLabel");
    case I::EditPDFDone:
        return look("", "Done", "", "toolbarEditPDFDone");
    // From here to AddChoicesPopup the items carry both a symbol and a title, so code that shows a
    // look must not assume that one excludes the other.
    case I::AddWidgetQuick:
        return look("rectangle.3.offgrid", "Quick Start", "", "toolbarAddWidgetQuick");
    case I::AddTextInputBox:
        return look("rectangle", "+ Text Input", "", "toolbarAddTextInputBox");
    case I::AddButton:
        return look("rectangle.roundedtop", "+ Button", "", "toolbarAddButton");
    case I::AddCheckbox:
        return look("checkmark.square", "+ Checkbox", "", "toolbarAddCheckbox");
    case I::AddRadio:
        return look("smallcircle.fill.circle", "+ Radio", "", "toolbarAddRadio");
    // The object name is not always the enumerator with a prefix: this one ends in AddChoices, so
    // look names up here instead of building them.
    case I::AddChoicesPopup:
        return look("list.bullet.below.rectangle", "+ Choices", "", "toolbarAddChoices");
    // Shares its symbol with ToolSelect; the tip and object name differ.
    case I::FormSelector:
        return look("lasso", "", "Select form fields", "toolbarFormSelector");
    case I::Microphone:
        return look("mic", "", "Recording", "toolbarMicrophone");
    case I::StartRecording:
        return look("", "Record", "", "toolbarStartRecording");
    case I::RecordingTime:
        return look("", "Stop", "", "toolbarRecordingTime");
    case I::ReplayPlayPause:
        return look("play.fill", "", "Play", "toolbarReplayPlayPause");
    // A constant, whatever the position of the replay.
    case I::ReplayingTime:
        return look("", "00:00", "", "toolbarReplayingTime");
    case I::Backward10:
        return look("gobackward.10", "", "Replay from the start", "toolbarBackward10");
    case I::ReplaySpeed15x:
        return look("", "1.5x", "Replay speed", "toolbarReplaySpeed");
    case I::AutoScroll:
        return look("", "Auto Scroll", "", "toolbarAutoScroll");
    case I::ReplayList:
        return look("list.bullet", "", "Recordings", "toolbarReplayList");
    case I::AddCustomStamp:
        return look("", "+ New Custom Stamp", "", "toolbarAddCustomStamp");
    case I::MoreTool:
        return look("ellipsis.circle", "", "More tools", "toolbarMoreTool");
    case I::Paper:
        return look("", "Paper", "", "toolbarPaper");
    case I::Overflow:
        return look("chevron.right.2", "", "More Items", "toolbarOverflow");
    // Because of this default, compilers' usual warning about an unhandled enumerator stays
    // silent: a newly added item without a case compiles and comes out blank.
    default:
        return {};
    }
}

}  // namespace toolbars
