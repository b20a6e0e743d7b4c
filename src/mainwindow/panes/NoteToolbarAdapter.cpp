/*
 * Joins the wide toolbar to the note's editor in both directions. Signals of the editor's actions
 * update the toolbar's model, and the toolbar calls this object as its delegate, which passes each
 * request to the editor, to the replay session or to a callback the pane has set. Requests whose
 * callback or session is not set do nothing. The adapter keeps little state of its own: whether
 * PDF content is being edited, and the current replay session with its list.
 */
#include "mainwindow/panes/NoteToolbarAdapter.h"

#include "editor/EditorActions.h"
#include "editor/EraserClearing.h"
#include "editor/NoteEditorController.h"
#include "media/replay/ReplayListMenu.h"
#include "media/replay/ReplaySession.h"
#include "overlay/FloatingView.h"
#include "peninput/NotePenInput.h"
#include "persistence/entities/Note.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QCursor>
#include <QMessageBox>

#include <utility>

namespace mainwindow {

using toolbars::AnnotationTool;

NoteToolbarAdapter::NoteToolbarAdapter(editor::NoteEditorController &controller,
                                       toolbars::IPadToolbarController &toolbar, QObject *parent)
    : QObject(parent), m_controller(controller), m_toolbar(&toolbar)
{
    editor::EditorActions &actions = m_controller.actions();
    // A tool the editor chose by itself (a key, the stylus's eraser end) shows on the toolbar. The
    // toolbar's own choices come back here too, as a tool it already shows or is about to.
    connect(&actions, &editor::EditorActions::toolChanged, this, [this](AnnotationTool tool) {
        // A press on the toolbar runs toolSelected, then chooseTool, and arrives here again; the
        // comparison ends that circle once the model already holds the tool.
        if (m_toolbar && m_toolbar->model().currentAnnotationTool() != tool)
            m_toolbar->model().selectTool(tool, false);
    });
    // "Style" on a selection shows its tool's row; the toolbar's button is not pressed, so the mode stays.
    connect(&actions, &editor::EditorActions::selectionToolShown, this, [this](AnnotationTool tool) {
        // Unlike above, the tool is selected even if it is the current one, because the row may
        // have to be shown again.
        if (m_toolbar)
            m_toolbar->model().selectTool(tool, false);
    });
    // The editor reads its history again after every save and every undo or redo step.
    connect(&actions, &editor::EditorActions::undoRedoChanged, this, [this](bool canUndo, bool canRedo) {
        if (!m_toolbar)
            return;
        m_toolbar->model().setUndoEnabled(canUndo);
        m_toolbar->model().setRedoEnabled(canRedo);
    });
    // A selection of shapes shows its kind, border and fill on the shape row.
    connect(&actions, &editor::EditorActions::selectionStyleChanged, this,
            [this](const editor::ToolbarSelectionStyle &style) {
                // Other kinds of selection leave the shape row as it was rather than clearing it.
                if (!m_toolbar || style.kind != editor::ToolbarSelectionStyle::Kind::Shape)
                    return;
                m_toolbar->model().syncShapeItems(style.shapeIndex, style.shapeBorder, style.shapeFill,
                                                  double(style.shapeBorderSize));
            });
    // While a PDF text or image is open the edit-PDF row holds only Done; when the edit ends it shows the
    // Edit tool's own row again (a tool chosen meanwhile has a row of its own already).
    connect(&actions, &editor::EditorActions::modeChanged, this, [this](editor::CASENAME mode) {
        const bool editing = mode == editor::CASENAME::PDFEITTEXTING;
        // The new state is stored before any return, so the next change is compared with the true
        // last mode. Only entering or leaving PDF editing goes on; a change between two other
        // modes, or a repeat of the same one, stops below.
        const bool wasEditing = std::exchange(m_pdfContentEditing, editing);
        if (!m_toolbar || editing == wasEditing)
            return;
        if (editing)
            m_toolbar->model().showEditPDFDoneBar();
        else if (m_toolbar->model().currentAnnotationTool() == AnnotationTool::EditText)
            m_toolbar->model().showEditPDFBar();
    });
    connect(&actions, &editor::EditorActions::documentTitleChanged, this, [this](const QString &title) {
        if (m_toolbar)
            m_toolbar->model().setDocumentTitle(title);
    });
    // Done last, so the toolbar's first call finds the connections above in place.
    m_toolbar->setDelegate(this);
}

NoteToolbarAdapter::~NoteToolbarAdapter()
{
    // Cleared only while it still points here: a delegate set later by someone else must stay, but
    // one left pointing at this object would dangle.
    if (m_toolbar && m_toolbar->model().delegate() == this)
        m_toolbar->setDelegate(nullptr);
}

void NoteToolbarAdapter::noteChanged()
{
    if (!m_toolbar)
        return;
    // The title is handed over as a value, while historyChanged carries none and only announces
    // the change.
    m_toolbar->model().setDocumentTitle(m_controller.documentTitle());
    m_toolbar->model().historyChanged();
}

void NoteToolbarAdapter::toolSelected(AnnotationTool tool)
{
    m_controller.actions().chooseTool(tool);
}

void NoteToolbarAdapter::undo()
{
    m_controller.actions().undo();
}

void NoteToolbarAdapter::redo()
{
    m_controller.actions().redo();
}

bool NoteToolbarAdapter::canUndo() const
{
    // Without a note the answer is no, and the editor's history is not asked.
    return m_controller.note() && m_controller.actions().canUndo();
}

bool NoteToolbarAdapter::canRedo() const
{
    return m_controller.note() && m_controller.actions().canRedo();
}

void NoteToolbarAdapter::setShapeKind(int kind)
{
    // The kind is dropped when no note is open; the border and colour setters below pass their
    // values on either way.
    if (m_controller.note())
        m_controller.actions().setShapeKind(kind);
}

void NoteToolbarAdapter::setShapeBorderSize(int points)
{
    m_controller.actions().setShapeBorderSize(points);
}

void NoteToolbarAdapter::setShapeBorderColor(const QColor &color)
{
    m_controller.actions().setShapeBorderColor(color);
}

void NoteToolbarAdapter::setShapeFillColor(const QColor &color)
{
    m_controller.actions().setShapeFillColor(color);
}

void NoteToolbarAdapter::finishEditing(std::function<void()> then)
{
    m_controller.finishEditing(std::move(then));
}

void NoteToolbarAdapter::eraserSelected()
{
    // Has to be read before chooseEraser, which changes the tool; afterwards a first press could
    // not be told from a press on an eraser already in use. The options open only if the callback
    // and the defaults are both set and eraserOptionsShouldOpen agrees.
    const bool wasEraser = m_controller.actions().drawingTool() == editor::DrawingTool::Eraser;
    m_controller.actions().chooseEraser();
    if (m_showEraserOptions && m_defaults && editor::eraserOptionsShouldOpen(wasEraser, *m_defaults))
        m_showEraserOptions();
}

void NoteToolbarAdapter::drawWithPencilChanged(bool pencil)
{
    // The switch decides alone whether the mouse and fingers draw.
    m_controller.penInput().setStylusOnly(pencil);
    m_controller.actions().setShouldDrawWithPencil(pencil);
}

void NoteToolbarAdapter::pasteAtCenter()
{
    m_controller.perform(editor::EditorCommand::Paste);
}

void NoteToolbarAdapter::closeEditorPane()
{
    if (m_close)
        m_close();
}

void NoteToolbarAdapter::toggleThumbnails(std::optional<bool> sidebar)
{
    // The optional is passed on untouched, so the pane can tell an absent value from true or
    // false.
    if (m_toggleThumbnails)
        m_toggleThumbnails(sidebar);
}

void NoteToolbarAdapter::exportNote()
{
    // This request and the next four need an open note as well as a callback; with either lacking,
    // the press has no effect.
    if (m_controller.note() && m_exportNote)
        m_exportNote();
}

void NoteToolbarAdapter::convertToWord()
{
    if (m_controller.note() && m_convertToWord)
        m_convertToWord();
}

void NoteToolbarAdapter::collaborateNote()
{
    if (m_controller.note() && m_collaborateNote)
        m_collaborateNote();
}

void NoteToolbarAdapter::openSearch()
{
    if (m_controller.note() && m_openSearch)
        m_openSearch();
}

void NoteToolbarAdapter::selectSearchResult(int index)
{
    if (m_controller.note() && m_selectSearchResult)
        m_selectSearchResult(index);
}

void NoteToolbarAdapter::clearSearchHighlights()
{
    // Asks for no open note, unlike openSearch, so a search can still be ended after its note has
    // closed.
    if (m_endSearch)
        m_endSearch();
}

void NoteToolbarAdapter::finishPDFEditing()
{
    // There may be no PDF edit to finish. The toolbar's row is not touched here; it follows from
    // the modeChanged handler when the edit ends.
    if (editor::PdfContentEditHook *edit = m_controller.pdfContentEdit())
        edit->finishEditing();
}

void NoteToolbarAdapter::addPenClicked()
{
    if (m_addPen)
        m_addPen();
}

void NoteToolbarAdapter::openWatermarkSettings()
{
    if (m_openWatermarkSettings)
        m_openWatermarkSettings();
}

void NoteToolbarAdapter::customStampClicked()
{
    if (m_customStampClicked)
        m_customStampClicked();
}

void NoteToolbarAdapter::showCoverPanel()
{
    if (m_showCoverPanel)
        m_showCoverPanel();
}

bool NoteToolbarAdapter::hasOpenNote() const
{
    return m_controller.note() != nullptr;
}

bool NoteToolbarAdapter::isNotebook() const
{
    const auto &note = m_controller.note();
    // A note that does not say whether it is a notebook counts as not being one.
    return note && note->isNotebook().value_or(false);
}

void NoteToolbarAdapter::addFormFieldClicked(toolbars::FormFieldButton button)
{
    if (!m_addFormField || !m_controller.note())
        return;
    // The callback and button are captured by copy, not through this, so the field can still be
    // added if the editor finishes later, even when m_addFormField has been replaced by then.
    m_controller.finishEditing([add = m_addFormField, button] { add(button); });
}

void NoteToolbarAdapter::insertImage(const QImage &image)
{
    if (m_controller.note())
        m_controller.floatingView().additions().addImage(image, std::nullopt, 1.0);
}

}  // namespace mainwindow

