#include "mainwindow/panes/NoteToolbarAdapter.h"

#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "peninput/NotePenInput.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QCoreApplication>
#include <QTimer>

namespace mainwindow {

using toolbars::AnnotationTool;
using PenTool = peninput::NotePenInput::Tool;

NoteToolbarAdapter::NoteToolbarAdapter(editor::NoteEditorController &controller, persistence::PersistenceManager &manager,
                                       persistence::HistoryManager *history, toolbars::IPadToolbarController &toolbar,
                                       QObject *parent)
    : QObject(parent), m_controller(controller), m_history(history), m_toolbar(&toolbar),
      m_alive(std::make_shared<std::atomic<bool>>(true))
{
    // Every store write ends in a save of one of the two root contexts: undo and redo follow each one.
    for (const auto &context : {manager.mainThreadManagedObjectContext(), manager.privateObjectContext()}) {
        if (!context)
            continue;
        m_saves.push_back(context->addDidSaveObserver([this, alive = m_alive](const store::ContextDidSaveNotification &) {
            if (!alive->load())
                return;
            QMetaObject::invokeMethod(qApp, [this, alive] {
                if (alive->load())
                    scheduleHistoryRefresh();
            }, Qt::QueuedConnection);
        }));
    }
    m_controller.setHistoryStepFinished([this] { scheduleHistoryRefresh(); });
    connect(&m_controller.penInput(), &peninput::NotePenInput::toolChanged, this, [this](PenTool tool) {
        if (!m_toolbar)
            return;
        toolbars::TabletToolbarModel &model = m_toolbar->model();
        const bool drawing = tool != PenTool::Select;
        if (drawing && model.currentAnnotationTool() != AnnotationTool::Brush)
            model.selectTool(AnnotationTool::Brush, false);
        else if (!drawing && model.currentAnnotationTool() == AnnotationTool::Brush)
            model.selectTool(AnnotationTool::None, false);
    });
    m_toolbar->setDelegate(this);
}

NoteToolbarAdapter::~NoteToolbarAdapter()
{
    m_alive->store(false);
    m_saves.clear();
    if (m_toolbar && m_toolbar->model().delegate() == this)
        m_toolbar->setDelegate(nullptr);
}

void NoteToolbarAdapter::scheduleHistoryRefresh()
{
    // The history context merges the save on its own turn of the event loop: read it after that.
    QTimer::singleShot(0, this, [this] {
        if (m_toolbar)
            m_toolbar->model().historyChanged();
    });
}

void NoteToolbarAdapter::noteChanged()
{
    if (!m_toolbar)
        return;
    const auto &note = m_controller.note();
    m_toolbar->model().setDocumentTitle(note ? note->displayName() : QString());
    if (!note)
        m_toolbar->model().selectTool(AnnotationTool::None, false);
    m_toolbar->model().historyChanged();
}

void NoteToolbarAdapter::toolSelected(AnnotationTool tool)
{
    // The pen input knows drawing and selecting; the tools without a mode of their own select.
    m_controller.flushPendingSaves();
    m_controller.penInput().setTool(tool == AnnotationTool::Brush ? PenTool::Pen : PenTool::Select);
}

void NoteToolbarAdapter::undo()
{
    m_controller.perform(editor::EditorCommand::Undo);
}

void NoteToolbarAdapter::redo()
{
    m_controller.perform(editor::EditorCommand::Redo);
}

bool NoteToolbarAdapter::canUndo() const
{
    const std::optional<QString> note = m_controller.openNoteRecordName();
    if (!m_history || !note)
        return false;
    return m_history->undoRedoTargets(*note, *m_history->setUpHistoryContext()).undo != nullptr;
}

bool NoteToolbarAdapter::canRedo() const
{
    const std::optional<QString> note = m_controller.openNoteRecordName();
    if (!m_history || !note)
        return false;
    return m_history->undoRedoTargets(*note, *m_history->setUpHistoryContext()).redo != nullptr;
}

void NoteToolbarAdapter::setShapeKind(int kind)
{
    if (!m_toolbar || !m_controller.note())
        return;
    const toolbars::ShapeProperties &shape = m_toolbar->model().shape();
    m_controller.floatingView().addShape(std::nullopt, kind, shape.selectedShapeBackColor,
                                         shape.selectedShapeBorderColor, shape.selectedShapeBorderSize);
}

void NoteToolbarAdapter::finishEditing(std::function<void()> then)
{
    m_controller.flushPendingSaves();
    then();
}

void NoteToolbarAdapter::eraserSelected()
{
    m_controller.penInput().setTool(PenTool::Eraser);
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

void NoteToolbarAdapter::toggleThumbnails()
{
    if (m_toggleThumbnails)
        m_toggleThumbnails();
}

bool NoteToolbarAdapter::hasOpenNote() const
{
    return m_controller.note() != nullptr;
}

bool NoteToolbarAdapter::isNotebook() const
{
    const auto &note = m_controller.note();
    return note && note->isNotebook().value_or(false);
}

void NoteToolbarAdapter::insertImage(const QImage &image)
{
    if (m_controller.note())
        m_controller.floatingView().addImage(image, std::nullopt, 1.0);
}

}  // namespace mainwindow
