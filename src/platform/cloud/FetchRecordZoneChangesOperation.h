#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/Record.h"
#include "platform/cloud/RecordTextCoding.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace cloud {

// The changed and deleted records of some zones of one database since each zone's change token. Each
// zone is fetched on its own, so one zone can be cancelled, or fetched again from another token, while
// the others go on; the operation finishes once no zone is being fetched.
//
// With `fetchAllChanges` (the default) a zone whose page says more is coming is asked again from the
// new token before it completes: the next page is asked for as soon as a page's answer has come, with
// the token its last bytes show (confirmed once it is read, or asked for again), while that page is read
// on the transport's reading thread and handed over. Every handler runs on the network thread, one at a
// time, in the service's order.
class FetchRecordZoneChangesOperation : public CloudOperation {
public:
    struct ZoneConfiguration {
        RecordZoneID zoneID;
        std::optional<QString> previousServerChangeToken;
        int resultsLimit = 0;      // 0: the service's default
        QStringList desiredKeys;   // empty: every field
    };

    FetchRecordZoneChangesOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database,
                                    QList<ZoneConfiguration> zones);

    bool fetchAllChanges = true;
    // Given, the bytes of every asset of a changed record are downloaded into files of this folder
    // (checked against their size and hash) before the record is handed over, its assets naming their
    // files; a download that fails fails the zone. Empty: assets come as their hash and size only.
    QString assetDownloadFolder;
    // With a download folder: whether a changed record's asset bytes are wanted at all; a record it turns
    // down is handed over at once, its assets naming their hash and size only. None: every record's.
    std::function<bool(const Record &)> assetsWanted;

    std::function<void(const Record &)> recordChangedBlock;
    std::function<void(const RecordID &, const QString &recordType)> recordWithIDWasDeletedBlock;
    std::function<void(const RecordZoneID &, const QString &token)> recordZoneChangeTokensUpdatedBlock;
    // Once per fetch of a zone (again after a re-issue): its last token, whether more is coming, its
    // error (OperationCancelled when it was cancelled). ChangeTokenExpired (21): the token is of no
    // use any more; the caller drops it and re-issues the zone from the beginning (no token).
    std::function<void(const RecordZoneID &, const std::optional<QString> &token, bool moreComing,
                       const std::optional<CloudError> &error)>
        recordZoneFetchCompletionBlock;
    // The first failure among the zones' last fetches: a zone re-issued after a failure (such as 21) no
    // longer counts it.
    std::function<void(const std::optional<CloudError> &error)> fetchRecordZoneChangesCompletionBlock;

    // Stops fetching this zone; it completes with OperationCancelled. Any thread.
    void cancelZone(const RecordZoneID &zoneID);
    // Fetches the zone again from `token` (none: from the beginning), cancelling a fetch of it that is
    // on its way. Does nothing once the operation finished. Any thread, from the handlers too.
    void reissueZone(const RecordZoneID &zoneID, const std::optional<QString> &token);
    // For a fetch that ended without handing everything over (cancelled or failed): removes the files of
    // the records whose assets were downloaded ahead of the one handed over, and of any download still
    // to arrive. Waits for the network thread; any other thread (or that one).
    void discardUndeliveredAssetFiles();

protected:
    void begin() override;

private:
    struct ZoneFetch {
        ZoneConfiguration configuration;
        std::shared_ptr<int> generation;  // a re-issue or cancel makes older answers stale
        bool running = false;
    };

    // A page asked for: its token and, once answered and read (a long one off the network thread), the
    // page or the failure; handed over once the page before it is through (`due`).
    struct PageRequest {
        std::optional<QString> token;
        std::optional<CloudError> error;
        std::optional<ZoneChangesPage> page;
        bool answered = false;
        bool due = false;
        // The page after this one, asked for with the token its answer's last bytes gave, before the
        // answer was read: taken only if the reading confirms that token.
        std::shared_ptr<PageRequest> guessedNext;
        // A page asked for on a guess the reading did not confirm: nothing of it is used or followed.
        bool abandoned = false;
    };

    // Answers up to this long are read on the network thread as they arrive, longer ones on a reading
    // thread (ServiceTransport::offNetworkThread) while the network thread goes on.
    static constexpr qsizetype kReadOnArrivalBytes = 16 * 1024;
    // The answer's page, or the failure to read it, into `request`.
    static void decodePage(PageRequest &request, QByteArrayView bytes);

    // Network thread only, from here on.
    void startZone(const QString &key, std::optional<QString> token);
    std::shared_ptr<PageRequest> requestPage(const QString &key, const std::optional<QString> &token,
                                             const std::weak_ptr<int> &generation);
    // A page's answer read (or failed): handed over if it is due.
    void pageAnswered(const QString &key, const std::weak_ptr<int> &generation, const std::shared_ptr<PageRequest> &request);
    void takePage(const QString &key, const std::weak_ptr<int> &generation, const std::shared_ptr<PageRequest> &request);
    void readPage(const QString &key, const std::weak_ptr<int> &generation, const std::shared_ptr<PageRequest> &request);
    void completeZone(const QString &key, const std::optional<QString> &token, bool moreComing,
                      const std::optional<CloudError> &error);
    void finishIfIdle();
    // One answered page of a zone, handed over record by record (each after its assets' bytes).
    struct Page {
        QList<Record> changed;
        QList<std::pair<RecordID, QString>> deleted;
        QString newToken;
        bool moreComing = false;
        std::shared_ptr<PageRequest> next;  // the page after this one, asked for already
        // The assets of the page's records, fetched `kDownloadsInFlight` records at a time ahead of the
        // record handed over, which still go in the service's order. Network thread only.
        QList<std::optional<Record>> downloaded;
        QList<std::optional<CloudError>> downloadErrors;
        QList<bool> arrived;
        qsizetype started = 0;
        int running = 0;
        qsizetype waitingAt = -1;  // the record whose download the delivery waits for
    };
    static constexpr int kDownloadsInFlight = 6;
    void deliverPage(const QString &key, const std::optional<QString> &token, const std::weak_ptr<int> &generation,
                     std::shared_ptr<Page> page, qsizetype index);
    void startDownloads(const QString &key, const std::optional<QString> &token, const std::weak_ptr<int> &generation,
                        const std::shared_ptr<Page> &page);

    DatabaseScope m_database;
    QList<ZoneConfiguration> m_initialZones;
    QHash<QString, ZoneFetch> m_zones;
    bool m_begun = false;
    // The failure of each zone's last fetch, in the order they failed.
    QList<std::pair<QString, CloudError>> m_zoneErrors;
    // The pages whose assets are being downloaded, and whether what they still hold is given up.
    // Network thread only.
    QList<std::weak_ptr<Page>> m_downloadingPages;
    bool m_undeliveredDiscarded = false;
    void discardUndelivered(Page &page) const;
};

}  // namespace cloud
