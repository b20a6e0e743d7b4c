/*
 * Holds the one ordered list of carousel tools and finds a tool's place in it. The position in the
 * list is the index that CompactToolbarModel and its view exchange, so reordering the entries
 * changes what each index means.
 */
#include "toolbars/compact/CycleTools.h"

namespace toolbars {

const QList<CycleTool> &cycleTools()
{
    // Built on the first call and shared afterwards, so references to it stay valid. Text comes
    // first and matches the model's initial index 0.
    static const QList<CycleTool> tools{
        {QStringLiteral("Text"), QStringLiteral("iphone_T"), AnnotationTool::Text},
        {QStringLiteral("Draw"), QStringLiteral("iphone_draw"), AnnotationTool::Brush},
        {QStringLiteral("Selector"), QStringLiteral("lasso"), AnnotationTool::Selector},
        {QStringLiteral("Share"), QStringLiteral("square.and.arrow.up"), AnnotationTool::Share},
        {QStringLiteral("Photos"), QStringLiteral("photo"), AnnotationTool::Image},
        {QStringLiteral("Form Builder"), QStringLiteral("chart.bar.doc.horizontal"), AnnotationTool::FormBuild},
        {QStringLiteral("Stamps"), QStringLiteral("arrow.up.bin"), AnnotationTool::Stamp},
        {QStringLiteral("Watermark"), QStringLiteral("doc"), AnnotationTool::Watermark},
        {QStringLiteral("Settings"), QStringLiteral("gear"), AnnotationTool::Settings},
        {QStringLiteral("Search"), QStringLiteral("doc.text.magnifyingglass"), AnnotationTool::Search},
        {QStringLiteral("Shape"), QStringLiteral("square.on.circle"), AnnotationTool::Shapes},
        {QStringLiteral("Edit PDF"), QStringLiteral("iphone_edittext"), AnnotationTool::EditText},
    };
    return tools;
}

std::optional<int> cycleIndexOfTool(AnnotationTool tool)
{
    const QList<CycleTool> &tools = cycleTools();
    for (int i = 0; i < tools.size(); ++i)
        if (tools[i].tool == tool)
            return i;
    // The caller must handle this result: a tool without an entry, such as None, has no index.
    return std::nullopt;
}

}  // namespace toolbars
