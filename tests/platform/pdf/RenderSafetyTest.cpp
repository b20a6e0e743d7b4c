/*
 * Checks how page drawing behaves with awkward input: form fields, content that takes too long,
 * page counts that disagree, and sizes too large for a picture. Some tests call render directly,
 * where the budget and the cancel flag act within the drawing. Others go through renderGuarded,
 * which also stops waiting when poppler does not look at its abort callback. The probes look for
 * the fixture's red mark or for white paper, so a result that is ok but shows the wrong picture
 * still fails.
 */
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderer.h"

#include "FormFixtures.h"
#include "PdfFixtures.h"
#include "PixelProbe.h"
#include "SlowFixture.h"
#include "support/WaitHelpers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using fixtures::Ink;

namespace {

// One page in the tree while the page tree claims three.
QByteArray makeMiscountedPdf()
{
    QByteArray bytes = fixtures::makePdf({{QRectF(0, 0, 100, 100)}});
    // The replacement has the same length, so the byte offsets in the file's cross-reference data
    // stay right and the count is the one thing that is wrong.
    bytes.replace("/Count 1", "/Count 3");
    return bytes;
}

}  // namespace

TEST(RenderSafety, LeavesFormFieldsOutOfThePicture)
{
    const pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(fixtures::makeFormPdf());
    ASSERT_TRUE(renderer.ok());
    for (pdf::PageBox box : {pdf::PageBox::Crop, pdf::PageBox::Media}) {
        const pdf::Result<QImage> image = renderer.value().render(0, 0.5, box);
        ASSERT_TRUE(image.ok()) << image.error().message.toStdString();
        // White means that each colour channel is at least 216, so a visible border, text or tick
        // at the probed point would fail.
        EXPECT_EQ(fixtures::inkAt(image.value(), 0.25, 0.5), Ink::White) << "text field drawn";
        EXPECT_EQ(fixtures::inkAt(image.value(), 0.75, 0.5), Ink::White) << "check box drawn";
    }
}

TEST(RenderSafety, GivesUpWhenTheBudgetRunsOutOrTheCallerCancels)
{
    const pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(fixtures::makeSlowPdf());
    ASSERT_TRUE(renderer.ok());
    QElapsedTimer timer;
    timer.start();
    const pdf::Result<QImage> late = renderer.value().render(0, 1, pdf::PageBox::Crop, {std::chrono::milliseconds(1)});
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().code, pdf::Error::Code::TimedOut);

    const std::atomic<bool> cancelled{true};
    const pdf::Result<QImage> stopped =
        renderer.value().render(0, 1, pdf::PageBox::Crop, {std::chrono::milliseconds(60000), &cancelled});
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().code, pdf::Error::Code::Cancelled);
    // The timer covers both drawings. The limit lies well below the second one's budget of 60
    // seconds, so a cancel flag that was noticed only when the budget ran out would fail here.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(RenderSafety, AGuardedDrawingThatOverrunsItsBudgetIsGivenUpWhileItsThreadFinishesIt)
{
    pdf::Result<pdf::PageRenderer> opened =
        pdf::PageRenderer::fromBytes(fixtures::makeGarbageContentPdf(100'000));
    ASSERT_TRUE(opened.ok());
    // Shared ownership lets the drawing thread keep the renderer alive after the caller has given
    // up. It also makes use_count a probe: above 1 while the thread holds on, back to 1 once it
    // has let go.
    auto renderer = std::make_shared<const pdf::PageRenderer>(std::move(opened).value());
    const pdf::Result<QImage> late =
        pdf::renderGuarded(renderer, 0, 1, pdf::PageBox::Crop, {std::chrono::milliseconds(20)});
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().code, pdf::Error::Code::TimedOut);
    // Messages number pages from one, so index 0 is page 1.
    EXPECT_EQ(late.error().message, "Page 1 took too long to draw and was given up.");
    EXPECT_GT(renderer.use_count(), 1) << "given up from outside, while poppler still parses";
    // The lambda captures by reference and so adds no owner of its own. Waiting here also gives
    // the cancel check below a fresh start, with no earlier drawing still holding the renderer.
    EXPECT_TRUE(test::waitUntil([&] { return renderer.use_count() == 1; })) << "the drawing ends and lets go";

    // A caller's cancel flag ends the wait the same way.
    const std::atomic<bool> cancelled{true};
    const pdf::Result<QImage> stopped = pdf::renderGuarded(renderer, 0, 1, pdf::PageBox::Crop,
                                                           {std::chrono::milliseconds(60000), &cancelled});
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().code, pdf::Error::Code::Cancelled);
    EXPECT_TRUE(test::waitUntil([&] { return renderer.use_count() == 1; }));

    // A page drawn in time comes back as render() gives it.
    pdf::Result<pdf::PageRenderer> plain =
        pdf::PageRenderer::fromBytes(fixtures::makePdf({{QRectF(0, 0, 100, 100)}}));
    ASSERT_TRUE(plain.ok());
    const pdf::Result<QImage> picture =
        pdf::renderGuarded(std::make_shared<const pdf::PageRenderer>(std::move(plain).value()), 0, 0.5);
    ASSERT_TRUE(picture.ok()) << picture.error().message.toStdString();
    EXPECT_EQ(fixtures::inkAt(picture.value(), 0.25, 0.25), Ink::Red);
}

