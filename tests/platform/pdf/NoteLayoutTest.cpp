/*
 * Checks the layout that stacks pages from top to bottom, centred on the widest, and the
 * transforms between that stack and each page. Note coordinates start at the top of the stack with
 * y downwards, while user space has y upwards from the media box. Most layouts are built from
 * geometries made in memory, a few from plain sizes or from PDFs opened as documents. A page
 * without geometry is an empty optional and still takes up a slot, so page indexes stay the same.
 * The expected numbers follow from the page sizes by adding heights and halving differences in
 * width.
 */
#include "platform/pdf/NoteLayout.h"

#include "DocumentHelpers.h"
#include "PdfFixtures.h"
#include "support/HandWrittenPdf.h"

#include <gtest/gtest.h>

#include <cmath>

using pdf::NoteLayout;
using pdf::PageGeometry;

namespace {

using OptionalPage = std::optional<PageGeometry>;

// The origin is the media box's lower-left corner in user space, although QRectF calls it the top
// left. The size is the one before the turn: page(612, 792, 90) is shown as 792 x 612.
OptionalPage page(double width, double height, int rotation = 0, QPointF origin = {})
{
    PageGeometry geometry;
    geometry.mediaBox = QRectF(origin, QSizeF(width, height));
    geometry.cropBox = geometry.mediaBox;
    geometry.rotation = rotation;
    return geometry;
}

const OptionalPage kUnreadable = std::nullopt;

// The bound is absolute, so it also works where a coordinate should be zero and rounding in a
// turned transform leaves a tiny remainder.
bool near(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

}  // namespace

// The entry of rects at an index is the expected place of the page at that index, in note
// coordinates and after its turn.
struct LayoutCase {
    const char *name;
    std::vector<OptionalPage> pages;
    std::vector<QRectF> rects;
    double widest;
    double height;
};

class NoteLayoutTableTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(NoteLayoutTableTest, StacksPagesCentredOnTheWidest)
{
    const LayoutCase &c = GetParam();
    const NoteLayout layout(c.pages);
    // The loop below indexes the expected rectangles by page, so a wrong count has to end the test
    // before it reads past their end.
    ASSERT_EQ(layout.pageCount(), int(c.rects.size()));
    for (int i = 0; i < layout.pageCount(); ++i) {
        EXPECT_EQ(layout.pageRect(i), c.rects[size_t(i)]) << "page " << i;
        EXPECT_EQ(layout.isReadable(i), c.pages[size_t(i)].has_value()) << "page " << i;
    }
    EXPECT_DOUBLE_EQ(layout.widestWidth(), c.widest);
    EXPECT_DOUBLE_EQ(layout.totalHeight(), c.height);
}

// A page's left edge is half of what it lacks to the widest, and its top is the sum of the heights
// above: beside an 842 wide page a 612 wide one starts at (842 - 612) / 2 = 115. Turned pages
// count with their shown size, so the third page after a quarter turn starts at 792 + 612 = 1404.
// An unreadable page takes part in the width too: its 612 moves the 300 wide page to 156. The
// names become parts of test names, which is why they have no spaces.
INSTANTIATE_TEST_SUITE_P(
    Pages, NoteLayoutTableTest,
    ::testing::Values(
        LayoutCase{"PortraitThenLandscape",
                   {page(612, 792), page(842, 595)},
                   {QRectF(115, 0, 612, 792), QRectF(0, 792, 842, 595)},
                   842,
                   1387},
        LayoutCase{"QuarterTurnSwapsItsSides",
                   {page(612, 792), page(612, 792, 90), page(612, 792)},
                   {QRectF(90, 0, 612, 792), QRectF(0, 792, 792, 612), QRectF(90, 1404, 612, 792)},
                   792,
                   2196},
        LayoutCase{"HalfTurnKeepsThemThreeQuartersSwap",
                   {page(612, 792, 180), page(612, 792, 270)},
                   {QRectF(90, 0, 612, 792), QRectF(0, 792, 792, 612)},
                   792,
                   1404},
        LayoutCase{"UnreadablePageKeepsALetterSlot",
                   {page(842, 595), kUnreadable, page(612, 792)},
                   {QRectF(0, 0, 842, 595), QRectF(115, 595, 612, 792), QRectF(115, 1387, 612, 792)},
                   842,
                   2179},
        LayoutCase{"UnreadablePageAloneSetsTheWidth",
                   {page(300, 400), kUnreadable},
                   {QRectF(156, 0, 300, 400), QRectF(0, 400, 612, 792)},
                   612,
                   1192},
        LayoutCase{"MediaBoxOriginDoesNotMove", {page(400, 500, 0, {100, 200})}, {QRectF(0, 0, 400, 500)}, 400, 500},
        LayoutCase{"NoPages", {}, {}, 0, 0}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST(NoteLayoutTest, ReadsDisplayedSizesFromTheDocument)
{
    // -90 is stored as 270; an inherited turn counts as the page's own.
    const pdf::Document turned = fixtures::openDocument(fixtures::makePdf(
        {fixtures::FixturePage(QRectF(0, 0, 612, 792)), fixtures::FixturePage(QRectF(0, 0, 842, 595), -90)}));
    // Turned by 270, the 842 x 595 page is shown as 595 x 842. It is then the narrower one and
    // starts at (612 - 595) / 2 = 8.5.
    const NoteLayout layout = NoteLayout::of(turned);
    ASSERT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(layout.pageRect(0), QRectF(0, 0, 612, 792));
    EXPECT_EQ(layout.pageRect(1), QRectF(8.5, 792, 595, 842));
    EXPECT_TRUE(layout.isReadable(1));

    const pdf::Document inherited = fixtures::openDocument(
        fixtures::makePdf({fixtures::FixturePage(QRectF(0, 0, 612, 792))}, fixtures::FixtureOptions(90)));
    EXPECT_EQ(NoteLayout::of(inherited).pageRect(0), QRectF(0, 0, 792, 612));
    EXPECT_EQ(NoteLayout::of(pdf::Document::createEmpty()).pageCount(), 0);
}

TEST(NoteLayoutTest, UnreadablePageIsAnUnturnedLetterPage)
{
    const NoteLayout layout({kUnreadable});
    const PageGeometry geometry = layout.geometry(0);
    EXPECT_EQ(geometry.mediaBox, QRectF(0, 0, 612, 792));
    EXPECT_EQ(geometry.rotation, 0);
    // User space counts y from the bottom, so 20 below the top of the slot is 792 - 20 = 772.
    EXPECT_EQ(layout.noteToUserSpace(0).map(QPointF(10, 20)), QPointF(10, 772));
}

TEST(NoteLayoutTest, FindsThePageAtAPoint)
{
    // Page 0: (115, 0, 612, 792); page 1: (0, 792, 842, 595).
    const NoteLayout layout({page(612, 792), page(842, 595)});
    // The three lookups differ in what they forgive. pageAt needs the point inside the rectangle,
    // pageAtHeight ignores x, and nearestPage also takes heights above or below the stack to the
    // first or last page. Left and top edges belong to a page, right and bottom edges do not: 115
    // is inside page 0 and 115 + 612 = 727 is outside.
    const struct {
        QPointF point;
        int page;
        int atHeight;
        int nearest;
    } cases[] = {
        {{115, 0}, 0, 0, 0},         // upper-left corner is inside
        {{726.9, 791.9}, 0, 0, 0},   // just inside the lower-right corner
        {{727, 100}, -1, 0, 0},      // the right edge is outside
        {{50, 100}, -1, 0, 0},       // beside the narrower page
        {{50, 792}, 1, 1, 1},        // the boundary belongs to the page below
        {{10, 1386.9}, 1, 1, 1},
        {{10, 1387}, -1, -1, 1},     // below the last page
        {{10, 5000}, -1, -1, 1},
        {{200, -0.1}, -1, -1, 0},    // above the first page
    };
    for (const auto &c : cases) {
        EXPECT_EQ(layout.pageAt(c.point), c.page) << c.point.x() << ", " << c.point.y();
        EXPECT_EQ(layout.pageAtHeight(c.point.y()), c.atHeight) << c.point.y();
        EXPECT_EQ(layout.nearestPage(c.point.y()), c.nearest) << c.point.y();
    }
    // Without pages there is no nearest one either, so callers of nearestPage have to expect -1.
    const NoteLayout empty;
    EXPECT_EQ(empty.pageAt({0, 0}), -1);
    EXPECT_EQ(empty.nearestPage(0), -1);
    // Every ordered comparison with NaN is false, so a check that only rejects heights too small
    // or too large would let it through.
    EXPECT_EQ(layout.pageAtHeight(std::nan("")), -1);
}

TEST(NoteLayoutTest, StoredHeightsAreComparedAsFloats)
{
    // The pages start at 0, 792 and 1633.89, and the stack ends at 2033.89. Rounding such an edge
    // to float can move it to either side of the double value. A height stored at a page's top
    // stays on that page only if the edge is rounded in the same way before comparing.
    const pdf::NoteLayout stack = pdf::NoteLayout::ofSizes({{612, 792}, {595.276, 841.89}, {300, 400}});
    EXPECT_EQ(stack.pageAtStoredHeight(-0.5f), -1);
    EXPECT_EQ(stack.pageAtStoredHeight(0), 0);
    EXPECT_EQ(stack.pageAtStoredHeight(791.99f), 0);
    EXPECT_EQ(stack.pageAtStoredHeight(792), 1);
    EXPECT_EQ(stack.pageAtStoredHeight(float(792 + 841.89)), 2);
    EXPECT_EQ(stack.pageAtStoredHeight(float(792 + 841.89 + 400)), -1);
    EXPECT_DOUBLE_EQ(stack.pageRect(2).left(), 156);
    EXPECT_DOUBLE_EQ(stack.widestWidth(), 612);
    EXPECT_EQ(stack.pageSizes(), (std::vector<QSizeF>{{612, 792}, {595.276, 841.89}, {300, 400}}));
}

TEST(NoteLayoutTest, FindsThePagesARectangleMeets)
{
    // Page 0: (115, 0, 612, 792); page 1: (0, 792, 842, 595); page 2: (115, 1387, 612, 792).
    const NoteLayout layout({page(612, 792), page(842, 595), page(612, 792)});
    // Sharing only an edge is not meeting: 742 + 50 = 792 ends where page 1 begins. A rectangle
    // without width or height still meets the page whose inside it lies in, but a point exactly on
    // a boundary meets none, unlike in pageAt, which gives such a point to the page below. An
    // inverted rectangle counts as the same area written the usual way. The rectangle from x = 10
    // to 60 spans all heights but passes left of the narrow pages, which begin at 115.
    const struct {
        const char *name;
        QRectF rect;
        QList<int> pages;
    } cases[] = {
        {"inside one", QRectF(200, 100, 50, 50), {0}},
        {"across a boundary", QRectF(200, 700, 50, 200), {0, 1}},
        {"touching a boundary from above", QRectF(200, 742, 50, 50), {0}},
        {"over every page", QRectF(0, -10, 900, 3000), {0, 1, 2}},
        {"beside the narrow pages only", QRectF(10, 10, 50, 2000), {1}},
        {"a line inside a page", QRectF(200, 100, 0, 50), {0}},
        {"a point on a boundary", QRectF(200, 792, 0, 0), {}},
        {"a point inside", QRectF(200, 800, 0, 0), {1}},
        {"inverted", QRectF(250, 150, -50, -50), {0}},
        {"below the last", QRectF(200, 2179, 50, 50), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(layout.pagesMeeting(c.rect), c.pages) << c.name;
}

TEST(NoteLayoutTest, PlacesPagePointsInTheStack)
{
    // Two unturned letter pages: the bottom-left corner of page 1 is the bottom of the stack.
    const NoteLayout letters({page(612, 792), page(612, 792)});
    // Page 1 ends at 792 + 792 = 1584, and user space y = 0 is that lower edge. In the other
    // direction, a note height of 800 is 1584 - 800 = 784 above it.
    EXPECT_EQ(letters.userSpaceToNote(1).map(QPointF(0, 0)), QPointF(0, 1584));
    EXPECT_EQ(letters.noteToUserSpace(1).map(QPointF(10, 800)), QPointF(10, 784));
    // The flip turns the rectangle's upper edge, y = 750, into its top in the note: 792 - 750 =
    // 42.
    EXPECT_EQ(letters.userSpaceToNote(0).mapRect(QRectF(100, 700, 200, 50)), QRectF(100, 42, 200, 50));
    // A narrower page is moved right by half the difference.
    const NoteLayout mixed({page(612, 792), page(842, 595)});
    EXPECT_EQ(mixed.userSpaceToNote(0).map(QPointF(0, 792)), QPointF(115, 0));
    // Page space keeps y downwards from the page's shown upper-left corner, so only the page's
    // offset is taken away: 115 in x for page 0, and 792 in y for page 1 below.
    EXPECT_EQ(mixed.noteToPage(0).map(QPointF(115, 10)), QPointF(0, 10));
    EXPECT_EQ(mixed.pageToNote(1).map(QPointF(0, 10)), QPointF(0, 802));
}

TEST(NoteLayoutTest, TransformsKeepTheMediaBoxOriginAndTurn)
{
    // A media box away from the origin, turned a quarter clockwise: as shown, its upper-left corner is
    // the box's lower-left corner in user space and its upper-right corner the box's upper-left.
    const QRectF box(50, 100, 400, 300);  // x = left, y = bottom
    // box.topLeft() holds the smallest x and y, which in user space is the lower-left corner. The
    // quarter turn shows the 400 x 300 box as 300 x 400, placed at (612 - 300) / 2 = 156.
    const NoteLayout layout({page(612, 792), page(box.width(), box.height(), 90, box.topLeft())});
    const QRectF shown = layout.pageRect(1);
    ASSERT_EQ(shown, QRectF(156, 792, 300, 400));
    // With this turn, going right on the shown page raises user y and going down raises user x.
    // The 300 across lead from y = 100 to 400, and the 400 down lead from x = 50 to 450.
    EXPECT_TRUE(near(layout.noteToUserSpace(1).map(shown.topLeft()), QPointF(50, 100)));
    EXPECT_TRUE(near(layout.noteToUserSpace(1).map(shown.topRight()), QPointF(50, 400)));
    EXPECT_TRUE(near(layout.noteToUserSpace(1).map(shown.bottomLeft()), QPointF(450, 100)));
    EXPECT_EQ(layout.noteToUserSpace(1).mapRect(shown), box);
}

TEST(NoteLayoutTest, TransformsRoundTrip)
{
    // Covers all four turns, media boxes moved away from the origin and a slot without geometry,
    // since each of these enters the transforms separately.
    const NoteLayout layout({page(612, 792), page(842, 595, 90, {-20, 30}), page(300, 500, 180, {5, 5}),
                             page(612, 792, 270), kUnreadable});
    // Some of these points lie off the pages. The transforms must not clamp, or such points would
    // not come back unchanged.
    const QPointF points[] = {{0, 0}, {123.5, 456.25}, {-40, 3000}, {900, -7}};
    for (int i = 0; i < layout.pageCount(); ++i) {
        // QTransform applies the left operand first, so this goes from the note to the page and
        // then to user space. It must agree with the direct transform.
        const QTransform composed = layout.noteToPage(i) * layout.pageToUserSpace(i);
        for (const QPointF &p : points) {
            const QPointF user = layout.noteToUserSpace(i).map(p);
            EXPECT_TRUE(near(composed.map(p), user)) << "page " << i;
            EXPECT_TRUE(near(layout.userSpaceToNote(i).map(user), p)) << "page " << i;
            EXPECT_TRUE(near(layout.pageToNote(i).map(layout.noteToPage(i).map(p)), p)) << "page " << i;
            EXPECT_TRUE(near(layout.userSpaceToPage(i).map(layout.pageToUserSpace(i).map(p)), p)) << "page " << i;
        }
        // The page's own rectangle lands on its media box.
        EXPECT_EQ(layout.noteToUserSpace(i).mapRect(layout.pageRect(i)), layout.geometry(i).mediaBox) << "page " << i;
    }
}

TEST(NoteLayoutTest, IndexOutsideThePagesGivesNothing)
{
    const NoteLayout layout({page(612, 792)});
    // With one page, these are the nearest invalid indexes on either side. The identity hands
    // points back unchanged, so a caller that needs to tell a bad index from a real page has to
    // check the index itself.
    for (int index : {-1, 1}) {
        EXPECT_TRUE(layout.pageRect(index).isNull());
        EXPECT_FALSE(layout.isReadable(index));
        EXPECT_TRUE(layout.noteToUserSpace(index).isIdentity());
        EXPECT_TRUE(layout.noteToPage(index).isIdentity());
    }
}

TEST(NoteLayoutTest, APageObjectTheLibraryCannotReadIsAnUnreadablePage)
{
    // The second page's object holds a number beyond 64 bits: qpdf reads the object as null and keeps
    // it in the page tree. It has no geometry, so the note keeps a Letter slot for it.
    const char *pages[] = {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Rotate 99999999999999999999 >>"};
    const QByteArray bytes = testpdf::assemblePdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", pages[0], pages[1]},
        "1.7");

    const pdf::Document document = fixtures::openDocument(bytes);
    // The unreadable page has to stay in the count. Otherwise the layout's indexes would shift
    // against those of the document.
    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_TRUE(document.pageGeometry(0).ok());
    const pdf::Result<PageGeometry> broken = document.pageGeometry(1);
    ASSERT_FALSE(broken.ok()) << "a null page has no media box to report";
    EXPECT_EQ(broken.error().code, pdf::Error::Code::Damaged);
    const NoteLayout layout = NoteLayout::of(document);
    EXPECT_TRUE(layout.isReadable(0));
    EXPECT_FALSE(layout.isReadable(1));
    // The slot has the Letter size, not the 300 x 400 written in the object that could not be
    // read.
    EXPECT_EQ(layout.pageRect(1).size(), QSizeF(612, 792));
}

namespace {

// The page as shown, y upwards (a search hit's page points), seen through the layout's transforms.
NoteLayout stackOfPages(const std::vector<OptionalPage> &pages)
{
    return NoteLayout(pages);
}

// The point is on the page as shown, with the turn already applied and the media box origin left
// out. That sets this transform apart from userSpaceToNote. An index outside the pages gives the
// point back unchanged.
QPointF upwardToNote(const NoteLayout &layout, int index, const QPointF &point)
{
    return layout.upwardPageToNote(index).map(point);
}

QRectF upwardRectToNote(const NoteLayout &layout, int index, const QRectF &rect)
{
    return layout.upwardPageToNote(index).mapRect(rect);
}

struct UpwardPoint {
    int page = 0;
    QPointF point;
    bool operator==(const UpwardPoint &) const = default;
};

// The page a note point's height falls on (the nearest one) and the point on it.
std::optional<UpwardPoint> pageAndUpwardPoint(const NoteLayout &layout, const QPointF &point)
{
    // Only the height chooses the page. A point beside or beyond the stack still gets a page, with
    // coordinates that may be negative or larger than the page.
    const int index = layout.nearestPage(point.y());
    if (index < 0)
        return std::nullopt;
    return UpwardPoint{index, layout.noteToUpwardPage(index).map(point)};
}

}  // namespace

TEST(NoteLayoutTest, UpwardPagePointsOverMixedSizesAndRotations)
{
    // Letter, A4 landscape (842 wide, the widest), letter turned a quarter (792 x 612), letter turned
    // half (unchanged size), and a letter whose media box does not start at the origin.
    const pdf::NoteLayout layout = stackOfPages({page(612, 792), page(842, 595), page(612, 792, 90),
                                             page(612, 792, 180), page(612, 792, 270, QPointF(100, 50))});
    struct Case {
        const char *name;
        int index;
        QPointF point;
        QPointF expected;
    };
    // The pages start at heights 0, 792, 1387, 1999 and 2791, and at x = 115, 0, 25, 115 and 25.
    // Since y runs upwards, a point at y = 0 lands on the page's lower edge: on the turned page 2
    // that is 1387 + 612 = 1999. A point at the full shown height lands on the top edge, as (0,
    // 612) does on page 4 at 2791.
    const Case cases[] = {
        {"narrow page shifted by half the difference", 0, QPointF(0, 0), QPointF(115, 792)},
        {"widest page not shifted", 1, QPointF(10, 595), QPointF(10, 792)},
        {"quarter turn swaps width and height", 2, QPointF(0, 0), QPointF(25, 792 + 595 + 612)},
        {"half turn keeps the size", 3, QPointF(1, 792), QPointF(116, 792 + 595 + 612)},
        {"media box origin ignored, -90-style turn swaps", 4, QPointF(0, 612),
         QPointF(25, 792 + 595 + 612 + 792)},
        {"index past the pages unchanged", 5, QPointF(3, 4), QPointF(3, 4)},
        {"negative index unchanged", -1, QPointF(3, 4), QPointF(3, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(upwardToNote(layout, c.index, c.point), c.expected);
        // Every point on a page maps back onto the same page and point.
        if (c.index >= 0 && c.index < layout.pageCount() && c.point.y() > 0) {
            // Points at y = 0 are left out because a page's lower edge is the next page's top: (0,
            // 0) on page 0 lies at height 792, which belongs to page 1.
            const auto back = pageAndUpwardPoint(layout, c.expected);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->page, c.index);
            EXPECT_EQ(back->point, c.point);
        }
    }
}

TEST(NoteLayoutTest, UpwardPagePointsOfTheSpecifiedExamples)
{
    const pdf::NoteLayout two = stackOfPages({page(612, 792), page(612, 792)});
    EXPECT_EQ(upwardToNote(two, 1, QPointF(0, 0)), QPointF(0, 1584));
    EXPECT_EQ(pageAndUpwardPoint(two, QPointF(10, 800)), (UpwardPoint{1, QPointF(10, 784)}));
    // Above the stack the first page's coordinates simply continue: 50 above its top is 792 + 50 =
    // 842. Below the stack, in the next check, y becomes negative.
    EXPECT_EQ(pageAndUpwardPoint(two, QPointF(10, -50)), (UpwardPoint{0, QPointF(10, 792 + 50)}));
    EXPECT_EQ(pageAndUpwardPoint(two, QPointF(-20, 5000)), (UpwardPoint{1, QPointF(-20, 792 - (5000 - 792))}));
    EXPECT_EQ(upwardToNote(two, 2, QPointF(5, 5)), QPointF(5, 5));
    EXPECT_FALSE(pageAndUpwardPoint(stackOfPages({}), QPointF(0, 0)));

    const pdf::NoteLayout one = stackOfPages({page(612, 792)});
    EXPECT_EQ(upwardRectToNote(one, 0, QRectF(100, 700, 200, 50)), QRectF(100, 42, 200, 50));
    EXPECT_EQ(upwardRectToNote(one, 1, QRectF(100, 700, 200, 50)), QRectF(100, 700, 200, 50));

    const pdf::NoteLayout mixed = stackOfPages({page(612, 792), page(842, 595)});
    EXPECT_EQ(upwardToNote(mixed, 0, QPointF(10, 0)).x(), 125);
    const pdf::NoteLayout turned = stackOfPages({page(612, 792, 90), page(612, 792, 180)});
    EXPECT_EQ(turned.pageRect(0).size(), QSizeF(792, 612));
    EXPECT_EQ(turned.pageRect(1).size(), QSizeF(612, 792));
}

TEST(NoteLayoutTest, TheSameSpotAfterThePagesAreLaidOutAgain)
{
    // Placeholders (three letter pages) and the pages as read: letter, A4 landscape, letter.
    const pdf::NoteLayout before = stackOfPages({page(612, 792), page(612, 792), page(612, 792)});
    const pdf::NoteLayout after = stackOfPages({page(612, 792), page(842, 595), page(612, 792)});
    const pdf::NoteLayout shorter = stackOfPages({page(612, 792)});
    struct Case {
        const char *name;
        // The last case binds this reference to a temporary. Brace initialisation of an aggregate
        // keeps that temporary alive as long as the array, but giving Case a constructor would
        // leave the reference dangling.
        const pdf::NoteLayout &to;
        double y;
        double expected;
    };
    // A height on a page keeps its fraction of that page, not its distance from the top: 396 of
    // 792 is half, and half of 595 is 297.5. Outside the pages the distance to the nearer end of
    // the stack is kept, so 10 below the old end becomes 10 below the new one. If the page is
    // gone, its fraction is used on the last page there is, and with no pages at all the height
    // stays as it was.
    const Case cases[] = {
        {"first page unchanged", after, 396, 396},
        {"halfway down the second page", after, 792 + 396, 792 + 297.5},
        {"top of the third page", after, 2 * 792, 792 + 595},
        {"a quarter into the third page", after, 2 * 792 + 198, 792 + 595 + 198},
        {"above the pages (a top inset)", after, -40, -40},
        {"below the pages", after, 3 * 792 + 10, 792 + 595 + 792 + 10},
        {"a page gone: the same spot of the last", shorter, 792 + 396, 396},
        {"no pages", pdf::NoteLayout(), 500, 500},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(c.to.sameSpotHeight(before, c.y), c.expected) << c.name;
}
