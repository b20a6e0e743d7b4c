// Counters under many users at once, replays, an interrupted publish and a large download.
#include "CommunityFixture.h"

#include <QSet>
#include <QThread>

#include <atomic>
#include <thread>

namespace rstest {
namespace {

// Drives the community endpoints of a running service and checks that its stored counters agree
// with the likes, comments and notes it accepted. The tests create accounts and publish or stage
// notes through the fixture, send requests by its helpers or by extra HttpClient objects where
// requests must overlap, then read back public records, queries or downloads. Threads share only
// prepared accounts, request data and a result holder that is read after they are joined. The test
// that kills the service replaces both m_service and m_client, so later calls reach the new
// process.
class CommunityCountersTest : public CommunityTest {};

// Two clients, each liking one note for its own set of accounts at the same time. The full count
// (2 x 1,000) runs in the benchmark `scripts/bench community`; here it is bounded in time.
TEST_P(CommunityCountersTest, ConcurrentLikesFromTwoClientsAllCount)
{
    // Accounts per client thread; the expected final count is derived from it, 2 x 25 = 50.
    constexpr int kPerClient = 25;
    const Account owner = member(QStringLiteral("owner"));
    const QString note = publish(owner, QStringLiteral("Note.Liked"));
    // The accounts are created before the threads start, so the threads only read these lists. The
    // names combine client and index, liker0x0 to liker1x24, giving 50 different accounts; a
    // repeated account would add no second like and the total would fall short.
    QList<Account> likers[2];
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kPerClient; ++i)
            likers[c].append(member(QStringLiteral("liker%1x%2").arg(c).arg(i)));
    }
    // Both threads may add to this at the same moment, hence an atomic.
    std::atomic<int> refused{0};
    auto client = [&](int c) {
        // Each thread has its own client, so neither waits for the other's answers and the
        // requests can overlap in the service.
        HttpClient http(m_service->port());
        for (const Account &who : likers[c]) {
            // Every like carries a new key. With a key used before, the service would answer as
            // for a replay or refuse with 12, and the like would not count.
            const HttpResponse liked = http.post(QStringLiteral("/v1/community/like"),
                                                 {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note},
                                                  {QStringLiteral("liked"), true}},
                                                 who.token);
            if (liked.status != 200)
                ++refused;
        }
    };
    std::thread first(client, 0);
    std::thread second(client, 1);
    // The lambda holds references to locals of this test, so both threads must end before the
    // results are read and before those locals go.
    first.join();
    second.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(fieldInt(publicRecord(owner, note), "snlikescount"), 2 * kPerClient);
}

