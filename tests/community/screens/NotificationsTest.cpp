// The notifications of the signed-in user: likes and comments on their notes and new followers, from
// other accounts against the service, newest first, with names and counts; and the panel in a window.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityNotifications.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNotificationViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "support/Screenshot.h"
#include "ui/components/views/CircleImageView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QUuid>

namespace communitytest {
namespace {

using community::screens::CommunityNotifications;
using Kind = CommunityNotifications::Row::Kind;

// Other accounts act on the viewer's notes through act(), straight over HTTP, and the tests then
// look at what the viewer's side makes of it, either in the notifications object alone or in the
// whole screen.
class NotificationsTest : public CommunityScreensFixture {
protected:
    void act(const SeededUser &who, const char *operation, const QJsonObject &body)
    {
        QJsonObject keyed = body;
        // A fresh key for each call, so that two actions with the same body still count as two.
        keyed.insert(QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        const auto answer = m_seeder->http().post(QStringLiteral("/v1/community/") + QLatin1String(operation), keyed, who.token);
        // A refusal ends only act(); the test goes on with the failure recorded.
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        // Records a little apart in time, so "newest first" has one answer.
        QThread::msleep(15);
    }
};

TEST_F(NotificationsTest, LikesCommentsAndFollowersOfTheViewerArriveNewestFirstWithNamesAndCounts)
{
    seed(3, 0);
    const QString note = publishNoteWithPage(*m_viewer, QStringLiteral("Tides"));
    // The order of these calls matters: the expected rows below are the same four actions read
    // backwards.
    act(m_users[0], "like", {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}});
    act(m_users[1], "like", {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}});
    act(m_users[1], "comment", {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("Lovely tables")}});
    act(m_users[2], "follow", {{QStringLiteral("userRecordName"), m_viewer->userRecordName}});
    // Someone else's note: nothing of it reaches the viewer.
    const QString othersNote = publishNoteWithPage(m_users[0], QStringLiteral("Not yours"));
    act(m_users[1], "like", {{QStringLiteral("noteRecordName"), othersNote}, {QStringLiteral("liked"), true}});

    CommunityNotifications notifications(m_transport, m_queue, m_viewer->userRecordName);
    notifications.load();
    // Rows can be present before their names and counts are, so each must be ready before its text
    // is compared. Asking for exactly 4 also catches the like on the other user's note: a fifth
    // row would let the wait run out.
    auto allReady = [&] {
        if (notifications.isLoading() || notifications.rows().size() != 4)
            return false;
        for (const auto &row : notifications.rows())
            if (!row.isReady())
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor(allReady)) << notifications.rows().size();
    EXPECT_TRUE(notifications.problem().isEmpty()) << notifications.problem().toStdString();
    // Both like rows say "+ 1 people" because the note has two likes and one liker is named: 2 - 1
    // = 1. That holds for writer0's row too, although writer0 was the first to like, so the number
    // follows the note's likes as they are now.
    const struct {
        Kind kind;
        const char *text;
    } expected[] = {
        {Kind::follow, "<b>writer2</b> followed you"},
        {Kind::comment, "<b>writer1</b> commented on your note <b>Tides</b>"},
        {Kind::like, "<b>writer1 + 1 people</b> now liked your note <b>Tides</b>"},
        {Kind::like, "<b>writer0 + 1 people</b> now liked your note <b>Tides</b>"},
    };
    // The wait above was asserted, so all four indexes exist.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(notifications.rows()[i].kind, expected[i].kind) << i;
        EXPECT_EQ(notifications.rows()[i].text(), QLatin1String(expected[i].text)) << i;
    }
    EXPECT_FALSE(notifications.hasMorePages());
}

TEST_F(NotificationsTest, ThePanelOpensFromTheHeaderInBothLooks)
{
    seed(1, 0);
    const QString note = publishNoteWithPage(*m_viewer, QStringLiteral("Tides"));
    act(m_users[0], "comment", {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("Thanks")}});
    // No viewer is set yet, so the screen starts signed out and the header must hide the
    // notifications button until one is.
    community::screens::SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 700);
    screen.show();
    screen.showList(community::screens::SocialMainViewController::NoteDisplayState::latest);
    EXPECT_FALSE(screen.toolNotifications()->isVisible()) << "signed out";
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    ASSERT_TRUE(screen.toolNotifications()->isVisible());
    screen.toolNotifications()->click();
    auto *view = screen.notificationsView();
    // The panel fills after the click, so both the row and the end of loading are awaited before
    // the label is read.
    ASSERT_TRUE(waitFor([&] { return view->rowCount() == 1 && !screen.notifications()->isLoading(); }));
    EXPECT_TRUE(view->rowLabel(0)->text().contains(QStringLiteral("commented on your note")));
    EXPECT_FALSE(view->emptyLabel()->isVisible());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_notifications_") + suffix);
    });
    // The queue belongs to the fixture and outlives the screen. It is emptied here so that no
    // operation is still at work when the screen is destroyed.
    ASSERT_TRUE(waitFor([&] { return m_queue.operationCount() == 0; }));
}

