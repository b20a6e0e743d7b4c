#pragma once

#include <QList>
#include <QRectF>

#include <optional>

namespace annotations {

// The reading order of text fields for Tab and Shift-Tab: field a comes before field b when their
// vertical extents overlap (by more than 0) and a starts further left, or, when they do not overlap,
// when a starts higher. A stable sort of the frames; returns their indices in that order.
QList<int> sortWidgetsInReadingOrder(const QList<QRectF> &frames);

// The index (into `frames`) of the field after (Tab) or before (Shift-Tab) field `current`; nothing at
// either end (no wrap-around) or when `current` is not among them.
std::optional<int> neighbourInReadingOrder(const QList<QRectF> &frames, int current, bool next);

}  // namespace annotations