// Likes arriving together share their commits' syncs, yet each stands alone: requests refused in their
// midst (no profile, no such note, a key reused for another body) change nothing, and every other
// like is counted once, by its own account.
TEST_P(CommunityCountersTest, LikesAtOnceWithRefusedOnesAmongThemCountOnlyTheOthers)
{
    // Sets the size of both sides: 2 x 12 = 24 likes that must count, and 12 / 3 = 4 rounds of the
    // three refusals, 12 refused requests.
    constexpr int kPerClient = 12;
    const Account owner = member(QStringLiteral("owner"));
    const QString note = publish(owner, QStringLiteral("Note.Together"));
    QList<Account> likers[2];
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kPerClient; ++i)
            likers[c].append(member(QStringLiteral("together%1x%2").arg(c).arg(i)));
    }
    // Made with account and not member, so it has a token but no profile; the first refusal below
    // depends on that.
    const Account stranger = account(QStringLiteral("noprofile"));
    const Account reuser = member(QStringLiteral("reuser"));
    const QString reusedKey = newKey();
    // Spends the key on an accepted comment before any thread starts. Without a stored answer
    // under this key, the third refusal would be an ordinary like and would succeed.
    ASSERT_EQ(community(reuser, QStringLiteral("comment"), {{QStringLiteral("idempotencyKey"), reusedKey}, {QStringLiteral("noteRecordName"), note},
                                                          {QStringLiteral("text"), QStringLiteral("hello")}})
                  .status,
              200);
    // Holds a pointer to the account, which stays valid because the accounts outlive the joined
    // threads.
    struct Refused {
        const Account *who;
        QJsonObject body;
        int code;
    };
    // The order matters: the answers are matched to these entries by position further down. Only
    // the last entry brings its own key, since the reuse of that key is what it tests.
    const QList<Refused> refusals{
        {&stranger, {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}}, 11},
        {&reuser, {{QStringLiteral("noteRecordName"), QStringLiteral("Note.Missing")}, {QStringLiteral("liked"), true}}, 11},
        {&reuser, {{QStringLiteral("idempotencyKey"), reusedKey}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}}, 12},
    };
    // Counts likes that should have succeeded; the refused requests are recorded apart, in codes.
    std::atomic<int> failed{0};
    auto client = [&](int c) {
        HttpClient http(m_service->port());
        for (const Account &who : likers[c]) {
            if (http.post(QStringLiteral("/v1/community/like"),
                          {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}},
                          who.token)
                    .status != 200)
                ++failed;
        }
    };
    // A plain list is enough here: only the third thread appends to it, and the main thread reads
    // it after the join.
    QList<int> codes;
    auto refusing = [&] {
        HttpClient http(m_service->port());
        for (int round = 0; round < kPerClient / 3; ++round) {
            for (const Refused &refused : refusals) {
                QJsonObject body = refused.body;
                // The first two refusals get a new key in every round, so each attempt is a
                // request of its own and not a replay of the round before. The third keeps
                // reusedKey.
                if (!body.contains(QLatin1String("idempotencyKey")))
                    body.insert(QStringLiteral("idempotencyKey"), newKey());
                codes.append(http.post(QStringLiteral("/v1/community/like"), body, refused.who->token).errorCode());
            }
        }
    };
    std::thread first(client, 0);
    std::thread second(client, 1);
    std::thread third(refusing);
    first.join();
    second.join();
    third.join();
    EXPECT_EQ(failed.load(), 0);
    // The size is settled first because the loop below relies on whole rounds: 4 x 3 = 12 codes.
    ASSERT_EQ(codes.size(), kPerClient / 3 * refusals.size());
    // Codes were appended round by round, so the remainder finds the case: codes[7] belongs to 7 %
    // 3 = 1, the missing note, and must be 11.
    for (qsizetype i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], refusals[i % refusals.size()].code) << i;
    EXPECT_EQ(fieldInt(publicRecord(owner, note), "snlikescount"), 2 * kPerClient);
    const HttpResponse likes = post(owner, QStringLiteral("/v1/public/records/query"),
                                    {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("Likes")}});
    const QJsonArray stored = likes.json().value(QLatin1String("records")).toArray();
    // Collects the distinct likers. 24 stored records with 24 distinct users means nobody is
    // stored twice; one account stored twice in place of another would leave the set at 23.
    QSet<QString> by;
    for (const QJsonValue &like : stored)
        by.insert(fieldString(like.toObject(), "snuserid"));
    EXPECT_EQ(stored.size(), 2 * kPerClient);
    EXPECT_EQ(by.size(), 2 * kPerClient) << "one like per account";
    EXPECT_FALSE(by.contains(profileOf(stranger)));
    // This account does have a comment on the note, but both of its like attempts were refused, so
    // it must not appear among the likers.
    EXPECT_FALSE(by.contains(profileOf(reuser)));
}

