/*
 * Checks how the lines of a fast and an accurate recognition pass are merged, and how boxes are
 * put in reading order. The fast lines supply the grouping and the accurate lines the words, so
 * most fast lines here carry a box without text. Further tests check that the order does not
 * depend on how the input was arranged, and how a page joins its lines into text. The helpers
 * line() and texts() build the input and reduce the output to strings.
 */
#include "platform/ocr/PassMerge.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

using namespace ocr;

namespace {

// Builds a line at the given box with evenly spread words; without words it is a bare box, as a
// fast line needs.
RecognizedLine line(const QRectF &box, const QStringList &words = {})
{
    RecognizedLine out;
    out.box = box;
    out.confidence = 0.9;
    // The words share the box from left to right.
    const double width = words.isEmpty() ? 0 : box.width() / words.size();
    // Each word fills nine tenths of its share, leaving a gap before the next: three words in a
    // box 300 wide span 0 to 90, 100 to 190 and 200 to 290.
    for (int i = 0; i < words.size(); ++i)
        out.words.append({words[i], QRectF(box.left() + i * width, box.top(), width * 0.9, box.height()), 0.9});
    return out;
}

QStringList texts(const QList<RecognizedLine> &lines)
{
    QStringList out;
    for (const auto &l : lines)
        out.append(l.text());
    return out;
}

}  // namespace

TEST(PassMergeTest, AccurateLinesGatherUnderTheFastLinesAndAreReadInOrder)
{
    struct Case {
        const char *name;
        QList<RecognizedLine> fast;
        QList<RecognizedLine> accurate;
        QStringList expected;
    };
    // The accurate lines are mostly listed out of reading order, so a merge that kept the input
    // order would fail. In the overlap case the fast line spans y 0 to 30 and "below" spans 20 to
    // 50: they share 10 of 30, exactly a third, which is still too little to join.
    const QList<Case> cases = {
        {"one fast line over three accurate pieces given out of order",
         {line(QRectF(0, 0, 300, 20))},
         {line(QRectF(200, 1, 90, 18), {"three"}), line(QRectF(0, 1, 90, 18), {"one"}),
          line(QRectF(100, 1, 90, 18), {"two"})},
         {"one two three"}},
        {"two columns: lines at one height are read left then right, line by line",
         {line(QRectF(0, 0, 100, 20)), line(QRectF(150, 2, 100, 20)), line(QRectF(0, 30, 100, 20)),
          line(QRectF(150, 30, 100, 20))},
         {line(QRectF(150, 2, 100, 20), {"right1"}), line(QRectF(0, 0, 100, 20), {"left1"}),
          line(QRectF(150, 30, 100, 20), {"right2"}), line(QRectF(0, 30, 100, 20), {"left2"})},
         {"left1", "right1", "left2", "right2"}},
        {"an accurate line no fast line takes stands alone, placed by its own box",
         {line(QRectF(0, 0, 100, 20)), line(QRectF(0, 60, 100, 20))},
         {line(QRectF(0, 60, 100, 20), {"last"}), line(QRectF(0, 30, 100, 20), {"middle"}),
          line(QRectF(0, 0, 100, 20), {"first"})},
         {"first", "middle", "last"}},
        {"an overlap of a third of the height or less does not join a line",
         {line(QRectF(0, 0, 100, 30))},
         {line(QRectF(0, 20, 100, 30), {"below"}), line(QRectF(0, 0, 100, 30), {"on"})},
         {"on", "below"}},
        {"without fast lines every accurate line is its own, in reading order",
         {},
         {line(QRectF(0, 40, 100, 20), {"second"}), line(QRectF(0, 0, 100, 20), {"first"})},
         {"first", "second"}},
        {"no accurate lines give no text", {line(QRectF(0, 0, 100, 20))}, {}, {}},
    };
    for (const auto &c : cases) {
        const auto merged = mergePasses(c.fast, c.accurate);
        EXPECT_EQ(texts(merged), c.expected) << c.name;
    }
}

