#pragma once

#include <QString>

#include <atomic>
#include <memory>

struct sqlite3;

namespace foundation {
class DispatchQueue;
}

namespace store {

// Copies a store's write-ahead log back into its file away from the commits. SQLite would do it inside
// the commit that takes the log past a thousand pages, on the saving thread, which then waits for the
// copy and the file's sync as well as its own commit. Here the writing connection checkpoints no more by
// itself: after a commit that leaves the log that long, a connection of its own, on a queue of its own,
// runs a passive checkpoint (it never waits for a lock, and never holds one a writer or reader needs).
// It syncs as the store's connections do (synchronous FULL): the log is synced before its pages are
// copied and the file before the log may be reused, so a commit is exactly as durable as before.
//
// Should the log still grow (readers keeping the copy from finishing, or commits outrunning it), a
// commit that leaves it past `kInlinePages` checkpoints passively on the writing connection itself, as
// SQLite would, so the log stays bounded; so does every commit past `kBackgroundPages` once the
// checkpoint connection could not be opened.
class WalCheckpointer {
public:
    // SQLite's own threshold for its automatic checkpoint.
    static constexpr int kBackgroundPages = 1000;
    static constexpr int kInlinePages = 16 * kBackgroundPages;

    explicit WalCheckpointer(QString path);
    // Waits for a checkpoint that is running, then closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Takes over the checkpoints of `writer` (the store's connection to `path`); until destroyed.
    void attach(sqlite3 *writer);

private:
    static int committed(void *self, sqlite3 *writer, const char *database, int walPages);
    void checkpoint();

    QString m_path;
    sqlite3 *m_writer = nullptr;
    // Set while a checkpoint is asked for and has not started: commits meanwhile ask for no other.
    std::atomic<bool> m_asked{false};
    std::unique_ptr<foundation::DispatchQueue> m_queue;  // made by the first checkpoint asked for
    sqlite3 *m_db = nullptr;                              // used on m_queue only
    std::atomic<bool> m_unavailable{false};               // the connection could not be opened
};

}  // namespace store
