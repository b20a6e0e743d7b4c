// Who takes a pointer that comes down on the canvas: every kind of pointer, in every mode, with every
// tool, checked in the order the rules are written in (PointerRoute.h).

#include "editor/PointerRoute.h"

#include <gtest/gtest.h>

using namespace editor;
using toolbars::AnnotationTool;
using K = PointerKind;
using M = CASENAME;
using P = peninput::DrawingTool;
using R = CanvasReceiver;
using T = CanvasTool;

namespace {

QList<M> allModes()
{
    QList<M> modes;
    for (int i = 0; i < kModeCount; ++i)
        modes.append(M(i));
    return modes;
}

QList<AnnotationTool> allTools()
{
    QList<AnnotationTool> tools;
    for (int raw = 0; const auto tool = toolbars::annotationToolFromRaw(raw); ++raw)
        tools.append(*tool);
    return tools;
}

const P kInkTools[] = {P::Pen, P::Highlighter, P::Eraser, P::Connector};
const T kInk[] = {T::Pen, T::Highlighter, T::Eraser, T::Connector};

PointerRoute route(K kind, M mode, P pen, AnnotationTool tool, bool stylusOnly = false, bool doubleClick = false)
{
    return routePointer({kind, mode, pen, tool, stylusOnly, doubleClick});
}

QString where(K kind, M mode, P pen, AnnotationTool tool)
{
    return QStringLiteral("pointer %1, mode %2, pen tool %3, tool %4")
        .arg(int(kind))
        .arg(caseName(mode))
        .arg(int(pen))
        .arg(int(tool));
}

}  // namespace

TEST(PointerRouteTest, ThePointerGoesWhereTheOrderOfPrecedenceSays)
{
    const QList<M> modes = allModes();
    const QList<AnnotationTool> tools = allTools();
    ASSERT_EQ(modes.size(), 15);
    ASSERT_EQ(tools.size(), 21);

    // 1. The kind of pointer. A stylus's eraser end erases whatever the mode and the tool.
    for (const M mode : modes)
        for (const AnnotationTool tool : tools)
            for (const P pen : {P::None, P::Pen, P::Highlighter, P::Eraser, P::Connector})
                EXPECT_EQ(route(K::StylusEraser, mode, pen, tool), (PointerRoute{R::PenInput, T::Eraser}))
                    << qPrintable(where(K::StylusEraser, mode, pen, tool));

    // A finger is the navigation's outside the two drawing modes, whatever the tools.
    for (const M mode : modes) {
        if (isDrawingMode(mode))
            continue;
        for (const AnnotationTool tool : tools)
            for (const P pen : {P::None, P::Highlighter})
                EXPECT_EQ(route(K::Finger, mode, pen, tool), (PointerRoute{R::Navigation, T::Navigate}))
                    << qPrintable(where(K::Finger, mode, pen, tool));
    }
    // In DRAWING_PENCILNOTEXIST one finger draws with the pen's tool...
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(route(K::Finger, M::DRAWING_PENCILNOTEXIST, kInkTools[i], AnnotationTool::Brush),
                  (PointerRoute{R::PenInput, kInk[i]}));
    // ...but where only the stylus draws, fingers pan and tap.
    EXPECT_EQ(route(K::Finger, M::DRAWING_PENCILEXIST, P::Pen, AnnotationTool::Brush),
              (PointerRoute{R::Navigation, T::Navigate}));
    EXPECT_EQ(route(K::Finger, M::DRAWING_PENCILNOTEXIST, P::Pen, AnnotationTool::Brush, true),
              (PointerRoute{R::Navigation, T::Navigate}));

    // 2. The mode and the tool: a stylus's tip, and the mouse unless only the stylus draws, go to the pen
    // input while its tool draws (the drawing modes, and the highlighter in CREATEHIGHLIGHT).
    for (const K kind : {K::StylusTip, K::Mouse})
        for (const M mode : {M::DRAWING_PENCILEXIST, M::DRAWING_PENCILNOTEXIST, M::CREATEHIGHLIGHT})
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(route(kind, mode, kInkTools[i], AnnotationTool::Brush), (PointerRoute{R::PenInput, kInk[i]}))
                    << qPrintable(where(kind, mode, kInkTools[i], AnnotationTool::Brush));
    EXPECT_EQ(route(K::Mouse, M::CREATEHIGHLIGHT, P::Highlighter, AnnotationTool::Highlight),
              (PointerRoute{R::PenInput, T::Highlighter}));
    EXPECT_EQ(route(K::StylusTip, M::DRAWING_PENCILEXIST, P::Pen, AnnotationTool::Brush, true),
              (PointerRoute{R::PenInput, T::Pen}));
    EXPECT_EQ(route(K::Mouse, M::DRAWING_PENCILEXIST, P::Pen, AnnotationTool::Brush, true),
              (PointerRoute{R::EditorPointer, T::Select}))
        << "only the stylus draws: the mouse selects";

    // 3. The editor's pointer: in the PDF-edit modes the PDF content editor's, whatever the tool; else by
    // the tool: the selector's lasso, the text tool's box at a double click while waiting, else selection;
    // in every mode where the pen input draws nothing.
    for (const K kind : {K::StylusTip, K::Mouse})
        for (const M mode : modes)
            for (const AnnotationTool tool : tools) {
                const bool pdfEdit = mode == M::PDFEITTEXTSHOULD || mode == M::PDFEITTEXTING;
                const T single = pdfEdit ? T::PdfContentEdit : tool == AnnotationTool::Selector ? T::Lasso : T::Select;
                EXPECT_EQ(route(kind, mode, P::None, tool), (PointerRoute{R::EditorPointer, single}))
                    << qPrintable(where(kind, mode, P::None, tool));
                const bool textBox = tool == AnnotationTool::Text && mode == M::WAITING;
                EXPECT_EQ(route(kind, mode, P::None, tool, false, true),
                          (PointerRoute{R::EditorPointer, textBox ? T::TextBox : single}))
                    << "double click, " << qPrintable(where(kind, mode, P::None, tool));
            }
}
