#pragma once

#include "platform/ocr/RecognizedText.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace ocr {

// One page of a searchable PDF: the scanned picture on a page of the given size, and the text read in
// it (none: the picture alone).
struct ScannedPage {
    QImage image;
    QSizeF pageSize;
    std::optional<RecognizedPage> text;
};

// Where a picture lies on its page: as large as the page allows with its proportions kept, centred.
QRectF picturePlacement(const QSize &imagePixels, const QSizeF &pageSize);


// A PDF of the pages in order: each shows its picture (turned upright when recognition turned it), with the recognised words written over it as
// text that is not drawn, so that the page can be searched, its words selected and copied, and any
// export of it carries them. None for an empty list, or when a page has no positive size.
std::optional<QByteArray> buildSearchablePdf(const QList<ScannedPage> &pages);

}  // namespace ocr
