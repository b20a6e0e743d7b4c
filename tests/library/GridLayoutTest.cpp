/*
 * Pins down the numbers behind the grid: how a width becomes columns, spacing and cell size, how
 * those place cells and answer hit tests, how entries are sorted, and how a thumbnail is scaled
 * for its cell. gridSectionMetrics supplies the sizes that the GridGeometry tests then use as
 * literal coordinates, so a change to the metrics shifts the expectations of both groups. The
 * ordering and image tests stand apart from the geometry and need neither a widget nor a store.
 */
#include "library/GridMetrics.h"
#include "library/IconItems.h"
#include "library/ThumbnailLoader.h"

#include <gtest/gtest.h>

using namespace library;

namespace {

// One width with the metrics expected for it; why is printed when a row fails, since the
// parameterised tests are otherwise told apart by index.
struct MetricsCase {
    const char *why;
    double width;
    int columns;
    double spacing;
    double itemWidth;
    double itemHeight;
};

class GridSectionMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(GridSectionMetricsTest, ColumnsSpacingAndItemSizeFollowTheWidth)
{
    const auto &row = GetParam();
    const auto metrics = gridSectionMetrics(row.width);
    EXPECT_EQ(metrics.columns, row.columns) << row.why;
    EXPECT_DOUBLE_EQ(metrics.spacing, row.spacing) << row.why;
    // Item sizes come out of divisions such as 260 / 3, so they are compared with a small
    // tolerance rather than exactly.
    EXPECT_NEAR(metrics.itemWidth, row.itemWidth, 1e-9) << row.why;
    EXPECT_NEAR(metrics.itemHeight, row.itemHeight, 1e-9) << row.why;
}

INSTANTIATE_TEST_SUITE_P(
    Widths, GridSectionMetricsTest,
    ::testing::Values(
        MetricsCase{"wide window: four columns of a quarter", 1000, 4, 25, 218.75, 332.1875},
        MetricsCase{"two columns below 300", 250, 2, 12.5, 106.25, 187.0625},
        MetricsCase{"one column below 200; spacing held at 15", 150, 1, 15, 120, 204.8},
        MetricsCase{"just under 200 is still one column", 199.9, 1, 19.99, 199.9 - 2 * 19.99, 1.29 * (199.9 - 2 * 19.99) + 50},
        MetricsCase{"200 starts two columns (spacing at the floor of 10)", 200, 2, 10, 85, 1.29 * 85 + 50},
        MetricsCase{"just under 300 is still two columns", 299.9, 2, 14.995, (299.9 - 3 * 14.995) / 2, 1.29 * ((299.9 - 3 * 14.995) / 2) + 50},
        MetricsCase{"300 starts three columns", 300, 3, 10, (300 - 40) / 3.0, 1.29 * ((300 - 40) / 3.0) + 50},
        MetricsCase{"just under 500 is still three columns", 499.9, 3, 499.9 / 30, (499.9 - 4 * 499.9 / 30) / 3, 1.29 * ((499.9 - 4 * 499.9 / 30) / 3) + 50},
        MetricsCase{"500 starts four columns", 500, 4, 12.5, (500 - 62.5) / 4, 1.29 * ((500 - 62.5) / 4) + 50},
        MetricsCase{"very wide: spacing capped at 38", 3000, 4, 38, (3000 - 190) / 4.0, 1.29 * ((3000 - 190) / 4.0) + 50},
        MetricsCase{"very narrow: spacing floored at 10", 80, 1, 10, 60, 1.29 * 60 + 50}));

TEST(GridGeometryTest, CellsFillRowsLeftToRightWithSpacingBesideAndBetween)
{
    const GridGeometry geometry(1000, 6);  // 4 columns, spacing 25, 218.75 x 332.1875, the first row 6 down
    EXPECT_EQ(geometry.frameAt(0), QRectF(25, 6, 218.75, 332.1875));
    // The step from one column to the next is 218.75 + 25 = 243.75.
    EXPECT_EQ(geometry.frameAt(3), QRectF(25 + 3 * 243.75, 6, 218.75, 332.1875));
    EXPECT_EQ(geometry.frameAt(4), QRectF(25, 6 + 332.1875 + 25, 218.75, 332.1875));
    // Six cells in four columns need two rows, the second of them only half filled; it still
    // counts with its full height.
    EXPECT_DOUBLE_EQ(geometry.contentHeight(), 6 + 2 * 332.1875 + 25 + 20) << "the top inset, two rows, one gap, the bottom inset";
    EXPECT_NEAR(geometry.frameAt(3).right() + 25, 1000, 1e-9) << "the last column ends one spacing from the edge";
}

TEST(GridGeometryTest, HitTestingFindsCellsAndMissesSpacingAndEmptySlots)
{
    const GridGeometry geometry(1000, 6);
    EXPECT_EQ(geometry.indexAt({30, 10}), 0);
    EXPECT_EQ(geometry.indexAt({10, 10}), -1) << "the leading spacing";
    EXPECT_EQ(geometry.indexAt({30, 3}), -1) << "the top inset";
    EXPECT_EQ(geometry.indexAt({25 + 218.75 + 10, 10}), -1) << "between two cells";
    // Row 0 covers 6 to 338.1875 and row 1 starts at 363.1875, so y = 340 falls into the gap while
    // y = 400 below is inside row 1.
    EXPECT_EQ(geometry.indexAt({30, 340}), -1) << "between two rows";
    EXPECT_EQ(geometry.indexAt({30, 400}), 4);
    // The point lies where a seventh cell would be drawn; with six cells the computed index 6 has
    // to be rejected against the count.
    EXPECT_EQ(geometry.indexAt({25 + 2 * 243.75 + 5, 400}), -1) << "slot 6 of the last row holds no cell";
}

TEST(GridGeometryTest, VisibleRangeCoversOnlyTheRowsInTheRectangle)
{
    const GridGeometry geometry(1000, 10000);
    // The result is a half-open range: end is one past the last visible index. Row 1 ends at
    // 695.375 and row 2 starts at 720.375, so a height of 700 gives indexes 0 to 7.
    const auto [first, end] = geometry.indexesIn(QRectF(0, 0, 1000, 700));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 8) << "rows 0 and 1 meet the first 700 points";
    const double pitch = 332.1875 + 25;
    // Row 100 starts at 100 * pitch + 6, so this strip lies wholly inside it and yields its four
    // cells, 400 to 403.
    const auto [first2, end2] = geometry.indexesIn(QRectF(0, 100 * pitch + 10, 1000, 10));
    EXPECT_EQ(first2, 400);
    EXPECT_EQ(end2, 404);
    // 10000 cells make 2500 rows, far less than 1e9 points; the range has to collapse to an empty
    // one instead of running beyond the count.
    const auto [first3, end3] = geometry.indexesIn(QRectF(0, 1e9, 1000, 10));
    EXPECT_EQ(first3, end3) << "past the end nothing is visible";
}

