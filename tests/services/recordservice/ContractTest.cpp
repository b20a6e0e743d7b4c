// The service's contract, run against both engines: save policies, atomic batches, limits, references,
// change feeds and idempotency.
#include "RecordServiceFixture.h"

#include <QDateTime>
#include <QThread>

namespace rstest {
namespace {

// Sends saves and deletions to a private zone of a running service and checks each outcome from up
// to three sides: the codes in the answer, a lookup of the record and the zone's change feed. A
// refused write must leave no trace in the last two. Tests that look at the feed first take a
// change token, act, and then ask for what came after it, so the token must be read before the
// step under test. A second fixture starts the service with a short tombstone life to reach the
// point where a token expires.
class ContractTest : public ServiceTest {};

// Starting from a, b and c, the second save changes b, removes c by a null and adds d, so a, b and
// d are left with a untouched. The last save then leaves z alone.
TEST_P(ContractTest, ChangedKeysMergesOnlyTheKeysSentAndNullRemoves)
{
    const Account alice = account(QStringLiteral("alice"));
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("a"), str(QStringLiteral("1"))}, {QStringLiteral("b"), str(QStringLiteral("2"))}, {QStringLiteral("c"), str(QStringLiteral("3"))}})}).status, 200);
    // A stale client sends only what it changed, without a tag: the others stay as the server has them.
    const HttpResponse merged = modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("b"), str(QStringLiteral("two"))}, {QStringLiteral("c"), QJsonValue::Null}, {QStringLiteral("d"), i64(4)}})});
    ASSERT_EQ(merged.status, 200) << merged.body.toStdString();
    // Read back by a lookup, so the merge is checked as stored and not as echoed in the answer.
    const QJsonObject stored = lookupOne(alice, QStringLiteral("n1"));
    const QJsonObject fields = stored.value(QLatin1String("fields")).toObject();
    EXPECT_EQ(fieldString(stored, "a"), QStringLiteral("1"));
    EXPECT_EQ(fieldString(stored, "b"), QStringLiteral("two"));
    EXPECT_FALSE(fields.contains(QLatin1String("c")));
    // Compares the whole typed value, so a 4 stored under another type would fail too.
    EXPECT_EQ(fields.value(QLatin1String("d")).toObject(), i64(4));
    // allKeys replaces the record's fields.
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("z"), str(QStringLiteral("only"))}})}, {}, QStringLiteral("allKeys")).status, 200);
    // Comparing the full key list shows that a, b and d are gone, which a check for z alone would
    // not.
    EXPECT_EQ(lookupOne(alice, QStringLiteral("n1")).value(QLatin1String("fields")).toObject().keys(), QStringList{QStringLiteral("z")});
}

// Saves v1 and then v2 with the right tag, then tries two stale saves against v2. The refusal must
// bring enough of the server's record for a client to merge and try again.
TEST_P(ContractTest, IfUnchangedIsRefusedWith14AndTheServerRecord)
{
    const Account alice = account(QStringLiteral("alice"));
    // With no record of that name yet, ifUnchanged accepts a save without a tag and creates it.
    const HttpResponse first = modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("title"), str(QStringLiteral("v1"))}})}, {}, QStringLiteral("ifUnchanged"));
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QString tag1 = first.json().value(QLatin1String("saved")).toArray().first().toObject().value(QLatin1String("recordChangeTag")).toString();
    QJsonObject second = record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("title"), str(QStringLiteral("v2"))}});
    // The tag says which state the edit was made on. It has to match the server's present tag for
    // the save to pass.
    second.insert(QStringLiteral("recordChangeTag"), tag1);
    const HttpResponse updated = modify(alice, {second}, {}, QStringLiteral("ifUnchanged"));
    ASSERT_EQ(updated.status, 200) << updated.body.toStdString();
    const QString tag2 = updated.json().value(QLatin1String("saved")).toArray().first().toObject().value(QLatin1String("recordChangeTag")).toString();
    EXPECT_NE(tag1, tag2);

    // Another device still holds tag1, or no tag at all: both refused, with the server's record.
    for (const QJsonValue &staleTag : {QJsonValue(tag1), QJsonValue(QJsonValue::Undefined)}) {
        QJsonObject stale = record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("title"), str(QStringLiteral("stale"))}});
        // The Undefined value stands for a client that holds no tag: the key is left out. Now that
        // the record exists, this is refused as well.
        if (staleTag.isString())
            stale.insert(QStringLiteral("recordChangeTag"), staleTag);
        const HttpResponse refused = modify(alice, {stale}, {}, QStringLiteral("ifUnchanged"));
        EXPECT_EQ(refused.errorCode(), 2);
        const QJsonObject item = refused.json().value(QLatin1String("error")).toObject().value(QLatin1String("items")).toArray().first().toObject();
        // The batch as a whole fails with 2, and the conflict itself, 14, is in the item.
        EXPECT_EQ(item.value(QLatin1String("code")).toInt(), 14);
        const QJsonObject server = item.value(QLatin1String("serverRecord")).toObject();
        // The server's record comes with its current tag, so the client can send its merged edit
        // with tag2 without fetching first.
        EXPECT_EQ(server.value(QLatin1String("recordChangeTag")).toString(), tag2);
        EXPECT_EQ(fieldString(server, "title"), QStringLiteral("v2"));
    }
    EXPECT_EQ(fieldString(lookupOne(alice, QStringLiteral("n1")), "title"), QStringLiteral("v2"));
}

