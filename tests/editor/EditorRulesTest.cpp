// The editor's plain rules: its keys, its zoom, and when the overlay's page frames are rebuilt.

#include "editor/CanvasMouseInput.h"
#include "editor/EditorCommand.h"
#include "editor/PageFrameSync.h"
#include "editor/ZoomPolicy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace editor;

// Checks the editor's rules as plain calls with values in and an answer out, with no window and no
// open note. The key, click and opening-scale tests run tables whose rows hold the input and the
// expected answer. OpeningFit and PageFrameSync keep state between calls, so their tests are
// stories told in order: the fit remembers the scale it last applied and tells by it whether the
// user has zoomed, and the sync remembers the layout and width it last answered for. Moving or
// removing one call in those tests changes what the later calls should return.
TEST(EditorKeys, EachKeyGivesItsCommandAndOnlyCtrlAndShiftMatter)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The rows set modifiers that must be ignored beside ones that must count. The keypad flag
    // leaves Delete a deletion and Alt leaves Ctrl+Z an undo, while Shift turns Delete into no
    // command and Ctrl+Z into a redo.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        EditorCommand command;
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, EditorCommand::Delete},
        {Qt::Key_Backspace, Qt::NoModifier, EditorCommand::Delete},
        {Qt::Key_Delete, Qt::KeypadModifier, EditorCommand::Delete},
        {Qt::Key_Delete, Qt::ShiftModifier, EditorCommand::None},
        {Qt::Key_Escape, Qt::NoModifier, EditorCommand::DeselectAll},
        {Qt::Key_Z, ctrl, EditorCommand::Undo},
        {Qt::Key_Z, ctrlShift, EditorCommand::Redo},
        {Qt::Key_Z, ctrl | Qt::AltModifier, EditorCommand::Undo},
        {Qt::Key_Z, Qt::NoModifier, EditorCommand::None},
        {Qt::Key_Y, ctrl, EditorCommand::Redo},
        {Qt::Key_C, ctrl, EditorCommand::Copy},
        {Qt::Key_C, ctrlShift, EditorCommand::None},
        {Qt::Key_V, ctrl, EditorCommand::Paste},
        {Qt::Key_A, ctrl, EditorCommand::SelectPageText},
        {Qt::Key_A, ctrlShift, EditorCommand::None},
        {Qt::Key_Plus, ctrlShift, EditorCommand::ZoomIn},  // Ctrl++ is typed with Shift on many layouts
        {Qt::Key_Equal, ctrl, EditorCommand::ZoomIn},
        {Qt::Key_Minus, ctrl, EditorCommand::ZoomOut},
        // The canvas's own scrolling keys stay with it.
        {Qt::Key_Space, Qt::NoModifier, EditorCommand::None},
        {Qt::Key_Down, Qt::NoModifier, EditorCommand::None},
        {Qt::Key_PageDown, Qt::NoModifier, EditorCommand::None},
        {Qt::Key_A, Qt::NoModifier, EditorCommand::None},
        // Plain letters choose tools; with Ctrl or Shift they do not.
        {Qt::Key_P, Qt::NoModifier, EditorCommand::ToolPen},
        {Qt::Key_H, Qt::NoModifier, EditorCommand::ToolHighlighter},
        {Qt::Key_E, Qt::NoModifier, EditorCommand::ToolEraser},
        {Qt::Key_L, Qt::NoModifier, EditorCommand::ToolLasso},
        {Qt::Key_T, Qt::NoModifier, EditorCommand::ToolText},
        {Qt::Key_P, ctrl, EditorCommand::None},
        {Qt::Key_E, Qt::ShiftModifier, EditorCommand::None},
    };
    // EXPECT lets the remaining rows run after a mismatch, so one run shows all the keys that went
    // wrong.
    for (const Case &c : cases)
        EXPECT_EQ(commandForKey(c.key, c.modifiers), c.command) << "key " << c.key << " modifiers " << c.modifiers;
}

