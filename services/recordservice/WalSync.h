#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace recordservice {

// Brings an engine's commits to disk on a thread of its own, so that the service goes on serving
// while the disk works. The connection commits without waiting for the disk (its log is written, not
// flushed) and numbers its commits 1, 2, ...; a sync here covers every commit written before it
// began, so the commits made while one sync is in flight share the next. Used on the thread that
// made it, apart from its own worker.
class WalSync : public QObject {
    Q_OBJECT
public:
    // `syncOnce` brings everything written so far to disk, on the worker; false when it could not
    // (it is tried again a moment later, and the commits wait).
    explicit WalSync(std::function<bool()> syncOnce, QObject *parent = nullptr);
    // Finishes the syncs asked for (giving up on one that fails); what was waiting for them is
    // dropped, uncalled.
    ~WalSync() override;

    // The last commit known to be on disk.
    quint64 durable() const { return m_durable; }
    // Calls `done` on this object's thread once commits up to `commit` are on disk: they must have
    // been written by now. Those waiting are called in the order of their commits.
    void whenDurable(quint64 commit, std::function<void()> done);
    // A connection's `holdUntilDurable`, for its commits up to `written`: false when they are on disk
    // already, else true and `release` is called once they are.
    bool holdUntil(quint64 written, std::function<void()> release);
    // Asks for commits up to `commit` to be synced, with no one waiting (before the end).
    void request(quint64 commit);

private:
    void work();
    void reached(quint64 commit);

    const std::function<bool()> m_syncOnce;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    quint64 m_requested = 0;  // under m_mutex
    quint64 m_synced = 0;     // under m_mutex
    bool m_stopping = false;  // under m_mutex
    // This object's thread only.
    quint64 m_durable = 0;
    std::deque<std::pair<quint64, std::function<void()>>> m_waiting;
    std::thread m_worker;  // last: started once everything it reads is there
};

// What syncs the embedded engine's write-ahead log (`logPath`), or the database file in its place when
// a checkpoint has taken the log away. A log that cannot be synced stops the service: a commit that
// cannot be made durable must not be answered as done, and going on would risk answering later ones
// over pages the system has dropped. On its next start the engine recovers what reached the disk.
std::function<bool()> syncSqliteLog(const QString &logPath, const QString &databasePath);

}  // namespace recordservice
