/*
 * Makes small PDFs in memory, draws their pages through a PageRenderer and checks picture size,
 * device pixel ratio, the ink of the four quarters and the error codes of refused input. Pages go
 * from makePdf through rendererFor to a picture, which quadrantsOf reduces to four inks;
 * renderPage draws the default box, while media box pictures are asked of render directly. Fixture
 * rectangles are in points with y as the bottom edge, so a larger y is higher on the page.
 */
#include "platform/pdf/PageRenderer.h"

#include "PdfFixtures.h"
#include "PixelProbe.h"

#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

#include <limits>

using fixtures::FixturePage;
using fixtures::Ink;
using fixtures::makePdf;
using fixtures::Quadrants;
using fixtures::quadrantsOf;

namespace {

pdf::PageRenderer rendererFor(const QByteArray &bytes)
{
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes);
    if (!renderer.ok())
        ADD_FAILURE() << renderer.error().message.toStdString();
    return std::move(renderer).value();
}

// Records a failed draw and hands back a null image, whose size is 0 x 0, so a caller's size check
// fails too. A fatal ASSERT cannot stand here because the function returns a value.
QImage renderPage(const pdf::PageRenderer &renderer, int index, double scale)
{
    pdf::Result<QImage> image = renderer.render(index, scale);
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error().message.toStdString());
    return image.ok() ? image.value() : QImage();
}

}  // namespace

TEST(PageRenderer, DrawsEachPageUprightAtTheScale)
{
    // The red mark fills the stored page's upper-left quarter; the rotation moves it when shown.
    const Ink R = Ink::Red, W = Ink::White;
    // The inks run upper-left, upper-right, lower-left, lower-right. /Rotate turns clockwise: at
    // 90 the 100 x 50 picture becomes 50 x 100 and the mark goes to the upper right, the second
    // ink; at 270 it goes to the lower left, the third.
    const struct {
        int rotation;
        QSize pixels;  // at scale 0.5 of a 200 x 100 point media box
        Quadrants quadrants;
    } cases[] = {
        {0, {100, 50}, {R, W, W, W}},
        {90, {50, 100}, {W, R, W, W}},
        {180, {100, 50}, {W, W, W, R}},
        {270, {50, 100}, {W, W, R, W}},
    };
    std::vector<FixturePage> pages;
    // The media box starts at (30, 40) rather than at the origin, so a drawing that ignored the
    // offset would put the mark in the wrong place.
    for (const auto &c : cases)
        pages.push_back({QRectF(30, 40, 200, 100), c.rotation});
    const pdf::PageRenderer renderer = rendererFor(makePdf(pages));
    ASSERT_EQ(renderer.pageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].rotation);
        const QImage image = renderPage(renderer, i, 0.5);
        EXPECT_EQ(image.size(), cases[i].pixels);
        // The ratio equals the scale, so pixels divided by it give points again: 100 / 0.5 = 200.
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 0.5);
        EXPECT_EQ(quadrantsOf(image), cases[i].quadrants);
    }
}

TEST(PageRenderer, DrawsTheCropBox)
{
    // Cropped to the stored page's upper-left quarter: all red.
    const FixturePage page{QRectF(0, 0, 200, 100), 0, QRectF(0, 50, 100, 50)};
    // The crop box spans y 50 to 100, the upper half of a page 100 points high. Scale 1 gives one
    // pixel a point, hence 100 x 50.
    const QImage image = renderPage(rendererFor(makePdf({page})), 0, 1);
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(quadrantsOf(image), (Quadrants{Ink::Red, Ink::Red, Ink::Red, Ink::Red}));
}

TEST(PageRenderer, LeavesAnnotationsOut)
{
    FixturePage page{QRectF(0, 0, 200, 200)};
    page.squareAnnotation = true;
    const QByteArray bytes = makePdf({page});

    // The annotation is real: poppler alone shows it.
    const std::unique_ptr<Poppler::Document> plain = Poppler::Document::loadFromData(bytes);
    ASSERT_TRUE(plain);
    // 36 dots an inch over 72 points an inch is scale 0.5, the same as the draw below. Three
    // quarters across and down is the middle of the quarter the annotation covers.
    EXPECT_EQ(fixtures::inkAt(plain->page(0)->renderToImage(36, 36), 0.75, 0.75), Ink::Blue);

    const QImage image = renderPage(rendererFor(bytes), 0, 0.5);
    EXPECT_EQ(quadrantsOf(image), (Quadrants{Ink::Red, Ink::White, Ink::White, Ink::White}));
}

TEST(PageRenderer, RefusesBadInputWithoutPrinting)
{
    const struct {
        const char *name;
        QByteArray bytes;
        pdf::Error::Code code;
    } cases[] = {
        {"empty", QByteArray(), pdf::Error::Code::Damaged},
        {"text", QByteArray("not a pdf at all"), pdf::Error::Code::Damaged},
        {"locked", makePdf({{}}, {0, "user", "owner"}), pdf::Error::Code::Encrypted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(c.bytes);
        // Capture ends here, before the fatal check: an ASSERT that returned with it still running
        // would leave the next CaptureStderr with a capture already open.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_FALSE(renderer.ok());
        EXPECT_EQ(renderer.error().code, c.code);
    }
}

TEST(PageRenderer, RefusesBadPagesAndScales)
{
    const pdf::PageRenderer renderer = rendererFor(makePdf({{QRectF(0, 0, 14400, 14400)}}));
    // The file has one page, so -1 and 1 lie just outside the only valid index. NaN has its own
    // row because it compares false with every number and would slip past a plain scale <= 0 test.
    const struct {
        int index;
        double scale;
        pdf::Error::Code code;
    } cases[] = {
        {-1, 1, pdf::Error::Code::PageOutOfRange},
        {1, 1, pdf::Error::Code::PageOutOfRange},
        {0, 0, pdf::Error::Code::InvalidArgument},
        {0, -2, pdf::Error::Code::InvalidArgument},
        {0, std::numeric_limits<double>::quiet_NaN(), pdf::Error::Code::InvalidArgument},
        {0, std::numeric_limits<double>::infinity(), pdf::Error::Code::InvalidArgument},
        {0, 4, pdf::Error::Code::InvalidArgument},  // 57600 pixels a side
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.scale);
        pdf::Result<QImage> image = renderer.render(c.index, c.scale);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().code, c.code);
    }
}