TEST(RenderSafety, AGuardedDrawingOfBytesOpensThemAndKeepsTheSameGuard)
{
    const QByteArray plain = fixtures::makePdf({{QRectF(0, 0, 100, 100)}});
    const pdf::Result<QImage> picture = pdf::renderGuarded(plain, 0, 0.5);
    ASSERT_TRUE(picture.ok()) << picture.error().message.toStdString();
    EXPECT_EQ(fixtures::inkAt(picture.value(), 0.25, 0.25), Ink::Red);

    // The first two cases have a generous budget so that their own error is reported and not a
    // timeout. In the last, 20 milliseconds is too short for the long run of numbers.
    const struct {
        const char *why;
        QByteArray bytes;
        int index;
        std::chrono::milliseconds budget;
        pdf::Error::Code code;
    } cases[] = {
        {"not a PDF", QByteArray("not a pdf"), 0, std::chrono::milliseconds(15000), pdf::Error::Code::Damaged},
        {"no such page", plain, 1, std::chrono::milliseconds(15000), pdf::Error::Code::PageOutOfRange},
        {"over its budget", fixtures::makeGarbageContentPdf(100'000), 0, std::chrono::milliseconds(20),
         pdf::Error::Code::TimedOut},
    };
    for (const auto &c : cases) {
        const pdf::Result<QImage> failed = pdf::renderGuarded(c.bytes, c.index, 1, pdf::PageBox::Crop, {c.budget});
        ASSERT_FALSE(failed.ok()) << c.why;
        EXPECT_EQ(failed.error().code, c.code) << c.why;
    }
}

TEST(RenderSafety, NumbersPagesAsQpdfDoesWhenPopplerCountsOtherwise)
{
    // The tree claims three pages but holds one. The renderer must report one, and index 1 must be
    // out of range although the claimed count would allow it.
    const pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(makeMiscountedPdf());
    ASSERT_TRUE(renderer.ok());
    EXPECT_EQ(renderer.value().pageCount(), 1);
    const pdf::Result<QImage> page = renderer.value().render(0, 0.5);
    ASSERT_TRUE(page.ok()) << page.error().message.toStdString();
    EXPECT_EQ(fixtures::inkAt(page.value(), 0.25, 0.25), Ink::Red);
    EXPECT_EQ(renderer.value().render(1, 0.5).error().code, pdf::Error::Code::PageOutOfRange);
}

TEST(RenderSafety, AGivenPageCountPopplerDoesNotShareFallsBackToQpdfsCount)
{
    // Neither count matches the three that poppler reads from the file, so both are dropped for
    // qpdf's count. With 1 the result would be the same if the claim were simply believed; 2 is
    // the case that tells the two apart.
    for (int claimed : {1, 2}) {
        const pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(makeMiscountedPdf(), claimed);
        ASSERT_TRUE(renderer.ok()) << claimed;
        EXPECT_EQ(renderer.value().pageCount(), 1) << claimed;
        const pdf::Result<QImage> page = renderer.value().render(0, 0.5);
        ASSERT_TRUE(page.ok()) << page.error().message.toStdString();
        EXPECT_EQ(fixtures::inkAt(page.value(), 0.25, 0.25), Ink::Red);
    }
    // A wrong count that poppler shares is believed, but pages that are not there never show another
    // page's picture.
    const pdf::Result<pdf::PageRenderer> misled = pdf::PageRenderer::fromBytes(makeMiscountedPdf(), 3);
    ASSERT_TRUE(misled.ok());
    EXPECT_EQ(misled.value().pageCount(), 3);
    EXPECT_TRUE(misled.value().render(0, 0.5).ok());
    // Indexes 1 and 2 are within the believed count of three, so they pass the range check and
    // fail later as unreadable, not as out of range.
    for (int missing : {1, 2})
        EXPECT_EQ(misled.value().render(missing, 0.5).error().code, pdf::Error::Code::PageUnreadable) << missing;
    // Giving a page count does not get bytes that are no PDF past the opening check.
    EXPECT_EQ(pdf::PageRenderer::fromBytes(QByteArray("not a pdf"), 1).error().code, pdf::Error::Code::Damaged);
}

TEST(RenderSafety, PlaceholderIsABlankPageWithAMarkerOfThePageSize)
{
    const QImage image = pdf::PageRenderer::placeholder(QSizeF(200, 100), 2);
    EXPECT_EQ(image.size(), QSize(400, 200));
    // The probe sits near the top edge, at row 19 of 200, away from the marker, which covers the
    // centre pixel checked next.
    EXPECT_EQ(fixtures::inkAt(image, 0.5, 0.1), Ink::White);
    EXPECT_NE(image.pixelColor(200, 100), QColor(Qt::white));
    // A billion points a side is far more than a picture can hold, and the answer is a null image.
    EXPECT_TRUE(pdf::PageRenderer::placeholder(QSizeF(1e9, 1e9), 1).isNull());
}
