#include "noteexport/WriteBehind.h"

#include "platform/foundation/WorkScheduler.h"

#include <QFileDevice>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace noteexport {

struct WriteBehind::Shared {
    // Who writes the file: the scheduled writer once a worker has taken it, else whoever writes here.
    enum class Writer { Waiting, Running, Abandoned, Done };

    std::mutex mutex;
    std::condition_variable handed;  // a piece was handed over, or the writer is done
    std::condition_variable taken;   // the writer took a piece, gave up or is done
    // Guarded by `mutex`:
    std::deque<QByteArray> pieces;
    // Pieces written, emptied with their room kept, for the writer to fill again: fresh memory for each
    // piece costs a fault per page to fill and a return to the system once written.
    std::vector<QByteArray> spare;
    bool closing = false;
    bool failed = false;
    QString error;
    Writer writer = Writer::Waiting;
    int queued = 0;

    // Held from taking a piece until it is in the file, so the pieces reach it in order whoever writes.
    std::mutex writing;
    qint64 offset = 0;  // guarded by `writing`

    std::shared_ptr<foundation::ScheduledWork> work;
};

namespace {

// Starts the file's pages on their way to the disk without waiting for them: the final sync then has
// little left to wait for. Only a hint; the sync still makes the file durable.
void startWriteback(QFileDevice &file, qint64 offset, qint64 length)
{
#ifdef Q_OS_LINUX
    const int fd = file.handle();
    if (fd >= 0)
        (void)::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

// Writes the oldest piece handed over (drops it once a write failed); false when there is none. The
// caller holds `writing`, not `mutex`.
bool writeOldest(WriteBehind::Shared &shared, QFileDevice &file)
{
    QByteArray piece;
    {
        std::lock_guard lock(shared.mutex);
        if (shared.pieces.empty())
            return false;
        piece = std::move(shared.pieces.front());
        shared.pieces.pop_front();
        shared.taken.notify_all();
        if (shared.failed)
            return true;  // what follows a failed write is dropped
    }
    const bool written = file.write(piece) == piece.size() && file.flush();
    if (written)
        startWriteback(file, shared.offset, piece.size());
    shared.offset += piece.size();
    piece.resize(0);
    std::lock_guard lock(shared.mutex);
    if (written) {
        shared.spare.push_back(std::move(piece));
    } else {
        shared.failed = true;
        shared.error = file.errorString();
        shared.taken.notify_all();
    }
    return true;
}

}  // namespace

WriteBehind::WriteBehind(QFileDevice &file, qsizetype pieceSize, int piecesQueued)
    : WriteBehind(file, foundation::WorkScheduler::shared(), pieceSize, piecesQueued)
{
}

WriteBehind::WriteBehind(QFileDevice &file, foundation::WorkScheduler &scheduler, qsizetype pieceSize,
                         int piecesQueued)
    : m_file(file), m_pieceSize(std::max<qsizetype>(1, pieceSize)), m_shared(std::make_shared<Shared>())
{
    m_shared->queued = std::max(1, piecesQueued);
    m_shared->offset = file.isSequential() ? 0 : file.pos();
    m_piece.reserve(m_pieceSize);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Someone is waiting for the file being written: visible work.
    m_shared->work = scheduler.run(foundation::WorkPriority::Visible, QStringLiteral("write behind"),
                                   [shared = m_shared, &file](const std::atomic<bool> &) {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->writer != Shared::Writer::Waiting)
                return;  // finished without it
            shared->writer = Shared::Writer::Running;
        }
        {
            std::lock_guard writing(shared->writing);
            for (;;) {
                {
                    std::unique_lock lock(shared->mutex);
                    shared->handed.wait(lock, [&] { return shared->closing || !shared->pieces.empty(); });
                    if (shared->pieces.empty())
                        break;
                }
                writeOldest(*shared, file);
            }
        }
        std::lock_guard lock(shared->mutex);
        shared->writer = Shared::Writer::Done;
        shared->taken.notify_all();
    });
}

WriteBehind::~WriteBehind()
{
    finish();
}

bool WriteBehind::finish()
{
    if (m_finished)
        return m_result;
    m_finished = true;
    if (!m_piece.isEmpty())
        handOver();
    bool abandoned = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
        if (m_shared->writer == Shared::Writer::Waiting)
            m_shared->writer = Shared::Writer::Abandoned;
        abandoned = m_shared->writer == Shared::Writer::Abandoned;
    }
    m_shared->handed.notify_all();
    if (abandoned) {
        // No worker took the writer: what is left is written here, and the writer never runs.
        m_shared->work->cancel();
        std::lock_guard writing(m_shared->writing);
        while (writeOldest(*m_shared, m_file)) {
        }
    } else {
        std::unique_lock lock(m_shared->mutex);
        m_shared->taken.wait(lock, [&] { return m_shared->writer == Shared::Writer::Done; });
    }
    m_result = !m_shared->failed;
    if (!m_result)
        setErrorString(m_shared->error);
    close();
    return m_result;
}

qint64 WriteBehind::readData(char *, qint64)
{
    return -1;
}

qint64 WriteBehind::writeData(const char *data, qint64 size)
{
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->failed) {
            setErrorString(m_shared->error);
            return -1;
        }
    }
    m_piece.append(data, qsizetype(size));
    if (m_piece.size() >= m_pieceSize)
        handOver();
    return size;
}

void WriteBehind::handOver()
{
    {
        std::unique_lock lock(m_shared->mutex);
        while (!m_shared->failed && m_shared->pieces.size() >= size_t(m_shared->queued)) {
            if (m_shared->writer == Shared::Writer::Running) {
                m_shared->taken.wait(lock);
                continue;
            }
            // No worker has taken the writer yet: the oldest piece is written here rather than wait for one.
            lock.unlock();
            {
                std::lock_guard writing(m_shared->writing);
                writeOldest(*m_shared, m_file);
            }
            lock.lock();
        }
        if (!m_shared->failed)
            m_shared->pieces.push_back(std::move(m_piece));
        m_piece = QByteArray();
        if (!m_shared->spare.empty()) {
            m_piece = std::move(m_shared->spare.back());
            m_shared->spare.pop_back();
        }
    }
    m_shared->handed.notify_one();
    m_piece.reserve(m_pieceSize);
}

}  // namespace noteexport
