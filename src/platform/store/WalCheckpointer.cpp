#include "platform/store/WalCheckpointer_p.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/store/SqliteStatement.h"

#include <QDebug>
#include <QFile>

#include <sqlite3.h>

namespace store {

WalCheckpointer::WalCheckpointer(QString path) : m_path(std::move(path)) {}

WalCheckpointer::~WalCheckpointer()
{
    if (m_writer)
        sqlite3_wal_hook(m_writer, nullptr, nullptr);
    // The queue's running item finishes and the rest is dropped before its worker is joined.
    m_queue.reset();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void WalCheckpointer::attach(sqlite3 *writer)
{
    m_writer = writer;
    // Replaces SQLite's automatic checkpoint, which is a hook of the same kind.
    sqlite3_wal_hook(writer, &WalCheckpointer::committed, this);
}

int WalCheckpointer::committed(void *self, sqlite3 *writer, const char *database, int walPages)
{
    auto *checkpointer = static_cast<WalCheckpointer *>(self);
    if (walPages >= kInlinePages || (walPages >= kBackgroundPages && checkpointer->m_unavailable)) {
        sqlite3_wal_checkpoint_v2(writer, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (walPages < kBackgroundPages || checkpointer->m_asked.exchange(true))
        return SQLITE_OK;
    // Commits of one store come one at a time (the coordinator's lock), so the queue is made once.
    if (!checkpointer->m_queue)
        checkpointer->m_queue = std::make_unique<foundation::DispatchQueue>(QStringLiteral("store checkpoint"));
    checkpointer->m_queue->async([checkpointer] { checkpointer->checkpoint(); });
    return SQLITE_OK;
}

void WalCheckpointer::checkpoint()
{
    m_asked = false;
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
    if (!m_db)
        return;
    // Busy means another checkpoint is running (a closing connection's); the next commit asks again.
    const int result = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY)
        qWarning().noquote() << "store: checkpoint of" << m_path << "failed:" << QString::fromUtf8(sqlite3_errmsg(m_db));
}

}  // namespace store
