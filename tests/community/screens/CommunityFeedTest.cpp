// The feed's list against the real service: pages, owners, first pages, and the service going away.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/NotePublisher.h"
#include "community/screens/ServiceProblem.h"
#include "community/PublicNoteRecords.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QUuid>

namespace communitytest {
namespace {

using community::screens::CommunityFeed;

// The helpers below let the tests wait for a finished list and recognise a drawn page by its
// colour.
class CommunityFeedTest : public CommunityScreensFixture {
protected:
    // A letter page with a green band over its top quarter.
    static QByteArray pageWithGreenBand() { return letterPage(QColor(20, 160, 40)); }
    // Looks at one pixel in the middle column at a tenth of the height, well inside a band that
    // covers the top quarter. The band's colour (20, 160, 40) passes both bounds; white paper has
    // enough green but fails on red. The bounds leave room for changes from scaling.
    static bool showsGreenBand(const QImage &thumbnail)
    {
        if (thumbnail.isNull())
            return false;
        const QColor band = thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 10);
        return band.green() > 120 && band.red() < 80;
    }
    // True for an empty list as well, so callers combine it with a check on the number of rows.
    static bool allComplete(const CommunityFeed &feed)
    {
        return std::all_of(feed.notes().begin(), feed.notes().end(), [](const auto &row) { return row.isComplete(); });
    }
    // Three things have to hold together: no page is being read, the number of rows is exact, and
    // each row has finished loading its details. The rows may be there well before their owners
    // and pictures are.
    static bool settled(const CommunityFeed &feed, qsizetype rows)
    {
        return !feed.isFetching() && feed.notes().size() == rows && allComplete(feed);
    }
};

TEST_F(CommunityFeedTest, PagesInNewestFirstWithOwnersAndEveryRowEndsLoading)
{
    seed(3, 4);  // 12 notes: pages of 5, 5 and 2
    CommunityFeed feed(m_transport, m_queue);
    feed.start();
    ASSERT_TRUE(waitFor([&] { return settled(feed, 5); })) << feed.serviceProblem().toStdString();
    EXPECT_TRUE(feed.hasMorePages());
    feed.loadNextPage();
    feed.loadNextPage();  // a second ask while the page is read is dropped
    // Ten rows show that the second ask was dropped: had it been honoured, the last page would
    // have followed and made twelve.
    ASSERT_TRUE(waitFor([&] { return settled(feed, 10); }));
    feed.loadNextPage();
    ASSERT_TRUE(waitFor([&] { return settled(feed, 12) && !feed.hasMorePages(); }));
    feed.loadNextPage();  // after the last page nothing more is asked
    // Checked right after the call and without waiting, so a request started by it would be seen.
    EXPECT_FALSE(feed.isFetching());

    // The notes are compared as sets, because the order in which they were seeded is not what is
    // tested here. A note listed twice would leave another one out of the twelve rows and make the
    // sets differ.
    QSet<QString> seeded;
    for (const SeededUser &user : m_users)
        for (const QString &note : user.notes)
            seeded.insert(note);
    QSet<QString> listed;
    for (qsizetype i = 0; i < feed.notes().size(); ++i) {
        const auto &row = feed.notes()[i];
        listed.insert(row.noterecordname);
        if (i > 0) {
            // Equal dates are allowed, as notes seeded in quick succession may carry the same
            // time.
            EXPECT_GE(feed.notes()[i - 1].noteDateUploaded, row.noteDateUploaded) << "newest first";
        }
        const auto owner = std::find_if(m_users.begin(), m_users.end(), [&](const SeededUser &u) { return u.userRecordName == row.userrecordname; });
        // Has to stop the test, because the iterator is dereferenced on the next line.
        ASSERT_NE(owner, m_users.end());
        EXPECT_EQ(row.username, owner->userName);
        // Each user was seeded with four notes.
        EXPECT_EQ(row.userposts, 4);
        // The seeded notes' pages carry no PDF: the look-up ends without a picture, and the row is done.
        EXPECT_EQ(row.firstPageThumbDownloaded, false);
        EXPECT_TRUE(row.firstPageThumbnail.isNull());
    }
    EXPECT_EQ(listed, seeded);
    EXPECT_TRUE(feed.serviceProblem().isEmpty());
}

TEST_F(CommunityFeedTest, TheFirstPageArrivesAsAThumbnailAndEditorsChoicesListAlone)
{
    seed(1, 1);
    // Published after the seeded note, which makes it the newest and puts it in the first row.
    const QString note = publishNoteWithPage(m_users[0], QStringLiteral("Rings of Saturn"));
    CommunityFeed feed(m_transport, m_queue);
    feed.start();
    ASSERT_TRUE(waitFor([&] { return settled(feed, 2); }));
    const auto &row = feed.notes().first();  // the newest
    EXPECT_EQ(row.noterecordname, note);
    EXPECT_EQ(row.notename, QStringLiteral("Rings of Saturn"));
    EXPECT_EQ(row.notedescription, QStringLiteral("A page of Rings of Saturn #rings"));
    EXPECT_EQ(row.firstPageThumbDownloaded, true);
    ASSERT_FALSE(row.firstPageThumbnail.isNull());
    // The width is fixed and the height follows the page's shape, so an upright page has to come
    // out taller than wide.
    EXPECT_EQ(row.firstPageThumbnail.width(), CommunityFeed::kThumbnailWidth);
    EXPECT_GT(row.firstPageThumbnail.height(), row.firstPageThumbnail.width()) << "an A5 page stands upright";
    // The page's blue band is drawn in its top third (below the writer's margin).
    const QColor top = row.firstPageThumbnail.pixelColor(row.firstPageThumbnail.width() / 2, row.firstPageThumbnail.height() / 5);
    // Both bounds are needed: white paper is high in blue too, and just the low red tells the band
    // from it.
    EXPECT_GT(top.blue(), 150);
    EXPECT_LT(top.red(), 100);

    // The choice is set first and the list started again under it. No note here was made an
    // editor's choice, so the list ends empty and without further pages. `row` is not used after
    // this point, as the list it refers into is replaced.
    feed.setEditorsChoiceOnly(true);
    feed.start();
    ASSERT_TRUE(waitFor([&] { return !feed.isFetching(); }));
    EXPECT_TRUE(feed.notes().isEmpty());
    EXPECT_FALSE(feed.hasMorePages());
}

// A typed notebook of the library, published without a picture of its first page (as every note was
// before publishing carried one): its row shows that page, read from the slice records publishing writes.
TEST_F(CommunityFeedTest, APublishedLibraryNotebookShowsItsFirstPage)
{
    // One user without notes, so the notebook published below is the sole row in the feed.
    seed(1, 0);
    QTemporaryDir stores;
    auto created = persistence::PersistenceManager::create(stores.path(), {});
    ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
    std::shared_ptr<persistence::PersistenceManager> manager = created.value();
    auto main = manager->mainThreadManagedObjectContext();
    auto note = manager->factories().createNote(nullptr, *main, false);
    note->setIsNotebook(true);
    const QByteArray paper = pageWithGreenBand();
    // Stored as the library stores a note's pages: a slice of the page's bytes.
    auto slice = main->insertNewObject<persistence::PDFSlice>();
    // The page's bytes are stored in the slice itself, which is then hung into the note's slice
    // group; without that parent the slice would not belong to the note.
    slice->setData(paper);
    slice->setPagecount(1);
    slice->setOrder(0);
    slice->setParent(manager->factories().availablePDFSliceGroup(note, *main, false, true));
    // Typed paragraphs, no ink.
    auto block = main->insertNewObject<persistence::TBlock>();
    // The typed text hangs below the note step by step: block, column, paragraph group, paragraph.
    block->setParent(note);
    auto column = main->insertNewObject<persistence::TColumn>();
    column->setParent(block);
    auto paragraphs = manager->factories().availableParagraphGroup(column, *main, false);
    auto paragraph = main->insertNewObject<persistence::TParagraph>();
    paragraph->setTextData(QByteArray("Typed words"));
    paragraph->setParent(paragraphs);
    // The note is handed on by its object identifier and not as an object, so the whole tree is
    // saved first.
    ASSERT_TRUE(main->save().ok());

    // Turns the stored note into the records to publish. The first of them is the note itself,
    // whose name the feed's row is compared with below.
    auto copy = community::publicCopyOfNote(*manager, note->objectID(), QStringLiteral("device-1"), m_data.path());
    ASSERT_TRUE(copy);
    community::screens::NotePublisher publisher(m_transport, m_queue, m_viewer->userRecordName);
    publisher.publish(copy->records, copy->originalRecordName, QStringLiteral("Typed"));
    ASSERT_TRUE(waitFor([&] { return !publisher.isBusy(); }));
    // Not being busy may also mean that publishing has failed, so the stage is checked, with the
    // publisher's own reason as the message.
    ASSERT_EQ(publisher.stage(), community::screens::NotePublisher::Stage::Published) << publisher.problem().toStdString();

    CommunityFeed feed(m_transport, m_queue);
    feed.start();
    ASSERT_TRUE(waitFor([&] { return !feed.isFetching() && !feed.notes().isEmpty() && allComplete(feed); }));
    const auto &row = feed.notes().first();
    EXPECT_EQ(row.noterecordname, copy->records.first().recordID().recordName);
    ASSERT_FALSE(row.firstPageThumbnail.isNull()) << "the row says there is no preview";
    EXPECT_GT(row.firstPageThumbnail.height(), row.firstPageThumbnail.width()) << "a letter page stands upright";
    EXPECT_TRUE(showsGreenBand(row.firstPageThumbnail));
}

// The tree comes in record-name order: a note's many strokes are listed before its slices.
TEST_F(CommunityFeedTest, ANoteWithManyStrokesStillShowsItsFirstPage)
{
    seed(1, 0);
    const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Strokes are named <note>.a.0 and so on, the slice <note>.g.0, so "a" sorts ahead of "g".
    // With 450 strokes, the slice comes behind more than 450 other records, and a look-up that
    // read just the beginning of the tree would miss it.
    ASSERT_TRUE(m_seeder->publishNote(m_users[0], note, 1, 450, QStringLiteral("Strokes"), pageWithGreenBand()));
    CommunityFeed feed(m_transport, m_queue);
    feed.start();
    // Waits for the row to be complete; a thumbnail looked at earlier might be missing just
    // because it is still being made.
    ASSERT_TRUE(waitFor([&] { return settled(feed, 1); }));
    EXPECT_TRUE(showsGreenBand(feed.notes().first().firstPageThumbnail)) << "the row says there is no preview";
}

TEST_F(CommunityFeedTest, TheServiceAwaySaysSoAndTheListComesBackWithIt)
{
    // Six notes: a first page of five, and one note left to be asked for while the service is
    // away.
    seed(2, 3);
    CommunityFeed feed(m_transport, m_queue);
    // A short interval, so that the feed tries again soon after the service is back and within the
    // time the test waits.
    feed.setRetryInterval(150);
    feed.start();
    ASSERT_TRUE(waitFor([&] { return settled(feed, 5); }));

    stopService();
    feed.loadNextPage();
    ASSERT_TRUE(waitFor([&] { return !feed.serviceProblem().isEmpty(); }));
    EXPECT_EQ(feed.serviceProblem(), QString::fromUtf8(community::screens::kServiceAwayText));
    EXPECT_EQ(feed.notes().size(), 5) << "rows already shown stay";
    // While it is away, asking again changes nothing: the retry is the feed's own.
    feed.loadNextPage();

    restartService();
    // Nothing here asks for the page again after the restart. The sixth row arrives through the
    // feed's own retry, which goes on with the page that failed and keeps the five rows before it.
    ASSERT_TRUE(waitFor([&] { return feed.serviceProblem().isEmpty() && settled(feed, 6); }));

    // A list started while the service is away fills in, rows and all, once it returns.
    stopService();
    // Starting again drops the rows, unlike a failed next page, so the list stays empty until the
    // service answers.
    feed.start();
    ASSERT_TRUE(waitFor([&] { return !feed.serviceProblem().isEmpty(); }));
    EXPECT_TRUE(feed.notes().isEmpty());
    restartService();
    // Five rows and not six: the retry repeats the first page, the one that was asked for.
    ASSERT_TRUE(waitFor([&] { return feed.serviceProblem().isEmpty() && settled(feed, 5); }));
}

TEST(FeedTexts, CountsAndAges)
{
    using community::screens::formattedCount;
    using community::screens::publishedAgo;
    // The unit is chosen before rounding, so 999999 is still counted in thousands and rounds up to
    // "1000.00K"; "M" begins at exactly 1000000. Counts below 1000 are written without decimals.
    const struct {
        qint64 count;
        const char *text;
    } counts[] = {{0, "0"}, {999, "999"}, {1000, "1.00K"}, {1250, "1.25K"}, {999999, "1000.00K"}, {1000000, "1.00M"}, {3400000, "3.40M"}};
    for (const auto &c : counts)
        EXPECT_EQ(formattedCount(c.count), QLatin1String(c.text)) << c.count;
    // Just a count of 1 takes the singular, so 0 reads "0 pages". Larger counts are shortened as
    // above: 1500 becomes "1.50K".
    EXPECT_EQ(community::screens::countOf(1, QStringLiteral("page"), QStringLiteral("pages")), QStringLiteral("1 page"));
    EXPECT_EQ(community::screens::countOf(0, QStringLiteral("page"), QStringLiteral("pages")), QStringLiteral("0 pages"));
    EXPECT_EQ(community::screens::countOf(1500, QStringLiteral("like"), QStringLiteral("likes")), QStringLiteral("1.50K likes"));
    // One fixed time is used for all the ages, so the results do not depend on how long the test
    // runs: 300 seconds are exactly 5 minutes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(publishedAgo(now.addSecs(-5), now), QStringLiteral("now"));
    EXPECT_EQ(publishedAgo(now.addSecs(-300), now), QStringLiteral("5m"));
    EXPECT_EQ(publishedAgo(now.addSecs(-3 * 3600), now), QStringLiteral("3h"));
    EXPECT_EQ(publishedAgo(now.addDays(-2), now), QStringLiteral("2d"));
    EXPECT_EQ(publishedAgo(now.addSecs(60), now), QStringLiteral("now")) << "a clock a little ahead is not the future";
    // A date that is not set gives no text at all, instead of an age counted from nowhere.
    EXPECT_TRUE(publishedAgo(QDateTime(), now).isEmpty());
}

}  // namespace
}  // namespace communitytest