namespace mainwindow {

// Moves the toolbar from one replay session to another; null only detaches the old one. The order
// matters: the old signals are cut and the old list deleted before m_replay changes, so nothing of
// the former session reaches the toolbar afterwards.
void NoteToolbarAdapter::setReplaySession(media::ReplaySession *session)
{
    // Finds the connections by their receiver, so those made below must keep the toolbar as their
    // context object or they would survive the switch.
    if (m_replay)
        disconnect(m_replay, nullptr, m_toolbar, nullptr);
    // The list speaks to the session it was made for.
    delete m_replayList;
    m_replayList = nullptr;
    m_replay = session;
    if (!session || !m_toolbar)
        return;
    // The lambdas may hold a plain pointer because the toolbar is also the context object: Qt
    // drops the connections when it is destroyed.
    auto *toolbar = m_toolbar.data();
    connect(session, &media::ReplaySession::progressChanged, toolbar,
            [toolbar](double seconds) { toolbar->model().setReplayProgress(seconds); });
    connect(session, &media::ReplaySession::playingChanged, toolbar, [toolbar] { toolbar->model().replayStateChanged(); });
    connect(session, &media::ReplaySession::recordingsChanged, toolbar,
            [toolbar](double total) { toolbar->model().setReplayLength(total); });
    connect(session, &media::ReplaySession::failed, toolbar,
            [toolbar](const QString &message) { QMessageBox::warning(toolbar, QStringLiteral("Recording"), message); });
    m_replayList = new media::ReplayListMenu(*session, toolbar);
    // Choosing a recording sets the shown progress to its start.
    connect(m_replayList, &media::ReplayListMenu::recordingChosen, toolbar,
            [toolbar](double start) { toolbar->model().setReplayProgress(start); });
}

void NoteToolbarAdapter::recordTapped()
{
    // This and the replay requests below are passed straight to the session, and are ignored while
    // none is set.
    if (m_replay)
        m_replay->recordTapped();
}

void NoteToolbarAdapter::stopRecording()
{
    if (m_replay)
        m_replay->stopRecording();
}

double NoteToolbarAdapter::loadRecordings()
{
    // No session reads as a total length of 0, and in isReplayPlaying as not playing.
    return m_replay ? m_replay->loadRecordings() : 0;
}

void NoteToolbarAdapter::playReplay()
{
    if (m_replay)
        m_replay->playReplay();
}

void NoteToolbarAdapter::pauseReplay()
{
    if (m_replay)
        m_replay->pauseReplay();
}

void NoteToolbarAdapter::stopReplay()
{
    if (m_replay)
        m_replay->stopReplay();
}

bool NoteToolbarAdapter::isReplayPlaying() const
{
    return m_replay && m_replay->isReplayPlaying();
}

void NoteToolbarAdapter::seekReplay(double seconds)
{
    if (m_replay)
        m_replay->seekReplay(seconds);
}

void NoteToolbarAdapter::replayFromStart()
{
    if (m_replay)
        m_replay->replayFromStart();
}

void NoteToolbarAdapter::setReplaySpeed15x(bool on)
{
    if (m_replay)
        m_replay->setReplaySpeed15x(on);
}

void NoteToolbarAdapter::setReplayAutoScroll(bool on)
{
    if (m_replay)
        m_replay->setReplayAutoScroll(on);
}

void NoteToolbarAdapter::showReplayList()
{
    if (!m_replayList || !m_toolbar)
        return;
    // The button is looked up by object name, so renaming it would silently send the menu to the
    // mouse pointer. When found, the menu opens at its lower left corner: a button 32 high gives
    // the local point (0, 32), mapped to the screen.
    QWidget *anchor = m_toolbar->findChild<QWidget *>(QStringLiteral("toolbarReplayList"));
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    m_replayList->popup(at);
}

}  // namespace mainwindow