// The same comment is sent three times under one key, the second time before the first answer has
// been read. It must be stored and counted once. The test then uses the same note to show that
// likes behave as a state and not as a tally.
TEST_P(CommunityCountersTest, AQueuedEntryReplayedWhileInFlightCountsOnce)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account fan = member(QStringLiteral("fan"));
    const QString note = publish(owner, QStringLiteral("Note.Replayed"));
    // The queue entry's identifier is the idempotency key of every attempt.
    const QString entry = newKey();
    const QJsonObject comment{{QStringLiteral("idempotencyKey"), entry}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("first!")}};
    HttpClient inFlight(m_service->port());
    // Only sends: the answer is not read, so the next post may reach the service while this
    // request is still being handled. Whichever of the two is handled first, the checks below
    // hold.
    ASSERT_TRUE(inFlight.send("POST", QStringLiteral("/v1/community/comment"), compact(comment), fan.token));
    const HttpResponse replay = post(fan, QStringLiteral("/v1/community/comment"), comment);
    EXPECT_EQ(replay.status, 200) << replay.body.toStdString();
    const HttpResponse again = post(fan, QStringLiteral("/v1/community/comment"), comment);
    EXPECT_EQ(again.body, replay.body) << "a replay gets the first answer";
    // Leaves time for a late second execution of the in-flight request to show up in the count
    // before it is read.
    QThread::msleep(200);
    EXPECT_EQ(fieldInt(publicRecord(owner, note), "sncommentscount"), 1);
    const HttpResponse comments = post(owner, QStringLiteral("/v1/public/records/query"),
                                       {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("Comments")}});
    const QJsonArray stored = comments.json().value(QLatin1String("records")).toArray();
    // Must stop the test on a wrong size, as the first element is read next.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(fieldString(stored[0].toObject(), "snuserid"), profileOf(fan)) << "stamped from the session";
    EXPECT_EQ(fieldString(stored[0].toObject(), "snnoteuserid"), profileOf(owner));

    // A like is a state: liking again with a new key changes nothing; unliking takes it back.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(community(fan, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}}).status, 200);
    // Two likes by one account still make 1.
    EXPECT_EQ(fieldInt(publicRecord(owner, note), "snlikescount"), 1);
    ASSERT_EQ(community(fan, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), false}}).status, 200);
    EXPECT_EQ(fieldInt(publicRecord(owner, note), "snlikescount"), 0);
    // The same key with another body is refused, not applied.
    QJsonObject other = comment;
    // Replaces the text and keeps the key in entry, so the key now comes with a body that differs
    // from the stored one.
    other.insert(QStringLiteral("text"), QStringLiteral("second"));
    EXPECT_EQ(post(fan, QStringLiteral("/v1/community/comment"), other).errorCode(), 12);
}

