/*
 * Packs copied page records into clipboard and drag contents and unpacks them again. The strip's
 * record is stored as plain bytes and the grid's list as one archive, while a dragged record
 * becomes a JSON string of Base64. Writers return null and readers return nothing when a size or
 * format test fails. Both directions share the same record test and limits, so a change to one of
 * these moves what is written and what is accepted together.
 */
#include "thumbnails/PageTransfer.h"

#include "persistence/ValueArchives.h"

#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>

namespace thumbnails {

namespace {

const QString kGenericDataType = QStringLiteral("public.data");

// The one test of a single record, used by writers and readers alike: from 1 byte up to and
// including the limit.
bool isAcceptableRecord(const QByteArray &record)
{
    return !record.isEmpty() && record.size() <= kMaximumPageTransferBytes;
}

// Base64 of a record: four characters for every three bytes, rounded up.
constexpr qsizetype kMaximumBase64Length = (kMaximumPageTransferBytes + 2) / 3 * 4;

}  // namespace

std::unique_ptr<QMimeData> thumbPagePasteboardContents(const QByteArray &record)
{
    if (!isAcceptableRecord(record))
        return nullptr;
    auto contents = std::make_unique<QMimeData>();
    contents->setData(QString::fromLatin1(kThumbPagePasteboardType), record);
    return contents;
}

std::unique_ptr<QMimeData> newThumbPagePasteboardContents(const QList<QByteArray> &records)
{
    if (records.isEmpty() || records.size() > kMaximumPagesPerTransfer)
        return nullptr;
    // The sum is tested after each addition, so it stops at the first record that passes the limit
    // and never exceeds twice that limit, which keeps it from overflowing.
    qsizetype total = 0;
    for (const QByteArray &record : records) {
        if (!isAcceptableRecord(record))
            return nullptr;
        total += record.size();
        if (total > kMaximumPageTransferBytes)
            return nullptr;
    }
    // The archive is measured separately from the records' sum because the reader compares the
    // size of the archive itself with the limit.
    const QByteArray archive = persistence::archiveDataArray(records);
    if (archive.size() > kMaximumPageTransferBytes)
        return nullptr;
    auto contents = std::make_unique<QMimeData>();
    contents->setData(QString::fromLatin1(kNewThumbPagePasteboardType), archive);
    return contents;
}

bool setPasteboardContents(QClipboard &pasteboard, std::unique_ptr<QMimeData> contents)
{
    if (!contents)
        return false;
    // QClipboard takes ownership of the data, so the pointer must be released here; keeping it
    // would delete the object twice.
    pasteboard.setMimeData(contents.release());
    return true;
}

std::optional<QByteArray> thumbPageFromPasteboard(const QMimeData *contents)
{
    const QString type = QString::fromLatin1(kThumbPagePasteboardType);
    if (!contents || !contents->hasFormat(type))
        return std::nullopt;
    QByteArray record = contents->data(type);
    if (!isAcceptableRecord(record))
        return std::nullopt;
    return record;
}

std::optional<QList<QByteArray>> newThumbPagesFromPasteboard(const QMimeData *contents)
{
    const QString type = QString::fromLatin1(kNewThumbPagePasteboardType);
    if (!contents || !contents->hasFormat(type))
        return std::nullopt;
    const QByteArray archive = contents->data(type);
    // The size is tested before unarchiving, so an oversized archive is turned away without being
    // parsed.
    if (archive.isEmpty() || archive.size() > kMaximumPageTransferBytes)
        return std::nullopt;
    auto records = persistence::unarchiveDataArray(archive);
    if (!records.ok())
        return std::nullopt;
    const QList<QByteArray> &pages = records.value();
    if (pages.isEmpty() || pages.size() > kMaximumPagesPerTransfer)
        return std::nullopt;
    // One unacceptable record rejects the whole list; a paste gets all the pages or none.
    for (const QByteArray &record : pages) {
        if (!isAcceptableRecord(record))
            return std::nullopt;
    }
    return pages;
}

QStringList IThumbPageDragItem::writableTypeIdentifiersForItemProvider()
{
    return {kGenericDataType};
}

QStringList IThumbPageDragItem::readableTypeIdentifiersForItemProvider()
{
    return {kGenericDataType};
}

QByteArray IThumbPageDragItem::providerPayload() const
{
    if (!data)
        return QByteArrayLiteral("null");
    // Base64 has no quotes or backslashes, so the slash is the only character touched. Three bytes
    // of 0xFF encode as four slashes, which become eight characters here and ten with the quotes.
    QByteArray base64 = data->toBase64();
    base64.replace('/', "\\/");
    return '"' + base64 + '"';
}

std::unique_ptr<QMimeData> IThumbPageDragItem::mimeData() const
{
    auto contents = std::make_unique<QMimeData>();
    contents->setData(kGenericDataType, providerPayload());
    return contents;
}

std::optional<IThumbPageDragItem>
IThumbPageDragItem::objectWithItemProviderData(const QByteArray &payload, const QString &typeIdentifier)
{
    // Room for the quotes, escaped slashes (at most one per Base64 character) and surrounding blanks.
    if (typeIdentifier != kGenericDataType || payload.size() > 2 * kMaximumBase64Length + 64)
        return std::nullopt;
    // A JSON text of one value parses inside brackets as an array of exactly that one value.
    QJsonParseError error;
    // The brackets turn a lone value into an array document: "QUJD" in quotes becomes an array of
    // one string. An empty payload gives an array of none, and 1,2 gives two values; both fail the
    // count below.
    const QJsonDocument document = QJsonDocument::fromJson('[' + payload + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray values = document.array();
    if (values.size() != 1 || !values.first().isString())
        return std::nullopt;
    const QByteArray base64 = values.first().toString().toLatin1();
    // The length test also demands padding, which Qt's decoder can do without: QQ is refused while
    // QQ== decodes to one byte.
    if (base64.isEmpty() || base64.size() > kMaximumBase64Length || base64.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok ||
        !isAcceptableRecord(decoded.decoded))
        return std::nullopt;
    IThumbPageDragItem item;
    item.data = std::move(decoded.decoded);
    return item;
}

bool IThumbPageDragItem::canLoad(const QMimeData *contents)
{
    return contents && contents->hasFormat(kGenericDataType);
}

// The null test inside canLoad must come first, since the contents are dereferenced right after
// it.
std::optional<IThumbPageDragItem> IThumbPageDragItem::fromMimeData(const QMimeData *contents)
{
    if (!canLoad(contents))
        return std::nullopt;
    return objectWithItemProviderData(contents->data(kGenericDataType), kGenericDataType);
}

}  // namespace thumbnails
