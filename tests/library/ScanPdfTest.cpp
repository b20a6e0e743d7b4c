/*
 * Checks how scanned pictures and picked PDFs become documents, on two levels. The functions for
 * page sizes, names, building and rendering are called directly, with made-up recognition results
 * where words are needed; whole ScanImportJob runs are watched through Outcome until they report
 * that they have finished. Finished documents are read back through the PDF library, by text, page
 * count, page size or pixel. A drawing that was given up goes on in the background, so the tests
 * that cause one wait for the running count to reach zero before they end.
 */
#include "library/ScanImportJob.h"
#include "library/ScanPdf.h"

#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderTask.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/PageTextExtraction.h"
#include "platform/pdf/PdfFixtures.h"
#include "support/HandWrittenPdf.h"
#include "support/HeldWorkers.h"
#include "support/WaitHelpers.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace library;

namespace {

// A white page picture with large black words, as a scanner would give.
QImage pictureOfText(const QString &text, QSize size = QSize(1224, 1584))
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white has to be painted before the words.
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(72);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text box keeps 60 pixels free on both sides, 1104 of 1224 for the default size, and
    // longer texts wrap inside it.
    painter.drawText(QRect(60, 200, size.width() - 120, 400), Qt::AlignLeft | Qt::TextWordWrap, text);
    return image;
}

// The page's text as search and copying read it.
QString pageTextOf(const QByteArray &bytes, int page)
{
    auto text = pdf::extractPageText(bytes, page);
    // An unreadable PDF gives a text of its own, so that it is not mistaken for a page without
    // text, which gives an empty string.
    return text ? text.value().text.trimmed() : QStringLiteral("<no pdf>");
}

// A recognised page of one line: "words" at (10, 10, 200, 30) of a 400 x 100 picture.
ocr::RecognizedPage recognisedLine(const QStringList &words)
{
    ocr::RecognizedPage page;
    page.imageSize = QSize(400, 100);
    ocr::RecognizedLine line;
    line.box = QRectF(10, 10, 380, 30);
    // Words start 100 apart and are 80 wide: the second covers 110 to 190, and the gap of 20
    // before it is what separates it from the first. Four words fit in the picture's width of 400.
    for (int i = 0; i < words.size(); ++i)
        line.words.append({words[i], QRectF(10 + i * 100, 10, 80, 30), 0.9});
    page.lines.append(line);
    return page;
}

TEST(ScanPdfTest, PicturePagesFitIn1024PointsAndSmallPicturesStayAsTheyAre)
{
    // The longer side is brought down to 1024 and the other follows: 2000 * 1024 / 3000 = 682.67.
    // A picture of 800 x 600 is within the limit and is not enlarged.
    const QSizeF big = picturePageSize(QSize(3000, 2000));
    EXPECT_DOUBLE_EQ(big.width(), 1024);
    EXPECT_NEAR(big.height(), 682.67, 0.01);
    EXPECT_EQ(picturePageSize(QSize(800, 600)), QSizeF(800, 600));

    const auto bytes = buildPicturePdf({pictureOfText("one", QSize(3000, 2000)), pictureOfText("two", QSize(800, 600))});
    ASSERT_TRUE(bytes);
    auto document = pdf::Document::fromBytes(*bytes);
    ASSERT_TRUE(document);
    ASSERT_EQ(document.value().pageCount(), 2) << "pages in the order of the images";
    EXPECT_NEAR(document.value().pageGeometry(0).value().mediaBox.width(), 1024, 0.5);
    EXPECT_NEAR(document.value().pageGeometry(1).value().mediaBox.height(), 600, 0.5);
    // No pictures give no document at all, rather than a PDF without pages.
    EXPECT_FALSE(buildPicturePdf({}));
}

