#pragma once

#include "editor/PdfContentEditHook.h"
#include "editor/CanvasContextMenu.h"
#include "editor/DeferredNoteWork.h"
#include "editor/EditorActions.h"
#include "editor/EditorCommand.h"
#include "editor/PaneMovementPin.h"
#include "editor/ReplaySource.h"
#include "overlay/FloatingViewDelegate.h"
#include "overlay/OverlayActions.h"
#include "overlay/SelectionGate.h"
#include "pdfview/IPDFViewDelegate.h"
#include "platform/foundation/Subscription.h"
#include "platform/store/ObjectID.h"

#include <QObject>
#include <QHash>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QContextMenuEvent;
class QMouseEvent;
class QWidget;

namespace ink {
class BrushBase;
}
namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}
namespace pdfview {
class IPDFView;
class PageTextLayer;
}
namespace store {
class ManagedObjectContext;
}
namespace textnotes {
class ITextListViewController;
class TextListLayer;
}  // namespace textnotes
namespace transform {
class PinchRotateGesture;
class SelectionFrameItem;
class SelectionTransformSession;
}  // namespace transform
namespace textboxes {
class FontBase;
}
namespace peninput {
class NotePenInput;
}
namespace persistence {
class TParagraph;
class HistoryManager;
class Note;
class PersistenceManager;
}  // namespace persistence

