// Users' and tags' pages in the feed against the real service: reached from a row's owner, a row's
// tag and the search; their header row's counts and follow change on both sides; the row's menu offers
// what the viewer's role allows and the service decides.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunityPage.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/SocialSearchViewController.h"
#include "community/screens/SocialUserTableCell.h"
#include "support/Screenshot.h"
#include "ui/components/views/CircleImageView.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>

namespace communitytest {
namespace {

using community::screens::CommunityFeed;
using community::screens::CommunityPage;
using community::screens::SocialMainViewController;
using community::screens::SocialUserTableCell;
using Entry = CommunityPage::MenuEntry;

// Works on the service from two sides: `post`, `grantAdmin` and `statusOf` go to it directly,
// while `paneOf` and `pageAs` go through the client code under test. A result can thus be checked
// against the service and not just against what the client believes.
class UserPageTest : public CommunityScreensFixture {
protected:
    // Sends one write as the user whose token is given, checks the HTTP status and returns the
    // answer's JSON. A refusal is tested by passing its status as `expected`; an answer that is no
    // JSON object comes back as an empty one.
    QJsonObject post(const char *operation, const QJsonObject &body, const SeededUser &as, int expected = 200)
    {
        QJsonObject withKey = body;
        // A fresh key for each call makes it a write of its own. With a repeated key, a second
        // call could be taken for a retry of the first.
        withKey.insert(QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        const auto answer = m_seeder->http().post(QStringLiteral("/v1/community/") + QLatin1String(operation), withKey, as.token);
        EXPECT_EQ(answer.status, expected) << operation << answer.body.toStdString();
        return QJsonDocument::fromJson(answer.body).object();
    }
    // Makes the user an administrator by running the service's own binary on the data folder of
    // the test's service. This is the role the service goes by; the `isAdmin` flags below only
    // tell the client.
    void grantAdmin(const SeededUser &user)
    {
        QProcess grant;
        grant.start(rsharness::binaryPath(), {QStringLiteral("--grant-admin"), user.userName, QStringLiteral("--data"), m_service->dataPath()});
        // False as well when the process could not be started. A failed ASSERT leaves just this
        // helper, not the test that called it.
        ASSERT_TRUE(grant.waitForFinished(30000));
        ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();
    }
    // A pane of `viewer`, shown, signed in.
    std::unique_ptr<SocialMainViewController> paneOf(const SeededUser &viewer, bool isAdmin = false)
    {
        // The viewer seeded by the fixture shares its transport; another user gets a transport of
        // their own, so that the pane's requests are made as that user.
        auto pane = std::make_unique<SocialMainViewController>(viewer.token == m_viewer->token ? m_transport : transportOf(viewer), m_queue);
        pane->resize(1100, 820);
        pane->show();
        pane->setViewerUserRecordName(viewer.userRecordName, isAdmin);
        return pane;
    }
    // True once the pane is on a page and both the page and its feed are idle; the two are read
    // separately, so either alone could be early. It says nothing about success: a tag nobody used
    // settles as well. Tests that need certain rows or a certain button text add that to the wait.
    static bool pageSettled(SocialMainViewController &pane)
    {
        return pane.noteDisplayState() == SocialMainViewController::NoteDisplayState::profile && !pane.page().isBusy() &&
               !pane.pageRow()->isShowingSkeleton() && !pane.feed().isFetching();
    }
    static QString followText(SocialMainViewController &pane) { return pane.pageRow()->followButton()->text(); }
    // A page as `viewer` sees it, headless.
    std::unique_ptr<CommunityPage> pageAs(const SeededUser &viewer, const SeededUser &user, bool isAdmin = false)
    {
        // Transports are chosen as in paneOf; without a window, the page's values and menu entries
        // are read straight from the object.
        auto page = std::make_unique<CommunityPage>(viewer.token == m_viewer->token ? m_transport : transportOf(viewer), m_queue);
        page->setViewer(viewer.userRecordName, isAdmin);
        page->showUser(user.userRecordName);
        // The page is handed back even when this wait fails, with the failure recorded, so the
        // caller's own checks still run.
        EXPECT_TRUE(waitFor([&] { return !page->isBusy() && page->showing().isComplete(); }));
        return page;
    }
    // Reads the account's status with the user's own token. In these tests 0 is an account in use,
    // -1 a suspended one and -2 a deleted one.
    int statusOf(const SeededUser &user)
    {
        const auto answer = m_seeder->http().post(QStringLiteral("/v1/community/me"), QJsonObject{}, user.token);
        // An answer without a status gives 99, which none of the checks expects; a default of 0
        // would let a failed request pass for an account in use.
        return QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("status")).toInt(99);
    }
};

TEST_F(UserPageTest, AnOwnersNameOpensTheirPageWhereAFollowMovesTheCountsOnBothSides)
{
    seed(2, 0);
    publishNoteWithPage(m_users[0], QStringLiteral("Tides"));
    publishNoteWithPage(m_users[1], QStringLiteral("Comets"));
    // Made private after publishing. The note stays in the latest list, as the two rows awaited
    // below show.
    post("profile/save", {{QStringLiteral("userName"), m_users[1].userName}, {QStringLiteral("isPublic"), false}}, m_users[1]);

    auto pane = paneOf(*m_viewer);
    pane->showList(SocialMainViewController::NoteDisplayState::latest);
    // The row count is tested first, so cellAt(1) is reached only when a second row exists. The
    // skeleton has to be gone too, because the owner's label is read next.
    ASSERT_TRUE(waitFor([&] { return pane->noteView()->rowCount() == 2 && !pane->noteView()->cellAt(1)->isShowingSkeleton(); }));
    // "Comets" is the newest; the second row is the public writer's.
    auto *owner = pane->noteView()->cellAt(1)->findChild<QLabel *>(QStringLiteral("owner"));
    ASSERT_NE(owner, nullptr);
    // The signal a label sends when its link is clicked, with the link's target as the argument.
    emit owner->linkActivated(QStringLiteral("profile"));
    // The list shrinks from two rows to one here, which shows that it now holds the page's notes
    // and no longer the latest ones.
    ASSERT_TRUE(waitFor([&] {
        return pageSettled(*pane) && pane->noteView()->rowCount() == 1 && !pane->noteView()->cellAt(0)->isShowingSkeleton();
    }));
    SocialUserTableCell *row = pane->pageRow();
    EXPECT_EQ(pane->noteView()->headerRow(), row);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(pane->feed().notes().first().notename, QStringLiteral("Tides")) << "only the user's own notes";
    EXPECT_EQ(row->nameLabel()->text(), m_users[0].userName);
    EXPECT_EQ(row->postsLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(row->followersLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(row->followingsLabel()->text(), QStringLiteral("0"));
    EXPECT_FALSE(row->photoView()->isRoundRect()) << "a user's picture is round";
    EXPECT_EQ(followText(*pane), QStringLiteral("FOLLOW"));
    ASSERT_TRUE(row->followButton()->isEnabled());
    EXPECT_FALSE(pane->toolLatest()->isChecked()) << "no tool is chosen on a page";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(pane.get(), QStringLiteral("community_userpage_") + suffix);
        // Taken narrow as well, then set back to the full width, so that each theme and the rest
        // of the test start from the same size.
        pane->resize(420, 900);
        testsupport::saveWindowScreenshot(pane.get(), QStringLiteral("community_userpage_narrow_") + suffix);
        pane->resize(1100, 820);
    });

    pressAt(row->followButton());
    // pageSettled alone could still be true of the page as it was before the press, so the wait
    // also asks for the new button text.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && followText(*pane) == QStringLiteral("FOLLOWING"); }));
    EXPECT_FALSE(row->followButton()->isEnabled());
    EXPECT_EQ(row->followersLabel()->text(), QStringLiteral("1")) << "the followers count as the service holds it";
    // Zero means followed here, not "no". The page's own `isfollowing`, used further down, has the
    // same zero beside -1 for not following and 1 for a request that waits.
    EXPECT_EQ(pane->feed().notes().first().isfollowed, 0) << "the user's rows show the follow";

    // The other side: the followed user's own page counts the follower and offers no follow.
    auto theirs = paneOf(m_users[0]);
    // This pane is new and reads the page as the followed user, so the 1 below comes from the
    // service and not from a count the first pane kept.
    theirs->showUserProfile(m_users[0].userRecordName);
    ASSERT_TRUE(waitFor([&] { return pageSettled(*theirs) && theirs->noteView()->rowCount() == 1; }));
    EXPECT_EQ(theirs->pageRow()->followersLabel()->text(), QStringLiteral("1"));
    EXPECT_FALSE(theirs->pageRow()->followButton()->isVisible()) << "nobody follows themselves";
    // And the viewer's own page (My Profile, with the profile panel) counts the following.
    pressAt(pane->toolOwnProfile());
    // The writer's page was settled already, so isOwnPage is what tells that the viewer's page has
    // taken its place.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && pane->page().isOwnPage(); }));
    EXPECT_EQ(pane->pageRow()->followingsLabel()->text(), QStringLiteral("1"));
    EXPECT_TRUE(pane->panel()->isVisible());

    // A private user: the follow becomes a request, which counts nothing yet.
    pane->showUserProfile(m_users[1].userRecordName);
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && followText(*pane) == QStringLiteral("FOLLOW"); }));
    pressAt(pane->pageRow()->followButton());
    // The same press gives another result than on the public writer's page: there the count went
    // from 0 to 1, here it stays 0 until the request is granted.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && followText(*pane) == QStringLiteral("REQUESTED"); }));
    EXPECT_FALSE(pane->pageRow()->followButton()->isEnabled());
    EXPECT_EQ(pane->pageRow()->followersLabel()->text(), QStringLiteral("0"));
}

