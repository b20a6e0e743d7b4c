#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

// The share of a picture's pixels whose grey level differs from a neighbour's (across or down) by more
// than 96 of 255: the crisp edges of text. Text stretched from a picture of a lower resolution has its
// edges spread over more pixels, each a smaller step, and has clearly fewer of them than text drawn sharp.
inline double crispEdges(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (grey.width() < 2 || grey.height() < 2)
        return 0;
    int count = 0;
    for (int y = 0; y + 1 < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        const uchar *below = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); ++x)
            count += std::max(std::abs(row[x] - row[x + 1]), std::abs(row[x] - below[x])) > 96;
    }
    return count / (double(grey.width() - 1) * (grey.height() - 1));
}

}  // namespace testsupport
