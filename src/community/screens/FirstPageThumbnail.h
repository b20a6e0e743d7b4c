#pragma once

#include "platform/cloud/Record.h"

#include <QImage>
#include <QJsonObject>

#include <optional>

namespace community::screens {

// Which record of a note's tree holds its first page: the "PDFSlice" with the lowest "order" among the
// records of one answer of the service's `note/records`; none when the answer holds no slice. Its page
// bytes are its "data" asset (kSlicePagesKey).
inline constexpr const char *kSlicePagesKey = "data";
std::optional<cloud::RecordID> firstPageSliceIn(const QJsonObject &noteRecordsAnswer);

// The first page of a slice's PDF bytes drawn `width` pixels wide (the picture's height follows the
// page); a null image for bytes that are not a PDF or hold no page. Runs off the main thread.
QImage drawFirstPage(const QByteArray &pdfBytes, int width);

}  // namespace community::screens
