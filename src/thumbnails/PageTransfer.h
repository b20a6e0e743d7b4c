#pragma once

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QClipboard;

namespace thumbnails {

// How copied pages travel between the page strip, the page grid and their drags. A copied-page record
// is the bytes a page copy makes; here it is carried, never looked into.
//
// Pasteboard and drag contents are outside input: every reader checks the format, the sizes and the
// encoding, and anything it does not accept reads as nothing, so a paste or drop of it changes nothing.

// The strip's pasteboard type: one record, its bytes as they are.
inline constexpr char kThumbPagePasteboardType[] = "com.brindlex.docwarp.thumbpagepasteboard";
// The grid's pasteboard type: the archive of an array of records (archiveDataArray), one per copied
// page in ascending page order.
inline constexpr char kNewThumbPagePasteboardType[] = "com.brindlex.docwarp.newthumbpagepasteboard";

// No record, and no payload as a whole, is taken beyond this size; a record of no bytes is no page.
inline constexpr qsizetype kMaximumPageTransferBytes = qsizetype(512) << 20;
// Nor more records than this in one grid payload.
inline constexpr qsizetype kMaximumPagesPerTransfer = 100000;

// The contents a copy sets on the pasteboard: only the one type, so it replaces everything the
// pasteboard held (pages copied in the strip are then not found by the grid, and the other way
// round). Null for an empty record, an empty list, a list holding an empty record, or sizes beyond
// the limits above.
std::unique_ptr<QMimeData> thumbPagePasteboardContents(const QByteArray &record);
std::unique_ptr<QMimeData> newThumbPagePasteboardContents(const QList<QByteArray> &records);

// Puts the contents on the pasteboard, which takes them over; false, changing nothing, for null.
bool setPasteboardContents(QClipboard &pasteboard, std::unique_ptr<QMimeData> contents);

// What a paste reads: the record, or the records in order; none when the contents lack the type or
// hold anything the writers above would not have written.
std::optional<QByteArray> thumbPageFromPasteboard(const QMimeData *contents);
std::optional<QList<QByteArray>> newThumbPagesFromPasteboard(const QMimeData *contents);

// The object behind a dragged page's item provider: the page's copied-page record.
class IThumbPageDragItem {
public:
    // The record; none for an item made without one.
    std::optional<QByteArray> data;

    // The generic data type, "public.data", for both directions.
    static QStringList writableTypeIdentifiersForItemProvider();
    static QStringList readableTypeIdentifiersForItemProvider();

    // The provider payload: a JSON text holding one string, the standard Base64 form of the record
    // (with "/" written "\/", as the default JSON encoder writes it), or `null` without a record.
    QByteArray providerPayload() const;
    // The drag contents: the payload under "public.data".
    std::unique_ptr<QMimeData> mimeData() const;

    // An item from a payload read under `typeIdentifier`: none unless the type is "public.data" and the
    // payload is exactly one JSON string of strict Base64 decoding to a record within the limits (so
    // `null`, the payload of an item made without a record, gives none: a drop needs a page).
    static std::optional<IThumbPageDragItem> objectWithItemProviderData(const QByteArray &payload,
                                                                        const QString &typeIdentifier);
    // Whether a drop offers what objectWithItemProviderData reads.
    static bool canLoad(const QMimeData *contents);
    static std::optional<IThumbPageDragItem> fromMimeData(const QMimeData *contents);
};

}  // namespace thumbnails
