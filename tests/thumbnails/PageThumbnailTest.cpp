/*
 * Checks the pictures made of a note's pages: their size, the page itself, a decoration, the
 * markup and the records drawn over it. Records are placed in strip coordinates, where pages lie
 * below one another and narrower ones are centred, and a picture draws from the records whose top
 * falls in its page's band. The helper thumbnail() works at one pixel a point, so a strip position
 * less the page's offset is a pixel position. Colours are mostly compared with near(), which
 * allows for small differences.
 */
#include "ThumbnailFixture.h"
#include "WatermarkBounds.h"
#include "annotations/PageDecoration.h"
#include "annotations/WatermarkPage.h"
#include "thumbnails/BandFetch.h"
#include "thumbnails/PageMarkup.h"
#include "thumbnails/PageThumbnail.h"

#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/SlowFixture.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqliteStatement.h"

#include <QPainter>

using namespace thumbnails;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 160, 0);
const QColor kWhite(255, 255, 255);

// Records what the thumbnail asks of the markup and paints each added record's rectangle, so tests can
// see where and how often markup reaches the picture.
class RecordingMarkup : public PageMarkup {
public:
    // Clearing drops the rectangles of the picture before, so a recorder reused for a second
    // picture does not draw the first one's marks again.
    void clearPage(pdf::Document &, const PagePlacement &page) override
    {
        calls << QStringLiteral("clear %1").arg(page.pageIndex);
        added.clear();
    }
    void addMarkup(const persistence::Annotation &record, pdf::Document &, const PagePlacement &page) override
    {
        calls << QStringLiteral("add ") + record.type().value_or(QString());
        const QRectF r = annotations::boundRect(record);
        // The record's rectangle is in strip coordinates; noteToPage takes off the page's offset
        // so that the painter, which works on the page, gets the right place.
        added << page.layout.noteToPage(page.pageIndex).mapRect(r);
    }
    void drawMarkup(const pdf::Document &, const PagePlacement &, QPainter &painter, double) override
    {
        calls << QStringLiteral("draw");
        // With Multiply a rectangle drawn twice comes out darker than one drawn once, so a test
        // can read the number of passes from the colour.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        for (const QRectF &r : added)
            painter.fillRect(r, QColor(255, 255, 0, 128));
    }
    QStringList calls;
    QList<QRectF> added;
};

}  // namespace

class PageThumbnailTest : public ThumbnailFixture {
public:
    // At scale 0.5 and a screen scale of 2, one pixel is one point.
    QImage thumbnail(pdf::Document &document, int index, const ThumbnailOptions &options = {})
    {
        std::optional<QImage> image = pageThumbnailImage(*note, document, index, 0.5, options);
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT; a
        // missing picture is reported here and the test goes on with a null image.
        EXPECT_TRUE(image.has_value());
        return image.value_or(QImage());
    }
};

TEST_F(PageThumbnailTest, APageWithoutAnnotationsIsItsPictureAtTheScaleForScreensOfTwiceThePoints)
{
    fixtures::FixturePage marked(QRectF(0, 0, 612, 792));
    pdf::Document document = pdf::Document::fromBytes(fixtures::makePdf({marked})).value();

    const std::optional<QImage> image = pageThumbnailImage(*note, document, 0, 0.25);

    ASSERT_TRUE(image);
    // 612 x 0.25 x 2 is 306 and 792 x 0.25 x 2 is 396. A pixel is then two points, so pixel (70,
    // 90) is the point (140, 180), inside the marked quarter, and (230, 300) is (460, 600),
    // outside it.
    EXPECT_EQ(image->size(), QSize(306, 396));
    EXPECT_EQ(image->devicePixelRatio(), 2.0);
    EXPECT_FALSE(image->hasAlphaChannel());
    EXPECT_TRUE(near(image->pixel(70, 90), QColor(255, 0, 0))) << "the page's mark in its upper-left quarter";
    EXPECT_TRUE(near(image->pixel(230, 300), kWhite));
}