TEST_F(UserPageTest, ATagOfARowOrOfTheSearchOpensItsPageAndFollowingTheTagIsCounted)
{
    seed(1, 0);
    publishNoteWithPage(m_users[0], QStringLiteral("Saturn"));
    publishNoteWithPage(m_users[0], QStringLiteral("Uranus"));
    auto pane = paneOf(*m_viewer);
    pane->showList(SocialMainViewController::NoteDisplayState::latest);
    ASSERT_TRUE(waitFor([&] { return pane->noteView()->rowCount() == 2 && !pane->noteView()->cellAt(0)->isShowingSkeleton(); }));
    QLabel *description = pane->noteView()->cellAt(0)->descriptionLabel();
    // The link names the tag without its hash, while the page's title below shows it with one.
    EXPECT_TRUE(description->text().contains(QStringLiteral("href=\"tag:rings\""))) << description->text().toStdString();
    emit description->linkActivated(QStringLiteral("tag:rings"));

    // The latest list had two rows as well, so the count cannot tell the two apart; pageSettled's
    // test for the profile state does.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && pane->noteView()->rowCount() == 2; }));
    SocialUserTableCell *row = pane->pageRow();
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("#rings"));
    EXPECT_EQ(row->bioLabel()->text(), QStringLiteral("See posts from this tag."));
    EXPECT_EQ(row->postsLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(row->followersLabel()->text(), QStringLiteral("0"));
    EXPECT_FALSE(row->followingsLabel()->isVisible()) << "a tag follows nobody";
    EXPECT_TRUE(row->photoView()->isRoundRect());
    EXPECT_EQ(followText(*pane), QStringLiteral("FOLLOW"));
    // The page's picture is the first drawn page of its notes.
    ASSERT_TRUE(waitFor([&] { return pane->page().showing().userphoto && !pane->page().showing().userphoto->isNull(); }));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(pane.get(), QStringLiteral("community_tagpage_") + suffix);
    });

    // From here the tag's follower count goes 0, 1, 2 and back to 1, as two users follow and one
    // of them leaves again.
    pressAt(row->followButton());
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && followText(*pane) == QStringLiteral("FOLLOWING"); }));
    EXPECT_EQ(row->followersLabel()->text(), QStringLiteral("1"));
    EXPECT_FALSE(row->followButton()->isEnabled());

    // Another user finds the tag in the search, sees the follower and follows too.
    auto theirs = paneOf(m_users[0]);
    pressAt(theirs->toolSearch());
    for (const QChar key : QStringLiteral("ri")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QCoreApplication::sendEvent(theirs->searchView()->searchBar(), &press);
    }
    QListWidget *hits = theirs->searchView()->results();
    QListWidgetItem *tagHit = nullptr;
    // The hits arrive after the typing, so each try walks the list again. The item found is used
    // right after the wait, before the list can be filled anew.
    ASSERT_TRUE(waitFor([&] {
        // The kind of a hit is kept in the item's user data, so a user's row is not mistaken for
        // the tag's.
        for (int i = 0; i < hits->count(); ++i)
            if (hits->item(i)->data(Qt::UserRole).toString() == QStringLiteral("tag"))
                tagHit = hits->item(i);
        return tagHit != nullptr;
    }));
    // An item view takes its mouse events on the viewport, and visualItemRect answers in the
    // viewport's coordinates, so the point needs no mapping.
    pressAt(hits->viewport(), hits->visualItemRect(tagHit).center());
    ASSERT_TRUE(waitFor([&] { return pageSettled(*theirs) && theirs->noteView()->rowCount() == 2; }));
    EXPECT_TRUE(theirs->noteView()->isVisible()) << "the page replaces the search";
    EXPECT_EQ(theirs->pageRow()->followersLabel()->text(), QStringLiteral("1"));
    pressAt(theirs->pageRow()->followButton());
    ASSERT_TRUE(waitFor([&] { return pageSettled(*theirs) && followText(*theirs) == QStringLiteral("FOLLOWING"); }));
    EXPECT_EQ(theirs->pageRow()->followersLabel()->text(), QStringLiteral("2"));

    // Signed out, a tag's page lists as usual, and Follow asks to sign in first.
    {
        // Signed out because no viewer's record name is set on it; the transport is the same one
        // the viewer's pane uses.
        SocialMainViewController signedOut(m_transport, m_queue);
        signedOut.resize(900, 700);
        signedOut.show();
        // Given with a hash and a capital letter, and still the same page as "rings": two notes
        // and two followers.
        signedOut.showTagProfile(QStringLiteral("#Rings"));
        ASSERT_TRUE(waitFor([&] { return pageSettled(signedOut) && signedOut.noteView()->rowCount() == 2; }));
        EXPECT_EQ(signedOut.pageRow()->followersLabel()->text(), QStringLiteral("2"));
        EXPECT_EQ(followText(signedOut), QStringLiteral("FOLLOW"));
        pressAt(signedOut.pageRow()->followButton());
        // Looked up straight after the press, so the alert has to be open by then as a child of
        // the pane, without holding up the call that opened it.
        auto *alert = signedOut.findChild<QMessageBox *>(QStringLiteral("communityalert"));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Please sign in"));
        alert->close();
    }

    // A tag followed may be unfollowed from its page's menu: the service's count goes back, and the
    // page read again agrees.
    EXPECT_EQ(theirs->page().menuEntries(), QList<Entry>{Entry::unfollow});
    theirs->page().run(Entry::unfollow);
    ASSERT_TRUE(waitFor([&] { return pageSettled(*theirs) && followText(*theirs) == QStringLiteral("FOLLOW"); }));
    // Only this user's follow is taken back; the first viewer's still counts.
    EXPECT_EQ(theirs->pageRow()->followersLabel()->text(), QStringLiteral("1"));
    EXPECT_TRUE(theirs->pageRow()->followButton()->isEnabled());
    EXPECT_EQ(theirs->page().menuEntries(), QList<Entry>{Entry::follow});
    // Opening the page again reads it from the service, so the next checks do not rest on what the
    // page changed in its own copy.
    theirs->showTagProfile(QStringLiteral("rings"));
    ASSERT_TRUE(waitFor([&] { return pageSettled(*theirs) && theirs->noteView()->rowCount() == 2; }));
    EXPECT_EQ(followText(*theirs), QStringLiteral("FOLLOW"));
    EXPECT_EQ(theirs->pageRow()->followersLabel()->text(), QStringLiteral("1"));

    // The service away while the page is open: the page says so, and reads itself again when it is back.
    stopService();
    pane->showUserProfile(m_users[0].userRecordName);
    pane->feed().setRetryInterval(200);
    // Looks at the page alone, since pageSettled would also ask the feed to be idle, and the feed
    // may be trying again while the service is away.
    ASSERT_TRUE(waitFor([&] { return !pane->page().isBusy() && !pane->page().problem().isEmpty(); }));
    EXPECT_FALSE(pane->pageRow()->isShowingSkeleton()) << "a page that failed does not stay loading";
    EXPECT_TRUE(pane->pageRow()->problemLabel()->isVisible());
    restartService();
    // Nothing asks for the page after the restart, so the pane has to recover by itself, and both
    // halves must: the page without a problem and the feed with its two rows. The wait is given a
    // longer limit than the others, and the message shows which half is behind.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && pane->page().problem().isEmpty() && pane->noteView()->rowCount() == 2; }, 30))
        << pane->page().problem().toStdString() << " / " << pane->feed().serviceProblem().toStdString() << " rows "
        << pane->noteView()->rowCount() << " busy " << pane->page().isBusy() << " skeleton " << pane->pageRow()->isShowingSkeleton();
    EXPECT_EQ(pane->pageRow()->nameLabel()->text(), m_users[0].userName);

    // A tag nobody used: the page says so and its row stops loading.
    pane->showTagProfile(QStringLiteral("nothinghere"));
    // Settled here means finished, not found: the page ends with its message visible and an empty
    // list.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane); }));
    EXPECT_TRUE(pane->pageRow()->problemLabel()->isVisible());
    EXPECT_EQ(pane->noteView()->rowCount(), 0);
}

