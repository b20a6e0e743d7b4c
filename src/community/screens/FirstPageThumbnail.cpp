/*
 * Draws one page of a published note as an image of a given width, fetching only the slice that
 * holds it. readTree requests the note's records batch by batch, queuing its next request from
 * each answer, until the slices are gathered. pageSliceIn then turns the page number into a slice
 * and a page within it, and fetchSlicePage fetches that slice and has drawPage render it. All
 * state travels in the callbacks' copies. The caller's done runs directly in a completion block,
 * with no hop to the main thread.
 */
#include "community/screens/FirstPageThumbnail.h"

#include "community/CommunityNames.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/NoteShowing.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/pdf/GuardedRender.h"

#include <QJsonArray>

#include <algorithm>

namespace community::screens {

// Keeps the answer's order and skips unreadable records and other types. A slice without a page
// count stands for one page, a negative count becomes 0, and a missing or non-numeric order
// becomes 0.
QList<SliceInTree> slicesIn(const QJsonObject &noteRecordsAnswer)
{
    QList<SliceInTree> slices;
    for (const QJsonValue &value : noteRecordsAnswer.value(QStringLiteral("records")).toArray()) {
        const auto record = cloud::recordFromJson(value);
        if (!record || record->recordType() != QLatin1String("PDFSlice"))
            continue;
        const auto order = record->value(QStringLiteral("order"));
        const auto *number = order ? cloud::scalarAs<cloud::RecordNumber>(*order) : nullptr;
        const qint64 pages = record->contains(QStringLiteral("pagecount")) ? recordInteger(*record, QStringLiteral("pagecount")) : 1;
        slices.append({record->recordID(), number ? cloud::numberAsDouble(*number) : 0, std::max<qint64>(pages, 0)});
    }
    return slices;
}

// Walks the slices in order with a running total. With slices of 3, 1 and 4 pages, page 3 is page
// 0 of the second, page 5 is page 1 of the third, and page 8 gives nullopt. Slices with equal
// order keep the order they arrived in.
std::optional<PageInSlice> pageSliceIn(QList<SliceInTree> slices, int page)
{
    if (page < 0)
        return std::nullopt;
    std::stable_sort(slices.begin(), slices.end(), [](const SliceInTree &a, const SliceInTree &b) { return a.order < b.order; });
    qint64 first = 0;
    for (const SliceInTree &slice : slices) {
        // The page is never below first here, so a slice of 0 pages cannot match and the
        // difference is not negative.
        if (page < first + slice.pages)
            return PageInSlice{slice.slice, int(page - first)};
        first += slice.pages;
    }
    return std::nullopt;
}

// Sees only the slices in this one answer; a longer tree has to be gathered first, as readTree
// does.
std::optional<PageInSlice> pageSliceIn(const QJsonObject &noteRecordsAnswer, int page)
{
    return pageSliceIn(slicesIn(noteRecordsAnswer), page);
}

// Gives a null image for empty bytes, a negative page, a width of 0 or less, or a failed render.
// The height follows the width: 450 by 600 asked at width 150 becomes 150 by 200.
QImage drawPage(const QByteArray &pdfBytes, int pageInSlice, int width)
{
    if (pdfBytes.isEmpty() || width <= 0 || pageInSlice < 0)
        return {};
    // A first drawing at a small scale gives the page's proportions; the picture is then scaled to the
    // asked width, which a thumbnail needs no sharper than.
    auto image = pdf::renderGuarded(pdfBytes, pageInSlice, 0.75);
    if (!image.ok() || image.value().isNull())
        return {};
    return image.value().scaledToWidth(width, Qt::SmoothTransformation);
}

namespace {

// Together these bound one thumbnail to 25 requests of up to 400 records, 10,000 in all.
constexpr int kTreePageSize = 400;
constexpr int kMaximumTreePages = 25;

using ThumbnailDone = std::function<void(const QImage &image, const std::optional<cloud::CloudError> &error)>;

void fetchSlicePage(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                    const PageInSlice &slice, const QString &assetFolder, int width, ThumbnailDone done)
{
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(transport, cloud::DatabaseScope::Public,
                                                                QList<cloud::RecordID>{slice.slice});
    fetch->desiredKeys = {QLatin1String(kSlicePagesKey)};
    fetch->assetDownloadFolder = assetFolder;
    fetch->fetchRecordsCompletionBlock = [done, width, inSlice = slice.pageInSlice](const QList<cloud::Record> &fetched,
                                                                                   const std::optional<cloud::CloudError> &fetchError) {
        QImage image;
        if (!fetched.isEmpty()) {
            // The bytes have to be read before the downloaded asset is removed on the next line.
            image = drawPage(recordAssetBytes(fetched.first(), QLatin1String(kSlicePagesKey)), inSlice, width);
            removeDownloadedAsset(fetched.first(), QLatin1String(kSlicePagesKey));
        }
        // Once a record has come, its error is dropped, so a page that could not be drawn arrives
        // as a null image without an error.
        done(image, fetched.isEmpty() ? fetchError : std::nullopt);
    };
    queue.addOperation(fetch);
}

// Reads the tree from `cursor` on, gathering the slices, until they have all come (a page that does not
// end with a slice after slices were seen, or the tree's end), then fetches the page's slice.
void readTree(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
              const QString &noteRecordName, int page, const QString &assetFolder, int width, ThumbnailDone done,
              const QString &cursor, int pagesRead, QList<SliceInTree> slices)
{
    QJsonObject arguments{{QStringLiteral("noteRecordName"), noteRecordName}, {QStringLiteral("resultsLimit"), kTreePageSize}};
    if (!cursor.isEmpty())
        arguments.insert(QStringLiteral("cursor"), cursor);
    auto operation = std::make_shared<CommunityRequestOperation>(transport, QLatin1String(operations::kNoteRecords), arguments);
    // Each answer arrives on the network thread, where the caller may be gone: the next request is made
    // from copies.
    operation->completionBlock = [transport, queue = &queue, noteRecordName, page, assetFolder, width, done, pagesRead,
                                  slices](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) mutable {
        // An error ends the read even if earlier answers already brought slices.
        if (error) {
            done({}, error);
            return;
        }
        const QList<SliceInTree> here = slicesIn(answer);
        slices += here;
        const QJsonArray records = answer.value(QStringLiteral("records")).toArray();
        const auto last = records.isEmpty() ? std::nullopt : cloud::recordFromJson(records.last());
        // Relies on the slices standing together in the tree. Reading goes on while none has been
        // seen or the batch ends in one; a last record of another type, or an unreadable one,
        // means the run is over.
        const bool slicesGoOn = slices.isEmpty() || (last && last->recordType() == QLatin1String("PDFSlice"));
        const QJsonValue next = answer.value(QStringLiteral("cursor"));
        // pagesRead starts at 0, so the 25th answer sees 24 and stops: the page is then looked for
        // among the slices gathered so far.
        if (slicesGoOn && next.isString() && !next.toString().isEmpty() && pagesRead + 1 < kMaximumTreePages) {
            readTree(transport, *queue, noteRecordName, page, assetFolder, width, std::move(done), next.toString(),
                     pagesRead + 1, std::move(slices));
            return;
        }
        const auto slice = pageSliceIn(std::move(slices), page);
        if (!slice) {
            // No such page is not an error: the caller gets a null image and no error.
            done({}, std::nullopt);
            return;
        }
        fetchSlicePage(transport, *queue, *slice, assetFolder, width, std::move(done));
    };
    queue.addOperation(operation);
}

}  // namespace

// Starts with no cursor, no batches read and no slices. The transport is shared into the
// callbacks, but the queue is kept by address and must outlive the whole chain. done is called
// unchecked, so it must not be empty.
void fetchPageThumbnail(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                        const QString &noteRecordName, int page, const QString &assetFolder, int width,
                        std::function<void(const QImage &image, const std::optional<cloud::CloudError> &error)> done)
{
    readTree(transport, queue, noteRecordName, page, assetFolder, width, std::move(done), {}, 0, {});
}

}  // namespace community::screens
