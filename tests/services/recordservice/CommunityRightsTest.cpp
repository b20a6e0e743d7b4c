// Who may write what in the community: the service decides from the session alone.
#include "CommunityFixture.h"

namespace rstest {
namespace {

// Drives a running service over HTTP with several signed-in members and compares the public
// records before and after what they do. Accounts come from member, notes from publish, and writes
// go through community or post. The outcome is read back with publicRecord or a query, so a test
// rests on what was stored and not only on the answer. Within a test the steps build on one
// another: counts and statuses asserted late depend on the calls before them. The whole suite runs
// once on each storage engine.
class CommunityRightsTest : public CommunityTest {};

// Bob sends one request after another, each reaching for something he has no right to or may not
// send, and after each one the watched state must equal what it was at the start. The cases share
// one store and are not reset in between.
TEST_P(CommunityRightsTest, EveryCrossUserWriteIsRefusedAndChangesNothing)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    // The false makes a follow of Carol a request: it is answered with status 1, where a follow of
    // Bob in FollowsCountOnlyOnAChangeOfState is answered with 0 and counts at once.
    const Account carol = member(QStringLiteral("carol"), false);
    const QString note = publish(alice, QStringLiteral("Note.A1"));
    // A request from Alice to the private Carol, not addressed to Bob.
    const HttpResponse requested = community(alice, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(carol)}});
    // The request must really be pending, or the case about answering a request addressed to
    // somebody else would have nothing to be refused for.
    ASSERT_EQ(requested.json().value(QLatin1String("status")).toInt(), 1) << requested.body.toStdString();
    const QString request = requested.json().value(QLatin1String("followRecordName")).toString();

    // The request's own record is watched too, since accepting it would change its state as well
    // as the counters on the profiles.
    const QStringList watched{profileOf(alice), profileOf(bob), profileOf(carol), note, request};
    // Turns the watched records into text, so that one comparison of string lists covers all their
    // fields, counters and change tags included. It reads through Alice's session, not Bob's, and
    // asks the service anew at each call.
    auto snapshot = [&] {
        QStringList states;
        for (const QString &name : watched)
            states.append(QString::fromUtf8(compact(publicRecord(alice, name))));
        // A forged like would be a new record under a name that is not in the watched list. Only a
        // query over the whole type would show it.
        const HttpResponse likes = post(alice, QStringLiteral("/v1/public/records/query"),
                                        {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("Likes")}});
        states.append(QString::fromUtf8(likes.body));
        return states;
    };
    // Taken once, after the follow request, so that the request's own effects belong to the
    // baseline.
    const QStringList before = snapshot();

    // Wraps one record in a generic save. A key is drawn for each body because a key used again
    // with another body is answered with 12, which would hide the code the case is about.
    auto genericSave = [&](const QJsonObject &saved) {
        return QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
                           {QStringLiteral("save"), QJsonArray{saved}}};
    };
    // The code is the one expected for the refusal itself, whether it comes at the top of the
    // answer or inside a failed item.
    struct Case {
        const char *name;
        QString path;
        QJsonObject body;
        int code;
    };
    // Two refusals are told apart: 10 where the caller lacks the right to the record or the role,
    // 12 where the request itself is not acceptable, such as an extra snuserid, an e-mail field or
    // a filter on snbio. Several aims appear twice, once through a community operation and once
    // through a generic modify, because both paths must refuse.
    const Case cases[] = {
        {"a like with a forged snuserid", QStringLiteral("/v1/public/records/modify"),
         genericSave(record(QStringLiteral("Likes"), QStringLiteral("Likes.forged"),
                            {{QStringLiteral("snuserid"), str(profileOf(alice))}, {QStringLiteral("snnoteid"), str(note)}, {QStringLiteral("snstatus"), i64(0)}},
                            kPublicZone)),
         10},
        {"a like operation with snuserid in its body", QStringLiteral("/v1/community/like"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true},
          {QStringLiteral("snuserid"), profileOf(alice)}},
         12},
        {"another's profile", QStringLiteral("/v1/public/records/modify"),
         genericSave(record(QStringLiteral("FolderGroup"), profileOf(alice), {{QStringLiteral("snbio"), str(QStringLiteral("hacked"))}}, kPublicZone)), 10},
        {"another's counter", QStringLiteral("/v1/public/records/modify"),
         genericSave(record(QStringLiteral("Note"), note, {{QStringLiteral("snlikescount"), i64(1000000)}}, kPublicZone)), 10},
        {"one's own counter by a generic save", QStringLiteral("/v1/public/records/modify"),
         genericSave(record(QStringLiteral("FolderGroup"), profileOf(bob), {{QStringLiteral("snfollowerscount"), i64(1000000)}}, kPublicZone)), 10},
        {"a self-made administrator record", QStringLiteral("/v1/public/records/modify"),
         genericSave(record(QStringLiteral("Admins"), QStringLiteral("Admins.") + profileOf(bob),
                            {{QStringLiteral("snsecond_userid"), str(profileOf(bob))}}, kPublicZone)),
         10},
        {"suspending another without the role", QStringLiteral("/v1/community/user/status"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("userRecordName"), profileOf(alice)}, {QStringLiteral("status"), -1}}, 10},
        {"an editors' choice without the role", QStringLiteral("/v1/community/note/editorsChoice"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("editorsChoice"), true}}, 10},
        {"another's note deleted", QStringLiteral("/v1/community/note/delete"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note}}, 10},
        {"another's note deleted by a generic delete", QStringLiteral("/v1/public/records/modify"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("delete"), QJsonArray{recordID(note, kPublicZone)}}}, 10},
        {"a follow request not addressed to me", QStringLiteral("/v1/community/follow/answer"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("followRecordName"), request}, {QStringLiteral("accept"), true}}, 10},
        {"a subscription on another's id", QStringLiteral("/v1/community/subscriptions/save"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("subscriptionID"), QStringLiteral("LikesSubscription")},
          {QStringLiteral("kind"), QStringLiteral("likes")}, {QStringLiteral("userRecordName"), profileOf(alice)}},
         10},
        {"an e-mail address in a profile", QStringLiteral("/v1/community/profile/save"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("userName"), QStringLiteral("bob")}, {QStringLiteral("email"), QStringLiteral("b@x.org")}}, 12},
        {"a query by a field that is not queryable", QStringLiteral("/v1/public/records/query"),
         {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("FolderGroup")},
          {QStringLiteral("filters"), QJsonArray{QJsonObject{{QStringLiteral("fieldName"), QStringLiteral("snbio")},
                                                             {QStringLiteral("comparator"), QStringLiteral("beginsWith")},
                                                             {QStringLiteral("value"), str(QStringLiteral("a"))}}}}},
         12},
    };
    for (const Case &c : cases) {
        const HttpResponse response = post(bob, c.path, c.body);
        int code = response.errorCode();
        // Code 2 only says that items of a batch failed; the reason is in the item. The generic
        // bodies above carry one record each, so the first item is the one meant. With no items
        // value(0) gives 0, which matches no expected code, so the case fails instead of reading
        // past the list.
        if (code == 2)
            code = itemCodes(response).value(0);
        EXPECT_EQ(code, c.code) << c.name << ": " << response.body.left(300).toStdString();
        // Expectations that do not stop the loop let the later cases run. Since the baseline is
        // fixed, a change made by one case is reported for those after it too: the first name
        // reported is the one to look at.
        EXPECT_EQ(snapshot(), before) << c.name << " changed something";
    }
    // The public profile never carries an e-mail field.
    EXPECT_FALSE(publicRecord(bob, profileOf(alice)).value(QLatin1String("fields")).toObject().contains(QLatin1String("snemail")));
}

