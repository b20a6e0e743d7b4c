#pragma once

#include "editor/EditingFlush.h"
#include "editor/EditorActions.h"
#include "editor/EditorSurfaces.h"
#include "editor/PdfContentEditHook.h"
#include "editor/UndoRedoController.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace overlay {
class FloatingView;
}
namespace pdfview {
class PageTextLayer;
}
namespace peninput {
class NotePenInput;
}
namespace persistence {
class HistoryManager;
}
namespace textnotes {
class ITextListViewController;
class TextListLayer;
}  // namespace textnotes

namespace editor {

class FormFieldFocus;
class FreeTextEditingHost;

// The note editor's pieces as ModeMachine, EditingFlush and UndoRedoController see them. On the desktop
// the recognisers are the editor's own handling of presses (a disabled tap, or one that takes only
// fingers, leaves a mouse press alone), the selection view taking pointers is the pen input having its
// drawing tool (the highlight tool draws with the highlighter there too), and the PDF content edit of
// other parts is not open here. Main thread only.
class CanvasSurfaces final : public EditorSurfaces, public PendingEdits, public HistoryAccess {
public:
    struct Parts {
        overlay::FloatingView *overlay = nullptr;
        peninput::NotePenInput *pen = nullptr;
        textnotes::TextListLayer *textLayer = nullptr;
        textnotes::ITextListViewController *textList = nullptr;
        FreeTextEditingHost *freeText = nullptr;
        FormFieldFocus *formFields = nullptr;
        pdfview::PageTextLayer *pageText = nullptr;
        persistence::HistoryManager *history = nullptr;
        std::function<std::optional<QString>()> openNoteName;
        std::function<bool()> openNoteDeleted;
    };
    CanvasSurfaces(Parts parts, ToolState &state) : m_parts(std::move(parts)), m_state(state) {}

    // The toolbar is told to drop the selection's style.
    void setSelectionStyleCleared(std::function<void()> cleared) { m_styleCleared = std::move(cleared); }
    // Stops the scrolling that a drag of the selection near the view's edge runs.
    void setAutoScrollStop(std::function<void()> stop) { m_autoScrollStop = std::move(stop); }
    // Tells the pen input that the tool value may draw otherwise now (a tool chosen, a mode applied).
    void applyPenTool();

    bool recogniserEnabled(Recogniser recogniser) const { return m_enabled.value(int(recogniser), true); }
    // Whether a mouse (an indirect pointer) may tap now.
    bool mouseMayTap() const;
    const ScrollProfile &scrolling() const { return m_scrolling; }
    bool textListEditable() const { return m_editable; }
    bool selectionViewTakesTouches() const { return m_state.penTakesPointers; }
    bool formWidgetsTakeClicks() const { return m_formWidgetsTake; }

    // EditorSurfaces
    toolbars::AnnotationTool currentTool() const override { return m_state.tool; }
    bool isFormSelectorSelected() const override { return m_state.formSelectorSelected; }
    // Text fields show their caption as placeholder only while not selected: each is drawn again.
    void redrawFormTextWidgets() override;
    void stopAutoScroll() override
    {
        if (m_autoScrollStop)
            m_autoScrollStop();
    }
    void setPanePanTouchTypes(ALLOWEDTOUCHTYPE) override {}
    // The PDF content editor, when the note pane installed one (not owned).
    void setPdfContentEdit(PdfContentEditHook *edit) { m_pdfEdit = edit; }
    bool isPdfImageEditOpen() const override { return m_pdfEdit && m_pdfEdit->isImageEditOpen(); }
    void finishPDFEditing() override
    {
        if (m_pdfEdit)
            m_pdfEdit->finishEditing();
    }
    void clearLasso() override;
    void deselectAll() override;
    void endTextEditing() override;
    // A mode that leaves form fields alone ends the typing in one.
    void setFormWidgetsTakeTouches(bool takes) override;
    void clearToolbarSelectionStyle() override;
    void setPdfViewTakesTouches(bool) override {}
    void setScrolling(const ScrollProfile &profile) override { m_scrolling = profile; }
    bool hasRecogniser(Recogniser) const override { return true; }
    void setRecogniserEnabled(Recogniser recogniser, bool enabled) override { m_enabled[int(recogniser)] = enabled; }
    void setRecogniserTouchTypes(Recogniser recogniser, ALLOWEDTOUCHTYPE allowed) override
    {
        m_touchTypes[int(recogniser)] = allowed;
    }
    void setTextListEditable(bool editable) override { m_editable = editable; }
    void setTextListDraggable(bool) override {}
    void clearPdfTextSelection() override;
    void setLayersInteraction(bool, ALLOWEDTOUCHTYPE) override {}
    void setSelectionViewTakesTouches(bool takes) override;

    // PendingEdits
    bool hasOpenPdfEdit() const override { return false; }
    void commitPdfEdit(std::function<void()> done) override { done(); }
    bool hasPendingStroke() const override;
    void flushPendingStroke(std::function<void()> done) override;
    bool hasPendingText() const override;
    void saveText(std::function<void()> done) override;

    // HistoryAccess
    bool hasUndoTarget() override;
    bool hasRedoTarget() override;
    bool step(bool isUndo, std::function<void()> done) override;
    bool isAvailable() override { return !m_parts.openNoteDeleted || !m_parts.openNoteDeleted(); }

private:
    // The open note, when there is one and a history to step through.
    std::optional<QString> historyNoteName() const;
    bool hasTarget(bool undo);

    Parts m_parts;
    ToolState &m_state;
    std::function<void()> m_styleCleared;
    PdfContentEditHook *m_pdfEdit = nullptr;
    std::function<void()> m_autoScrollStop;
    QHash<int, bool> m_enabled;
    QHash<int, ALLOWEDTOUCHTYPE> m_touchTypes;
    ScrollProfile m_scrolling;
    bool m_editable = false;
    bool m_formWidgetsTake = false;
};

}  // namespace editor
