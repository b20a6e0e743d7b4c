#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace library {

// One tile of the small two-by-two preview inside a folder cell: a document's first-page thumbnail, a
// sub-folder, or the rest tile counting the entries not shown.
struct FolderPreviewTile {
    enum class Kind { Document, Folder, Rest };
    Kind kind = Kind::Document;
    QString recordName;
    std::optional<QDateTime> lastUpdate;
    QImage thumbnail;   // documents: the saved thumbnail, null while there is none
    int restCount = 0;  // the rest tile: how many entries it stands for
};

// The tiles a folder shows: its documents then its sub-folders (each list in fetch order), sorted newest
// first by a stable sort (a missing date is the oldest; equal dates keep documents before folders); from
// four tiles on, the first three are kept and a rest tile counts the others.
QList<FolderPreviewTile> folderPreviewTiles(const QList<FolderPreviewTile> &documents,
                                            const QList<FolderPreviewTile> &folders);

// Where the (up to four) tiles lie in a preview area of width W and height H: a two-by-two grid of equal
// tiles, with gaps and margins c = max(W / 20, 3), row by row.
QList<QRectF> folderPreviewTileRects(const QRectF &area);

}  // namespace library
