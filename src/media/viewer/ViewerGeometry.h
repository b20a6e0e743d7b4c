#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <span>

namespace media {

// A position in a grid of sections.
struct GridIndex {
    int section = 0;
    int row = 0;
    friend bool operator==(const GridIndex &, const GridIndex &) = default;
};

// Pages run across all sections of the grid the viewer was opened from: the index of flat page `n`, or
// none when n is negative or not below the total.
std::optional<GridIndex> indexPathForFlatIndex(std::span<const int> itemsPerSection, int n);
// The flat page of an index: the items of the sections before it plus its row.
int flatIndexOfIndexPath(std::span<const int> itemsPerSection, const GridIndex &index);

// How far a page can zoom: at least three times, and far enough to show a large picture pixel for pixel;
// 1 without a picture.
double maximumZoom(const QSizeF &pictureSize, const QSizeF &pageSize);

// The picture's rectangle on a page: `frame` shrunk to the picture's proportions, then centred in
// `page` on each axis where it is smaller (kept at the edge where it is larger, so it can scroll).
QRectF fittedPictureRect(const QSizeF &pictureSize, const QSizeF &frame, const QSizeF &page);

// `size` fitted into `bounds` keeping its proportions, centred; `bounds` itself for an empty size.
QRectF aspectFitRect(const QSizeF &size, const QRectF &bounds);

}  // namespace media
