/*
 * Turns a span of edits into one stored recording row. startRecording switches on the history
 * manager's capture and notes the time; stopRecording releases the note at once, then polls on the
 * event loop until pending saves are written or the time limit passes; store takes the captured
 * state, switches the capture off and saves the row. The delayed steps hold weak references to
 * m_alive, so destroying the recorder ends them without running the caller's callback.
 */
#include "media/recording/EditRecorder.h"

#include "media/recording/RecordingSnapshot.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

namespace media {

EditRecorder::EditRecorder(persistence::PersistenceManager &manager, persistence::HistoryManager &history, Clock now,
                           QObject *parent)
    : QObject(parent),
      m_manager(manager),
      m_history(history),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

EditRecorder::~EditRecorder()
{
    *m_alive = false;
    if (m_note)
        m_history.stopRecording();
}

void EditRecorder::startRecording(const std::shared_ptr<persistence::Note> &note)
{
    if (!note)
        return;
    // A note without a record name is ignored silently, with no signal, because the capture is
    // started by that name.
    const QString name = note->recordName().value_or(QString());
    if (name.isEmpty())
        return;
    m_note = note;
    m_history.startRecording(name);
    m_startdate = m_now();
    emit recordingChanged(true);
}

double EditRecorder::elapsed() const
{
    // m_startdate outlives the recording, so m_note decides whether one is running. A clock set
    // back gives 0 rather than a negative time; 2500 ms gives 2.5.
    return m_note && m_startdate ? std::max<qint64>(0, m_startdate->msecsTo(m_now())) / 1000.0 : 0;
}

void EditRecorder::stopRecording(Done done, int drainMs)
{
    qInfo("stop Recording");
    if (!m_note || !m_startdate) {
        m_history.stopRecording();
        if (done)
            done(nullptr, QStringLiteral("No recording is running."));
        return;
    }
    // The note is moved out before the signal, so listeners already see isRecording() as false.
    auto note = std::move(m_note);
    m_note.reset();
    const QDateTime start = *m_startdate;
    emit recordingChanged(false);
    // The rows of saves asked for before the stop belong to the span: wait until they are written
    // (their capture runs as they are), then take the snapshot.
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    auto poll = std::make_shared<std::function<void()>>();
    // The function holds itself weakly: a strong pointer inside its own captures would be a cycle
    // that is not freed.
    std::weak_ptr<std::function<void()>> weakPoll = poll;
    *poll = [this, alive = std::weak_ptr<bool>(m_alive), note, start, done, drainMs, waited, weakPoll] {
        auto self = alive.lock();
        if (!self || !*self)
            return;
        // With a limit of 5000 it looks again after 5 ms until nothing is pending or 5000 ms have
        // passed, then stores either way. A limit of 0 stores on the first pass.
        if (m_manager.pendingSaves() > 0 && waited->elapsed() < drainMs) {
            if (auto again = weakPoll.lock())
                QTimer::singleShot(5, this, [again] { (*again)(); });
            return;
        }
        store(note, start, done);
    };
    // The function keeps itself alive through the timers that call it again.
    QTimer::singleShot(0, this, [poll] { (*poll)(); });
}

void EditRecorder::store(const std::shared_ptr<persistence::Note> &note, const QDateTime &start, const Done &done)
{
    // The snapshot takes its own lists while the capture is still on, so the row does not depend
    // on what the history manager keeps after the stop.
    RecordingSnapshot snapshot{m_history.updatedannots(), m_history.updateddata()};
    m_history.stopRecording();
    // Taken after the wait, not when the stop was asked for, so rows written meanwhile fall inside
    // the span. A clock set back cannot put the end before the start.
    const QDateTime end = std::max(m_now(), start);
    auto main = m_manager.mainThreadManagedObjectContext();
    auto recording = m_manager.factories().createRecording(note, *main, false);
    if (!recording) {
        if (done)
            done(nullptr, QStringLiteral("The recording could not be stored."));
        return;
    }
    recording->setStartdate(start);
    recording->setEnddate(end);
    recording->setUpdatedannots(snapshot.namesArchive());
    recording->setUpdateddata(snapshot.dataArchive());
    m_manager.saveBackgroundManagedObjectContext(
        main, false, {}, {}, [alive = std::weak_ptr<bool>(m_alive), recording, done](const persistence::Result<void> &saved) {
            auto self = alive.lock();
            if (!self || !*self || !done)
                return;
            if (saved.ok())
                done(recording, {});
            else
                done(nullptr, saved.errorMessage());
        });
}

}  // namespace media
