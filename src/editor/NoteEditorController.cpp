/*
 * Builds the editor around one page view and its canvas, and keeps the parts in step with the note
 * that is open. The constructor makes the layers that draw, select and take typing; buildModes
 * then joins modes, undo, menus, mouse, touch and keys, largely through lambdas that look a member
 * up when they are called. Canvas events arrive in editorEvent by way of the input dispatcher, and
 * selection changes lead on to the toolbar and the mode machine. m_note is the live note, while
 * m_noteCopy is set when a copy from another context is shown in its place. Parts hold references
 * to one another, so the order of building and of teardown matters.
 */
#include "editor/NoteEditorController.h"

#include "editor/CanvasContextMenu.h"
#include "editor/CanvasDrops.h"
#include "editor/CanvasInputDispatcher.h"
#include "editor/CanvasMouseInput.h"
#include "editor/CanvasSurfaces.h"
#include "editor/ListStylePopover.h"
#include "editor/EditingFlush.h"
#include "editor/EditorCommandRunner.h"
#include "editor/EditorTextListDelegate.h"
#include "editor/FingerGestureActions.h"
#include "editor/FormFieldFocus.h"
#include "editor/LassoTool.h"
#include "editor/TextTool.h"
#include "editor/CanvasPresenter.h"
#include "editor/NoteContainerAlerts.h"
#include "editor/EditorMenuActions.h"
#include "editor/ParagraphCoverRequests.h"
#include "editor/PendingSaveBarrier.h"
#include "editor/FlashCardTyping.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/GestureRules.h"
#include "editor/ModeMachine.h"
#include "editor/NotePlacement.h"
#include "editor/ScrollGeometry.h"
#include "editor/SelectionBrush.h"
#include "editor/SelectionPressDrag.h"
#include "editor/ShapePropertyActions.h"
#include "editor/SelectionTextStyle.h"
#include "editor/ToolbarFontTarget.h"
#include "editor/TouchNavigationInput.h"
#include "editor/UndoRedoController.h"
#include "editor/ZoomPolicy.h"
#include "overlay/FloatingView.h"
#include "overlay/PasteboardFormat.h"
#include "overlay/SelectionGate.h"
#include "pdfview/IPDFView.h"
#include "pdfview/NotePages.h"
#include "pdfview/PageTextLayer.h"
#include "peninput/FloatingSelectionView.h"
#include "peninput/NotePenInput.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "platform/pdf/DefaultPageSize.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/pdf/PageTextCache.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/TextAttributes.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/TextListLayer.h"
#include "textnotes/ParagraphEditorItem.h"
#include "editor/NotebookZoom.h"
#include "editor/ParagraphCovers.h"
#include "editor/EditorConnectors.h"
#include "transform/ConnectorSession.h"
#include "transform/PinchRotateGesture.h"
#include "transform/SelectionFrameItem.h"
#include "transform/SelectionTransformSession.h"

#include <cmath>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QGraphicsPathItem>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace editor {

using toolbars::AnnotationTool;

