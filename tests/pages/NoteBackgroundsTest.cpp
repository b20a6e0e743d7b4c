/*
 * Exercises replacing the paper behind a note's pages and storing its cover. A preview hands back
 * the bytes of a changed document and must leave the note as it was, while applying writes to the
 * store and reports through a callback. The storing tests therefore wait for that callback and for
 * the manager's private saves to end before they read the note again.
 */
#include "PagesFixture.h"

#include "pages/NoteBackgrounds.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"

namespace {

class NoteBackgroundsTest : public PagesFixture {};

TEST(NoteBackPagesTest, TheCurrentPageOrEveryPage)
{
    // Indexes count from zero, so with four pages 3 is the last valid current page and 4 yields an
    // empty list.
    EXPECT_EQ(pages::noteBackPages(2, 4, false), QList<int>{2});
    EXPECT_EQ(pages::noteBackPages(2, 4, true), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(pages::noteBackPages(4, 4, false).isEmpty()) << "a current page past the end replaces nothing";
}

TEST_F(NoteBackgroundsTest, APreviewShowsThePaperAndStoresNothing)
{
    fillNote();
    const QString token = note->pdftoken().value_or(QString());
    const QByteArray paper = documentOf({{"P", {612, 1000}, 0}}).toBytes().value();
    const pdf::Result<QByteArray> shown = pages::noteBackPreview(*note, paper, {2});
    ASSERT_TRUE(shown.ok());
    const pdf::NoteLayout previewed = pdf::NoteLayout::of(pdf::Document::fromBytes(shown.value()).value());
    // Still four: the paper takes the place of the page at index 2 rather than being added beside
    // it.
    ASSERT_EQ(previewed.pageCount(), 4);
    EXPECT_EQ(previewed.pageRect(2).size(), QSizeF(612, 1000));
    EXPECT_EQ(previewed.pageRect(1).size(), QSizeF(595, 842));
    EXPECT_EQ(note->pdftoken().value_or(QString()), token);
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_FALSE(pages::noteBackPreview(*note, QByteArray("no pdf"), {0}).ok());
}

TEST_F(NoteBackgroundsTest, ApplyingStoresExactlyTheChosenPagesAsOneUndoStep)
{
    fillNote();
    const QMap<QString, Placement> before = placements();
    const QByteArray paper = documentOf({{"P", {612, 1000}, 0}}).toBytes().value();
    // A preview of another page first: it must not reach the store.
    ASSERT_TRUE(pages::noteBackPreview(*note, paper, {0}).ok());

    pages::NoteBackgrounds backgrounds(*manager, note);
    bool saved = false;
    ASSERT_TRUE(backgrounds.applyNoteBack(paper, {3}, [&](bool ok) { saved = ok; }).ok());
    ASSERT_TRUE(test::spinUntil([&] { return saved && manager->isPrivateObjectSaving() == 0; }));
    settle();
    const pdf::NoteLayout layout = pages::notePageLayout(*note);
    ASSERT_EQ(layout.pageCount(), 4);
    // The fourth page is left out because its new size, 612 x 1000, matches no fixture page and
    // would be named "?".
    EXPECT_EQ(pageOrder().mid(0, 3), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(layout.pageRect(3).size(), QSizeF(612, 1000));
    const QMap<QString, Placement> after = placements();
    // Annotations of D are not compared: a placement holds the page's name, which is told by size
    // and has changed.
    for (const QString &name : names["A"] + names["B"] + names["C"] + memberNames)
        EXPECT_EQ(after[name], before[name]) << name.toStdString();

    bool undone = false;
    // One undo has to bring back both page D and the placements, which shows that applying made a
    // single step.
    ASSERT_TRUE(history->undo(noteName(), main(), [&] { undone = true; }));
    ASSERT_TRUE(test::spinUntil([&] { return undone && manager->isPrivateObjectSaving() == 0; }));
    settle();
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(placements(), before);
}

TEST_F(NoteBackgroundsTest, ACoverIsStoredWithItsItem)
{
    fillNote();
    // Filled beforehand, so that finding it empty at the end shows that storing the cover clears
    // it.
    note->tempCoverPDF = QByteArray("preview");
    const QByteArray cover = documentOf({{"A", {612, 792}, 0}}).toBytes().value();
    pages::NoteBackgrounds backgrounds(*manager, note);
    bool saved = false;
    backgrounds.storeCover(cover, 6, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return saved && manager->isPrivateObjectSaving() == 0; }));
    settle();
    EXPECT_FALSE(note->tempCoverPDF.has_value());
    EXPECT_EQ(note->coverpdf().value_or(QByteArray()), cover);
    EXPECT_EQ(note->coverIndex().value_or(-1), 6);
}

}  // namespace
