#include "platform/cloud/AssetFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <openssl/evp.h>

namespace cloud {

namespace {

CloudError assetError(int code, QString message) { return CloudError{code, std::move(message), {}, {}}; }

// OpenSSL's SHA-256 uses the processor's hashing instructions: a page slice of a megabyte is hashed in
// about a millisecond, a tenth of Qt's own code, before its upload can start.
QString sha256Hex(const QByteArray &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &size, EVP_sha256(), nullptr) != 1)
        return {};  // no hash: the upload is refused as one of unknown bytes
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex());
}

}  // namespace

void forEachAsset(RecordValue &value, const std::function<void(Asset &)> &visit)
{
    auto visitScalar = [&](RecordScalar &scalar) {
        if (auto *asset = std::get_if<Asset>(&scalar))
            visit(*asset);
    };
    if (auto *scalar = std::get_if<RecordScalar>(&value)) {
        visitScalar(*scalar);
        return;
    }
    for (RecordScalar &element : std::get<QList<RecordScalar>>(value))
        visitScalar(element);
}

void removeAssetFilesIn(const Record &record, const QString &canonicalFolder)
{
    if (canonicalFolder.isEmpty())
        return;
    for (RecordValue value : record.fields()) {
        forEachAsset(value, [&](Asset &asset) {
            const QFileInfo file(asset.filePath);
            if (!asset.filePath.isEmpty() && file.exists() && file.canonicalPath() == canonicalFolder)
                QFile::remove(asset.filePath);
        });
    }
}

void removeAssetFilesIn(const QList<Record> &records, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    for (const Record &record : records)
        removeAssetFilesIn(record, canonicalFolder);
}

std::optional<CloudError> readAssetFile(Asset &asset, QByteArray &bytes, qint64 maximumBytes)
{
    QFile file(asset.filePath);
    if (!file.open(QIODevice::ReadOnly))
        return assetError(ErrorCode::InternalError, QStringLiteral("The file of an asset could not be read: %1").arg(file.errorString()));
    if (file.size() > maximumBytes)
        return assetError(ErrorCode::LimitExceeded, QStringLiteral("An asset is larger than %1 bytes.").arg(maximumBytes));
    bytes = file.read(maximumBytes + 1);
    if (bytes.size() > maximumBytes)
        return assetError(ErrorCode::LimitExceeded, QStringLiteral("An asset is larger than %1 bytes.").arg(maximumBytes));
    if (file.error() != QFileDevice::NoError)
        return assetError(ErrorCode::InternalError, QStringLiteral("The file of an asset could not be read: %1").arg(file.errorString()));
    asset.sha256 = sha256Hex(bytes);
    asset.size = bytes.size();
    return std::nullopt;
}

std::optional<CloudError> storeDownloadedAsset(Asset &asset, const QByteArray &bytes, const QString &folder)
{
    // The hash starts the file's name, so it must be one (it comes from the service).
    static const QRegularExpression hexHash(QRegularExpression::anchoredPattern(u"[0-9a-f]{64}"));
    if (!hexHash.match(asset.sha256).hasMatch())
        return assetError(ErrorCode::InternalError, QStringLiteral("An asset has no valid hash."));
    if (bytes.size() != asset.size || sha256Hex(bytes) != asset.sha256)
        return assetError(ErrorCode::InternalError, QStringLiteral("The downloaded asset does not match its hash."));
    if (!QDir().mkpath(folder))
        return assetError(ErrorCode::InternalError, QStringLiteral("The folder for downloaded assets could not be made."));
    // A file of its own for each download, made new under a name nobody else has (the same bytes
    // fetched twice, by two records or two downloads at once, are two files): whoever removes theirs
    // after a save never takes one another download still reads. Nobody knows the name before this
    // returns, so nobody reads half a file. Not forced to the disk, as the file only carries the bytes
    // to the save that stores them (the service keeps them, and the fetch after a crash brings them
    // again).
    QTemporaryFile file(QDir(folder).filePath(asset.sha256 + QStringLiteral(".XXXXXX")));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return assetError(ErrorCode::InternalError, QStringLiteral("A downloaded asset could not be written: %1").arg(file.errorString()));
    file.setAutoRemove(false);  // the caller's now
    asset.filePath = file.fileName();
    return std::nullopt;
}

}  // namespace cloud