TEST_F(PageThumbnailTest, APageThatOverrunsItsBudgetUnnoticedByPopplerShowsThePlaceholderWithItsRecords)
{
    // Poppler parses the numbers far past the budget without looking at it: the page is given up from
    // outside, and the records are still drawn over the placeholder.
    pdf::Document document = pdf::Document::fromBytes(fixtures::makeGarbageContentPdf(100'000)).value();
    square(QRectF(20, 20, 40, 40), kBlue);
    ThumbnailOptions options;
    options.limits.budget = std::chrono::milliseconds(20);

    const QImage image = thumbnail(document, 0, options);
    ASSERT_EQ(image.size(), QSize(500, 500));
    // The cross passes through the middle of the 500-point page; (250, 100) lies off its lines,
    // where the blank page must show.
    EXPECT_TRUE(near(image.pixel(250, 250), QColor(160, 160, 160), 40)) << "the placeholder's cross";
    EXPECT_TRUE(near(image.pixel(250, 100), kWhite)) << "on a blank page";
    EXPECT_TRUE(near(image.pixel(40, 40), kBlue));
}

TEST_F(PageThumbnailTest, NoImageForAPageOutsideTheDocumentOrAScaleThatIsNoSize)
{
    pdf::Document document = pages({{QSizeF(200, 200), 0}});
    for (int index : {-1, 1})
        EXPECT_FALSE(pageThumbnailImage(*note, document, index, 0.5)) << "index " << index;
    // Zero, negative and not-a-number scales give no size, and 1e9 would make a 200-point page
    // 2e11 points wide. The answer is an empty optional, not a null picture inside one.
    for (double scale : {0.0, -1.0, std::nan(""), 1e9})
        EXPECT_FALSE(pageThumbnailImage(*note, document, 0, scale)) << "scale " << scale;
}

TEST_F(PageThumbnailTest, ARotatedPageSwapsWidthAndHeightAndItsBandIsItsWidthHigh)
{
    pdf::Document document = pages({{QSizeF(200, 300), 90}, {QSizeF(200, 300), 0}});
    // The first page is shown 300 wide and 200 high, so the second starts at 200 in the strip, 50 points
    // in from the strip's left edge.
    square(QRectF(70, 210, 40, 40), kBlue);
    // Keeps the size handed to the decoration, which must be the page as shown, 300 x 200 after
    // the turn, and not the 200 x 300 of the file.
    struct SizeRecorder : annotations::PageDecoration {
        std::optional<QSizeF> pageSize;
        void decoratePage(const persistence::Note &, int, QPainter &, const QSizeF &size) override { pageSize = size; }
    } watermark;
    ThumbnailOptions options;
    options.decoration = &watermark;

    const QImage first = thumbnail(document, 0, options);
    const QImage second = thumbnail(document, 1);

    EXPECT_EQ(first.size(), QSize(300, 200));
    EXPECT_EQ(watermark.pageSize, QSizeF(300, 200));
    EXPECT_EQ(second.size(), QSize(200, 300));
    // The strip is 300 wide, so the 200-wide page is moved in by (300 - 200) / 2 = 50: the
    // record's x of 70 becomes 20 and its y of 210 becomes 10, with the centre at (40, 30).
    EXPECT_TRUE(near(second.pixel(40, 30), kBlue)) << "the record sits 10 points below the second page's top";
}

TEST_F(PageThumbnailTest, AWatermarkedPageShowsItsWatermarkAsThePageViewDrawsItUnderItsRecords)
{
    // The second page is turned: shown 300 wide and 200 high, below the first (300 x 400).
    pdf::Document document = pages({{QSizeF(300, 400), 0}, {QSizeF(200, 300), 90}});
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document);
    // Over the middle of the first page's watermark.
    square(QRectF(145, 195, 10, 10), kBlue);
    const QString mark = testsupport::redWatermark(QStringLiteral("Mark"), 40, 1);
    // The two settings are tried apart: one mark for the whole note, then one for the page at
    // index 1 alone, then neither. The last field says for either page whether a mark must appear.
    const struct {
        const char *name;
        std::optional<QString> all, pages;
        std::vector<bool> shown;  // by page
    } cases[] = {
        {"every page", mark, std::nullopt, {true, true}},
        {"the chosen page alone", std::nullopt, QStringLiteral("1$W$") + testsupport::redWatermark(QStringLiteral("Own"), 30),
         {false, true}},
        {"no settings", std::nullopt, std::nullopt, {false, false}},
    };
    annotations::WatermarkPage watermark;
    ThumbnailOptions watermarked;
    watermarked.decoration = &watermark;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        note->setWatermarkAll(c.all);
        note->setWatermarkPages(c.pages);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const QImage picture = thumbnail(document, i, watermarked);
            // The bounds of the red mark are compared with those the page view draws at the same
            // page size, within a tolerance of 1.5, so the two drawing paths cannot drift apart
            // unnoticed.
            const QRectF shown = testsupport::watermarkBounds(picture, 1);
            const QRectF drawn = testsupport::pageViewWatermarkBounds(*note, i, layout.pageRect(i).size());
            ASSERT_EQ(!shown.isEmpty(), c.shown[size_t(i)]);
            ASSERT_EQ(!drawn.isEmpty(), c.shown[size_t(i)]);
            EXPECT_TRUE(testsupport::sameBounds(shown, drawn, 1.5))
                << "thumbnail " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                << ", page view " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
            if (i == 0) {
                EXPECT_TRUE(near(picture.pixel(150, 200), kBlue)) << "the record lies over the watermark";
            }
            if (!c.shown[size_t(i)]) {
                // Converted to one format first, since QImage equality also looks at the format
                // and the question here is whether the pixels agree.
                EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
                          thumbnail(document, i).convertToFormat(QImage::Format_RGB32))
                    << "a page without a watermark is drawn as without the decoration";
            }
        }
    }
}

