// The interaction modes: the profile table as it reaches the surfaces, the ordered steps of a switch, the
// resolution of the idle mode by the tool, the in-place PDF edit a switch finishes, tools and the stylus.

#include "FakeSurfaces.h"

#include "editor/ModeMachine.h"

#include <gtest/gtest.h>

using namespace editor;
using toolbars::AnnotationTool;
using M = CASENAME;

namespace {

struct ModeFixture {
    FakeSurfaces surfaces;
    ModeMachine machine{surfaces};
    QMap<QString, QString> enter(M mode)
    {
        surfaces.calls.clear();
        surfaces.last.clear();
        machine.changeCase(mode);
        return surfaces.last;
    }
};

}  // namespace

TEST(ModeMachineTest, EveryModeButCreateImageAppliesItsRowOfTheProfileTable)
{
    struct Row {
        M mode;
        const char *scroll, *pinch, *rotate, *tap, *pan, *panTypes, *editable, *draggable;
    };
    const Row rows[] = {
        {M::WAITING, "11 min1 max2 all", "1", "0", "1", "1", "all", "0", "1"},
        {M::ANNOTATIONSELECTED, "11 min1 max2 all", "1", "1", "1", "1", "all", "0", "0"},
        {M::ANNOTATIONSELECTEDBYSELECTOR, "11 min2 max2 all", "1", "1", "1", "1", "all", "0", "0"},
        {M::TEXTEDITING, "11 min1 max2 all", "1", "0", "1", "1", "all", "1", "1"},
        {M::DRAWING_PENCILEXIST, "11 min1 max2 fingeronly", "1", "0", "1", "0", "pencilonly", "0", "0"},
        {M::DRAWING_PENCILNOTEXIST, "11 min2 max2 all", "1", "0", "1", "0", "all", "0", "0"},
        {M::CREATESELECTOR, "11 min2 max2 all", "1", "0", "0", "1", "all", "0", "0"},
        {M::REPLAYING, "11 min1 max2 all", "0", "0", "1", "0", "all", "0", "0"},
        {M::CREATEHIGHLIGHT, "11 min2 max2 all", "0", "0", "0", "1", "all", "0", "0"},
        {M::PDFTEXTSELECTED, "11 min1 max2 all", "1", "0", "1", "1", "all", "0", "0"},
        {M::PDFEITTEXTSHOULD, "11 min1 max2 all", "1", "0", "1", "1", "all", "0", "0"},
        {M::PDFEITTEXTING, "11 min1 max2 all", "1", "1", "1", "1", "all", "0", "0"},
        {M::FORMBUILD, "11 min1 max2 all", "1", "0", "1", "1", "all", "0", "0"},
        {M::FORMBUILDSELECTOR, "11 min2 max2 all", "1", "0", "0", "1", "all", "0", "0"},
    };
    for (const Row &row : rows) {
        ModeFixture f;
        f.surfaces.tool = row.mode == M::FORMBUILDSELECTOR ? AnnotationTool::FormBuild : AnnotationTool::None;
        const auto last = f.enter(row.mode);
        const QString name = caseName(row.mode);
        EXPECT_EQ(f.machine.mode(), row.mode) << name.toStdString();
        EXPECT_EQ(last["scroll"], row.scroll) << name.toStdString();
        EXPECT_EQ(last["pinch"], row.pinch) << name.toStdString();
        EXPECT_EQ(last["rotate"], row.rotate) << name.toStdString();
        EXPECT_EQ(last["tap"], row.tap) << name.toStdString();
        EXPECT_EQ(last["pan"], row.pan) << name.toStdString();
        EXPECT_EQ(last["panTypes"], row.panTypes) << name.toStdString();
        // The text list's cells: editable only while a paragraph is edited.
        EXPECT_EQ(last["editable"], row.mode == M::TEXTEDITING ? "1" : "0") << name.toStdString();
        EXPECT_EQ(last["draggable"], row.draggable) << name.toStdString();
    }
}

TEST(ModeMachineTest, DrawingWithThePencilLeavesFingersToScrollThePaneAndPageFlashCards)
{
    ModeFixture f;
    auto last = f.enter(M::DRAWING_PENCILEXIST);
    EXPECT_EQ(last["panePan"], "fingeronly");
    EXPECT_EQ(last["layers"], "1 fingeronly");
    EXPECT_EQ(last["tapTypes"], "fingeronly");
    EXPECT_EQ(last["selectionView"], "1");
    last = f.enter(M::DRAWING_PENCILNOTEXIST);
    EXPECT_EQ(last["panePan"], "all");
    EXPECT_EQ(last["layers"], "0 fingeronly");
    EXPECT_EQ(last["tapTypes"], "fingeronly");
    EXPECT_EQ(last["selectionView"], "1");
    last = f.enter(M::WAITING);
    EXPECT_EQ(last["tapTypes"], "all");
    EXPECT_EQ(last["selectionView"], "0");
}

