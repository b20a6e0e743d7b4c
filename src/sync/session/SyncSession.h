#pragma once

#include "sync/monitors/SyncMonitor.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace cloud {
class PushClient;
struct PushHint;
}
namespace foundation {
class UserDefaults;
}
namespace persistence {
class PersistenceManager;
}

namespace cloudsync {

class CloudKitManager;
class LibraryMirror;
class SyncChains;
class UploadPipeline;
class UploadProblemPresenter;

// The library's sync as the application runs it: the upload of what saves change, the chains of the
// download and the push channel, joined into one.
//
//  - start(), once the account is available (sync on, the store's version not newer): the
//    subscriptions the push channel announces changes through, then a full sync of both databases
//    (each uploads after its own reconciled download, so only what won goes), and the channel opens.
//  - Every push hint pulls its database, told to the monitor as an import. Every reopening of the
//    channel runs a full sync: hints sent while it was closed are lost, and what failed to upload
//    meanwhile goes.
//  - After a failed upload, the next save runs a full sync instead of an upload once the queue is idle.
//  - The chains' upload step is the uploader over the "Shared" store, for the chain's database only.
//  - The user's own library (the "Cloud" store) is mirrored into its own zone (LibraryMirror): a round
//    at the start, after each countdown of saves, after a hint's pull that saw the mirrored zone change
//    in the hint or the database's feed, and at every reopening of the channel; its first round is its set-up, its
//    download and upload are the monitor's import and export.
// Every entry point checks the sync switch and the account (the chains refuse otherwise).
//
// Made and used on the main thread; push hints are handed to it there.
class SyncSession {
public:
    SyncSession(persistence::PersistenceManager &persistence, CloudKitManager &manager,
                foundation::UserDefaults &defaults, QString assetFolder, UploadProblemPresenter *presenter);
    ~SyncSession();
    SyncSession(const SyncSession &) = delete;
    SyncSession &operator=(const SyncSession &) = delete;

    // The start of sync once the account is available (at launch, after a sign-in): subscriptions, full
    // sync, the push channel. Nothing while sync is off or the account not accessible.
    void start();
    // A full sync of both databases, unless sync is off or the account not available. `completion` runs
    // on a worker thread.
    bool performFullSync(std::function<void(bool succeeded)> completion = {});

    // How long the channel waits before it is opened again after a cut (the first wait, the longest).
    void setReconnectDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // Runs on the main thread every time the push channel opens, the first time and after each cut:
    // the service answers this session (again). Set before start().
    void setChannelOpenedHandler(std::function<void()> handler) { m_channelOpened = std::move(handler); }

    persistence::PersistenceManager &persistence() { return m_persistence; }
    UploadPipeline &pipeline() { return *m_pipeline; }
    SyncChains &chains() { return *m_chains; }
    bool isPushConnected() const;

    // The sync's status as the window shows it, fed from the start, the full syncs, the uploads of saves,
    // the push channel and the account (main thread).
    SyncMonitor &monitor() { return m_monitor; }
    const SyncMonitor &monitor() const { return m_monitor; }

private:
    void recoverWithFullSync();
    // The pull of a push hint, told to the monitor as an import.
    void pull(const cloud::PushHint &hint);
    // An event of the status monitor, told on the main thread whatever thread reports it.
    void report(int type, const QDateTime &started, std::optional<bool> succeeded, const QString &error = {});

    persistence::PersistenceManager &m_persistence;
    CloudKitManager &m_manager;
    foundation::UserDefaults &m_defaults;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // main-queue work holds it weakly
    std::unique_ptr<UploadPipeline> m_pipeline;
    std::unique_ptr<SyncChains> m_chains;
    std::unique_ptr<LibraryMirror> m_mirror;
    std::unique_ptr<cloud::PushClient> m_push;
    std::function<void()> m_channelOpened;
    SyncMonitor m_monitor;
};

}  // namespace cloudsync