// A like's queue entry sent again while its first attempt is still in flight, on another connection:
// one like, and every attempt gets the first answer. The like is stored as the service stores every
// like (its fields stamped from the session, below the note, delete-self), whichever way the engine
// writes it.
TEST_P(CommunityCountersTest, ALikeReplayedWhileInFlightCountsOnceAndIsStoredAsEveryLike)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account fan = member(QStringLiteral("fan"));
    const QString note = publish(owner, QStringLiteral("Note.LikedOnce"));
    // The key is part of the body and is built once, so every sending of this object is the same
    // attempt.
    const QJsonObject like{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}};
    HttpClient inFlight(m_service->port());
    ASSERT_TRUE(inFlight.send("POST", QStringLiteral("/v1/community/like"), compact(like), fan.token));
    const HttpResponse replay = post(fan, QStringLiteral("/v1/community/like"), like);
    ASSERT_EQ(replay.status, 200) << replay.body.toStdString();
    // Compares the exact bytes, so member order and spacing count too. The count is 1 even if the
    // in-flight request was handled first, since the like is not added twice.
    EXPECT_EQ(replay.body, QByteArray(R"({"liked":true,"likesCount":1})"));
    EXPECT_EQ(post(fan, QStringLiteral("/v1/community/like"), like).body, replay.body) << "a replay gets the first answer";
    // The same key with another body is refused, not applied.
    QJsonObject unlike = like;
    // The key stays and only liked changes. Were this applied, the count would drop to 0, which
    // the check after the pause would catch.
    unlike.insert(QStringLiteral("liked"), false);
    EXPECT_EQ(post(fan, QStringLiteral("/v1/community/like"), unlike).errorCode(), 12);
    QThread::msleep(200);
    EXPECT_EQ(fieldInt(publicRecord(owner, note), "snlikescount"), 1);

    const HttpResponse likes = post(owner, QStringLiteral("/v1/public/records/query"),
                                    {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("Likes")}});
    const QJsonArray stored = likes.json().value(QLatin1String("records")).toArray();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject record = stored[0].toObject();
    // Builds the typed form in which a string field is stored, a type name beside the value.
    auto text = [](const QString &value) { return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("value"), value}}; };
    // The whole fields object is compared, so an additional field fails as well as a missing or
    // wrong one. The int64 value is carried as the string "0", not as a JSON number.
    EXPECT_EQ(record.value(QLatin1String("fields")).toObject(),
              (QJsonObject{{QStringLiteral("snuserid"), text(profileOf(fan))},
                           {QStringLiteral("snnoteid"), text(note)},
                           {QStringLiteral("snnoteuserid"), text(profileOf(owner))},
                           {QStringLiteral("snstatus"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int64")}, {QStringLiteral("value"), QStringLiteral("0")}}}}));
    // The like hangs below the note, in line with its disappearing when the note is deleted at the
    // end.
    EXPECT_EQ(record.value(QLatin1String("parent")).toObject().value(QLatin1String("recordName")).toString(), note);
    // The creator is recorded by the account's userRecordName, whereas snuserid above holds the
    // name of its profile.
    EXPECT_EQ(record.value(QLatin1String("created")).toObject().value(QLatin1String("userRecordName")).toString(), fan.userRecordName);

    // Liking again with a new key is the same like, answered with the count as it is; unliking takes
    // it back, and liking once more counts again.
    const QJsonObject again{{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}};
    EXPECT_EQ(community(fan, QStringLiteral("like"), again).json().value(QLatin1String("likesCount")).toInt(), 1);
    ASSERT_EQ(community(fan, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), false}}).status, 200);
    EXPECT_EQ(fieldInt(publicRecord(owner, note), "snlikescount"), 0);
    // Leaves the like in place, so that deleting the note has a like to take with it.
    EXPECT_EQ(community(fan, QStringLiteral("like"), again).json().value(QLatin1String("likesCount")).toInt(), 1);
    // The like goes with its note.
    ASSERT_EQ(community(owner, QStringLiteral("note/delete"), {{QStringLiteral("noteRecordName"), note}}).status, 200);
    const HttpResponse left = post(owner, QStringLiteral("/v1/public/records/query"),
                                   {{QStringLiteral("zoneID"), kPublicZone}, {QStringLiteral("recordType"), QStringLiteral("Likes")}});
    EXPECT_TRUE(left.json().value(QLatin1String("records")).toArray().isEmpty());
}

// A suspended account likes no more, and a suspended user's note takes no likes: each is refused and
// changes nothing; once both are restored the same like counts.
TEST_P(CommunityCountersTest, LikesOfOrBySuspendedUsersAreRefusedAndChangeNothing)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account other = member(QStringLiteral("other"));
    const Account fan = member(QStringLiteral("fan"));
    const Account admin = member(QStringLiteral("admin"));
    // Needed before the first setStatus call, which is made as this account.
    grantAdministrator(QStringLiteral("admin"));
    const QString note = publish(owner, QStringLiteral("Note.OfOwner"));
    const QString otherNote = publish(other, QStringLiteral("Note.OfOther"));
    // ASSERT_EQ returns from the lambda alone and needs it to return void: a failed status change
    // is reported, and the test body then carries on.
    auto setStatus = [&](const Account &who, int status) {
        ASSERT_EQ(community(admin, QStringLiteral("user/status"), {{QStringLiteral("userRecordName"), profileOf(who)}, {QStringLiteral("status"), status}}).status,
                  200);
    };
    struct Case {
        const char *what;
        const Account *suspended;
        const QString *note;
        int code;
    };
    // The two cases differ in code: 10 when the account that acts is suspended, 11 when the note's
    // owner is, the same code a missing note gets. Each case has its own note, so both counts
    // start from 0.
    const Case cases[] = {
        {"a suspended account's like", &fan, &otherNote, 10},
        {"a like of a suspended user's note", &owner, &note, 11},
    };
    for (const Case &c : cases) {
        // A status of -1 suspends and 0 restores. The account has to be restored within the same
        // round, because fan is suspended in the first case and must be able to like in the
        // second.
        setStatus(*c.suspended, -1);
        EXPECT_EQ(community(fan, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), *c.note}, {QStringLiteral("liked"), true}}).errorCode(), c.code)
            << c.what;
        // Read as admin, who is suspended in neither case, so the reading does not depend on the
        // status being tested.
        EXPECT_EQ(fieldInt(publicRecord(admin, *c.note), "snlikescount"), 0) << c.what;
        setStatus(*c.suspended, 0);
        // Repeats the refused like after the restore; an answer of 1 shows that the refusal left
        // nothing behind that blocks or doubles it.
        const HttpResponse liked = community(fan, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), *c.note}, {QStringLiteral("liked"), true}});
        EXPECT_EQ(liked.json().value(QLatin1String("likesCount")).toInt(), 1) << c.what << ": " << liked.body.toStdString();
        EXPECT_EQ(fieldInt(publicRecord(admin, *c.note), "snlikescount"), 1) << c.what;
    }
}

