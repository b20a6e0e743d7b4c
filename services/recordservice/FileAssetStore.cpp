/*
 * Keeps asset bytes in files named by their hash, so the same asset stored again finds its file
 * and writes nothing. The connection goes unused and the returned SqlValue is empty, because load
 * finds the file from the hash alone.
 */
#include "FileAssetStore.h"

#include "Names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace recordservice {

QString FileAssetStore::pathOf(const QString &sha256) const
{
    return m_folder + u'/' + sha256.left(2) + u'/' + sha256;
}

Outcome<SqlValue> FileAssetStore::store(SqlConnection &, const QString &sha256, const QByteArray &bytes)
{
    // Checked before pathOf, since the hash becomes part of a file path.
    if (!isValidSha256Hex(sha256))
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("bad asset hash"));
    const QString path = pathOf(sha256);
    // A file of another size does not count as stored and is replaced below.
    if (QFile::exists(path) && QFileInfo(path).size() == bytes.size())
        return SqlValue{};
    if (!QDir().mkpath(m_folder + u'/' + sha256.left(2)))
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot make the asset folder"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot write the asset file"));
    return SqlValue{};
}

Outcome<QByteArray> FileAssetStore::load(SqlConnection &, const QString &sha256, qint64 size, const SqlValue &)
{
    QFile file(pathOf(sha256));
    if (!file.open(QIODevice::ReadOnly))
        return makeError(ErrorCode::InternalError, QStringLiteral("an asset file is missing"));
    QByteArray bytes = file.readAll();
    // readAll reports no error of its own; a read cut short shows up here as a wrong length.
    if (bytes.size() != size)
        return makeError(ErrorCode::InternalError, QStringLiteral("an asset file has the wrong size"));
    return bytes;
}

}  // namespace recordservice