// Follows one note from publishing to deletion, checking that its owner and its counters come from
// the service and that the profile and tag counts move with it.
TEST_P(CommunityRightsTest, IdentityAndCountersOfAPublishedNoteAreTheServicesOwn)
{
    const Account alice = member(QStringLiteral("alice"));
    // Four hashes but two tags: Maths and maths fold into one, and the comma after Physics ends
    // that tag without becoming part of it.
    const QString note = publish(alice, QStringLiteral("Note.A2"), QStringLiteral("#Maths #maths and #Physics, #maths again"));
    const QJsonObject published = publicRecord(alice, note);
    EXPECT_EQ(fieldString(published, "snoriginaluser"), profileOf(alice)) << "the staged copy said FolderGroup._forged";
    EXPECT_EQ(fieldInt(published, "snlikescount"), 0) << "the staged copy said 999";
    // The owner's profile counts the published note, from 0 to 1.
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(alice)), "snnotescount"), 1);
    // Each tag once, whatever its spelling and however often it was written.
    EXPECT_EQ(fieldInt(publicRecord(alice, QStringLiteral("Tags.maths")), "snnotescount"), 1);
    // The record is found under the lower-case name although the text says Physics.
    EXPECT_EQ(fieldInt(publicRecord(alice, QStringLiteral("Tags.physics")), "snnotescount"), 1);
    const HttpResponse links = post(alice, QStringLiteral("/v1/public/records/query"),
                                    {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("Tag_Note")}});
    // One link for maths and one for physics, not four for the four hashes. The query is not
    // narrowed to this note, so the figure also relies on the store holding no other tagged note.
    EXPECT_EQ(links.json().value(QLatin1String("records")).toArray().size(), 2);
    // Deleting the note takes it off its owner's and its tags' counts.
    ASSERT_EQ(community(alice, QStringLiteral("note/delete"), {{QStringLiteral("noteRecordName"), note}}).status, 200);
    // A record that is gone reads as an empty object.
    EXPECT_TRUE(publicRecord(alice, note).isEmpty());
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(alice)), "snnotescount"), 0);
    EXPECT_EQ(fieldInt(publicRecord(alice, QStringLiteral("Tags.maths")), "snnotescount"), 0);
}