IconItemPtr item(const char *name, std::optional<QDateTime> date)
{
    auto result = std::make_shared<IconItem>();
    result->recordID = QString::fromLatin1(name);
    result->lastUpdate = date;
    return result;
}

// Reduces a list to its record names so that an order can be compared as a whole; an entry without
// a name shows as "-".
QStringList order(const QList<IconItemPtr> &items)
{
    QStringList names;
    for (const auto &i : items)
        names << i->recordID.value_or(QStringLiteral("-"));
    return names;
}

TEST(IconItemOrderTest, NewestFirstWithMissingDatesLastAndEqualDatesInTheirOrder)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    // Three entries share t0 or have no date in a deliberate sequence, so a sort that is not
    // stable could swap folderOld with docSameAsFolder, or noDateA with noDateB.
    QList<IconItemPtr> items{item("folderOld", t0),         item("noDateA", std::nullopt), item("new", t0.addSecs(60)),
                             item("docSameAsFolder", t0), item("noDateB", std::nullopt)};
    sortNewestFirst(items);
    EXPECT_EQ(order(items), QStringList({"new", "folderOld", "docSameAsFolder", "noDateA", "noDateB"}));
}

TEST(IconItemOrderTest, TheComparisonIsAStrictWeakOrderingWithMissingDates)
{
    const std::optional<QDateTime> none;
    const std::optional<QDateTime> early = QDateTime::fromSecsSinceEpoch(1, Qt::UTC);
    const std::optional<QDateTime> late = QDateTime::fromSecsSinceEpoch(2, Qt::UTC);
    // Three values, one of them missing, are enough to run every pair and triple. The standard
    // sorting algorithms require these properties of their comparison; without them the result is
    // undefined.
    const std::optional<QDateTime> values[] = {none, early, late};
    for (const auto &a : values) {
        EXPECT_FALSE(isNewerThan(a, a)) << "irreflexive";
        for (const auto &b : values) {
            EXPECT_FALSE(isNewerThan(a, b) && isNewerThan(b, a)) << "asymmetric";
            for (const auto &c : values) {
                if (isNewerThan(a, b) && isNewerThan(b, c)) {
                    EXPECT_TRUE(isNewerThan(a, c)) << "transitive";
                }
                // Two values are equivalent when neither is newer than the other, which is also
                // how two missing dates compare.
                const bool abEquivalent = !isNewerThan(a, b) && !isNewerThan(b, a);
                const bool bcEquivalent = !isNewerThan(b, c) && !isNewerThan(c, b);
                if (abEquivalent && bcEquivalent) {
                    EXPECT_TRUE(!isNewerThan(a, c) && !isNewerThan(c, a)) << "equivalence is transitive";
                }
            }
        }
    }
    EXPECT_TRUE(isNewerThan(early, none)) << "a missing date is the oldest";
}

