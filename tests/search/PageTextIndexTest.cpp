/*
 * Checks the stored index of page, text box and paragraph texts, along with the PDF text
 * extraction that feeds it. A refresh reads the notes that are new or changed and records a stamp
 * for each; candidates then gives the matching rows by note, and entries loads their texts.
 * Candidates may hold too much but must not miss anything, because a matcher decides afterwards.
 * The tests change a note, its PDF token or the index file between two refreshes and look at what
 * is read again, what is kept and what is forgotten.
 */
#include "SearchFixture.h"

#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageTextExtraction.h"
#include "support/HeldWorkers.h"
#include "support/WaitHelpers.h"

#include <QFile>

#include <atomic>
#include <thread>

namespace {

using search::EntryKind;
using search::TextMatcher;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class PageTextIndexTest : public SearchFixture {};

// Each line of text ends with a line feed, the last one too, and a page without text gives an
// empty string, not an error.
TEST_F(PageTextIndexTest, PopplerTextComesBackLineByLine)
{
    auto pages = pdf::extractPageTexts(textPdf({{"First line here", "Second (line)"}, {}}));
    ASSERT_TRUE(pages.ok());
    ASSERT_EQ(pages.value().size(), 2u);
    EXPECT_EQ(pages.value()[0].text, QStringLiteral("First line here\nSecond (line)\n"));
    EXPECT_EQ(pages.value()[1].text, QString());

    auto boxed = pdf::extractPageText(textPdf({{"ab cd"}}), 0);
    ASSERT_TRUE(boxed.ok());
    // One box for each character of the text, so a place in the text can be used directly as an
    // index into the boxes.
    ASSERT_EQ(boxed.value().characterBoxes.size(), size_t(boxed.value().text.size()));
    // Top-left origin: the first line lies near the top of the page.
    EXPECT_LT(boxed.value().characterBoxes[0].top(), 100);
    // Index 3 is the "c" of "ab cd", since the blank has a box as well.
    EXPECT_LT(boxed.value().characterBoxes[0].left(), boxed.value().characterBoxes[3].left());
    // The PDF has one page, so index 1 is the first that is out of range.
    EXPECT_EQ(pdf::extractPageText(textPdf({{"x"}}), 1).error().code, pdf::Error::Code::PageOutOfRange);
    EXPECT_FALSE(pdf::extractPageTexts(QByteArray("not a pdf")).ok());
}

// One index holds all three kinds. Position is the page's or paragraph's place counted from 0, and
// a note's pages come before its text boxes.
TEST_F(PageTextIndexTest, IndexesPagesTextBoxesAndParagraphs)
{
    auto pdfDoc = pdfNote(QStringLiteral("Report"), {{"alpha beta"}, {"gamma"}, {"beta again"}});
    textBox(pdfDoc, QStringLiteral("a box with beta"));
    auto book = notebook({QStringLiteral("first"), QStringLiteral("beta paragraph")});
    refresh({pdfDoc, book});

    const auto candidates = index->candidates(TextMatcher(QStringLiteral("BETA")));
    ASSERT_EQ(candidates.rowsByNote.size(), 2);
    // Candidates are only row numbers grouped by record name; the texts are fetched in this second
    // step.
    const auto entries = index->entries(candidates.rowsByNote.value(*pdfDoc->recordName()));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].kind, EntryKind::Page);
    EXPECT_EQ(entries[0].position, 0);
    EXPECT_EQ(entries[1].position, 2);
    EXPECT_EQ(entries[2].kind, EntryKind::TextBox);
    EXPECT_EQ(entries[2].text, QStringLiteral("a box with beta"));
    const auto paragraph = index->entries(candidates.rowsByNote.value(*book->recordName()));
    ASSERT_EQ(paragraph.size(), 1);
    EXPECT_EQ(paragraph[0].kind, EntryKind::Paragraph);
    EXPECT_EQ(paragraph[0].position, 1);
}

// The search text and the stored text are folded alike, so "STRAßE" becomes "strasse" and meets
// "Strasse".
TEST_F(PageTextIndexTest, CandidatesAreASupersetUnderTheSearchFolding)
{
    auto note = pdfNote(QStringLiteral("n"), {{"Strasse"}, {"Maß"}, {"ab"}});
    refresh({note});
    // A note without candidates is absent from the map; value then gives an empty list, and the
    // result is empty as well.
    auto rows = [&](const char *text) {
        return index->entries(index->candidates(TextMatcher(QString::fromUtf8(text))).rowsByNote.value(*note->recordName()));
    };
    EXPECT_EQ(rows("STRAßE").size(), 1);
    // Short texts cannot use trigrams and are found by a scan.
    EXPECT_EQ(rows("B").size(), 1);
    EXPECT_EQ(rows("ß").size(), 2);  // "ss" is in both folded pages; the matcher then keeps only Maß
    // Query syntax in the search text is only text.
    EXPECT_TRUE(rows("\" OR *").isEmpty());
    EXPECT_TRUE(rows("a\"b").isEmpty());
}