TEST_F(PageThumbnailTest, ARecordWhoseTopIsOnTheBandEdgeBelongsToTheNextPage)
{
    pdf::Document document = pages({{QSizeF(200, 100), 0}, {QSizeF(200, 100), 0}});
    auto onEdge = square(QRectF(20, 100, 30, 30), kBlue);
    auto reachingDown = square(QRectF(120, 80, 30, 40), kGreen);

    // The band is closed at its top and open at its bottom: the record starting at exactly 100 is
    // in 100 to 200, and the one from 80 to 120 is in 0 to 100 because its top alone decides.
    EXPECT_EQ(annotationsInBand(*note, *context, 0, 100), (QList{reachingDown}));
    EXPECT_EQ(annotationsInBand(*note, *context, 100, 200), (QList{onEdge}));

    const QImage first = thumbnail(document, 0);
    const QImage second = thumbnail(document, 1);
    EXPECT_TRUE(near(second.pixel(35, 15), kBlue));
    EXPECT_TRUE(near(first.pixel(135, 90), kGreen));
    // Strip position 110 is still within the green record, which ends at 120, yet the second page
    // leaves it out.
    EXPECT_TRUE(near(second.pixel(135, 10), kWhite)) << "a record is drawn only on the page of its top";
}

TEST_F(PageThumbnailTest, ANarrowerPageShowsItsRecordsShiftedByHalfTheWidthDifference)
{
    pdf::Document document = pages({{QSizeF(400, 100), 0}, {QSizeF(200, 100), 0}, {QSizeF(400, 100), 0}});
    // The middle page lies from x = 100 to 300 in the strip.
    square(QRectF(120, 120, 40, 40), kBlue);

    const QImage middle = thumbnail(document, 1);

    ASSERT_EQ(middle.size(), QSize(200, 100));
    // The shift is (400 - 200) / 2 = 100, so the record lands at 20 to 60. Pixel 140 is where it
    // would show if the shift were left out.
    EXPECT_TRUE(near(middle.pixel(40, 40), kBlue));
    EXPECT_TRUE(near(middle.pixel(140, 40), kWhite));
}