// One machine fetched a record and saves its edit; another deleted the record in between. The edit
// carries the tag it was made on: it is refused with 11 and the deletion stays, under both merging
// policies. A save without a tag still creates the record.
TEST_P(ContractTest, AnEditOfARecordDeletedSinceItWasFetchedIs11AndLeavesItDeleted)
{
    const Account alice = account(QStringLiteral("alice"));
    for (const QString &policy : {QStringLiteral("changedKeys"), QStringLiteral("ifUnchanged")}) {
        SCOPED_TRACE(policy.toStdString());
        // Each policy has a record of its own, n-changedKeys and n-ifUnchanged, so the second
        // round does not meet what the first one left.
        const QString name = QStringLiteral("n-") + policy;
        const HttpResponse first = modify(alice, {record(QStringLiteral("Note"), name, {{QStringLiteral("title"), str(QStringLiteral("v1"))}, {QStringLiteral("folder"), str(QStringLiteral("f"))}})});
        ASSERT_EQ(first.status, 200) << first.body.toStdString();
        const QString tag = first.json().value(QLatin1String("saved")).toArray().first().toObject().value(QLatin1String("recordChangeTag")).toString();
        ASSERT_EQ(modify(alice, {}, {recordID(name)}).status, 200);
        QString tokenAfterDeletion;
        // Taken after the deletion, so that the feed from this token shows only what the late edit
        // may have caused.
        allChangedNames(alice, &tokenAfterDeletion);

        QJsonObject late = record(QStringLiteral("Note"), name, {{QStringLiteral("title"), str(QStringLiteral("late edit"))}});
        // The tag is what marks this as an edit of an existing record. Without it the same save
        // would create the record, as the end of the loop shows.
        late.insert(QStringLiteral("recordChangeTag"), tag);
        const HttpResponse refused = modify(alice, {late}, {}, policy);
        EXPECT_EQ(refused.errorCode(), 2) << refused.body.toStdString();
        // 11 and not 14: there is no server record left to compare with or to hand back.
        EXPECT_EQ(itemCodes(refused), QList<int>{11});
        EXPECT_TRUE(lookupOne(alice, name).isEmpty()) << "the deletion stays";
        // An entry here would bring the deleted record back on the other devices when they next
        // sync.
        EXPECT_TRUE(zoneChanges(alice, tokenAfterDeletion).value(QLatin1String("changed")).toArray().isEmpty());

        const HttpResponse created = modify(alice, {record(QStringLiteral("Note"), name, {{QStringLiteral("title"), str(QStringLiteral("new"))}})}, {}, policy);
        EXPECT_EQ(created.status, 200) << created.body.toStdString();
        EXPECT_EQ(fieldString(lookupOne(alice, name), "title"), QStringLiteral("new"));
    }
}