TEST(ScanPdfTest, TextPagesShowTheirPictureWithTheRecognisedWordsAsText)
{
    // The picture is plain blue with no words in it, so text found on the finished page must come
    // from the recognition result.
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    OcrPage letter{picture, recognisedLine({"first", "page"}), std::nullopt};
    // A scale of 2 means two pixels to the point: 1224 / 2 = 612 and 1584 / 2 = 792, and a
    // resolution of 2 * 72 = 144. The pages without a scale come out as US Letter whatever the
    // shape of their picture.
    OcrPage scaled{QImage(1224, 1584, QImage::Format_RGB32), recognisedLine({"second"}), 2.0};
    OcrPage unread{picture, ocr::RecognizedPage{}, std::nullopt};
    EXPECT_EQ(textPageSize(letter), QSizeF(612, 792)) << "camera and photo pages are US Letter";
    EXPECT_EQ(textPageSize(scaled), QSizeF(612, 792)) << "a rendered page comes out at its own size";
    EXPECT_EQ(recognitionResolution(scaled), 144);

    const auto bytes = buildTextPdf({letter, scaled, unread});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(pageTextOf(*bytes, 0), "first page");
    EXPECT_EQ(pageTextOf(*bytes, 1), "second");
    EXPECT_EQ(pageTextOf(*bytes, 2), "") << "a page whose text could not be read shows its picture alone";
    auto document = pdf::Document::fromBytes(*bytes);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document.value().annotations(0).value().empty()) << "the text is the page's, not a text box";
    // The picture fills the page's width and sits in its middle.
    const auto shown = pdf::PageRenderer::fromBytes(*bytes).value().render(0, 1);
    ASSERT_TRUE(shown);
    // At scale 1 a pixel is a point. The 400 x 100 picture widened to 612 is 153 high and, centred
    // on 396, reaches from about 320 to 472. So (306, 396) lies in the blue and (306, 100) on the
    // white above it.
    const QColor middle = shown.value().pixelColor(306, 396);
    EXPECT_TRUE(middle.blue() > 250 && middle.red() < 5 && middle.green() < 5) << middle.name().toStdString();
    EXPECT_EQ(shown.value().pixelColor(306, 100), QColor(Qt::white));
    EXPECT_FALSE(buildTextPdf({}));
}

TEST(ScanPdfTest, APickedPdfGivesAtMost50PagesRenderedAtTwiceTheSizeOfNarrowPages)
{
    // More pages than are taken, with a wide one second. The 612 wide pages come out at scale 2,
    // as 1224 x 1584, while the 1200 wide one keeps scale 1.
    std::vector<fixtures::FixturePage> specs(80, fixtures::FixturePage(QRectF(0, 0, 612, 792)));
    specs[1] = fixtures::FixturePage(QRectF(0, 0, 1200, 800));
    const auto pages = renderPdfPagesForRecognition(fixtures::makePdf(specs));
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 50);
    EXPECT_EQ((*pages)[0].image.size(), QSize(1224, 1584));
    EXPECT_EQ((*pages)[0].scale, 2.0);
    EXPECT_EQ((*pages)[1].image.size(), QSize(1200, 800));
    EXPECT_EQ((*pages)[1].scale, 1.0);
    // Bytes that are no PDF give no result, which a caller can tell from a list of pages.
    EXPECT_FALSE(renderPdfPagesForRecognition("not a pdf"));
}

TEST(ScanPdfTest, NamesCarryThePrefixDateAndTime)
{
    // 16:05 becomes "4 05 PM", with a space where the colon would stand. The locale is passed in,
    // so the result does not hang on the machine the test runs on.
    const QDateTime when(QDate(2024, 3, 15), QTime(16, 5));
    EXPECT_EQ(scanDocumentName(QStringLiteral("Scan "), when, QLocale(QLocale::English, QLocale::UnitedStates)),
              "Scan 03, 15 2024 4 05 PM");
    EXPECT_EQ(scanDocumentName(QStringLiteral("OCR "), when, QLocale(QLocale::English, QLocale::UnitedStates)),
              "OCR 03, 15 2024 4 05 PM");
}