TEST_F(PageThumbnailTest, APageWhoseGeometryCannotBeReadKeepsALetterSlotDrawnBlank)
{
    // Page 0 is a marked landscape page the layout cannot read: it keeps a 612 x 792 slot, so page 1
    // starts at 792 whatever page 0 really is.
    fixtures::FixturePage plain(QRectF(0, 0, 612, 792));
    plain.markUpperLeft = false;
    pdf::Document document =
        pdf::Document::fromBytes(fixtures::makePdf({fixtures::FixturePage(QRectF(0, 0, 842, 595)), plain})).value();
    // The missing geometry of page 0 is what makes the layout fall back to the letter slot; page 1
    // gives its real geometry.
    const pdf::NoteLayout layout({std::nullopt, document.pageGeometry(1).value()});
    square(QRectF(300, 700, 40, 40), kBlue);
    square(QRectF(20, 800, 40, 40), kGreen);
    RecordingMarkup markup;
    ThumbnailOptions options;
    options.layout = &layout;
    options.markup = &markup;

    const QImage slot = thumbnail(document, 0, options);
    ASSERT_EQ(slot.size(), QSize(612, 792));
    // The real page has its mark in the upper-left quarter, 421 points wide, so this pixel would
    // be red if its content had been drawn.
    EXPECT_TRUE(near(slot.pixel(150, 50), kWhite)) << "the page's own content is not drawn";
    EXPECT_TRUE(near(slot.pixel(320, 720), kBlue)) << "the records of the slot are";
    EXPECT_TRUE(markup.calls.isEmpty()) << "no markup goes through a page that cannot be read";

    const QImage below = thumbnail(document, 1, options);
    // Page 1 starts at 792, so the record from 800 to 840 runs from 8 to 48 on it, with its middle
    // at 28.
    EXPECT_TRUE(near(below.pixel(40, 28), kGreen)) << "the page below keeps its place";
}

TEST_F(PageThumbnailTest, RecordsAreDrawnByDrawingClassThenOrderAndHiddenOnesAreLeftOut)
{
    pdf::Document document = pages({{QSizeF(200, 200), 0}});
    // A text-box-free stack: the later order is drawn on top within a class.
    square(QRectF(10, 10, 80, 80), kGreen, 2);
    square(QRectF(10, 10, 80, 80), kBlue, 1);
    auto covered = group(true);
    covered->setIsCovered(true);
    covered->setIsCoveredHidden(false);
    square(QRectF(110, 10, 80, 80), kBlue, 0, covered);
    auto loose = square(QRectF(110, 110, 80, 80), kBlue);
    loose->setParent(std::shared_ptr<persistence::AnnotationGroup>());

    const QImage image = thumbnail(document, 0);

    EXPECT_TRUE(near(image.pixel(50, 50), kGreen));
    EXPECT_TRUE(near(image.pixel(150, 50), kWhite)) << "a covered group's records stay hidden";
}

TEST_F(PageThumbnailTest, APictureReadsItsRecordsInItsBandsFetchAndNoRowOnItsOwn)
{
    pdf::Document document = pages({{QSizeF(200, 200), 0}});
    for (int i = 0; i < 4; ++i) {
        // Nine samples from x = 20 to 180 make one straight stroke; the four strokes lie at y =
        // 30, 70, 110 and 150, and the pixel tested at (100, 70) is the middle of the second.
        QList<ink::LinePoint> samples;
        for (int s = 0; s <= 8; ++s) {
            ink::LinePoint p;
            p.x = p.avx = 20 + s * 20;
            p.y = p.avy = 30 + i * 40;
            p.size = p.avsize = 10;
            samples.append(p);
        }
        auto stroke = record(annotations::kinds::BeautyInk, QRectF(0, 0, 200, 200), i);
        stroke->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
        stroke->setColor(values::stringFromColor(kBlue));
    }
    square(QRectF(150, 150, 40, 40), kGreen, 9);
    ASSERT_TRUE(context->save().ok());
    // Saved and held by no one, the records are read again from the store, with only some attributes.
    store::StatementRecorder recorder;
    const auto stores = context->coordinator().persistentStores();
    // The recorder is attached around this one picture, so the statements of the set-up are not
    // counted, and it is taken off again before it goes out of scope.
    for (store::PersistentStore *store : stores)
        store->setRecorder(&recorder);
    const QImage image = thumbnail(document, 0);
    for (store::PersistentStore *store : stores)
        store->setRecorder(nullptr);

    EXPECT_TRUE(near(image.pixel(100, 70), kBlue)) << "the strokes are drawn";
    EXPECT_TRUE(near(image.pixel(170, 170), kGreen));
    int oneRow = 0;
    // Counts selects on the annotation table that end in a look-up by primary key, the form of a
    // read of one row. A fetch of the whole band has other conditions and is not counted.
    for (const auto &operation : std::as_const(recorder.operations))
        oneRow += operation.first.startsWith(QStringLiteral("SELECT")) &&
                  operation.first.contains(QStringLiteral("\"Annotation\"")) &&
                  operation.first.endsWith(QStringLiteral("WHERE \"Z_PK\" = ?"));
    EXPECT_EQ(oneRow, 0) << "no record's row is read on its own for what the picture decides by";
}

