/*
 * Syncs commits to disk on a worker thread and releases those waiting for them on the object's own
 * thread. A request raises m_requested, work syncs up to it and queues reached, which moves
 * m_durable on and calls the waiters from the front of m_waiting.
 */
#include "WalSync.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace recordservice {

WalSync::WalSync(std::function<bool()> syncOnce, QObject *parent)
    : QObject(parent), m_syncOnce(std::move(syncOnce)), m_worker([this] { work(); })
{
}

WalSync::~WalSync()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void WalSync::whenDurable(quint64 commit, std::function<void()> done)
{
    if (commit <= m_durable) {
        done();
        return;
    }
    // reached stops at the first entry that is not yet durable, so entries must come with commit
    // numbers that never go down.
    m_waiting.emplace_back(commit, std::move(done));
    request(commit);
}

bool WalSync::holdUntil(quint64 written, std::function<void()> release)
{
    if (written <= m_durable)
        return false;
    whenDurable(written, std::move(release));
    return true;
}

void WalSync::request(quint64 commit)
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = std::max(m_requested, commit);
    }
    m_wake.notify_one();
}

void WalSync::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_requested > m_synced; });
        if (m_requested <= m_synced)
            return;  // stopping, with nothing left to sync
        // Every commit up to the one asked for has been written: the sync covers them all, and those
        // asked for meanwhile wait for the next.
        const quint64 target = m_requested;
        // Unlocked while the disk works, so that a request does not block for a sync. If 6, 7 and
        // 8 are asked for during the sync of 5, one more round with target 8 covers all three.
        lock.unlock();
        const bool synced = m_syncOnce();
        lock.lock();
        if (!synced) {
            if (m_stopping)
                return;
            // Keeps a failing sync from spinning. Stopping cuts the pause short, and the next
            // round tries once more before it gives up.
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopping; });
            continue;
        }
        m_synced = std::max(m_synced, target);
        // Needs the event loop of the object's thread to run: without it no waiter is released.
        QMetaObject::invokeMethod(this, [this, target] { reached(target); }, Qt::QueuedConnection);
    }
}

void WalSync::reached(quint64 commit)
{
    m_durable = std::max(m_durable, commit);
    while (!m_waiting.empty() && m_waiting.front().first <= m_durable) {
        // Taken out before the call, since done may itself add a waiter to the deque.
        auto done = std::move(m_waiting.front().second);
        m_waiting.pop_front();
        done();
    }
}

std::function<bool()> syncSqliteLog(const QString &logPath, const QString &databasePath)
{
    // Returns false when there is no such file.
    auto syncFile = [](const QByteArray &path) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return false;
        if (fd < 0)
            qFatal("cannot open %s to sync it: %s", path.constData(), std::strerror(errno));
        if (::fdatasync(fd) != 0)
            qFatal("cannot sync %s: %s", path.constData(), std::strerror(errno));
        ::close(fd);
        return true;
    };
    return [syncFile, log = logPath.toLocal8Bit(), database = databasePath.toLocal8Bit()] {
        // No log: a checkpoint wrote everything into the database file, and synced it.
        if (!syncFile(log))
            syncFile(database);
        return true;
    };
}

}  // namespace recordservice