// What a job finished with, recorded from the moment it is watched (a job deletes itself when done).
struct Outcome {
    // Empty until the job reports. A cancelled job also reports, with empty bytes, so "not
    // finished" and "finished with nothing" stay apart.
    std::optional<std::pair<QByteArray, QString>> result;
    QStringList unrecognisable;
    // The connection keeps a pointer to this object, so an Outcome must stay where it is until its
    // job has finished. Call it right after making the job, before events are handled, or the
    // report could be missed.
    void watch(ScanImportJob *job)
    {
        QObject::connect(job, &ScanImportJob::finished,
                         [this](const QByteArray &pdf, const QString &name, const QStringList &pagesLeft) {
                             result = {{pdf, name}};
                             unrecognisable = pagesLeft;
                         });
    }
    // Runs the event loop until the report is in. On a timeout the test is marked failed and the
    // caller goes on with an empty pair.
    std::pair<QByteArray, QString> wait()
    {
        EXPECT_TRUE(test::spinUntil([&] { return result.has_value(); }, std::chrono::seconds(120)));
        return result.value_or(std::pair<QByteArray, QString>{});
    }
};

TEST(TextRecognitionTest, EachRunDecidesItsOwnRecognitionAndGetsItsOwnResult)
{
    QObject owner;
    // Two runs at once: each finishes with its own document.
    Outcome withText, pictures;
    // Both jobs are started before either is waited for, one with recognition and one without, so
    // a setting shared between runs would show in the names or the texts.
    withText.watch(ScanImportJob::fromImages({pictureOfText(QStringLiteral("alpha page"))}, true, &owner));
    pictures.watch(ScanImportJob::fromImages({pictureOfText(QStringLiteral("beta page"))}, false, &owner));
    // Waiting for the first run also delivers the report of the second, which is kept in its own
    // Outcome, so the order of the two waits does not matter.
    const auto [textPdf, textName] = withText.wait();
    const auto [picturePdf, pictureName] = pictures.wait();

    EXPECT_TRUE(textName.startsWith(QStringLiteral("OCR "))) << textName.toStdString();
    EXPECT_TRUE(pageTextOf(textPdf, 0).contains(QStringLiteral("alpha"))) << pageTextOf(textPdf, 0).toStdString();
    EXPECT_TRUE(pictureName.startsWith(QStringLiteral("Scan "))) << "a recognising run leaves the next one alone";
    EXPECT_EQ(pageTextOf(picturePdf, 0), "") << "a picture PDF has no text";
}

TEST(TextRecognitionTest, ACancelledRunMakesNothing)
{
    QObject owner;
    QList<QImage> images;
    // Six pages, so that the run still has work ahead of it when cancel() comes.
    for (int i = 0; i < 6; ++i)
        images << pictureOfText(QStringLiteral("page %1").arg(i));
    auto *job = ScanImportJob::fromImages(images, true, &owner);
    Outcome outcome;
    outcome.watch(job);
    job->cancel();
    // Cancelling does not silence the job: it still reports, with empty bytes, and a host waiting
    // for it is let go.
    EXPECT_TRUE(outcome.wait().first.isEmpty());
}

TEST(TextRecognitionTest, ARunCancelledWhileEveryWorkerIsBusyFinishesWithNothingOnceOneIsFree)
{
    foundation::WorkScheduler &scheduler = foundation::WorkScheduler::shared();
    test::HeldWorkers held(scheduler);
    // If one worker were free, the job could start before it is cancelled and the progress check
    // below would say nothing.
    ASSERT_TRUE(held.allHeld());
    QObject owner;
    auto *job = ScanImportJob::fromImages({pictureOfText(QStringLiteral("never read"))}, true, &owner);
    Outcome outcome;
    outcome.watch(job);
    int progress = 0;
    QObject::connect(job, &ScanImportJob::progress, [&] { ++progress; });
    // Cancelled while still queued, and the workers are let go afterwards. In the other order the
    // run could begin first.
    job->cancel();
    held.letGo();
    EXPECT_TRUE(outcome.wait().first.isEmpty());
    EXPECT_EQ(progress, 0) << "the run never started";
}

}  // namespace