TEST_F(PageThumbnailTest, AFlashCardShowsOnlyTheSideThatIsShowing)
{
    pdf::Document document = pages({{QSizeF(200, 100), 0}});
    auto card = group(true);
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    square(QRectF(10, 10, 60, 60), kBlue, 0, card)->setIsFrontOrBack(true);
    square(QRectF(110, 10, 60, 60), kGreen, 0, card)->setIsFrontOrBack(false);

    const QImage front = thumbnail(document, 0);
    card->setIsFrontShowing(false);
    const QImage back = thumbnail(document, 0);

    EXPECT_TRUE(near(front.pixel(40, 40), kBlue));
    EXPECT_TRUE(near(front.pixel(140, 40), kWhite));
    EXPECT_TRUE(near(back.pixel(40, 40), kWhite));
    EXPECT_TRUE(near(back.pixel(140, 40), kGreen));
}

TEST_F(PageThumbnailTest, MarkupGoesThroughThePageOnceAndASecondCallGivesTheSameImage)
{
    pdf::Document document = pages({{QSizeF(400, 100), 0}, {QSizeF(200, 100), 0}});
    // Page 1 starts at y = 100 and is moved in by 100, so the highlight covers 10 to 70 by 10 to
    // 50 on it, and pixel (40, 30) below is its middle.
    record(annotations::kinds::Highlight, QRectF(110, 110, 60, 40), 1);
    record(annotations::kinds::Square, QRectF(150, 150, 10, 10), 2);  // a shape: drawn by its own code
    // A record without a type and, below, one deleted from the context lie on the page as well;
    // neither may reach addMarkup.
    record(QString(), QRectF(100, 100, 10, 10), 3)->setType(std::nullopt);
    auto removed = record(annotations::kinds::Underline, QRectF(100, 100, 10, 10), 4);
    context->deleteObject(removed);
    RecordingMarkup markup;
    ThumbnailOptions options;
    options.markup = &markup;

    const QImage first = thumbnail(document, 1, options);
    const QImage second = thumbnail(document, 1, options);

    // Clear, add and draw run once per picture, in that order; the second picture starts with its
    // own clear and repeats the same calls.
    EXPECT_EQ(markup.calls, (QStringList{"clear 1", "add /Highlight", "draw", "clear 1", "add /Highlight", "draw"}));
    EXPECT_EQ(first, second);
    // Yellow multiplied over white once: (255, 255, 127); twice would darken the blue channel further.
    const QRgb highlighted = first.pixel(40, 30);
    EXPECT_TRUE(near(highlighted, QColor(255, 255, 127), 8)) << std::hex << highlighted;
}

TEST_F(PageThumbnailTest, AHighlightIsDrawnOnceByThePageAndTheOtherPagesKeepTheirAnnotations)
{
    fixtures::FixturePage annotated(QRectF(0, 0, 200, 100));
    annotated.markUpperLeft = false;
    annotated.squareAnnotation = true;
    pdf::Document document = pdf::Document::fromBytes(fixtures::makePdf({annotated, annotated})).value();
    auto highlight = record(annotations::kinds::Highlight, QRectF(20, 120, 60, 30));
    highlight->setColor(values::stringFromColor(QColor(255, 255, 0, 128)));

    // Rendering writes the highlight into the document, so the second call meets the annotation
    // left by the first and has to replace it.
    const QImage first = thumbnail(document, 1);
    const QImage second = thumbnail(document, 1);

    EXPECT_EQ(first, second) << "the markup of the first call is replaced, not drawn again";
    // Half-opaque yellow multiplied over white once leaves blue at about half; twice at a quarter.
    const QRgb highlighted = first.pixel(50, 35);
    // The tolerance of 30 keeps the two cases apart: one pass leaves blue near 128, two passes
    // near 64.
    EXPECT_TRUE(near(highlighted, QColor(255, 255, 128), 30)) << std::hex << highlighted;
    EXPECT_TRUE(near(first.pixel(150, 75), kWhite)) << "the page's own square annotation was removed, not shown";
    EXPECT_TRUE(near(first.pixel(50, 70), kWhite));
    // Page 1 now holds the highlight alone in place of its own square, while page 0, which was not
    // drawn, still has its square.
    ASSERT_EQ(document.annotations(1).value().size(), 1u);
    EXPECT_EQ(document.annotations(1).value()[0].subtype, QStringLiteral("Highlight"));
    ASSERT_EQ(document.annotations(0).value().size(), 1u) << "other pages are left alone";
    EXPECT_EQ(document.annotations(0).value()[0].subtype, QStringLiteral("Square"));
}

