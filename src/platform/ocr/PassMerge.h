#pragma once

#include "platform/ocr/RecognizedText.h"

#include <QList>
#include <QRectF>

#include <vector>

namespace ocr {

// Whether two boxes share one line: they overlap by more than a third of the smaller one's height.
// With `horizontally` they must also overlap across (the boxes really intersect).
bool onOneLine(const QRectF &a, const QRectF &b, bool horizontally);

// The reading order of boxes, as indices into `boxes`: lines from the top of the page down, boxes on
// one line from left to right. A line is gathered from the boxes taken by their bottom edges, highest
// first: a box joins the line of the box that opened it when the two lie on one line (onOneLine,
// across the whole page), else it opens the next line. Sorting by keys (line, left edge, then the
// box's other edges) is a strict weak order whatever the boxes are, so the result depends neither on
// the sorting algorithm nor on the order the boxes came in (equal boxes keep theirs).
std::vector<int> readingOrder(const QList<QRectF> &boxes);

// The two passes merged into lines. Each accurate line's words go to the fast line whose box overlaps
// the accurate line's box most (by area, among those that lie on one line with it, the first of equal
// overlaps); accurate lines no fast line takes stay lines of their own, boxed as they are. The lines
// come in reading order (a fast line placed by its own box), the words of each sorted by their left
// edges. The fast lines' words are not used.
QList<RecognizedLine> mergePasses(const QList<RecognizedLine> &fast, const QList<RecognizedLine> &accurate);

}  // namespace ocr