// Stops the service shortly after a publish is sent and starts it again on the same data. The
// moment of the kill is not controlled, so both outcomes pass, provided that the note, its records
// and the owner's snnotescount tell the same story.
TEST_P(CommunityCountersTest, AServiceKilledMidPublishLeavesNoHalfPublishedNote)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account reader = member(QStringLiteral("reader"));
    // A note staged first, and a note sent with its records.
    for (const bool staged : {true, false}) {
        SCOPED_TRACE(staged ? "staged" : "with its records");
        // Each round has its own note name, since the first round may have ended with its note
        // published.
        const QString note = staged ? QStringLiteral("Note.KilledStaged") : QStringLiteral("Note.KilledSent");
        const QString zone = QStringLiteral("publish-killed");
        QJsonObject body;
        qsizetype records = 0;
        if (staged) {
            // The size includes the note itself, as does the tree that downloadTree returns, so
            // the two can be compared directly.
            records = stageNote(owner, zone, note, 200, 1800).size();
            body = {{QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), note}};
        } else {
            const QList<QJsonObject> sent = noteRecords(kPublicZone, note, 200, 1800);
            records = sent.size();
            body = publishBody(sent, note);
        }
        body.insert(QStringLiteral("idempotencyKey"), newKey());
        // Taken anew in each round, because the first may or may not have raised the count.
        const qint64 notesBefore = fieldInt(publicRecord(reader, profileOf(owner)), "snnotescount");
        HttpClient publisher(m_service->port());
        ASSERT_TRUE(publisher.send("POST", QStringLiteral("/v1/community/note/publish"), compact(body), owner.token));
        // A short head start for the publish. Depending on the machine, the kill can fall before,
        // during or after the commit.
        QThread::msleep(40);
        m_service->kill();
        // The new process gets the same engine, data path and connection string, so it opens the
        // store that the killed one left.
        m_service = std::make_unique<rsharness::ServiceProcess>(GetParam(), m_data.path(), m_conninfo);
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        // Made for the port of the new process.
        m_client = std::make_unique<HttpClient>(m_service->port());

        // Either all of it or none of it, to anyone who looks.
        const bool published = !publicRecord(reader, note).isEmpty();
        // Samples both group records and the first and last child of each: 200 slices end at .199
        // and 1800 annotations at .1799. A publish cut off halfway would give a number between 0
        // and 6.
        int present = 0;
        for (const char *name : {".slices", ".slices.0", ".slices.199", ".annotations", ".annotations.0", ".annotations.1799"})
            present += publicRecord(reader, note + QLatin1String(name)).isEmpty() ? 0 : 1;
        EXPECT_EQ(present, published ? 6 : 0);
        EXPECT_EQ(fieldInt(publicRecord(reader, profileOf(owner)), "snnotescount"), notesBefore + (published ? 1 : 0));
        if (published) {
            EXPECT_EQ(downloadTree(reader, note, 400).size(), records);
        }
    }
}

