/*
 * Checks which entries of a folder appear in its preview and where the tiles are placed. The
 * ordering cases build tiles from short names and days, then reduce the result to a list of
 * strings so that a whole row compares at once. The layout is tested separately, on plain
 * rectangles.
 */
#include "library/FolderPreview.h"

#include <gtest/gtest.h>

namespace library {
namespace {

// The day is a day of January 2024, taken at noon UTC, so equal days give equal dates. Without a
// day the tile's date stays invalid.
FolderPreviewTile previewTile(const char *name, std::optional<int> day, FolderPreviewTile::Kind kind = FolderPreviewTile::Kind::Document)
{
    FolderPreviewTile tile;
    tile.kind = kind;
    tile.recordName = QString::fromLatin1(name);
    if (day)
        tile.lastUpdate = QDateTime(QDate(2024, 1, *day), QTime(12, 0), Qt::UTC);
    return tile;
}

QStringList previewNames(const QList<FolderPreviewTile> &tiles)
{
    QStringList names;
    // A rest tile is written as a plus sign and its count, which keeps it apart from the record
    // names used here.
    for (const auto &tile : tiles)
        names.append(tile.kind == FolderPreviewTile::Kind::Rest ? QStringLiteral("+%1").arg(tile.restCount) : tile.recordName);
    return names;
}

TEST(FolderPreviewTest, TilesAreNewestFirstAndFromFourOnTheRestIsCounted)
{
    using Kind = FolderPreviewTile::Kind;
    const struct {
        const char *why;
        QList<FolderPreviewTile> documents, folders;
        QStringList expected;
    } cases[] = {
        {"an empty folder shows no tile", {}, {}, {}},
        {"three entries all show, newest first",
         {previewTile("a", 1), previewTile("b", 3)}, {previewTile("F", 2, Kind::Folder)}, {"b", "F", "a"}},
        {"exactly four: three shown and a rest tile counting one",
         {previewTile("a", 1), previewTile("b", 2), previewTile("c", 3), previewTile("d", 4)}, {}, {"d", "c", "b", "+1"}},
        {"equal dates keep documents before folders",
         {previewTile("a", 5)}, {previewTile("F", 5, Kind::Folder)}, {"a", "F"}},
        {"a missing date is the oldest",
         {previewTile("undated", std::nullopt), previewTile("b", 1)}, {}, {"b", "undated"}},
        {"seven entries: three shown, four counted",
         {previewTile("a", 1), previewTile("b", 2), previewTile("c", 3), previewTile("d", 4), previewTile("e", 5)},
         {previewTile("F", 6, Kind::Folder), previewTile("G", std::nullopt, Kind::Folder)}, {"F", "e", "d", "+4"}},
    };
    // In the last row the days 6, 5 and 4 put F, e and d in front; c, b, a and the undated G are
    // left, hence "+4".
    for (const auto &c : cases)
        EXPECT_EQ(previewNames(folderPreviewTiles(c.documents, c.folders)), c.expected) << c.why;
}

TEST(FolderPreviewTest, TilesFillATwoByTwoGridWithGapsOfATwentiethAtLeastThreePoints)
{
    const QList<QRectF> wide = folderPreviewTileRects(QRectF(0, 0, 200, 240));
    ASSERT_EQ(wide.size(), 4);
    // c = 10: tiles (200 - 30) / 2 wide and (240 - 30) / 2 high.
    EXPECT_EQ(wide[0], QRectF(10, 10, 85, 105));
    EXPECT_EQ(wide[1], QRectF(105, 10, 85, 105));
    // The gap of 10 is a twentieth of the width of 200, not of the height, and serves both ways.
    // The last tile starts at 10 + 85 + 10 = 105 across and 10 + 105 + 10 = 125 down.
    EXPECT_EQ(wide[3], QRectF(105, 125, 85, 105));
    // A narrow area keeps gaps of 3 points.
    const QList<QRectF> narrow = folderPreviewTileRects(QRectF(5, 5, 40, 40));
    // A twentieth of 40 is 2, which is raised to 3: tiles are (40 - 9) / 2 = 15.5 wide, the first
    // starts at 5 + 3 = 8 and the last at 8 + 15.5 + 3 = 26.5.
    EXPECT_EQ(narrow[0], QRectF(8, 8, 15.5, 15.5));
    EXPECT_EQ(narrow[3], QRectF(26.5, 26.5, 15.5, 15.5));
}

}  // namespace
}  // namespace library
