/*
 * Checks how a page's text is split into words, lines and paragraphs, how it is found by string or
 * by point, and how a cache keeps it. Pages come from fixture PDFs that textOf reads through a
 * PageRenderer, or from boxes handed straight to PageText::build where exact coordinates matter.
 * Ranges are half-open positions in page.text(), and characterBoxes uses the same positions, so a
 * range from find or rangeBetween can go on to text or linePieces. The cache test waits for its
 * callbacks, since the work runs on a scheduler.
 */
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/PageText.h"
#include "platform/pdf/PageTextCache.h"

#include "TextFixtures.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

using pdf::PageText;
using pdf::TextBoxInput;
using pdf::TextDirection;
using pdf::TextRange;

namespace {

// Records a failed read before returning an empty page, so a caller that expects emptiness cannot
// pass on an error.
PageText textOf(const QByteArray &bytes, int index)
{
    auto renderer = pdf::PageRenderer::fromBytes(bytes);
    EXPECT_TRUE(renderer.ok());
    auto text = renderer.value().text(index);
    EXPECT_TRUE(text.ok());
    return text.ok() ? text.value() : PageText();
}

// A line's range stops before the line break, so these strings hold none; a paragraph's range
// keeps the breaks between its lines.
QStringList lineTexts(const PageText &page)
{
    QStringList lines;
    for (const PageText::Line &line : page.lines())
        lines << page.text(line.range);
    return lines;
}

QStringList paragraphTexts(const PageText &page)
{
    QStringList paragraphs;
    for (const PageText::Paragraph &paragraph : page.paragraphs())
        paragraphs << page.text(paragraph.range);
    return paragraphs;
}

// The centre of the first occurrence of a word, in the page's space.
QPointF centreOf(const PageText &page, const QString &word, int occurrence = 0)
{
    const auto found = page.find(word, Qt::CaseSensitive);
    // A missing occurrence gives a point far off the page, where the lookups find nothing, in
    // place of an index past the end.
    if (int(found.size()) <= occurrence)
        return {-1000, -1000};
    return page.boundingBox(found[size_t(occurrence)]).center();
}

pdf::PageTextRequest requestFor(const QByteArray &bytes, int index)
{
    pdf::PageTextRequest request;
    request.token = QStringLiteral("doc");
    request.bytes = bytes;
    request.index = index;
    return request;
}

// Pages as written: the two columns unturned and turned by each quarter.
class TwoColumnPage : public ::testing::TestWithParam<int> {
protected:
    // GoogleTest makes a new fixture object for each test and turn, so the page is read afresh and
    // GetParam already holds the turn.
    PageText page = textOf(fixtures::makeTextPdf({fixtures::twoColumnPage(GetParam())}), 0);
};

}  // namespace

TEST_P(TwoColumnPage, LinesAndParagraphsFollowTheColumnsInReadingOrder)
{
    EXPECT_EQ(lineTexts(page), (QStringList{"Left column opening line", "left second line here", "New paragraph left",
                                            "Right column top line", "right column second"}));
    EXPECT_EQ(paragraphTexts(page),
              (QStringList{"Left column opening line\nleft second line here", "New paragraph left",
                           "Right column top line\nright column second"}));
    EXPECT_EQ(page.text(), "Left column opening line\nleft second line here\nNew paragraph left\n"
                           "Right column top line\nright column second");
    // Indexed by the turn over 90: 90 / 90 = 1 is Downwards, because a clockwise quarter turn
    // makes rightward text run down the page.
    const TextDirection expected[] = {TextDirection::Rightwards, TextDirection::Downwards, TextDirection::Leftwards,
                                      TextDirection::Upwards};
    for (const PageText::Line &line : page.lines())
        EXPECT_EQ(line.direction, expected[GetParam() / 90]);
}

TEST_P(TwoColumnPage, EveryUnitHasABoxAndTheBoxesOfAWordHoldItsCharacters)
{
    // Boxes are matched to UTF-16 units of the text, line breaks included; the sizes must agree
    // before the loop indexes one by the other.
    ASSERT_EQ(page.characterBoxes().size(), size_t(page.text().size()));
    for (const PageText::Word &word : page.words()) {
        for (int u = word.range.start; u < word.range.end; ++u) {
            const QRectF box = page.characterBoxes()[size_t(u)];
            EXPECT_FALSE(box.isNull());
            EXPECT_TRUE(word.box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) << u;
        }
    }
    const QRectF shown(QPointF(0, 0), page.pageSize());
    for (const PageText::Line &line : page.lines())
        EXPECT_TRUE(shown.contains(line.box));
}

