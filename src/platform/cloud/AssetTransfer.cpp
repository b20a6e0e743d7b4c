// CloudOperation's asset transfers: files up before the records that refer to them, down on fetch.
#include "platform/cloud/AssetFiles.h"
#include "platform/cloud/CloudOperation.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace cloud {

namespace {

QString assetPath(const QString &sha256) { return QStringLiteral("/v1/assets/") + sha256; }

}  // namespace

bool holdsAssetFilesToUpload(const QList<Record> &records, FieldSelection selection)
{
    for (const Record &record : records) {
        if (!record.holdsAssets())
            continue;
        const QStringList keys = selection == FieldSelection::AllKeys ? record.allKeys() : record.changedKeys();
        for (const QString &key : keys) {
            std::optional<RecordValue> value = record.value(key);
            bool found = false;
            if (value)
                forEachAsset(*value, [&found](Asset &asset) { found = found || !asset.filePath.isEmpty(); });
            if (found)
                return true;
        }
    }
    return false;
}

void CloudOperation::uploadAssets(std::shared_ptr<QList<Record>> records, FieldSelection selection,
                                  std::function<void(std::optional<CloudError>)> done)
{
    // Every file is read and hashed first, so that no record is sent with an asset still unknown.
    auto bytesByHash = std::make_shared<QHash<QString, QByteArray>>();
    for (Record &record : *records) {
        const QStringList keys = selection == FieldSelection::AllKeys ? record.allKeys() : record.changedKeys();
        for (const QString &key : keys) {
            std::optional<RecordValue> value = record.value(key);
            if (!value)
                continue;
            std::optional<CloudError> failure;
            bool touched = false;
            forEachAsset(*value, [&](Asset &asset) {
                if (failure || asset.filePath.isEmpty())
                    return;
                QByteArray bytes;
                failure = readAssetFile(asset, bytes);
                if (!failure) {
                    bytesByHash->insert(asset.sha256, bytes);
                    touched = true;
                }
            });
            if (failure) {
                onNetworkThread([done, failure] { done(failure); });
                return;
            }
            if (touched)
                record.setValue(key, *value);  // the key is among those sent, so it was changed already
        }
    }
    auto pending = std::make_shared<QStringList>(bytesByHash->keys());
    auto self = std::static_pointer_cast<CloudOperation>(shared_from_this());
    // One upload after the other; the step is kept alive by the answer it waits for, not by itself.
    auto next = std::make_shared<std::function<void()>>();
    *next = [self, pending, bytesByHash, done, step = std::weak_ptr(next)] {
        if (pending->isEmpty()) {
            done(std::nullopt);
            return;
        }
        const QString hash = pending->takeFirst();
        self->putBytes(assetPath(hash), bytesByHash->take(hash), [done, next = step.lock()](ServiceTransport::Reply reply) {
            if (reply.error) {
                done(reply.error);
                return;
            }
            (*next)();
        });
    };
    onNetworkThread([next] { (*next)(); });
}

void CloudOperation::downloadAssets(Record record, const QString &folder,
                                    std::function<void(std::optional<Record>, std::optional<CloudError>)> done)
{
    auto hashes = std::make_shared<QList<std::pair<QString, qint64>>>();
    for (const QString &key : record.allKeys()) {
        std::optional<RecordValue> value = record.value(key);
        forEachAsset(*value, [&](Asset &asset) {
            if (!asset.sha256.isEmpty() && !hashes->contains(std::pair{asset.sha256, asset.size}))
                hashes->append({asset.sha256, asset.size});
        });
    }
    auto shared = std::make_shared<Record>(std::move(record));
    auto self = std::static_pointer_cast<CloudOperation>(shared_from_this());
    auto next = std::make_shared<std::function<void()>>();
    *next = [self, shared, hashes, folder, done, step = std::weak_ptr(next)] {
        if (hashes->isEmpty()) {
            shared->markFetched();  // the file names are the client's own, not changes to send
            self->releaseDownloadedFiles(*shared);  // the caller's from here
            done(*shared, std::nullopt);
            return;
        }
        const auto [hash, size] = hashes->takeFirst();
        self->getBytes(assetPath(hash), std::max<qint64>(1, std::min(size, kMaximumAssetBytes)),
                       [self, shared, folder, done, next = step.lock(), hash = hash, size = size](ServiceTransport::Reply reply) {
                           std::optional<CloudError> failure = reply.error;
                           QString path;
                           if (!failure) {
                               Asset stored{{}, hash, size};
                               failure = storeDownloadedAsset(stored, reply.bytes, folder);
                               path = stored.filePath;
                               if (!failure)
                                   self->holdDownloadedFile(path);
                           }
                           if (failure) {
                               // The record's assets fetched before this one are nobody's now.
                               self->releaseDownloadedFiles(*shared);
                               removeAssetFilesIn(*shared, QFileInfo(folder).canonicalFilePath());
                               done(std::nullopt, failure);
                               return;
                           }
                           for (const QString &key : shared->allKeys()) {
                               RecordValue value = *shared->value(key);
                               bool touched = false;
                               forEachAsset(value, [&](Asset &asset) {
                                   if (asset.sha256 == hash) {
                                       asset.filePath = path;
                                       touched = true;
                                   }
                               });
                               if (touched)
                                   shared->setValue(key, value);
                           }
                           (*next)();
                       });
    };
    onNetworkThread([next] { (*next)(); });
}

// A cancel or an early finish drops the answers still to come, so a record part of whose assets were
// downloaded is never handed over: the files written for it so far are held here until it is, and
// removed if it cannot be any more.
void CloudOperation::holdDownloadedFile(const QString &path)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_done.load()) {
            m_heldDownloadedFiles.append(path);
            return;
        }
    }
    QFile::remove(path);  // finished meanwhile (on another thread): nothing will hand it over
}

void CloudOperation::releaseDownloadedFiles(const Record &record)
{
    std::lock_guard lock(m_mutex);
    if (m_heldDownloadedFiles.isEmpty())
        return;
    for (RecordValue value : record.fields())
        forEachAsset(value, [&](Asset &asset) { m_heldDownloadedFiles.removeOne(asset.filePath); });
}

void CloudOperation::removeHeldDownloadedFiles()
{
    QStringList held;
    {
        std::lock_guard lock(m_mutex);
        held.swap(m_heldDownloadedFiles);
    }
    for (const QString &path : std::as_const(held))
        QFile::remove(path);
}

}  // namespace cloud
