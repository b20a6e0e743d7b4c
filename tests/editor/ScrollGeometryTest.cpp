// The editor's scrolling answers: scrolling to a content position, bringing a rectangle into view, the
// place between the toolbars, and whether a pan may drag the pane.

#include "editor/ScrollGeometry.h"

#include <gtest/gtest.h>

using namespace editor;
using namespace editor::scrollgeometry;

// The expected offset is the position times the scale, less the top inset, held between minus the
// top inset and the content height plus the bottom inset less the view height. A position of 100
// at scale 2 under an inset of 70 gives 200 - 70 = 130, and 5000 stops at 3000 + 40 - 600 = 2440.
TEST(ScrollGeometryTest, FollowZoomKeepsTheOffsetWithinTheContent)
{
    struct Row {
        const char *why;
        double y, scale, contentHeight, boundsHeight;
        QMarginsF insets;
        double expected;
    };
    // The insets are in QMarginsF order: left, top, right, bottom. In the last row the upper
    // bound, 400 - 600 = -200, lies above the top position, so the lower bound of -70 has to win.
    const Row rows[] = {
        {"the top shows under the top inset", 0, 1, 3000, 600, {0, 70, 0, 0}, -70},
        {"a position is scaled", 100, 2, 6000, 600, {0, 70, 0, 0}, 130},
        {"beyond the end: the last screenful", 5000, 1, 3000, 600, {0, 70, 0, 40}, 2440},
        {"a negative position: the top", -300, 1, 3000, 600, {0, 70, 0, 0}, -70},
        {"content shorter than the view stays at its top", 50, 1, 400, 600, {0, 70, 0, 0}, -70},
    };
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(followZoomOffset(row.y, row.scale, row.contentHeight, row.boundsHeight, row.insets), row.expected)
            << row.why;
}

// Centring puts the rectangle's middle halfway between the top inset and the view's bottom edge,
// at (70 + 600) / 2 = 335; the bottom inset doesn't move it. A middle of 2050 gives 2050 - 335 =
// 1715. Across, the middle goes to 400 and the result is held to 0..800, the content width less
// the view width.
TEST(ScrollGeometryTest, ARectangleIsCentredOnlyWhenItIsNotVisible)
{
    // A view 800 × 600 at scale 1, insets 70 above and 40 below, over content 1600 × 5000 scrolled to (0, 0).
    const auto input = [](QRectF rect) {
        RectIntoView in;
        in.rect = rect;
        // With nothing scrolled and a scale of 1, content and view coordinates coincide, so one
        // rectangle serves for both.
        in.rectInView = rect;
        in.scale = 1;
        in.bounds = QSizeF(800, 600);
        in.insets = QMarginsF(0, 70, 0, 40);
        in.contentSize = QSizeF(1600, 5000);
        return in;
    };
    struct Row {
        const char *why;
        QRectF rect;
        std::optional<QPointF> expected;
    };
    const Row rows[] = {
        {"inside: no scroll", {100, 100, 50, 50}, std::nullopt},
        {"top visible, bottom hidden: counts as visible", {100, 500, 50, 400}, std::nullopt},
        {"to the left: clamped at 0", {-300, 1000, 50, 50}, QPointF(0, 690)},
        {"near the right end: clamped at content minus view", {1500, 1000, 50, 50}, QPointF(800, 690)},
        {"above the top inset: y clamped at minus the inset", {100, 10, 50, 20}, QPointF(0, -70)},
        {"below: centred", {100, 2000, 100, 100}, QPointF(0, 1715)},
    };
    for (const Row &row : rows) {
        const auto got = scrollRectIntoView(input(row.rect));
        // A mismatch must end the test here, because the lines below dereference both optionals.
        ASSERT_EQ(got.has_value(), row.expected.has_value()) << row.why;
        if (got) {
            EXPECT_DOUBLE_EQ(got->x(), row.expected->x()) << row.why;
            EXPECT_DOUBLE_EQ(got->y(), row.expected->y()) << row.why;
        }
    }
}

