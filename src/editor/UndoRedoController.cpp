/*
 * A request goes through start(), which claims m_isUndoing, then the flush, then runStep(), which
 * frees the flag once the step is saved or did not start. While the flag is held, start() refuses
 * everything. refresh() compares with m_known, so the listener hears only of changes.
 */
#include "editor/UndoRedoController.h"

#include "editor/EditingFlush.h"

#include <QPointer>

namespace editor {

UndoRedoController::UndoRedoController(HistoryAccess &history, EditingFlush &flush, PendingEdits &edits)
    : m_history(history), m_flush(flush), m_edits(edits)
{
}

bool UndoRedoController::canUndo()
{
    return m_history.hasUndoTarget() && !m_edits.hasOpenPdfEdit();
}

bool UndoRedoController::canRedo()
{
    return m_history.hasRedoTarget();
}

void UndoRedoController::refresh()
{
    if (!m_history.isAvailable())
        return;
    const bool undo = canUndo();
    const bool redo = canRedo();
    // Undo alone gives 1, redo alone 2, both 3; the -1 left by reset() matches none of them.
    const int state = (undo ? 1 : 0) | (redo ? 2 : 0);
    if (state == m_known)
        return;
    m_known = state;
    if (m_changed)
        m_changed(undo, redo);
}

void UndoRedoController::historyDidSave()
{
    QMetaObject::invokeMethod(&m_mainThread, [this] { refresh(); }, Qt::QueuedConnection);
}

void UndoRedoController::reset()
{
    m_known = -1;
    refresh();
}

bool UndoRedoController::start(bool isUndo)
{
    if (m_isUndoing)
        return false;
    // A stroke or text still waiting for its save becomes the step's target once written; an open PDF
    // edit lets undo go on to close it.
    const bool target = isUndo ? m_history.hasUndoTarget() : m_history.hasRedoTarget();
    const bool pending = m_edits.hasPendingStroke() || m_edits.hasPendingText();
    if (!target && !pending && !(isUndo && m_edits.hasOpenPdfEdit()))
        return false;
    // Claimed before the flush, so a request made while edits are still being written is refused.
    m_isUndoing = true;
    QPointer<QObject> alive(&m_mainThread);
    m_flush.finishEditing([this, alive, isUndo] {
        if (alive)
            runStep(isUndo);
    });
    return true;
}

void UndoRedoController::runStep(bool isUndo)
{
    if (m_before)
        m_before();
    // m_mainThread dies with the controller, so a save that completes later finds a null pointer
    // and touches no member.
    QPointer<QObject> alive(&m_mainThread);
    const bool started = m_history.step(isUndo, [this, alive] {
        if (!alive)
            return;
        m_isUndoing = false;
        if (m_finished)
            m_finished();
        refresh();
    });
    // The callback does not run in this case, so the flag has to be freed here.
    if (!started) {
        m_isUndoing = false;
        refresh();
    }
}

}  // namespace editor
