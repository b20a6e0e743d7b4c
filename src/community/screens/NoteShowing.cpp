/*
 * Reads text, whole numbers and downloaded files out of cloud records, and builds a feed row from
 * a "Note" record with them. Absent fields give empty values, so a sparse record still makes a
 * row. Only what the note itself carries is filled in; the profile, thumbnail, like and follow
 * parts stay unset for the feed.
 */
#include "community/screens/NoteShowing.h"

#include <QFile>

namespace community::screens {

QString recordText(const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    if (!value)
        return {};
    const auto *text = cloud::scalarAs<QString>(*value);
    return text ? *text : QString();
}

qint64 recordInteger(const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    if (!value)
        return 0;
    const auto *number = cloud::scalarAs<cloud::RecordNumber>(*value);
    // The number passes through a double, so a fraction is cut toward zero: 2.9 gives 2.
    return number ? qint64(cloud::numberAsDouble(*number)) : 0;
}

// Leaves the file in place, so removeDownloadedAsset() must come after this call, not before. A
// file that cannot be opened reads like an absent asset.
QByteArray recordAssetBytes(const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    const auto *asset = value ? cloud::scalarAs<cloud::Asset>(*value) : nullptr;
    if (!asset || asset->filePath.isEmpty())
        return {};
    QFile file(asset->filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void removeDownloadedAsset(const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    const auto *asset = value ? cloud::scalarAs<cloud::Asset>(*value) : nullptr;
    // The result is not looked at, so a file already gone is no error.
    if (asset && !asset->filePath.isEmpty())
        QFile::remove(asset->filePath);
}

std::optional<NoteShowing> noteShowingFromRecord(const cloud::Record &record)
{
    if (record.recordType() != QLatin1String("Note"))
        return std::nullopt;
    NoteShowing row;
    row.noterecordname = record.recordID().recordName;
    row.notename = recordText(record, QStringLiteral("snnotename"));
    row.notedescription = recordText(record, QStringLiteral("sndescription"));
    row.noteDateUploaded = record.created().timestamp;
    row.notepagecount = recordInteger(record, QStringLiteral("snpagescount"));
    row.notelikescount = recordInteger(record, QStringLiteral("snlikescount"));
    row.notecommentscount = recordInteger(record, QStringLiteral("sncommentscount"));
    // The mark is stored as a number: 0 or an absent field means no.
    row.isEditorsChoice = recordInteger(record, QStringLiteral("sniseditorchoice")) != 0;
    row.originaluserrecordname = recordText(record, QStringLiteral("snoriginaluser"));
    row.originalrecordname = recordText(record, QStringLiteral("snoriginalrecordname"));
    // The owner is held as a reference, not as text; without one userrecordname stays empty.
    if (const auto parent = record.value(QStringLiteral("parent")))
        if (const auto *reference = cloud::scalarAs<cloud::Reference>(*parent))
            row.userrecordname = reference->recordID.recordName;
    return row;
}

}  // namespace community::screens