TEST_F(UserPageTest, TheMenuOffersWhatTheViewersRoleAllowsAndTheServiceDecides)
{
    seed(2, 0);
    publishNoteWithPage(m_users[0], QStringLiteral("Tides"));
    // Only this user is an administrator on the service. The cases below set the client's flag
    // separately, which lets one of them claim a role it does not have.
    grantAdmin(m_users[1]);
    const SeededUser &writer = m_users[0];
    const SeededUser &admin = m_users[1];

    const struct {
        const char *what;
        const SeededUser *viewer;
        const SeededUser *shown;
        // What the client is told about the viewer. The entries are built from this, which is why
        // the last case gets the same menu as the real administrator.
        bool isAdmin;
        QList<Entry> entries;
    } cases[] = {
        {"someone else, not followed", &*m_viewer, &writer, false, {Entry::follow}},
        {"one's own page, public", &*m_viewer, &*m_viewer, false, {Entry::makeMePrivate}},
        {"an administrator's own page", &admin, &admin, true, {Entry::makeMePrivate}},
        {"an administrator on another", &admin, &writer, true, {Entry::follow, Entry::suspendAccount, Entry::deleteAccount}},
        {"a non-administrator who says they are one", &*m_viewer, &writer, true, {Entry::follow, Entry::suspendAccount, Entry::deleteAccount}},
    };
    for (const auto &c : cases) {
        // Names the case in each failure below it, including one raised inside pageAs.
        SCOPED_TRACE(c.what);
        auto page = pageAs(*c.viewer, *c.shown, c.isAdmin);
        // The order counts too, as lists are compared. An administrator gets no Suspend or Delete
        // on their own page.
        EXPECT_EQ(page->menuEntries(), c.entries);
    }
    // The client's word is not the service's: a viewer who is no administrator is refused, nothing changes.
    {
        auto forged = pageAs(*m_viewer, writer, true);
        forged->run(Entry::suspendAccount);
        ASSERT_TRUE(waitFor([&] { return !forged->isBusy(); }));
        // The menu offered the entry, but the service refuses this token. The page has to report
        // that, and the writer's status, read from the service, is still 0.
        EXPECT_FALSE(forged->problem().isEmpty());
        EXPECT_EQ(statusOf(writer), 0);
    }

    // A user followed may be unfollowed: both counts go back on the service.
    auto page = pageAs(*m_viewer, writer);
    page->follow();
    // Traced through the values: following takes `isfollowing` from -1 to 0 and the followers from
    // 0 to 1, and unfollowing takes both back.
    ASSERT_TRUE(waitFor([&] { return !page->isBusy() && page->showing().isfollowing == 0; }));
    EXPECT_EQ(page->showing().userfollowers, 1);
    EXPECT_EQ(page->menuEntries(), QList<Entry>{Entry::unfollow});
    page->run(Entry::unfollow);
    ASSERT_TRUE(waitFor([&] { return !page->isBusy() && page->showing().isfollowing == -1; }));
    EXPECT_EQ(page->showing().userfollowers, 0);
    // Read through a new page of the viewer, so the other side of the unfollow is checked as the
    // service has it.
    EXPECT_EQ(pageAs(*m_viewer, *m_viewer)->showing().userfollowings, 0);
    // A request waiting leaves a non-administrator nothing to offer: no menu at all.
    post("profile/save", {{QStringLiteral("userName"), writer.userName}, {QStringLiteral("isPublic"), false}}, writer);
    page->follow();
    // The same page and the same call as before, but the writer has become private, so the answer
    // is 1, a request, and not 0.
    ASSERT_TRUE(waitFor([&] { return !page->isBusy() && page->showing().isfollowing == 1; }));
    EXPECT_TRUE(page->menuEntries().isEmpty());
    post("profile/save", {{QStringLiteral("userName"), writer.userName}, {QStringLiteral("isPublic"), true}}, writer);

    // Private and public again, on the service.
    auto own = pageAs(*m_viewer, *m_viewer);
    own->run(Entry::makeMePrivate);
    // The entry turning into its opposite shows that the change has gone through; being idle alone
    // could be the state before it.
    ASSERT_TRUE(waitFor([&] { return !own->isBusy() && own->menuEntries() == QList<Entry>{Entry::makeMePublic}; }));
    // Checked from outside: the writer tries to follow, and the service answers 1, the value for a
    // request. A missing status would read as 0 and fail.
    EXPECT_EQ(post("follow", {{QStringLiteral("userRecordName"), m_viewer->userRecordName}}, writer).value(QStringLiteral("status")).toInt(), 1)
        << "a private profile is asked";

    // The administrator's window: Suspend asks first, Cancel writes nothing, Suspend suspends.
    auto pane = paneOf(admin, true);
    // This pane has both the client's flag and the role granted on the service, so its writes are
    // accepted, unlike those of the forged page above.
    pane->showUserProfile(writer.userRecordName);
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && pane->noteView()->rowCount() == 1; }));
    ASSERT_TRUE(pane->pageRow()->menuButton()->isVisible());
    // Opens the row's menu, checks its texts, triggers Suspend and returns the question that
    // follows, or null if there is none. It is run twice, for Cancel and for Suspend, so it has to
    // leave no old menu behind. The cast gives both returns the same type, which the lambda needs.
    auto suspendFromMenu = [&] {
        pressAt(pane->pageRow()->menuButton());
        QMenu *menu = pane->findChild<QMenu *>(QStringLiteral("usermenu"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return static_cast<QMessageBox *>(nullptr);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->text());
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Follow"), QStringLiteral("Suspend this Account"), QStringLiteral("Delete this Account")}));
        // The second action is Suspend, as the comparison of the texts just above requires.
        menu->actions().at(1)->trigger();
        menu->close();
        // Carries out the deletions that are still pending. A closed menu waiting for its deletion
        // would otherwise stay a child of the pane, and the next findChild could return it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pane->findChild<QMessageBox *>(QStringLiteral("confirmaccount"));
    };
    QMessageBox *question = suspendFromMenu();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Will you really want to suspend this account? You can unsuspend this account later."));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(pane.get(), QStringLiteral("community_userpage_suspend_") + suffix);
    });
    pressAt(question->button(QMessageBox::Cancel));
    // The cancelled question has to be gone for the same reason: the second round looks for a box
    // of the same name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(statusOf(writer), 0) << "cancelled: nothing written";
    question = suspendFromMenu();
    ASSERT_NE(question, nullptr);
    QAbstractButton *suspend = nullptr;
    // The button is found by its text because it is no standard button that could be asked for
    // like Cancel.
    for (QAbstractButton *button : question->buttons())
        if (button->text() == QStringLiteral("Suspend"))
            suspend = button;
    ASSERT_NE(suspend, nullptr);
    pressAt(suspend);
    // The client's view comes first and the service's is read after it; both have to say -1.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && pane->page().showing().userstatus == -1; }));
    EXPECT_EQ(statusOf(writer), -1);
    EXPECT_EQ(pane->pageRow()->bioLabel()->text(), QStringLiteral("This account is suspended."));
    // The rows are waited for on their own, since the feed may empty later than the page shows the
    // new status.
    ASSERT_TRUE(waitFor([&] { return !pane->feed().isFetching() && pane->noteView()->rowCount() == 0; })) << "the notes left with the user";
    // A suspended account offers its way back and the deletion, but no Follow.
    EXPECT_EQ(pane->page().menuEntries(), (QList<Entry>{Entry::unsuspendAccount, Entry::deleteAccount}));

    // Unsuspended: the notes come back.
    pane->page().run(Entry::unsuspendAccount);
    // Status and row are awaited together: the account returns to 0 and its one note is listed
    // again, so suspending had hidden the note and not removed it.
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && pane->page().showing().userstatus == 0 && pane->noteView()->rowCount() == 1; }));
    EXPECT_EQ(statusOf(writer), 0);

    // Deleted: final, on the service too.
    pane->page().run(Entry::deleteAccount);
    ASSERT_TRUE(waitFor([&] { return pageSettled(*pane) && pane->page().showing().userstatus == -2; }));
    // Even an administrator has nothing left to offer on a deleted account, where a suspended one
    // still had two entries.
    EXPECT_TRUE(pane->page().menuEntries().isEmpty());
    // Sent directly with the administrator's token, so the 403 is not about a missing role: the
    // service refuses to bring a deleted account back to 0.
    post("user/status", {{QStringLiteral("userRecordName"), writer.userRecordName}, {QStringLiteral("status"), 0}}, admin, 403);
    EXPECT_EQ(statusOf(writer), -2);
}

}  // namespace
}  // namespace communitytest