TEST(ScanPdfTest, APageWhoseDrawingOverrunsItsBudgetIsNotRecognisableAndTheOthersGoOn)
{
    // Numbers without operators: poppler never asks whether to stop while it reads them, and takes
    // several times the budget and its allowance over them.
    const QByteArray red = "1 0 0 rg 0 0 300 300 re f";
    // The slow page stands between two quick ones, so the third shows that the work goes on after
    // a page was given up.
    const QByteArray bytes = testpdf::makeContentPdf({red, testpdf::garbageContent(3'000'000), red});
    const std::chrono::milliseconds budget(1000);
    QStringList unrecognisable;
    QElapsedTimer timer;
    timer.start();
    const auto pages = renderPdfPagesForRecognition(bytes, nullptr, &unrecognisable, budget);
    // The limit is the budget, the allowance for overrunning it and 4 seconds for all the rest,
    // among it the two quick pages.
    EXPECT_LT(timer.elapsed(), (budget + pdf::overrunAllowance(budget) + std::chrono::seconds(4)).count())
        << "the page is given up from outside poppler";
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 3);
    // The page that is given up stays in the list, so the count is still 3. The message counts
    // from 1, so index 1 is "Page 2".
    EXPECT_EQ(unrecognisable,
              QStringList{QStringLiteral("Page 2 cannot be recognised: it took too long to draw and was given up.")});
    const QImage placeholder = pdf::PageRenderer::placeholder(QSizeF(300, 300), 2);
    // A 300 x 300 page at scale 2 gives 600 x 600, and the placeholder is made for the same size
    // and scale so that their pixels can be compared. The red of the other pages covers them
    // whole, so the same point is red there.
    EXPECT_EQ((*pages)[1].image.size(), QSize(600, 600));
    EXPECT_EQ((*pages)[1].image.pixelColor(150, 450), placeholder.pixelColor(150, 450)) << "its placeholder";
    for (int drawn : {0, 2})
        EXPECT_EQ((*pages)[drawn].image.pixelColor(150, 450), QColor(255, 0, 0)) << "page " << drawn + 1;

    // Poppler reports on the drawing given up until it ends: the next tests must not hear it.
    EXPECT_TRUE(test::waitUntil([] { return pdf::guardedDrawingsRunning() == 0; }, std::chrono::minutes(5)));
}

TEST(ScanPdfTest, AJobFromAPickedPdfNamesThePagesThatWentInAsPlaceholders)
{
    const QByteArray red = "1 0 0 rg 0 0 300 300 re f";
    const QByteArray bytes = testpdf::makeContentPdf({red, testpdf::garbageContent(3'000'000)});
    QObject owner;
    Outcome picked;
    // The budget of 1000 ms is passed to the job here, and the false leaves text recognition out,
    // so the time goes into drawing the pages.
    picked.watch(ScanImportJob::fromFile(bytes, QStringLiteral("scan.pdf"), false, &owner, std::chrono::milliseconds(1000)));
    const auto [pdf, name] = picked.wait();
    ASSERT_FALSE(pdf.isEmpty()) << "the drawable page still makes a document";
    // The placeholder counts as a page, so the document keeps the page numbers of the picked file.
    EXPECT_EQ(pdf::Document::fromBytes(pdf).value().pageCount(), 2);
    EXPECT_EQ(picked.unrecognisable,
              QStringList{QStringLiteral("Page 2 cannot be recognised: it took too long to draw and was given up.")});

    // A job that drew every page has nothing to tell.
    Outcome clean;
    // Runs with the default budget, as none is passed, on a file with one quick page.
    clean.watch(ScanImportJob::fromFile(testpdf::makeContentPdf({red}), QStringLiteral("scan.pdf"), false, &owner));
    EXPECT_FALSE(clean.wait().first.isEmpty());
    EXPECT_TRUE(clean.unrecognisable.isEmpty());
    EXPECT_TRUE(test::waitUntil([] { return pdf::guardedDrawingsRunning() == 0; }, std::chrono::minutes(5)));
}
