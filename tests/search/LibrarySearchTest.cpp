/*
 * Searches whole notes through the text index and checks the one row each matching note yields:
 * its title, its snippet, its count of hits and whether its content matched at all. A test makes
 * PDF notes or notebooks with the fixture, then calls search, which first brings the index up to
 * date, turns the notes into the pass's input and collects the rows in the order they arrive.
 * Highlights are places in the title or snippet as shown, after trimming, not in the stored text.
 */
#include "SearchFixture.h"

#include "search/LibrarySearchPass.h"

namespace {

using search::SearchResultRow;
using search::TextMatch;
using search::TextMatcher;

class LibrarySearchTest : public SearchFixture {
public:
    // Describes a note for the pass. It must have a record name, which is read without a check; a
    // missing date becomes an empty one and a missing name a single blank.
    search::SearchDocument document(const std::shared_ptr<persistence::Note> &note)
    {
        // A note that does not say whether it is a notebook is treated as a PDF note.
        const bool book = note->isNotebook().value_or(false);
        return {note->objectID(), *note->recordName(),
                book ? note->displayName() : note->name().value_or(QStringLiteral(" ")),
                note->lastUpdate().value_or(QDateTime()), book};
    }

    QList<SearchResultRow> search(const QString &text, const QList<std::shared_ptr<persistence::Note>> &notes)
    {
        // Has to come before the run: the pass finds text through the index, which knows nothing
        // yet of notes the test has just made.
        refresh(notes);
        QList<search::SearchDocument> documents;
        for (const auto &note : notes)
            documents.append(document(note));
        const TextMatcher matcher(text);
        QList<SearchResultRow> rows;
        // Rows are moved out of the callback, and the answer true after each lets the list fill up
        // for all the notes.
        search::LibrarySearchPass(*index, matcher).run(documents, [&](SearchResultRow &&row) {
            rows.append(std::move(row));
            return true;
        });
        return rows;
    }
};

// On pages each occurrence counts; in a text box repeats count once. The first page gives two and
// the third one.
TEST_F(LibrarySearchTest, CountsPageHitsAndEachMatchingTextBoxOnce)
{
    auto note = pdfNote(QStringLiteral("Quarterly"), {{"Budget plan", "the budget"}, {"no match"}, {"BUDGET"}});
    textBox(note, QStringLiteral("budget budget"));
    textBox(note, QStringLiteral("Budget"));
    textBox(note, QStringLiteral("nothing"));
    const auto rows = search(QStringLiteral("budget"), {note});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].count, 5);  // three page hits, two boxes (the doubled one counts once)
    EXPECT_TRUE(rows[0].hasContentMatch);
    EXPECT_EQ(rows[0].snippet.text, QStringLiteral("Budget plan\nthe budget"));
    // The snippet holds "budget" twice, but only the occurrence it was cut for is marked.
    EXPECT_EQ(rows[0].snippet.highlights, (QList<TextMatch>{{0, 6}}));
    EXPECT_EQ(rows[0].title.text, QStringLiteral("Quarterly"));
    EXPECT_TRUE(rows[0].title.highlights.isEmpty());
}

// A match in the name is enough for a row, though it adds nothing to the count.
TEST_F(LibrarySearchTest, ANameOnlyMatchHasNoSnippetAndNoContentMatch)
{
    auto note = pdfNote(QStringLiteral("  Invoice March\t"), {{"nothing here"}});
    const auto rows = search(QStringLiteral("invoice"), {note});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].count, 0);
    EXPECT_FALSE(rows[0].hasContentMatch);
    EXPECT_TRUE(rows[0].snippet.text.isEmpty());
    EXPECT_EQ(rows[0].title.text, QStringLiteral("Invoice March"));
    // The stored name starts with two blanks. The mark is at 0, not 2, because it refers to the
    // trimmed title.
    EXPECT_EQ(rows[0].title.highlights, (QList<TextMatch>{{0, 7}}));
}

TEST_F(LibrarySearchTest, ATextBoxGivesTheSnippetWhenNoPageHolds)
{
    auto note = pdfNote(QStringLiteral("n"), {{"plain"}});
    textBox(note, QStringLiteral("  see the Memo  "));
    const auto rows = search(QStringLiteral("memo"), {note});
    ASSERT_EQ(rows.size(), 1);
    // The box's outer blanks are dropped, and the mark moves with them: "see the " is eight
    // characters, so "Memo" is at 8, not at 10.
    EXPECT_EQ(rows[0].snippet.text, QStringLiteral("see the Memo"));
    EXPECT_EQ(rows[0].snippet.highlights, (QList<TextMatch>{{8, 4}}));
    EXPECT_EQ(rows[0].count, 1);
}