TEST_F(PageThumbnailTest, MarkupOnATurnedPageSitsWhereThePageShowsIt)
{
    pdf::Document document = pages({{QSizeF(100, 200), 90}});
    // Shown 200 wide and 100 high; the highlight covers the shown page's left part.
    record(annotations::kinds::Highlight, QRectF(10, 10, 40, 80))->setColor(values::stringFromColor(kBlue));

    const QImage image = thumbnail(document, 0);

    ASSERT_EQ(image.size(), QSize(200, 100));
    // On the shown page the highlight runs from (10, 10) to (50, 90). The points at x = 30 test
    // its lower edge from both sides, 80 inside and 95 outside.
    for (const QPoint inside : {QPoint(30, 20), QPoint(30, 80)})
        EXPECT_TRUE(near(image.pixel(inside), kBlue)) << inside.x() << "," << inside.y();
    for (const QPoint outside : {QPoint(70, 70), QPoint(170, 50), QPoint(30, 95)})
        EXPECT_TRUE(near(image.pixel(outside), kWhite)) << outside.x() << "," << outside.y();
}

TEST_F(PageThumbnailTest, MarkupSitsInItsPlaceAtEveryRasterFactor)
{
    // The page strip and the grid draw their small pictures with a raster of less than one pixel per
    // point; the markup must still land where the record lies, not scaled away from the page's corner.
    pdf::Document document = pages({{QSizeF(200, 100), 0}});
    record(annotations::kinds::Highlight, QRectF(10, 10, 40, 30))->setColor(values::stringFromColor(kBlue));
    for (double factor : {0.25, 0.5, 1.0, 2.0}) {
        ThumbnailOptions options;
        options.rasterFactor = factor;
        const QImage image = thumbnail(document, 0, options);
        ASSERT_EQ(image.size(), QSize(200, 100)) << factor;
        // A raster of 0.25 has one pixel for four points each way, so bringing it to 200 x 100
        // blurs the edges; the points tested lie well away from them and the tolerance is wider.
        EXPECT_TRUE(near(image.pixel(30, 25), kBlue, 60)) << "inside the highlight, factor " << factor;
        for (const QPoint outside : {QPoint(70, 50), QPoint(95, 70), QPoint(150, 30)})
            EXPECT_TRUE(near(image.pixel(outside), kWhite, 60))
                << outside.x() << "," << outside.y() << " at factor " << factor;
    }
}

TEST(PageRasterFactorTest, FollowsTheScaleExceptForLargePagesAndStaysWithinTheSideCap)
{
    struct Row {
        const char *why;
        QSizeF page;
        double scale;
        double factor;
    };
    // The factor steps up with the scale, 1 at 0.25 and 0.29, 2 at 0.5, 4 at 0.6 and 1.0, but a
    // side above 1000 points brings it down to 1. The last row is cut further, so that its 20000
    // points fill kMaximumRasterSide pixels.
    const Row rows[] = {
        {"small thumbnails", {612, 792}, 0.25, 1},
        {"just below the middle step", {612, 792}, 0.29, 1},
        {"middle", {612, 792}, 0.5, 2},
        {"large", {612, 792}, 0.6, 4},
        {"full size", {612, 792}, 1.0, 4},
        {"exactly 1000 points is not large", {1000, 500}, 1.0, 4},
        {"a page over 1000 points", {500, 1001}, 1.0, 1},
        {"a huge page is capped to the side limit", {20000, 100}, 1.0, kMaximumRasterSide / 20000},
    };
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(pageRasterFactor(row.page, row.scale), row.factor) << row.why;
}