namespace editor {

class CanvasDrops;
class CanvasInputDispatcher;
class CanvasMouseInput;
class EditorTextListDelegate;
class NotePlacement;
class CanvasSurfaces;
class EditingFlush;
class EditorCommandRunner;
class EditorConnectors;
class CanvasPresenter;
class NoteContainerAlerts;
class EditorMenuActions;
class FingerGestureActions;
class ParagraphCoverRequests;
class ToolbarFontTarget;
class FlashCardTyping;
class FormFieldFocus;
class FreeTextEditingHost;
class LassoTool;
class TextTool;
class ModeMachine;
class ParagraphCovers;
class SelectionPressDrag;
class ShapePropertyActions;
class TouchNavigationInput;
class UndoRedoController;

// The note editor of one pane: the canvas with its two layers, the PDF view at the bottom and the
// overlay (FloatingView) above it on the same scene, both made once and reused for every note. It opens
// and closes notes through both layers, keeps the overlay's page frames in step with the pages shown,
// turns clicks on the canvas into selection and the editor's keys and menu commands into overlay work,
// and runs undo and redo through the note's stored history. Decisions live in the small classes it
// calls (commandForKey and EditorCommandRunner, ZoomPolicy, NotePlacement, CanvasMouseInput,
// EditorTextListDelegate, CanvasContextMenu, CanvasDrops, LassoTool, TextTool); this class only wires. Main thread
// only.
//
// The page text (pdfview::PageTextLayer: selection by mouse, its edit menu, markup and links) is the PDF
// view's markup layer. A press on a notebook's paragraph goes to the text list; otherwise it goes to the
// text selection first when it is on the selection or a handle, then to the overlay's tap selection,
// then starts a text drag when it is on a word; double, triple and quadruple clicks select text. Copy
// tries the text selection before the objects.
class NoteEditorController final : public QObject,
                                   public pdfview::IPDFViewDelegate,
                                   private overlay::FloatingViewDelegate {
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
    pdfview::PageTextLayer &pageText() const { return *m_pageText; }
    // The text list of a notebook (its paragraphs on the canvas, between the pages and the overlay).
    textnotes::ITextListViewController &textList() const { return *m_textList; }
    textnotes::TextListLayer &textListLayer() const { return *m_textLayer; }
    // The width the text list lays a notebook out at when it follows the view: the widest page's.
    double textListWidth() const;
    // Moves, resizes and turns the selection by mouse drags; draws its frame and handles.
    transform::SelectionTransformSession &selectionTransform() const { return *m_transform; }
    // The pen input: tools, strokes, the eraser (its strokes are flushed before undo, redo and closing).
    peninput::NotePenInput &penInput() const { return *m_penInput; }

    // Shows the note from its page (clamped to the pages it has); false when it cannot be found.
    bool openNote(const store::ObjectID &note, int page);
    // The window changed between the wide toolbar and the compact one: the mode comes to rest, and the
    // tool becomes none on the wide toolbar and the text tool on the compact one.
    void resetForIdiom(bool wideToolbar);
    void closeNote();
    const std::shared_ptr<persistence::Note> &note() const { return m_note; }
    std::optional<QString> openNoteRecordName() const;
    // The toolbar's title: a PDF document's display name; empty for a notebook (its pages carry their own
    // text), for a note that does not say whether it is one, and with no note open.
    QString documentTitle() const;
    // Reads the open note's pages again: they were stored after it opened (an import), so the page view
    // shows them and follows their changes. The overlay stays as it is.
    void reloadPages();
    // Scrolls the page to the top of the view.
    void showPage(int page);
    // Scrolls so that unscaled content position `y` is at the top, within the content; a lasso being
    // drawn ends.
    void followZoom(double y);
    // Scrolls a rectangle (note coordinates) to the middle of the view unless it is visible already.
    void scrollRectIntoView(const QRectF &rect);
    // Shows a hit of the search in the note. On a PDF document a hit with its two points (each in its
    // page's space, y upwards) is scrolled into view at once and its text highlighted on the page once
    // the page's text is built; any other hit (a text box, a notebook's paragraph) shows its first page.
    void showSearchResult(int fromPage, const std::optional<QPointF> &from, int toPage,
                          const std::optional<QPointF> &to);
    // The search ended: its highlight goes.
    void clearSearchHighlight();
    // Writes the saves still waiting: the pen's strokes, a text box being edited (which stores its text as
    // its editing ends) and the text list's typing. Overlay commands save as they run.
    void flushPendingSaves();

    // The toolbar's side of the editor: tools, undo and redo and their state, shape picks.
    EditorActions &actions() const { return *m_actions; }
    // The interaction mode; changeCase is the one way it changes.
    ModeMachine &modes() const { return *m_modes; }
    CASENAME currentMode() const;
    // Whether a pan with this translation may drag the note pane sideways (the pane asks).
    bool canDragPane(const QPointF &translation) const;
    // The note pane moving sideways: a drag or an animation of the pane began (the document's offset is
    // noted), it moved (a document that was at its top is kept there), an animation ended (pinned once
    // more, then forgotten).
    void paneMovementBegan();
    void pinDuringPaneMovement();
    void paneAnimationEnded();
    // Writes every pending edit (the pen's stroke, text being typed), then runs `continuation` once.
    void finishEditing(std::function<void()> continuation = {});

    // Editing a text box in place (a double click on a selected one starts it).
    FreeTextEditingHost &freeTextEditing() const { return *m_freeText; }

    bool hasSelection() const;
    // Whether the left button went down on the selection or one of its handles: the drag that follows
    // is the selection's, not the window's.
    bool isDraggingSelection() const;
    // Whether the clipboard holds copied objects of the overlay.
    static bool pasteboardHasAnnotations();
    // Runs a command on the open note; false when it did nothing (no note, no selection, nothing to paste).
    bool perform(EditorCommand command);
    // The context menu of the canvas (a right click): on an object it selects it first (unless it is part
    // of the selection) and offers the selection's commands, elsewhere the paste commands; a notebook's
    // paragraph keeps its own menu. `notesFlavour`: a notebook's objects offer the inline commands.
    void setNotesFlavour(bool notesFlavour) { m_notesFlavour = notesFlavour; }
    QList<overlay::MenuItem> menuItems() const;
    // Runs a command of the context menu; `notePoint` is where the menu opened (pasting goes there).
    // False when it did nothing.
    bool performMenuAction(overlay::OverlayAction action, const QPointF &notePoint);
    // Puts the first floating selected object that the text of a notebook takes into its text, or frees the
    // first inline one; one undo step each. False when no object changed.
    bool convertSelectionToInline();
    bool convertSelectionToFloating();
    // A font chosen on the toolbar's text strip (see ToolbarFontTarget).
    void applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style);
    // A brush chosen on the toolbar's brush strip: it becomes the pen's brush (also with nothing
    // selected) and the selected strokes are drawn again with it in one undo step (SelectionBrush).
    void applyBrushToSelection(const std::shared_ptr<ink::BrushBase> &brush);
    // Copy of the page text selection: tried before copying objects; true when it copied something.
    void setTextCopyHandler(std::function<bool()> handler) { m_textCopy = std::move(handler); }

