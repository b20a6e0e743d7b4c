#pragma once

#include "platform/pdf/Document.h"
#include "platform/pdf/Result.h"

#include <QByteArray>

namespace pdf {

// The first page's boxes and turn, read by following the first kid of each page-tree node from the
// catalog, without reading the rest of the tree: what a long document's pages most likely measure
// while all their geometry is read elsewhere. The same values as Document::pageGeometry(0) for a
// well-formed file. Damaged when the bytes do not parse, need a password, or the first branch of the
// tree does not end at a page (an empty branch, a loop, a tree deeper than any real one); callers
// then fall back on a guess of their own.
Result<PageGeometry> firstPageGeometry(const QByteArray &bytes);

}  // namespace pdf
