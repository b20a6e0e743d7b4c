// The users strip over the community's lists (Home, one's own notes, followed users, editors' choices,
// the count of waiting requests), the follow button of feed rows, and the rows' page slider, against
// the real service.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunityProfile.h"
#include "community/screens/FeedRowActions.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/SocialUserViewController.h"
#include "community/screens/UserStrip.h"
#include "community/screens/CommunityPage.h"
#include "support/Screenshot.h"
#include "ui/components/slider/PhotoSliderView.h"
#include "ui/components/views/ImageThumbView.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPdfWriter>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QToolButton>
#include <QUuid>

namespace communitytest {
namespace {

using namespace community::screens;

// A left click, pressed and let go at one point.
void click(QWidget *widget, QPoint at)
{
    // The position goes in twice, in the widget's own coordinates and mapped to the screen. The
    // press reports the left button as held and the release reports none, as in a real click.
    // sendEvent delivers both before it returns, so a caller can check the effect on its next
    // line.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(widget, &release);
}

class UserStripTest : public CommunityScreensFixture {
protected:
    // Sends one request to the community service as the given user and expects status 200. A
    // failed assertion here leaves only this helper: the test runs on, with the operation's name
    // and the answer's body in the log.
    void post(const char *operation, const QJsonObject &body, const SeededUser &as)
    {
        // The body is const, so the key goes into a copy. Each call draws a new random key, so two
        // calls with equal bodies still carry different ones.
        QJsonObject withKey = body;
        withKey.insert(QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        const auto answer = m_seeder->http().post(QStringLiteral("/v1/community/") + QLatin1String(operation), withKey, as.token);
        ASSERT_EQ(answer.status, 200) << operation << answer.body.toStdString();
    }
    // Saves the user's own profile with isPublic off, sending the user name along with the flag.
    // From then on a follow of this user becomes a request that waits, which two of the tests
    // build on.
    void makePrivate(const SeededUser &user)
    {
        post("profile/save", {{QStringLiteral("userName"), user.userName}, {QStringLiteral("isPublic"), false}}, user);
    }
    // Runs the service's binary a second time, as a separate process, on the data path of the
    // service under test. The call blocks until that process ends, so the right is in place before
    // the next request goes out.
    void grantAdmin(const SeededUser &user)
    {
        QProcess grant;
        grant.start(rsharness::binaryPath(), {QStringLiteral("--grant-admin"), user.userName, QStringLiteral("--data"), m_service->dataPath()});
        // This also fails when the process could not be started at all, so a missing binary shows
        // up here and not as a wrong exit code.
        ASSERT_TRUE(grant.waitForFinished(30000));
        ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();
    }
};

TEST_F(UserStripTest, TheStripShowsHomeOneselfTheFollowedAndTheEditorsChoicesAndOpensThem)
{
    // Three writers without any notes; the notes this test needs are published one by one below,
    // so the expected counts can be read from these lines.
    seed(3, 0);
    publishNoteWithPage(m_users[0], QStringLiteral("Tides"));
    const QString chosen = publishNoteWithPage(m_users[1], QStringLiteral("Comets"));
    publishNoteWithPage(*m_viewer, QStringLiteral("Mine"));
    post("follow", {{QStringLiteral("userRecordName"), m_users[0].userRecordName}}, *m_viewer);
    post("follow", {{QStringLiteral("userRecordName"), m_users[1].userRecordName}}, *m_viewer);
    // The grant has to come before the next request, which marks the note as an editors' choice in
    // writer2's name.
    grantAdmin(m_users[2]);
    post("note/editorsChoice", {{QStringLiteral("noteRecordName"), chosen}, {QStringLiteral("editorsChoice"), true}}, m_users[2]);
    // The viewer is private: a follow from writer2 waits for an answer.
    makePrivate(*m_viewer);
    post("follow", {{QStringLiteral("userRecordName"), m_viewer->userRecordName}}, m_users[2]);

    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1200, 800);
    screen.show();
    EXPECT_FALSE(screen.userView()) << "no strip while nobody is signed in";
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    UserStrip *strip = screen.userStrip();
    ASSERT_TRUE(strip);
    // Four users are Home, the viewer's own item and the two followed writers; writer2 only asked
    // to follow the viewer and adds none. Home is left out of the icon check, while the other
    // items and the editors' choice must have their pictures before the screenshots are taken.
    ASSERT_TRUE(waitFor([&] {
        if (!strip->isSettled() || strip->users().size() != 4 || strip->editorsChoice().size() != 1)
            return false;
        for (const UserPageItem &item : strip->users())
            if (item.kind != UserPageItem::Kind::Home && item.icon.isNull())
                return false;
        return !strip->editorsChoice().first().icon.isNull();
    }));
    const auto &users = strip->users();
    EXPECT_EQ(users[0].kind, UserPageItem::Kind::Home);
    EXPECT_EQ(users[1].kind, UserPageItem::Kind::OwnShares);
    EXPECT_EQ(users[1].title, QStringLiteral("Your Shares"));
    EXPECT_EQ(users[1].userName, m_viewer->userName);
    // The strip may list the two followed writers in either order, so their titles are sorted
    // first. The expected list is not sorted, so writer0's name has to sort before writer1's.
    QStringList followed{users[2].title, users[3].title};
    followed.sort();
    EXPECT_EQ(followed, (QStringList{m_users[0].userName, m_users[1].userName}));
    EXPECT_EQ(strip->editorsChoice().first().recordName, m_users[1].userRecordName) << "an editors' choice opens its author";
    EXPECT_EQ(strip->editorsChoice().first().title, m_users[1].userName);
    // The count is empty until it has been read, which a settled strip does not promise, so it
    // gets a wait of its own. The one request is writer2's follow of the private viewer.
    ASSERT_TRUE(waitFor([&] { return strip->requestsCount().has_value(); }));
    EXPECT_EQ(*strip->requestsCount(), 1);
    EXPECT_EQ(screen.toolRequests()->text(), QStringLiteral("Requests · 1"));
    EXPECT_FALSE(screen.userView()->collectionView()->separatorRect().isEmpty());