TEST(ModeMachineTest, MultiTapRecognisersFollowTheMode)
{
    struct Row {
        M mode;
        const char *doubleTap, *tripleTap;
    };
    const Row rows[] = {
        {M::WAITING, "1", "1"},          {M::TEXTEDITING, "1", "1"},       {M::PDFTEXTSELECTED, "1", "1"},
        {M::ANNOTATIONSELECTED, "1", "0"}, {M::ANNOTATIONSELECTEDBYSELECTOR, "1", "0"},
        {M::DRAWING_PENCILEXIST, "0", "0"}, {M::CREATESELECTOR, "0", "0"}, {M::REPLAYING, "0", "0"},
    };
    for (const Row &row : rows) {
        ModeFixture f;
        const auto last = f.enter(row.mode);
        EXPECT_EQ(last["doubletap"], row.doubleTap) << caseName(row.mode).toStdString();
        EXPECT_EQ(last["tripletap"], row.tripleTap) << caseName(row.mode).toStdString();
        EXPECT_EQ(last["fourtap"], row.tripleTap) << caseName(row.mode).toStdString();
    }
}

TEST(ModeMachineTest, ASwitchRunsItsStepsInOrder)
{
    ModeFixture f;
    f.machine.changeCase(M::PDFEITTEXTING);
    f.surfaces.imageEdit = true;
    f.enter(M::ANNOTATIONSELECTED);
    const QStringList expected = {
        "redrawForms",         // the selection mode is entered
        "stopAutoScroll",      //
        "panePan=all",         //
        "finishPdf",           // an image edit is left
        "finishPdf",           // and any edit is finished when the mode is not the edit's waiting mode
        "formWidgets=0",       //
        "pdfTouches=0",        //
        "scroll=11 min1 max2 all",
        "pinch=1",             //
        "rotate=1",            //
        "tap=1",               //
        "pan=1",               //
        "panTypes=all",        //
        "editable=0",          //
        "draggable=0",         // no deselection: a selection mode
        "clearPdfText",        //
        "layers=0 fingeronly", //
        "tapTypes=all",        //
        "selectionView=0",     //
        "doubletap=1",         //
        "tripletap=0",         //
        "fourtap=0",
    };
    EXPECT_EQ(f.surfaces.calls, expected);
}

TEST(ModeMachineTest, EnteringTheIdleModeClearsTheToolbarStyleAndTheSelectionOnce)
{
    ModeFixture f;
    f.enter(M::WAITING);
    EXPECT_EQ(f.surfaces.calls.count("clearStyle"), 1);
    EXPECT_EQ(f.surfaces.calls.count("deselect"), 1);
    EXPECT_EQ(f.surfaces.calls.count("formWidgets=1"), 1);
    // Re-applying the mode runs every step again.
    f.enter(M::WAITING);
    EXPECT_EQ(f.surfaces.calls.count("deselect"), 1);
    f.enter(M::TEXTEDITING);
    EXPECT_EQ(f.surfaces.calls.count("deselect"), 2) << "once for editing text, once for not selecting";
    f.enter(M::FORMBUILD);
    EXPECT_TRUE(f.surfaces.calls.contains("clearLasso"));
}

TEST(ModeMachineTest, TheIdleModeIsResolvedByTheCurrentTool)
{
    struct Row {
        const char *why;
        AnnotationTool tool;
        bool formSelector;
        M requested;
        M expected;
    };
    const Row rows[] = {
        {"the selector rests in its lasso mode", AnnotationTool::Selector, false, M::WAITING,
         M::CREATESELECTOR},
        {"the form builder with its selector", AnnotationTool::FormBuild, true, M::WAITING,
         M::FORMBUILDSELECTOR},
        {"the form builder without it", AnnotationTool::FormBuild, false, M::WAITING, M::FORMBUILD},
        {"the text tool idles", AnnotationTool::Text, false, M::WAITING, M::WAITING},
        {"the brush idles when asked to", AnnotationTool::Brush, false, M::WAITING, M::WAITING},
        {"only WAITING is rewritten", AnnotationTool::FormBuild, false, M::CREATESELECTOR, M::CREATESELECTOR},
        {"a selection stays a selection", AnnotationTool::Selector, false, M::ANNOTATIONSELECTED,
         M::ANNOTATIONSELECTED},
    };
    for (const Row &row : rows) {
        ModeFixture f;
        f.surfaces.tool = row.tool;
        f.surfaces.formSelector = row.formSelector;
        f.enter(row.requested);
        EXPECT_EQ(f.machine.mode(), row.expected) << row.why;
    }
}

