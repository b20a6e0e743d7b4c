#pragma once

#include "editor/EditorSurfaces.h"

#include <functional>
#include <optional>

namespace editor {

// The editor's interaction mode and the one way it changes (changeCase): resolves a request for the idle
// mode by the current tool, finishes an in-place PDF edit the old mode leaves behind, stores the mode and
// applies its profile and the fixed per-mode rules to the surfaces, always in the same order. Main
// thread only.
class ModeMachine {
public:
    explicit ModeMachine(EditorSurfaces &surfaces) : m_surfaces(surfaces) {}

    CASENAME mode() const { return m_mode; }
    // Switches to `requested`. Re-applying the current mode runs every step again. CREATEIMAGE, which has
    // no profile, is refused and leaves the mode as it is.
    void changeCase(CASENAME requested);
    // The mode a request lands in: only WAITING is rewritten, by the current tool.
    CASENAME resolve(CASENAME requested) const;

    // The mode a tool chosen on the toolbar enters; none for the stamp tool, which keeps the mode.
    static std::optional<CASENAME> modeForTool(toolbars::AnnotationTool tool, bool drawWithPencil);
    // The mode a selection change leads to: a selection made while waiting, typing in a paragraph or with
    // page text selected (a tap, a paste) enters the selection mode, one made with the lasso the lasso's;
    // an empty selection returns a selection mode to the tool's resting mode. None when the mode stays.
    static std::optional<CASENAME> modeForSelection(CASENAME mode, bool selectionEmpty);
    // The mode a change of the page text's selection leads to: text selected from a resting, selection or
    // typing mode enters PDFTEXTSELECTED (a tool's own mode, a pen's say, is kept); the selection gone,
    // and no drag selecting anew, returns from it to the tool's resting mode. None when the mode stays.
    std::optional<CASENAME> modeForPageText(bool hasSelection, bool dragging) const;
    // A tool was chosen: the lasso is dropped, text editing ends, and the tool's mode is entered.
    void toolSelected(toolbars::AnnotationTool tool, bool drawWithPencil);
    // The stylus came into or went out of reach: moves between the two drawing modes, nothing elsewhere.
    void pencilReachabilityChanged(bool reachable, bool drawWithPencil);

    // Called after every switch with the mode stored.
    void setModeChanged(std::function<void(CASENAME)> changed) { m_changed = std::move(changed); }

private:
    void applyProfile(const ONECASE &profile);

    EditorSurfaces &m_surfaces;
    CASENAME m_mode = CASENAME::WAITING;
    std::function<void(CASENAME)> m_changed;
};

}  // namespace editor
