/*
 * Drives the search list of a document through its three sources: plain page texts, rows prepared
 * from paragraph hits, and PDF bytes given in slices. A find over pages runs as work on a
 * scheduler, so a test starts it, waits until the list is no longer searching and then reads rows,
 * labels and highlights; prepared rows can be read at once. Choosing a row hands it to a callback
 * and closes the list. The last tests hold the scheduler's one worker still, to see what happens
 * to a find that is replaced, or whose list is gone, before it has run.
 */
#include "search/InDocumentSearchList.h"

#include "platform/foundation/WorkScheduler.h"

#include "TextPdf.h"
#include "platform/pdf/NavigationFixtures.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using search::InDocumentSearchList;

// Gives a find at most twenty seconds. Callers assert the answer before reading rows, so a find
// that never ends fails its test and does not hang it.
bool waitForList(const InDocumentSearchList &list)
{
    return test::spinUntil([&] { return !list.isSearching(); }, std::chrono::seconds(20));
}

// Holds a one-worker scheduler's worker until opened, so a find waits for it meanwhile.
class HeldScheduler {
public:
    // Returns once the worker is inside the blocking task. Without that wait, work queued by the
    // test could reach the worker first and run before the test expects it.
    HeldScheduler()
    {
        scheduler.run(foundation::WorkPriority::Visible, QStringLiteral("held"), [this](const std::atomic<bool> &) {
            m_entered = true;
            while (!m_open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        EXPECT_TRUE(test::waitUntil([&] { return m_entered.load(); }));
    }
    // Opens the hold even when a failed ASSERT leaves the test early; otherwise the worker would
    // go on looping.
    ~HeldScheduler() { open(); }
    void open() { m_open = true; }

    // With a single worker one blocking task is enough to keep everything else queued.
    foundation::WorkScheduler scheduler{1};

private:
    // Both flags are shared between the worker and the test's thread, hence atomic.
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_open{false};
};

// The row's range counts in the page's text, while the highlight counts in the snippet, which
// starts further on. Each is therefore checked by cutting the word out of its own string.
TEST(InDocumentSearchListTest, MatchesShowTheirPageAndAFewLinesAroundThem)
{
    const QString page = QStringLiteral("Short first line\n") + QString(150, QLatin1Char('x'))
                         + QStringLiteral(" the Lighthouse stands ") + QString(150, QLatin1Char('y'))
                         + QStringLiteral("\nlast line");
    const auto matches = InDocumentSearchList::matchesInPage(page, 3, QStringLiteral("lighthouse"));
    ASSERT_EQ(matches.size(), 1);
    const auto &match = matches.first();
    EXPECT_EQ(match.pageIndex, 3);
    // The index counts from 0 and the label from 1, so page 3 is shown as "4".
    EXPECT_EQ(match.pageLabel, QStringLiteral("4"));
    EXPECT_TRUE(match.outlineLabel.isEmpty());
    EXPECT_EQ(page.mid(match.range.start, match.range.length), QStringLiteral("Lighthouse")) << "case-insensitive";
    // The word stands more than 150 characters into its line, yet the snippet still starts at the
    // line's first x and leaves out the line above.
    EXPECT_TRUE(match.snippet.text.startsWith(QLatin1Char('x'))) << "widened to its whole line";
    EXPECT_FALSE(match.snippet.text.contains(QStringLiteral("Short first line")));
    ASSERT_EQ(match.snippet.highlights.size(), 1);
    EXPECT_EQ(match.snippet.text.mid(match.snippet.highlights[0].start, match.snippet.highlights[0].length),
              QStringLiteral("Lighthouse"));
}

// Each occurrence is a row, so a page may have several, and letter case does not matter.
TEST(InDocumentSearchListTest, TypingListsMatchesInPageOrderAndAnEmptyTextKeepsThem)
{
    InDocumentSearchList list;
    list.setPageTexts({QStringLiteral("nothing"), QStringLiteral("a note and a Note"), QStringLiteral("NOTE")});
    int reloads = 0;
    list.reloadData = [&] { ++reloads; };
    list.startSearch(QStringLiteral("no"));
    ASSERT_TRUE(waitForList(list));
    // "no" is found once in "nothing", twice on the second page and once in "NOTE".
    EXPECT_EQ(list.resultCount(), 4);
    list.startSearch(QStringLiteral("note"));
    EXPECT_EQ(list.resultCount(), 0) << "a new text empties the list at once";
    ASSERT_TRUE(waitForList(list));
    ASSERT_EQ(list.resultCount(), 3);
    EXPECT_EQ(list.matches()[0].pageIndex, 1);
    EXPECT_EQ(list.matches()[2].pageIndex, 2);
    EXPECT_EQ(list.destinationText(0), QStringLiteral(" Page:  2")) << "no outline entry: the line begins with the blank";
    // An empty text starts no new find, so the rows can be read without waiting.
    list.startSearch(QString());
    EXPECT_EQ(list.resultCount(), 3) << "deleting the text keeps the rows of the last search";
    EXPECT_GT(reloads, 0);
}

// Each page holds "tea" once, so row and page index are the same number here.
TEST(InDocumentSearchListTest, ChoosingARowHandsItOverAndCloses)
{
    InDocumentSearchList list;
    list.setPageTexts({QStringLiteral("tea"), QStringLiteral("tea"), QStringLiteral("tea")});
    list.startSearch(QStringLiteral("tea"));
    ASSERT_TRUE(waitForList(list));
    // Optional, so that a callback never made cannot be taken for page 0.
    std::optional<int> chosenPage;
    int closed = 0;
    list.didSelectSelection = [&](const InDocumentSearchList::Match &match) { chosenPage = match.pageIndex; };
    list.dismiss = [&] { ++closed; };
    list.selectResult(2);
    EXPECT_EQ(list.selIdx(), 2);
    EXPECT_EQ(chosenPage, 2);
    EXPECT_EQ(closed, 1);

    list.didSelectSelection = nullptr;
    list.selectResult(0);
    EXPECT_EQ(list.selIdx(), 0) << "without a delegate the row is still remembered";
    EXPECT_EQ(closed, 2) << "and the list closes";
    // Three rows exist. An index past them must not close the list, so the count of closings stays
    // at 2.
    list.selectResult(7);
    EXPECT_EQ(closed, 2) << "a row past the list does nothing";
}

TEST(InDocumentSearchListTest, PreparedRowsShowTheirOneBasedPage)
{
    InDocumentSearchList list;
    // Each row is given as start, length, page index and snippet. Start and length are handed back
    // unchanged when the row is chosen: 9 and 3 for the second.
    list.setTextResults({{4, 3, 0, {QStringLiteral("the cat"), {}}}, {9, 3, 11, {QStringLiteral("a cat"), {}}}});
    EXPECT_FALSE(list.isDocumentMode());
    // Prepared rows stand in for a find: both are there straight after the call, with no wait.
    list.startSearch(QStringLiteral("cat"));
    EXPECT_EQ(list.resultCount(), 2);
    EXPECT_EQ(list.destinationText(0), QStringLiteral(" Page:  1"));
    EXPECT_EQ(list.destinationText(1), QStringLiteral(" Page:  12"));
    std::pair<int, int> range;
    list.didSelectTextRange = [&](int location, int length) { range = {location, length}; };
    list.selectResult(1);
    EXPECT_EQ(range, std::make_pair(9, 3));
}

TEST(InDocumentSearchListTest, ADocumentIsReadSliceBySliceOnce)
{
    InDocumentSearchList list;
    // A slice is its first page's index, its number of pages and its PDF bytes. Page 0 of the
    // second PDF is thus page 2 of the document.
    list.setDocument({{0, 2, textPdf({{QStringLiteral("first page")}, {QStringLiteral("Die Straße ist lang")}})},
                      {2, 1, textPdf({{QStringLiteral("a strasse again")}})}});
    list.startSearch(QStringLiteral("STRASSE"));
    ASSERT_TRUE(waitForList(list));
    ASSERT_EQ(list.resultCount(), 2) << "ß matches ss";
    EXPECT_EQ(list.matches()[0].pageIndex, 1);
    EXPECT_EQ(list.matches()[1].pageIndex, 2) << "pages of the second slice follow those of the first";
    // A second find over the same slices, with no new setDocument, still reaches the first slice's
    // text.
    list.startSearch(QStringLiteral("first"));
    ASSERT_TRUE(waitForList(list));
    EXPECT_EQ(list.resultCount(), 1);
}

TEST(InDocumentSearchListTest, RowsNameTheOutlineEntryAndThePageLabelOfTheirSlice)
{
    InDocumentSearchList list;
    // The first slice is labelled and has an outline; the second has neither and keeps page numbers.
    const QByteArray labelled = fixtures::withLabelsAndOutline(
        textPdf({{QStringLiteral("harbor")}, {QStringLiteral("nothing")}, {QStringLiteral("the harbor")},
                 {QStringLiteral("harbor again")}}));
    // Five pages, of which the second says only "nothing": rows 0 to 3 are therefore pages 0, 2, 3
    // and 4.
    list.setDocument({{0, 4, labelled}, {4, 1, textPdf({{QStringLiteral("a harbor at the end")}})}});
    list.startSearch(QStringLiteral("harbor"));
    ASSERT_TRUE(waitForList(list));
    ASSERT_EQ(list.resultCount(), 4);
    EXPECT_EQ(list.destinationText(0), QStringLiteral("Preface Page:  i"));
    // This is page index 2. Its label comes from the PDF and replaces the number 3 it would have
    // without labels.
    EXPECT_EQ(list.destinationText(1), QStringLiteral("Chapter 1 Page:  A-1"));
    EXPECT_EQ(list.destinationText(2), QStringLiteral("Section 1.1 Page:  A-2"));
    // Past the labelled slice: the last outline entry still holds it; its page has its number.
    EXPECT_EQ(list.destinationText(3), QStringLiteral("Section 1.1 Page:  5"));
}

// A whole document in one piece (an import's copy, before its slices are stored) lists the rows its
// slices would: every page, with its labels and outline.
TEST(InDocumentSearchListTest, AWholeDocumentInOnePieceListsWhatItsSlicesWould)
{
    const QByteArray labelled = fixtures::withLabelsAndOutline(
        textPdf({{QStringLiteral("harbor")}, {QStringLiteral("nothing")}, {QStringLiteral("the harbor")},
                 {QStringLiteral("harbor again")}, {QStringLiteral("a harbor at the end")}}));
    InDocumentSearchList whole;
    // A page count of -1 stands for all the pages the bytes hold, here five.
    whole.setDocument({{0, -1, labelled}});
    whole.startSearch(QStringLiteral("harbor"));
    ASSERT_TRUE(waitForList(whole));
    ASSERT_EQ(whole.resultCount(), 4);
    EXPECT_EQ(whole.matches()[3].pageIndex, 4) << "the last page searched too";
    EXPECT_EQ(whole.destinationText(0), QStringLiteral("Preface Page:  i"));
    EXPECT_EQ(whole.destinationText(2), QStringLiteral("Section 1.1 Page:  A-2"));

    // The same bytes with the count spelled out serve as the yardstick: both lists must agree row
    // by row.
    InDocumentSearchList sliced;
    sliced.setDocument({{0, 5, labelled}});
    sliced.startSearch(QStringLiteral("harbor"));
    ASSERT_TRUE(waitForList(sliced));
    // Must hold before the loop, which uses one row index for both lists.
    ASSERT_EQ(sliced.resultCount(), whole.resultCount());
    for (int row = 0; row < whole.resultCount(); ++row) {
        EXPECT_EQ(whole.destinationText(row), sliced.destinationText(row)) << row;
        // Equal labels alone could hide a shifted match, so the place in the page's text is
        // compared too.
        EXPECT_EQ(whole.matches()[row].range.start, sliced.matches()[row].range.start) << row;
    }

    // The texts are kept: a second search needs the bytes no more.
    whole.startSearch(QStringLiteral("nothing"));
    ASSERT_TRUE(waitForList(whole));
    EXPECT_EQ(whole.resultCount(), 1);
    EXPECT_EQ(whole.matches()[0].pageIndex, 1);
}

TEST(InDocumentSearchListTest, ParagraphHitsBecomePreparedRows)
{
    // Builds a hit as the document pass would for a paragraph: one highlight where there is a
    // range, and none where there is not.
    auto paragraphHit = [](int page, std::optional<search::TextMatch> range, const QString &text) {
        auto hit = std::make_shared<search::SEARCHRESULT>();
        hit->firstPageIdx = page;
        hit->lastPageIdx = page;
        hit->textRange = range;
        hit->attrString = search::HighlightedText{text, range ? QList<search::TextMatch>{*range} : QList<search::TextMatch>{}};
        return std::shared_ptr<const search::SEARCHRESULT>(hit);
    };
    const search::SearchResults hits = {paragraphHit(0, search::TextMatch{4, 10}, QStringLiteral("the lighthouse")),
                                        paragraphHit(2, search::TextMatch{0, 10}, QStringLiteral("lighthouse two")),
                                        paragraphHit(-1, std::nullopt, QStringLiteral("no page"))};
    InDocumentSearchList list;
    // The range of each hit becomes the row's start and length. The hit without a range still gets
    // a row, so three hits make three rows.
    list.setTextResults(InDocumentSearchList::textResultsFromHits(hits));
    ASSERT_EQ(list.resultCount(), 3);
    EXPECT_EQ(list.destinationText(0), QStringLiteral(" Page:  1"));
    EXPECT_EQ(list.destinationText(1), QStringLiteral(" Page:  3"));
    // Page -1 is shown as page 1, not as page 0.
    EXPECT_EQ(list.destinationText(2), QStringLiteral(" Page:  1")) << "a paragraph on no page counts as the first";
    EXPECT_EQ(list.resultText(0).highlights, (QList<search::TextMatch>{{4, 10}}));
    std::optional<std::pair<int, int>> chosen;
    list.didSelectTextRange = [&](int location, int length) { chosen = {location, length}; };
    // The second hit starts its paragraph, so the callback receives start 0 and length 10.
    list.selectResult(1);
    EXPECT_EQ(list.selIdx(), 1);
    EXPECT_EQ(chosen, (std::pair<int, int>{0, 10}));
}

// Two hundred pages give the find something to do, so that cancel can come while it is waiting or
// running. The list must stop searching at once, without a wait.
TEST(InDocumentSearchListTest, CancelStopsTheFindAndCloses)
{
    InDocumentSearchList list;
    list.setPageTexts(QStringList(200, QStringLiteral("word word word")));
    int closed = 0;
    list.dismiss = [&] { ++closed; };
    list.startSearch(QStringLiteral("word"));
    list.cancel();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(list.isSearching());
    // Leaves time for rows already on their way to turn up; a count read straight after cancel
    // would prove nothing about late ones.
    test::spinFor(std::chrono::milliseconds(200));
    EXPECT_EQ(list.resultCount(), 0) << "matches of the dropped find never arrive";
}

TEST(InDocumentSearchListTest, FindsRunAsVisibleWorkAndANewTextDropsTheOneStillWaiting)
{
    // Declared before the list, and so destroyed after it: the list uses this scheduler for as
    // long as it lives.
    HeldScheduler held;
    InDocumentSearchList list(held.scheduler);
    list.setPageTexts({QStringLiteral("alpha beta"), QStringLiteral("beta")});
    std::atomic<bool> idleRan{false};
    std::atomic<bool> idleSawFindsDone{false};
    // Queued before the finds: as idle work it still runs after them.
    held.scheduler.run(foundation::WorkPriority::Idle, QStringLiteral("probe"), [&](const std::atomic<bool> &) {
        // The name has to be the one the list queues its finds under, since the count is taken by
        // name. It is read on the worker, at the moment the idle task gets its turn.
        idleSawFindsDone = held.scheduler.pendingCount(QStringLiteral("in-document search")) == 0;
        idleRan = true;
    });
    list.startSearch(QStringLiteral("alpha"));
    // The first find is still queued because the worker is held. This call must replace it, not
    // line up behind it.
    list.startSearch(QStringLiteral("beta"));
    EXPECT_TRUE(list.isSearching());
    held.open();
    ASSERT_TRUE(waitForList(list));
    // "beta" is on both pages and "alpha" on the first alone, so two rows with the second on page
    // 1 can only come from the later text.
    ASSERT_EQ(list.resultCount(), 2) << "only the last text's rows";
    EXPECT_EQ(list.matches()[1].pageIndex, 1);
    ASSERT_TRUE(test::waitUntil([&] { return idleRan.load(); }));
    EXPECT_TRUE(idleSawFindsDone.load());
}

// The list is destroyed while its find is still queued. When the worker is let go, nothing may
// call back into the list or its owner.
TEST(InDocumentSearchListTest, AListGoneWhileItsFindWaitsLeavesNothingBehind)
{
    HeldScheduler held;
    // Lives outside the inner block because it is read after the list is gone.
    int reloads = 0;
    {
        InDocumentSearchList list(held.scheduler);
        list.setPageTexts(QStringList(50, QStringLiteral("word")));
        list.startSearch(QStringLiteral("word"));
        // Set after startSearch, so a reload made by the start itself is not counted and 0 stays
        // the right answer.
        list.reloadData = [&] { ++reloads; };
    }
    held.open();
    held.scheduler.waitUntilAllFinished();
    // The worker being done is not enough: a notice it posted to this thread would arrive only
    // now.
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(reloads, 0);
}

}  // namespace
