/*
 * Feeds hand-made pages, text boxes and paragraphs to a search pass inside one document and checks
 * the rows it yields: their order, page numbers, highlights and the points where a hit begins and
 * ends. Further tests check how the text shown around a hit is cut, and how the result list counts
 * hits, steps through them and ignores those of an older search. The pass hands hits to a
 * callback, and runPass gathers them into a list. The list tests skip the pass: they push bare
 * hits in by hand under the number startSearch returned, and watch the list through its callbacks.
 */
#include "search/DocumentSearchPass.h"
#include "search/InDocumentResultList.h"
#include "search/Snippets.h"

#include <gtest/gtest.h>

namespace {

using search::DocumentSearchInput;
using search::SEARCHRESULT;
using search::SEARCHRESULTTYPE;
using search::TextMatch;
using search::TextMatcher;

// Runs the pass to its end on the calling thread: the hits are returned as soon as run comes back,
// so the tests need no waiting. The callback answers true after each hit and so takes in the full
// list.
QList<std::shared_ptr<SEARCHRESULT>> runPass(const QString &text, const DocumentSearchInput &input)
{
    const TextMatcher matcher(text);
    QList<std::shared_ptr<SEARCHRESULT>> hits;
    search::DocumentSearchPass(matcher).run(input, [&](std::shared_ptr<SEARCHRESULT> hit) {
        hits.append(std::move(hit));
        return true;
    });
    return hits;
}

// Three US Letter pages stacked from the top.
const QList<QRectF> kPages{{0, 0, 612, 792}, {0, 792, 612, 792}, {0, 1584, 612, 792}};

// Two hits on the first page, one on the third and one row for each of the two matching boxes make
// five rows.
TEST(DocumentSearchTest, PageHitsComeInPageOrderThenTextBoxes)
{
    DocumentSearchInput input;
    input.pageFrames = kPages;
    input.candidatePages = {{0, QStringLiteral("one Hit and hit")}, {2, QStringLiteral("last HIT")}};
    // The last pair is the box's place in the stacked pages. y 30 lies in the first frame, while
    // 5000 is past 2376, where the third frame ends (1584 + 792).
    input.textBoxes = {{store::ObjectID(), QStringLiteral("hit hit hit"), {10, 30}},
                       {store::ObjectID(), QStringLiteral("none"), {10, 900}},
                       {store::ObjectID(), QStringLiteral("a hit"), {10, 5000}}};
    const auto hits = runPass(QStringLiteral("hit"), input);
    ASSERT_EQ(hits.size(), 5);
    EXPECT_EQ(*hits[0]->firstPageIdx, 0);
    // "one " is four characters, so the hit is {4, 3}. The second "hit" on the page is not marked
    // here: it has a row of its own, unlike the repeats inside a text box.
    EXPECT_EQ(hits[0]->attrString->highlights, (QList<TextMatch>{{4, 3}}));
    EXPECT_EQ(*hits[1]->firstPageIdx, 0);
    EXPECT_EQ(*hits[2]->firstPageIdx, 2);
    EXPECT_EQ(*hits[2]->lastPageIdx, 2);
    // A box on page 1 comes after a page hit on page 3; one row per box, every occurrence coloured.
    EXPECT_EQ(hits[3]->searchResultType, SEARCHRESULTTYPE::textbox);
    EXPECT_EQ(*hits[3]->firstPageIdx, 0);
    EXPECT_EQ(hits[3]->attrString->highlights, (QList<TextMatch>{{0, 3}, {4, 3}, {8, 3}}));
    EXPECT_EQ(*hits[4]->firstPageIdx, 2);  // below the last page: the last page
}

// When the page's character boxes can be had, both the text searched and the points come from
// them, not from the candidate's text.
TEST(DocumentSearchTest, PageHitsTakeTheirPointsFromTheCharacterBoxes)
{
    DocumentSearchInput input;
    // The candidate's text does not hold "b\nc", so a hit can come only from the text that
    // pageBoxes returns.
    input.candidatePages = {{1, QStringLiteral("stale text")}};
    input.pageBoxes = [](int page) -> std::optional<search::PageTextBoxes> {
        // One box for each character, line feed included. "ab" and the feed sit at y 700, "cd" at
        // y 680, each box 10 further right than the one before.
        search::PageTextBoxes boxed{QStringLiteral("ab\ncd"), {}};
        for (int i = 0; i < boxed.text.size(); ++i)
            boxed.boxes.push_back(QRectF(10 * i, i < 3 ? 700 : 680, 8, 10));
        return page == 1 ? std::optional(boxed) : std::nullopt;
    };
    const auto hits = runPass(QStringLiteral("b\nc"), input);
    ASSERT_EQ(hits.size(), 1);
    // The hit starts at the left edge of "b", x 10, at half its height, 700 + 5. It ends at the
    // right edge of "c", 30 + 8 = 38, at 680 + 5, so the two points lie on different lines.
    EXPECT_EQ(*hits[0]->firstPagePt, QPointF(10, 705));
    EXPECT_EQ(*hits[0]->lastPagePt, QPointF(38, 685));
}

// Where the line enters the hit's first character and where it leaves its last one, whichever way the
// line runs on the page as shown (a turned page's lines may run up, down or leftwards).
TEST(DocumentSearchTest, PageHitPointsFollowTheWayTheLineRuns)
{
    // advance is the unit step from one character to the next; first and last are the points
    // expected for "abc" when the line runs that way.
    struct Case {
        const char *name;
        QPointF advance;
        QPointF first;
        QPointF last;
    };
    const Case cases[] = {
        {"rightwards", {1, 0}, {125, 100}, {155, 100}},
        {"leftwards", {-1, 0}, {75, 100}, {45, 100}},
        {"upwards", {0, 1}, {100, 125}, {100, 155}},
        {"downwards", {0, -1}, {100, 75}, {100, 45}},
    };
    for (const Case &c : cases) {
        // "xy abc" and a second line, characters 10 long along the line and 6 across, from (100, 100).
        search::PageTextBoxes boxed{QStringLiteral("xy abc\nnext"), {}};
        // The box turns with the line: 10 long in the running direction and 6 across it, so
        // sideways lines are wide and upright ones tall.
        const QSizeF size = c.advance.x() != 0 ? QSizeF(10, 6) : QSizeF(6, 10);
        for (int i = 0; i < 6; ++i) {
            // Rightwards, "a" is character 3 with its centre at x 130 and "c" is character 5 at
            // 150. Half a character outwards gives 125 and 155, the points in the table; leftwards
            // the same sums give 75 and 45.
            const QPointF centre = QPointF(100, 100) + c.advance * (10 * i);
            boxed.boxes.push_back(QRectF(centre - QPointF(size.width(), size.height()) / 2, size));
        }
        // The feed has no width but still takes a place in the list. Without it the boxes of
        // "next" would slip by one against the text: 6 + 1 + 4 boxes stand for 11 characters.
        boxed.boxes.push_back(QRectF(boxed.boxes.back().topRight(), QSizeF(0, 6)));  // the line feed
        for (int i = 0; i < 4; ++i)
            boxed.boxes.push_back(QRectF(300 + 10 * i, 50, 10, 6));
        DocumentSearchInput input;
        input.candidatePages = {{0, boxed.text}};
        // Captured by reference, which holds because the pass finishes within the same turn of the
        // loop.
        input.pageBoxes = [&boxed](int) { return std::optional(boxed); };
        const auto hits = runPass(QStringLiteral("abc"), input);
        ASSERT_EQ(hits.size(), 1) << c.name;
        EXPECT_EQ(*hits[0]->firstPagePt, c.first) << c.name;
        EXPECT_EQ(*hits[0]->lastPagePt, c.last) << c.name;
    }
}

// In a notebook each occurrence is a row. Both rows of one paragraph carry the same highlights,
// and textRange tells which occurrence the row stands for.
TEST(DocumentSearchTest, ANotebookParagraphHitCarriesWhatOpeningNeeds)
{
    DocumentSearchInput input;
    input.isNotebook = true;
    input.pageFrames = kPages;
    // The second cell spans y 1000 to 1020 and so lies on the page that starts at 792. The third
    // paragraph has text but no cell.
    input.paragraphs = {{QStringLiteral("TParagraph.1"), QStringLiteral("nothing"), QRectF(0, 100, 500, 20)},
                        {QStringLiteral("TParagraph.2"), QStringLiteral("aaaa"), QRectF(40, 1000, 500, 20)},
                        {QStringLiteral("TParagraph.3"), QStringLiteral("aa"), std::nullopt}};
    const auto hits = runPass(QStringLiteral("aa"), input);
    // "aaaa" gives two hits, at 0 and 2, since matches do not overlap; the third comes from the
    // paragraph without a cell.
    ASSERT_EQ(hits.size(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(hits[i]->searchResultType, SEARCHRESULTTYPE::content);
        EXPECT_EQ(*hits[i]->firstPageIdx, 1);
        EXPECT_EQ(*hits[i]->lastPageIdx, 1);
        EXPECT_EQ(hits[i]->paragraphRecordName, QStringLiteral("TParagraph.2"));
        // The cell's middle is at y 1010, which is 218 below its page's top. Counted upwards on a
        // page 792 high that is 574, and x runs from the cell's left edge 40 to its right edge
        // 540.
        EXPECT_EQ(hits[i]->attrString->highlights, (QList<TextMatch>{{0, 2}, {2, 2}}));
        // The cell's ends at its middle, in the page's own space (y up).
        EXPECT_EQ(*hits[i]->firstPagePt, QPointF(40, 792 - (1010 - 792)));
        EXPECT_EQ(*hits[i]->lastPagePt, QPointF(540, 792 - (1010 - 792)));
    }
    EXPECT_EQ(*hits[0]->textRange, (TextMatch{0, 2}));
    EXPECT_EQ(*hits[1]->textRange, (TextMatch{2, 2}));
    // A paragraph without a laid-out cell still opens somewhere: the first page.
    EXPECT_EQ(*hits[2]->firstPageIdx, 0);
    EXPECT_FALSE(hits[2]->firstPagePt.has_value());
}

// A page index comes back even when nothing fits: a cell far to the left goes by its height, one
// below the pages gets the last page, and an empty page list gives 0.
TEST(DocumentSearchTest, AParagraphMeetingNoPageTakesTheNearest)
{
    EXPECT_EQ(search::DocumentSearchPass::pageOfParagraph(kPages, QRectF(-20000, 800, 10, 10)), 1);
    EXPECT_EQ(search::DocumentSearchPass::pageOfParagraph(kPages, QRectF(0, 5000, 10, 10)), 2);
    EXPECT_EQ(search::DocumentSearchPass::pageOfParagraph({}, QRectF(0, 0, 10, 10)), 0);
    EXPECT_EQ(search::DocumentSearchPass::pageAtY(kPages, -5), 0);
    // The line where two pages meet belongs to the lower one.
    EXPECT_EQ(search::DocumentSearchPass::pageAtY(kPages, 792), 1);
}

TEST(SnippetTest, ShortLeadShowsWholeLinesLongLeadShowsTenBefore)
{
    const TextMatcher matcher(QStringLiteral("hit"));
    const QString shortLine = QStringLiteral("  short hit line\n next line\n");
    // The hit starts at character 8, fewer than ten from the start, so the snippet begins with its
    // line, less the leading blanks.
    auto snippet = search::hitSnippet(shortLine, matcher.findFirst(shortLine), matcher);
    // The 90 characters after the hit reach into the next line, which comes whole, its leading space
    // dropped after the line break.
    EXPECT_EQ(snippet.text, QStringLiteral("short hit line\nnext line"));

    const QString text = QStringLiteral("start ") + QStringLiteral("w").repeated(40) + QStringLiteral(" hit ") +
                         QStringLiteral("z").repeated(100);
    snippet = search::hitSnippet(text, matcher.findFirst(text), matcher);
    // The hit is at 6 + 40 + 1 = 47, so the snippet starts at 37 in the middle of the run of w and
    // takes 103 characters: ten before, the hit, and 90 after.
    const int hit = int(text.indexOf(QStringLiteral("hit")));
    EXPECT_EQ(snippet.text, text.mid(hit - 10, 10 + 3 + 90));
    EXPECT_EQ(snippet.highlights.size(), 1);

    const QString continued = QStringLiteral("first hit\n second line");
    snippet = search::hitSnippet(continued, matcher.findFirst(continued), matcher);
    EXPECT_EQ(snippet.text, QStringLiteral("first hit\nsecond line"));
}

// Each test gets a fresh list with a search for "Doc" already running. opened and selected record
// in order what the list asks its owner to do.
class ResultListTest : public ::testing::Test {
public:
    void SetUp() override
    {
        list.openHit = [this](const search::SearchResults &, int index) { opened.append(index); };
        list.selectRow = [this](int row) { selected.append(row); };
        // The number names this search. Hits and the end of the search must carry it to be
        // accepted.
        generation = list.startSearch(QStringLiteral("Doc"));
    }
    // Adds hits on pages 0 to count - 1 that are counted at once, which is what the last argument
    // true brings about.
    void add(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto hit = std::make_shared<SEARCHRESULT>();
            hit->firstPageIdx = i;
            list.addHit(generation, hit, true);
        }
    }

    search::InDocumentResultList list;
    quint64 generation = 0;
    QList<int> opened;
    QList<int> selected;
};

TEST_F(ResultListTest, ASearchStartsWithItsTitleAndDisabledButtons)
{
    EXPECT_EQ(list.title(), QStringLiteral("Searching in Doc"));
    EXPECT_EQ(list.countText(), QStringLiteral("0"));
    add(3);
    EXPECT_EQ(list.countText(), QStringLiteral("3"));
    EXPECT_FALSE(list.previousEnabled());
    EXPECT_FALSE(list.nextEnabled());
    // With false the title stays as it was; compare the search that ends with true and no hits.
    list.finishSearch(generation, false);
    EXPECT_EQ(list.title(), QStringLiteral("Searching in Doc"));
}

TEST_F(ResultListTest, StepsWithoutWrapping)
{
    add(3);
    // Having no selection counts as standing on the first hit, so one step leads to index 1.
    list.selectNextResult();  // no row selected: opens the second hit
    EXPECT_EQ(opened, QList<int>{1});
    list.selectNextResult();
    EXPECT_EQ(opened, (QList<int>{1, 2}));
    EXPECT_TRUE(list.previousEnabled());
    EXPECT_FALSE(list.nextEnabled());
    list.selectNextResult();  // at the last hit: nothing moves
    EXPECT_EQ(opened, (QList<int>{1, 2}));
    EXPECT_EQ(selected, (QList<int>{1, 2}));

    // A tap opens the hit as a step does, which is why opened later ends in 0.
    list.rowTapped(0);
    EXPECT_FALSE(list.previousEnabled());
    EXPECT_TRUE(list.nextEnabled());
    list.selectPreviousResult();  // at the first hit: nothing moves, previous stays off
    EXPECT_EQ(opened, (QList<int>{1, 2, 0}));
    EXPECT_FALSE(list.previousEnabled());
    list.rowTapped(2);
    EXPECT_FALSE(list.nextEnabled());
}

TEST_F(ResultListTest, HitsOfAnEarlierSearchAreDropped)
{
    add(2);
    // Kept aside because startSearch hands out a new number; both calls that carry the old one
    // must leave the new search untouched.
    const quint64 earlier = generation;
    generation = list.startSearch(QStringLiteral("Other"));
    list.addHit(earlier, std::make_shared<SEARCHRESULT>(), true);
    list.finishSearch(earlier, false);
    EXPECT_TRUE(list.results().isEmpty());
    list.finishSearch(generation, true);
    EXPECT_EQ(list.title(), QStringLiteral("No Results"));
    EXPECT_EQ(list.countText(), QStringLiteral("0"));
}

TEST_F(ResultListTest, TheOpenNoteShowsTheFirstHitWhenTheSearchEnds)
{
    int shown = -1;
    list.showInEditor = [&](const search::SearchResults &, int index) { shown = index; };
    list.addHit(generation, std::make_shared<SEARCHRESULT>(), false);
    EXPECT_EQ(list.countText(), QStringLiteral("0"));  // paragraph hits wait for the end
    // Ending with false brings the waiting hit into the count but shows nothing in the editor. The
    // second call, with true, shows index 0.
    list.finishSearch(generation, false);
    EXPECT_EQ(shown, -1);
    EXPECT_EQ(list.countText(), QStringLiteral("1"));
    list.finishSearch(generation, true);
    EXPECT_EQ(shown, 0);
}

}  // namespace