TEST_F(PageThumbnailTest, PicturesMadeTogetherEqualThoseMadeOneAtATimeAndAMissingPageGivesNone)
{
    pdf::Document document = pages({{QSizeF(400, 100), 0}, {QSizeF(200, 100), 0}, {QSizeF(400, 100), 90}});
    square(QRectF(120, 120, 40, 40), kBlue);
    square(QRectF(10, 210, 30, 30), kGreen);
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document);
    ThumbnailOptions options;
    options.rasterFactor = 1.0;

    // Out of order, one page twice, one index outside the document and one page without a document.
    const std::vector<ThumbnailPage> wanted{{&document, 2, 2}, {&document, 0, 0}, {&document, 1, 1},
                                            {&document, 1, 1}, {&document, 3, 3}, {nullptr, 0, 0}};
    // Results come back in the order asked, one for each entry, with an empty value where there is
    // no page to draw, so a caller can match them up by position.
    const std::vector<std::optional<QImage>> together = pageThumbnailImages(*note, wanted, 0.5, layout, options);

    ASSERT_EQ(together.size(), wanted.size());
    for (size_t k = 0; k < 4; ++k) {
        const std::optional<QImage> alone = pageThumbnailImage(*note, document, wanted[k].pageIndex, 0.5, options);
        ASSERT_TRUE(alone && together[k]) << "entry " << k;
        EXPECT_EQ(together[k]->convertToFormat(QImage::Format_RGB32), alone->convertToFormat(QImage::Format_RGB32))
            << "entry " << k;
    }
    EXPECT_TRUE(near(together[2]->pixel(40, 40), kBlue)) << "the narrow page's record, shifted";
    EXPECT_FALSE(together[4]) << "a page outside the document";
    EXPECT_FALSE(together[5]) << "no document";
}

TEST_F(PageThumbnailTest, AGivenRasterFactorKeepsThePictureSizeAndItsMarks)
{
    fixtures::FixturePage marked(QRectF(0, 0, 612, 792));
    pdf::Document document = pdf::Document::fromBytes(fixtures::makePdf({marked})).value();
    // The factor sets how finely the page is drawn before it is brought to size, so the picture
    // stays 306 x 396 at scale 0.25 for the three factors tried.
    for (double factor : {0.5, 1.0, 3.0}) {
        ThumbnailOptions options;
        options.rasterFactor = factor;
        const std::optional<QImage> image = pageThumbnailImage(*note, document, 0, 0.25, options);
        ASSERT_TRUE(image) << factor;
        EXPECT_EQ(image->size(), QSize(306, 396)) << factor;
        EXPECT_TRUE(near(image->pixel(70, 90), QColor(255, 0, 0))) << factor;
        EXPECT_TRUE(near(image->pixel(230, 300), kWhite)) << factor;
    }
}

namespace {

// A one-page file holding one ink annotation whose appearance paints with the Multiply blend mode, as
// the copy an import keeps of a highlighter's ink.
QByteArray multiplyInkCopy()
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, "/GS0 gs 1 1 0 RG 6 w 0 10 m 160 10 l S\n");
    appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 160 20]"));
    appearance.getDict().replaceKey("/Resources",
                                    QPDFObjectHandle::parse("<< /ExtGState << /GS0 << /BM /Multiply >> >> >>"));
    QPDFObjectHandle annot = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Ink /F 4 /C [1 1 0] /Rect [20 140 180 160] /InkList [[20 150 180 150]] >>"));
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", appearance);
    annot.replaceKey("/AP", ap);
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << >> >>");
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{annot}));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    return fixtures::writeFixture(pdf);
}

}  // namespace

