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

std::optional<PageInSlice> pageSliceIn(const QJsonObject &noteRecordsAnswer, int page)
{
    if (page < 0)
        return std::nullopt;
    struct Slice {
        qint64 order;
        qint64 pages;
        cloud::RecordID id;
    };
    QList<Slice> slices;
    for (const QJsonValue &value : noteRecordsAnswer.value(QStringLiteral("records")).toArray()) {
        const auto record = cloud::recordFromJson(value);
        if (!record || record->recordType() != QLatin1String("PDFSlice"))
            continue;
        const qint64 pages = record->contains(QStringLiteral("pagecount")) ? recordInteger(*record, QStringLiteral("pagecount")) : 1;
        slices.append({recordInteger(*record, QStringLiteral("pageindex")), std::max<qint64>(pages, 0), record->recordID()});
    }
    std::stable_sort(slices.begin(), slices.end(), [](const Slice &a, const Slice &b) { return a.order < b.order; });
    qint64 first = 0;
    for (const Slice &slice : slices) {
        if (page < first + slice.pages)
            return PageInSlice{slice.id, int(page - first)};
        first += slice.pages;
    }
    return std::nullopt;
}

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

void fetchPageThumbnail(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                        const QString &noteRecordName, int page, const QString &assetFolder, int width,
                        std::function<void(const QImage &image, const std::optional<cloud::CloudError> &error)> done)
{
    auto operation = std::make_shared<CommunityRequestOperation>(
        transport, QLatin1String(operations::kNoteRecords),
        QJsonObject{{QStringLiteral("noteRecordName"), noteRecordName}, {QStringLiteral("resultsLimit"), 200}});
    // The first answer arrives on the network thread, where the caller may be gone: the second request
    // is made from copies.
    operation->completionBlock = [transport, queue = &queue, page, assetFolder, width, done](const QJsonObject &answer,
                                                                                             const std::optional<cloud::CloudError> &error) {
        if (error) {
            done({}, error);
            return;
        }
        const auto slice = pageSliceIn(answer, page);
        if (!slice) {
            done({}, std::nullopt);
            return;
        }
        auto fetch = std::make_shared<cloud::FetchRecordsOperation>(transport, cloud::DatabaseScope::Public, QList<cloud::RecordID>{slice->slice});
        fetch->desiredKeys = {QStringLiteral("pdfdata"), QStringLiteral("pageindex")};
        fetch->assetDownloadFolder = assetFolder;
        fetch->fetchRecordsCompletionBlock = [done, width, inSlice = slice->pageInSlice](const QList<cloud::Record> &fetched,
                                                                                        const std::optional<cloud::CloudError> &fetchError) {
            QImage image;
            if (!fetched.isEmpty()) {
                image = drawPage(recordAssetBytes(fetched.first(), QStringLiteral("pdfdata")), inSlice, width);
                removeDownloadedAsset(fetched.first(), QStringLiteral("pdfdata"));
            }
            done(image, fetched.isEmpty() ? fetchError : std::nullopt);
        };
        queue->addOperation(fetch);
    };
    queue.addOperation(operation);
}

}  // namespace community::screens
