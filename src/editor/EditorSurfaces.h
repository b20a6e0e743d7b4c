#pragma once

#include "editor/InteractionMode.h"
#include "toolbars/toolbar/AnnotationTool.h"

namespace editor {

// The editor's recognisers that a mode switches on and off.
enum class Recogniser { Pinch, Rotate, Tap, OneFingerPan, DoubleTap, TripleTap, FourTap };

// How the note's scrolling surface scrolls in a mode: whether it scrolls at all, whether its own pan
// is live, how many pointers that pan needs and takes, and which pointer kinds it accepts.
struct ScrollProfile {
    bool scrollable = true;
    bool panEnabled = true;
    int minimumTouches = 1;
    int maximumTouches = 2;
    ALLOWEDTOUCHTYPE touchTypes = ALLOWEDTOUCHTYPE::all;
    bool operator==(const ScrollProfile &) const = default;
};

// What a mode switch acts on: the parts of the editor (its recognisers, the scrolling surface, the
// layers and the toolbar) seen as a few switches, so that ModeMachine applies a mode without knowing the
// widgets. The editor implements it over the canvas; tests over a fake that records the calls.
class EditorSurfaces {
public:
    virtual ~EditorSurfaces() = default;

    // The toolbar's state a request for the idle mode is resolved by.
    virtual toolbars::AnnotationTool currentTool() const = 0;
    virtual bool isFormSelectorSelected() const = 0;

    virtual void redrawFormTextWidgets() = 0;
    // Stops the automatic scrolling of a running drag.
    virtual void stopAutoScroll() = 0;
    // The pointer kinds with which the window's pane pan may move the note pane (nothing without one).
    virtual void setPanePanTouchTypes(ALLOWEDTOUCHTYPE allowed) = 0;
    // An in-place edit of PDF content: whether one is open on an image, and finishing (writing) it. Finishing
    // may itself ask for a mode change.
    virtual bool isPdfImageEditOpen() const = 0;
    virtual void finishPDFEditing() = 0;
    virtual void clearLasso() = 0;
    virtual void deselectAll() = 0;
    virtual void endTextEditing() = 0;
    virtual void setFormWidgetsTakeTouches(bool takes) = 0;
    virtual void clearToolbarSelectionStyle() = 0;
    virtual void setPdfViewTakesTouches(bool takes) = 0;
    virtual void setScrolling(const ScrollProfile &profile) = 0;
    virtual bool hasRecogniser(Recogniser recogniser) const = 0;
    virtual void setRecogniserEnabled(Recogniser recogniser, bool enabled) = 0;
    virtual void setRecogniserTouchTypes(Recogniser recogniser, ALLOWEDTOUCHTYPE allowed) = 0;
    virtual void setTextListEditable(bool editable) = 0;
    virtual void setTextListDraggable(bool draggable) = 0;
    virtual void clearPdfTextSelection() = 0;
    // Flash cards page with the given pointers while enabled.
    virtual void setLayersInteraction(bool enabled, ALLOWEDTOUCHTYPE allowed) = 0;
    // The pen input (strokes, eraser) takes pointers.
    virtual void setSelectionViewTakesTouches(bool takes) = 0;
};

}  // namespace editor
