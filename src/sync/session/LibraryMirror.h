#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace persistence {
class PersistenceManager;
}

namespace cloudsync {

class ChangeUploader;
class CloudKitManager;
class PagedZoneDownload;
class UploadProblemPresenter;

// The mirroring of the user's own library (the "Cloud" store) into its own zone of the private
// database (cloud::RecordZoneID::libraryMirror): one round brings the zone's changes from other
// machines into the store (reconciled with the pending local changes, tokens committed with the
// records), then uploads what the store's change log holds (acknowledged entry by entry, deletions as
// deletions). A zone deleted elsewhere takes nothing here with it: the whole library is exported into
// the zone made again, and stays owed (kept in the store) until that got through. Rounds run on the
// sync manager's queue, one at a time, after whatever the pipeline
// queued; nothing runs while sync is off or the account is not accessible.
//
// Made and used on the main thread; destroy it before the sync manager, once its rounds are drained.
class LibraryMirror {
public:
    // `imported` and `exported`: the outcome of each half of a round (the sync queue's thread), with an
    // error text when it failed. `setUp`: the mirroring's set-up, which is its first round that gets
    // its download through: once when that round starts (no outcome) and once with its outcome; a
    // failed set-up is tried again by the next round.
    struct Events {
        std::function<void()> started;
        std::function<void(const QDateTime &started, std::optional<bool> succeeded, const QString &error)> setUp;
        std::function<void(bool succeeded, const QString &error)> imported;
        std::function<void(bool succeeded, const QString &error)> exported;
    };

    LibraryMirror(persistence::PersistenceManager &persistence, CloudKitManager &manager, QString assetFolder,
                  UploadProblemPresenter *presenter, Events events);
    ~LibraryMirror();
    LibraryMirror(const LibraryMirror &) = delete;
    LibraryMirror &operator=(const LibraryMirror &) = delete;

    // Queues a round; false (nothing queued) while sync is off or the account is not accessible.
    bool sync();
    // Stops a round's download and upload on their way and queues no more (for quitting; main thread).
    // The pages the download saved stay with their token: the next start goes on from them.
    void cancel();
    // Whether a round is owed though no save changed the library since: none got through yet, or the
    // last one did not (what it left in the change log, or the zone's changes, still wait). Any thread.
    bool owesRound() const { return m_owed.load(); }

private:
    void round();
    // Whether cancel() came.
    bool stopping() const;
    // The whole library into the zone, which the service lost (see round()).
    void exportLibrary();
    bool exportOwed() const;
    // Writes (none: removes) values kept in the library's store, in a save of their own; the error, if any.
    QString writeMetadata(const QMap<QString, std::optional<QString>> &values);

    persistence::PersistenceManager &m_persistence;
    CloudKitManager &m_manager;
    QString m_assetFolder;
    Events m_events;
    std::unique_ptr<ChangeUploader> m_uploader;
    mutable std::mutex m_downloadMutex;
    bool m_stopping = false;                 // Guarded by `m_downloadMutex`: cancel() came, no round is queued
    PagedZoneDownload *m_download = nullptr;  // Guarded by `m_downloadMutex`: the round's, while it runs
    bool m_setUp = false;  // touched by rounds only, one at a time on the sync queue
    std::atomic<bool> m_owed{true};
};

}  // namespace cloudsync