TEST_F(PageThumbnailTest, InkWhoseFilePaintedWithMultiplyLetsThePageShowThroughEachOfItsPaths)
{
    // The page's red quarter (x and y below 100) under three yellow strokes across the page: two paths
    // of a highlighter's ink imported from a file, and one stroke of ours.
    pdf::Document document =
        pdf::Document::fromBytes(fixtures::makePdf({fixtures::FixturePage(QRectF(0, 0, 200, 200))})).value();
    // Both file strokes share this copy. It tells how the ink paints; where a stroke lies comes
    // from its own drawpaths, at y = 30 or 70.
    const QByteArray copy = multiplyInkCopy();
    const auto stroke = [&](double y, bool fromFile) {
        QList<ink::LinePoint> samples;
        for (int i = 0; i <= 16; ++i) {
            ink::LinePoint p;
            p.x = p.avx = 20 + i * 10;
            p.y = p.avy = y;
            p.size = p.avsize = 8;
            samples.append(p);
        }
        auto a = record(annotations::kinds::BeautyInk, QRectF(0, 0, 200, 200));
        a->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
        a->setColor(values::stringFromColor(QColor(255, 255, 0)));
        if (fromFile)
            a->setPdfAnnotData(copy);
    };
    // Yellow multiplied over red is (255, 0, 0), since red has no green to let through; painted
    // over it, the result is plain yellow. The rows lie 20 points apart and the strokes are 8
    // wide, so none touches another.
    const struct {
        const char *why;
        double y;
        bool fromFile;
        QColor overRed;
    } cases[] = {
        {"the file's first path multiplies", 30, true, QColor(255, 0, 0)},
        {"so does its second", 70, true, QColor(255, 0, 0)},
        {"a stroke of ours covers the page", 50, false, QColor(255, 255, 0)},
    };
    for (const auto &c : cases)
        stroke(c.y, c.fromFile);
    const QImage image = thumbnail(document, 0);  // one pixel a point
    ASSERT_EQ(image.size(), QSize(200, 200));
    for (const auto &c : cases) {
        // Column 60 crosses the red quarter and column 150 the white part, where multiplied and
        // covering yellow look alike.
        EXPECT_TRUE(near(image.pixel(60, int(c.y)), c.overRed)) << c.why;
        EXPECT_TRUE(near(image.pixel(150, int(c.y)), QColor(255, 255, 0))) << c.why << ": yellow over white";
    }
}

namespace {

// The copy an import keeps of a list box of six rows ("a" to "f") whose file chose "b" and "d".
QByteArray listChoosingTwoRowsCopy()
{
    QPDF pdf;
    pdf.emptyPDF();
    // Made indirect so that the page's annotations and the form's fields refer to one object. Its
    // rectangle, 20 to 160 from the bottom of a 200-point page, is 40 to 180 from the top, where
    // the test puts the record.
    QPDFObjectHandle widget = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 2097152 /T (letters) /F 4 "
                                "/Opt [(a) (b) (c) (d) (e) (f)] /V [(b) (d)] /Rect [20 20 120 160] "
                                "/DA (/Helv 12 Tf 0 g) >>"));
    QPDFObjectHandle page =
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << >> >>");
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{widget}));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{widget}));
    pdf.getRoot().replaceKey("/AcroForm", form);
    return fixtures::writeFixture(pdf);
}

}  // namespace

TEST_F(PageThumbnailTest, AListBoxMarksEveryRowItsFileChoseWhileItsValueIsTheFiles)
{
    pdf::Document document =
        pdf::Document::fromBytes(fixtures::makePdf({fixtures::FixturePage(QRectF(0, 0, 200, 200))})).value();
    auto list = record(annotations::kinds::Widget, QRectF(20, 40, 100, 140));
    list->setWidgetFieldType(annotations::kinds::WidgetChoice);
    list->setChoices(QStringLiteral("a%#&$b%#&$c%#&$d%#&$e%#&$f"));
    list->setIsListChoice(true);
    // The record holds one string, the file's first choice, while the file's own value lists "b"
    // and "d". As long as the string still agrees with the file, the rows to mark come from the
    // copy; once it is changed to "e", the string decides.
    list->setWidgetStringValue(QStringLiteral("b"));
    list->setPdfAnnotData(listChoosingTwoRowsCopy());

    // The bands of chosen rows (a light blue) down the list's middle.
    const auto markedBands = [&] {
        const QImage image = thumbnail(document, 0);  // one pixel a point
        int bands = 0;
        bool inBand = false;
        for (int y = 40; y < 180; ++y) {
            const bool marked = near(image.pixel(70, y), QColor(153, 193, 241), 8);
            // Adds one where a marked pixel row follows an unmarked one, so a band counts once
            // however high it is. The choices "b" and "d" give two bands because "c" lies between
            // them.
            bands += marked && !inBand;
            inBand = marked;
        }
        return bands;
    };
    EXPECT_EQ(markedBands(), 2) << "both rows the file chose, apart";
    list->setWidgetStringValue(QStringLiteral("e"));
    EXPECT_EQ(markedBands(), 1) << "a row picked since is the one chosen";
}
