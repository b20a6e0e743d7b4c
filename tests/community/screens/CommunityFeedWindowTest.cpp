// The community pane in a window: rows with their pages, skeletons that end, the service line, both
// looks and two window sizes. Screenshots are written for a person to look at.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/PageThumbnailView.h"
#include "community/screens/ServiceProblem.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "support/Screenshot.h"
#include "ui/components/slider/PhotoSliderView.h"
#include "ui/components/views/ImageThumbView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

namespace communitytest {
namespace {

using community::screens::NoteShowing;
using community::screens::SocialMainViewController;
using community::screens::SocialNoteTableCell;

// The steps fill one row cumulatively, as lookups do: the name alone, then the owner, then the
// outcome of the page lookup. Only the last step may end the skeleton, so an owner without a page
// outcome still counts as loading.
TEST(SocialNoteTableCell, TheSkeletonRunsUntilTheRowIsCompleteAndEndsThen)
{
    NoteShowing row;
    row.noterecordname = QStringLiteral("Note.1");
    row.notename = QStringLiteral("Orbits");
    const struct {
        const char *what;
        // These flags say what a step adds to the row before it is configured, and skeleton is
        // what the cell must then report. The second step adds only the owner and still expects
        // true.
        bool owner, thumbnailEnded, skeleton;
    } steps[] = {
        {"nothing looked up yet", false, false, true},
        {"the owner, not the page", true, false, true},
        {"the page looked up too, without a picture", true, true, false},
    };
    // A cell on screen, and one not shown (yet): the loading look is the row's, wherever the cell is.
    for (const bool onScreen : {true, false}) {
        // Each pass starts again from the bare row. Otherwise the hidden cell would begin with the
        // owner and page outcome left by the visible one, and its first step would find a complete
        // row.
        NoteShowing filling = row;
        SocialNoteTableCell cell;
        cell.resize(500, 400);
        if (onScreen)
            cell.show();
        for (const auto &step : steps) {
            if (step.owner) {
                filling.username = QStringLiteral("ada");
                // A null image stands for an owner without a photo. The last step expects the
                // skeleton to end with it, so a missing photo must not keep the row loading.
                filling.userphoto = QImage();
            }
            if (step.thumbnailEnded)
                filling.firstPageThumbDownloaded = false;
            // The same cell is configured at every step, so the skeleton has to be worked out
            // again from each row.
            cell.configure(filling);
            EXPECT_EQ(cell.isShowingSkeleton(), step.skeleton) << step.what << (onScreen ? "" : ", not yet on screen");
            // Only the first step has no owner, so one picture is taken, of the visible cell.
            if (onScreen && !step.owner)
                testsupport::saveWindowScreenshot(&cell, QStringLiteral("community_feed_row_loading"));
        }
        // A row shown again incomplete (a reused row) loads again.
        cell.configure(NoteShowing{});
        EXPECT_TRUE(cell.isShowingSkeleton());
    }
}

// Adds nothing to the fixture, but gives these tests a suite name of their own.
class CommunityFeedWindowTest : public CommunityScreensFixture {};

TEST_F(CommunityFeedWindowTest, RowsShowTheirPagesInBothLooksAndTheServiceLineComesAndGoes)
{
    // Two users with one note each and the two notes published below make the four rows expected
    // later. seed() also creates m_transport, so it has to run before the screen is built.
    seed(2, 1);
    publishNoteWithPage(m_users[0], QStringLiteral("Rings of Saturn"));
    publishNoteWithPage(m_users[1], QStringLiteral("Moons of Jupiter"));
    SocialMainViewController screen(m_transport, m_queue);
    // After the restart below nothing is clicked, so the feed has to retry by itself. The short
    // interval keeps that within the time waitFor() allows.
    screen.feed().setRetryInterval(150);
    screen.resize(1920, 1080);
    screen.show();
    // A row is on screen as soon as the list holds it, loading until the rest of it comes.
    QStringList rowsNotShown;
    int rowsAdded = 0;
    // Connected before showList(), so that the first rows are not missed. The slot runs inside the
    // signal, in the same thread, and so sees each cell as it is at the moment its row is added,
    // before the event loop can bring further answers.
    const auto added = QObject::connect(&screen.feed(), &community::screens::CommunityFeed::rowsAppended, &screen,
                                        [&](int first, int count) {
                                            rowsAdded += count;
                                            for (int i = first; i < first + count; ++i) {
                                                const auto *shown = screen.noteView()->cellAt(i);
                                                if (!shown->isVisible() || !shown->isShowingSkeleton())
                                                    rowsNotShown << screen.feed().notes().at(i).notename;
                                            }
                                        });
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    ASSERT_TRUE(waitFor([&] { return rowsDone(screen, 4); })) << screen.noteView()->rowCount();
    // The lists loaded later in the test append rows too, and those must not reach these counters.
    QObject::disconnect(added);
    EXPECT_EQ(rowsAdded, 4);
    EXPECT_TRUE(rowsNotShown.isEmpty())
        << "added but not shown, or not loading: " << rowsNotShown.join(u", ").toStdString();
    EXPECT_FALSE(screen.noteView()->problemLabel()->isVisible());
    EXPECT_FALSE(screen.noteView()->emptyLabel()->isVisible());
    // The newest row shows its page in its page slider; a note without a drawable page says so instead.
    const auto *cell = screen.noteView()->cellAt(0);
    ASSERT_TRUE(cell->pageSlider()->isVisible());
    EXPECT_FALSE(cell->thumbnail()->isVisible());
    // The size is asserted first because the next line takes the first view.
    ASSERT_EQ(cell->pageSlider()->imageViews().size(), 1);
    EXPECT_FALSE(cell->pageSlider()->imageViews().first()->image().isNull());
    EXPECT_EQ(cell->pageLabel()->text(), QStringLiteral("1 of 1 Pages"));
    // Each count is shown once: the comments' on their button, the pages' on the page label.
    EXPECT_EQ(cell->commentsButton()->text(), QStringLiteral("0 comments"));
    // Collects the text of every visible label and button in the cell that mentions pages or
    // comments. Comparing whole lists catches a count shown twice as well as one that is absent.
    QStringList pageTexts, commentTexts;
    for (const QWidget *part : cell->findChildren<QWidget *>()) {
        // The description is left out because publishNoteWithPage() writes "A page of … #rings"
        // into it, which would match "page".
        if (!part->isVisible() || part == cell->descriptionLabel())  // the note's own words
            continue;
        const auto *label = qobject_cast<const QLabel *>(part);
        const auto *button = qobject_cast<const QAbstractButton *>(part);
        // A widget that is neither a label nor a button yields an empty text, which matches
        // neither word.
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (text.contains(QLatin1String("page"), Qt::CaseInsensitive))
            pageTexts << text;
        if (text.contains(QLatin1String("comment"), Qt::CaseInsensitive))
            commentTexts << text;
    }
    EXPECT_EQ(pageTexts, QStringList{QStringLiteral("1 of 1 Pages")});
    EXPECT_EQ(commentTexts, QStringList{QStringLiteral("0 comments")});
    // The published notes are newer than the seeded ones, so row 3 is a seeded note and its cell
    // falls back to the thumbnail view, here without an image.
    EXPECT_FALSE(screen.noteView()->cellAt(3)->pageSlider()->isVisible()) << "a seeded note without a PDF page";
    EXPECT_TRUE(screen.noteView()->cellAt(3)->thumbnail()->isVisible());
    EXPECT_FALSE(screen.noteView()->cellAt(3)->thumbnail()->hasImage());

    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        screen.resize(1920, 1080);
        EXPECT_FALSE(testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_feed_wide_") + suffix).isEmpty());
        screen.resize(420, 900);
        EXPECT_FALSE(testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_feed_narrow_") + suffix).isEmpty());
    });

    stopService();
    // Choosing another list while the service is down forces a fetch that has to fail.
    screen.toolOurFavs()->click();
    ASSERT_TRUE(waitFor([&] { return screen.noteView()->problemLabel()->isVisible(); }));
    EXPECT_EQ(screen.noteView()->problemLabel()->text(), QString::fromUtf8(community::screens::kServiceAwayText));
    EXPECT_FALSE(screen.noteView()->emptyLabel()->isVisible()) << "an unreachable list is not an empty one";
    testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_feed_service_away"));

    restartService();
    // Waits for both, since the problem line going away does not by itself mean that the new list
    // has been read.
    ASSERT_TRUE(waitFor([&] { return !screen.noteView()->problemLabel()->isVisible() && !screen.feed().isFetching(); }));
    // No editors' choices: the list says it is empty.
    EXPECT_EQ(screen.noteView()->rowCount(), 0);
    EXPECT_TRUE(screen.noteView()->emptyLabel()->isVisible());
    // Loading the first list again shows that the same transport works at the service's new
    // address.
    screen.toolLatest()->click();
    ASSERT_TRUE(waitFor([&] { return rowsDone(screen, 4); }));
}

TEST_F(CommunityFeedWindowTest, ScrollingToTheEndReadsTheNextPages)
{
    seed(3, 4);  // 12 notes, pages of 5
    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(800, 700);
    screen.show();
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    // Only the first page of 5 may be there before anyone scrolls.
    ASSERT_TRUE(waitFor([&] { return rowsDone(screen, 5); }));
    auto *bar = screen.noteView()->verticalScrollBar();
    // The 12 notes arrive as 5, 5 and 2, so the totals after each scroll are 10 and 12.
    for (int rows : {10, 12}) {
        // The maximum is read anew each time because the rows just added move the end further
        // down.
        bar->setValue(bar->maximum());
        // rowsDone() wants the exact number, so a single scroll that read two pages would fail
        // here at 10.
        ASSERT_TRUE(waitFor([&] { return rowsDone(screen, rows); })) << rows;
    }
    EXPECT_FALSE(screen.feed().hasMorePages());
}

}  // namespace
}  // namespace communitytest