// A staging zone holding more than the note (a second note staged beside it): only the note's own
// tree is published, and the other note stays private until it is published in turn.
TEST_P(CommunityCountersTest, PublishingCopiesTheNotesTreeAndNothingElseOfItsZone)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account reader = member(QStringLiteral("reader"));
    const QString zone = QStringLiteral("publish-shared");
    const auto first = stageNote(owner, zone, QStringLiteral("Note.First"), 2, 3);
    const auto second = stageNote(owner, zone, QStringLiteral("Note.Second"), 1, 4);
    // The records expected below each note are one less than were staged, because the staged set
    // contains the note. Note.Second has 4 annotations, so .annotations.3 is its last.
    const struct {
        QString note;
        qsizetype records;  // below the note
        QString stillPrivate;
    } cases[] = {
        {QStringLiteral("Note.First"), first.size() - 1, QStringLiteral("Note.Second.annotations.3")},
        {QStringLiteral("Note.Second"), second.size() - 1, QString()},
    };
    // The order is part of the test: while Note.First is checked, Note.Second has not been
    // published yet, and its record must still be absent from the public zone.
    for (const auto &c : cases) {
        const HttpResponse published =
            community(owner, QStringLiteral("note/publish"), {{QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), c.note}});
        ASSERT_EQ(published.status, 200) << published.body.toStdString();
        EXPECT_EQ(published.json().value(QLatin1String("records")).toInteger(), c.records) << c.note.toStdString();
        // The publish answer counts the records below the note; the download brings the note as
        // well, hence the + 1.
        EXPECT_EQ(downloadTree(reader, c.note, 400).size(), c.records + 1) << c.note.toStdString();
        if (!c.stillPrivate.isEmpty()) {
            EXPECT_TRUE(publicRecord(reader, c.stillPrivate).isEmpty()) << c.stillPrivate.toStdString();
        }
    }
    EXPECT_EQ(fieldInt(publicRecord(reader, profileOf(owner)), "snnotescount"), 2);
}

