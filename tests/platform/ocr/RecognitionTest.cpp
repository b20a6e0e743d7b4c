/*
 * Runs real text recognition on pictures of pages whose words and boxes are known, and measures
 * how much of the text comes back. test::scanPage() draws a page from a layout, recognizePage() or
 * recognizePages() reads it, and the result is held against a least accuracy, not an exact text.
 * Other tests check the turn found, progress reports, cancellation, page order and the callbacks
 * of the shared PageTextRecognizer. The fixture first makes sure that recognition is available.
 */
#include "platform/ocr/PageRecognition.h"
#include "platform/ocr/PageTextRecognizer.h"

#include "support/ScannedPages.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace ocr;

namespace {

class RecognitionTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a machine without the language
    // data gives one clear message instead of many poor accuracies.
    void SetUp() override
    {
        ASSERT_TRUE(textRecognitionAvailable()) << "Tesseract with its English data is installed by scripts/bootstrap";
    }
};

// The recognised words nearest each known word's box.
double boxAgreement(const test::ScannedPage &page, const RecognizedPage &recognised)
{
    // Counts known words that were read with exactly the same text at about the right place, and
    // returns their share of the page's words.
    int near = 0;
    for (int i = 0; i < page.words.size(); ++i) {
        for (const auto &line : recognised.lines) {
            bool found = false;
            for (const auto &word : line.words) {
                // Touching boxes are not enough: the centres must also lie less than one box
                // height apart across. For a word 30 pixels high, a centre 40 pixels to the side
                // does not count.
                if (word.text == page.words[i] && word.box.intersects(page.boxes[i]) &&
                    std::abs(word.box.center().x() - page.boxes[i].center().x()) < page.boxes[i].height()) {
                    found = true;
                    break;
                }
            }
            // Stops at the first line that has the word, so a known word counts once at most and
            // the share cannot pass 1.
            if (found) {
                ++near;
                break;
            }
        }
    }
    // A page without words counts as full agreement, which also avoids dividing by zero.
    return page.words.isEmpty() ? 1 : double(near) / page.words.size();
}

}  // namespace

TEST_F(RecognitionTest, PrintedPagesAreReadWordForWord)
{
    struct Case {
        const char *name;
        test::ScanLayout layout;
        double turn;  // degrees clockwise
        double floor; // the least word accuracy
        int upright;  // the turn recognition makes
    };
    test::ScanLayout at150;
    test::ScanLayout at300;
    at300.dpi = 300;
    test::ScanLayout columns;
    columns.inches = {5.5, 3.0};
    columns.columns = 2;
    columns.pointSize = 10;
    test::ScanLayout photo;
    photo.inches = {4.25, 4.0};
    photo.photo = true;
    photo.text = QStringLiteral("Figure 3. The harbour wall seen from the north, after the storm of October.");
    // The last column is the clockwise turn that brings the page upright again: a page turned by
    // 90 needs 270 more to reach 360. A skew of 3 degrees is not a quarter turn, so 0 is expected
    // there.
    const QList<Case> cases = {
        {"150 dpi", at150, 0, 0.95, 0},
        {"300 dpi", at300, 0, 0.95, 0},
        {"two columns", columns, 0, 0.95, 0},
        {"a page skewed a little", at150, 3, 0.9, 0},
        {"a page turned a quarter clockwise", at150, 90, 0.9, 270},
        {"a page turned a quarter back", at150, 270, 0.9, 90},
        {"a page upside down", at150, 180, 0.9, 180},
        {"a photograph and its caption", photo, 0, 0.9, 0},
    };
    for (const auto &c : cases) {
        const test::ScannedPage page = test::scanPage(c.layout);
        const QImage image = c.turn != 0 ? test::turned(page.image, c.turn) : page.image;
        RecognitionOptions options;
        // The resolution comes from the page itself, as the cases are drawn at different ones.
        options.resolution = page.dpi;
        const auto recognised = recognizePage(image, options);
        ASSERT_TRUE(recognised) << c.name;
        EXPECT_EQ(recognised->turn, c.upright) << c.name;
        const double accuracy = test::wordAccuracy(page.words, recognised->text());
        std::printf("word accuracy, %s: %.3f (%d words)\n", c.name, accuracy, int(page.words.size()));
        // The recognised text is added to the message, so a failure shows what was misread.
        EXPECT_GE(accuracy, c.floor) << c.name << "\n" << recognised->text().toStdString();
        for (const auto &line : recognised->lines)
            for (const auto &word : line.words) {
                EXPECT_GE(word.confidence, 0) << c.name;
                EXPECT_LE(word.confidence, 1) << c.name;
                EXPECT_TRUE(line.box.intersects(word.box)) << c.name << ": a word lies in its line";
            }
        // page.boxes describe the picture before test::turned() and are not turned with it, so
        // places are compared for unturned pages alone.
        if (c.turn == 0) {
            const double placed = boxAgreement(page, *recognised);
            std::printf("words found at their boxes, %s: %.3f\n", c.name, placed);
            // Placement may fall 0.05 below the word accuracy asked for, since a word must be both
            // read correctly and found at its box: 0.95 becomes 0.90.
            EXPECT_GE(placed, c.floor - 0.05) << c.name;
        }
    }
}