// Takes Alice's account through the statuses 0, -1, 0 and -2 and checks at each stage what her
// profile, her note and the feed show. The order matters: the last status cannot be left again, so
// it has to come at the end.
TEST_P(CommunityRightsTest, TheOperatorGrantsTheAdministratorRoleWhichSuspendsAndRestores)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account admin = member(QStringLiteral("admin"));
    const QString note = publish(alice, QStringLiteral("Note.A3"));
    // Shows that the role is absent before the grant, without which the check after it would prove
    // little. The trailing false goes with calls that are asked here for an answer and not for a
    // change: me, feed, note/records and searches/top.
    EXPECT_FALSE(community(admin, QStringLiteral("me"), {}, false).json().value(QLatin1String("isAdmin")).toBool());
    grantAdministrator(QStringLiteral("admin"));
    // The account signed up before the grant is used unchanged, so the role reaches a member who
    // already exists.
    EXPECT_TRUE(community(admin, QStringLiteral("me"), {}, false).json().value(QLatin1String("isAdmin")).toBool());

    // Fetches the feed anew at each call and keeps the record names in feed order. It asks as the
    // administrator, so a suspended user's notes are shown to be hidden from that role as well.
    auto feedNames = [&] {
        QStringList names;
        // The array returned by toArray holds its own share of the data, so the loop may run over
        // it after the response it was read from is gone.
        for (const QJsonValue &r : community(admin, QStringLiteral("feed"), {}, false).json().value(QLatin1String("records")).toArray())
            names.append(r.toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString());
        return names;
    };
    EXPECT_EQ(feedNames(), QStringList{note});
    ASSERT_EQ(community(admin, QStringLiteral("user/status"), {{QStringLiteral("userRecordName"), profileOf(alice)}, {QStringLiteral("status"), -1}}).status, 200);
    EXPECT_TRUE(feedNames().isEmpty()) << "a suspended user's notes leave the feed";
    EXPECT_EQ(fieldInt(publicRecord(admin, profileOf(alice)), "snstatus"), -1);
    // Suspending a user marks the user's notes as well: the status -1 is on the note's own record,
    // not just on the profile.
    EXPECT_EQ(fieldInt(publicRecord(admin, note), "snstatus"), -1);
    // A suspended user acts no more, and the note is not offered for download.
    EXPECT_EQ(community(alice, QStringLiteral("comment"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("hi")}}).errorCode(), 10);
    // The caller has the role, so this is no refusal of rights: while its owner is suspended the
    // note is answered as not found, with 11 and not 10.
    EXPECT_EQ(community(admin, QStringLiteral("note/records"), {{QStringLiteral("noteRecordName"), note}}, false).errorCode(), 11);

    ASSERT_EQ(community(admin, QStringLiteral("user/status"), {{QStringLiteral("userRecordName"), profileOf(alice)}, {QStringLiteral("status"), 0}}).status, 200);
    // Restoring must undo the mark on the note too, or it would stay out of the feed although its
    // owner is back.
    EXPECT_EQ(fieldInt(publicRecord(admin, note), "snstatus"), 0);
    EXPECT_EQ(feedNames(), QStringList{note}) << "and come back when the user is restored";
    // The same call is refused with 10 in the first test, where Bob makes it without the role.
    ASSERT_EQ(community(admin, QStringLiteral("note/editorsChoice"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("editorsChoice"), true}}).status, 200);
    EXPECT_EQ(fieldInt(publicRecord(admin, note), "sniseditorchoice"), 1);
    // An administrator deletes another's note; the count that drops is the owner's.
    ASSERT_EQ(community(admin, QStringLiteral("note/delete"), {{QStringLiteral("noteRecordName"), note}}).status, 200);
    // The count goes from 1 to 0 on Alice's profile, although the administrator made the call.
    EXPECT_EQ(fieldInt(publicRecord(admin, profileOf(alice)), "snnotescount"), 0);
    // A deleted account is not brought back: its status stays.
    ASSERT_EQ(community(admin, QStringLiteral("user/status"), {{QStringLiteral("userRecordName"), profileOf(alice)}, {QStringLiteral("status"), -2}}).status, 200);
    // Both ways back are tried. 0 would restore the account outright, and -1 would turn the
    // deletion into a suspension, which a later 0 could lift.
    for (const int status : {0, -1})
        EXPECT_EQ(community(admin, QStringLiteral("user/status"), {{QStringLiteral("userRecordName"), profileOf(alice)}, {QStringLiteral("status"), status}})
                      .errorCode(),
                  10);
    EXPECT_EQ(fieldInt(publicRecord(admin, profileOf(alice)), "snstatus"), -2);
}