TEST(ModeMachineTest, LeavingAPdfEditFinishesItUnlessItReturnsToWaitForOne)
{
    struct Row {
        const char *why;
        bool image;
        M next;
        int finishes;
    };
    const Row rows[] = {
        {"a text edit kept for the next pick", false, M::PDFEITTEXTSHOULD, 0},
        {"an image edit is always finished", true, M::PDFEITTEXTSHOULD, 1},
        {"a text edit left for another mode", false, M::WAITING, 1},
        {"an image edit left for another mode", true, M::WAITING, 2},
    };
    for (const Row &row : rows) {
        ModeFixture f;
        f.machine.changeCase(M::PDFEITTEXTING);
        f.surfaces.imageEdit = row.image;
        f.enter(row.next);
        EXPECT_EQ(f.surfaces.calls.count("finishPdf"), row.finishes) << row.why;
        EXPECT_EQ(f.machine.mode(), row.next) << row.why;
    }
}

TEST(ModeMachineTest, ANestedSwitchFromFinishingAnEditEndsBeforeTheOuterOneStoresItsMode)
{
    ModeFixture f;
    f.machine.changeCase(M::PDFEITTEXTING);
    QList<M> seen;
    f.machine.setModeChanged([&](M mode) { seen << mode; });
    f.surfaces.onFinishPdf = [&] {
        f.surfaces.onFinishPdf = nullptr;
        f.machine.changeCase(M::PDFEITTEXTSHOULD);
    };
    f.machine.changeCase(M::WAITING);
    EXPECT_EQ(seen, (QList<M>{M::PDFEITTEXTSHOULD, M::WAITING}));
    EXPECT_EQ(f.machine.mode(), M::WAITING);
}

TEST(ModeMachineTest, CreateImageHasNoProfileAndIsRefused)
{
    ModeFixture f;
    f.machine.changeCase(M::CREATESELECTOR);
    f.enter(M::CREATEIMAGE);
    EXPECT_EQ(f.machine.mode(), M::CREATESELECTOR);
    EXPECT_TRUE(f.surfaces.calls.isEmpty());
    EXPECT_FALSE(ONECASE::profile(M::CREATEIMAGE).has_value());
}

TEST(ModeMachineTest, ModesAreNamedExactlyByTheirCaseNames)
{
    for (int i = 0; i < kModeCount; ++i)
        EXPECT_EQ(caseFromName(caseName(CASENAME(i))), CASENAME(i));
    EXPECT_EQ(caseName(M::DRAWING_PENCILEXIST), "DRAWING_PENCILEXIST");
    EXPECT_FALSE(caseFromName("waiting").has_value()) << "letter case counts";
    EXPECT_FALSE(caseFromName("").has_value());
    EXPECT_EQ(touchTypes(ALLOWEDTOUCHTYPE::all),
              (QList<TouchKind>{TouchKind::Direct, TouchKind::Stylus, TouchKind::IndirectPointer, TouchKind::Indirect}));
    EXPECT_EQ(touchTypes(ALLOWEDTOUCHTYPE::mouseonly), QList<TouchKind>{TouchKind::Indirect});
}

TEST(ModeMachineTest, EachToolEntersItsModeAndStampsKeepTheMode)
{
    struct Row {
        AnnotationTool tool;
        bool pencil;
        std::optional<M> mode;
    };
    const Row rows[] = {
        {AnnotationTool::None, false, M::WAITING},
        {AnnotationTool::Text, false, M::WAITING},
        {AnnotationTool::Highlight, false, M::CREATEHIGHLIGHT},
        {AnnotationTool::Brush, false, M::DRAWING_PENCILNOTEXIST},
        {AnnotationTool::Brush, true, M::DRAWING_PENCILEXIST},
        {AnnotationTool::Shapes, false, M::WAITING},
        {AnnotationTool::Selector, false, M::CREATESELECTOR},
        {AnnotationTool::EditText, false, M::PDFEITTEXTSHOULD},
        {AnnotationTool::FormBuild, false, M::FORMBUILD},
        {AnnotationTool::Replay, false, M::REPLAYING},
        {AnnotationTool::Stamp, false, std::nullopt},
        {AnnotationTool::Watermark, false, M::WAITING},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ModeMachine::modeForTool(row.tool, row.pencil), row.mode) << int(row.tool);

    ModeFixture f;
    f.machine.changeCase(M::CREATESELECTOR);
    f.surfaces.calls.clear();
    f.machine.toolSelected(AnnotationTool::Stamp, false);
    EXPECT_EQ(f.surfaces.calls, (QStringList{"clearLasso", "endText"}));
    EXPECT_EQ(f.machine.mode(), M::CREATESELECTOR);
}