TEST_F(RecognitionTest, EachLevelReadsThePageAndAnEmptyPageHasNoLines)
{
    test::ScanLayout layout;
    layout.inches = {4.25, 1.5};
    const test::ScannedPage page = test::scanPage(layout);
    for (auto level : {RecognitionLevel::Accurate, RecognitionLevel::Fast, RecognitionLevel::TwoPass}) {
        RecognitionOptions options;
        options.level = level;
        options.resolution = page.dpi;
        options.detectOrientation = false;  // an upright page: the levels alone are compared
        // Starts below any percentage, so a first report of 0 counts as a step forwards.
        int lastProgress = -1;
        bool forwards = true;
        // Equal reports in a row are allowed; a single step back leaves forwards false for the
        // rest of the run.
        options.progress = [&](int percent) {
            forwards = forwards && percent >= lastProgress;
            lastProgress = percent;
        };
        const auto recognised = recognizePage(page.image, options);
        ASSERT_TRUE(recognised);
        const double accuracy = test::wordAccuracy(page.words, recognised->text());
        std::printf("word accuracy, level %d: %.3f\n", int(level), accuracy);
        EXPECT_GE(accuracy, 0.85) << int(level);
        EXPECT_TRUE(forwards) << "progress only grows";
        EXPECT_EQ(lastProgress, 100);
        EXPECT_TRUE(recognised->text().endsWith(QLatin1Char('\n')));
    }
    // A blank picture is read successfully and gives a page without lines, while a null picture
    // gives no result at all. Callers can tell the two apart.
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto empty = recognizePage(blank);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->lines.isEmpty());
    EXPECT_EQ(empty->text(), QString());
    EXPECT_FALSE(recognizePage(QImage())) << "no picture, nothing read";
}

TEST_F(RecognitionTest, ACancelledRecognitionGivesNothing)
{
    const test::ScannedPage page = test::scanPage({});
    // The flag is set before the call, so the outcome does not depend on timing. The options hold
    // a pointer to it, so it must outlive the recognition.
    std::atomic<bool> cancelled{true};
    RecognitionOptions options;
    options.cancelled = &cancelled;
    EXPECT_FALSE(recognizePage(page.image, options));
    // A cancelled batch gives no list at all, not a list of empty pages.
    EXPECT_FALSE(recognizePages({{page.image, page.dpi}, {page.image, page.dpi}}, options));
}

TEST_F(RecognitionTest, SeveralPagesAtOnceComeBackInTheirOrder)
{
    test::ScanLayout first, second;
    first.inches = second.inches = {4.25, 1.2};
    second.text = QStringLiteral("Another page about lighthouses and their keepers.");
    const auto a = test::scanPage(first), b = test::scanPage(second);
    int reports = 0;
    // The null picture keeps its place in the list as a page without text, so results still match
    // their input by index, although recognizePage() alone would give nothing for it.
    const auto pages = recognizePages({{a.image, a.dpi}, {b.image, b.dpi}, {QImage(), 0}}, {}, 3,
                                      [&](int finished, int total) {
                                          // Counting before comparing means that finished must
                                          // arrive as 1, 2 and 3, in that order.
                                          ++reports;
                                          EXPECT_EQ(total, 3);
                                          EXPECT_EQ(finished, reports);
                                      });
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 3);
    EXPECT_GE(test::wordAccuracy(a.words, (*pages)[0].text()), 0.9);
    EXPECT_GE(test::wordAccuracy(b.words, (*pages)[1].text()), 0.9);
    EXPECT_TRUE((*pages)[2].lines.isEmpty()) << "a picture that cannot be read is a page without text";
    EXPECT_EQ(reports, 3);
}

// Two callers on the main thread, one right after the other: each hears its own text (a recognizer
// with one completion at a time would drop the first).
TEST_F(RecognitionTest, TwoRecognitionsAtOnceBothFinishEachWithItsOwnText)
{
    test::ScanLayout first, second;
    first.inches = second.inches = {4.25, 1.2};
    first.text = QStringLiteral("Alpha page with the first words.");
    second.text = QStringLiteral("Bravo page with other words.");
    const auto a = test::scanPage(first), b = test::scanPage(second);
    // Optionals tell a completion that has not run yet from one that delivered an empty text.
    std::optional<QString> textA, textB;
    EXPECT_TRUE(PageTextRecognizer::shared().recognizeImage(a.image, 2, [&](const QString &text) { textA = text; }));
    EXPECT_TRUE(PageTextRecognizer::shared().recognizeImage(b.image, 2, [&](const QString &text) { textB = text; }));
    // The completions write to local variables by reference, so the test has to wait for both
    // before it reads them.
    ASSERT_TRUE(test::spinUntil([&] { return textA && textB; }, std::chrono::seconds(60)));
    EXPECT_TRUE(textA->contains(QStringLiteral("Alpha page"))) << textA->toStdString();
    EXPECT_TRUE(textB->contains(QStringLiteral("Bravo page"))) << textB->toStdString();

    // Checked at the very end, after the later waits, to give a wrongly queued completion time to
    // run.
    bool called = false;
    EXPECT_FALSE(PageTextRecognizer::shared().recognizeImage(QImage(), 2, [&](const QString &) { called = true; }));
    // A cancelled task ends with nothing, and its completion still runs once.
    int done = 0;
    // Starts with a page in it, so finding it empty later proves that the completion passed on
    // nothing, not that it was never called.
    std::optional<RecognizedPage> result{RecognizedPage{}};
    auto task = PageTextRecognizer::shared().recognize(a.image, RecognitionLevel::Accurate, {},
                                                       [&](std::optional<RecognizedPage> page) {
                                                           ++done;
                                                           result = page;
                                                       });
    task->cancel();
    ASSERT_TRUE(test::spinUntil([&] { return done == 1; }, std::chrono::seconds(60)));
    EXPECT_FALSE(result);
    // One more turn of the loop gives a second completion the chance to show up before the count
    // is checked again.
    test::spinOnce();
    EXPECT_FALSE(called) << "an image without pixels is refused and its completion never runs";
    EXPECT_EQ(done, 1);
}
