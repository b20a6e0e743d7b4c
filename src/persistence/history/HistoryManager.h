#pragma once

#include "persistence/history/ChangeRecorder.h"
#include "persistence/manager/SaveInterfaces.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class History;
class PersistenceManager;

// The keeper of the stored edit history. Records each save's changes as one History row per note
// (HistoryRowFormat.h), and works undo and redo out of the stored rows each time, so the stacks survive
// restarts and travel with the note.
//
// Row order: `added`, which this manager makes strictly increasing for the rows it writes (two rows in
// one millisecond still keep their order); a row with an explicit history date keeps that date.
//
// Threads: addHistories runs on the saving context's queue; undo and redo on the queue of the context
// they are given (the main thread for the editor's history context). The recording fields are guarded
// by one mutex; the set of pending undos and redos by its own, in a state shared with the saves they
// wait for, so a save that completes after the manager is gone still finds it (and still runs the
// caller's completion).
class HistoryManager : public HistoryRecorder {
public:
    HistoryManager() = default;
    // The manager whose factories and save path undo and redo use. Must be set before they are used;
    // the manager is created with this recorder in its dependencies, so it is attached afterwards.
    void attach(PersistenceManager &manager) { m_manager = &manager; }

    // The context in which the note editor runs undo and redo: a main-queue child of the private context
    // that merges its parent's changes; made on the first call. Call on the main thread.
    std::shared_ptr<store::ManagedObjectContext> setUpHistoryContext();

    // Records the context's pending changes as rows inserted into the same context. A save that inserts
    // or deletes a note records nothing. Saves nothing.
    void addHistories(store::ManagedObjectContext &context, const std::optional<QDateTime> &date,
                      const std::optional<ViewState> &viewState) override;

    struct Targets {
        std::shared_ptr<History> undo;
        std::shared_ptr<History> redo;
    };
    // The rows undo and redo would apply now, from the rows as last saved.
    Targets undoRedoTargets(const QString &noteRecordName, store::ManagedObjectContext &context);

    // Apply the target backwards (undo) or forwards (redo), add the marker row and save without a
    // history row of their own. While an earlier undo or redo of the same note has not been saved, a new
    // one is refused (false, completion run at once), so a row is never applied twice. Without a target
    // the completion runs at once and the result is true. `viewState` is stored with the marker row.
    bool undo(const QString &noteRecordName, const std::shared_ptr<store::ManagedObjectContext> &context,
              std::function<void()> completion = {}, const std::optional<ViewState> &viewState = {});
    bool redo(const QString &noteRecordName, const std::shared_ptr<store::ManagedObjectContext> &context,
              std::function<void()> completion = {}, const std::optional<ViewState> &viewState = {});

    // Edit recording: while running, the first change of each annotation, text object or slice of the
    // recorded note is captured with its stored state (see RecordingCapture).
    void startRecording(const QString &noteRecordName);
    void stopRecording();
    QStringList addedannots() const;
    QStringList updatedannots() const;
    QList<QByteArray> updateddata() const;

private:
    class Capture;
    bool step(const QString &noteRecordName, const std::shared_ptr<store::ManagedObjectContext> &context,
              std::function<void()> completion, const std::optional<ViewState> &viewState, bool isUndo);
    void writeHistoryRows(store::ManagedObjectContext &context, const QList<QPair<QString, NoteChanges>> &rows,
                          const std::optional<QDateTime> &date, const std::optional<ViewState> &viewState);
    std::shared_ptr<History> newRow(const QString &noteRecordName, store::ManagedObjectContext &context,
                                    const std::optional<QDateTime> &date, const std::optional<ViewState> &viewState);
    QDateTime nextAdded();

    PersistenceManager *m_manager = nullptr;
    std::shared_ptr<store::ManagedObjectContext> m_historyContext;  // main thread only
    mutable std::mutex m_mutex;
    bool m_isRecording = false;           // Guarded by `m_mutex`.
    QString m_isRecordingNote;            // Guarded by `m_mutex`.
    QStringList m_addedannots;            // Guarded by `m_mutex`.
    QStringList m_updatedannots;          // Guarded by `m_mutex`.
    QList<QByteArray> m_updateddata;      // Guarded by `m_mutex`.
    struct PendingSteps {
        std::mutex mutex;
        QSet<QString> notes;  // notes with an unsaved undo or redo. Guarded by `mutex`.
    };
    // Shared with the completions of the saves of undo and redo, which may outlive the manager.
    const std::shared_ptr<PendingSteps> m_pendingSteps = std::make_shared<PendingSteps>();
    qint64 m_lastAdded = 0;               // milliseconds. Guarded by `m_mutex`.
};

}  // namespace persistence
