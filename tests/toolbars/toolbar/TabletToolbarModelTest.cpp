/*
 * Exercises the toolbar's model without widgets: a test presses items or calls the model, then
 * compares its state and the log that the fake editor and the fake view write together. Because
 * the log is shared, its order shows whether a row was rebuilt before or after the editor was
 * told. Two ways into a tool are kept apart: a press tells the editor, while selectTool with false
 * just updates the toolbar. Tests that look at a single step clear the log after their set-up.
 */
#include "ToolbarFakes.h"

#include "toolbars/toolbar/BarLayouts.h"

#include <gtest/gtest.h>

namespace toolbars {
namespace {

using toolbartest::ToolbarRig;
using I = ToolbarItem;

// Builds the line the recording delegate writes for a chosen tool, with the enum as its number;
// both formats have to stay alike.
QString selected(AnnotationTool tool)
{
    return QStringLiteral("toolSelected %1").arg(int(tool));
}

TEST(ToolButtonTest, AButtonTogglesItsToolAndRebuildsTheRowBeforeTellingTheEditor)
{
    ToolbarRig rig;
    rig.model.pressToolButton(I::ToolText);
    EXPECT_EQ(rig.model.currentAnnotationTool(), AnnotationTool::Text);
    rig.model.pressToolButton(I::ToolText);
    EXPECT_EQ(rig.model.currentAnnotationTool(), AnnotationTool::None);
    // Each press leaves a pair of lines, the rebuilt row first. An editor that reacts to
    // toolSelected therefore finds the toolbar already in its new state.
    EXPECT_EQ(rig.log, (QStringList{QStringLiteral("secondRow"), selected(AnnotationTool::Text), QStringLiteral("secondRow"),
                                    selected(AnnotationTool::None)}));
    EXPECT_EQ(rig.model.height(), kToolbarHeightWithoutSecondRow);
}

TEST(ToolButtonTest, BrushSelectsAPresetAndSecondPressReturnsToNone)
{
    ToolbarRig rig;
    rig.model.pressToolButton(I::ToolBrush);
    // Here the order is the other way round: the editor learns of the brush, then a preset is
    // chosen, and the row is built last, when a preset already exists. The press that lets the
    // brush go asks for no preset.
    EXPECT_EQ(rig.log, (QStringList{selected(AnnotationTool::Brush), QStringLiteral("selectFirstBrush"),
                                    QStringLiteral("secondRow")}));
    EXPECT_EQ(rig.model.height(), kToolbarHeightWithSecondRow);
    rig.log.clear();
    rig.model.pressToolButton(I::ToolBrush);
    EXPECT_EQ(rig.log, (QStringList{selected(AnnotationTool::None), QStringLiteral("secondRow")}));
}

// The pen-only switch sits in the brush row of both flavours; each press flips it and tells the editor.
TEST(ToolButtonTest, ThePenOnlySwitchOfTheBrushRowFlipsAndTellsTheEditor)
{
    for (const bool notes : {true, false}) {
        SCOPED_TRACE(notes ? "notes flavour" : "PDF flavour");
        // Taken straight from the layout function, so both flavours can be checked without
        // building a model for each.
        QList<I> items;
        for (const BarEntry &entry : secondRowFor(AnnotationTool::Brush, notes, false).items)
            items << entry.item;
        EXPECT_TRUE(items.contains(I::DrawWithPencil));
        EXPECT_GT(items.indexOf(I::DrawWithPencil), items.indexOf(I::Eraser))
            << "with the eraser, right of the strip";
    }
    ToolbarRig rig;
    rig.model.pressToolButton(I::ToolBrush);
    // Drops the lines of the brush press, so the comparison below covers the two clicks on the
    // switch alone.
    rig.log.clear();
    EXPECT_FALSE(rig.model.shouldDrawWithPencil()) << "every pointer draws at first";
    rig.model.itemClicked(I::DrawWithPencil);
    EXPECT_TRUE(rig.model.shouldDrawWithPencil());
    rig.model.itemClicked(I::DrawWithPencil);
    EXPECT_FALSE(rig.model.shouldDrawWithPencil());
    EXPECT_EQ(rig.log,
              (QStringList{QStringLiteral("drawWithPencil on"), QStringLiteral("drawWithPencil off")}));
}

TEST(ToolButtonTest, FormBuilderResetsTheSelectorAndRebuildsTheTopRow)
{
    ToolbarRig rig;
    rig.model.pressToolButton(I::ToolFormBuilder);
    rig.model.itemClicked(I::FormSelector);
    EXPECT_TRUE(rig.model.isFormSelectorSelected());
    // Form building has a top row of its own, which is why leaving it rebuilds that row as well,
    // after the editor has been told.
    EXPECT_EQ(rig.model.topBarItems().size(), 13);
    rig.log.clear();
    rig.model.pressToolButton(I::ToolFormBuilder);
    EXPECT_FALSE(rig.model.isFormSelectorSelected());
    EXPECT_EQ(rig.log, (QStringList{QStringLiteral("secondRow"), selected(AnnotationTool::None), QStringLiteral("topBar")}));
    // Back goes through the same entry point as the tool buttons, but has no tool to choose, so
    // the current one stays.
    rig.model.pressToolButton(I::Back);
    EXPECT_EQ(rig.model.currentAnnotationTool(), AnnotationTool::None) << "an item that is no tool button is ignored";
}

TEST(ToolButtonTest, EachAddFieldButtonOfTheFormBuilderAsksForItsField)
{
    using B = toolbars::FormFieldButton;
    // The whole log is compared, so a button must make this one call and nothing else, such as
    // rebuilding a row. Each case gets a fresh rig, so no field button is tried in a state left by
    // another.
    const struct {
        I item;
        B button;
    } rows[] = {{I::AddWidgetQuick, B::QuickStart}, {I::AddTextInputBox, B::TextInputBox}, {I::AddButton, B::Button},
                {I::AddCheckbox, B::Checkbox},     {I::AddRadio, B::Radio},               {I::AddChoicesPopup, B::Choices}};
    for (const auto &row : rows) {
        ToolbarRig rig;
        rig.model.pressToolButton(I::ToolFormBuilder);
        rig.log.clear();
        rig.model.itemClicked(row.item);
        EXPECT_EQ(rig.log, QStringList{QStringLiteral("addFormField %1").arg(int(row.button))}) << int(row.item);
    }
}

TEST(SelectToolTest, PressingChoosesTheToolAsItsButtonWouldStampsIncluded)
{
    // The result differs from the requested tool in the last row alone: without a button there is
    // nothing to press, so the choice ends at none and the editor is told of none.
    const struct {
        const char *name;
        AnnotationTool tool;
        AnnotationTool result;
    } rows[] = {
        {"text", AnnotationTool::Text, AnnotationTool::Text},
        {"brush", AnnotationTool::Brush, AnnotationTool::Brush},
        {"shapes", AnnotationTool::Shapes, AnnotationTool::Shapes},
        {"image", AnnotationTool::Image, AnnotationTool::Image},
        {"selector", AnnotationTool::Selector, AnnotationTool::Selector},
        {"a stamp key command chooses stamps", AnnotationTool::Stamp, AnnotationTool::Stamp},
        {"edit text", AnnotationTool::EditText, AnnotationTool::EditText},
        {"form builder", AnnotationTool::FormBuild, AnnotationTool::FormBuild},
        {"a tool without a button returns to none", AnnotationTool::Hand, AnnotationTool::None},
    };
    for (const auto &row : rows) {
        ToolbarRig rig;
        rig.model.selectTool(row.tool, true);
        EXPECT_EQ(rig.model.currentAnnotationTool(), row.result) << row.name;
        // Looks for the line anywhere in the log, because the tools differ in what they log around
        // it: the brush tells the editor first, text rebuilds its row first.
        EXPECT_TRUE(rig.log.contains(selected(row.result))) << row.name << ": " << rig.log.join(',').toStdString();
    }
}

TEST(SelectToolTest, WithoutPressingOnlyTheSecondRowFollows)
{
    ToolbarRig rig;
    // With false the tool changes and its row is rebuilt, but no toolSelected is logged. This is
    // the way for a tool that was chosen elsewhere and merely has to be shown.
    rig.model.selectTool(AnnotationTool::Stamp, false);
    EXPECT_EQ(rig.model.currentAnnotationTool(), AnnotationTool::Stamp);
    EXPECT_EQ(rig.log, QStringList{QStringLiteral("secondRow")});
    EXPECT_EQ(rig.model.secondRow().strip, SecondRowStrip::Stamps);
}

TEST(SelectToolTest, TheEditorsOwnChoicesShowWithoutReachingTheEditorAgain)
{
    // The tools the editor's keys choose, in turn: the toolbar shows each and never echoes it back.
    ToolbarRig rig;
    // The single log line also shows that the brush asks for no first preset on this way in,
    // unlike a press of its button. The brush comes up twice, and the second time it is chosen
    // again instead of being toggled off.
    for (AnnotationTool tool : {AnnotationTool::Brush, AnnotationTool::Selector, AnnotationTool::Highlight,
                                AnnotationTool::Text, AnnotationTool::Brush, AnnotationTool::None}) {
        rig.log.clear();
        rig.model.selectTool(tool, false);
        EXPECT_EQ(rig.model.currentAnnotationTool(), tool) << int(tool);
        EXPECT_EQ(rig.log, QStringList{QStringLiteral("secondRow")}) << int(tool);
    }
}

TEST(UndoRedoTest, ButtonsFollowEveryHistoryChange)
{
    ToolbarRig rig;
    EXPECT_FALSE(rig.model.isUndoEnabled());
    EXPECT_FALSE(rig.model.isRedoEnabled());
    // historyChanged carries no values: the model has to ask the delegate, so each step sets the
    // fake's answers first and then announces the change. The steps cover each direction alone and
    // both together.
    const struct {
        const char *name;
        bool undoable;
        bool redoable;
    } steps[] = {
        {"a stroke saved", true, false},
        {"undone back to the start", false, true},
        {"redone", true, false},
        {"undone once of two", true, true},
    };
    for (const auto &step : steps) {
        rig.delegate.undoable = step.undoable;
        rig.delegate.redoable = step.redoable;
        rig.model.historyChanged();
        EXPECT_EQ(rig.model.isUndoEnabled(), step.undoable) << step.name;
        EXPECT_EQ(rig.model.isRedoEnabled(), step.redoable) << step.name;
    }
    // The fake still says that undo is possible from the last step, so the false below can come
    // only from the missing delegate.
    rig.model.setDelegate(nullptr);
    rig.model.historyChanged();
    EXPECT_FALSE(rig.model.isUndoEnabled()) << "no editor, nothing to undo";
}

TEST(ShapeItemsTest, SyncShapeItemsKeepsWhatIsNotGiven)
{
    ToolbarRig rig;
    // The arguments are the shape's index, the border colour, the fill colour and the border
    // width. One that is not given leaves its field as it was.
    rig.model.syncShapeItems(2, QColor(Qt::blue), std::nullopt, 2.9);
    EXPECT_EQ(rig.model.shape().selectedShapeIdx, 2);
    EXPECT_EQ(rig.model.shape().selectedShapeBorderColor, QColor(Qt::blue));
    EXPECT_EQ(rig.model.shape().selectedShapeBackColor, QColor(Qt::transparent)) << "no fill given";
    EXPECT_EQ(rig.model.shape().selectedShapeBorderSize, 2) << "2.9 is truncated";
    // Each argument is judged by itself: the index is refused while the yellow fill in the same
    // call is taken.
    rig.model.syncShapeItems(6, std::nullopt, QColor(Qt::yellow), std::nullopt);
    EXPECT_EQ(rig.model.shape().selectedShapeIdx, 2) << "6 is out of range: the mark stays";
    EXPECT_EQ(rig.model.shape().selectedShapeBackColor, QColor(Qt::yellow));
    rig.model.syncShapeItems(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(rig.model.shape().selectedShapeIdx, 2);
    EXPECT_EQ(rig.model.shape().selectedShapeBorderSize, 2);
    // An index of -1 means that no shape is marked.
    rig.model.clearPresetSelection();
    EXPECT_EQ(rig.model.shape().selectedShapeIdx, -1);
}

TEST(ShapeItemsTest, ShapeItemsAndBorderSizeReachTheEditor)
{
    ToolbarRig rig;
    rig.model.itemClicked(I::Shape3);
    EXPECT_EQ(rig.model.shape().selectedShapeIdx, 3);
    rig.model.borderSizePicked(QStringLiteral("12pt"));
    // A text that is no size is dropped without a trace: the size stays 12 and the log holds a
    // single line for the border size.
    rig.model.borderSizePicked(QStringLiteral("twelve"));
    EXPECT_EQ(rig.model.shape().selectedShapeBorderSize, 12);
    rig.model.borderColorPicked(QColor(Qt::blue));
    rig.model.fillColorPicked(QColor(Qt::yellow));
    EXPECT_EQ(rig.model.shape().selectedShapeBorderColor, QColor(Qt::blue));
    EXPECT_EQ(rig.model.shape().selectedShapeBackColor, QColor(Qt::yellow));
    EXPECT_EQ(rig.log, (QStringList{QStringLiteral("setShapeKind 3"), QStringLiteral("setShapeBorderSize 12"),
                                    QStringLiteral("border #0000ff"), QStringLiteral("fill #ffff00")}));
    // White space between the number and the unit is accepted, even a line break; another unit
    // gives an empty optional instead of a number.
    EXPECT_EQ(parseBorderSizeText(QStringLiteral("5\npt")), 5);
    EXPECT_FALSE(parseBorderSizeText(QStringLiteral("5px")));
    EXPECT_EQ(borderSizeEntries().size(), 29);
    EXPECT_EQ(borderSizeEntries().last(), QStringLiteral("29pt"));
}

TEST(ReplayTest, PlayPauseShowsTheReplaysOwnStateAfterAStop)
{
    ToolbarRig rig;
    // The length is in seconds and the title drops the fraction: 125.7 becomes two minutes and
    // five seconds.
    rig.delegate.recordingsLength = 125.7;
    rig.model.itemClicked(I::Microphone);
    EXPECT_EQ(rig.model.currentAnnotationTool(), AnnotationTool::Recording);
    EXPECT_EQ(rig.model.replayTimeTitle(), QStringLiteral("02:05"));
    rig.model.itemClicked(I::ReplayPlayPause);
    EXPECT_TRUE(rig.model.isReplayPlaying());
    rig.model.itemClicked(I::Microphone);  // stops the replay and closes the row
    EXPECT_FALSE(rig.model.isReplayPlaying());
    rig.model.itemClicked(I::Microphone);
    rig.log.clear();
    rig.model.itemClicked(I::ReplayPlayPause);
    // The stop came from closing the row, not from the play button. If the model flipped a flag of
    // its own on each click, this click could pause a replay that is not running.
    EXPECT_EQ(rig.log, QStringList{QStringLiteral("playReplay")}) << "the first play after a stop plays";
    EXPECT_TRUE(rig.model.isReplayPlaying());
    rig.model.itemClicked(I::ReplayPlayPause);
    EXPECT_FALSE(rig.model.isReplayPlaying());
    // Nothing was clicked here, so the model can learn of it only by asking the delegate once it
    // is told that the state changed.
    rig.delegate.playing = true;  // the replay started by itself
    rig.model.replayStateChanged();
    EXPECT_TRUE(rig.model.isReplayPlaying());
    EXPECT_EQ(replayTimeText(0), QStringLiteral("00:00"));
}

TEST(MenuTest, ShareAndMoreMenusOfferWhatTheWindowCanDo)
{
    // Menus are compared by their titles, which are also what the chosen callback is given.
    const auto titles = [](const QList<MenuEntry> &entries) {
        QStringList list;
        for (const MenuEntry &entry : entries)
            list << entry.title;
        return list;
    };
    struct Row {
        const char *why;
        bool notes, conversion, people;
        QStringList share, more;
    };
    // Conversion shows up in the share menu alone, and moreMenuEntries does not even take that
    // flag. Sharing with people adds its entry to both menus, and the order of the entries is part
    // of what is compared.
    const Row rows[] = {
        {"nothing configured", false, false, false, {"Share PDF"}, {"Share PDF", "Search", "Thumbnail"}},
        {"a conversion service", false, true, false, {"Share PDF", "Convert to Word"},
         {"Share PDF", "Search", "Thumbnail"}},
        {"sharing with people", false, false, true, {"Share PDF", "Add People"},
         {"Share PDF", "Add People", "Search", "Thumbnail"}},
        {"the notes flavour with everything", true, true, true,
         {"Share PDF", "Add People", "Convert to Word", "Share on Inkwarden"},
         {"Share PDF", "Add People", "Share on Inkwarden", "Search", "Thumbnail"}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(titles(shareMenuEntries(row.notes, row.conversion, row.people)), row.share) << row.why;
        EXPECT_EQ(titles(moreMenuEntries(row.notes, row.people)), row.more) << row.why;
    }

    // The menu the toolbar shows follows its options, and "Add People" reaches the editor.
    ToolbarRig alone;
    alone.model.itemClicked(I::Share);
    EXPECT_FALSE(titles(alone.view.menu).contains(QStringLiteral("Add People")));
    ToolbarRig sharing(false, false, true);
    sharing.model.itemClicked(I::Share);
    // The fake view keeps the callback it was handed, and calling it plays the user's choice. The
    // ASSERT comes first because calling an empty std::function throws.
    ASSERT_TRUE(sharing.view.choose);
    sharing.view.choose(QStringLiteral("Add People"));
    EXPECT_TRUE(sharing.log.contains(QStringLiteral("collaborateNote")));
}

TEST(MenuTest, ShareMenuOffersConversionOnlyWhenConfiguredAndAsksFirst)
{
    EXPECT_EQ(paperMenuEntries(false).size(), 2);

    // Conversion goes through two callbacks, one from the menu and one from the consent question.
    // The log is checked between them, so it shows that choosing the entry alone converts nothing.
    ToolbarRig rig(false, true);
    rig.model.itemClicked(I::Share);
    ASSERT_TRUE(rig.view.choose);
    rig.view.choose(QStringLiteral("Convert to Word"));
    EXPECT_FALSE(rig.log.contains(QStringLiteral("convertToWord"))) << "nothing is uploaded before consent";
    ASSERT_TRUE(rig.view.consent);
    rig.view.consent();
    EXPECT_TRUE(rig.log.contains(QStringLiteral("convertToWord")));

    ToolbarRig unconfigured(false, false);
    unconfigured.model.itemClicked(I::Share);
    // The menu does not offer this entry here, yet the callback can still be given its title. The
    // model must refuse by its own options and not rely on what the menu showed.
    unconfigured.view.choose(QStringLiteral("Convert to Word"));
    EXPECT_FALSE(unconfigured.log.contains(QStringLiteral("askConsent")));

    ToolbarRig noNote(false, true);
    // The conversion is configured this time, so the missing note is what stops the choice, before
    // the question is asked.
    noNote.delegate.openNote = false;
    noNote.model.itemClicked(I::Share);
    noNote.view.choose(QStringLiteral("Convert to Word"));
    EXPECT_FALSE(noNote.log.contains(QStringLiteral("askConsent"))) << "no open note, nothing to convert";
}

TEST(MenuTest, ThumbnailItemOpensTheMoreMenuBelowFullWidth)
{
    ToolbarRig rig;
    // At full width the item acts directly. In a narrower class the same item opens a menu, which
    // carries the entries that have no place in the row.
    rig.model.layoutWidth(1000);
    rig.model.itemClicked(I::Thumbnail);
    EXPECT_TRUE(rig.log.contains(QStringLiteral("toggleThumbnails")));
    rig.log.clear();
    rig.model.layoutWidth(500);
    EXPECT_EQ(rig.log, QStringList{QStringLiteral("topBar")});
    // The top row is rebuilt when the width class changes, not on each new width: 500 and 520 fall
    // into the same class and the log keeps its one line.
    rig.model.layoutWidth(520);
    EXPECT_EQ(rig.log.size(), 1) << "the same class does not rebuild the top row";
    rig.model.itemClicked(I::Thumbnail);
    EXPECT_TRUE(rig.log.contains(QStringLiteral("menu")));
    rig.view.choose(QStringLiteral("Search"));
    EXPECT_TRUE(rig.log.contains(QStringLiteral("openSearch")));
    EXPECT_EQ(rig.model.currentAnnotationTool(), AnnotationTool::None);
}

TEST(MenuTest, MoreToolsFinishesEditingAndShowsTheHistory)
{
    ToolbarRig rig;
    // The two digits in the expected line are undo and redo, so this gives 0 1. The fake runs the
    // continuation of finishEditing at once, which is why both lines are present when the click
    // returns.
    rig.delegate.redoable = true;
    rig.model.itemClicked(I::MoreTool);
    EXPECT_EQ(rig.log, (QStringList{QStringLiteral("finishEditing"), QStringLiteral("moreTools 0 1")}));
}

TEST(SelectorRowTest, ClipboardChangesRebuildOnlyTheSelectorRow)
{
    ToolbarRig rig;
    // The shapes row has no paste item, so a clipboard change must leave it alone; the empty log
    // shows that nothing was rebuilt.
    rig.model.pressToolButton(I::ToolShapes);
    rig.log.clear();
    rig.model.clipboardChanged();
    EXPECT_TRUE(rig.log.isEmpty());
    rig.model.pressToolButton(I::ToolSelect);
    EXPECT_FALSE(itemsOf(rig.model.secondRow().items).contains(I::Paste));
    // Changing the flag tells the model nothing by itself. clipboardChanged has the row rebuilt,
    // and the model reads the flag through the callback in its options.
    rig.pasteboard = true;
    rig.log.clear();
    rig.model.clipboardChanged();
    EXPECT_EQ(rig.log, QStringList{QStringLiteral("secondRow")});
    EXPECT_TRUE(itemsOf(rig.model.secondRow().items).contains(I::Paste));
}

TEST(SelectorRowTest, OnlyTheSelectorRowAsksTheClipboard)
{
    ToolbarRig rig;
    // The clipboard has content all along, and the rig counts each look at it. The count catches a
    // needless read even where the resulting row looks right; building the row and asking for the
    // height are both covered.
    rig.pasteboard = true;
    for (const I tool : {I::ToolShapes, I::ToolBrush, I::ToolText}) {
        rig.model.pressToolButton(tool);
        (void)rig.model.secondRow();
        (void)rig.model.height();
    }
    rig.model.selectTool(AnnotationTool::None, false);
    (void)rig.model.height();
    EXPECT_EQ(rig.pasteboardReads, 0);
    rig.model.pressToolButton(I::ToolSelect);
    EXPECT_TRUE(itemsOf(rig.model.secondRow().items).contains(I::Paste));
    EXPECT_GT(rig.pasteboardReads, 0);
}

TEST(EditPdfBarTest, EditBarsReplaceTheRowUntilTheToolChanges)
{
    ToolbarRig rig;
    // The two edit bars take the place of the row that belongs to the tool, and the later one
    // replaces the earlier. Choosing another tool drops them, so no bar is left behind for a tool
    // without a row.
    rig.model.selectTool(AnnotationTool::EditText, false);
    rig.model.showEditPDFDoneBar();
    EXPECT_EQ(itemsOf(rig.model.secondRow().items), (QList<I>{I::Flex1, I::EditPDFDone, I::Flex2}));
    rig.model.showEditPDFBar();
    EXPECT_TRUE(itemsOf(rig.model.secondRow().items).contains(I::EditPDFLabel));
    rig.model.selectTool(AnnotationTool::None, false);
    EXPECT_FALSE(rig.model.secondRow().shown);
}

TEST(PictureTest, PicturesReachTheEditorAndEmptyOnesDoNot)
{
    ToolbarRig rig;
    // An empty image, for instance from a file that could not be decoded, stops in the model; the
    // single log line belongs to the second call.
    rig.model.insertPicture(QImage());
    rig.model.insertPicture(QImage(40, 30, QImage::Format_ARGB32));
    EXPECT_EQ(rig.log, QStringList{QStringLiteral("insertImage 40x30")});
}

}  // namespace
}  // namespace toolbars