// The parts are made in the order they depend on each other: the page view first, because the
// canvas and its scene come from it, then the overlay, then the transform, text and pen parts that
// take the overlay by reference. A part moved above one it dereferences would bind to a null
// pointer.
NoteEditorController::NoteEditorController(persistence::PersistenceManager &manager,
                                           persistence::HistoryManager *history, QWidget *parent)
    : QObject(parent), m_manager(manager), m_history(history), m_pdfView(std::make_unique<pdfview::IPDFView>(parent))
{
    m_pdfView->setMydelegate(this);
    m_pdfView->setUp();
    canvas::NoteCanvasView &view = canvas();
    m_floatingView = std::make_unique<overlay::FloatingView>(*view.scene(), manager,
                                                             canvas::NoteCanvasView::kOverlayLayerZ);
    m_floatingView->setDelegate(this);
    m_pageText = std::make_unique<pdfview::PageTextLayer>(*m_pdfView, manager, pdf::PageTextCache::shared());
    // Clicks on page text are counted at the system's double click speed, not at one fixed here.
    m_pageText->clickCounter().setInterval(QApplication::doubleClickInterval());
    m_pdfView->setMarkupLayer(m_pageText.get());
    setTextCopyHandler([this] { return m_pageText->copy(); });
    m_transform = std::make_unique<transform::SelectionTransformSession>(*m_floatingView, manager);
    m_transform->setGeometryChanged([this] { refreshSelectionFrame(); });
    m_pinchRotate = std::make_unique<transform::PinchRotateGesture>(*m_transform);
    m_selectionPress = std::make_unique<SelectionPressDrag>(*m_transform, *m_floatingView,
                                                            [this] { return canvas().noteViewport().zoomScale(); });
    NotePlacement::Parts placement;
    placement.canvas = &view;
    placement.pdfView = m_pdfView.get();
    placement.overlay = m_floatingView.get();
    placement.transform = m_transform.get();
    placement.hasNote = [this] { return m_note != nullptr; };
    placement.isNotebook = [this] { return isNotebook(); };
    placement.hasPdf = [this] { return m_note && m_note->pdftoken().has_value(); };
    // The text list is made a few lines further down, so a height asked for before then is 0.
    placement.notebookHeight = [this] { return m_textList ? m_textList->param().cvHeight : 0.0; };
    // The lasso tool does not exist yet either. The lambda reads the member when it is called, so
    // the placement must not report a scroll before the constructor has reached m_lasso.
    placement.scrolled = [this] { m_lasso->cancel(); };
    m_placement = std::make_unique<NotePlacement>(std::move(placement));
    m_selectionFrame = new transform::SelectionFrameItem;
    m_selectionFrame->setZValue(canvas::NoteCanvasView::kSelectionLayerZ);
    // The scene takes ownership of the frame here, which is why it is a plain pointer and is
    // deleted nowhere in this class.
    view.scene()->addItem(m_selectionFrame);
    m_covers = std::make_unique<ParagraphCovers>(manager, [this] { return m_floatingView->currentScrollState(); });
    m_textList = std::make_unique<textnotes::ITextListViewController>(manager);
    m_coverRequests = std::make_unique<ParagraphCoverRequests>(manager, *m_covers, *m_textList, m_deferred,
                                                               [this] { return m_note; });
    m_textLayer = std::make_unique<textnotes::TextListLayer>(*view.scene(), *m_textList,
                                                             canvas::NoteCanvasView::kTextListLayerZ);
    connect(m_textLayer.get(), &textnotes::TextListLayer::revealRequested, this,
            [this](const QRectF &rect) { canvas().scrollRectToVisible(rect.adjusted(0, -20, 0, 20)); });
    m_freeText = std::make_unique<FreeTextEditingHost>(view, *m_floatingView, manager);
    m_cardTyping = std::make_unique<FlashCardTyping>(view, *m_floatingView);
    connect(m_textLayer.get(), &textnotes::TextListLayer::listStyleRequested, this,
            [this](int item, QPoint screenPoint, QWidget *anchorView) {
                showListStylePopover(*m_textList, this, canvas().window(), item, screenPoint, anchorView);
            });

    connect(&view, &canvas::NoteCanvasView::viewportChanged, this, [this] {
        // The overlay builds the layers of the pages around what is in view (none while the editor goes).
        if (m_floatingView)
            m_floatingView->setShownRect(canvas().noteViewport().visibleNoteRect());
        m_placement->syncPageFrames();
        refreshSelectionFrame();
        deselectIfScrolledOut();
    });
    // The toolbar style and the mode follow first and the editor's own signal goes out last, so a
    // listener that asks for currentMode() gets the mode that belongs to the new selection.
    connect(m_floatingView.get(), &overlay::FloatingView::selectionChanged, this, [this] {
        refreshSelectionFrame();
        selectionDidChange();
        emit selectionChanged();
    });
    // New objects are placed against the part of the note in view.
    m_floatingView->additions().setAdditionView([this] {
        overlay::AdditionView shown;
        const canvas::NoteViewport &viewport = canvas().noteViewport();
        shown.visible = viewport.visibleNoteRect();
        const pdf::NoteLayout layout = m_pdfView->layout();
        // The extent comes from the page layout at the moment of the call, so it stays right after
        // pages were reloaded or added.
        shown.overlay = QSizeF(layout.widestWidth(), layout.totalHeight());
        return shown;
    });
    view.viewport()->setAcceptDrops(true);
    view.setFocusPolicy(Qt::StrongFocus);
    m_penInput = std::make_unique<peninput::NotePenInput>(view, *m_floatingView, manager);
    // Connectors being drawn lie over the overlay's records, under the selection frame.
    m_connectors = std::make_unique<EditorConnectors>(
        std::make_unique<transform::ConnectorSession>(*view.scene(), *m_floatingView, manager,
                                                      canvas::NoteCanvasView::kOverlayLayerZ + 5),
        [this] { return m_penInput->selectedBrush(); });
    m_penInput->setConnectorInput(m_connectors.get());
    // A text highlighter's stroke highlights the text of a PDF document's page it runs along.
    m_penInput->setTextHighlighter([this](const QPointF &from, const QPointF &to, const QColor &colour) {
        if (m_note && !m_note->isNotebook().value_or(false))
            m_pageText->selectText(colour, from, to);
    });
    // The lasso path is the pen input's shared list: the overlay keeps it around a lasso's selection,
    // the transforms move it with the objects and a press inside it drags them.
    m_floatingView->setLassoPath(&peninput::selectionLassoPoints());
    m_transform->setLassoPath(&peninput::selectionLassoPoints());
    m_transform->setLassoExists([this] { return !m_floatingView->lassoPath().isEmpty(); });
    // With the selector tool a left drag draws the lasso.
    LassoTool::Parts lassoParts;
    lassoParts.points = &peninput::selectionLassoPoints();
    lassoParts.select = [view = m_floatingView.get()](const QList<QPointF> &loop) {
        return view->lassoSelect(loop, overlay::LassoMode::NoFormFields);
    };
    // The lasso tool works in note coordinates and the mouse input in view coordinates, so a tap
    // is converted back at the current zoom and scroll offset before it is passed on.
    lassoParts.tapAt = [this](const QPointF &notePoint, Qt::KeyboardModifiers modifiers) {
        m_mouse->tap(canvas().noteViewport().viewPointOf(notePoint), modifiers);
    };
    lassoParts.loopChanged = [selectionView = &m_penInput->selectionView()] { selectionView->refreshLassoLayer(); };
    m_lasso = std::make_unique<LassoTool>(std::move(lassoParts));
    // With the text tool a double click places a text box in the default font and starts its typing.
    TextTool::Parts textToolParts;
    textToolParts.addTextBox = [additions = &m_floatingView->additions()](
                                   const QPointF &notePoint, std::function<void(std::optional<QString>)> completion) {
        text::Font font;
        font.family = QStringLiteral("Helvetica");
        font.pointSize = 12;
        additions->addTextBox(font, std::nullopt, notePoint, std::move(completion));
    };
    // The text box is reported through a completion that may come late. The QPointer makes a
    // report that arrives after the typing host is destroyed do nothing.
    textToolParts.beginEditing = [freeText = QPointer<FreeTextEditingHost>(m_freeText.get())](const QString &made) {
        if (freeText)
            freeText->beginEditingAddedTextBox(made);
    };
    m_textTool = std::make_unique<TextTool>(std::move(textToolParts));
    // The part references used in buildModes must all exist by now. The selection handler
    // connected above needs m_actions and m_modes, which are made only in this call, so no
    // selection may change before it.
    buildModes();
    // Page text selected is a mode of its own, left again when the selection goes.
    connect(m_pageText.get(), &pdfview::PageTextLayer::textSelectionChanged, this, [this] {
        if (const auto mode = m_modes->modeForPageText(m_pageText->hasSelection(), m_pageText->isDragging()))
            m_modes->changeCase(*mode);
    });
}

