// Following and unfollowing a tag: the caller's own follow only, counted once each way.
#include "CommunityFixture.h"

namespace rstest {
namespace {

// Lets two members follow and leave one tag and checks the count both in the answers and in the
// stored tag record, on both engines.
class CommunityTagFollowTest : public CommunityTest {};

TEST_P(CommunityTagFollowTest, UnfollowingATagEndsOnlyTheCallersFollowAndCountsOnce)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    publish(alice, QStringLiteral("Note.T1"), QStringLiteral("Rings of #Saturn"));
    // Reads the stored count at each call, as a check on the figure in the answers.
    auto followers = [&] { return fieldInt(publicRecord(alice, QStringLiteral("Tags.saturn")), "snfollowerscount"); };
    // The fallback -1 keeps an answer without followersCount from passing for a count of 0.
    auto answered = [](const HttpResponse &response) { return response.json().value(QLatin1String("followersCount")).toInt(-1); };
    // Sent with a capital, while the record is Tags.saturn: case does not matter.
    const QJsonObject saturn{{QStringLiteral("tag"), QStringLiteral("Saturn")}};

    EXPECT_EQ(answered(community(alice, QStringLiteral("tag/follow"), saturn)), 1);
    EXPECT_EQ(answered(community(bob, QStringLiteral("tag/follow"), saturn)), 2);
    // Unfollowing twice is one unfollow; Bob's follow stays.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(answered(community(alice, QStringLiteral("tag/unfollow"), saturn)), 1) << "unfollow " << i;
    EXPECT_EQ(followers(), 1);
    const HttpResponse follows = post(alice, QStringLiteral("/v1/public/records/query"),
                                      {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("Tag_User")}});
    // Only Bob's follow is left as a record.
    EXPECT_EQ(follows.json().value(QLatin1String("records")).toArray().size(), 1) << follows.body.toStdString();
    // Following again counts again.
    EXPECT_EQ(answered(community(alice, QStringLiteral("tag/follow"), saturn)), 2);

    // A tag that never was, and a malformed one.
    EXPECT_EQ(answered(community(bob, QStringLiteral("tag/unfollow"), {{QStringLiteral("tag"), QStringLiteral("nothing")}})), 0);
    // A space makes the tag malformed, whereas a well-formed unknown tag is answered with 0.
    EXPECT_EQ(community(bob, QStringLiteral("tag/unfollow"), {{QStringLiteral("tag"), QStringLiteral("a b")}}).errorCode(), 12);
    // Alice and Bob: his last two calls left his own follow of Saturn alone.
    EXPECT_EQ(followers(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommunityTagFollowTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
