#pragma once

#include "platform/cloud/Record.h"

#include <QImage>
#include <QList>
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

// A slice's page bytes are its "data" asset, as the library stores them and publishing copies them.
inline constexpr const char *kSlicePagesKey = "data";

// The "PDFSlice" records of one answer of the service's `note/records`: each with its "order" (a slice
// without one sorts first, as the store's missing number 0 does) and its "pagecount" (one when missing).
struct SliceInTree {
    cloud::RecordID slice;
    double order = 0;
    qint64 pages = 1;
};
QList<SliceInTree> slicesIn(const QJsonObject &noteRecordsAnswer);

// Which slice holds a page of the note, and where in it: the note's pages are numbered across its slices
// in ascending order; none when the slices given hold no such page.
struct PageInSlice {
    cloud::RecordID slice;
    int pageInSlice = 0;
};
std::optional<PageInSlice> pageSliceIn(QList<SliceInTree> slices, int page);
std::optional<PageInSlice> pageSliceIn(const QJsonObject &noteRecordsAnswer, int page);

// A page of a slice's PDF bytes drawn `width` pixels wide (the picture's height follows the page); a
// null image for bytes that are not a PDF or lack the page. Runs off the main thread.
QImage drawPage(const QByteArray &pdfBytes, int pageInSlice, int width);

// Looks up a page of a note (the tree's answers, then the slice that holds it, with its bytes) and
// draws it `width` pixels wide. The tree comes in record-name order, so a note with many annotations
// lists them before its slices: its pages are read until its slices have come and gone (at most 25 of
// 400 records). `done` runs on the network thread, once: with the picture (null when
// the note has no such drawable page), or with the error of the request that failed.
void fetchPageThumbnail(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                        const QString &noteRecordName, int page, const QString &assetFolder, int width,
                        std::function<void(const QImage &image, const std::optional<cloud::CloudError> &error)> done);

}  // namespace community::screens
