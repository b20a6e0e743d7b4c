/*
 * Checks the clean-up of temporary files and of note caches, and the division of a long text into
 * pages. The clean-up tests fill throwaway folders with small files, run the removal and compare
 * the sorted folder listing with what should remain. The paging tests lay one text out over a
 * fixed number of pages and compare the character ranges with the text returned for each page.
 */
#include "persistence/entities/Note.h"
#include "persistence/housekeeping/LocalManager.h"
#include "persistence/housekeeping/PagedText.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace persistence;

namespace {

// Creates a one-byte file. The content is written out when the QFile is destroyed at the end of
// the function.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Includes folders and hidden files, so a listing also shows what a clean-up must leave alone.
// Sorting by name makes the order predictable.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(HousekeepingTest, OnlyLeftoverFilesOfOurOwnTemporaryFolderAreRemoved)
{
    QTemporaryDir ours;
    QTemporaryDir otherProgram;  // stands for the system's shared temporary folder
    for (const char *name : {"a.jpg", "b.bin", "c.docx", "d.png"})
        touch(ours.filePath(QString::fromLatin1(name)));
    // A folder whose name ends like a removable file; it has to survive, since only files are
    // removed.
    QDir(ours.path()).mkdir(QStringLiteral("sub.bin"));
    touch(otherProgram.filePath(QStringLiteral("theirs.bin")));

    removeTemporaryFiles(ours.path());

    EXPECT_EQ(entries(ours.path()), (QStringList{"d.png", "sub.bin"}));
    EXPECT_EQ(entries(otherProgram.path()), QStringList{"theirs.bin"});
}

TEST(HousekeepingTest, CachesOfDeletedNotesGoAndEverythingElseStays)
{
    QTemporaryDir data;
    QTemporaryDir caches;
    const QString noteCaches = caches.filePath(QStringLiteral("notes"));
    ASSERT_TRUE(QDir().mkpath(noteCaches + "/fonts"));
    auto created = PersistenceManager::create(data.path(), {});
    ASSERT_TRUE(created.ok());
    auto manager = created.value();
    auto note = manager->mainThreadManagedObjectContext()->insertNewObject<Note>();
    const QString live = foundation::newRecordName(QStringLiteral("Note"));
    // The note is inserted but not saved, and its thumbnail is still expected to stay.
    note->setRecordName(live);

    touch(noteCaches + "/" + live + "_thumb.jpg");
    touch(noteCaches + "/Note.DELETED_thumb.jpg");
    touch(noteCaches + "/.hidden");
    touch(caches.filePath(QStringLiteral("export-being-shared.pdf")));

    std::atomic<bool> done{false};
    removeCachesOfDeletedNotes(*manager, noteCaches, [&] { done = true; });
    QElapsedTimer timer;
    timer.start();
    // This loop only sleeps and runs no event loop, so a completion posted to this thread would
    // never arrive. It gives up after 5000 ms.
    while (!done && timer.elapsed() < 5000)
        QThread::msleep(2);
    ASSERT_TRUE(done);

    // Only the thumbnail of the unknown note is gone; the hidden file and the fonts folder stay.
    EXPECT_EQ(entries(noteCaches), (QStringList{".hidden", live + "_thumb.jpg", "fonts"}));
    EXPECT_TRUE(QFile::exists(caches.filePath(QStringLiteral("export-being-shared.pdf"))));

    deleteCachesExcept(noteCaches, {});
    EXPECT_EQ(entries(noteCaches), (QStringList{".hidden", "fonts"})) << "no notes: every plain file goes";
}

TEST(PagedTextTest, TextFillsPageSizedContainersInOrder)
{
    EXPECT_EQ(pageTextArea(), QSizeF(468, 712));
    QString words;
    // Enough words to overflow three pages, which the check on the last page's end relies on.
    for (int i = 0; i < 6000; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const text::AttributedString text(words);

    const auto pages = pagedTextLayout(3, text);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].first, 0);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(pages[i].first, pages[i - 1].first + pages[i - 1].second) << "pages follow without gaps";
    EXPECT_LT(pages[2].first + pages[2].second, text.length()) << "text beyond the last page is not laid out";

    // Page numbers start at 0, so page 3 of 3 lies past the end and is empty, as is page 1 of a
    // text that fits on page 0.
    EXPECT_EQ(attributedTextOfPage(3, text, 1).string(), words.mid(pages[1].first, pages[1].second));
    EXPECT_EQ(attributedTextOfPage(3, text, 3).length(), 0);
    EXPECT_EQ(attributedTextOfPage(3, text::AttributedString(QStringLiteral("short")), 1).length(), 0);
    EXPECT_EQ(attributedTextOfPage(3, text::AttributedString(QStringLiteral("short")), 0).string(),
              QStringLiteral("short"));
}
