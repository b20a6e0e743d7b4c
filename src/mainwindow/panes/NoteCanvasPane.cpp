#include "mainwindow/panes/NoteCanvasPane.h"

#include "editor/NoteEditorController.h"
#include "peninput/PenToolButtons.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mainwindow {

editor::EditorCommand editorCommandFor(MenuAction action)
{
    using editor::EditorCommand;
    switch (action) {
    case MenuAction::Undo:
        return EditorCommand::Undo;
    case MenuAction::Redo:
        return EditorCommand::Redo;
    case MenuAction::Copy:
    case MenuAction::OnCopy:
        return EditorCommand::Copy;
    case MenuAction::Paste:
        return EditorCommand::Paste;
    case MenuAction::Delete:
        return EditorCommand::Delete;
    case MenuAction::ZoomIn:
        return EditorCommand::ZoomIn;
    case MenuAction::ZoomOut:
        return EditorCommand::ZoomOut;
    default:
        return EditorCommand::None;
    }
}

NoteCanvasPane::NoteCanvasPane(MainWindowServices &services) : m_services(services)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("notePane"));
    m_widget->setAutoFillBackground(true);
    m_widget->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeNote"));
    QObject::connect(close, &QPushButton::clicked, m_widget, [this] { m_services.closeNotePane(); });
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("noteTitle"));
    QFont font = m_title->font();
    font.setBold(true);
    m_title->setFont(font);
    bar->addWidget(close);
    bar->addWidget(m_title, 1, Qt::AlignCenter);
    layout->addLayout(bar);

    // The history recorder the application made is the manager that runs undo and redo.
    auto *history = dynamic_cast<persistence::HistoryManager *>(services.persistenceManager().historyRecorder());
    m_controller = new editor::NoteEditorController(services.persistenceManager(), history, m_widget);
    m_controller->setClosePane([this] { m_services.closeNotePane(); });
    bar->addWidget(new peninput::PenToolButtons(m_controller->penInput()));
    layout->addWidget(m_controller->widget(), 1);
}

NoteCanvasPane::~NoteCanvasPane()
{
    delete m_widget;
}

bool NoteCanvasPane::canDraggableInStackScrollView(const PanInfo &pan)
{
    return std::abs(pan.translationX) > std::abs(pan.translationY);
}

void NoteCanvasPane::didClosed()
{
    flushPendingSaves();
    closeNote();
    m_services.notePaneDidClose();
}

void NoteCanvasPane::openNote(const store::ObjectID &note, int page)
{
    if (!m_controller->openNote(note, page))
        return;
    m_title->setText(m_controller->note()->displayName());
    m_controller->widget()->setFocus(Qt::OtherFocusReason);
}

void NoteCanvasPane::closeNote()
{
    m_controller->closeNote();
    m_title->clear();
}

std::optional<QString> NoteCanvasPane::openNoteRecordName() const
{
    return m_controller->openNoteRecordName();
}

void NoteCanvasPane::showPage(int page)
{
    m_controller->showPage(page);
}

void NoteCanvasPane::flushPendingSaves()
{
    m_controller->flushPendingSaves();
}

void NoteCanvasPane::notePagesStored()
{
    m_controller->reloadPages();
}

bool NoteCanvasPane::hasEditor() const
{
    return m_controller->openNoteRecordName().has_value();
}

bool NoteCanvasPane::overlayHasSelection() const
{
    return m_controller->hasSelection();
}

bool NoteCanvasPane::pasteboardHasAnnotations() const
{
    return editor::NoteEditorController::pasteboardHasAnnotations();
}

void NoteCanvasPane::performCommand(MenuAction action)
{
    m_controller->perform(editorCommandFor(action));
}

std::unique_ptr<NotePane> makeNoteCanvasPane(MainWindowServices &services)
{
    return std::make_unique<NoteCanvasPane>(services);
}

}  // namespace mainwindow