TEST_F(NotificationsTest, TheViewersRowShowsTheCountsOthersChangedOnceTheNotificationsAreRead)
{
    seed(1, 0);
    const QString note = publishNoteWithPage(*m_viewer, QStringLiteral("Tides"));
    community::screens::SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 800);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(community::screens::SocialMainViewController::NoteDisplayState::latest);
    // Looked up again at each use instead of being kept, since the list may replace its cells;
    // null unless there is exactly one row.
    auto cell = [&] { return screen.noteView()->rowCount() == 1 ? screen.noteView()->cellAt(0) : nullptr; };
    // A skeleton cell has no real counts yet, and a fetch still running could bring new ones
    // later. Both must be over for the zeros below to be a sound starting point.
    ASSERT_TRUE(waitFor([&] { return cell() && !cell()->isShowingSkeleton() && !screen.feed().isFetching(); }));
    EXPECT_EQ(cell()->likeButton()->text(), QStringLiteral("♡ 0"));
    EXPECT_EQ(cell()->commentsButton()->text(), QStringLiteral("0 comments"));

    // Someone likes and comments while the row is on screen; the notifications tell of both.
    act(m_users[0], "like", {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}});
    act(m_users[0], "comment", {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("Thanks")}});
    pressAt(screen.toolNotifications());
    // Two rows, one for the like and one for the comment. The test never reloads the feed, so the
    // new counts reach the cell by way of the notifications.
    ASSERT_TRUE(waitFor([&] { return screen.notificationsView()->rowCount() == 2 && !screen.notifications()->isLoading(); }));
    EXPECT_EQ(cell()->likeButton()->text(), QStringLiteral("♡ 1"));
    EXPECT_EQ(cell()->commentsButton()->text(), QStringLiteral("1 comment"));
    // The feed's own notes must agree with the labels, or a cell filled from them again would show
    // the old counts.
    EXPECT_EQ(screen.feed().notes().at(0).notelikescount, 1);
    EXPECT_EQ(screen.feed().notes().at(0).notecommentscount, 1);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_notifications_counts_") + suffix);
    });
    ASSERT_TRUE(waitFor([&] { return m_queue.operationCount() == 0; }));
}

// The colour at the top of a page's picture, where the fixture's pages and the picture below carry a band.
QColor topOf(const QImage &picture)
{
    // A twelfth of the way down lies well inside the band: in the 466 pixel high picture below
    // that is row 38, and the band covers rows 0 to 92.
    return picture.pixelColor(picture.width() / 2, picture.height() / 12);
}

bool redBand(const QColor &colour)
{
    // The limits leave room for colours shifted a little by scaling or encoding. White fails, as
    // its green and blue are 255.
    return colour.red() > 180 && colour.green() < 90 && colour.blue() < 90;
}

bool blueBand(const QColor &colour)
{
    // White fails here by its red of 255.
    return colour.blue() > 150 && colour.red() < 100;
}

