#pragma once

#include "platform/text/AttributedString.h"

#include <QList>
#include <QSizeF>

namespace persistence {

// The text area of a page of the default page size: 468 × 712 points.
QSizeF pageTextArea();

// The characters of `text` that fall into each of `pageCount` page-sized containers, laid out in order
// with word wrapping and no padding; a line that does not fit on a page starts the next. Text beyond the
// last container is not laid out. One (start, length) per container that holds text.
QList<std::pair<int, int>> pagedTextLayout(int pageCount, const text::AttributedString &text);

// The part of the text on page `pageIndex` with its attributes; empty beyond the pages the text fills.
text::AttributedString attributedTextOfPage(int pageCount, const text::AttributedString &text, int pageIndex);

}  // namespace persistence
