#include "platform/store/WalCheckpointer_p.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/store/SqliteStatement.h"

#include <QDebug>
#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace store {

namespace {

constexpr qint64 kLogHeaderBytes = 32;
// How long making room waits for a commit under way before it leaves it to a later one.
constexpr int kRoomBusyTimeoutMs = 200;

// Appends zeros to the open file `fd` until it is `size` bytes long; returns the size it has then, or
// none when it could not be read or written.
std::optional<qint64> appendZeros(int fd, qint64 size)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    qint64 end = qint64(status.st_size);
    static const QByteArray zeros(256 * 1024, '\0');
    while (end < size) {
        const auto length = size_t(std::min<qint64>(zeros.size(), size - end));
        const ssize_t written = ::pwrite(fd, zeros.constData(), length, off_t(end));
        if (written <= 0)
            return std::nullopt;
        end += written;
    }
    return end;
}

}  // namespace

WalCheckpointer::WalCheckpointer(QString path) : m_path(std::move(path)) {}

WalCheckpointer::~WalCheckpointer()
{
    if (m_writer)
        sqlite3_wal_hook(m_writer, nullptr, nullptr);
    // The queue's running item finishes and the rest is dropped before its worker is joined. The
    // member keeps pointing at the queue until then: a running makeRoom may still ask the queue for a
    // later turn, which a stopping queue drops, where reset() would have emptied the pointer under it.
    if (m_queue) {
        delete m_queue.get();
        (void)m_queue.release();
    }
    if (m_db)
        sqlite3_close_v2(m_db);
}

void WalCheckpointer::attach(sqlite3 *writer)
{
    m_writer = writer;
    SqliteStatement pageSize(writer, QStringLiteral("PRAGMA page_size"));
    if (pageSize.step() && pageSize.int64(0) > 0)
        m_frameBytes = int(pageSize.int64(0)) + 24;
    // Replaces SQLite's automatic checkpoint, which is a hook of the same kind.
    sqlite3_wal_hook(writer, &WalCheckpointer::committed, this);
}

int WalCheckpointer::committed(void *self, sqlite3 *writer, const char *database, int walPages)
{
    auto *checkpointer = static_cast<WalCheckpointer *>(self);
    checkpointer->m_lastFrames = walPages;
    checkpointer->m_lastCommit = std::chrono::steady_clock::now().time_since_epoch().count();
    if (checkpointer->m_frameBytes > 0 && walPages + kRoomAheadFrames > checkpointer->m_roomFrames.load() &&
        checkpointer->m_roomFrames.load() < kRoomLimitFrames && !checkpointer->m_unavailable &&
        !checkpointer->m_roomAsked.exchange(true))
        checkpointer->queue([checkpointer] { checkpointer->makeRoom(); }, kQuietForRoom);
    if (walPages >= kInlinePages || (walPages >= kBackgroundPages && checkpointer->m_unavailable)) {
        sqlite3_wal_checkpoint_v2(writer, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (walPages < kBackgroundPages || checkpointer->m_asked.exchange(true))
        return SQLITE_OK;
    checkpointer->queue([checkpointer] { checkpointer->checkpoint(); });
    return SQLITE_OK;
}

void WalCheckpointer::queue(std::function<void()> work, std::chrono::milliseconds delay)
{
    // Commits of one store come one at a time (the coordinator's lock), so the queue is made once.
    if (!m_queue)
        m_queue = std::make_unique<foundation::DispatchQueue>(QStringLiteral("store checkpoint"));
    if (delay.count() > 0)
        m_queue->asyncAfter(delay, std::move(work));
    else
        m_queue->async(std::move(work));
}

bool WalCheckpointer::openConnection()
{
    if (!m_db && !m_unavailable) {
        // Serialised by SQLite as well: a caller may inspect the connection from another thread.
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK
            || !executeSql(m_db, QStringLiteral("PRAGMA synchronous=FULL")).isEmpty()) {
            qWarning().noquote() << "store: no checkpoint connection for" << m_path << "-"
                                 << (m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"));
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            m_unavailable = true;
        }
    }
    return m_db != nullptr;
}

void WalCheckpointer::checkpoint()
{
    m_asked = false;
    if (!openConnection())
        return;
    // Busy means another checkpoint is running (a closing connection's); the next commit asks again.
    const int result = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY)
        qWarning().noquote() << "store: checkpoint of" << m_path << "failed:" << QString::fromUtf8(sqlite3_errmsg(m_db));
}

void WalCheckpointer::makeRoom()
{
    // Only once the commits have paused: one that came since this was asked for puts it off.
    const auto since = std::chrono::steady_clock::now() -
                       std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_lastCommit.load()));
    if (since < kQuietForRoom) {
        m_queue->asyncAfter(std::chrono::ceil<std::chrono::milliseconds>(kQuietForRoom - since), [this] { makeRoom(); });
        return;
    }
    m_roomAsked = false;
    if (!openConnection())
        return;
    // The write lock keeps every commit out of the log while its file grows; a commit under way is
    // waited for a moment, else a later commit asks again.
    sqlite3_busy_timeout(m_db, kRoomBusyTimeoutMs);
    if (!executeSql(m_db, QStringLiteral("BEGIN IMMEDIATE")).isEmpty())
        return;
    const int frames = std::min(kRoomLimitFrames, std::max(m_roomFrames.load(), m_lastFrames.load()) + kRoomStepFrames);
    const int fd = ::open(QFile::encodeName(m_path + QStringLiteral("-wal")).constData(), O_WRONLY | O_CLOEXEC);
    std::optional<qint64> size = fd >= 0 ? appendZeros(fd, kLogHeaderBytes + qint64(frames) * m_frameBytes) : std::nullopt;
    // The zeros are past every frame once written: commits may go on while they reach the disk (a
    // commit's own sync takes whichever of them are not there yet).
    executeSql(m_db, QStringLiteral("ROLLBACK"));
    if (fd >= 0) {
        if (size && ::fdatasync(fd) != 0)
            size.reset();
        ::close(fd);
    }
    // A log file that cannot be extended (no room on the disk, no right to write it) is left to grow
    // as SQLite grows it: no more room is asked for.
    m_roomFrames = size ? int(std::max<qint64>(0, *size - kLogHeaderBytes) / m_frameBytes) : kRoomLimitFrames;
}

}  // namespace store
