#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QRectF>

#include <vector>

namespace pages {

// The page rectangles of a note as its content is placed on them: stacked from y 0 without gaps, each
// centred on the widest. Built from the note's layout, or as plain slots of the default page size for
// a note without a PDF. Which page holds a y is decided in single precision, as `boundy1` is stored.
class PageStack {
public:
    PageStack() = default;
    static PageStack of(const pdf::NoteLayout &layout);
    // `count` slots of kDefaultPageWidth x kDefaultPageHeight.
    static PageStack defaultSlots(int count);
    // Sizes as shown, in page order.
    static PageStack ofSizes(const std::vector<QSizeF> &sizes);

    int pageCount() const { return int(m_pages.size()); }
    const QRectF &pageRect(int index) const { return m_pages[size_t(index)]; }
    double widestWidth() const { return m_widest; }
    double totalHeight() const { return m_height; }
    // The page whose band [top, bottom) holds y (both compared as floats); -1 above the first page,
    // below the last, or without pages.
    int pageAtHeight(float y) const;
    std::vector<QSizeF> sizes() const;

private:
    std::vector<QRectF> m_pages;
    std::vector<float> m_tops;
    double m_widest = 0;
    double m_height = 0;
};

}  // namespace pages
