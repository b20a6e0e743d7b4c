/*
 * Switches the editor between interaction modes and sets up the canvas, its layers and its
 * recognisers to match. Tool, pencil and selection changes are first translated into a wanted
 * mode, and changeCase() carries out the switch through the surfaces interface. The modeFor…
 * functions only compute an answer, where none means the current mode stays. WAITING is special
 * throughout: resolve() turns it into the resting mode of the current tool.
 */
#include "editor/ModeMachine.h"

#include <QDebug>
#include <QLoggingCategory>

namespace editor {

using toolbars::AnnotationTool;

namespace {
Q_LOGGING_CATEGORY(lcModes, "inkwarden.editor.modes", QtWarningMsg)
}  // namespace

CASENAME ModeMachine::resolve(CASENAME requested) const
{
    // Only WAITING depends on the tool. With the Selector current, a request for WAITING ends in
    // CREATESELECTOR, so closing a selection brings the lasso back.
    if (requested != CASENAME::WAITING)
        return requested;
    switch (m_surfaces.currentTool()) {
    case AnnotationTool::Selector:
        return CASENAME::CREATESELECTOR;
    case AnnotationTool::FormBuild:
        return m_surfaces.isFormSelectorSelected() ? CASENAME::FORMBUILDSELECTOR : CASENAME::FORMBUILD;
    default:
        return CASENAME::WAITING;
    }
}

// The steps run in this order; a nested switch (finishing a PDF edit may ask for one) runs to its end
// first, then this one goes on and stores its own mode.
void ModeMachine::changeCase(CASENAME requested)
{
    const CASENAME old = m_mode;
    qCDebug(lcModes).noquote() << "change Case From" << caseName(old) << "To" << caseName(requested);
    // Checked before any surface is touched, so a refused request leaves the mode and the canvas
    // as they were.
    if (!ONECASE::profile(resolve(requested))) {
        qCWarning(lcModes).noquote() << "A mode without a profile was requested:" << caseName(requested);
        return;
    }
    // Covers both entering and leaving the selected state.
    if (requested == CASENAME::ANNOTATIONSELECTED || old == CASENAME::ANNOTATIONSELECTED)
        m_surfaces.redrawFormTextWidgets();
    m_surfaces.stopAutoScroll();
    m_surfaces.setPanePanTouchTypes(requested == CASENAME::DRAWING_PENCILEXIST ? ALLOWEDTOUCHTYPE::fingeronly
                                                                               : ALLOWEDTOUCHTYPE::all);
    // An open image edit is finished whatever the next mode is; the later call spares
    // PDFEITTEXTSHOULD, which stays within text editing.
    if (old == CASENAME::PDFEITTEXTING && m_surfaces.isPdfImageEditOpen())
        m_surfaces.finishPDFEditing();
    // Goes by the request, not the resolved mode: a WAITING that resolves to FORMBUILD does not
    // clear the lasso here.
    if (requested == CASENAME::FORMBUILD) {
        m_surfaces.clearLasso();
        m_surfaces.deselectAll();
    }
    // Resolved again so that the tool current after the steps above counts.
    const CASENAME mode = resolve(requested);
    if (old == CASENAME::PDFEITTEXTING && mode != CASENAME::PDFEITTEXTSHOULD)
        m_surfaces.finishPDFEditing();
    // Stored before the surfaces are set up, so code they call back into already sees the new
    // mode. `old` still holds the mode from entry, even if a nested switch ran meanwhile.
    m_mode = mode;

    m_surfaces.setFormWidgetsTakeTouches(mode == CASENAME::WAITING);
    if (mode == CASENAME::TEXTEDITING)
        m_surfaces.deselectAll();
    if (mode == CASENAME::WAITING)
        m_surfaces.clearToolbarSelectionStyle();
    m_surfaces.setPdfViewTakesTouches(false);
    // The profile exists: CREATEIMAGE was refused above and resolve() never produces it from
    // another request.
    applyProfile(*ONECASE::profile(mode));
    if (!isSelectionMode(mode))
        m_surfaces.deselectAll();
    if (mode != CASENAME::PDFTEXTSELECTED)
        m_surfaces.clearPdfTextSelection();
    m_surfaces.setLayersInteraction(mode == CASENAME::DRAWING_PENCILEXIST, ALLOWEDTOUCHTYPE::fingeronly);
    // The profile has no touch types for taps. While drawing, only fingers tap, which leaves the
    // stylus to its strokes.
    if (m_surfaces.hasRecogniser(Recogniser::Tap))
        m_surfaces.setRecogniserTouchTypes(Recogniser::Tap, isDrawingMode(mode) ? ALLOWEDTOUCHTYPE::fingeronly
                                                                                : ALLOWEDTOUCHTYPE::all);
    m_surfaces.setSelectionViewTakesTouches(isDrawingMode(mode));
    const bool tapsOnText =
        mode == CASENAME::TEXTEDITING || mode == CASENAME::WAITING || mode == CASENAME::PDFTEXTSELECTED;
    // Multiple taps have no profile field either, so they are derived from the mode. A double tap
    // also works on selected objects; triple and fourfold taps serve text only.
    if (m_surfaces.hasRecogniser(Recogniser::DoubleTap))
        m_surfaces.setRecogniserEnabled(Recogniser::DoubleTap, tapsOnText || isSelectionMode(mode));
    if (m_surfaces.hasRecogniser(Recogniser::TripleTap))
        m_surfaces.setRecogniserEnabled(Recogniser::TripleTap, tapsOnText);
    if (m_surfaces.hasRecogniser(Recogniser::FourTap))
        m_surfaces.setRecogniserEnabled(Recogniser::FourTap, tapsOnText);
    // Comes last, so the listener finds everything set up. A nested switch has already reported
    // its own mode by then.
    if (m_changed)
        m_changed(mode);
}

void ModeMachine::applyProfile(const ONECASE &profile)
{
    m_surfaces.setScrolling(ScrollProfile{profile.pdfviewscrollable, profile.pdfviewpangestureenabled,
                                          profile.pdfviewpangesturemintouchcount, 2,
                                          profile.pdfviewpangestureallowedtouchtype});
    // Not every recogniser need exist, so each is looked up before it is set.
    const auto set = [&](Recogniser recogniser, bool enabled) {
        if (m_surfaces.hasRecogniser(recogniser))
            m_surfaces.setRecogniserEnabled(recogniser, enabled);
    };
    set(Recogniser::Pinch, profile.mypinchgestureenabled);
    set(Recogniser::Rotate, profile.myrotategestureenabled);
    set(Recogniser::Tap, profile.mytapgestureenabled);
    set(Recogniser::OneFingerPan, profile.mypangestureenabled);
    if (m_surfaces.hasRecogniser(Recogniser::OneFingerPan))
        m_surfaces.setRecogniserTouchTypes(Recogniser::OneFingerPan, profile.mypangestureallowedtouchtype);
    m_surfaces.setTextListEditable(profile.textviewiseditable);
    m_surfaces.setTextListDraggable(profile.cvdraggable);
}

// Stamp gives none and so keeps the current mode, while a tool not listed falls back to WAITING.
// Brush with `drawWithPencil` false gives DRAWING_PENCILNOTEXIST, whose canvas scrolling takes two
// touches.
std::optional<CASENAME> ModeMachine::modeForTool(AnnotationTool tool, bool drawWithPencil)
{
    switch (tool) {
    case AnnotationTool::Highlight:
        return CASENAME::CREATEHIGHLIGHT;
    case AnnotationTool::Brush:
        return drawWithPencil ? CASENAME::DRAWING_PENCILEXIST : CASENAME::DRAWING_PENCILNOTEXIST;
    case AnnotationTool::Selector:
        return CASENAME::CREATESELECTOR;
    case AnnotationTool::EditText:
        return CASENAME::PDFEITTEXTSHOULD;
    case AnnotationTool::FormBuild:
        return CASENAME::FORMBUILD;
    case AnnotationTool::Replay:
        return CASENAME::REPLAYING;
    case AnnotationTool::Stamp:
        return std::nullopt;
    default:
        return CASENAME::WAITING;
    }
}

void ModeMachine::toolSelected(AnnotationTool tool, bool drawWithPencil)
{
    // The lasso and text editing end for every tool, including Stamp, which then switches no mode.
    m_surfaces.clearLasso();
    m_surfaces.endTextEditing();
    if (const std::optional<CASENAME> mode = modeForTool(tool, drawWithPencil))
        changeCase(*mode);
}

void ModeMachine::pencilReachabilityChanged(bool reachable, bool drawWithPencil)
{
    // Outside the drawing modes the pencil makes no difference, and a switch would throw the user
    // out of the current mode.
    if (!isDrawingMode(m_mode))
        return;
    const CASENAME wanted =
        reachable && drawWithPencil ? CASENAME::DRAWING_PENCILEXIST : CASENAME::DRAWING_PENCILNOTEXIST;
    // An unchanged answer must not run changeCase(), which would deselect and reconfigure for
    // nothing.
    if (m_mode != wanted)
        changeCase(wanted);
}

std::optional<CASENAME> ModeMachine::modeForSelection(CASENAME mode, bool selectionEmpty)
{
    // An emptied selection matters only where one was shown. The WAITING returned here still
    // passes through resolve() when it is requested.
    if (selectionEmpty)
        return isSelectionMode(mode) ? std::optional(CASENAME::WAITING) : std::nullopt;
    if (mode == CASENAME::WAITING || mode == CASENAME::TEXTEDITING || mode == CASENAME::PDFTEXTSELECTED)
        return CASENAME::ANNOTATIONSELECTED;
    // A separate mode for objects caught by the lasso: its profile needs two touches to scroll,
    // against one for ANNOTATIONSELECTED.
    if (mode == CASENAME::CREATESELECTOR)
        return CASENAME::ANNOTATIONSELECTEDBYSELECTOR;
    return std::nullopt;
}

std::optional<CASENAME> ModeMachine::modeForPageText(bool hasSelection, bool dragging) const
{
    // During a drag the selection may be empty for a moment, so the mode is left only once the
    // drag is over.
    if (!hasSelection)
        return m_mode == CASENAME::PDFTEXTSELECTED && !dragging ? std::optional(CASENAME::WAITING) : std::nullopt;
    if (m_mode == CASENAME::PDFTEXTSELECTED)
        return std::nullopt;
    // Only a mode that the return to WAITING comes back to: leaving a tool's own mode would lose the tool.
    const bool comesBack =
        m_mode == CASENAME::TEXTEDITING || isSelectionMode(m_mode) || resolve(CASENAME::WAITING) == m_mode;
    // In CREATESELECTOR with the Selector current, WAITING resolves back to the same mode, so page
    // text may take over. In CREATEHIGHLIGHT with the Highlight tool it resolves to plain WAITING,
    // so the answer is none.
    return comesBack ? std::optional(CASENAME::PDFTEXTSELECTED) : std::nullopt;
}

}  // namespace editor