// A like or comment row shows the note's first page: the picture it was published with, or, for a note
// published without one (or with bytes that are no picture), its page drawn from its slices. Every row
// shows who did it.
TEST_F(NotificationsTest, LikeAndCommentRowsShowTheirNotesFirstPage)
{
    seed(3, 0);
    QImage redTop(360, 466, QImage::Format_RGB32);
    redTop.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so the picture is finished before
    // its bytes are made.
    QPainter(&redTop).fillRect(QRect(0, 0, 360, 93), Qt::red);
    const QString withPicture = publishNoteWithPage(*m_viewer, QStringLiteral("Tides"), community::screens::publishedThumbnailBytes(redTop));
    const QString withNone = publishNoteWithPage(*m_viewer, QStringLiteral("Currents"));
    const QString withGarbage = publishNoteWithPage(*m_viewer, QStringLiteral("Waves"), QByteArray("no picture here"));
    // Each note gets one action only, so a note's record name finds a single row later.
    act(m_users[0], "like", {{QStringLiteral("noteRecordName"), withPicture}, {QStringLiteral("liked"), true}});
    act(m_users[1], "comment", {{QStringLiteral("noteRecordName"), withNone}, {QStringLiteral("text"), QStringLiteral("Clear")}});
    act(m_users[2], "like", {{QStringLiteral("noteRecordName"), withGarbage}, {QStringLiteral("liked"), true}});
    act(m_users[2], "follow", {{QStringLiteral("userRecordName"), m_viewer->userRecordName}});

    community::screens::SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 700);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(community::screens::SocialMainViewController::NoteDisplayState::latest);
    screen.toolNotifications()->click();
    CommunityNotifications *notifications = screen.notifications();
    ASSERT_TRUE(notifications);
    // A follow row never gets a picture, so it is left out of the thumbnail check; otherwise this
    // could not become true.
    const auto pictured = [&] {
        if (notifications->isLoading() || notifications->rows().size() != 4)
            return false;
        for (const auto &row : notifications->rows())
            if (!row.isReady() || (row.kind != Kind::follow && row.noteThumbnail.isNull()))
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor(pictured)) << notifications->rows().size();
    // The rows' widgets are laid out again at each change and shown at the event loop's next turn.
    auto *view = screen.notificationsView();
    // The count is tested first, so rowPhoto(3) is asked for only once there is a fourth row.
    ASSERT_TRUE(waitFor([&] { return view->rowCount() == 4 && view->rowPhoto(3)->isVisible(); }));

    // Each case names its note and the band expected at the top: red only in the supplied picture,
    // blue on the fixture's drawn page. The colour thus tells which of the two sources the
    // thumbnail came from.
    const struct {
        QString note;
        bool (*top)(const QColor &);
        const char *what;
    } cases[] = {
        {withPicture, redBand, "the picture the note was published with"},
        {withNone, blueBand, "published without a picture: its page drawn from its slices"},
        {withGarbage, blueBand, "published with bytes that are no picture: its page drawn from its slices"},
    };
    ASSERT_EQ(view->rowCount(), 4);
    for (const auto &c : cases) {
        // Rows are found by note, not by position, and -1 stays if none matches, which the
        // assertion below stops on before it is used as an index.
        int index = -1;
        for (int i = 0; i < notifications->rows().size(); ++i)
            if (notifications->rows()[i].noteRecordName == c.note)
                index = i;
        ASSERT_GE(index, 0) << c.what;
        const QImage picture = notifications->rows()[index].noteThumbnail;
        // The limit applies to the supplied picture and to the drawn pages alike.
        EXPECT_LE(picture.width(), CommunityNotifications::kThumbnailWidth) << c.what;
        EXPECT_GT(picture.height(), picture.width()) << c.what << ": the whole page, upright";
        EXPECT_TRUE(c.top(topOf(picture))) << c.what;
        QLabel *shown = view->rowThumbnail(index);
        ASSERT_TRUE(shown) << c.what;
        EXPECT_TRUE(shown->isVisible()) << c.what;
        // Grabs what the label really paints, since a correct image in the row's data could still
        // be cropped wrongly on screen.
        const QImage onScreen = shown->grab().toImage();
        // Sampled 3 pixels from the top edge: a label showing the middle of the page would have no
        // band there.
        EXPECT_TRUE(c.top(onScreen.pixelColor(onScreen.width() / 2, 3))) << c.what << ": the row shows the page from its top";
    }
    for (int i = 0; i < notifications->rows().size(); ++i) {
        if (notifications->rows()[i].kind == Kind::follow) {
            // The follow row still has a thumbnail label; it is hidden, not missing.
            EXPECT_FALSE(view->rowThumbnail(i)->isVisible()) << "a follow has no note";
        }
        // Who did it: the seeded users have no photo, so their initials.
        ASSERT_TRUE(view->rowPhoto(i));
        EXPECT_TRUE(view->rowPhoto(i)->isVisible());
        EXPECT_FALSE(view->rowPhoto(i)->image().isNull());
    }
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_notifications_pictures_") + suffix);
    });
    ASSERT_TRUE(waitFor([&] { return m_queue.operationCount() == 0; }));
}

}  // namespace
}  // namespace communitytest