// Joins the parts the constructor made. The surfaces come first because the mode machine, the
// flush and the undo controller work on them, and the actions need all of those in turn. Several
// lambdas name members that are made further down, such as m_mouse and m_fingers; that works
// because they are only stored here and read the member when called. A new step that calls one of
// them directly has to stand below the part it uses.
void NoteEditorController::buildModes()
{
    // A text field that takes the keyboard is scrolled into view (unless it is in view already).
    m_formFields = std::make_unique<FormFieldFocus>(canvas(), [this](const QRectF &viewRect) {
        // The field's rectangle arrives in view coordinates while the placement scrolls in note
        // coordinates, so both corners are mapped with the viewport as it is at that moment.
        const canvas::NoteViewport &viewport = canvas().noteViewport();
        if (m_note)
            m_placement->scrollRectIntoView(
                QRectF(viewport.notePointAt(viewRect.topLeft()), viewport.notePointAt(viewRect.bottomRight())));
    });
    // The surfaces receive plain pointers and own none of these parts. Whatever replaces or
    // destroys one of them must make sure the surfaces are not used with it afterwards.
    CanvasSurfaces::Parts parts;
    parts.overlay = m_floatingView.get();
    parts.pen = m_penInput.get();
    parts.textLayer = m_textLayer.get();
    parts.textList = m_textList.get();
    parts.freeText = m_freeText.get();
    parts.formFields = m_formFields.get();
    parts.pageText = m_pageText.get();
    parts.history = m_history;
    parts.openNoteName = [this] { return openNoteRecordName(); };
    parts.openNoteDeleted = [this] { return m_note && m_note->isDeleted(); };
    m_surfaces = std::make_unique<CanvasSurfaces>(std::move(parts), m_toolState);
    m_modes = std::make_unique<ModeMachine>(*m_surfaces);
    m_flush = std::make_unique<EditingFlush>(*m_surfaces);
    m_undoRedo = std::make_unique<UndoRedoController>(*m_surfaces, *m_flush, *m_surfaces);
    m_shapes = std::make_unique<ShapePropertyActions>(*m_floatingView);
    // The actions are a child of this object and go in the QObject base destructor, after the
    // unique_ptr members. The modes, undo controller, shapes and flush they refer to are gone by
    // then, so their destructor must not use those references.
    m_actions = new EditorActions(*m_modes, *m_undoRedo, *m_shapes, *m_flush, m_toolState, this);
    m_surfaces->setSelectionStyleCleared([this] { emit m_actions->selectionStyleCleared(); });
    m_presenter = std::make_unique<CanvasPresenter>(canvas());
    m_containerAlerts = std::make_unique<NoteContainerAlerts>(*m_presenter, canvas());
    m_floatingView->setPresenter(m_presenter.get());
    // A fetch that fails leaves the note shown without what it would have fed (its reloads, its
    // markup); the user is told.
    const auto reportFailure = [this](const QString &message) {
        if (m_presenter)
            m_presenter->showAlert(message);
    };
    connect(m_pdfView.get(), &pdfview::IPDFView::fetchFailed, this, reportFailure);
    connect(m_pageText.get(), &pdfview::PageTextLayer::fetchFailed, this, reportFailure);
    connect(m_textList.get(), &textnotes::ITextListViewController::fetchFailed, this, reportFailure);
    m_menuActions = std::make_unique<EditorMenuActions>(
        m_manager, *m_floatingView, *m_freeText, *m_covers, *m_textList, m_deferred, [this] {
            m_actions->showSelectionStyle(toolbarStyleForSelection(
                readSelectedObjectStyles(*m_floatingView, *m_manager.mainThreadManagedObjectContext())));
        });
    CanvasContextMenu::Parts menuParts;
    menuParts.canvas = &canvas();
    menuParts.overlay = m_floatingView.get();
    menuParts.transform = m_transform.get();
    menuParts.textList = m_textList.get();
    menuParts.actions = m_menuActions.get();
    menuParts.tapAt = [this](const QPointF &viewPoint) { m_mouse->tapAt(viewPoint, Qt::NoModifier); };
    m_contextMenu = std::make_unique<CanvasContextMenu>(std::move(menuParts));
    // A click inside a lasso's loop opens the selection's menu under the lasso, after its release.
    m_selectionPress->setLassoTapped([this](const QRectF &lasso) { openSelectionMenuSoon(lasso); });
    // A click on the selection left in place is a tap on the objects (a top handle opens the menu, a
    // selected card is entered).
    m_selectionPress->setTapped(
        [this](const QPointF &viewPoint, Qt::KeyboardModifiers modifiers) { m_mouse->tap(viewPoint, modifiers); });
    // Typing in a flash card entered by a tap ends in the resting mode.
    connect(m_floatingView.get(), &overlay::FloatingView::cardTextEditingEnded, this, [this] {
        // A paragraph being typed in uses the same mode. Without the test for it, the end of a
        // card's typing would also throw the user out of a paragraph that has just been entered.
        if (m_modes->mode() == CASENAME::TEXTEDITING && !m_textLayer->isEditing())
            m_modes->changeCase(CASENAME::WAITING);
    });
    // The link menu's "Select Object".
    connect(m_floatingView.get(), &overlay::FloatingView::selectionMenuRequested, this,
            [this](const QRectF &target) { openSelectionMenuSoon(target); });
    m_drops = std::make_unique<CanvasDrops>(canvas(), m_floatingView->drops(), *m_textLayer,
                                            [this] { return isNotebook(); });
    EditorCommandRunner::Parts commandParts;
    commandParts.canvas = &canvas();
    commandParts.overlay = m_floatingView.get();
    commandParts.pageText = m_pageText.get();
    commandParts.textList = m_textList.get();
    commandParts.actions = m_actions;
    commandParts.menuActions = m_menuActions.get();
    // With no copy handler set the answer is false, as if there had been no text to copy.
    commandParts.copyText = [this] { return m_textCopy && m_textCopy(); };
    commandParts.pageHeight = [this] { return pageHeight(); };
    m_commands = std::make_unique<EditorCommandRunner>(std::move(commandParts));
    CanvasMouseInput::Parts mouseParts;
    mouseParts.canvas = &canvas();
    mouseParts.toolState = &m_toolState;
    mouseParts.transform = m_transform.get();
    mouseParts.pinchRotate = m_pinchRotate.get();
    mouseParts.selectionPress = m_selectionPress.get();
    mouseParts.lasso = m_lasso.get();
    mouseParts.text = m_textTool.get();
    // The hook can be set or taken away after the mouse input is built, so its tool is looked up
    // on each call; null means that no content editing is available.
    mouseParts.pdfContentEdit = [this]() -> peninput::PointerTool * { return m_pdfEdit ? &m_pdfEdit->pointerTool() : nullptr; };
    mouseParts.surfaces = m_surfaces.get();
    mouseParts.modes = m_modes.get();
    mouseParts.overlay = m_floatingView.get();
    mouseParts.textLayer = m_textLayer.get();
    mouseParts.pageText = m_pageText.get();
    mouseParts.formFields = m_formFields.get();
    mouseParts.isNotebook = [this] { return isNotebook(); };
    mouseParts.openSelectionMenu = [this](const QRectF &target) { openSelectionMenuSoon(target); };
    mouseParts.pressed = [this] { m_fingers->cancelPendingTap(); };
    mouseParts.tapped = [this](const QPointF &viewPoint, CASENAME before) { m_fingers->tapped(viewPoint, before); };
    mouseParts.longPress = [this](const QPointF &viewPoint) { m_fingers->mouseLongPress(viewPoint); };
    m_mouse = std::make_unique<CanvasMouseInput>(std::move(mouseParts));
    // The surfaces are older than the mouse input, so this link back is added once the mouse input
    // exists.
    m_surfaces->setAutoScrollStop([this] { m_mouse->stopAutoScroll(); });
    EditorTextListDelegate::Parts textParts;
    textParts.modes = m_modes.get();
    textParts.actions = m_actions;
    textParts.pdfView = m_pdfView.get();
    textParts.overlay = m_floatingView.get();
    textParts.covers = m_covers.get();
    textParts.coverRequests = m_coverRequests.get();
    textParts.note = [this] { return m_note; };
    textParts.zoom = [this] { return canvas().noteViewport().zoomScale(); };
    textParts.layoutChanged = [this] { m_placement->syncPageFrames(); };
    // Temporary objects exist for the text list only while a replay runs: each shown annotation
    // goes over with its time. With no replay, or one that is not running, the list is empty and
    // so are the cell frames below.
    textParts.replayTempObjects = [this] {
        QList<textnotes::ReplayTempObject> objects;
        if (m_replay && m_replay->isReplaying()) {
            for (const auto &shown : m_replay->replayTempAnnotations())
                objects.append({shown.object, shown.time});
        }
        return objects;
    };
    textParts.tempCellFrames = [this] {
        return m_replay && m_replay->isReplaying() ? m_replay->tempCellFrames() : QHash<QString, QRectF>();
    };
    m_textListAnswers = std::make_unique<EditorTextListDelegate>(std::move(textParts));
    m_textList->setDelegate(m_textListAnswers.get());
    m_touch = std::make_unique<TouchNavigationInput>(canvas(), *m_surfaces, [this] { return m_modes->mode(); });
    m_touch->setUndoRedo([this] { m_actions->undo(); }, [this] { m_actions->redo(); });
    // Answers whether the two fingers belong to the selection. While a paragraph is edited the
    // test stops at its first half, so the pinch gesture does not hear of the fingers at all;
    // otherwise they are converted to note coordinates and the gesture decides.
    m_touch->setSelectionFingers(
        [this](const QPointF &first, const QPointF &second) {
            const canvas::NoteViewport &viewport = canvas().noteViewport();
            return !m_textLayer->isEditing() &&
                   m_pinchRotate->fingers(viewport.notePointAt(first), viewport.notePointAt(second));
        },
        [this] { m_pinchRotate->end(); });
    FingerGestureActions::Parts fingerParts;
    fingerParts.canvas = &canvas();
    fingerParts.overlay = m_floatingView.get();
    fingerParts.transform = m_transform.get();
    fingerParts.pageText = m_pageText.get();
    fingerParts.textLayer = m_textLayer.get();
    fingerParts.freeText = m_freeText.get();
    fingerParts.formFields = m_formFields.get();
    fingerParts.menu = m_contextMenu.get();
    fingerParts.modes = m_modes.get();
    fingerParts.toolState = &m_toolState;
    fingerParts.note = [this] { return menuNoteState(); };
    fingerParts.tapAt = [this](const QPointF &viewPoint) { return m_mouse->tapAt(viewPoint, Qt::NoModifier); };
    m_fingers = std::make_unique<FingerGestureActions>(std::move(fingerParts));
    m_touch->setSelectionDrag([this](const QPointF &viewPoint) { return m_fingers->takesOneFinger(viewPoint); });
    m_touch->setLongPress([this](const QPointF &viewPoint, Qt::KeyboardModifiers) { return m_fingers->longPress(viewPoint); });
    m_touch->setFingersDown([this] { m_fingers->cancelPendingTap(); });
    m_touch->setStylusModeTap([this](const QPointF &viewPoint) { m_fingers->tapWhileStylusDraws(viewPoint); });
    // Every event of the canvas goes through one dispatcher, in the order PointerRoute.h writes down.
    CanvasInputDispatcher::Parts input;
    input.canvas = &canvas();
    input.pen = m_penInput.get();
    input.navigation = m_touch.get();
    input.editor = [this](QObject *watched, QEvent *event) { return editorEvent(watched, event); };
    input.mode = [this] { return m_modes->mode(); };
    input.tool = [this] { return m_toolState.tool; };
    m_input = std::make_unique<CanvasInputDispatcher>(std::move(input));
    m_fontTarget = std::make_unique<ToolbarFontTarget>(*m_floatingView, *m_freeText, [this] { return m_modes->mode(); });
    // The caret and selection of a text box being typed in show their style on the toolbar.
    connect(m_freeText.get(), &FreeTextEditingHost::selectionChanged, this,
            [this](const text::AttributedString &text, int location, int length, const text::TextAttributes &typing) {
                m_actions->showTextStyle(selectionTextStyle(text, location, length, typing));
            });
    // A paragraph is a target for font changes only while its editor both holds a paragraph and is
    // visible. Null tells the font target that there is no paragraph to style.
    m_fontTarget->setParagraphView([this]() -> textnotes::ParagraphTextView * {
        textnotes::ParagraphEditorItem &editor = m_textLayer->editor();
        return editor.paragraph() && editor.isVisible() ? &editor : nullptr;
    });
    m_fontTarget->setAfterParagraphTyping([this](std::function<void()> work) {
        // Typing still waiting is its own undo step, saved before the restyle.
        m_textList->flushPendingSave();
        const std::shared_ptr<persistence::TParagraph> &paragraph = m_textLayer->editor().paragraph();
        store::ManagedObjectContext *context = paragraph ? paragraph->managedObjectContext() : nullptr;
        // With no context, or with nothing unsaved in it, the restyle runs at once. Otherwise the
        // flushed typing is still on its way to the store, and a restyle done now would end up in
        // the same save; it waits, wrapped in the guard of the deferred work because the note can
        // change in the meantime.
        if (!context || !context->hasChanges())
            work();
        else
            afterPendingSaves(m_manager, *context, m_deferred.guard(std::move(work)));
    });
    m_modes->setModeChanged([this](CASENAME mode) {
        // Typing in a flash card lasts as long as the typing mode (the overlay is gone while the editor goes).
        if (mode != CASENAME::TEXTEDITING && m_floatingView)
            m_cardTyping->endTyping();
        m_actions->reportMode(mode);
    });
    m_undoRedo->setStateChanged([this](bool undo, bool redo) { m_actions->reportUndoRedo(undo, redo); });
    // A step can take away the very objects that are selected, as when the insertion of a selected
    // text box is undone, so the selection is dropped beforehand.
    m_undoRedo->setBeforeStep([this] { m_floatingView->deselectAll(); });
    m_undoRedo->setStepFinished([this] {
        if (m_historyStepFinished)
            m_historyStepFinished();
    });
    // Deferred work asks this when it is due. A note that was closed or deleted since then counts
    // as gone.
    m_deferred.setNoteExists([this] { return m_note && !m_note->isDeleted(); });
    // The buttons follow every save of the main and background contexts.
    for (const auto &context : {m_manager.mainThreadManagedObjectContext(), m_manager.privateObjectContext()})
        if (context)
            m_saveObservers.push_back(context->addDidSaveObserver(
                [undoRedo = m_undoRedo.get()](const store::ContextDidSaveNotification &) { undoRedo->historyDidSave(); }));
    // The pen input reads the one tool value and follows its changes; an eraser putting itself down asks
    // the actions for the tool before it, as any other choice of tool.
    m_penInput->setToolSource([state = &m_toolState] { return state->penTool(); });
    m_penInput->setEraserLeaver([this] { m_actions->leaveEraser(); });
    connect(m_actions, &EditorActions::drawingToolChanged, this, [this] { m_surfaces->applyPenTool(); });
    // The mode machine already starts out in WAITING, but only a switch applies the mode's profile
    // to the surfaces and reports it. It stands at the end so that the surfaces, the mode listener
    // and the tool source are all in place.
    m_modes->changeCase(CASENAME::WAITING);
}