    // Runs once per theme and saves a wide and a narrow picture each time; the suffix keeps the
    // themes' pictures apart.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        screen.resize(1200, 800);
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_users_strip_") + suffix);
        screen.resize(420, 900);
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_users_strip_narrow_") + suffix);
    });
    // The last theme left the window 420 wide; the clicks below are aimed at the items as laid out
    // at full width.
    screen.resize(1200, 800);

    // A followed user's item opens their page; Home goes back to the latest notes.
    auto *collection = screen.userView()->collectionView();
    // Finds writer0's place, as the order of the followed is not fixed: if users[2] is writer1,
    // writer0 is item 3.
    const int writer = users[2].recordName == m_users[0].userRecordName ? 2 : 3;
    click(collection, collection->itemRect(writer).center());
    EXPECT_EQ(collection->selectedIndex(), writer);
    EXPECT_EQ(screen.noteDisplayState(), SocialMainViewController::NoteDisplayState::profile);
    // writer0 published one note, so the page settles at one row, down from the three of the
    // latest list. Waiting for the page and the feed as well keeps the checks below from reading a
    // list that is still loading.
    ASSERT_TRUE(waitFor([&] { return !screen.page().isBusy() && !screen.feed().isFetching() && screen.noteView()->rowCount() == 1; }));
    EXPECT_EQ(screen.page().showing().userrecordname, m_users[0].userRecordName);
    EXPECT_EQ(screen.feed().notes().first().userrecordname, m_users[0].userRecordName) << "the page lists the user's notes";
    // Moves to another list first, so that the state checked after the click is one that the click
    // on Home had to bring about.
    screen.showList(SocialMainViewController::NoteDisplayState::ourfavs);
    click(collection, collection->itemRect(0).center());
    EXPECT_EQ(screen.noteDisplayState(), SocialMainViewController::NoteDisplayState::latest);
}

