#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace pdfview {

// The three conversions between a page's own space (PDF page space: origin at the bottom-left corner
// of the page as shown, y upwards, points) and the stacked page space of a note (the note space of
// pdf::NoteLayout: pages top-down without gaps, centred on the widest, y downwards). Pure functions of
// the layout, which is the only source of page placement.

// A point of page `index` → the same point in stacked page space; unchanged for an index outside the
// pages.
QPointF documentPoint(const pdf::NoteLayout &layout, int index, const QPointF &point);
// A rectangle of page `index` → the rectangle in stacked page space (top-left corner moved, size kept);
// unchanged for an index outside the pages.
QRectF documentRect(const pdf::NoteLayout &layout, int index, const QRectF &rect);

struct PageAndPoint {
    int page = 0;
    QPointF point;
    bool operator==(const PageAndPoint &) const = default;
};
// A point of stacked page space → the page whose band of heights holds it (a point above the column
// falls on the first page, one below on the last) and the point in that page's space; x is never
// clipped. Nothing only without pages.
std::optional<PageAndPoint> pageAndPoint(const pdf::NoteLayout &layout, const QPointF &point);

// A height of stacked page space laid out as `before` → the height of the same spot when the pages are
// laid out as `after`: the same page (the last of `after` when it has fewer), the same fraction of its
// height. Above the pages it is unchanged, below them as far below; unchanged when either has no pages.
double sameSpotHeight(const pdf::NoteLayout &before, const pdf::NoteLayout &after, double y);

}  // namespace pdfview