// Takes the parts down by hand, because the order of the member declarations alone would not stop
// late reports and writes from meeting parts that are half gone. Signals are cut first, then come
// the event dispatcher and the save observers, then the parts that refer to the overlay and the
// text list, and those two after them.
NoteEditorController::~NoteEditorController()
{
    // The content editor's screens are items and widgets of the canvas: they go while it is still here.
    if (m_pdfEdit)
        m_pdfEdit->closeEditing();
    // The page view still reports its last changes while it goes: none of them reaches the parts below.
    disconnect(&canvas(), nullptr, this, nullptr);
    disconnect(m_pageText.get(), nullptr, this, nullptr);
    disconnect(m_pdfView.get(), nullptr, this, nullptr);
    // The text list loses its delegate and the dispatcher goes before anything else is freed, so
    // neither a list callback nor a canvas event can call into the parts removed below.
    m_textList->setDelegate(nullptr);
    m_input.reset();
    // The save observers hold a plain pointer to the undo controller, so they have to be dropped
    // while it is still alive.
    m_saveObservers.clear();
    // Strokes waiting for their deferred save are written while the overlay still exists. The pen
    // input refers to the overlay and must go before it.
    m_penInput->selectionView().flushBeforeClosing();
    m_penInput.reset();
    m_freeText.reset();
    m_transform.reset();
    // The text layer was built on a reference to the list, so the layer goes first.
    m_textLayer.reset();
    m_textList.reset();
    m_floatingView.reset();
    m_pdfView->tearDown();
    // The page view was given a plain pointer to the page text layer. It is cleared before that
    // layer is destroyed, so the view is not left with a dangling pointer.
    m_pdfView->setMarkupLayer(nullptr);
    m_pageText.reset();
}

