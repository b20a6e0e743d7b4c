#pragma once

#include <QHash>
#include <QString>

namespace canvas {

// The side of a tile in pixels of the page picture it is cut from. Poppler reads a page's whole content
// for every region it draws, so a text page costs about the same per tile whatever its size: large tiles
// (a letter page at zoom 1 is one tile) keep the renders few.
inline constexpr int kTileSide = 1024;

// One tile: a square of a page's picture at a zoom bucket. `document` is the shown document's token
// (the note's `pdftoken`), `page` the page's index among the shown pages.
struct TileKey {
    QString document;
    int page = 0;
    int bucket = 0;
    int column = 0;
    int row = 0;

    bool operator==(const TileKey &other) const = default;
};

inline size_t qHash(const TileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.document, key.page, key.bucket, key.column, key.row);
}

}  // namespace canvas
