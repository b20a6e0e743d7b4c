#pragma once

#include <QList>
#include <QSizeF>

namespace textnotes {

// One page of a PDF note: its media box size and its rotation in degrees.
struct MeasuredPage {
    QSizeF mediaBox;
    int rotation = 0;
};

// The text list's surface over a PDF note: as wide as its widest page (turned pages give their height as
// width), as high as its pages stacked. No pages (or none with a width) give the default 612 × 792 page.
QSizeF measurePDFPages(const QList<MeasuredPage> &pages);

}  // namespace textnotes
