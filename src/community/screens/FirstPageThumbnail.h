#pragma once

#include "platform/cloud/Record.h"

#include <QImage>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>

namespace cloud {
class ServiceTransport;
struct CloudError;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// Which record of a note's tree holds a page of the note, and where in it: the note's pages are
// numbered across its "PDFSlice" records in slice order ("pageindex"), each holding "pagecount" pages
// (one when the field is missing). Read from one answer of the service's `note/records`; none when the
// answer holds no slice with that page.
struct PageInSlice {
    cloud::RecordID slice;
    int pageInSlice = 0;
};
std::optional<PageInSlice> pageSliceIn(const QJsonObject &noteRecordsAnswer, int page);

// A page of a slice's PDF bytes drawn `width` pixels wide (the picture's height follows the page); a
// null image for bytes that are not a PDF or lack the page. Runs off the main thread.
QImage drawPage(const QByteArray &pdfBytes, int pageInSlice, int width);

// Looks up a page of a note (the tree's first answer, then the slice that holds it, with its bytes) and
// draws it `width` pixels wide. `done` runs on the network thread, once: with the picture (null when
// the note has no such drawable page), or with the error of the request that failed.
void fetchPageThumbnail(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                        const QString &noteRecordName, int page, const QString &assetFolder, int width,
                        std::function<void(const QImage &image, const std::optional<cloud::CloudError> &error)> done);

}  // namespace community::screens