TEST(PassMergeTest, OfEqualOverlapsTheFirstFastLineTakesTheWords)
{
    // Both fast boxes overlap each word equally. The first takes both words, and the second, left
    // without any, adds no line of its own.
    const auto merged = mergePasses({line(QRectF(0, 0, 100, 20)), line(QRectF(0, 0, 100, 20))},
                                    {line(QRectF(0, 0, 50, 20), {"a"}), line(QRectF(50, 0, 50, 20), {"b"})});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].text(), "a b");
    EXPECT_EQ(merged[0].box, QRectF(0, 0, 100, 20));
}

// A comparison of two boxes ("on one line when they intersect enough, then by x; else by the bottom
// edge") loops on these three: A before B and B before C by x, C before A by its higher bottom edge,
// since A and C do not meet across. Sorting with such a comparison is undefined. The reading order puts
// all three on one line, left to right.
TEST(ReadingOrderTest, BoxesThatWouldLoopAPairwiseComparisonGetOneOrder)
{
    // In y, a spans 90 to 100, b 88 to 108 and c 85 to 95. In x, b overlaps both others, but a
    // ends at 10 and c starts at 20. The assertions below confirm that these boxes really form the
    // loop before the order is checked.
    const QRectF a(0, 90, 10, 10), b(5, 88, 20, 10), c(20, 85, 10, 10);
    ASSERT_TRUE(onOneLine(a, b, true));
    ASSERT_TRUE(onOneLine(b, c, true));
    ASSERT_FALSE(onOneLine(a, c, true));
    ASSERT_LT(c.bottom(), a.bottom());
    // The result lists positions in the given list, not boxes. For {b, c, a} the leftmost box, a,
    // is at position 2, which gives {2, 0, 1}.
    EXPECT_EQ(readingOrder({a, b, c}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(readingOrder({c, b, a}), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(readingOrder({b, c, a}), (std::vector<int>{2, 0, 1}));
}

TEST(ReadingOrderTest, TheOrderOfBoxesDoesNotDependOnTheOrderTheyCameIn)
{
    // Crowded, overlapping, skewed boxes: whatever order they are handed over in, they are read alike.
    QRandomGenerator random(42);
    QList<QRectF> boxes;
    // The fixed seed yields the same boxes on each run, while the shuffles below draw on the
    // global generator and vary.
    for (int i = 0; i < 60; ++i)
        boxes.append(QRectF(random.bounded(400), random.bounded(300), 10 + random.bounded(120), 8 + random.bounded(20)));
    // Turns positions back into boxes, since the positions themselves change with each shuffle and
    // could not be compared.
    const auto read = [](const QList<QRectF> &given) {
        QList<QRectF> out;
        for (int index : readingOrder(given))
            out.append(given[index]);
        return out;
    };
    const QList<QRectF> expected = read(boxes);
    ASSERT_EQ(expected.size(), boxes.size());
    for (int round = 0; round < 20; ++round) {
        QList<QRectF> shuffled = boxes;
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        EXPECT_EQ(read(shuffled), expected) << "round " << round;
    }
}

TEST(RecognizedTextTest, LevelsAndTheTextOfAPage)
{
    EXPECT_EQ(recognitionLevelFrom(0), RecognitionLevel::Accurate);
    EXPECT_EQ(recognitionLevelFrom(2), RecognitionLevel::TwoPass);
    // Values other than 0 and 2 fall back to Fast, negative ones included.
    for (qint64 other : {1, -1, 3, 99})
        EXPECT_EQ(recognitionLevelFrom(other), RecognitionLevel::Fast) << other;
    RecognizedPage page;
    EXPECT_EQ(page.text(), QString());
    page.lines = {line(QRectF(0, 0, 100, 20), {"two", "words"}), line(QRectF(0, 30, 100, 20), {"more"})};
    // Each line ends with a newline, the last one too, whereas a page without lines gives an empty
    // text.
    EXPECT_EQ(page.text(), "two words\nmore\n");
    EXPECT_EQ(page.wordCount(), 3);
}