// Checks both ends of a follow, the follower's snfollowingscount and the other's snfollowerscount,
// and repeats calls to show that a count moves with the state and not with the number of calls.
// Alice's following count runs 1, 2, 1 as she follows Bob, is accepted by Carol and leaves Bob.
TEST_P(CommunityRightsTest, FollowsCountOnlyOnAChangeOfState)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    const Account carol = member(QStringLiteral("carol"), false);
    // The second call is no error: it is answered with the same status 0, so a client may repeat
    // it.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(community(alice, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(bob)}}).json().value(QLatin1String("status")).toInt(), 0);
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(bob)), "snfollowerscount"), 1) << "following twice counts once";
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(alice)), "snfollowingscount"), 1);

    const HttpResponse requested = community(alice, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(carol)}});
    const QString request = requested.json().value(QLatin1String("followRecordName")).toString();
    // The request exists as a record, but until Carol accepts it neither side is counted.
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(carol)), "snfollowerscount"), 0) << "a request is not a follow";
    ASSERT_EQ(community(carol, QStringLiteral("follow/answer"), {{QStringLiteral("followRecordName"), request}, {QStringLiteral("accept"), true}}).status, 200);
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(carol)), "snfollowerscount"), 1);
    // Bob and Carol: the accepted request adds to the count of the one who asked, though it was
    // Carol who made the call.
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(alice)), "snfollowingscount"), 2);
    // Answering again is refused: only a pending request is answered.
    EXPECT_EQ(community(carol, QStringLiteral("follow/answer"), {{QStringLiteral("followRecordName"), request}, {QStringLiteral("accept"), true}}).errorCode(), 12);
    // The refused second answer must not have counted Alice again.
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(carol)), "snfollowerscount"), 1);

    // Unfollowing takes the follow back from both counts, once; one's own follow only.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(community(alice, QStringLiteral("unfollow"), {{QStringLiteral("userRecordName"), profileOf(bob)}}).json().value(QLatin1String("status")).toInt(), -1);
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(bob)), "snfollowerscount"), 0);
    // From 2 to 1, with Carol left. Had the second unfollow counted, this would be 0.
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(alice)), "snfollowingscount"), 1);
    // Bob follows nobody here, so there is nothing to end. The call still succeeds, and only the
    // count shows whose follow was looked for.
    EXPECT_EQ(community(bob, QStringLiteral("unfollow"), {{QStringLiteral("userRecordName"), profileOf(carol)}}).status, 200);
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(carol)), "snfollowerscount"), 1) << "bob ends no follow of alice's";
    // Following again counts again.
    EXPECT_EQ(community(alice, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(bob)}}).json().value(QLatin1String("status")).toInt(), 0);
    EXPECT_EQ(fieldInt(publicRecord(alice, profileOf(bob)), "snfollowerscount"), 1);
}