TEST(PageRenderer, DrawsTheWholeMediaBoxAroundASmallerCropBox)
{
    // Cropped to the stored page's upper-left quarter, which holds the red mark; the media box around
    // it is white elsewhere. Rotation turns the whole sheet.
    const Ink R = Ink::Red, W = Ink::White;
    const struct {
        int rotation;
        QSize pixels;  // at scale 0.5 of a 200 x 100 point media box
        Quadrants quadrants;
    } cases[] = {
        {0, {100, 50}, {R, W, W, W}},
        {90, {50, 100}, {W, R, W, W}},
    };
    std::vector<FixturePage> pages;
    // The crop box's bottom is 90 = 40 + 50, half-way up the media box, so it frames the mark
    // exactly.
    for (const auto &c : cases)
        pages.push_back({QRectF(30, 40, 200, 100), c.rotation, QRectF(30, 90, 100, 50)});
    const pdf::PageRenderer renderer = rendererFor(makePdf(pages));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].rotation);
        pdf::Result<QImage> media = renderer.render(i, 0.5, pdf::PageBox::Media);
        ASSERT_TRUE(media.ok()) << media.error().message.toStdString();
        EXPECT_EQ(media.value().size(), cases[i].pixels);
        EXPECT_DOUBLE_EQ(media.value().devicePixelRatio(), 0.5);
        EXPECT_EQ(quadrantsOf(media.value()), cases[i].quadrants);

        // Drawn after the media box from the same renderer, so a box choice that stuck from the
        // earlier call would show. Half of 100 x 50 is 50 x 25, the crop box's 100 x 50 points at
        // scale 0.5.
        const QImage crop = renderPage(renderer, i, 0.5);
        EXPECT_EQ(crop.size(), cases[i].pixels / 2) << "the crop box stays the default";
        EXPECT_EQ(quadrantsOf(crop), (Quadrants{R, R, R, R}));
    }
}

TEST(PageRenderer, LeavesAnnotationsOutOfTheMediaBox)
{
    // The annotation lies in the lower-right quarter, outside this crop box, so only a media box
    // drawing could reveal it.
    FixturePage page{QRectF(0, 0, 200, 200), 0, QRectF(0, 100, 100, 100)};
    page.squareAnnotation = true;

    pdf::Result<QImage> image = rendererFor(makePdf({page})).render(0, 0.5, pdf::PageBox::Media);

    ASSERT_TRUE(image.ok()) << image.error().message.toStdString();
    EXPECT_EQ(quadrantsOf(image.value()), (Quadrants{Ink::Red, Ink::White, Ink::White, Ink::White}));
}

TEST(PageRenderer, CapsTheMediaBoxPictureByTheMediaBoxSize)
{
    // A small crop box on a 200-inch sheet: its crop box fits at scale 4, its media box does not.
    const pdf::PageRenderer renderer =
        rendererFor(makePdf({{QRectF(0, 0, 14400, 14400), 0, QRectF(0, 0, 100, 100)}}));

    // 100 points at scale 4 make 400 pixels a side, against 14400 x 4 = 57600 for the media box,
    // so the limit has to follow the box being drawn.
    EXPECT_TRUE(renderer.render(0, 4).ok());
    const struct {
        int index;
        double scale;
        pdf::Error::Code code;
    } cases[] = {
        {0, 4, pdf::Error::Code::InvalidArgument},
        {1, 1, pdf::Error::Code::PageOutOfRange},
        {0, 0, pdf::Error::Code::InvalidArgument},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.scale);
        pdf::Result<QImage> image = renderer.render(c.index, c.scale, pdf::PageBox::Media);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().code, c.code);
    }
}

TEST(PageRenderer, AKnownPageCountDrawsTheSamePicturesAsReadingTheStructureFirst)
{
    std::vector<FixturePage> pages = {{QRectF(30, 40, 200, 100), 0, QRectF(30, 90, 100, 50)},
                                      {QRectF(30, 40, 200, 100), 90, QRectF(30, 90, 100, 50)}};
    pages[1].squareAnnotation = true;
    const QByteArray bytes = makePdf(pages);
    const pdf::PageRenderer checked = rendererFor(bytes);
    // Here the page count comes from the caller; pageCount must return it, and index 2, the first
    // past it, must still be refused.
    pdf::Result<pdf::PageRenderer> trusting = pdf::PageRenderer::fromBytes(bytes, 2);
    ASSERT_TRUE(trusting.ok());
    ASSERT_EQ(trusting.value().pageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        for (pdf::PageBox box : {pdf::PageBox::Crop, pdf::PageBox::Media}) {
            SCOPED_TRACE(testing::Message() << "page " << i << (box == pdf::PageBox::Media ? " media" : " crop"));
            pdf::Result<QImage> expected = checked.render(i, 0.5, box);
            pdf::Result<QImage> drawn = trusting.value().render(i, 0.5, box);
            ASSERT_TRUE(expected.ok() && drawn.ok());
            EXPECT_EQ(drawn.value(), expected.value());
        }
    }
    EXPECT_EQ(trusting.value().render(2, 0.5).error().code, pdf::Error::Code::PageOutOfRange);
}