// A view of 686 is the full 800 less the toolbars' 70 and 44. The bottom offset is negative, as it
// moves that edge up. Differences of up to one point, such as 70.5 for 70 or 1 for 0, count as
// already fitted, and an empty result means nothing has to change.
TEST(ScrollGeometryTest, AShortNoteSitsBetweenTheToolbarsAndATallOneUnderThem)
{
    struct Row {
        const char *why;
        double content, view, top, bottom;
        std::optional<InsetFit> expected;
    };
    const Row rows[] = {
        {"short note, not fitted yet", 300, 800, 0, 0, InsetFit{70, -44, 0, 0}},
        {"short note already fitted (within a point)", 300, 686, 70.5, -44, std::nullopt},
        {"tall note fitted between the toolbars goes under them", 3000, 686, 70, -44, InsetFit{0, 0, 70, 44}},
        {"tall note already under them", 3000, 800, 1, -1, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(reconcileInsets(row.content, row.view, row.top, row.bottom, 70, 44), row.expected) << row.why;
}

TEST(ScrollGeometryTest, OnlyAHorizontalPanInTheIdleModeMayDragThePane)
{
    struct Row {
        const char *why;
        PaneDragQuery query;
        bool expected;
    };
    // Starts from a default query with a mainly horizontal pan, which may drag, so each refused
    // row shows the effect of what it changes. The parameter is generic because every lambda has
    // its own type.
    const auto q = [](auto change) {
        PaneDragQuery query;
        query.translation = QPointF(30, 5);
        change(query);
        return query;
    };
    const Row rows[] = {
        {"a PDF document at its fit", q([](auto &x) { x.isNotebook = false; }), true},
        {"a document without the notebook flag is a PDF document", q([](auto &x) { x.isNotebook.reset(); }), true},
        {"a PDF document zoomed in", q([](auto &x) { x.pdfScale = 1.2; }), false},
        {"a mouse pan over the page", q([](auto &x) { x.mousePanning = true; }), false},
        {"a text selection may begin", q([](auto &x) { x.selectionPanMayBegin = true; }), false},
        {"more vertical than horizontal", q([](auto &x) { x.translation = QPointF(5, 30); }), false},
        {"not in the idle mode", q([](auto &x) { x.modeIsWaiting = false; }), false},
        {"not a pan", q([](auto &x) { x.isPan = false; }), false},
        {"the text or shape tool rests in the idle mode: its drag is its own", q([](auto &x) {
             x.isNotebook = true;
             x.toolChosen = true;
         }),
         false},
        {"a notebook at scale 1.0", q([](auto &x) { x.isNotebook = true; }), true},
        {"a notebook at scale 1.01", q([](auto &x) {
             // A notebook is judged by this scale and not by pdfScale: 1.01 here already refuses,
             // while a pdfScale of 3 in the next row does not.
             x.isNotebook = true;
             x.textListScale = 1.01;
         }),
         false},
        {"a notebook zoomed in ignores the PDF scale", q([](auto &x) {
             x.isNotebook = true;
             x.pdfScale = 3;
         }),
         true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(canDragPane(row.query), row.expected) << row.why;
}

// One query is changed step by step, so each check builds on the values set before it. The second
// argument is the answer used when the edge rule doesn't decide.
TEST(ScrollGeometryTest, APanBeginningAtThePanesLeftEdgeDragsIt)
{
    PaneEdgeQuery q;
    q.editorFrame = QRectF(0, 70, 800, 600);
    q.toolbarFrame = QRectF(0, 0, 800, 70);
    q.justBegan = true;
    q.location = QPointF(19, 300);
    EXPECT_TRUE(paneMayDrag(q, false)) << "19 points from the edge";
    q.fingerDrawing = true;
    EXPECT_FALSE(paneMayDrag(q, false)) << "finger drawing asks the editor";
    q.fingerDrawing = false;
    // The edge strip ends before 20 points: 19 drags without the second argument's consent, 20
    // needs it.
    q.location = QPointF(20, 300);
    EXPECT_FALSE(paneMayDrag(q, false));
    EXPECT_TRUE(paneMayDrag(q, true));
    q.location = QPointF(200, 30);
    EXPECT_FALSE(paneMayDrag(q, true)) << "on the toolbar";
    // This point is off the toolbar and inside the edge strip, and the second argument agrees, so
    // only the phone flag can refuse.
    q.isPhone = true;
    q.location = QPointF(5, 300);
    EXPECT_FALSE(paneMayDrag(q, true)) << "a phone's pane never drags";
}