// The route depends on two facts beside the key: whether a paragraph is being typed in, and
// whether the note is a notebook. Plain Page Down shows both: NotMine while typing,
// PageNotebookDown in a notebook otherwise, and NotMine again in a PDF document. NotMine stands
// both for keys left to the paragraph's text and for keys left to the canvas.
TEST(EditorKeys, CanvasKeysGoToTheParagraphBeingTypedInAndPageANotebook)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    using R = CanvasKeyRoute;
    struct Case {
        const char *why;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool editing;
        bool notebook;
        R route;
    } cases[] = {
        {"Escape ends typing in a paragraph", Qt::Key_Escape, Qt::NoModifier, true, true, R::EndParagraphEditing},
        {"Escape deselects otherwise", Qt::Key_Escape, Qt::NoModifier, false, true, R::Command},
        {"letters are typed, not tools", Qt::Key_P, Qt::NoModifier, true, true, R::NotMine},
        {"Delete deletes text, not the selection", Qt::Key_Delete, Qt::NoModifier, true, true, R::NotMine},
        {"copy copies the paragraph's text", Qt::Key_C, ctrl, true, true, R::NotMine},
        {"zooming still zooms while typing", Qt::Key_Equal, ctrl, true, true, R::Command},
        {"zooming out too", Qt::Key_Minus, ctrl, true, true, R::Command},
        {"paging while typing moves the caret", Qt::Key_PageDown, Qt::NoModifier, true, true, R::NotMine},
        {"a notebook pages by its text list", Qt::Key_PageDown, Qt::NoModifier, false, true, R::PageNotebookDown},
        {"up as well", Qt::Key_PageUp, Qt::NoModifier, false, true, R::PageNotebookUp},
        {"the keypad's page keys too", Qt::Key_PageUp, Qt::KeypadModifier, false, true, R::PageNotebookUp},
        {"Shift+Page Down stays the canvas's", Qt::Key_PageDown, Qt::ShiftModifier, false, true, R::NotMine},
        {"a PDF document scrolls as the canvas does", Qt::Key_PageDown, Qt::NoModifier, false, false, R::NotMine},
        {"tool keys choose tools", Qt::Key_E, Qt::NoModifier, false, false, R::Command},
        {"arrows stay the canvas's", Qt::Key_Down, Qt::NoModifier, false, false, R::NotMine},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canvasKeyRoute(c.key, c.modifiers, c.editing, c.notebook), c.route) << c.why;
}

// The mode and the click count decide together. While waiting, two, three and four clicks all
// select page text; on a selection the double click alone acts, so the third and fourth click of a
// fast series must not do anything more.
TEST(EditorClicks, RepeatedClicksSelectPageTextOnlyWhileWaitingAndLeaveASelection)
{
    using M = CASENAME;
    using C = RepeatedClick;
    struct Case {
        const char *why;
        M mode;
        int clicks;
        C action;
    } cases[] = {
        {"a single click is no repeat", M::WAITING, 1, C::Ignore},
        {"a double click selects a word while waiting", M::WAITING, 2, C::SelectPageText},
        {"a triple click a line", M::WAITING, 3, C::SelectPageText},
        {"a quadruple click a paragraph", M::WAITING, 4, C::SelectPageText},
        {"with page text selected as well", M::PDFTEXTSELECTED, 3, C::SelectPageText},
        {"a double click in the selection mode leaves it", M::ANNOTATIONSELECTED, 2, C::LeaveSelection},
        {"after the lasso too", M::ANNOTATIONSELECTEDBYSELECTOR, 2, C::LeaveSelection},
        {"a triple click on a selection does nothing", M::ANNOTATIONSELECTED, 3, C::Ignore},
        {"nor a quadruple one", M::ANNOTATIONSELECTEDBYSELECTOR, 4, C::Ignore},
        {"typing in a paragraph keeps its own clicks", M::TEXTEDITING, 2, C::Ignore},
        {"the PDF edit tool selects no words", M::PDFEITTEXTSHOULD, 2, C::Ignore},
        {"the form builder neither", M::FORMBUILD, 3, C::Ignore},
        {"nor the replay", M::REPLAYING, 2, C::Ignore},
    };
    for (const Case &c : cases)
        EXPECT_EQ(repeatedClickAction(c.mode, c.clicks), c.action) << c.why;
}