QWidget *NoteEditorController::widget() const
{
    return m_pdfView->canvasView();
}

canvas::NoteCanvasView &NoteEditorController::canvas() const
{
    return *m_pdfView->canvasView();
}

// The lookup and the cast come before anything is changed: an id that leads to no note returns
// false and leaves the note that is open untouched. From then on the old note is closed and the
// new one loaded, and the answer is true even if its annotations could not be shown, which is only
// logged. Opening the note that is already open closes it and loads it afresh.
bool NoteEditorController::openNote(const store::ObjectID &id, int page)
{
    auto found = m_manager.mainThreadManagedObjectContext()->existingObjectWithID(id);
    auto note = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
    if (!note)
        return false;
    closeNote();
    m_note = note;
    m_noteCopy.reset();
    m_shownPageBytes.reset();
    m_deferred.noteChanged();
    // The placement learns the page to open at before the pages load, so it already knows it if
    // loading asks for the opening zoom or reports the document.
    m_placement->noteOpening(page);
    m_pdfView->loadNote(note);
    // The overlay builds layers around the shown part of the note, so it is told what is in view
    // before it opens the note.
    m_floatingView->setShownRect(canvas().noteViewport().visibleNoteRect());
    if (!m_floatingView->openNote(id))
        qWarning().noquote() << "The note's annotations could not be shown:" << note->recordName().value_or(QString());
    // Only a notebook has paragraphs to load. Read-only is taken back because the list may last
    // have shown a copy, for which switchNoteContext turns it on.
    if (note->isNotebook().value_or(false)) {
        m_textList->setReadOnly(false);
        m_textList->loadNote(note);
    }
    m_placement->syncPageFrames();
    // The mode applies again to the note's layers; the undo buttons follow a moment later.
    m_modes->changeCase(m_modes->mode());
    m_deferred.post(100, [this] { m_undoRedo->reset(); });
    emit noteOpened();
    return true;
}

// Saves what is pending, empties the layers and forgets the note. m_note is reset only near the
// end, because the writes and the callbacks they cause still ask for the open note. Content
// editing is closed even when no note is open; everything after that needs one, so a second call
// does nothing more.
void NoteEditorController::closeNote()
{
    if (m_pdfEdit)
        m_pdfEdit->closeEditing();
    if (!m_note)
        return;
    m_actions->chooseTool(AnnotationTool::None);
    m_lasso->reset();
    // Strokes still waiting for their deferred save are written before the note goes.
    m_penInput->selectionView().flushBeforeClosing();
    // Typing in a text box, a form field and a paragraph is brought to its end here. This has to
    // happen before the text list and the overlay close the note, since they hold the records the
    // text is written to.
    m_freeText->endEditing();
    m_formFields->endTyping();
    m_textList->flushPendingSave();
    m_textLayer->clear();
    m_textList->closeNote();
    m_pinchRotate->end();
    m_transform->end();
    m_selectionPress->reset();
    m_mouse->reset();
    m_fingers->cancelPendingTap();
    m_floatingView->closeNote();
    // The frame belongs to the scene and stays for the next note; an empty layout is what takes it
    // off the screen.
    m_selectionFrame->setLayout({});
    m_pdfView->tearDown();
    m_note.reset();
    m_noteCopy.reset();
    m_shownPageBytes.reset();
    m_placement->noteClosed();
    // Told after m_note was cleared, so that deferred work which checks for a note finds none.
    m_deferred.noteChanged();
    m_undoRedo->reset();
}

// Loads the pages of the note on show again, which is the copy when there is one. The remembered
// page bytes are dropped at the end, so the next showPagesOf reads them anew from the page view in
// place of comparing with the pages from before the reload.
void NoteEditorController::reloadPages()
{
    if (!m_note)
        return;
    // Asked before the teardown, while the page view can still tell whether pages were on show.
    m_placement->pagesReloading(m_pdfView->hasDocument() && m_pdfView->layout().pageCount() > 0);
    m_pdfView->tearDown();
    m_pdfView->loadNote(m_noteCopy ? m_noteCopy : m_note);
    m_placement->syncPageFrames();
    m_shownPageBytes.reset();
}

bool NoteEditorController::isNotebook() const
{
    return m_note && m_note->isNotebook().value_or(false);
}

QString NoteEditorController::documentTitle() const
{
    // A flag that is not set is unequal to false, so such a note has no document title, although
    // isNotebook() answers false for it as well.
    if (!m_note || m_note->isNotebook() != std::optional<bool>(false))
        return QString();
    return m_note->displayName();
}

void NoteEditorController::refreshDocumentTitle()
{
    emit m_actions->documentTitleChanged(documentTitle());
}

std::optional<QString> NoteEditorController::openNoteRecordName() const
{
    return m_note ? m_note->recordName() : std::nullopt;
}

void NoteEditorController::showPage(int page)
{
    m_placement->showPage(page);
}

void NoteEditorController::followZoom(double y)
{
    m_placement->followZoom(y);
}

void NoteEditorController::scrollRectIntoView(const QRectF &rect)
{
    m_placement->scrollRectIntoView(rect);
}

// Brings a hit into view and highlights it. Only the page is shown, and an earlier highlight
// removed, for a notebook, for a hit that lacks one of its points, and for a page number outside
// the layout: with 3 pages, 0 to 2 are valid and 3 is not.
void NoteEditorController::showSearchResult(int fromPage, const std::optional<QPointF> &from, int toPage,
                                            const std::optional<QPointF> &to)
{
    const pdf::NoteLayout layout = m_pdfView->layout();
    const auto onPage = [&](int page) { return page >= 0 && page < layout.pageCount(); };
    if (isNotebook() || !from || !to || !onPage(fromPage) || !onPage(toPage)) {
        m_pageText->clearSearchHit();
        showPage(fromPage);
        return;
    }
    // The two mapped points need not be the top left and bottom right corners. From (60, 112) to
    // (10, 100) the rectangle would have width -50 and height -12; normalized it starts at (10,
    // 100) and measures 50 by 12.
    m_placement->scrollRectIntoView(
        QRectF(layout.upwardPageToNote(fromPage).map(*from), layout.upwardPageToNote(toPage).map(*to)).normalized());
    m_pageText->highlightSearchHit(fromPage, *from, toPage, *to);
}

void NoteEditorController::clearSearchHighlight()
{
    m_pageText->clearSearchHit();
}

void NoteEditorController::flushPendingSaves()
{
    m_penInput->selectionView().flushBeforeClosing();
    // A text box or a flash card's side being edited stores its text as its editing ends.
    m_freeText->endEditing();
    m_cardTyping->endTyping();
    m_textList->flushPendingSave();
}

