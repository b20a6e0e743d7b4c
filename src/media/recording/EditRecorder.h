#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class HistoryManager;
class Note;
class PersistenceManager;
class Recording;
}  // namespace persistence

namespace media {

// Records the edits made to one note as a span of its stored history. Starting marks the moment and
// turns on the history manager's capture, which keeps the state each record had before its first
// change; stopping waits for the saves already asked for (their rows belong to the span), turns the
// capture off and stores one Recording row: the start, the end, the captured names and data. Nothing
// of the edits themselves is copied: the replay reads them from the history.
//
// Sound is not recorded: the row's `audio` stays empty.
//
// Main thread only; the note must be an object of the main context. Both managers outlive it.
class EditRecorder : public QObject {
    Q_OBJECT
public:
    // `now` tells the time (tests drive it); by default the system clock.
    using Clock = std::function<QDateTime()>;
    EditRecorder(persistence::PersistenceManager &manager, persistence::HistoryManager &history, Clock now = {},
                 QObject *parent = nullptr);
    ~EditRecorder() override;

    // Starts (or starts again: the capture is emptied and the start taken anew) a recording of the note.
    void startRecording(const std::shared_ptr<persistence::Note> &note);
    bool isRecording() const { return m_note != nullptr; }
    std::optional<QDateTime> startdate() const { return m_startdate; }
    // The seconds since the start of the running recording (0 when none runs).
    double elapsed() const;

    // Ends the running recording. Once the saves already asked for are written (at most `drainMs`; what
    // is written later is no longer part of it) the Recording row is stored, without a history row of its
    // own, and `done` runs with it, or with nothing and the reason when no recording ran or the save
    // failed. Without a running recording `done` runs at once.
    using Done = std::function<void(const std::shared_ptr<persistence::Recording> &, const QString &error)>;
    void stopRecording(Done done = {}, int drainMs = 5000);

signals:
    void recordingChanged(bool recording);

private:
    void store(const std::shared_ptr<persistence::Note> &note, const QDateTime &start, const Done &done);

    persistence::PersistenceManager &m_manager;
    persistence::HistoryManager &m_history;
    Clock m_now;
    std::shared_ptr<persistence::Note> m_note;
    std::optional<QDateTime> m_startdate;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace media