TEST_P(TwoColumnPage, PointsFindTheirWordLineAndParagraph)
{
    const QPointF second = centreOf(page, "second", 1);  // the right column's
    ASSERT_EQ(page.wordAt(second).has_value(), true);
    EXPECT_EQ(page.text(*page.wordAt(second)), "second");
    EXPECT_EQ(page.text(*page.lineAt(second)), "right column second");
    EXPECT_EQ(page.text(*page.paragraphAt(centreOf(page, "here"))), "Left column opening line\nleft second line here");
    EXPECT_FALSE(page.wordAt(QPointF(5, 5)).has_value());
    EXPECT_FALSE(page.lineAt(QPointF(5, 5)).has_value());
}

TEST_P(TwoColumnPage, ARangeAcrossTheColumnGapRunsInReadingOrder)
{
    // From "second" in the left column to "top" in the right one: the rest of the left column comes
    // first, although "top" stands higher on the page.
    const TextRange range = page.rangeBetween(page.boundingBox(page.find("second")[0]).center(), centreOf(page, "top"));
    // Each end goes to a caret near its point: the middle of "second" gives the one before its o,
    // which leaves "ond", and the middle of "top" gives the one after its o, which leaves "to".
    EXPECT_EQ(page.text(range).toStdString(), "ond line here\nNew paragraph left\nRight column to");
    EXPECT_EQ(page.rangeBetween(centreOf(page, "top"), page.boundingBox(page.find("second")[0]).center()), range);
    EXPECT_EQ(page.linePieces(range).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Turns, TwoColumnPage, ::testing::Values(0, 90, 180, 270));

TEST(PageText, FindMatchesAcrossLineBreaksAndIgnoresCaseByDefault)
{
    const PageText page = textOf(fixtures::makeTextPdf({fixtures::twoColumnPage()}), 0);
    EXPECT_EQ(page.find("COLUMN").size(), 3u);
    EXPECT_EQ(page.find("COLUMN", Qt::CaseSensitive).size(), 0u);
    // The blank in the needle matches the break between "opening line" and "left second", so one
    // match covers two lines and needs two pieces.
    const auto across = page.find("line left");
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(page.linePieces(across[0]).size(), 2u);
    EXPECT_TRUE(page.find("").empty());
}

TEST(PageText, ExtendsOverBlanksAndToWholeLines)
{
    const PageText page = textOf(fixtures::makeTextPdf({fixtures::twoColumnPage()}), 0);
    const TextRange word = page.find("second")[0];
    EXPECT_EQ(page.text(page.extendedOverSpaces(word)), " second ");
    EXPECT_EQ(page.text(page.extendedToLines(TextRange{word.start, page.find("paragraph")[0].end})),
              "left second line here\nNew paragraph left");
}

TEST(PageText, LigaturesBecomeTheirLettersAndSurrogatePairsShareTheirBox)
{
    // One box a code point, not a UTF-16 unit: three for the ligature, n and e, then two for a and
    // the letter beyond 16 bits. The second input's 3 is the position of its first box.
    const std::vector<QRectF> charBoxes{QRectF(0, 0, 10, 10), QRectF(10, 0, 10, 10), QRectF(20, 0, 10, 10),
                                        QRectF(40, 0, 10, 10), QRectF(50, 0, 10, 10)};
    TextBoxInput first{QStringLiteral("ﬁne"), QRectF(0, 0, 30, 10), 0, true, false};
    TextBoxInput second{QString::fromUcs4(U"a\U0001D400"), QRectF(40, 0, 20, 10), 3, false, true};
    const PageText page = PageText::build({first, second}, charBoxes, QSizeF(100, 100));
    EXPECT_EQ(page.text(), QString::fromUcs4(U"fine a\U0001D400"));
    // Four letters, one blank, a and the two halves of the surrogate pair: 4 + 1 + 1 + 2 = 8.
    ASSERT_EQ(page.characterBoxes().size(), 8u);
    // The ligature's box, 10 wide, is cut evenly between f and i.
    EXPECT_EQ(page.characterBoxes()[0], QRectF(0, 0, 5, 10));
    EXPECT_EQ(page.characterBoxes()[1], QRectF(5, 0, 5, 10));
    EXPECT_EQ(page.characterBoxes()[4], QRectF(30, 0, 10, 10));  // the blank fills the gap
    EXPECT_EQ(page.characterBoxes()[6], page.characterBoxes()[7]);
    EXPECT_EQ(page.find("fine").size(), 1u);
}

TEST(PageText, RightToLeftAndVerticalTextKeepTheirBoxes)
{
    // A right-to-left word whose characters come in logical order, advancing leftwards, and a vertical
    // column of characters.
    const std::vector<QRectF> charBoxes{QRectF(90, 0, 10, 10), QRectF(80, 0, 10, 10), QRectF(70, 0, 10, 10),
                                        QRectF(0, 20, 10, 10), QRectF(0, 30, 10, 10), QRectF(0, 40, 10, 10)};
    TextBoxInput rtl{QStringLiteral("אבג"), QRectF(70, 0, 30, 10), 0, false, true};
    TextBoxInput vertical{QStringLiteral("縦書き"), QRectF(0, 20, 10, 30), 3, false, true};
    const PageText page = PageText::build({rtl, vertical}, charBoxes, QSizeF(100, 100));
    ASSERT_EQ(page.lines().size(), 2u);
    EXPECT_EQ(page.lines()[0].direction, TextDirection::Leftwards);
    EXPECT_EQ(page.lines()[1].direction, TextDirection::Downwards);
    EXPECT_EQ(page.characterBoxes()[0], QRectF(90, 0, 10, 10));
    // Unit 3 is the break between the two lines, so the third vertical character is unit 6.
    EXPECT_EQ(page.characterBoxes()[6], QRectF(0, 40, 10, 10));
    // Carets follow the way the characters advance: from the right edge to the middle is the first two.
    EXPECT_EQ(page.text(page.rangeBetween(QPointF(99, 5), QPointF(79, 5))), "אב");
    EXPECT_EQ(page.text(page.rangeBetween(QPointF(5, 21), QPointF(5, 39))), "縦書");
    EXPECT_EQ(page.paragraphs().size(), 2u);
}

TEST(PageText, AnEmptyPageAnswersNothing)
{
    const PageText page = PageText::build({}, {}, QSizeF(100, 100));
    EXPECT_TRUE(page.isEmpty());
    EXPECT_EQ(page.caretAt(QPointF(10, 10)), 0);
    EXPECT_TRUE(page.linePieces(TextRange{0, 5}).empty());
    EXPECT_FALSE(page.wordAt(QPointF(10, 10)).has_value());
    const PageText fromPdf = textOf(fixtures::makeTextPdf({fixtures::TextPage{}}), 0);
    EXPECT_TRUE(fromPdf.isEmpty());
}

TEST(PageText, TheCropOriginPlacesTextOnTheLayoutsPage)
{
    pdf::PageGeometry geometry;
    geometry.mediaBox = QRectF(0, 0, 600, 800);
    geometry.cropBox = QRectF(50, 100, 500, 600);  // left 50, bottom 100, right 550, top 700
    // Measured from the shown page's upper-left corner: 50 from the left and 800 - 700 = 100 from
    // the top.
    EXPECT_EQ(pdf::cropOriginInPage(geometry), QPointF(50, 100));
    geometry.rotation = 90;
    // Turned clockwise, the stored bottom edge is on the left and the stored left edge on top, so
    // the bottom margin of 100 becomes x and the left margin of 50 becomes y.
    EXPECT_EQ(pdf::cropOriginInPage(geometry), QPointF(100, 50));
}

TEST(PageTextCache, BuildsOffTheMainThreadKeepsTheTextAndForgetsAToken)
{
    foundation::WorkScheduler scheduler(2);
    pdf::RendererPool pool(4);
    // Declared after the scheduler and pool it is given, so it is destroyed before them.
    pdf::PageTextCache cache(2, scheduler, pool);
    const QByteArray bytes = fixtures::makeTextPdf({fixtures::twoColumnPage(), fixtures::twoColumnPage(90)});

    std::optional<pdf::Result<pdf::PageTextCache::Text>> received;
    cache.request(requestFor(bytes, 1), [&](const auto &result) { received = result; });
    ASSERT_TRUE(test::spinUntil([&] { return received.has_value(); }));
    ASSERT_TRUE(received->ok());
    EXPECT_EQ(received->value()->lines().size(), 5u);
    EXPECT_EQ(cache.cached(QStringLiteral("doc"), 1), received->value());

    bool immediate = false;
    // A page already kept needs no bytes: the callback runs before request returns, and the null
    // result goes with an answer already given.
    EXPECT_EQ(cache.request(requestFor({}, 1), [&](const auto &) { immediate = true; }), nullptr);
    EXPECT_TRUE(immediate);

    std::optional<pdf::Result<pdf::PageTextCache::Text>> missing;
    // The file has two pages; the refusal arrives through the callback, just as a text does.
    cache.request(requestFor(bytes, 7), [&](const auto &result) { missing = result; });
    ASSERT_TRUE(test::spinUntil([&] { return missing.has_value(); }));
    EXPECT_EQ(missing->error().code, pdf::Error::Code::PageOutOfRange);

    cache.forget(QStringLiteral("doc"));
    EXPECT_EQ(cache.cached(QStringLiteral("doc"), 1), nullptr);
    EXPECT_EQ(cache.size(), 0);
}