bool NoteEditorController::isDraggingSelection() const
{
    return m_selectionPress->isGrabbing();
}

bool NoteEditorController::hasSelection() const
{
    return m_note && !m_floatingView->selection().isEmpty();
}

bool NoteEditorController::pasteboardHasAnnotations()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A clipboard that offers no mime data counts as holding no annotations.
    return data && data->hasFormat(overlay::kPasteboardType);
}

bool NoteEditorController::perform(EditorCommand command)
{
    return m_note && m_commands->run(command, isNotebook());
}

CASENAME NoteEditorController::currentMode() const
{
    return m_modes->mode();
}

// Decides in two stages whether a drag may move the pane. A drag the editor is already using is
// refused outright; for the others the state is gathered into a query and the free function
// applies the rules.
bool NoteEditorController::canDragPane(const QPointF &translation) const
{
    // A drag that draws, erases or selects page text stays the editor's.
    if (!m_note || isDraggingSelection() || m_lasso->isDrawing() || m_penInput->isDrawingMode() || m_pageText->isDragging())
        return false;
    PaneDragQuery query;
    query.modeIsWaiting = m_modes->mode() == CASENAME::WAITING;
    // The idle mode is also the resting mode of the text, shape and stamp tools, whose drags stay theirs.
    query.toolChosen = m_toolState.tool != toolbars::AnnotationTool::None &&
                       m_toolState.tool != toolbars::AnnotationTool::Hand;
    query.translation = translation;
    // Handed on as an optional, so the rule can tell a flag that is not set from a plain false.
    query.isNotebook = m_note->isNotebook();
    const double zoom = canvas().noteViewport().zoomScale();
    query.textListScale = zoom;
    query.pdfScale = zoom;
    // The zoom at which the widest page fits the view goes along with the current zoom, so the
    // rule can compare the two.
    query.pdfFitScale = ZoomPolicy::openingScale(canvas().noteViewport().viewSize().width(),
                                                 m_pdfView->layout().widestWidth());
    query.selectionPanMayBegin = m_pageText->isDragging();
    // The namespace is needed: inside this class the bare name finds the member function, which
    // takes a point and not a query.
    return editor::canDragPane(query);
}

// Records where the note is scrolled to as the pane starts to move. Without a note there is no
// offset to hold, and the pin is told so.
void NoteEditorController::paneMovementBegan()
{
    m_panePin.began(m_note ? std::optional(canvas().noteViewport().contentOffset()) : std::nullopt);
}

// Meant to be called repeatedly while the pane moves: it puts the vertical scroll position back to
// the one the pin works out from the offset recorded at the start. The horizontal position is left
// as it is.
void NoteEditorController::pinDuringPaneMovement()
{
    if (!m_note)
        return;
    const canvas::NoteViewport &viewport = canvas().noteViewport();
    // The zoom follows the pane's width while it is the opening fit of the widest page.
    const double fit = ZoomPolicy::openingScale(viewport.viewSize().width(), m_pdfView->layout().widestWidth());
    // Both values come from floating point arithmetic, so they count as equal within a small
    // tolerance. A zoom of 1.25 against a fit of 1.2500000004 follows the width; a zoom of 1.3,
    // chosen by the user, does not.
    const bool followsWidth = std::abs(viewport.zoomScale() - fit) < 1e-6;
    const std::optional<double> y = m_panePin.pinnedY(followsWidth, viewport.contentInsets().top());
    // An offset that is already right is not set again, which spares the canvas a needless scroll
    // at each step of the movement.
    if (y && viewport.contentOffset().y() != *y)
        canvas().setContentOffset(QPointF(viewport.contentOffset().x(), *y));
}

void NoteEditorController::paneAnimationEnded()
{
    // The last correction still needs the recorded offset, so it is made before the pin is told
    // that the movement is over.
    pinDuringPaneMovement();
    m_panePin.animationEnded();
}

void NoteEditorController::finishEditing(std::function<void()> continuation)
{
    m_flush->finishEditing(std::move(continuation));
}

// Numbers that name no mode are ignored before the cast: 0 and kModeCount - 1 pass, -1 and
// kModeCount do not.
void NoteEditorController::changeCase(int mode)
{
    if (mode >= 0 && mode < kModeCount)
        m_modes->changeCase(CASENAME(mode));
}

// Goes to the resting mode first and chooses the tool second, so a mode that the tool brings with
// it is the one that remains. A wide toolbar starts with no tool, a narrow one with the text tool.
void NoteEditorController::resetForIdiom(bool wideToolbar)
{
    changeCase(int(CASENAME::WAITING));
    m_actions->chooseTool(wideToolbar ? toolbars::AnnotationTool::None : toolbars::AnnotationTool::Text);
}

// Runs at each change of the viewport, so it has to return quickly when the selection is still in
// view. The overlay is tested first because the viewport can also change while the editor is being
// destroyed.
void NoteEditorController::deselectIfScrolledOut()
{
    if (!m_floatingView || !selectionScrolledOut(currentMode(), m_transform->state(), m_floatingView->selectedRecords(),
                                                 m_floatingView->lassoPath(), canvas().noteViewport().visibleNoteRect()))
        return;
    // The loop goes before the selection, so the handlers of the emptied selection no longer find
    // a lasso around it.
    m_surfaces->clearLasso();
    m_surfaces->deselectAll();
    // The empty selection normally returns the mode to the tool's resting one; make sure of it.
    if (isSelectionMode(currentMode()))
        changeCase(int(CASENAME::WAITING));
}

// The toolbar first takes on the style of the selected objects, read from the main context, and
// then the mode follows. When modeForSelection answers none the switch is left out, since applying
// the same mode again would run all of its steps.
void NoteEditorController::selectionDidChange()
{
    m_actions->followSelection(toolbarStyleForSelection(
        readSelectedObjectStyles(*m_floatingView, *m_manager.mainThreadManagedObjectContext())));
    if (const auto mode = ModeMachine::modeForSelection(m_modes->mode(), m_floatingView->selection().isEmpty()))
        m_modes->changeCase(*mode);
}

QList<overlay::MenuItem> NoteEditorController::menuItems() const
{
    return m_contextMenu->items(menuNoteState());
}

// Opens the menu on the next turn of the event loop, once the mouse release or other handler that
// asked for it has returned. The note may be closed or the selection gone by then, so both are
// checked again. With this object as the timer's context, the call is dropped if the editor is
// destroyed first.
void NoteEditorController::openSelectionMenuSoon(const QRectF &target)
{
    QTimer::singleShot(0, this, [this, target] {
        if (m_note && !m_floatingView->selection().isEmpty())
            m_contextMenu->openSelectionMenu(target, menuNoteState());
    });
}

CanvasContextMenu::NoteState NoteEditorController::menuNoteState() const
{
    return {m_note != nullptr, isNotebook(), m_notesFlavour};
}

bool NoteEditorController::performMenuAction(overlay::OverlayAction action, const QPointF &notePoint)
{
    return m_note && m_menuActions->perform(action, notePoint);
}

bool NoteEditorController::convertSelectionToInline()
{
    return m_note && m_menuActions->convertSelectionToInline();
}

