#include "noteexport/WriteBehind.h"

#include <QFileDevice>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace noteexport {

struct WriteBehind::Shared {
    std::mutex mutex;
    std::condition_variable handed;  // a piece was handed over, or the writer is done
    std::condition_variable taken;   // the thread took a piece, or gave up
    // Guarded by `mutex`:
    std::deque<QByteArray> pieces;
    // Pieces written, emptied with their room kept, for the writer to fill again: fresh memory for each
    // piece costs a fault per page to fill and a return to the system once written.
    std::vector<QByteArray> spare;
    bool closing = false;
    bool failed = false;
    QString error;

    int queued = 0;
    std::thread thread;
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

}  // namespace

WriteBehind::WriteBehind(QFileDevice &file, qsizetype pieceSize, int piecesQueued)
    : m_pieceSize(std::max<qsizetype>(1, pieceSize)), m_shared(std::make_shared<Shared>())
{
    m_shared->queued = std::max(1, piecesQueued);
    m_piece.reserve(m_pieceSize);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const qint64 start = file.isSequential() ? 0 : file.pos();
    m_shared->thread = std::thread([shared = m_shared.get(), &file, start] {
        qint64 offset = start;
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->handed.wait(lock, [&] { return shared->closing || !shared->pieces.empty(); });
            if (shared->pieces.empty())
                return;
            QByteArray piece = std::move(shared->pieces.front());
            shared->pieces.pop_front();
            shared->taken.notify_all();
            if (shared->failed)
                continue;  // what follows a failed write is dropped
            lock.unlock();
            const bool written = file.write(piece) == piece.size() && file.flush();
            if (written)
                startWriteback(file, offset, piece.size());
            offset += piece.size();
            piece.resize(0);
            lock.lock();
            if (written)
                shared->spare.push_back(std::move(piece));
            if (!written) {
                shared->failed = true;
                shared->error = file.errorString();
                shared->taken.notify_all();
            }
        }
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
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
    }
    m_shared->handed.notify_all();
    m_shared->thread.join();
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
        m_shared->taken.wait(lock, [&] {
            return m_shared->failed || m_shared->pieces.size() < size_t(m_shared->queued);
        });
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