TEST(IconItemOrderTest, ItemsOfOneRecordNameAreTheSameEntry)
{
    auto a = item("Note.A", std::nullopt);
    auto b = item("Note.A", QDateTime::currentDateTimeUtc());
    // Title and date differ while the record name matches, so the comparison may rest on the name
    // alone. Two entries without a name count as the same, but a named and an unnamed one do not.
    b->title = QStringLiteral("other");
    IconItem noName;
    IconItem noName2;
    EXPECT_TRUE(sameRecord(*a, *b));
    EXPECT_TRUE(sameRecord(noName, noName2));
    EXPECT_FALSE(sameRecord(*a, noName));
}

}  // namespace

namespace library {
namespace {

TEST(CellPageImage, ScalesTheThumbnailToThePageItMakesInTheCell)
{
    QImage thumbnail(120, 155, QImage::Format_RGB888);
    thumbnail.fill(Qt::red);
    struct Case {
        const char *what;
        QSizeF picture;
        qreal ratio;
        QSize pixels;
    };
    // The smaller of the two scale factors wins. For 250 x 290 they are 2.08 and 1.87, so the
    // height fills and the width is 224.5, rounded to 225. At ratio 2 the expected width is twice
    // that rounded 225; scaling straight to 580 high would give 449 instead of 450.
    const Case cases[] = {
        {"taller than the area: height fills it", QSizeF(250, 290), 1, QSize(225, 290)},
        {"wider than the area: width fills it", QSizeF(100, 290), 1, QSize(100, 129)},
        {"at twice the pixels", QSizeF(250, 290), 2, QSize(450, 580)},
    };
    for (const Case &c : cases) {
        const QImage scaled = cellPageImage(thumbnail, c.picture, c.ratio);
        EXPECT_EQ(scaled.size(), c.pixels) << c.what;
        EXPECT_EQ(scaled.devicePixelRatio(), c.ratio) << c.what;
        EXPECT_EQ(scaled.pixelColor(scaled.width() / 2, scaled.height() / 2), QColor(Qt::red)) << c.what;
        // Drawn again for the same cell it is used as it is.
        EXPECT_EQ(cellPageImage(scaled, c.picture, c.ratio).cacheKey(), scaled.cacheKey()) << c.what;
    }
    EXPECT_EQ(cellPageImage(thumbnail, QSizeF(), 1).cacheKey(), thumbnail.cacheKey()) << "no cell: unchanged";
    EXPECT_TRUE(cellPageImage(QImage(), QSizeF(250, 290), 1).isNull());
}

}  // namespace
}  // namespace library