// Publishes one note in each of the two ways, downloads it with a small and a large page size, and
// checks the result against the records sent: the number of pages, the order, the names, the
// fields and the parents.
TEST_P(CommunityCountersTest, ADownloadFollowsEveryCursorAndMatchesFieldByField)
{
    const Account owner = member(QStringLiteral("owner"));
    const Account reader = member(QStringLiteral("reader"));
    // The same note staged first, and sent with its records: both download as they were sent.
    for (const bool staged : {true, false}) {
        SCOPED_TRACE(staged ? "staged" : "with its records");
        const QString note = staged ? QStringLiteral("Note.BigStaged") : QStringLiteral("Note.BigSent");
        // Every record sent, the note included, by record name; the downloaded records are looked
        // up here.
        QHash<QString, QJsonObject> sent;
        if (staged) {
            sent = stageNote(owner, QStringLiteral("publish-big"), note, 20, 500);
            ASSERT_EQ(community(owner, QStringLiteral("note/publish"), {{QStringLiteral("zoneName"), QStringLiteral("publish-big")}, {QStringLiteral("noteRecordName"), note}}).status, 200);
        } else {
            const QList<QJsonObject> records = noteRecords(kPublicZone, note, 20, 500);
            sent = byName(records);
            const HttpResponse published = community(owner, QStringLiteral("note/publish"), publishBody(records, note));
            ASSERT_EQ(published.status, 200) << published.body.left(400).toStdString();
            // The answer leaves out the note itself.
            EXPECT_EQ(published.json().value(QLatin1String("records")).toInteger(), records.size() - 1);
        }
        // A like and a comment belong to the note but are not part of what a download copies.
        ASSERT_EQ(community(reader, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}}).status, 200);
        // Done before the download, so that a like or comment slipping into the pages would make
        // the size differ from what was sent.
        ASSERT_EQ(community(reader, QStringLiteral("comment"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("thanks")}}).status, 200);

        // Pages of a few records and of the most a page holds: each record once, by record name.
        for (const int pageSize : {7, 400}) {
        SCOPED_TRACE(pageSize);
        int pages = 0;
        const QList<QJsonObject> downloaded = downloadTree(reader, note, pageSize, &pages);
        // Division rounded up: 15 records in pages of 7 give (15 + 6) / 7 = 3, and 14 give 20 / 7
        // = 2. An exact multiple must therefore not end in an extra empty page.
        EXPECT_EQ(pages, (sent.size() + pageSize - 1) / pageSize);
        // With equal sizes, no name twice and every name known, the loop below proves that the two
        // sets are the same.
        ASSERT_EQ(downloaded.size(), sent.size());
        QSet<QString> seen;
        // Starts as a null string, which sorts before any record name, so the first comparison
        // passes.
        QString previous;
        for (const QJsonObject &got : downloaded) {
            const QString name = got.value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString();
            ASSERT_FALSE(seen.contains(name)) << "twice: " << name.toStdString();
            // Strictly rising in string order, not by number: .annotations.10 comes before
            // .annotations.2. The order has to hold across page borders too, as the list joins all
            // the pages.
            ASSERT_LT(previous, name);
            previous = name;
            seen.insert(name);
            ASSERT_TRUE(sent.contains(name)) << name.toStdString();
            // The loop goes over the fields that were sent, so a field present only in the
            // download does not fail the test.
            const QJsonObject want = sent.value(name).value(QLatin1String("fields")).toObject();
            const QJsonObject have = got.value(QLatin1String("fields")).toObject();
            for (auto it = want.begin(); it != want.end(); ++it) {
                // Applies to the note's record alone; fields of the records below it are compared
                // whatever their names.
                if (name == note && it.key().startsWith(QLatin1String("sn")))
                    continue;  // the service's own fields of a published note
                EXPECT_EQ(have.value(it.key()), it.value()) << name.toStdString() << " " << it.key().toStdString();
            }
            // The note is the root of the tree, so its parent is not compared; for the others the
            // whole parent object must match.
            if (name != note) {
                EXPECT_EQ(got.value(QLatin1String("parent")), sent.value(name).value(QLatin1String("parent"))) << name.toStdString();
            }
        }
        }
    }
    EXPECT_EQ(fieldInt(publicRecord(reader, profileOf(owner)), "snnotescount"), 2);
    // Note.BigSent was published in the second round, so the refusal with 12 concerns the cursor
    // and not a missing note, which would give 11.
    EXPECT_EQ(community(reader, QStringLiteral("note/records"), {{QStringLiteral("noteRecordName"), QStringLiteral("Note.BigSent")}, {QStringLiteral("cursor"), QStringLiteral("0000.5")}}, false).errorCode(), 12);
}

// Runs every test above once per engine, with engineName supplying the suffix of the test names.
// GetParam returns the same value when the killed service is started again.
INSTANTIATE_TEST_SUITE_P(Engines, CommunityCountersTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
