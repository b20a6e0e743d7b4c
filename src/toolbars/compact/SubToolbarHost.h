#pragma once

#include "toolbars/toolbar/AnnotationTool.h"

#include <optional>

namespace toolbars {

// The pages of the compact toolbar's page row, one per tool that has one.
enum class CyclePage {
    Text,
    Brush,
    Shapes,
    Image,
    Selector,
    EditPDF,
    FormBuilder,
    Stamp,
    Share,
    Settings,
    Search,
    Watermark,
};

// The page of a tool; nothing for the tools whose choice empties the row (None, Highlight, Signature,
// Comments, Hand, Replay, Recording, Library, PaperBackground).
std::optional<CyclePage> cyclePageOfTool(AnnotationTool tool);

// Carousel steps from `from` to `to`, counted forwards with wrapping: (n + 12 − o) mod 12, where a
// tool without a carousel entry counts as position 0.
int cycleSlideDistance(AnnotationTool from, AnnotationTool to);
// Forward (the new page comes in from the right, the old one leaves to the left) for a distance below
// 6; a distance of 6 to 11 slides the other way.
bool cycleSlideIsForward(AnnotationTool from, AnnotationTool to);

// One change of the page row, as the widgets carry it out.
struct PageChange {
    std::optional<CyclePage> outgoing;  // the page on show, which slides out
    std::optional<CyclePage> incoming;  // the new tool's page; nothing empties the row
    bool forward = true;
    double duration = 0;         // 0.4 s when a page was on show, else 0 (placed at once)
    bool leavesFormBuilder = false;  // the form selector ends and the editor returns to waiting
};

// Which page the page row shows and how a change of tool moves it. The row starts empty with the tool
// None; the widgets call `request` for every tool asked for and `finished` once the slide has ended.
// A request while a slide runs is deferred: the widgets ask again 0.1 s later for `waitingTool` until
// it is accepted, so nothing is dropped, the latest request wins over older ones still waiting, and
// the old page of the later change is the then current one. Main thread only.
class SubToolbarHost {
public:
    enum class Answer { Change, Unchanged, Deferred };

    // Change: `change()` describes the slide, which has started (`currentTool` is `tool` from now on).
    // Unchanged: `tool` is on show already. Deferred: a slide runs; ask again later.
    Answer request(AnnotationTool tool);
    void finished();

    // The latest request that was deferred and not yet overtaken by an accepted one.
    std::optional<AnnotationTool> waitingTool() const { return m_waiting; }

    const PageChange &change() const { return m_change; }
    AnnotationTool currentTool() const { return m_tool; }
    bool isAnimating() const { return m_animating; }
    // The page on show once the last slide has ended.
    std::optional<CyclePage> pageOnShow() const { return m_onShow; }

private:
    AnnotationTool m_tool = AnnotationTool::None;
    bool m_animating = false;
    std::optional<CyclePage> m_onShow;
    std::optional<AnnotationTool> m_waiting;
    PageChange m_change;
};

}  // namespace toolbars
