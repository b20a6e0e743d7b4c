#pragma once

#include "editor/EditorCommand.h"
#include "editor/PageFrameSync.h"
#include "editor/ZoomPolicy.h"
#include "overlay/SelectionGate.h"
#include "pdfview/IPDFViewDelegate.h"
#include "platform/store/ObjectID.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsPathItem;
class QWidget;

namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}
namespace pdfview {
class IPDFView;
}
namespace peninput {
class NotePenInput;
}
namespace persistence {
class HistoryManager;
class Note;
class PersistenceManager;
}  // namespace persistence

namespace editor {

// The note editor of one pane: the canvas with its two layers, the PDF view at the bottom and the
// overlay (FloatingView) above it on the same scene, both made once and reused for every note. It opens
// and closes notes through both layers, keeps the overlay's page frames in step with the pages shown,
// turns clicks on the canvas into selection and the editor's keys and menu commands into overlay work,
// and runs undo and redo through the note's stored history. Decisions live in the small classes it
// calls (commandForKey, ZoomPolicy, PageFrameSync); this class only wires. Main thread only.
//
// Where the page text selection arrives (mouse selection of page text, copied with Ctrl+C), it is
// attached to the PDF view through `IPDFView::setMarkupLayer` and `setSelectionRects`, and its copy is
// tried first by `perform(EditorCommand::Copy)` through `setTextCopyHandler`.
class NoteEditorController final : public QObject, public pdfview::IPDFViewDelegate {
    Q_OBJECT
public:
    // `history` runs undo and redo; without it they do nothing. Neither is owned; both outlive it.
    NoteEditorController(persistence::PersistenceManager &manager, persistence::HistoryManager *history,
                         QWidget *parent = nullptr);
    ~NoteEditorController() override;

    // The widget to lay out (the canvas).
    QWidget *widget() const;
    canvas::NoteCanvasView &canvas() const;
    pdfview::IPDFView &pdfView() const { return *m_pdfView; }
    overlay::FloatingView &floatingView() const { return *m_floatingView; }
    // The pen input: tools, strokes, the eraser (its strokes are flushed before undo, redo and closing).
    peninput::NotePenInput &penInput() const { return *m_penInput; }

    // Shows the note from its page (clamped to the pages it has); false when it cannot be found.
    bool openNote(const store::ObjectID &note, int page);
    void closeNote();
    const std::shared_ptr<persistence::Note> &note() const { return m_note; }
    std::optional<QString> openNoteRecordName() const;
    // Reads the open note's pages again: they were stored after it opened (an import), so the page view
    // shows them and follows their changes. The overlay stays as it is.
    void reloadPages();
    // Scrolls the page to the top of the view.
    void showPage(int page);
    // Writes the saves still waiting (the pen's strokes); overlay commands save as they run.
    void flushPendingSaves();

    bool hasSelection() const;
    // Whether the clipboard holds copied objects of the overlay.
    static bool pasteboardHasAnnotations();
    // Runs a command on the open note; false when it did nothing (no note, no selection, nothing to paste).
    bool perform(EditorCommand command);
    // Copy of the page text selection: tried before copying objects; true when it copied something.
    void setTextCopyHandler(std::function<bool()> handler) { m_textCopy = std::move(handler); }

    // Called after every undo or redo once it is saved (tests, the menu's state).
    void setHistoryStepFinished(std::function<void()> finished) { m_historyStepFinished = std::move(finished); }
    // Closes the pane, as the PDF view asks when its note went away.
    void setClosePane(std::function<void()> close) { m_closePane = std::move(close); }

    // pdfview::IPDFViewDelegate
    double minZoomScale() override;
    double maxZoomScale() override;
    void applyZoomScale() override;
    void pdfDocumentReloaded() override;
    void changeCase(int) override {}
    void syncScrollPosition(canvas::NoteCanvasView &) override {}
    pdfview::MainTopViewController *mainTopViewController() override { return nullptr; }
    void closeNotePane(bool animated) override;
    void openReplacementNote(const std::shared_ptr<persistence::Note> &note) override;
    void refreshDocumentTitle() override {}
    void beginPDFTextEdit(int, const QString &) override {}

signals:
    void selectionChanged();
    void noteOpened();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncPageFrames();
    bool historyStep(bool isUndo);
    void tapAt(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers);

    persistence::PersistenceManager &m_manager;
    persistence::HistoryManager *m_history;
    std::unique_ptr<pdfview::IPDFView> m_pdfView;
    std::unique_ptr<overlay::FloatingView> m_floatingView;
    std::unique_ptr<peninput::NotePenInput> m_penInput;
    std::shared_ptr<persistence::Note> m_note;
    PageFrameSync m_frameSync;
    OpeningFit m_openingFit;
    overlay::CentreWalk m_pasteWalk;
    QGraphicsPathItem *m_selectionOutline = nullptr;  // owned by the scene
    std::optional<int> m_pendingPage;  // the page to show once the pages are laid out
    bool m_isUndoing = false;
    std::function<bool()> m_textCopy;
    std::function<void()> m_historyStepFinished;
    std::function<void()> m_closePane;
};

}  // namespace editor