// Puts one save that cannot succeed among three good operations and checks that none of them takes
// effect. Then it sends a similar batch without atomicity, where the good save stays.
TEST_P(ContractTest, OneBadItemFailsAnAtomicBatchAndChangesNothing)
{
    const Account alice = account(QStringLiteral("alice"));
    // Gives the batch a deletion that would succeed by itself, so that undoing deletions is tested
    // along with undoing saves.
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("keep"), {{QStringLiteral("v"), i64(1)}})}).status, 200);
    QString tokenBefore;
    allChangedNames(alice, &tokenBefore);
    const HttpResponse failed = modify(alice,
                                       {record(QStringLiteral("Note"), QStringLiteral("a"), {}),
                                        withParent(record(QStringLiteral("Page"), QStringLiteral("b"), {}), QStringLiteral("missing"), false),
                                        record(QStringLiteral("Note"), QStringLiteral("c"), {})},
                                       {recordID(QStringLiteral("keep"))});
    EXPECT_EQ(failed.errorCode(), 2) << failed.body.toStdString();
    QList<int> codes = itemCodes(failed);
    // Sorted, so the test does not depend on the order in which items are reported.
    std::sort(codes.begin(), codes.end());
    // The save of b gets 31 for its missing parent. The saves of a and c and the deletion of keep
    // are good in themselves and get 22, because the batch failed.
    EXPECT_EQ(codes, (QList<int>{22, 22, 22, 31}));
    EXPECT_TRUE(failed.json().value(QLatin1String("saved")).toArray().isEmpty());
    for (const char *name : {"a", "b", "c"})
        EXPECT_TRUE(lookupOne(alice, QLatin1String(name)).isEmpty()) << name;
    EXPECT_FALSE(lookupOne(alice, QStringLiteral("keep")).isEmpty());
    const QJsonObject after = zoneChanges(alice, tokenBefore);
    EXPECT_TRUE(after.value(QLatin1String("changed")).toArray().isEmpty());
    EXPECT_TRUE(after.value(QLatin1String("deleted")).toArray().isEmpty());
    // The token itself has not moved: the failed batch used up no place in the zone's history that
    // a client could notice.
    EXPECT_EQ(after.value(QLatin1String("changeToken")).toString(), tokenBefore);

    // Without atomicity the good items are saved and the bad one is reported alone.
    const HttpResponse partial = modify(alice,
                                        {record(QStringLiteral("Note"), QStringLiteral("a"), {}),
                                         withParent(record(QStringLiteral("Page"), QStringLiteral("b"), {}), QStringLiteral("missing"), false)},
                                        {}, QStringLiteral("changedKeys"), false);
    // A partial failure still answers 2, so a client has to read the items to learn what was
    // saved.
    EXPECT_EQ(partial.errorCode(), 2);
    // Only the failed item is listed; the saved one has no entry among the errors.
    EXPECT_EQ(itemCodes(partial), QList<int>{31});
    EXPECT_FALSE(lookupOne(alice, QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(lookupOne(alice, QStringLiteral("b")).isEmpty());
}

// Goes over one limit at a time, expecting 27 with HTTP status 413, and then saves exactly 200
// records.
TEST_P(ContractTest, EachLimitIsRefusedWith27AndNothingIsStored)
{
    const Account alice = account(QStringLiteral("alice"));
    // Names the records r0, r1 and so on, so that 201 saves are 201 different records and not
    // repeats of one.
    auto many = [](int count) {
        QJsonArray saves;
        for (int i = 0; i < count; ++i)
            saves.append(record(QStringLiteral("Note"), QStringLiteral("r%1").arg(i), {}));
        return saves;
    };
    // Two of these make 1,400,000 letters, over the batch limit of 1,398,101, while one alone
    // stays under 1 MiB (1,048,576). So that case can fail only as a batch.
    const QString big(700000, u'x');
    QJsonArray manyFields;
    QJsonObject fields;
    // Runs from f0 to f1000, which is 1001 fields.
    for (int i = 0; i < 1001; ++i)
        fields.insert(QStringLiteral("f%1").arg(i), i64(i));
    QJsonArray longList;
    for (int i = 0; i < 10001; ++i)
        longList.append(i64(i));
    struct Case {
        const char *name;
        QJsonArray saves;
    };
    // The sizes are chosen so that one limit trips in each case. The huge record has 1,048,577
    // letters, one more than 1 MiB, yet remains below the batch limit.
    const Case cases[] = {
        {"201 records", many(201)},
        {"over 1,398,101 bytes in a batch",
         {record(QStringLiteral("Note"), QStringLiteral("big1"), {{QStringLiteral("t"), str(big)}}),
          record(QStringLiteral("Note"), QStringLiteral("big2"), {{QStringLiteral("t"), str(big)}})}},
        {"one record over 1 MiB", {record(QStringLiteral("Note"), QStringLiteral("huge"), {{QStringLiteral("t"), str(QString(1048577, u'y'))}})}},
        {"1001 fields", {record(QStringLiteral("Note"), QStringLiteral("wide"), fields)}},
        {"a list of 10001", {record(QStringLiteral("Note"), QStringLiteral("long"), {{QStringLiteral("l"), value("list", longList)}})}},
    };
    for (const Case &c : cases) {
        const HttpResponse refused = modify(alice, c.saves);
        // The code is at the top of the answer and not in an item: a limit refuses the request as
        // a whole.
        EXPECT_EQ(refused.errorCode(), 27) << c.name << ": " << refused.body.left(300).toStdString();
        EXPECT_EQ(refused.status, 413) << c.name;
    }
    // Exactly at the limits is accepted.
    EXPECT_EQ(modify(alice, many(200)).status, 200);
    // The feed holds r0 to r199 and nothing else. Had big1, huge, wide or long been stored by a
    // refused request, the total would be above 200.
    EXPECT_EQ(allChangedNames(alice).size(), 200);
}

// Deletes a folder and checks that the deletion runs on through links marked delete-self and stops
// at the others.
TEST_P(ContractTest, DeleteSelfCascadesAlongParentsAndReferences)
{
    const Account alice = account(QStringLiteral("alice"));
    // The flag at the end of withParent and ref is the delete-self mark. Deleting folder takes
    // note through its parent link and then page through its reference to note, two steps away.
    // The links of loose and pointer carry false, so both stay although what they name is gone.
    const HttpResponse saved = modify(alice, {
        record(QStringLiteral("Folder"), QStringLiteral("folder"), {}),
        withParent(record(QStringLiteral("Note"), QStringLiteral("note"), {}), QStringLiteral("folder"), true),
        record(QStringLiteral("Page"), QStringLiteral("page"), {{QStringLiteral("note"), ref(QStringLiteral("note"), true)}}),
        withParent(record(QStringLiteral("Note"), QStringLiteral("loose"), {}), QStringLiteral("folder"), false),
        record(QStringLiteral("Page"), QStringLiteral("pointer"), {{QStringLiteral("note"), ref(QStringLiteral("note"), false)}}),
    });
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    QString token;
    // Taken after the saves, so the feed read below has only the deletions.
    allChangedNames(alice, &token);
    const HttpResponse deleted = modify(alice, {}, {recordID(QStringLiteral("folder"))});
    ASSERT_EQ(deleted.status, 200) << deleted.body.toStdString();
    for (const char *gone : {"folder", "note", "page"})
        EXPECT_TRUE(lookupOne(alice, QLatin1String(gone)).isEmpty()) << gone;
    for (const char *kept : {"loose", "pointer"})
        EXPECT_FALSE(lookupOne(alice, QLatin1String(kept)).isEmpty()) << kept;
    // The records removed by the cascade need tombstones too: other devices were told only of
    // these names and cannot work out the cascade for themselves.
    QStringList tombstones;
    for (const QJsonValue &t : zoneChanges(alice, token).value(QLatin1String("deleted")).toArray())
        tombstones.append(t.toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString());
    tombstones.sort();
    EXPECT_EQ(tombstones, (QStringList{QStringLiteral("folder"), QStringLiteral("note"), QStringLiteral("page")}));
}

// Checks the links when a record is saved, the counterpart of the cascade above: a parent must
// exist with either setting of the flag, and so must the target of a delete-self reference.
TEST_P(ContractTest, AMissingParentOrDeleteSelfTargetIsAReferenceViolation)
{
    const Account alice = account(QStringLiteral("alice"));
    // The first case shows that a parent without delete-self is checked too, although deleting
    // that parent later would leave the child in place.
    const QJsonObject cases[] = {
        withParent(record(QStringLiteral("Page"), QStringLiteral("p"), {}), QStringLiteral("nobody"), false),
        withParent(record(QStringLiteral("Page"), QStringLiteral("p"), {}), QStringLiteral("nobody"), true),
        record(QStringLiteral("Page"), QStringLiteral("p"), {{QStringLiteral("r"), ref(QStringLiteral("nobody"), true)}}),
    };
    for (const QJsonObject &c : cases) {
        const HttpResponse refused = modify(alice, {c});
        EXPECT_EQ(itemCodes(refused), QList<int>{31}) << refused.body.toStdString();
    }
    EXPECT_TRUE(lookupOne(alice, QStringLiteral("p")).isEmpty());
    // The parent saved in the same atomic batch, even after its child, is enough.
    EXPECT_EQ(modify(alice, {withParent(record(QStringLiteral("Page"), QStringLiteral("p"), {}), QStringLiteral("n"), true),
                             record(QStringLiteral("Note"), QStringLiteral("n"), {})})
                  .status,
              200);
}

// Tries a save, a deletion, the zone feed and a query on a zone that was never created.
TEST_P(ContractTest, AMissingZoneIs26)
{
    const Account alice = account(QStringLiteral("alice"));
    const QJsonObject nowhere = zoneID(QStringLiteral("nowhere"));
    // A modify reports the missing zone per item, while the feed and the query below have no items
    // and give 26 as their own error.
    EXPECT_EQ(itemCodes(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n"), {}, nowhere)})), QList<int>{26});
    EXPECT_EQ(itemCodes(modify(alice, {}, {recordID(QStringLiteral("n"), nowhere)})), QList<int>{26});
    EXPECT_EQ(zoneChanges(alice, {}, 10, nowhere).value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(), 26);
    const HttpResponse query = post(alice, QStringLiteral("/v1/private/records/query"),
                                    QJsonObject{{QStringLiteral("zoneID"), nowhere}, {QStringLiteral("recordType"), QStringLiteral("Note")}});
    EXPECT_EQ(query.errorCode(), 26);
}

// Reads 25 changes in pages of 10, then goes on from the last token to see how later saves, a
// deletion and a re-creation are folded together.
TEST_P(ContractTest, ChangesComeInPagesWithMoreComing)
{
    const Account alice = account(QStringLiteral("alice"));
    QJsonArray saves;
    // The padded numbers give n00 to n24.
    for (int i = 0; i < 25; ++i)
        saves.append(record(QStringLiteral("Note"), QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), {}));
    ASSERT_EQ(modify(alice, saves).status, 200);
    QString token;
    QStringList seen;
    QList<int> pageSizes;
    // Three pages are enough. The bound of ten keeps the test from running for ever if moreComing
    // never turned false.
    for (int page = 0; page < 10; ++page) {
        const QJsonObject changes = zoneChanges(alice, token, 10);
        const QJsonArray changed = changes.value(QLatin1String("changed")).toArray();
        pageSizes.append(int(changed.size()));
        for (const QJsonValue &c : changed)
            seen.append(c.toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString());
        // Each page's token is where the next one starts. Without moving it on, the loop would
        // read the first page again.
        token = changes.value(QLatin1String("changeToken")).toString();
        if (!changes.value(QLatin1String("moreComing")).toBool())
            break;
    }
    EXPECT_EQ(pageSizes, (QList<int>{10, 10, 5}));
    QStringList sorted = seen;
    sorted.removeDuplicates();
    // The page sizes add up to 25 and 25 names are left without duplicates, so each record came
    // exactly once.
    EXPECT_EQ(sorted.size(), 25);
    // After the last page only new changes come, each once at its latest state.
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n03"), {{QStringLiteral("t"), str(QStringLiteral("x"))}})}, {recordID(QStringLiteral("n04"))}).status, 200);
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n03"), {{QStringLiteral("t"), str(QStringLiteral("y"))}})}).status, 200);
    const QJsonObject next = zoneChanges(alice, token, 10);
    // n03 was saved twice since the token but is listed once, with the second value y.
    ASSERT_EQ(next.value(QLatin1String("changed")).toArray().size(), 1);
    EXPECT_EQ(fieldString(next.value(QLatin1String("changed")).toArray().first().toObject(), "t"), QStringLiteral("y"));
    ASSERT_EQ(next.value(QLatin1String("deleted")).toArray().size(), 1);
    EXPECT_FALSE(next.value(QLatin1String("moreComing")).toBool());
    // A deleted record saved again is a change, no longer a deletion.
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n04"), {{QStringLiteral("t"), str(QStringLiteral("back"))}})}).status, 200);
    // Asked from the same token as before, which is still good after use. n04 has moved from the
    // deleted list to the changed one, so with n03 there are two changes and no deletion.
    const QJsonObject revived = zoneChanges(alice, token, 10);
    ASSERT_EQ(revived.value(QLatin1String("changed")).toArray().size(), 2);
    EXPECT_TRUE(revived.value(QLatin1String("deleted")).toArray().isEmpty()) << revived.value(QLatin1String("deleted")).toArray().size();
    // The database feed names the zone once, and nothing after its own token.
    const HttpResponse database = post(alice, QStringLiteral("/v1/private/changes/database"), QJsonObject{});
    // One entry although the zone has had many changes: this feed only says which zones to ask
    // about.
    EXPECT_EQ(database.json().value(QLatin1String("changedZoneIDs")).toArray(), QJsonArray{zoneID()});
    const HttpResponse again = post(alice, QStringLiteral("/v1/private/changes/database"),
                                    QJsonObject{{QStringLiteral("changeToken"), database.json().value(QLatin1String("changeToken"))}});
    EXPECT_TRUE(again.json().value(QLatin1String("changedZoneIDs")).toArray().isEmpty()) << again.body.toStdString();
}

// A token taken while the database had no change yet (a new account's first sync) still hears of the
// zones deleted after it, as any other token does.
TEST_P(ContractTest, ADatabaseFeedFromATokenTakenBeforeAnyChangeListsTheZonesDeletedSince)
{
    Account bare;
    // Signed up directly and not through the account helper, because the case needs a database
    // without a change so far.
    bare.token = rsharness::signUp(*m_client, QStringLiteral("bare"), &bare.userRecordName);
    ASSERT_FALSE(bare.token.isEmpty());
    const HttpResponse first = post(bare, QStringLiteral("/v1/private/changes/database"), QJsonObject{});
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QJsonValue token = first.json().value(QLatin1String("changeToken"));
    // Guards that precondition: with a zone already listed, the token would not be one taken
    // before the first change.
    ASSERT_TRUE(first.json().value(QLatin1String("changedZoneIDs")).toArray().isEmpty());
    const QJsonObject brief = zoneID(QStringLiteral("Brief"));
    // The word serves as the key of the request, so the zone is first saved and then deleted, in
    // two requests with a key each.
    for (const char *change : {"save", "delete"})
        ASSERT_EQ(post(bare, QStringLiteral("/v1/private/zones/modify"),
                       QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QLatin1String(change), QJsonArray{brief}}})
                      .status,
                  200);
    const QJsonObject since = post(bare, QStringLiteral("/v1/private/changes/database"), QJsonObject{{QStringLiteral("changeToken"), token}}).json();
    // The zone was both created and deleted after the token, and the feed gives its last state
    // only: deleted, and not changed as well.
    EXPECT_EQ(since.value(QLatin1String("deletedZoneIDs")).toArray(), QJsonArray{brief});
    EXPECT_TRUE(since.value(QLatin1String("changedZoneIDs")).toArray().isEmpty());
    // From the start, a zone gone is no news.
    EXPECT_TRUE(post(bare, QStringLiteral("/v1/private/changes/database"), QJsonObject{}).json().value(QLatin1String("deletedZoneIDs")).toArray().isEmpty());
}