// The token, not the PDF's content, decides whether pages are read again.
TEST_F(PageTextIndexTest, RebuildsStalePagesWhenThePdftokenChanges)
{
    auto note = pdfNote(QStringLiteral("n"), {{"old words"}});
    refresh({note});
    EXPECT_EQ(index->candidates(TextMatcher(QStringLiteral("old"))).rowsByNote.size(), 1);

    // Same token: nothing is read again, even though the pages changed behind the index's back.
    auto replaced = pdf::Document::fromBytes(textPdf({{"new words"}, {"more"}}));
    // Saving gives the note a new token, so the old one is copied first and put back afterwards to
    // make the note look unchanged.
    const QString token = *note->pdftoken();
    ASSERT_TRUE(storage->savePDFDocument(*note, replaced.value(), 0, true).ok());
    const QString newToken = *note->pdftoken();
    note->setPdftoken(token);
    // The result is the number of notes read again: 0 with the old token, 1 with the new.
    EXPECT_EQ(search::refreshIndex(*index, context(), {note}, false), 0);
    EXPECT_EQ(index->candidates(TextMatcher(QStringLiteral("old"))).rowsByNote.size(), 1);

    note->setPdftoken(newToken);
    EXPECT_EQ(search::refreshIndex(*index, context(), {note}, false), 1);
    // The old pages must be taken out and not merely joined by the new ones, or "old" would still
    // be found.
    EXPECT_TRUE(index->candidates(TextMatcher(QStringLiteral("old"))).rowsByNote.isEmpty());
    EXPECT_EQ(index->candidates(TextMatcher(QStringLiteral("more"))).rowsByNote.size(), 1);
    EXPECT_EQ(index->stamps().value(*note->recordName()).pdftoken, newToken);
}

TEST_F(PageTextIndexTest, RebuildsTextsWhenTheNoteChanged)
{
    auto book = notebook({QStringLiteral("before")});
    refresh({book});
    book->allParagraphs().first()->setAttributedText(text::AttributedString(QStringLiteral("after")));
    // A later date than the one in the stamp is what shows the note as changed. The note must have
    // a date already, as it is read without a check.
    book->setLastUpdate(book->lastUpdate()->addSecs(5));
    refresh({book});
    EXPECT_TRUE(index->candidates(TextMatcher(QStringLiteral("before"))).rowsByNote.isEmpty());
    EXPECT_EQ(index->candidates(TextMatcher(QStringLiteral("after"))).rowsByNote.size(), 1);
}

// The calling thread must be able to do the whole job itself. If it waited for a helper while all
// workers are held, it would never return.
TEST_F(PageTextIndexTest, ARefreshWithEveryWorkerBusyStillIndexesEveryNote)
{
    // More notes than the writer queues, so the refresh also gets ahead of a writer that never started.
    QList<std::shared_ptr<persistence::Note>> notes;
    // Notes 0, 3 and 6 are notebooks and the other six are PDFs, each with a word of its own, so a
    // note that was skipped shows up by name.
    for (int i = 0; i < 9; ++i)
        notes.append(i % 3 == 0 ? notebook({QStringLiteral("paragraph%1").arg(i)})
                                : pdfNote(QStringLiteral("n%1").arg(i), {{QStringLiteral("page%1").arg(i)}}));
    foundation::WorkScheduler &scheduler = foundation::WorkScheduler::shared();
    test::HeldWorkers held(scheduler);
    // The test means nothing unless no worker is free at this point.
    ASSERT_TRUE(held.allHeld());
    EXPECT_EQ(search::refreshIndex(*index, context(), notes, false), 9);
    // Released only after the refresh has returned, which proves it needed none of them.
    held.release();
    for (int i = 0; i < 9; ++i) {
        const QString word = (i % 3 == 0 ? QStringLiteral("paragraph%1") : QStringLiteral("page%1")).arg(i);
        EXPECT_EQ(index->candidates(TextMatcher(word)).rowsByNote.size(), 1) << word.toStdString();
    }
}

// The index can be rebuilt from the notes, so opening a lost or broken file gives an empty index
// and not a failure.
TEST_F(PageTextIndexTest, AMissingOrDamagedIndexIsMadeAgain)
{
    auto note = pdfNote(QStringLiteral("n"), {{"kept text"}});
    refresh({note});
    // Closes the index before its file is touched; the same is done again before the file is
    // overwritten.
    index.reset();
    ASSERT_TRUE(QFile::remove(indexPath()));
    index = search::PageTextIndex::open(indexPath());
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->stamps().isEmpty());
    // With no stamps left, the unchanged note counts as new and is read again.
    EXPECT_EQ(search::refreshIndex(*index, context(), {note}, false), 1);
    EXPECT_EQ(index->candidates(TextMatcher(QStringLiteral("kept"))).rowsByNote.size(), 1);

    index.reset();
    // These side files belong to the database that was open. They are removed so that the next
    // open meets the damaged file alone.
    QFile::remove(indexPath() + QStringLiteral("-wal"));
    QFile::remove(indexPath() + QStringLiteral("-shm"));
    QFile file(indexPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Fills the file with bytes that are not a database, so it exists and has a size but cannot be
    // read as an index.
    file.write(QByteArray(4096, 'x'));
    file.close();
    index = search::PageTextIndex::open(indexPath());
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->stamps().isEmpty());
}

TEST_F(PageTextIndexTest, PruneForgetsNotesThatAreGone)
{
    auto kept = pdfNote(QStringLiteral("kept"), {{"shared word"}});
    auto gone = pdfNote(QStringLiteral("gone"), {{"shared word"}});
    refresh({kept, gone});
    // With true, notes missing from the list are dropped from the index. "gone" holds the same
    // words as "kept", so it would still turn up if its rows had stayed.
    refresh({kept}, true);
    const auto candidates = index->candidates(TextMatcher(QStringLiteral("shared")));
    EXPECT_EQ(candidates.rowsByNote.keys(), QList<QString>{*kept->recordName()});
    // The stamp has to go along with the rows; if it stayed, the note would look up to date should
    // it come back, and would not be read again.
    EXPECT_FALSE(index->stamps().contains(*gone->recordName()));
}

}  // namespace
