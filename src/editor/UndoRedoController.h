#pragma once

#include <QObject>

#include <functional>

namespace editor {

class EditingFlush;
class PendingEdits;

// The open note's stored history as undo and redo see it.
class HistoryAccess {
public:
    virtual ~HistoryAccess() = default;
    virtual bool hasUndoTarget() = 0;
    virtual bool hasRedoTarget() = 0;
    // False while the open note is deleted: the buttons are then left as they are.
    virtual bool isAvailable() { return true; }
    // Applies the undo (or redo) target and saves; `done` runs on the main thread once saved. False when
    // the step did not start (`done` is then not run).
    virtual bool step(bool isUndo, std::function<void()> done) = 0;
};

// Undo and redo of the open note and the state of their buttons. The state is read again after every save
// (historyDidSave, from any thread: the refresh is posted to the main thread once per save) and reported
// when it changed. An undo or redo first has every pending edit written (EditingFlush) and only then asks
// the history to apply the step; while one runs, further requests are ignored. Main thread only, but for
// historyDidSave.
class UndoRedoController {
public:
    UndoRedoController(HistoryAccess &history, EditingFlush &flush, PendingEdits &edits);

    // Something to undo and no PDF edit open (undoing would first close it).
    bool canUndo();
    bool canRedo();
    bool isUndoing() const { return m_isUndoing; }

    // Reads the state now and reports it when it differs from the last one reported.
    void refresh();
    // A context saved: refreshes on the main thread.
    void historyDidSave();
    // Forgets the state reported (a note opened or closed) and reports the current one.
    void reset();

    // False when nothing was started (nothing to do, or a step still runs).
    bool undo() { return start(true); }
    bool redo() { return start(false); }

    void setStateChanged(std::function<void(bool canUndo, bool canRedo)> changed) { m_changed = std::move(changed); }
    // Runs just before the history applies a step (the selection is marked as the editor's own change).
    void setBeforeStep(std::function<void()> before) { m_before = std::move(before); }
    // Runs after every step once it is saved.
    void setStepFinished(std::function<void()> finished) { m_finished = std::move(finished); }

private:
    bool start(bool isUndo);
    void runStep(bool isUndo);

    HistoryAccess &m_history;
    EditingFlush &m_flush;
    PendingEdits &m_edits;
    bool m_isUndoing = false;
    int m_known = -1;  // the state last reported: bit 0 undo, bit 1 redo; -1 none yet
    std::function<void(bool, bool)> m_changed;
    std::function<void()> m_before;
    std::function<void()> m_finished;
    QObject m_mainThread;  // the posted refreshes die with this controller
};

}  // namespace editor
