/*
 * Maps tools to pages, finds the shorter way round the carousel and lets one page change run at a
 * time. An accepted request makes its tool current at once, but its page counts as on show when
 * finished is called; until then a new request just replaces the waiting tool.
 */
#include "toolbars/compact/SubToolbarHost.h"

#include "toolbars/compact/CycleTools.h"

namespace toolbars {

std::optional<CyclePage> cyclePageOfTool(AnnotationTool tool)
{
    using T = AnnotationTool;
    switch (tool) {
    case T::Text: return CyclePage::Text;
    case T::Brush: return CyclePage::Brush;
    case T::Shapes: return CyclePage::Shapes;
    case T::Image: return CyclePage::Image;
    case T::Selector: return CyclePage::Selector;
    case T::EditText: return CyclePage::EditPDF;
    case T::FormBuild: return CyclePage::FormBuilder;
    case T::Stamp: return CyclePage::Stamp;
    case T::Share: return CyclePage::Share;
    case T::Settings: return CyclePage::Settings;
    case T::Search: return CyclePage::Search;
    case T::Watermark: return CyclePage::Watermark;
    default: return std::nullopt;
    }
}

int cycleSlideDistance(AnnotationTool from, AnnotationTool to)
{
    const int count = int(cycleTools().size());
    const int o = cycleIndexOfTool(from).value_or(0);
    const int n = cycleIndexOfTool(to).value_or(0);
    // Adding count first keeps the left side of % from going negative: position 10 to 1 gives (1 +
    // 12 - 10) % 12 = 3, forward, and 1 to 10 gives 9, backward.
    return (n + count - o) % count;
}

bool cycleSlideIsForward(AnnotationTool from, AnnotationTool to)
{
    const int k = cycleSlideDistance(from, to);
    return k < int(cycleTools().size()) / 2;
}

SubToolbarHost::Answer SubToolbarHost::request(AnnotationTool tool)
{
    if (m_animating) {
        m_waiting = tool;
        return Answer::Deferred;
    }
    // Cleared before the comparison, so a request for the current tool ends the waiting too.
    m_waiting.reset();
    if (tool == m_tool)
        return Answer::Unchanged;
    PageChange change;
    change.outgoing = m_onShow;
    change.incoming = cyclePageOfTool(tool);
    // Needs the old tool, so m_tool is overwritten further down.
    change.forward = cycleSlideIsForward(m_tool, tool);
    change.duration = m_onShow ? 0.4 : 0.0;
    change.leavesFormBuilder = m_tool == AnnotationTool::FormBuild;
    m_change = change;
    m_tool = tool;
    m_animating = true;
    return Answer::Change;
}

void SubToolbarHost::finished()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_onShow = m_change.incoming;
}

}  // namespace toolbars
