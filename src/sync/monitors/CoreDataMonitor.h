#pragma once

#include "platform/foundation/Subscription.h"
#include "platform/store/FetchedResultsController.h"
#include "sync/monitors/SyncStateReader.h"

#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace persistence {
class Note;
class PersistenceManager;
}

namespace cloudsync {

// Cleans up after the sync: once it has settled, removes duplicated documents and folders, the copies
// a move between the "Cloud" and the "Shared" store leaves (record names differing only in trailing "@P"
// and "@S" marks), keeping the one with the deepest marks (the newest among equals). Watches every Note
// and Folder of the main context and checks again after each change.
//
// The sync check: not started, nothing; no network or no account, at once; succeeded and settled, at
// once; otherwise every 0.3 s until the status is final (one waiting check at a time: a change while
// one waits adds none). A new shared Note or Folder whose record name has no mark shows the update
// message once per run. Main thread only.
class CoreDataMonitor : public store::FetchedResultsControllerDelegate {
public:
    struct Dependencies {
        persistence::PersistenceManager *manager = nullptr;
        const SyncStateReader *sync = nullptr;
        // Whether the note's PDF can be made; a note of an unmarked group whose PDF cannot be made goes.
        std::function<bool(const persistence::Note &)> pdfCanBeMade;
        // Shows the message (no title) over the window.
        std::function<void(const QString &)> showMessage;
    };

    explicit CoreDataMonitor(Dependencies dependencies);
    ~CoreDataMonitor() override;

    // Sets up the two controllers and the observer, then runs the sync check. A failed fetch is
    // returned (the caller reports it); nothing is watched then.
    bool startMonitoring(QString *error = nullptr);
    // The arrival of a new shared Note or Folder ("sharedPDFDownloadedNotification").
    void sharedPDFDownloaded(const QString &recordName);

    static QString updateMessage();

    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType,
                                   std::optional<store::IndexPath>, const QStringList &) override
    {
    }
    void controllerDidChangeContent(store::FetchedResultsController &) override { checkSync(); }

    // Runs the removal now (what the check runs once the sync has settled).
    void removeDuplicates();

private:
    void checkSync();
    bool readyToRemove(bool waiting) const;

    Dependencies m_dependencies;
    std::unique_ptr<store::FetchedResultsController> m_notes;
    std::unique_ptr<store::FetchedResultsController> m_folders;
    std::unique_ptr<QTimer> m_timer;
    foundation::Subscription m_observer;
    bool m_upgradeMsgShown = false;
};

}  // namespace cloudsync