// Ties two accounts together in both directions, deletes one and checks that the other's counters
// fall back to 0 and that no like, comment or follow is left behind.
TEST_P(CommunityRightsTest, DeletingAnAccountRemovesItsPublicRecordsAndWhatTheyCounted)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    const QString aliceNote = publish(alice, QStringLiteral("Note.A4"));
    const QString bobNote = publish(bob, QStringLiteral("Note.B4"));
    // These set-up calls use ASSERT because a counter of 0 at the end would mean nothing if the
    // write that raises it had failed.
    ASSERT_EQ(community(alice, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), bobNote}, {QStringLiteral("liked"), true}}).status, 200);
    ASSERT_EQ(community(alice, QStringLiteral("comment"), {{QStringLiteral("noteRecordName"), bobNote}, {QStringLiteral("text"), QStringLiteral("nice")}}).status, 200);
    ASSERT_EQ(community(alice, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(bob)}}).status, 200);
    // The opposite direction is needed as well: Alice's follow raises Bob's followers, and Bob's
    // raises his following count. Her deletion has to take back both.
    ASSERT_EQ(community(bob, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(alice)}}).status, 200);

    const HttpResponse deleted = community(alice, QStringLiteral("profile/delete"));
    ASSERT_EQ(deleted.status, 200) << deleted.body.toStdString();
    // Reading is done as Bob from here on, since Alice's account is the one just deleted.
    EXPECT_TRUE(publicRecord(bob, profileOf(alice)).isEmpty());
    EXPECT_TRUE(publicRecord(bob, aliceNote).isEmpty());
    EXPECT_TRUE(publicRecord(bob, aliceNote + QStringLiteral(".slices.0")).isEmpty()) << "the note's tree goes with it";
    const QJsonObject bobsNote = publicRecord(bob, bobNote);
    // Alice's like and comment were the only ones, so both counters return from 1 to 0 on a note
    // that itself stays.
    EXPECT_EQ(fieldInt(bobsNote, "snlikescount"), 0);
    EXPECT_EQ(fieldInt(bobsNote, "sncommentscount"), 0);
    const QJsonObject bobProfile = publicRecord(bob, profileOf(bob));
    EXPECT_EQ(fieldInt(bobProfile, "snfollowerscount"), 0);
    EXPECT_EQ(fieldInt(bobProfile, "snfollowingscount"), 0);
    // The queries cover each type whole. All the likes, comments and follows of this test have
    // Alice at one end, so nothing may remain.
    for (const char *type : {"Likes", "Comments", "Followers"}) {
        const HttpResponse left = post(bob, QStringLiteral("/v1/public/records/query"),
                                       {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QLatin1String(type)}});
        EXPECT_TRUE(left.json().value(QLatin1String("records")).toArray().isEmpty()) << type << ": " << left.body.toStdString();
    }
}

