// A profile's counts and follow, and follow requests answered, against the real service: states and
// counts change on both sides.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityProfile.h"
#include "community/screens/FollowRequests.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"

#include <QJsonObject>
#include <QUuid>

namespace communitytest {
namespace {

using community::screens::CommunityProfile;
using community::screens::FollowRequests;

// Two seeded writers, one public and one private, let the tests follow both kinds of profile. The
// accounts act through separate transports but share m_queue, so one wait can cover work started
// for several of them.
class FollowTest : public CommunityScreensFixture {
protected:
    void SetUp() override
    {
        CommunityScreensFixture::SetUp();
        seed(2, 2);  // writer0 (public), writer1 (made private below)
        // The save carries writer1's own token and so changes writer1's profile. With isPublic
        // false, following this user gives a request instead of a follow.
        const auto saved = m_seeder->http().post(QStringLiteral("/v1/community/profile/save"),
                                                 {{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                  {QStringLiteral("userName"), m_users[1].userName},
                                                  {QStringLiteral("firstName"), QStringLiteral("Grace")},
                                                  {QStringLiteral("lastName"), QStringLiteral("Private")},
                                                  {QStringLiteral("isPublic"), false}},
                                                 m_users[1].token);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with
        // writer1 still public.
        ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    }

    // A profile as `viewer` sees it, loaded.
    std::unique_ptr<CommunityProfile> profileAs(const SeededUser &viewer, const SeededUser &user)
    {
        // The viewer keeps the fixture's m_transport; anyone else gets a transport of their own,
        // so the service sees the request as coming from that account.
        auto profile = std::make_unique<CommunityProfile>(viewer.token == m_viewer->token ? m_transport : transportOf(viewer), m_queue,
                                                          viewer.userRecordName);
        profile->load(user.userRecordName);
        // EXPECT is used because ASSERT cannot return from a function with a result. A failed load
        // is therefore recorded, but the caller still gets the profile and runs on.
        EXPECT_TRUE(waitFor([&] { return !profile->isBusy(); }));
        EXPECT_TRUE(profile->problem().isEmpty()) << profile->problem().toStdString();
        return profile;
    }
};

TEST_F(FollowTest, APublicProfileIsFollowedAtOnceAndBothCountsMove)
{
    auto theirs = profileAs(*m_viewer, m_users[0]);
    EXPECT_EQ(theirs->fields().userName, m_users[0].userName);
    EXPECT_EQ(theirs->fields().notesCount, 2);
    EXPECT_EQ(theirs->fields().followersCount, 0);
    EXPECT_FALSE(theirs->fields().followStatus);
    EXPECT_TRUE(theirs->canFollow());

    theirs->follow();
    // This wait relies on follow() being busy by the time it returns. Otherwise the condition
    // would hold at once and the old fields would be read.
    ASSERT_TRUE(waitFor([&] { return !theirs->isBusy(); }));
    EXPECT_EQ(theirs->fields().followStatus, CommunityProfile::kFollowing);
    EXPECT_EQ(theirs->fields().followersCount, 1);
    EXPECT_FALSE(theirs->canFollow()) << "following already";

    // The other side of the same follow: the viewer's own profile is loaded afresh, and its
    // followings go to 1 as writer0's followers did.
    auto mine = profileAs(*m_viewer, *m_viewer);
    EXPECT_TRUE(mine->isOwnProfile());
    EXPECT_FALSE(mine->canFollow());
    EXPECT_EQ(mine->fields().followingsCount, 1);
}

TEST_F(FollowTest, APrivateProfileGetsARequestThatIsAcceptedOrDeclined)
{
    const SeededUser &owner = m_users[1];
    const SeededUser &other = m_users[0];
    // The viewer and writer0 both ask to follow the private writer1.
    auto viewersView = profileAs(*m_viewer, owner);
    EXPECT_FALSE(viewersView->fields().isPublic);
    viewersView->follow();
    ASSERT_TRUE(waitFor([&] { return !viewersView->isBusy(); }));
    EXPECT_EQ(viewersView->fields().followStatus, CommunityProfile::kRequested);
    EXPECT_EQ(viewersView->fields().followersCount, 0) << "a request counts nothing";
    EXPECT_FALSE(viewersView->canFollow()) << "waiting for the answer";
    auto othersView = profileAs(other, owner);
    othersView->follow();
    ASSERT_TRUE(waitFor([&] { return !othersView->isBusy(); }));
    EXPECT_EQ(othersView->fields().followStatus, CommunityProfile::kRequested);

    // The requests are read and answered as the owner, the only one of the three accounts whose
    // requests are under test.
    FollowRequests requests(transportOf(owner), m_queue, owner.userRecordName);
    int countUpdates = 0;
    QObject::connect(&requests, &FollowRequests::requestsCountUpdated, [&] { ++countUpdates; });
    requests.load();
    ASSERT_TRUE(waitFor([&] { return !requests.isBusy(); }));
    ASSERT_EQ(requests.requests().size(), 2);
    QString fromViewer, fromOther;
    // The conditional picks which string to assign to, so each record name is sorted by its sender
    // and the order of the list does not matter.
    for (const auto &request : requests.requests())
        (request.fromUserRecordName == m_viewer->userRecordName ? fromViewer : fromOther) = request.followRecordName;
    ASSERT_FALSE(fromViewer.isEmpty());
    ASSERT_FALSE(fromOther.isEmpty());

    // Both answers are given without a wait between them; the single wait below covers the two.
    requests.answer(fromViewer, true);
    requests.answer(fromOther, false);
    ASSERT_TRUE(waitFor([&] { return !requests.isBusy(); }));
    EXPECT_TRUE(requests.requests().isEmpty());
    // Counted since before the load: the load and two answers together give two signals.
    EXPECT_EQ(countUpdates, 2);
    EXPECT_TRUE(requests.problem().isEmpty()) << requests.problem().toStdString();
    // Answering again is refused by the service and told; the list stays as it is.
    requests.answer(fromViewer, false);
    ASSERT_TRUE(waitFor([&] { return !requests.isBusy(); }));
    EXPECT_FALSE(requests.problem().isEmpty());
    // Loading again asks the service, so the empty list is more than what the object remembered.
    requests.load();
    ASSERT_TRUE(waitFor([&] { return !requests.isBusy(); }));
    EXPECT_TRUE(requests.requests().isEmpty()) << "nothing waits any more";

    // Both sides as the service now holds them.
    viewersView->load(owner.userRecordName);
    othersView->load(owner.userRecordName);
    // Both profiles load at the same time, so the wait must hold for both before either is read.
    ASSERT_TRUE(waitFor([&] { return !viewersView->isBusy() && !othersView->isBusy(); }));
    EXPECT_EQ(viewersView->fields().followStatus, CommunityProfile::kFollowing);
    EXPECT_EQ(viewersView->fields().followersCount, 1) << "the accepted one only";
    EXPECT_EQ(othersView->fields().followStatus, CommunityProfile::kDeclined);
    EXPECT_EQ(profileAs(*m_viewer, *m_viewer)->fields().followingsCount, 1);
    EXPECT_EQ(profileAs(other, other)->fields().followingsCount, 0);
}

TEST_F(FollowTest, AUserThatIsNotThereIsSaidToBeGone)
{
    // profileAs would not do here, since it expects a load without a problem.
    CommunityProfile profile(m_transport, m_queue, m_viewer->userRecordName);
    profile.load(QStringLiteral("FolderGroup.00000000-0000-0000-0000-000000000000"));
    ASSERT_TRUE(waitFor([&] { return !profile.isBusy(); }));
    EXPECT_EQ(profile.problem(), QStringLiteral("This user is no longer in the community."));
    EXPECT_FALSE(profile.canFollow());
}

}  // namespace
}  // namespace communitytest