    // The replay of recorded edits (not owned; it outlives the editor or is removed first with nullptr).
    void setReplaySource(ReplaySource *replay) { m_replay = replay; }
    // Whether the overlay's layers show: a replay draws the note in their place.
    void setLiveLayersShown(bool shown);
    // Points the views at the open note's copy in `context` (a replay's scratch copy, shown read-only) or
    // at the main context's note again: the pages when the copy's differ from those shown, and a
    // notebook's text. The live note stays shown when the note has no copy there.
    void switchNoteContext(const std::shared_ptr<store::ManagedObjectContext> &context);
    // The copy shown changed (a replay moved): its pages are shown again when they changed, and the text
    // is laid out again from it.
    void noteCopyChanged();
    // The replay's records still to come drawn faintly among the paragraphs, or taken away.
    void showReplayParagraphs(bool shown);
    // The notebook's paragraph cells by paragraph record name (note space); none for other notes.
    QHash<QString, QRectF> paragraphCells() const;
    // Where the paragraph with the record name lies (note space), when the notebook shows it.
    std::optional<QRectF> paragraphFrame(const QString &recordName) const;
    // The first faint paragraph under a point (note space): the moment it comes in.
    std::optional<double> replayParagraphAt(const QPointF &notePoint) const;

    // Called after every undo or redo once it is saved (tests, the menu's state).
    void setHistoryStepFinished(std::function<void()> finished) { m_historyStepFinished = std::move(finished); }
    // Closes the pane, as the PDF view asks when its note went away.
    void setClosePane(std::function<void()> close) { m_closePane = std::move(close); }

    // pdfview::IPDFViewDelegate
    double minZoomScale() override;
    double maxZoomScale() override;
    void applyZoomScale() override;
    std::optional<double> openingZoomScale(double widestPageWidth) const override;
    void pdfDocumentReloaded() override;
    void changeCase(int mode) override;
    void syncScrollPosition(canvas::NoteCanvasView &) override {}
    pdfview::MainTopViewController *mainTopViewController() override;
    void closeNotePane(bool animated) override;
    void openReplacementNote(const std::shared_ptr<persistence::Note> &note) override;
    // The page view reloaded the note: the toolbar's title is told again (EditorActions::documentTitleChanged).
    void refreshDocumentTitle() override;
    // "Edit PDF Text" of the page text's menu: the edit-text tool, and the paragraph under the selection's
    // first line opened for its words.
    void beginPDFTextEdit(int pageIndex, const QString &selectedText) override;

    // The PDF content editor of the PDF-edit modes (built above the editor; not owned, may be null).
    void setPdfContentEdit(PdfContentEditHook *edit);
    PdfContentEditHook *pdfContentEdit() const { return m_pdfEdit; }

signals:
    void selectionChanged();
    void noteOpened();

private:
    // The editor's part of the canvas's events (CanvasInputDispatcher hands over what the pen input and
    // the finger navigation left): keys, the mouse's selection, lasso and text, drops, menus.
    bool editorEvent(QObject *watched, QEvent *event);
    CanvasContextMenu::NoteState menuNoteState() const;
    // Opens the selection's menu under a target (note coordinates) once the event in hand is done, while
    // the note is open and something is selected.
    void openSelectionMenuSoon(const QRectF &target);
    // The height of the note's first page (a notebook's pages are alike), the default page's without pages.
    double pageHeight() const;

    // overlay::FloatingViewDelegate. The replay's answers come from the installed replay source.
    double zoomScale() const override;
    bool isReplaying() const override { return m_replay && m_replay->isReplaying(); }
    QStringList replayInsertedIDs() const override { return m_replay ? m_replay->replayInsertedIDs() : QStringList(); }
    QList<overlay::ReplayTempAnnotation> replayTempAnnotations() const override
    {
        return m_replay ? m_replay->replayTempAnnotations() : QList<overlay::ReplayTempAnnotation>();
    }