// Sends one body twice and expects the stored answer the second time, then sends another body
// under the same key.
TEST_P(ContractTest, ARetryWithTheSameIdempotencyKeyIsAppliedOnce)
{
    const Account alice = account(QStringLiteral("alice"));
    // Fixed in one object so that the key and the content are identical in the retry. Under
    // ifUnchanged without a tag a second real run would be a conflict, so a success shows that the
    // save was not run again.
    const QJsonObject body{{QStringLiteral("idempotencyKey"), newKey()},
                           {QStringLiteral("savePolicy"), QStringLiteral("ifUnchanged")},
                           {QStringLiteral("save"), QJsonArray{record(QStringLiteral("Note"), QStringLiteral("once"), {})}}};
    const auto wallMicros = [] { return QDateTime::currentMSecsSinceEpoch() * 1000; };
    const qint64 before = wallMicros();
    const HttpResponse first = post(alice, QStringLiteral("/v1/private/records/modify"), body);
    // The clock is read in whole milliseconds and the commit time has microseconds. If the commit
    // falls at 5,700 and this reading at 5,900, both within millisecond 5, the reading gives
    // 5,000; the added 1,000 makes the bound 6,000.
    const qint64 after = wallMicros() + 1000;
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    // The commit's instant comes with the answer that committed.
    const qint64 committed = first.header("Commit-Time").toLongLong();
    EXPECT_GE(committed, before);
    EXPECT_LE(committed, after);
    // Without the key the same save would now be refused (14): the retry must get the first answer,
    // and commits nothing.
    const HttpResponse retry = post(alice, QStringLiteral("/v1/private/records/modify"), body);
    EXPECT_EQ(retry.status, 200);
    // The same bytes come back, so a client that lost the first answer gets the tags it would have
    // had.
    EXPECT_EQ(retry.body, first.body);
    // No header, because the retry committed nothing whose time could be given.
    EXPECT_TRUE(retry.header("Commit-Time").isEmpty());
    EXPECT_EQ(allChangedNames(alice), QStringList{QStringLiteral("once")});
    // The same key with another body is a client error.
    QJsonObject other = body;
    other.insert(QStringLiteral("save"), QJsonArray{record(QStringLiteral("Note"), QStringLiteral("other"), {})});
    EXPECT_EQ(post(alice, QStringLiteral("/v1/private/records/modify"), other).errorCode(), 12);
    // The refusal protects both sides: the second body is not stored, and its sender is not given
    // the first body's answer as its own.
    EXPECT_TRUE(lookupOne(alice, QStringLiteral("other")).isEmpty());
}