// Moves two names between three members, then repeats the conflicts after a restart without the
// names table. Before the restart Bob has ended up as alice and Carol as alice2, and the last
// checks rest on that.
TEST_P(CommunityRightsTest, UserNamesStayUniqueThroughRenamesDeletionsAndAnUpgradedStore)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    const Account carol = member(QStringLiteral("carol"));
    // Gives the error code of the save: 0 when the name was accepted, 19 when another profile
    // holds it.
    auto rename = [&](const Account &who, const char *name) {
        return community(who, QStringLiteral("profile/save"), {{QStringLiteral("userName"), QLatin1String(name)}}).errorCode();
    };
    EXPECT_EQ(rename(bob, "alice"), 19) << "another's name";
    // A profile's own entry must not count as a clash, or saving a profile without changing its
    // name would fail.
    EXPECT_EQ(rename(alice, "alice"), 0) << "one's own name saved again";
    EXPECT_EQ(rename(alice, "alice2"), 0);
    EXPECT_EQ(rename(bob, "alice"), 0) << "a name given up is free";
    EXPECT_EQ(rename(carol, "alice2"), 19);
    ASSERT_EQ(community(alice, QStringLiteral("profile/delete")).status, 200);
    EXPECT_EQ(rename(carol, "alice2"), 0) << "a deleted profile's name is free";

    // A store whose profiles were saved before the names had a table of their own: the service fills
    // it when it starts, and the names stay taken.
    m_service.reset();
    {
        // The inner block closes this connection before the service opens the same store again.
        // The service was stopped first, so that the table is not dropped under a running process.
        const std::unique_ptr<recordservice::SqlConnection> store = openStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->script(QStringLiteral("DROP TABLE community_user_names")));
    }
    // The same data path and connection string are passed on, so the new process finds the
    // profiles saved before.
    m_service = std::make_unique<rsharness::ServiceProcess>(GetParam(), m_data.path(), m_conninfo, QStringList{});
    ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
    // The port belongs to the new process, so the old client cannot be kept. The members' sessions
    // are used on as they are.
    m_client = std::make_unique<HttpClient>(m_service->port());
    // Bob took this name by a rename, so the refilled table must hold current names and not those
    // given at sign-up.
    EXPECT_EQ(rename(carol, "alice"), 19);
    EXPECT_EQ(rename(bob, "alice2"), 19);
    // Bob gave this name up before the restart. That it is free shows that the refill took in no
    // former names and that 19 is not simply given to every rename.
    EXPECT_EQ(rename(bob, "bob"), 0);
}

// Counts searches by three people and checks which terms are refused, how accepted ones are
// normalised and which of them the public list shows.
TEST_P(CommunityRightsTest, SearchTermsAreCheckedAndShownOnlyWhenSeveralPeopleSearchedThem)
{
    QList<Account> people;
    for (const char *name : {"ann", "ben", "cat"})
        people.append(member(QLatin1String(name)));
    // Markup, a term of 65 letters and one of spaces alone are all refused with 12, so they never
    // reach the counts.
    for (const QString &typed : {QStringLiteral("<script>"), QString(65, u'a'), QStringLiteral("   ")})
        EXPECT_EQ(community(people[0], QStringLiteral("search/count"), {{QStringLiteral("term"), typed}}).errorCode(), 12) << typed.toStdString();
    // Three people search once each. The outer spaces are dropped, the inner run becomes one space
    // and the letters become lower case, which gives linear algebra.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(community(people[i], QStringLiteral("search/count"), {{QStringLiteral("term"), QStringLiteral("  Linear   Algebra ")}}).status, 200);
    ASSERT_EQ(community(people[0], QStringLiteral("search/count"), {{QStringLiteral("term"), QStringLiteral("my secret diary")}}).status, 200);
    const QJsonArray top = community(people[1], QStringLiteral("searches/top"), {}, false).json().value(QLatin1String("terms")).toArray();
    // An ASSERT, because the next lines index the first element.
    ASSERT_EQ(top.size(), 1) << "a term one person typed is never shown";
    EXPECT_EQ(top[0].toObject().value(QLatin1String("term")).toString(), QStringLiteral("linear algebra"));
    EXPECT_EQ(top[0].toObject().value(QLatin1String("count")).toInt(), 3);
}

// A TEST_P runs only once its suite is instantiated: this line runs each test above on SQLite and
// on PostgreSQL, with engineName giving the name of each variant.
INSTANTIATE_TEST_SUITE_P(Engines, CommunityRightsTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