bool NoteEditorController::convertSelectionToFloating()
{
    return m_note && m_menuActions->convertSelectionToFloating();
}

// The brush becomes the pen's as well as that of the selected strokes, so the next stroke matches
// them. Null changes neither.
void NoteEditorController::applyBrushToSelection(const std::shared_ptr<ink::BrushBase> &brush)
{
    if (!brush)
        return;
    m_penInput->setPenBrush(brush);
    applyBrushToSelectedStrokes(floatingView(), *brush);
}

void NoteEditorController::applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style)
{
    m_fontTarget->applyFontToSelection(style);
}

// Lays the frame out again for the current zoom. It is called when the viewport, the selection or
// the geometry of a running transform changes, so it must cope with being called at any stage of
// the editor's life.
void NoteEditorController::refreshSelectionFrame()
{
    if (!m_transform)
        return;  // being destroyed: the overlay may still report its selection going
    m_selectionFrame->setLayout(m_transform->refreshSelectionFrame(canvas().noteViewport().zoomScale()));
    // The pen input is made after the signals that lead here are connected, and it is dropped
    // before the transform is, so it can be null on either side.
    if (m_penInput) {
        peninput::FloatingSelectionView &selection = m_penInput->selectionView();
        selection.refreshLassoLayer();
        // No lasso is shown while the selection is moved, turned or scaled; it comes back where the
        // objects went.
        if (QGraphicsPathItem *lasso = selection.selectorLayer())
            lasso->setVisible(!m_transform->isRunning());
    }
}

// Offers an event of the canvas to its takers in a fixed order and returns true when it is used
// up. Undo and redo come first, then a form field, a flash card and a text box being typed in, and
// last the mouse, the drops, the menu and the canvas's own keys. If the arrow keys below stood
// above the typing hosts, they would move the selected text box where the user means to move the
// caret.
bool NoteEditorController::editorEvent(QObject *watched, QEvent *event)
{
    if (!m_note)
        return false;
    // Undo and redo keys work in every mode, while text is typed too: the typing is saved first.
    if (event->type() == QEvent::KeyPress && (watched == &canvas() || watched == canvas().viewport())) {
        auto *key = static_cast<QKeyEvent *>(event);
        const EditorCommand command = commandForKey(key->key(), key->modifiers());
        if (command == EditorCommand::Undo || command == EditorCommand::Redo) {
            // The key is used up whether or not the command could do anything, so an undo with
            // nothing left to undo does not reach the text being typed as an ordinary key.
            perform(command);
            return true;
        }
    }
    // A form field being typed in has the other keys, straight from the view (which scrolls with arrows,
    // Space, Home and End otherwise) and before the window's menu shortcuts. Undo and redo above store its
    // text first.
    if (m_formFields->isTyping() && watched == &canvas()) {
        // Qt sends this event before it looks for a matching shortcut. Accepting it makes the key
        // arrive as a normal key press, which the next branch hands to the scene and so to the
        // field that has the focus.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            QCoreApplication::sendEvent(canvas().scene(), event);
            return true;
        }
    }
    // The mouse input hears of a press before the typing hosts see it. Told any later, it would
    // miss a press that a host consumes or passes through.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        watched == canvas().viewport())
        m_mouse->pressArriving();
    // PassThrough leaves at once with false: the event goes on to Qt's own handling, and neither
    // the text box host nor the canvas code below looks at it. Only NotMine lets the routing
    // continue.
    switch (m_cardTyping->filterEvent(watched, event)) {
    case FlashCardTyping::Handling::Consumed: return true;
    case FlashCardTyping::Handling::PassThrough: return false;
    case FlashCardTyping::Handling::NotMine: break;
    }
    switch (m_freeText->filterEvent(watched, event)) {
    case FreeTextEditingHost::Handling::Consumed: return true;
    case FreeTextEditingHost::Handling::PassThrough: return false;
    case FreeTextEditingHost::Handling::NotMine: break;
    }
    canvas::NoteCanvasView &view = canvas();
    // Mouse, gesture, drag and menu events of a scroll area arrive at its viewport, while keys go
    // to the view that has the focus; hence the two different tests on the watched object.
    if (watched == view.viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return m_mouse->mouseEvent(event);
        case QEvent::NativeGesture:
            return m_mouse->nativeGesture(event);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return m_drops->handle(event);
        case QEvent::ContextMenu:
            return m_contextMenu->open(*static_cast<QContextMenuEvent *>(event), menuNoteState());
        default:
            break;
        }
    }
    if (watched == &view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The arrow keys move what is selected (Shift: ten points); with nothing selected they scroll.
        const bool plainOrShift = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        // Keys that give no step, such as letters, fall through to the routing below. So does an
        // arrow key with Ctrl, which fails the modifier test, while the keypad flag is let through
        // because some platforms set it for the arrow keys.
        if (plainOrShift && !m_textLayer->isEditing() && !m_floatingView->selection().isEmpty())
            if (const std::optional<QPointF> step = overlay::nudgeStep(key->key(), key->modifiers())) {
                m_floatingView->selectionCommands().moveSelection(step->x(), step->y());
                return true;
            }
        const CanvasKeyRoute route = canvasKeyRoute(key->key(), key->modifiers(), m_textLayer->isEditing(), isNotebook());
        switch (route) {
        case CanvasKeyRoute::NotMine:
            return false;
        case CanvasKeyRoute::EndParagraphEditing:
            m_textLayer->endEditing();
            return true;
        case CanvasKeyRoute::PageNotebookUp:
        case CanvasKeyRoute::PageNotebookDown:
            pageNotebook(view, m_textList->param(), pageHeight(), route == CanvasKeyRoute::PageNotebookUp);
            return true;
        case CanvasKeyRoute::Command:
            perform(commandForKey(key->key(), key->modifiers()));
            return true;
        }
    }
    return false;
}

double NoteEditorController::minZoomScale()
{
    // A notebook zooms within its text list's limits.
    return isNotebook() ? m_textList->param().cvMinScale : ZoomPolicy::kMinimum;
}

double NoteEditorController::maxZoomScale()
{
    return isNotebook() ? m_textList->param().cvMaxScale : ZoomPolicy::kMaximum;
}

double NoteEditorController::zoomScale() const
{
    return canvas().noteViewport().zoomScale();
}

void NoteEditorController::setLiveLayersShown(bool shown)
{
    m_floatingView->setShown(shown);
}