// A notebook's title is its first paragraph, which is searched as content too, so hits there
// count.
TEST_F(LibrarySearchTest, NotebooksCountEveryHitAndShowTheirSecondParagraph)
{
    auto book = notebook({QStringLiteral("aaaa"), QStringLiteral("second AA line"), QStringLiteral("x")});
    auto single = notebook({QStringLiteral("aa only")});
    auto none = notebook({QStringLiteral("nothing")});
    const auto rows = search(QStringLiteral("aa"), {none, book, single});
    // The notebook without a match is passed first and leaves no gap: row 0 is the next one in
    // line.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].count, 3);  // two in "aaaa" (no overlap), one in the second paragraph
    EXPECT_EQ(rows[0].snippet.text, QStringLiteral("second AA line"));
    EXPECT_EQ(rows[0].snippet.highlights, (QList<TextMatch>{{7, 2}}));
    EXPECT_EQ(rows[0].title.text, QStringLiteral("aaaa"));
    // "aaaa" adds two to the count, but the title marks just the first of them.
    EXPECT_EQ(rows[0].title.highlights, (QList<TextMatch>{{0, 2}}));
    EXPECT_EQ(rows[1].count, 1);
    EXPECT_TRUE(rows[1].snippet.text.isEmpty());  // a single paragraph has no second one
}

// The snippet skips the title paragraph, since the row shows it already, and then the paragraphs
// that do not match.
TEST_F(LibrarySearchTest, ANotebooksSnippetIsTheFirstParagraphAfterTheTitleThatHolds)
{
    auto book = notebook({QStringLiteral("Harbor notes"), QStringLiteral("The tide tables"), QStringLiteral("Questions"),
                          QStringLiteral("Paragraph four: the lighthouse"), QStringLiteral("A second lighthouse")});
    auto titled = notebook({QStringLiteral("Lighthouse log"), QStringLiteral("Weather fair")});
    const auto rows = search(QStringLiteral("lighthouse"), {book, titled});
    ASSERT_EQ(rows.size(), 2);
    // One in the fourth paragraph and one in the fifth; the snippet comes from the earlier.
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_EQ(rows[0].snippet.text, QStringLiteral("Paragraph four: the lighthouse"));
    EXPECT_EQ(rows[0].snippet.highlights, (QList<TextMatch>{{20, 10}}));
    // Only the title holds: the second paragraph, with nothing marked.
    EXPECT_EQ(rows[1].snippet.text, QStringLiteral("Weather fair"));
    EXPECT_TRUE(rows[1].snippet.highlights.isEmpty());
}

// The rows keep the order of the list that was passed in, and the note in the middle, which does
// not match, is left out.
TEST_F(LibrarySearchTest, RowsFollowTheOrderOfTheDocuments)
{
    auto older = pdfNote(QStringLiteral("older"), {{"word"}}, 10);
    auto newer = notebook({QStringLiteral("word")}, 1);
    auto skipped = pdfNote(QStringLiteral("other"), {{"none"}}, 5);
    const auto rows = search(QStringLiteral("WORD"), {newer, skipped, older});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].recordName, *newer->recordName());
    EXPECT_EQ(rows[1].recordName, *older->recordName());
}

// Ten characters back from the hit lands among the x, so the snippet grows back to the start of
// that line and does not take in "intro".
TEST_F(LibrarySearchTest, SnippetTakesTheLinesAroundTheFirstPageHit)
{
    const QString longLine = QStringLiteral("x").repeated(40) + QStringLiteral(" target ") + QStringLiteral("y").repeated(20);
    auto note = pdfNote(QStringLiteral("n"), {{"intro", longLine, "after"}});
    const auto rows = search(QStringLiteral("target"), {note});
    ASSERT_EQ(rows.size(), 1);
    // 10 before and 90 after reach into the next line; whole lines are then taken.
    EXPECT_EQ(rows[0].snippet.text, longLine + QStringLiteral("\nafter"));
    // Forty x and a blank come before the word in the snippet, so it starts at 41.
    EXPECT_EQ(rows[0].snippet.highlights, (QList<TextMatch>{{41, 6}}));
}

// The text typed has seven letters, but "ß" matches "SS", so the stretch marked is six long. Using
// the typed length would mark one character too many.
TEST_F(LibrarySearchTest, TheHighlightIsTheMatchersRangeNotTheSearchTextsLength)
{
    auto note = pdfNote(QStringLiteral("Straße"), {{"eine Straße"}});
    const auto rows = search(QStringLiteral("STRASSE"), {note});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].count, 1);
    EXPECT_EQ(rows[0].title.highlights, (QList<TextMatch>{{0, 6}}));
    EXPECT_EQ(rows[0].snippet.highlights, (QList<TextMatch>{{5, 6}}));
}

// Case is folded but accents are not: "É" finds "é", while a plain "e" does not.
TEST_F(LibrarySearchTest, AccentsCountAndNothingFoundGivesNoRows)
{
    auto note = pdfNote(QStringLiteral("menu"), {{"café au lait"}});
    EXPECT_TRUE(search(QStringLiteral("cafe"), {note}).isEmpty());
    EXPECT_EQ(search(QStringLiteral("CAFÉ"), {note}).size(), 1);
}

}  // namespace