TEST_F(UserStripTest, ARowsFollowButtonFollowsItsOwnerOnEveryRowAndTheStripFollows)
{
    seed(2, 2);  // writer0 public, writer1 private
    makePrivate(m_users[1]);
    publishNoteWithPage(*m_viewer, QStringLiteral("Mine"));
    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 900);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    auto &feed = screen.feed();
    // Maps each owner to the follow state of their rows. Rows of one owner share a key and the
    // last one wins, so this cannot show whether all rows agree; the loop after the first follow
    // checks them one by one. An owner without a row yields an empty optional, which equals no
    // number.
    auto followStates = [&] {
        QHash<QString, std::optional<int>> states;
        for (const NoteShowing &row : feed.notes())
            states.insert(row.userrecordname, row.isfollowed);
        return states;
    };
    // Five notes are two from each of the two writers plus the viewer's own. The state is an
    // optional that is empty until known, and the test is for its presence, not its value: 0 is a
    // real state, that of following.
    ASSERT_TRUE(waitFor([&] {
        if (feed.notes().size() != 5 || feed.isFetching())
            return false;
        for (const NoteShowing &row : feed.notes())
            if (!row.isfollowed)
                return false;
        return true;
    }));
    EXPECT_EQ(followStates().value(m_viewer->userRecordName), NoteShowing::kOwnNote);
    EXPECT_EQ(followStates().value(m_users[0].userRecordName), NoteShowing::kNotFollowing);
    // Finds the first row of an owner, or null if there is none. It relies on row i of the view
    // showing note i of the feed, so both are read with the same index.
    auto cellOf = [&](const QString &owner) -> SocialNoteTableCell * {
        for (int i = 0; i < screen.noteView()->rowCount(); ++i)
            if (feed.notes().at(i).userrecordname == owner)
                return screen.noteView()->cellAt(i);
        return nullptr;
    };
    ASSERT_TRUE(cellOf(m_viewer->userRecordName));
    EXPECT_FALSE(cellOf(m_viewer->userRecordName)->followButton()->isVisible()) << "one does not follow oneself";
    SocialNoteTableCell *publicRow = cellOf(m_users[0].userRecordName);
    ASSERT_TRUE(publicRow && publicRow->followButton()->isVisible());
    EXPECT_EQ(publicRow->followButton()->text(), QStringLiteral("FOLLOW"));

    publicRow->followButton()->click();
    // 0 stands for following, reached at once because writer0 is public.
    ASSERT_TRUE(waitFor([&] { return followStates().value(m_users[0].userRecordName) == 0; }));
    for (int i = 0; i < screen.noteView()->rowCount(); ++i) {
        if (feed.notes().at(i).userrecordname == m_users[0].userRecordName) {
            EXPECT_FALSE(screen.noteView()->cellAt(i)->followButton()->isVisible()) << "following: every row of the owner";
        }
    }
    // The strip reads whom the viewer follows again.
    ASSERT_TRUE(waitFor([&] {
        // Matches by record name and not by position, as the place of a newly followed user in the
        // strip is not fixed.
        for (const UserPageItem &item : screen.userStrip()->users())
            if (item.recordName == m_users[0].userRecordName)
                return true;
        return false;
    }));

    SocialNoteTableCell *privateRow = cellOf(m_users[1].userRecordName);
    ASSERT_TRUE(privateRow);
    privateRow->followButton()->click();
    // writer1 is private, so the same click ends in 1, a request that waits for an answer, and not
    // in 0.
    ASSERT_TRUE(waitFor([&] { return followStates().value(m_users[1].userRecordName) == 1; }));
    // The cell is looked up again, so the checks do not depend on the old one having outlived the
    // feed's update.
    privateRow = cellOf(m_users[1].userRecordName);
    EXPECT_EQ(privateRow->followButton()->text(), QStringLiteral("REQUESTED"));
    EXPECT_FALSE(privateRow->followButton()->isEnabled());
    testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_row_follow"));

    // Signed out, following asks to sign in first.
    QStringList alerts;
    QObject::connect(&screen.rowActions(), &FeedRowActions::alertRequested, [&](const QString &text) { alerts << text; });
    // Only the row actions are told that nobody is signed in; the screen keeps its viewer and its
    // rows, so there is still a note to follow.
    screen.rowActions().setViewer(QString(), false);
    // Called directly and not through a button. The alert must come before the call returns, since
    // the next line checks it without waiting, and it must be the only one.
    screen.rowActions().follow(feed.notes().first().noterecordname);
    EXPECT_EQ(alerts, QStringList{QString::fromUtf8(kPleaseSignInText)});
}

TEST_F(UserStripTest, ARowsSliderShowsEveryPageOfItsNoteAsItComesToThem)
{
    seed(1, 0);
    // Three slices of one page each, every page a drawn PDF.
    QByteArray pdf;
    {
        // The inner block matters: painter, writer and buffer go away in reverse order at its end,
        // which finishes the PDF. Before that the bytes in pdf are not a complete document.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        // Colours the upper half, so a drawn page can be told from a blank one in the screenshot.
        painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 2), QColor(30, 160, 90));
    }
    ASSERT_TRUE(m_seeder->publishNote(m_users[0], QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), 3, 0,
                                      QString(), pdf));
    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(900, 900);
    screen.show();
    // No viewer is set in this test: the row and its pages have to load for a reader who is not
    // signed in.
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    ASSERT_TRUE(waitFor([&] { return screen.noteView()->rowCount() == 1 && screen.noteView()->cellAt(0)->pageSlider()->isVisible(); }));
    SocialNoteTableCell *cell = screen.noteView()->cellAt(0);
    auto *slider = cell->pageSlider();
    // All three image views exist from the start, with or without their pictures; the waits below
    // are for the pictures alone.
    ASSERT_EQ(slider->imageViews().size(), 3);
    EXPECT_EQ(cell->pageLabel()->text(), QStringLiteral("1 of 3 Pages"));
    // Checked without a wait, so the slider may only become visible once its first page has a
    // picture.
    EXPECT_FALSE(slider->imageViews()[0]->image().isNull());
    // The next page is asked for as soon as the first is shown.
    ASSERT_TRUE(waitFor([&] { return !slider->imageViews()[1]->image().isNull(); }));
    // Pages count from 0 here and from 1 in the label, so page 2 reads as "3 of 3". The label must
    // be right straight after the jump, while the page's picture may still be on its way.
    slider->scrollToPage(2, false);
    EXPECT_EQ(cell->pageLabel()->text(), QStringLiteral("3 of 3 Pages"));
    ASSERT_TRUE(waitFor([&] { return !slider->imageViews()[2]->image().isNull(); }));
    testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_row_slider"));
}

}  // namespace
}  // namespace communitytest