TEST(ModeMachineTest, ASelectionChangeMovesBetweenTheRestingAndTheSelectionModes)
{
    struct Row {
        const char *why;
        M mode;
        bool empty;
        std::optional<M> next;
    };
    const Row rows[] = {
        {"a tap selects while waiting", M::WAITING, false, M::ANNOTATIONSELECTED},
        {"the lasso selects", M::CREATESELECTOR, false, M::ANNOTATIONSELECTEDBYSELECTOR},
        {"a selection that grows stays selected", M::ANNOTATIONSELECTED, false, std::nullopt},
        {"emptied after a tap", M::ANNOTATIONSELECTED, true, M::WAITING},
        {"emptied after the lasso (WAITING resolves to the lasso's mode)", M::ANNOTATIONSELECTEDBYSELECTOR, true,
         M::WAITING},
        {"drawing keeps its mode when strokes are selected", M::DRAWING_PENCILNOTEXIST, false, std::nullopt},
        {"typing keeps its mode", M::TEXTEDITING, true, std::nullopt},
        {"an object selected while typing (a right click) is a selection", M::TEXTEDITING, false,
         M::ANNOTATIONSELECTED},
        {"an object tapped with page text selected is a selection", M::PDFTEXTSELECTED, false,
         M::ANNOTATIONSELECTED},
        {"nothing selected while waiting", M::WAITING, true, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ModeMachine::modeForSelection(row.mode, row.empty), row.next) << row.why;
}

TEST(ModeMachineTest, PageTextSelectedIsAModeOfItsOwnLeftWhenTheSelectionGoes)
{
    struct Row {
        const char *why;
        M mode;
        AnnotationTool tool;
        bool hasSelection;
        bool dragging;
        std::optional<M> next;
    };
    const Row rows[] = {
        {"a word selected while waiting", M::WAITING, AnnotationTool::None, true, false, M::PDFTEXTSELECTED},
        {"a word selected with objects selected (a long press)", M::ANNOTATIONSELECTEDBYSELECTOR,
         AnnotationTool::Selector, true, false, M::PDFTEXTSELECTED},
        {"the lasso's resting mode comes back after it", M::CREATESELECTOR, AnnotationTool::Selector, true, false,
         M::PDFTEXTSELECTED},
        {"another word selected keeps the mode", M::PDFTEXTSELECTED, AnnotationTool::None, true, false, std::nullopt},
        {"the selection cleared leaves it", M::PDFTEXTSELECTED, AnnotationTool::None, false, false, M::WAITING},
        {"a drag selecting anew does not", M::PDFTEXTSELECTED, AnnotationTool::None, false, true, std::nullopt},
        {"cleared in another mode changes nothing", M::WAITING, AnnotationTool::None, false, false, std::nullopt},
        {"the pen's mode is kept: leaving it would lose the pen", M::DRAWING_PENCILNOTEXIST, AnnotationTool::Brush,
         true, false, std::nullopt},
        {"the highlighter's too", M::CREATEHIGHLIGHT, AnnotationTool::Highlight, true, false, std::nullopt},
    };
    for (const Row &row : rows) {
        ModeFixture f;
        f.surfaces.tool = row.tool;
        f.machine.changeCase(row.mode);
        ASSERT_EQ(f.machine.mode(), row.mode) << row.why;
        EXPECT_EQ(f.machine.modeForPageText(row.hasSelection, row.dragging), row.next) << row.why;
    }
}

TEST(ModeMachineTest, TheStylusReachMovesOnlyBetweenTheDrawingModes)
{
    ModeFixture f;
    f.machine.pencilReachabilityChanged(true, true);
    EXPECT_EQ(f.machine.mode(), M::WAITING) << "not drawing: nothing changes";
    f.machine.changeCase(M::DRAWING_PENCILEXIST);
    f.machine.pencilReachabilityChanged(false, true);
    EXPECT_EQ(f.machine.mode(), M::DRAWING_PENCILNOTEXIST);
    f.machine.pencilReachabilityChanged(true, true);
    EXPECT_EQ(f.machine.mode(), M::DRAWING_PENCILEXIST);
    f.machine.pencilReachabilityChanged(true, false);
    EXPECT_EQ(f.machine.mode(), M::DRAWING_PENCILNOTEXIST);
}