// Starts the service with tombstones that are kept briefly and pruned often. It is a fixture of
// its own because these arguments apply to the whole process and would let deletions expire under
// the tests above.
class PrunedTombstonesTest : public ServiceTest {
protected:
    QStringList extraArguments() const override
    {
        return {QStringLiteral("--tombstone-retention"), QStringLiteral("1"), QStringLiteral("--prune-interval"), QStringLiteral("1")};
    }
};

// Uses one token twice, before and after the tombstone of a deleted record is pruned.
TEST_P(PrunedTombstonesTest, ATokenOlderThanPrunedTombstonesGets21)
{
    const Account alice = account(QStringLiteral("alice"));
    // Record b is never deleted, so the feed read from the start at the end still has something to
    // show.
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("a"), {}), record(QStringLiteral("Note"), QStringLiteral("b"), {})}).status, 200);
    QString token;
    allChangedNames(alice, &token);
    ASSERT_EQ(modify(alice, {}, {recordID(QStringLiteral("a"))}).status, 200);
    // Before pruning the deletion is delivered.
    EXPECT_EQ(zoneChanges(alice, token).value(QLatin1String("deleted")).toArray().size(), 1);
    // Long enough for the retention of 1 second and a pruning interval of 1 second to pass one
    // after the other, with 0.6 seconds to spare. A shorter wait could end before the pruning has
    // run.
    QThread::msleep(2600);
    const QJsonObject expired = zoneChanges(alice, token);
    // With the tombstone gone the feed can no longer tell this client that a was deleted.
    // Answering without it would leave a on the device for good, so the token is refused with 21
    // and the client has to start over.
    EXPECT_EQ(expired.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(), 21) << compact(expired).toStdString();
    // From the start the feed is whole again.
    EXPECT_EQ(allChangedNames(alice), QStringList{QStringLiteral("b")});
}

INSTANTIATE_TEST_SUITE_P(Engines, ContractTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);
// The second fixture is a suite of its own and needs its own instantiation to run on the two
// engines.
INSTANTIATE_TEST_SUITE_P(Engines, PrunedTombstonesTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
