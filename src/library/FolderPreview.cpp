/*
 * Merges a folder's documents and sub-folders into at most four preview tiles, and computes the
 * four slots that a cell can place them in.
 */
#include "library/FolderPreview.h"

#include "library/IconItems.h"

#include <algorithm>

namespace library {

QList<FolderPreviewTile> folderPreviewTiles(const QList<FolderPreviewTile> &documents,
                                            const QList<FolderPreviewTile> &folders)
{
    QList<FolderPreviewTile> tiles = documents;
    tiles.append(folders);
    std::stable_sort(tiles.begin(), tiles.end(), [](const FolderPreviewTile &a, const FolderPreviewTile &b) {
        return isNewerThan(a.lastUpdate, b.lastUpdate);
    });
    // Four entries already collapse to three tiles and a rest count of 1; seven give a count of 4.
    // The count must be taken before the resize.
    if (tiles.size() >= 4) {
        const int rest = int(tiles.size()) - 3;
        tiles.resize(3);
        FolderPreviewTile more;
        more.kind = FolderPreviewTile::Kind::Rest;
        more.restCount = rest;
        tiles.append(more);
    }
    return tiles;
}

QList<QRectF> folderPreviewTileRects(const QRectF &area)
{
    const double c = std::max(area.width() / 20, 3.0);
    // An area of 100 by 80 gives c = 5, w = 42.5 and h = 32.5, with the second column at 52.5. The
    // clamp keeps sizes from turning negative in a tiny area.
    const double w = std::max(0.0, (area.width() - 3 * c) / 2);
    const double h = std::max(0.0, (area.height() - 3 * c) / 2);
    QList<QRectF> rects;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            rects.append(QRectF(area.left() + c + column * (w + c), area.top() + c + row * (h + c), w, h));
    return rects;
}

}  // namespace library
