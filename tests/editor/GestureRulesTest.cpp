// The editor's rules for finger gestures a mouse has no counterpart for: what a long press does by mode,
// document and tool; when a single tap opens the paste menu; which drags of the selection scroll the
// note at the view's edge. Where a press goes about the note's form fields.

#include "editor/FormFieldFocus.h"
#include "editor/GestureRules.h"
#include "transform/SelectionTransformSession.h"

#include <gtest/gtest.h>

using namespace editor;
using toolbars::AnnotationTool;

TEST(GestureRulesTest, ALongPressActsByDocumentModeAndTool)
{
    using A = LongPressAction;
    const struct {
        const char *name;
        LongPressQuery query;
        LongPressAction expected;
    } cases[] = {
        {"a PDF document while waiting: an object, a word or the paste commands",
         {CASENAME::WAITING, false, AnnotationTool::None},
         A::ObjectElseWordElsePaste},
        {"with objects selected",
         {CASENAME::ANNOTATIONSELECTED, false, AnnotationTool::None},
         A::ObjectElseWordElsePaste},
        {"with a lasso selection",
         {CASENAME::ANNOTATIONSELECTEDBYSELECTOR, false, AnnotationTool::Selector},
         A::ObjectElseWordElsePaste},
        {"with page text selected",
         {CASENAME::PDFTEXTSELECTED, false, AnnotationTool::None},
         A::ObjectElseWordElsePaste},
        {"while the lasso tool waits to draw",
         {CASENAME::CREATESELECTOR, false, AnnotationTool::Selector},
         A::Nothing},
        {"while the highlighter marks text",
         {CASENAME::CREATEHIGHLIGHT, false, AnnotationTool::Highlight},
         A::Nothing},
        {"while a paragraph of a PDF note is typed",
         {CASENAME::TEXTEDITING, false, AnnotationTool::None},
         A::Nothing},
        {"while the form builder's tool is chosen",
         {CASENAME::WAITING, false, AnnotationTool::FormBuild},
         A::Nothing},
        {"the form builder's mode, in a notebook too",
         {CASENAME::FORMBUILD, true, AnnotationTool::FormBuild},
         A::Nothing},
        {"a notebook while waiting: its canvas menu",
         {CASENAME::WAITING, true, AnnotationTool::None},
         A::CanvasMenu},
        {"a notebook while typing", {CASENAME::TEXTEDITING, true, AnnotationTool::Text}, A::CanvasMenu},
        {"a notebook in the lasso's mode",
         {CASENAME::CREATESELECTOR, true, AnnotationTool::Selector},
         A::CanvasMenu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(longPressAction(c.query), c.expected);
    }
}

TEST(GestureRulesTest, OnlyATapThatNothingTookOnAWaitingPDFDocumentOpensThePasteMenu)
{
    const SingleTapOutcome base{CASENAME::WAITING, CASENAME::WAITING, false, false, false, false, true};
    const struct {
        const char *name;
        void (*change)(SingleTapOutcome &);
        bool expected;
    } cases[] = {
        {"nothing took it and something can be pasted", [](SingleTapOutcome &) {}, true},
        {"nothing to paste", [](SingleTapOutcome &t) { t.canPaste = false; }, false},
        {"a notebook", [](SingleTapOutcome &t) { t.notebook = true; }, false},
        {"it selected an object",
         [](SingleTapOutcome &t) {
             t.objectsSelected = true;
             t.modeAfter = CASENAME::ANNOTATIONSELECTED;
         },
         false},
        {"it ended a selection of objects",
         [](SingleTapOutcome &t) { t.modeBefore = CASENAME::ANNOTATIONSELECTED; }, false},
        {"it ended a page text selection",
         [](SingleTapOutcome &t) { t.modeBefore = CASENAME::PDFTEXTSELECTED; }, false},
        {"it opened a link's menu", [](SingleTapOutcome &t) { t.menuOpened = true; }, false},
        {"it started typing", [](SingleTapOutcome &t) { t.textEditing = true; }, false},
        {"a form field had it, or it ended typing in one", [](SingleTapOutcome &t) { t.formFieldTook = true; },
         false},
        {"the lasso tool's mode",
         [](SingleTapOutcome &t) { t.modeBefore = t.modeAfter = CASENAME::CREATESELECTOR; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SingleTapOutcome tap = base;
        c.change(tap);
        EXPECT_EQ(singleTapShowsPasteMenu(tap), c.expected);
    }
}

TEST(GestureRulesTest, MovesAndHandleTurnsScrollAtTheEdgeResizesAndLassosDoNot)
{
    using S = transform::SelectionEditState;
    const struct {
        const char *name;
        CASENAME mode;
        S state;
        bool expected;
    } cases[] = {
        {"a move (the session's snapshot transform)", CASENAME::ANNOTATIONSELECTED, S::Transforming, true},
        {"a move by a text box's own state", CASENAME::ANNOTATIONSELECTED, S::Moving, true},
        {"a turn by the rotate handle", CASENAME::ANNOTATIONSELECTED, S::Rotating, true},
        {"a move of a lasso selection", CASENAME::ANNOTATIONSELECTEDBYSELECTOR, S::Transforming, true},
        {"a handle resize", CASENAME::ANNOTATIONSELECTED, S::Expanding, false},
        {"no drag running", CASENAME::ANNOTATIONSELECTED, S::None, false},
        {"the lasso tool's mode", CASENAME::CREATESELECTOR, S::Transforming, false},
        {"the form builder's lasso", CASENAME::FORMBUILDSELECTOR, S::Moving, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dragAutoScrolls(c.mode, c.state), c.expected);
    }
}

TEST(GestureRulesTest, FormFieldsTakePressesWhileWaitingAndTypingInOneKeepsOtherPressesFromActing)
{
    using P = FormFieldPress;
    const struct {
        const char *name;
        FormFieldPressQuery query;  // fields take clicks, on a field, typing, on the typed field
        P expected;
    } cases[] = {
        {"waiting, on a field: the field has it", {true, true, false, false}, P::ToField},
        {"waiting, beside the fields: the editor's own press", {true, false, false, false}, P::NotMine},
        {"a mode that leaves fields alone, on a field", {false, true, false, false}, P::NotMine},
        {"typing, on the typed field: its caret moves", {true, true, true, true}, P::ToField},
        {"typing, on another field: it moves there", {true, true, true, false}, P::ToField},
        {"typing, beside the fields: only the typing ends", {true, false, true, false}, P::EndTyping},
        {"typing left over into a mode without fields, on a field", {false, true, true, false}, P::EndTyping},
        {"typing left over into a mode without fields, on it", {false, true, true, true}, P::ToField},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formFieldPress(c.query), c.expected);
    }
}