    void buildModes();
    bool isNotebook() const;
    void showPagesOf(const std::shared_ptr<persistence::Note> &note);
    void selectionDidChange();
    // Ends an object selection that a scroll or zoom took out of view (not while it is being moved).
    void deselectIfScrolledOut();
    void refreshSelectionFrame();

    persistence::PersistenceManager &m_manager;
    persistence::HistoryManager *m_history;
    // The copy of the open note the views show instead of it (a replay's), and the bytes of the pages the
    // page view shows (read when first compared).
    std::shared_ptr<persistence::Note> m_noteCopy;
    std::optional<QList<QByteArray>> m_shownPageBytes;
    std::unique_ptr<pdfview::IPDFView> m_pdfView;
    std::unique_ptr<overlay::FloatingView> m_floatingView;
    std::unique_ptr<pdfview::PageTextLayer> m_pageText;
    std::unique_ptr<textnotes::ITextListViewController> m_textList;
    std::unique_ptr<EditorTextListDelegate> m_textListAnswers;  // the text list's delegate
    std::unique_ptr<textnotes::TextListLayer> m_textLayer;
    std::unique_ptr<EditorConnectors> m_connectors;  // outlives the pen input that calls it
    std::unique_ptr<ParagraphCovers> m_covers;
    std::unique_ptr<ParagraphCoverRequests> m_coverRequests;
    std::unique_ptr<LassoTool> m_lasso;
    std::unique_ptr<TextTool> m_textTool;
    std::unique_ptr<peninput::NotePenInput> m_penInput;
    std::shared_ptr<persistence::Note> m_note;
    std::unique_ptr<NotePlacement> m_placement;
    std::unique_ptr<transform::SelectionTransformSession> m_transform;
    std::unique_ptr<transform::PinchRotateGesture> m_pinchRotate;  // drives m_transform
    transform::SelectionFrameItem *m_selectionFrame = nullptr;  // owned by the scene
    std::unique_ptr<SelectionPressDrag> m_selectionPress;
    std::unique_ptr<FreeTextEditingHost> m_freeText;
    std::unique_ptr<FlashCardTyping> m_cardTyping;
    ToolState m_toolState;
    PaneMovementPin m_panePin;
    std::unique_ptr<FormFieldFocus> m_formFields;
    std::unique_ptr<CanvasSurfaces> m_surfaces;
    PdfContentEditHook *m_pdfEdit = nullptr;
    std::unique_ptr<ModeMachine> m_modes;
    std::unique_ptr<EditingFlush> m_flush;
    std::unique_ptr<UndoRedoController> m_undoRedo;
    std::unique_ptr<ShapePropertyActions> m_shapes;
    std::unique_ptr<ToolbarFontTarget> m_fontTarget;
    std::unique_ptr<EditorMenuActions> m_menuActions;
    // Gone before the menu actions whose prompts answer through it.
    std::unique_ptr<CanvasPresenter> m_presenter;
    std::unique_ptr<NoteContainerAlerts> m_containerAlerts;
    std::unique_ptr<EditorCommandRunner> m_commands;
    std::unique_ptr<CanvasContextMenu> m_contextMenu;
    std::unique_ptr<CanvasDrops> m_drops;
    std::unique_ptr<CanvasMouseInput> m_mouse;
    std::unique_ptr<FingerGestureActions> m_fingers;  // called by m_touch
    std::unique_ptr<TouchNavigationInput> m_touch;
    std::unique_ptr<CanvasInputDispatcher> m_input;  // hands the canvas's events to the parts above
    EditorActions *m_actions = nullptr;  // a child of this controller
    DeferredNoteWork m_deferred;
    std::vector<foundation::Subscription> m_saveObservers;
    bool m_notesFlavour = false;
    ReplaySource *m_replay = nullptr;
    std::function<bool()> m_textCopy;
    std::function<void()> m_historyStepFinished;
    std::function<void()> m_closePane;
};

}  // namespace editor
