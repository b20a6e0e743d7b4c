#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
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
//
// It also keeps room made ahead in the log file. A commit that writes past the file's end changes its
// size, and the commit's sync must then bring the file system's record of the file to disk as well as
// the pages: on a journalling file system about twice as long as a sync of pages written over old
// ones. So when a commit leaves less than `kRoomAheadFrames` frames of room, the queue extends the file
// with zeros (synced) by `kRoomStepFrames`, up to a little past the checkpoint length, which bounds
// the log in use. It does so once the store has had no commit for `kQuietForRoom` (the zeros' sync
// would otherwise slow the commits around it): the zeros are written inside a write transaction of its
// own connection, so no commit writes to the log meanwhile, and synced after it. Zeros past the log's
// last frame are what SQLite finds after any log it restarted at its beginning: not a frame of it
// (neither their salt nor their checksum matches), so reading the log after a crash ends there.
class WalCheckpointer {
public:
    // SQLite's own threshold for its automatic checkpoint.
    static constexpr int kBackgroundPages = 1000;
    static constexpr int kInlinePages = 16 * kBackgroundPages;
    // The room made ahead, in frames (one page and its 24-byte header each).
    static constexpr int kRoomAheadFrames = 128;
    static constexpr int kRoomStepFrames = 256;
    static constexpr int kRoomLimitFrames = kBackgroundPages + kRoomStepFrames;
    static constexpr std::chrono::milliseconds kQuietForRoom{100};

    explicit WalCheckpointer(QString path);
    // Waits for a checkpoint that is running, then closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Takes over the checkpoints of `writer` (the store's connection to `path`); until destroyed.
    void attach(sqlite3 *writer);

private:
    static int committed(void *self, sqlite3 *writer, const char *database, int walPages);
    void queue(std::function<void()> work, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    bool openConnection();
    void checkpoint();
    void makeRoom();

    QString m_path;
    sqlite3 *m_writer = nullptr;
    // Set while a checkpoint is asked for and has not started: commits meanwhile ask for no other.
    std::atomic<bool> m_asked{false};
    std::unique_ptr<foundation::DispatchQueue> m_queue;  // made by the first checkpoint asked for
    sqlite3 *m_db = nullptr;                              // used on m_queue only
    std::atomic<bool> m_unavailable{false};               // the connection could not be opened
    int m_frameBytes = 0;                                 // none until attached: no room is made
    // The log file's room in frames, as last made or found (read by commits, written on m_queue), and
    // whether making more is asked for and has not run.
    std::atomic<int> m_roomFrames{0};
    std::atomic<bool> m_roomAsked{false};
    // The last commit's frames in the log and its time (steady clock), for the room made after it.
    std::atomic<int> m_lastFrames{0};
    std::atomic<std::chrono::steady_clock::rep> m_lastCommit{0};
};

}  // namespace store