// Shows the note as the given context holds it. Null or the main context stands for the live note,
// and so does a context in which the note cannot be found. m_note itself does not change here: the
// copy goes into m_noteCopy, and the page view and text list are given whichever of the two is
// shown.
void NoteEditorController::switchNoteContext(const std::shared_ptr<store::ManagedObjectContext> &context)
{
    if (!m_note)
        return;
    const auto live = m_manager.mainThreadManagedObjectContext();
    std::shared_ptr<persistence::Note> shown = m_note;
    if (context && context != live) {
        auto found = context->existingObjectWithID(m_note->objectID());
        if (auto copy = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr)
            shown = std::move(copy);
    }
    // Back to a live note the views already show: nothing to do (every note opened passes here).
    if (shown == m_note && !m_noteCopy && m_pdfView->section() == m_note && !m_textList->isReadOnly())
        return;
    // Set before the pages and the text are loaded, so a reload asked for in the meantime picks
    // the same note.
    m_noteCopy = shown != m_note ? shown : nullptr;
    showPagesOf(shown);
    if (!isNotebook())
        return;
    const bool readOnly = m_noteCopy != nullptr;
    // The list is loaded again only when the note or its read-only state differs. Asking for the
    // same copy a second time leaves its scroll state and cells alone.
    if (m_textList->section() == shown && m_textList->isReadOnly() == readOnly)
        return;
    // What was typed into the live text is written before the list lets go of it.
    if (!m_textList->isReadOnly())
        m_textList->flushPendingSave();
    // The layer shows the paragraphs of the list, so it is emptied before the list closes the note
    // under it.
    m_textLayer->clear();
    m_textList->closeNote();
    m_textList->setReadOnly(readOnly);
    m_textList->loadNote(shown);
    m_placement->syncPageFrames();
}

// For changes made inside the copy on show; without a copy there is nothing to do. The pages are
// loaded again only if their bytes differ, and the paragraphs are refreshed in place.
void NoteEditorController::noteCopyChanged()
{
    if (!m_noteCopy)
        return;
    showPagesOf(m_noteCopy);
    if (m_textList->isReadOnly() && m_textList->section())
        m_textList->updateUI(false);
}

// Take a live note with pages A and B. A copy with A and B matches the bytes shown and is not the
// live note, so the view stays bound to the live one. A copy with A, B and C differs and is
// loaded. Going back to the live note then differs again and is loaded too. If the copy on show
// has come to equal the live note, the bytes match, but the view is bound to the copy, so the live
// note is loaded all the same.
void NoteEditorController::showPagesOf(const std::shared_ptr<persistence::Note> &note)
{
    // The page view reads its pages from the note it is given; it is loaded again only when the pages
    // differ from those it shows (a copy whose pages a recording did not touch keeps the live view).
    QList<QByteArray> pages;
    for (const auto &slice : pdfview::NotePages::sliceBytes(*note))
        pages.append(slice.bytes);
    // The bytes are read from the page view's present note on first use after a note was opened or
    // its pages reloaded, and kept for the comparisons after that. With no note in the view the
    // list stays empty.
    if (!m_shownPageBytes) {
        m_shownPageBytes.emplace();
        if (const auto &current = m_pdfView->section())
            for (const auto &slice : pdfview::NotePages::sliceBytes(*current))
                m_shownPageBytes->append(slice.bytes);
    }
    // A copy with the pages shown keeps the view as it is; the live note is always given back its own.
    const bool bound = m_pdfView->section() == note;
    if (pages == *m_shownPageBytes && (bound || note != m_note))
        return;
    m_placement->pagesReloading(m_pdfView->hasDocument() && m_pdfView->layout().pageCount() > 0);
    m_pdfView->tearDown();
    m_pdfView->loadNote(note);
    m_placement->syncPageFrames();
    m_shownPageBytes = std::move(pages);
}

void NoteEditorController::showReplayParagraphs(bool shown)
{
    if (!isNotebook())
        return;
    if (shown)
        m_textList->showTempParagraphs();
    else
        m_textList->removeTempParagraphs();
}

QHash<QString, QRectF> NoteEditorController::paragraphCells() const
{
    return isNotebook() ? m_textList->frames().cellFrames : QHash<QString, QRectF>();
}

// A record without a cell gives no value, so a caller can tell it from a paragraph whose frame is
// empty.
std::optional<QRectF> NoteEditorController::paragraphFrame(const QString &recordName) const
{
    const auto &cells = m_textList->frames().cellFrames;
    const auto found = cells.constFind(recordName);
    return found == cells.cend() ? std::nullopt : std::optional<QRectF>(*found);
}

std::optional<double> NoteEditorController::replayParagraphAt(const QPointF &notePoint) const
{
    return isNotebook() ? m_textList->tempParagraphAtPoint(notePoint) : std::nullopt;
}

double NoteEditorController::textListWidth() const
{
    return m_textListAnswers->textListWidth();
}

// The first page stands for the whole note. Before any page is laid out the default height is
// used, so paging by this height does not come down to a step of zero.
double NoteEditorController::pageHeight() const
{
    const pdf::NoteLayout layout = m_pdfView->layout();
    return layout.pageCount() > 0 ? layout.pageRect(0).height() : pdf::kDefaultPageHeight;
}

std::optional<double> NoteEditorController::openingZoomScale(double widestPageWidth) const
{
    // A notebook zooms by its text list's rules (NotebookZoom), not by the opening fit.
    if (isNotebook())
        return std::nullopt;
    return m_placement->openingZoomScale(widestPageWidth);
}

// Brings the zoom inside the limits of the open note: with limits of 0.5 and 2, a zoom of 3
// becomes 2 and 1.2 stays. std::clamp requires that the minimum is not above the maximum, which
// for a notebook depends on the values its text list supplies.
void NoteEditorController::applyZoomScale()
{
    m_pdfView->setScaleFactor(std::clamp(m_pdfView->scaleFactor(), minZoomScale(), maxZoomScale()));
}

// The new page width goes to the text list first, and the content size is read from it afterwards,
// so the size reported takes in any change the width made.
void NoteEditorController::pdfDocumentReloaded()
{
    m_placement->syncPageFrames();
    if (isNotebook()) {
        m_textList->setPageWidth(m_textListAnswers->pageWidth());
        m_textListAnswers->textListContentHeightDidChange(m_textList->param().cvWidth, m_textList->param().cvHeight);
    }
}

pdfview::MainTopViewController *NoteEditorController::mainTopViewController()
{
    return m_containerAlerts.get();
}

// The controller and the surfaces must hold the same hook, so both are set together. Null is
// allowed, and the uses in this class test for it.
void NoteEditorController::setPdfContentEdit(PdfContentEditHook *edit)
{
    m_pdfEdit = edit;
    m_surfaces->setPdfContentEdit(edit);
}

// Neither argument is used: the place to edit comes from the page text selected, and without a
// selection nothing happens.
void NoteEditorController::beginPDFTextEdit(int, const QString &)
{
    if (!m_pdfEdit || !m_pageText->hasSelection())
        return;
    const QList<QRectF> lines = m_pageText->selection().selectionRects();
    if (lines.isEmpty())
        return;
    // The centre of the first selected line is the target: a line at (100, 40) measuring 200 by 20
    // gives (200, 50). It is taken before the selection is cleared, because the lines come from
    // that selection.
    const QPointF at = lines.front().center();
    m_pageText->clearSelection();
    m_actions->chooseTool(toolbars::AnnotationTool::EditText);
    m_pdfEdit->beginTextEditAt(at);
}

// A handler that was set closes the pane in its own way; without one the note is closed and the
// editor stays, empty.
void NoteEditorController::closeNotePane(bool)
{
    if (m_closePane)
        m_closePane();
    else
        closeNote();
}

// Opens at the first page. If the note cannot be found, openNote leaves the present one open.
void NoteEditorController::openReplacementNote(const std::shared_ptr<persistence::Note> &note)
{
    if (note)
        openNote(note->objectID(), 0);
}

}  // namespace editor
