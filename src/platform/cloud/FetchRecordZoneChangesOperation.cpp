/*
 * Fetches the changes of several zones side by side and hands each zone's pages to the caller's
 * blocks in order. A page passes through requestPage, pageAnswered or takePage, readPage and
 * deliverPage, which moves on to the next page or ends in completeZone and finishIfIdle. The next
 * page is requested from a token peeked out of the raw answer, before that answer is decoded. Zone
 * state is touched on the network thread only and so has no lock. A zone's fetch owns a generation
 * object; work that finds its weak pointer to it expired drops its result.
 */
#include "platform/cloud/FetchRecordZoneChangesOperation.h"

#include "platform/cloud/AssetFiles.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/foundation/SyncTimeline.h"
#include "platform/cloud/RecordTextCoding.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QThread>

namespace cloud {

namespace {

QString zoneKey(const RecordZoneID &zoneID)
{
    // The separator keeps pairs apart that would otherwise join to the same text, such as "ab"
    // with "c" and "a" with "bc".
    return zoneID.zoneName + QChar(0x1f) + zoneID.ownerName;
}

CloudError cancelledError()
{
    return CloudError{ErrorCode::OperationCancelled, QStringLiteral("cancelled"), {}, {}};
}

}  // namespace

FetchRecordZoneChangesOperation::FetchRecordZoneChangesOperation(std::shared_ptr<ServiceTransport> transport,
                                                                 DatabaseScope database,
                                                                 QList<ZoneConfiguration> zones)
    : CloudOperation(std::move(transport)), m_database(database), m_initialZones(std::move(zones))
{
}

void FetchRecordZoneChangesOperation::begin()
{
    foundation::markSyncStep("b.fetch");
    auto self = std::static_pointer_cast<FetchRecordZoneChangesOperation>(shared_from_this());
    // begin runs on the queue's worker thread, while the zone table belongs to the network thread,
    // so the start is moved there.
    onNetworkThread([self] {
        self->m_begun = true;
        for (const ZoneConfiguration &configuration : self->m_initialZones) {
            const QString key = zoneKey(configuration.zoneID);
            // A zone listed twice replaces its first entry. That destroys the first generation, so
            // the answer to the first request is dropped and the zone is completed once.
            self->m_zones.insert(key, ZoneFetch{configuration, std::make_shared<int>(0), false});
            self->startZone(key, configuration.previousServerChangeToken);
        }
        // With an empty zone list nothing is running and no answer will ever come, so the
        // operation has to finish here.
        self->finishIfIdle();
    });
}

void FetchRecordZoneChangesOperation::cancelZone(const RecordZoneID &zoneID)
{
    auto self = std::static_pointer_cast<FetchRecordZoneChangesOperation>(shared_from_this());
    onNetworkThread([self, key = zoneKey(zoneID)] {
        auto found = self->m_zones.find(key);
        if (found == self->m_zones.end() || !found->running)
            return;
        // The token is the one the page now being read or awaited started from, so a later fetch
        // from it repeats that page rather than skipping changes.
        self->completeZone(key, found->configuration.previousServerChangeToken, false, cancelledError());
        self->finishIfIdle();
    });
}

void FetchRecordZoneChangesOperation::reissueZone(const RecordZoneID &zoneID, const std::optional<QString> &token)
{
    auto self = std::static_pointer_cast<FetchRecordZoneChangesOperation>(shared_from_this());
    onNetworkThread([self, zoneID, token] {
        // Once the operation has finished or been cancelled a new fetch could no longer report its
        // outcome, and before begin has run the table is not filled yet.
        if (!self->m_begun || self->isFinished() || self->isCancelled())
            return;
        const QString key = zoneKey(zoneID);
        auto found = self->m_zones.find(key);
        // A zone that was not in the initial list is taken in too, with no results limit and no
        // restriction on the keys. A running one is first told as cancelled, so each start is
        // matched by a completion.
        if (found == self->m_zones.end())
            found = self->m_zones.insert(key, ZoneFetch{{zoneID, token, 0, {}}, std::make_shared<int>(0), false});
        else if (found->running)
            self->completeZone(key, found->configuration.previousServerChangeToken, false, cancelledError());
        // There is no finishIfIdle between completing the old fetch and this start: with no other
        // zone running it would end the operation.
        self->startZone(key, token);
    });
}

void FetchRecordZoneChangesOperation::startZone(const QString &key, std::optional<QString> token)
{
    ZoneFetch &zone = m_zones[key];
    zone.running = true;
    // An earlier failure of this zone is forgotten, so a zone that failed and was then fetched
    // again successfully does not make the whole operation fail.
    m_zoneErrors.removeIf([&](const auto &entry) { return entry.first == key; });
    zone.configuration.previousServerChangeToken = token;
    // The table holds the only strong pointer to the generation, so replacing it expires the weak
    // pointers in the answers and downloads of the previous fetch.
    zone.generation = std::make_shared<int>(0);
    takePage(key, zone.generation, requestPage(key, token, zone.generation));
}

// Sends the request for one page and returns its PageRequest at once. The answer is stored in that
// object and read only after takePage has marked it due, so a page can be asked for ahead of its
// turn.
std::shared_ptr<FetchRecordZoneChangesOperation::PageRequest>
FetchRecordZoneChangesOperation::requestPage(const QString &key, const std::optional<QString> &token,
                                             const std::weak_ptr<int> &generation)
{
    const ZoneFetch &zone = m_zones[key];
    QJsonObject zoneRequest{{QStringLiteral("zoneID"), zoneIDToJson(zone.configuration.zoneID)},
                            {QStringLiteral("changeToken"), token ? QJsonValue(*token) : QJsonValue(QJsonValue::Null)}};
    if (zone.configuration.resultsLimit > 0)
        zoneRequest.insert(QStringLiteral("resultsLimit"), zone.configuration.resultsLimit);
    if (!zone.configuration.desiredKeys.isEmpty())
        zoneRequest.insert(QStringLiteral("desiredKeys"), QJsonArray::fromStringList(zone.configuration.desiredKeys));
    const QJsonObject body{{QStringLiteral("zones"), QJsonArray{zoneRequest}}};

    auto request = std::make_shared<PageRequest>();
    request->token = token;
    std::weak_ptr<FetchRecordZoneChangesOperation> weak = std::static_pointer_cast<FetchRecordZoneChangesOperation>(shared_from_this());
    postForText(QStringLiteral("/v1/%1/changes/zone").arg(databasePathName(m_database)), body,
                [weak, key, generation, request](ServiceTransport::Reply reply) {
                    foundation::markSyncStep("b.page");
                    // Three things make an answer stale: the operation is gone, the zone was
                    // completed or started anew, or this page was a guess that has been given up.
                    auto self = weak.lock();
                    if (!self || generation.expired() || request->abandoned)
                        return;  // this fetch of the zone was cancelled or re-issued meanwhile, or a guess failed
                    if (reply.error) {
                        request->error = std::move(reply.error);
                        self->pageAnswered(key, generation, request);
                        return;
                    }
                    // The next page is asked for at once, from the token the answer ends with, so the
                    // service makes it while this one is read.
                    if (self->fetchAllChanges && !self->isCancelled())
                        if (const auto guess = peekZoneChangesContinuation(reply.bytes); guess && guess->second)
                            request->guessedNext = self->requestPage(key, guess->first, generation);
                    // A short page (a few changes from another device) is read where it arrived: sending
                    // it to a reading thread and back would cost more than reading it.
                    if (reply.bytes.size() <= kReadOnArrivalBytes) {
                        // Suppose page A was asked with token T0 and its answer ends with T1: the
                        // request for T1 is already on its way when A is decoded. The answer to T1
                        // does the same in turn, so several pages may be fetched ahead.
                        decodePage(*request, reply.bytes);
                        self->pageAnswered(key, generation, request);
                        return;
                    }
                    // Decoding touches nothing but the request object, which is what lets it leave
                    // the network thread; the zone may end meanwhile, so the generation is checked
                    // again afterwards.
                    self->transport().offNetworkThread(
                        [request, bytes = std::move(reply.bytes)] { decodePage(*request, bytes); },
                        [weak, key, generation, request] {
                            if (auto self = weak.lock(); self && !generation.expired())
                                self->pageAnswered(key, generation, request);
                        });
                });
    return request;
}

// Leaves either a page or an error in the request, never neither, so readPage may dereference the
// page once it has ruled out an error.
void FetchRecordZoneChangesOperation::decodePage(PageRequest &request, QByteArrayView bytes)
{
    if (auto page = decodeZoneChangesPage(bytes))
        request.page = std::move(*page);
    else
        request.error = CloudError{ErrorCode::InternalError, QStringLiteral("The service's answer could not be read."), {}, {}};
}

void FetchRecordZoneChangesOperation::pageAnswered(const QString &key, const std::weak_ptr<int> &generation,
                                                   const std::shared_ptr<PageRequest> &request)
{
    // A page is read when it is both answered and due. This method and takePage each set one of
    // the two flags and test the other, so whichever comes second starts the reading, and it
    // starts once.
    request->answered = true;
    if (request->due)
        readPage(key, generation, request);
}

void FetchRecordZoneChangesOperation::takePage(const QString &key, const std::weak_ptr<int> &generation,
                                               const std::shared_ptr<PageRequest> &request)
{
    // Reaching this page means those before it were delivered, so its token becomes the point from
    // which a cancelled zone can be resumed.
    m_zones[key].configuration.previousServerChangeToken = request->token;
    request->due = true;
    if (request->answered)
        readPage(key, generation, request);
}

void FetchRecordZoneChangesOperation::readPage(const QString &key, const std::weak_ptr<int> &generation,
                                               const std::shared_ptr<PageRequest> &request)
{
    const std::optional<QString> token = request->token;
    // Taken out of the request, so that a finished page does not keep the chain of pages after it
    // alive.
    std::shared_ptr<PageRequest> guessed = std::move(request->guessedNext);
    if (request->error) {
        if (guessed)
            guessed->abandoned = true;
        // The zone is completed first and idleness checked second: the completion block may fetch
        // this zone again, which sets it running and keeps the operation open.
        completeZone(key, token, false, request->error);
        finishIfIdle();
        return;
    }
    ZoneChangesPage answer = std::move(*request->page);
    request->page.reset();
    if (answer.error) {
        if (guessed)
            guessed->abandoned = true;
        completeZone(key, token, false, answer.error);
        finishIfIdle();
        return;
    }
    if (!answer.changeToken) {
        if (guessed)
            guessed->abandoned = true;
        completeZone(key, token, false, CloudError{ErrorCode::InternalError, QStringLiteral("No change token."), {}, {}});
        finishIfIdle();
        return;
    }
    auto page = std::make_shared<Page>();
    page->newToken = *answer.changeToken;
    page->moreComing = answer.moreComing;
    // The page after this one was asked for before this one was read; a guess the answer does not
    // bear out is dropped and the page asked for again.
    const bool continues = page->moreComing && fetchAllChanges && !isCancelled();
    // If the guess was asked with T1 but the decoded page ends with T2, following it could skip or
    // repeat changes, so its answer is ignored and T2 is requested below.
    if (guessed && (!continues || guessed->token != page->newToken)) {
        guessed->abandoned = true;
        guessed.reset();
    }
    // The next page is requested before this one is delivered, so it travels while the blocks and
    // the asset downloads are at work.
    if (continues)
        page->next = guessed ? guessed : requestPage(key, page->newToken, generation);
    foundation::markSyncStep("b.read");
    page->changed = std::move(answer.changed);
    page->deleted = std::move(answer.deleted);
    deliverPage(key, token, generation, page, 0);
}

// Delivers the page from `index` on. It can stop at a record whose assets are still on their way,
// and the download's callback calls it again with that index, so records are handed over in the
// order of the feed even when their files arrive out of order.
void FetchRecordZoneChangesOperation::deliverPage(const QString &key, const std::optional<QString> &token,
                                                  const std::weak_ptr<int> &generation, std::shared_ptr<Page> page,
                                                  qsizetype index)
{
    for (; index < page->changed.size(); ++index) {
        // Checked for each record, because the block called for the one before may have cancelled
        // or re-issued the zone.
        if (generation.expired() || isCancelled())
            return;  // re-issued or cancelled meanwhile: its completion was told already
        if (!assetDownloadFolder.isEmpty()) {
            startDownloads(key, token, generation, page);
            if (!page->arrived[index]) {
                page->waitingAt = index;  // its download resumes the delivery
                return;
            }
            if (!page->downloaded[index]) {
                // The zone ends with the token this page started from. If record 3 fails, records
                // 0 to 2 were already handed over and come again with the next fetch, so the
                // receiver must accept repeats.
                completeZone(key, token, false, page->downloadErrors[index]);
                finishIfIdle();
                return;
            }
            if (recordChangedBlock)
                recordChangedBlock(*page->downloaded[index]);
            // Emptying the entry also takes the record out of reach of discardUndelivered, which
            // would otherwise remove files that now belong to the caller.
            page->downloaded[index].reset();  // handed over: its fields need not stay in memory
            continue;
        }
        if (recordChangedBlock)
            recordChangedBlock(page->changed[index]);
    }
    // The loop tests the generation before a record, not after the last one, whose block may also
    // have ended this fetch.
    if (generation.expired())
        return;
    if (recordWithIDWasDeletedBlock)
        for (const auto &[recordID, recordType] : std::as_const(page->deleted))
            recordWithIDWasDeletedBlock(recordID, recordType);
    const auto zoneID = m_zones.value(key).configuration.zoneID;
    // Comes after the page's records and deletions: a caller that saves the token earlier and then
    // stops would never be sent the rest of the page.
    if (recordZoneChangeTokensUpdatedBlock)
        recordZoneChangeTokensUpdatedBlock(zoneID, page->newToken);
    if (generation.expired())
        return;  // a handler re-issued or cancelled the zone
    if (page->moreComing && fetchAllChanges && !isCancelled()) {
        // The next page was normally requested by readPage. Without one, which takes
        // fetchAllChanges being switched on during delivery, the zone starts again from the new
        // token under a new generation.
        if (page->next) {
            // Queued, so a long feed whose pages arrive in time does not nest one page's reading in
            // the last one's.
            auto self = std::static_pointer_cast<FetchRecordZoneChangesOperation>(shared_from_this());
            QMetaObject::invokeMethod(
                transport().networkContext(),
                [self, key, generation, next = page->next] {
                    if (!generation.expired() && !self->isCancelled())
                        self->takePage(key, generation, next);
                },
                Qt::QueuedConnection);
        } else
            startZone(key, page->newToken);
        return;
    }
    foundation::markSyncStep("b.delivered");
    // Here moreComing can still be true when fetchAllChanges is off, which tells the caller to ask
    // again from this token.
    completeZone(key, page->newToken, page->moreComing, std::nullopt);
    finishIfIdle();
}

void FetchRecordZoneChangesOperation::startDownloads(const QString &key, const std::optional<QString> &token,
                                                     const std::weak_ptr<int> &generation, const std::shared_ptr<Page> &page)
{
    // The sizes differ only on the first call for a page with records, so the page is registered
    // and its arrays are sized once. The list holds weak pointers and is cleared of expired ones
    // here, so it neither keeps pages alive nor grows with a long feed.
    if (page->arrived.size() != page->changed.size()) {
        m_downloadingPages.removeIf([](const std::weak_ptr<Page> &each) { return each.expired(); });
        m_downloadingPages.append(page);
        page->downloaded.resize(page->changed.size());
        page->downloadErrors.resize(page->changed.size());
        page->arrived.resize(page->changed.size());
    }
    auto self = std::static_pointer_cast<FetchRecordZoneChangesOperation>(shared_from_this());
    // Tops the downloads up to the limit. `started` only moves forward, so a record is begun once
    // however often this is called, and records without a download pass through without taking a
    // slot.
    while (page->running < kDownloadsInFlight && page->started < page->changed.size()) {
        const qsizetype index = page->started++;
        // A record without assets, or whose bytes are not wanted, is handed over as it came.
        if (!page->changed[index].holdsAssets() || (assetsWanted && !assetsWanted(page->changed[index]))) {
            page->downloaded[index] = std::move(page->changed[index]);
            page->arrived[index] = true;
            continue;
        }
        ++page->running;
        downloadAssets(page->changed[index], assetDownloadFolder,
                       [self, key, token, generation, page, index](std::optional<Record> record, std::optional<CloudError> error) {
                           --page->running;
                           page->downloaded[index] = std::move(record);
                           page->downloadErrors[index] = std::move(error);
                           page->arrived[index] = true;
                           // The whole page is discarded, not just this record, since others may
                           // have arrived and be waiting behind an earlier one.
                           if (generation.expired() || self->isCancelled() || self->m_undeliveredDiscarded) {
                               // Re-issued, failed or cancelled meanwhile (its completion was told
                               // already): nothing of the page is handed over any more.
                               self->discardUndelivered(*page);
                               return;
                           }
                           // The free slot is filled before delivery goes on, so downloads
                           // continue while the blocks work through the records.
                           self->startDownloads(key, token, generation, page);
                           // If delivery waits at 2 and record 3 arrives first, 3 is only marked
                           // as arrived. When 2 arrives, delivery resumes there and goes straight
                           // on to 3. The mark is cleared first because deliverPage may set it
                           // again for a later record.
                           if (page->waitingAt == index) {
                               page->waitingAt = -1;
                               self->deliverPage(key, token, generation, page, index);
                           }
                       });
    }
}

void FetchRecordZoneChangesOperation::discardUndelivered(Page &page) const
{
    const QString folder = QFileInfo(assetDownloadFolder).canonicalFilePath();
    // Only records still held by the page are affected, as deliverPage has emptied the entries it
    // handed over. Running this twice does no harm, because the entries are reset here as well.
    for (std::optional<Record> &record : page.downloaded) {
        if (record)
            removeAssetFilesIn(*record, folder);
        record.reset();
    }
}

void FetchRecordZoneChangesOperation::discardUndeliveredAssetFiles()
{
    auto self = std::static_pointer_cast<FetchRecordZoneChangesOperation>(shared_from_this());
    auto discard = [self] {
        // Downloads still on their way see this flag when they arrive and discard their files
        // themselves, as they are not in the page yet.
        self->m_undeliveredDiscarded = true;
        for (const std::weak_ptr<Page> &each : std::as_const(self->m_downloadingPages))
            if (const auto page = each.lock())
                self->discardUndelivered(*page);
        self->m_downloadingPages.clear();
    };
    QObject *context = transport().networkContext();
    // When this method returns, the discarding has been done. On the network thread it must be
    // called directly, since a blocking queued call to the own thread deadlocks; from elsewhere
    // the caller must not hold anything a handler on that thread is waiting for.
    if (QThread::currentThread() == context->thread())
        discard();
    else
        QMetaObject::invokeMethod(context, discard, Qt::BlockingQueuedConnection);
}

void FetchRecordZoneChangesOperation::completeZone(const QString &key, const std::optional<QString> &token,
                                                   bool moreComing, const std::optional<CloudError> &error)
{
    auto found = m_zones.find(key);
    if (found == m_zones.end())
        return;
    // The zone is marked as stopped before the block runs, so a block that calls reissueZone finds
    // it idle and does not get a second, cancelled completion.
    found->running = false;
    found->generation.reset();
    // Copied, because a block that re-issues another zone can insert into the table and leave
    // `found` invalid.
    const RecordZoneID zoneID = found->configuration.zoneID;
    // Recorded before the block is called, so that re-issuing the zone from the block removes the
    // error again. A cancelled zone is not recorded and does not fail the operation.
    if (error && error->code != ErrorCode::OperationCancelled)
        m_zoneErrors.append({key, *error});
    if (recordZoneFetchCompletionBlock)
        recordZoneFetchCompletionBlock(zoneID, token, moreComing, error);
}

void FetchRecordZoneChangesOperation::finishIfIdle()
{
    for (const ZoneFetch &zone : std::as_const(m_zones))
        if (zone.running)
            return;
    // Several zones can end after the operation was finished, for instance by a cancel; this keeps
    // the completion block from being called then.
    if (isFinished())
        return;
    // Each zone's failure is reported with the zone; the operation carries the first of them.
    std::optional<CloudError> error;
    // A cancel of the operation outweighs zone failures; among those, the one that happened first
    // and was not cleared by a new fetch is reported.
    if (isCancelled())
        error = cancelledError();
    else if (!m_zoneErrors.isEmpty())
        error = m_zoneErrors.first().second;
    if (fetchRecordZoneChangesCompletionBlock)
        fetchRecordZoneChangesCompletionBlock(error);
    finishWith(error);
}

}  // namespace cloud
