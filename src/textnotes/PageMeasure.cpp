/*
 * Folds the pages of a PDF into one surface size, after swapping the sides of turned pages.
 */
#include "textnotes/PageMeasure.h"

#include <algorithm>

namespace textnotes {

QSizeF measurePDFPages(const QList<MeasuredPage> &pages)
{
    double width = 0, height = 0;
    for (const MeasuredPage &page : pages) {
        // C++ keeps the sign in %, so -90 stays -90 until 360 is added, giving 270, which is
        // sideways.
        const int turn = ((page.rotation % 360) + 360) % 360;
        const bool sideways = turn == 90 || turn == 270;
        const double w = sideways ? page.mediaBox.height() : page.mediaBox.width();
        const double h = sideways ? page.mediaBox.width() : page.mediaBox.height();
        width = std::max(width, w);
        height += h;
    }
    if (width < 0.1)
        return QSizeF(612, 792);
    return QSizeF(width, height);
}

}  // namespace textnotes