TEST(EditorZoom, OpeningScaleFitsTheWidestPageWithinTheLimits)
{
    // The fit takes 32 off the view's width and divides the rest by the page's: (338 - 32) / 612 =
    // 0.5. A width of 1256 would give 2.0 but is held at 1.5, and 100 would give about 0.11 and is
    // raised to the minimum. Sizes that cannot be divided sensibly, zero or infinite, give 1.
    struct Case {
        double viewWidth, pageWidth, scale;
    } cases[] = {
        {612 + 32, 612, 1.0},       // exactly fits
        {1224 + 32, 612, 2.0 * 0.75},  // capped at the opening maximum
        {306 + 32, 612, 0.5},
        {100, 612, ZoomPolicy::kMinimum},  // a narrow view stops at the limit
        {0, 612, 1.0},              // no view yet
        {800, 0, 1.0},              // no pages yet
        {800, std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ZoomPolicy::openingScale(c.viewWidth, c.pageWidth), c.scale) << c.viewWidth << " " << c.pageWidth;
}

TEST(EditorZoom, StepsStayWithinTheLimitsAndBadScalesBecomeOne)
{
    // One step in and one step out cancel each other: 1 becomes 1.25 and 1.25 becomes 1 again.
    EXPECT_DOUBLE_EQ(ZoomPolicy::zoomedIn(1), 1.25);
    EXPECT_DOUBLE_EQ(ZoomPolicy::zoomedOut(1.25), 1);
    // Near a limit a step is cut short at the limit instead of being refused.
    EXPECT_DOUBLE_EQ(ZoomPolicy::zoomedIn(4.5), ZoomPolicy::kMaximum);
    EXPECT_DOUBLE_EQ(ZoomPolicy::zoomedOut(0.3), ZoomPolicy::kMinimum);
    // NaN and negative scales become 1, not the nearest limit, so a bad number never leaves the
    // view at its smallest zoom.
    EXPECT_DOUBLE_EQ(ZoomPolicy::clamp(std::nan("")), 1);
    EXPECT_DOUBLE_EQ(ZoomPolicy::clamp(-2), 1);
}

// The third argument of scaleFor is the zoom the view has now. An empty result means there is
// nothing to apply; it does not by itself mean that the fit is over.
TEST(EditorZoom, TheOpeningFitFollowsTheViewUntilTheUserZooms)
{
    OpeningFit fit;
    EXPECT_FALSE(fit.scaleFor(644, 612, 1)) << "not started";
    fit.start();
    // A view without a width gives no scale but leaves the fit running, as the next call shows.
    EXPECT_FALSE(fit.scaleFor(0, 612, 1)) << "no width yet";
    EXPECT_EQ(fit.scaleFor(338, 612, 1), 0.5) << "a narrow pane while it is placed";
    EXPECT_FALSE(fit.scaleFor(338, 612, 0.5)) << "same width, nothing to do";
    EXPECT_EQ(fit.scaleFor(644, 612, 0.5), 1.0) << "the pane got its width";
    // The fit last applied 1.0 and the view now stands at 1.25, so somebody else changed it. The
    // fit ends here, although the width changed too and would have given a new scale.
    EXPECT_FALSE(fit.scaleFor(900, 612, 1.25)) << "the user zoomed: the fit is over";
    EXPECT_FALSE(fit.isActive());
    fit.start();
    // Starting again forgets the scale applied before, so the 1.25 the view still has is not taken
    // for a zoom by the user.
    EXPECT_EQ(fit.scaleFor(644, 612, 1.25), 1.0) << "a new note fits again";
}

// A notebook's view zooms no further out than half size: a pane still narrow while it slides in gets
// that zoom, not the fit's, and the fit goes on as the pane widens.
TEST(EditorZoom, AZoomTheViewsLimitsClampedIsNoZoomOfTheUsers)
{
    OpeningFit fit;
    fit.start();
    // (321 - 32) / 612 is about 0.47, just below the half size at which the view stops.
    const auto narrow = fit.scaleFor(321, 612, 1);
    ASSERT_TRUE(narrow);
    ASSERT_LT(*narrow, 0.5);
    // The view reports the zoom it really took. Without this the next call would compare 0.5 with
    // the 0.47 that was asked for, take the difference for the user's zoom and end the fit.
    fit.viewTook(0.5);
    // (990 - 32) / 612 is about 1.57, held at the opening maximum of 1.5.
    EXPECT_EQ(fit.scaleFor(990, 612, 0.5), 1.5) << "the pane got its width";
    fit.viewTook(1.5);
    EXPECT_FALSE(fit.scaleFor(1000, 612, 1.25)) << "the user zoomed: the fit is over";
}

// scaleAt previews the opening scale before the first one is applied, and unlike scaleFor it
// leaves the fit as it was.
TEST(EditorZoom, TheOpeningFitTellsTheScaleItWillApplyWithoutApplyingIt)
{
    OpeningFit fit;
    EXPECT_FALSE(fit.scaleAt(644, 612)) << "not started";
    fit.start();
    EXPECT_FALSE(fit.scaleAt(0, 612)) << "no width yet";
    EXPECT_EQ(fit.scaleAt(338, 612), 0.5);
    EXPECT_EQ(fit.scaleAt(338, 612), 0.5) << "asking changes nothing";
    // The view is already at 0.5, yet the answer is 0.5 and not empty: the two previews did not
    // count as applying it.
    EXPECT_EQ(fit.scaleFor(338, 612, 0.5), 0.5) << "the fit still applies its scale once asked";
    EXPECT_FALSE(fit.scaleAt(644, 612)) << "a scale applied: the view's zoom is the fit's from now on";
}

// needsRebuild both answers and remembers, so asking twice with the same input gives true and then
// false. A caller that gets true has to rebuild, for the next call will not tell it again.
TEST(EditorPageFrames, RebuiltOncePerChangeOfLayoutOrWidth)
{
    const pdf::PageGeometry letter{QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792), 0};
    const pdf::PageGeometry landscape{QRectF(0, 0, 792, 612), QRectF(0, 0, 792, 612), 0};
    const pdf::NoteLayout two({letter, letter});
    PageFrameSync sync;
    EXPECT_TRUE(sync.needsRebuild(two, 612));
    EXPECT_FALSE(sync.needsRebuild(two, 612)) << "a scroll does not rebuild";
    EXPECT_FALSE(sync.needsRebuild(pdf::NoteLayout({letter, letter}), 612)) << "an equal layout is no change";
    EXPECT_TRUE(sync.needsRebuild(pdf::NoteLayout({letter, letter, letter}), 612)) << "a page added";
    // The page count stays at three; turning the middle page is enough to make the layout differ.
    EXPECT_TRUE(sync.needsRebuild(pdf::NoteLayout({letter, landscape, letter}), 792)) << "a page turned";
    // Only the width differs from the call before, 800 after 792.
    EXPECT_TRUE(sync.needsRebuild(pdf::NoteLayout({letter, landscape, letter}), 800)) << "the width changed";
    sync.reset();
    // The same layout and width as the last call: just the reset makes this true.
    EXPECT_TRUE(sync.needsRebuild(pdf::NoteLayout({letter, landscape, letter}), 800)) << "a new note";
}
