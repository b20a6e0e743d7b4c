// Shares: an owner opens a tree of its zone to other accounts, by invitation (single-use, expiring,
// bound to the invited account) or by a read-only public link; the service enforces each
// participant's permission on every write; stopping and leaving take access away without touching the
// owner's records, and participants hear of it through the push channel and their shared feed.
#include "PushListener.h"
#include "RecordServiceFixture.h"
#include "RecordStore.h"

#include <QCryptographicHash>
#include <QThread>

namespace rstest {
namespace {

// The four names are declared in the order names() sorts them, which is why the expected lists
// below can be written in that same order: folder, note, private note, page.
const QString kFolder = QStringLiteral("Folder.F");
const QString kNote = QStringLiteral("Note.N");
const QString kPage = QStringLiteral("PDFSlice.P");
// Sits at the top of the zone at first, so no share of the folder covers it. Two tests bring it in
// on purpose, one by sharing it as a root of its own and one by moving it into the folder.
const QString kPrivate = QStringLiteral("Note.X");

// Sets an explicit null, which is not the same as leaving the key out. An owner's edit of the note
// that carries no parent leaves it in the folder, as the first test shows, so a move to the top of
// the zone has to send the null.
QJsonObject withoutParent(QJsonObject record)
{
    record.insert(QStringLiteral("parent"), QJsonValue::Null);
    return record;
}

class SharingTest : public ServiceTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because everything below talks to the service through it. A
        // skip or fatal failure in there only returns from the base method, so the check after it
        // has to end this one too.
        ServiceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // These user names appear again as plain strings in the invitations ("peter", "carla") and
        // in the SQL lookups ("olivia"), so a change here has to be made there as well.
        owner = account(QStringLiteral("olivia"));
        participant = account(QStringLiteral("peter"));
        third = account(QStringLiteral("carla"));
        // A folder with a note and its page, and a note of the owner's outside the folder.
        const HttpResponse saved = modify(owner, {record(QStringLiteral("Folder"), kFolder, {{QStringLiteral("name"), str(QStringLiteral("Trip"))}}),
                                                  withParent(record(QStringLiteral("Note"), kNote, {{QStringLiteral("t"), str(QStringLiteral("v1"))}}), kFolder, false),
                                                  withParent(record(QStringLiteral("PDFSlice"), kPage, {{QStringLiteral("i"), i64(0)}}), kNote, true),
                                                  record(QStringLiteral("Note"), kPrivate, {{QStringLiteral("t"), str(QStringLiteral("diary"))}})});
        // A fatal failure here keeps the test body from running. The set-up leaves exactly four
        // records, the number later tests compare against to show that the owner lost nothing.
        ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    }

    // Participants have to name the owner in the zone ID. Zone names are not unique across
    // accounts: another account in the push test has its own "myZone".
    QJsonObject ownerZone() const { return zoneID(QStringLiteral("myZone"), owner.userRecordName); }

    // Always acts as the owner. The check is an EXPECT because gtest's fatal assertions can't be
    // used in a function that returns a value; on failure the name comes back empty and the
    // caller's next request fails too.
    QString share(const QString &root = kFolder)
    {
        const HttpResponse made = post(owner, QStringLiteral("/v1/shares/create"),
                                       QJsonObject{{QStringLiteral("zoneName"), QStringLiteral("myZone")}, {QStringLiteral("rootRecordName"), root}});
        EXPECT_EQ(made.status, 200) << made.body.toStdString();
        return made.json().value(QLatin1String("share")).toObject().value(QLatin1String("shareName")).toString();
    }

    // Returns the raw response so that callers can read a refusal or the invitation as they need.
    // An empty permission and an expiry of 0 are left out of the body, so the service's own
    // defaults apply.
    HttpResponse invite(const QString &shareName, const QString &userName, const QString &permission = {}, int expiresIn = 0)
    {
        QJsonObject body{{QStringLiteral("shareName"), shareName}, {QStringLiteral("userName"), userName}};
        if (!permission.isEmpty())
            body.insert(QStringLiteral("permission"), permission);
        if (expiresIn)
            body.insert(QStringLiteral("expiresInSeconds"), expiresIn);
        return post(owner, QStringLiteral("/v1/shares/invite"), body);
    }

    // For tests that expect the invitation to be granted. It unwraps the token that accept()
    // takes, and uses no expiry of its own.
    QString invitation(const QString &shareName, const QString &userName, const QString &permission = {})
    {
        const HttpResponse invited = invite(shareName, userName, permission);
        EXPECT_EQ(invited.status, 200) << invited.body.toStdString();
        return invited.json().value(QLatin1String("invitation")).toString();
    }

    // Invitations and public links go through the same request and the same field, so the public
    // link test uses this helper as well.
    HttpResponse accept(const Account &who, const QString &token)
    {
        return post(who, QStringLiteral("/v1/shares/accept"), QJsonObject{{QStringLiteral("invitation"), token}});
    }

    // Shares the folder with the participant and has it accept.
    QString joined(const QString &permission)
    {
        // Order matters here: the invitation needs the share's name, and accepting needs the
        // invitation. The invited name "peter" has to be the account that accepts, since an
        // invitation works only for the account it names.
        const QString shareName = share();
        const HttpResponse accepted = accept(participant, invitation(shareName, QStringLiteral("peter"), permission));
        EXPECT_EQ(accepted.status, 200) << accepted.body.toStdString();
        return shareName;
    }

    // Without a token the feed starts from the beginning; with one it tells only what happened
    // since. Tests keep the returned changeToken to stand for a device that was last in step at
    // that moment.
    QJsonObject sharedDatabaseChanges(const Account &who, const QString &token = {})
    {
        QJsonObject body;
        if (!token.isEmpty())
            body.insert(QStringLiteral("changeToken"), token);
        const HttpResponse changes = post(who, QStringLiteral("/v1/shared/changes/database"), body);
        EXPECT_EQ(changes.status, 200) << changes.body.toStdString();
        return changes.json();
    }

    // Asks for one zone, so the first entry of the answer is the whole result. Only the HTTP
    // status is checked here; an error for the zone itself would be inside the returned object.
    QJsonObject sharedZoneChanges(const Account &who, const QString &token = {})
    {
        QJsonObject item{{QStringLiteral("zoneID"), ownerZone()}};
        if (!token.isEmpty())
            item.insert(QStringLiteral("changeToken"), token);
        const HttpResponse changes = post(who, QStringLiteral("/v1/shared/changes/zone"), QJsonObject{{QStringLiteral("zones"), QJsonArray{item}}});
        EXPECT_EQ(changes.status, 200) << changes.body.toStdString();
        return changes.json().value(QLatin1String("zones")).toArray().first().toObject();
    }

    // Sorts because the tests compare which records are reported and not in what order. Duplicates
    // are kept, so a record reported twice makes the comparison fail.
    static QStringList names(const QJsonArray &items, const char *key = "recordID")
    {
        QStringList out;
        for (const QJsonValue &item : items)
            out.append(item.toObject().value(QLatin1String(key)).toObject().value(QLatin1String("recordName")).toString());
        out.sort();
        return out;
    }

    // The write goes to the shared database as the given account. The records and IDs passed in
    // have to carry the owner's zone, because the participant has no such zone of its own to fall
    // back on there.
    HttpResponse sharedModify(const Account &who, const QJsonArray &saves, const QJsonArray &deletes = {})
    {
        return modify(who, saves, deletes, QStringLiteral("changedKeys"), true, QStringLiteral("shared"));
    }

    Account owner;
    Account participant;
    Account third;
};

// Follows one participant from invitation to reading, through each way of reading in turn: feeds,
// lookup, query, deletions and assets. Each is tried with something inside the folder and
// something outside it.
TEST_P(SharingTest, AParticipantReadsTheSharedTreeAndNothingElseOfTheOwner)
{
    // Before accepting, the shared database is empty and the zone cannot be reached.
    const QString shareName = share();
    // The token is made now but accepted only further down, so the checks between show that being
    // invited gives no access yet.
    const QString token = invitation(shareName, QStringLiteral("peter"));
    EXPECT_TRUE(sharedDatabaseChanges(participant).value(QLatin1String("changedZoneIDs")).toArray().isEmpty());
    // The code is per record, inside a result list. Before accepting it is 26, since the whole
    // zone is out of reach; after accepting, a hidden record in the same zone gives 11 instead.
    EXPECT_EQ(post(participant, QStringLiteral("/v1/shared/records/lookup"), QJsonObject{{QStringLiteral("recordIDs"), QJsonArray{recordID(kNote, ownerZone())}}})
                  .json().value(QLatin1String("results")).toArray().first().toObject().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(),
              26);

    const HttpResponse accepted = accept(participant, token);
    ASSERT_EQ(accepted.status, 200) << accepted.body.toStdString();
    const QJsonObject shareJson = accepted.json().value(QLatin1String("share")).toObject();
    EXPECT_EQ(shareJson.value(QLatin1String("permission")).toString(), QStringLiteral("readOnly"));  // the default
    EXPECT_FALSE(shareJson.value(QLatin1String("publicLink")).toBool());
    EXPECT_EQ(shareJson.value(QLatin1String("rootRecordName")).toString(), kFolder);

    const QJsonObject databaseChanges = sharedDatabaseChanges(participant);
    const QJsonArray zones = databaseChanges.value(QLatin1String("changedZoneIDs")).toArray();
    ASSERT_EQ(zones.size(), 1);
    // Compares the whole zone ID, owner included, so a participant's own zone of the same name
    // would not pass.
    EXPECT_EQ(zones.first().toObject(), ownerZone());
    const QJsonObject changes = sharedZoneChanges(participant);
    // The share is made on the folder alone, yet the note below it and the page below the note
    // come too: membership follows the parent chain down from the root.
    EXPECT_EQ(names(changes.value(QLatin1String("changed")).toArray()), (QStringList{kFolder, kNote, kPage}));

    // Both records are asked for in one request to show that results are separate and keep the
    // request's order: the hidden second record must not spoil the answer for the first.
    const QJsonArray looked = post(participant, QStringLiteral("/v1/shared/records/lookup"),
                                   QJsonObject{{QStringLiteral("recordIDs"), QJsonArray{recordID(kNote, ownerZone()), recordID(kPrivate, ownerZone())}}})
                                  .json().value(QLatin1String("results")).toArray();
    EXPECT_TRUE(looked[0].toObject().contains(QLatin1String("record")));
    EXPECT_EQ(looked[1].toObject().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(), 11);
    const QJsonArray queried = post(participant, QStringLiteral("/v1/shared/records/query"),
                                    QJsonObject{{QStringLiteral("zoneID"), ownerZone()}, {QStringLiteral("recordType"), QStringLiteral("Note")}})
                                   .json().value(QLatin1String("records")).toArray();
    // Two records of type Note exist in the zone. The query matches both by type, so a result of
    // one shows that it is cut down to the share.
    EXPECT_EQ(names(queried), QStringList{kNote});

    // The owner's change outside the share is not announced to the participant; one inside is.
    const QString zoneToken = changes.value(QLatin1String("changeToken")).toString();
    ASSERT_EQ(modify(owner, {record(QStringLiteral("Note"), kPrivate, {{QStringLiteral("t"), str(QStringLiteral("more diary"))}})}).status, 200);
    EXPECT_TRUE(sharedZoneChanges(participant, zoneToken).value(QLatin1String("changed")).toArray().isEmpty());
    ASSERT_EQ(modify(owner, {record(QStringLiteral("Note"), kNote, {{QStringLiteral("t"), str(QStringLiteral("v2"))}})}).status, 200);
    // Reads again from the same zoneToken, so both of the owner's edits lie in the range. Only the
    // one inside the folder may show.
    EXPECT_EQ(names(sharedZoneChanges(participant, zoneToken).value(QLatin1String("changed")).toArray()), QStringList{kNote});

    // Deletions reach the participant only for records of the share.
    const QString afterEdit = sharedZoneChanges(participant, zoneToken).value(QLatin1String("changeToken")).toString();
    ASSERT_EQ(modify(owner, {}, {recordID(kPrivate), recordID(kPage)}).status, 200);
    // Both deletions were made in one commit. The feed has to pick the page out of it and keep
    // quiet about the private note, since even its name would tell the participant something.
    EXPECT_EQ(names(sharedZoneChanges(participant, afterEdit).value(QLatin1String("deleted")).toArray()), QStringList{kPage});

    // Assets: those of shared records only.
    auto attach = [&](const QString &type, const QString &name, const QByteArray &bytes, const QString &parent) {
        // Assets are addressed by the hex SHA-256 of their bytes, so the hash serves as the upload
        // path, as the record's reference and as the path for the later download.
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        // The upload comes before the save so that the bytes are already stored when the record
        // refers to them.
        EXPECT_EQ(m_client->request("PUT", QStringLiteral("/v1/assets/") + hash, bytes, owner.token).status, 200);
        QJsonObject saved = record(type, name, {{QStringLiteral("a"), value("asset", QJsonObject{{QStringLiteral("sha256"), hash}, {QStringLiteral("size"), bytes.size()}})}});
        if (!parent.isEmpty())
            saved = withParent(saved, parent, false);
        EXPECT_EQ(modify(owner, {saved}).status, 200);
        return hash;
    };
    const QString sharedHash = attach(QStringLiteral("Note"), kNote, "a page of the trip", kFolder);
    // An empty parent leaves this new note at the top of the zone, outside the folder, so nothing
    // links its asset to the share.
    const QString privateHash = attach(QStringLiteral("Note"), QStringLiteral("Note.Y"), "another diary page", {});
    // The request names only a hash and no zone or record, so the service has to work out access
    // from the records that refer to the asset.
    EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/assets/") + sharedHash, {}, participant.token).body, QByteArray("a page of the trip"));
    // Knowing the hash is not enough: the same account and the same kind of request give code 11
    // when no record it can read refers to the bytes.
    EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/assets/") + privateHash, {}, participant.token).errorCode(), 11);
}

// Collects refusals by kind: misused invitations, writes under a read-only permission, writes that
// even read-write does not cover, and share management by the wrong account. The end compares the
// owner's data with the start.
TEST_P(SharingTest, WhatIsNotAllowedIsRefusedAndChangesNothing)
{
    const QString shareName = share();
    const QString petersInvitation = invitation(shareName, QStringLiteral("peter"), QStringLiteral("readOnly"));
    QString ownerToken;
    // Takes the owner's feed position before the refused attempts. The check at the end reads from
    // here, so any attempt that got through would show up in it.
    allChangedNames(owner, &ownerToken);

    // A third account cannot use the participant's invitation, and trying does not spend it.
    EXPECT_EQ(accept(third, petersInvitation).errorCode(), 10);
    // An unknown token gives 11, the same code as a spent or an expired one below. An invitation
    // meant for someone else gives 10.
    EXPECT_EQ(accept(third, QStringLiteral("i.not-a-real-invitation")).errorCode(), 11);
    // This success is also the proof that the third account's attempt above did not use the
    // invitation up.
    ASSERT_EQ(accept(participant, petersInvitation).status, 200);
    // Replayed: single use.
    EXPECT_EQ(accept(participant, petersInvitation).errorCode(), 11);
    // Expired.
    const HttpResponse shortLived = invite(shareName, QStringLiteral("carla"), {}, 1);
    ASSERT_EQ(shortLived.status, 200) << shortLived.body.toStdString();
    // Waits a little longer than the one second the invitation lives, so that it has surely run
    // out.
    QThread::msleep(1100);
    EXPECT_EQ(accept(third, shortLived.json().value(QLatin1String("invitation")).toString()).errorCode(), 11);
    // None of the failed attempts may have left the third account with partial access to the zone.
    EXPECT_EQ(sharedDatabaseChanges(third).value(QLatin1String("changedZoneIDs")).toArray().size(), 0);

    // Each case holds a single save or a single deletion, so the first item code of the response
    // is the verdict on it.
    struct Case {
        const char *what;
        QJsonArray saves;
        QJsonArray deletes;
    };
    const QJsonObject zone = ownerZone();
    // The records touched or added here all have their place inside the share, so the refusal can
    // only come from the permission and not from where the record sits.
    const Case readOnlyCases[] = {
        {"edit of a record in a read-only share", {withParent(record(QStringLiteral("Note"), kNote, {{QStringLiteral("t"), str(QStringLiteral("mine"))}}, zone), kFolder, false)}, {}},
        {"new record in a read-only share", {withParent(record(QStringLiteral("PDFSlice"), QStringLiteral("PDFSlice.new"), {}, zone), kNote, true)}, {}},
        {"deletion in a read-only share", {}, {recordID(kPage, zone)}},
    };
    for (const Case &c : readOnlyCases) {
        const HttpResponse refused = sharedModify(participant, c.saves, c.deletes);
        EXPECT_EQ(itemCodes(refused).value(0), 10) << c.what << ": " << refused.body.toStdString();
    }

    // Read-write: still nothing outside the share, no deletion of its root, no moving things out.
    ASSERT_EQ(post(owner, QStringLiteral("/v1/shares/participant"),
                   QJsonObject{{QStringLiteral("shareName"), shareName}, {QStringLiteral("userRecordName"), participant.userRecordName},
                               {QStringLiteral("permission"), QStringLiteral("readWrite")}})
                  .status,
              200);
    // With read-write granted, what is left is the limit of the tree itself. Each case crosses it
    // in another way: the root, existing records outside, a new record without a parent, and
    // changes of parent that lead out.
    const Case readWriteCases[] = {
        {"deletion of the share's root", {}, {recordID(kFolder, zone)}},
        {"edit of the owner's record outside the share", {record(QStringLiteral("Note"), kPrivate, {{QStringLiteral("t"), str(QStringLiteral("read it"))}}, zone)}, {}},
        {"deletion outside the share", {}, {recordID(kPrivate, zone)}},
        {"new record at the top of the zone", {record(QStringLiteral("Note"), QStringLiteral("Note.top"), {}, zone)}, {}},
        {"moving a record out of the share", {withoutParent(record(QStringLiteral("Note"), kNote, {}, zone))}, {}},
        {"moving the root", {withParent(record(QStringLiteral("Folder"), kFolder, {}, zone), kPrivate, false)}, {}},
    };
    for (const Case &c : readWriteCases) {
        const HttpResponse refused = sharedModify(participant, c.saves, c.deletes);
        EXPECT_EQ(itemCodes(refused).value(0), 10) << c.what << ": " << refused.body.toStdString();
    }
    // Only the owner invites, changes permissions and stops; others do not even see the share.
    EXPECT_EQ(post(participant, QStringLiteral("/v1/shares/invite"),
                   QJsonObject{{QStringLiteral("shareName"), shareName}, {QStringLiteral("userName"), QStringLiteral("carla")}})
                  .errorCode(),
              10);
    // The participant can see the share, so it gets 10 for what only the owner may do.
    EXPECT_EQ(post(participant, QStringLiteral("/v1/shares/stop"), QJsonObject{{QStringLiteral("shareName"), shareName}}).errorCode(), 10);
    // The third account has no part in the share and gets 11, the code for something that isn't
    // there, so the answer does not reveal that the share exists.
    EXPECT_EQ(post(third, QStringLiteral("/v1/shares/get"), QJsonObject{{QStringLiteral("shareName"), shareName}}).errorCode(), 11);
    // Leaving is for participants. The owner gets a code of its own, 12, because it may manage the
    // share but has no participation to give up.
    EXPECT_EQ(post(owner, QStringLiteral("/v1/shares/leave"), QJsonObject{{QStringLiteral("shareName"), shareName}}).errorCode(), 12);

    // Nothing of the owner's changed.
    const QJsonObject ownerChanges = zoneChanges(owner, ownerToken);
    EXPECT_TRUE(ownerChanges.value(QLatin1String("changed")).toArray().isEmpty());
    EXPECT_TRUE(ownerChanges.value(QLatin1String("deleted")).toArray().isEmpty());
    // Checks the stored value as well as the feed: the read-only case tried to write "mine" over
    // it.
    EXPECT_EQ(fieldString(lookupOne(owner, kNote), "t"), QStringLiteral("v1"));
}

// Shows that a participant's writes land in the owner's own zone: the owner reads them through its
// ordinary private feed and lookup.
TEST_P(SharingTest, AReadWriteParticipantEditsAndTheOwnerSeesIt)
{
    joined(QStringLiteral("readWrite"));
    QString ownerToken;
    // Puts the owner in step with the zone first, so that the feed read below holds the
    // participant's changes and not the records from set-up.
    allChangedNames(owner, &ownerToken);
    const QJsonObject zone = ownerZone();
    // One request edits the note, adds a page below it and adds an annotation below that new page.
    // The annotation's parent exists only in this same request, so its place in the share has to
    // be worked out with the batch taken into account.
    const HttpResponse edited = sharedModify(participant, {withParent(record(QStringLiteral("Note"), kNote, {{QStringLiteral("t"), str(QStringLiteral("by peter"))}}, zone), kFolder, false),
                                                           withParent(record(QStringLiteral("PDFSlice"), QStringLiteral("PDFSlice.Q"), {{QStringLiteral("i"), i64(1)}}, zone), kNote, true),
                                                           withParent(record(QStringLiteral("Annotation"), QStringLiteral("Annotation.A"), {}, zone), QStringLiteral("PDFSlice.Q"), true)});
    ASSERT_EQ(edited.status, 200) << edited.body.toStdString();
    const QJsonObject seen = zoneChanges(owner, ownerToken);
    // The folder and the old page are absent because this request did not touch them.
    EXPECT_EQ(names(seen.value(QLatin1String("changed")).toArray()), (QStringList{QStringLiteral("Annotation.A"), kNote, QStringLiteral("PDFSlice.Q")}));
    const QJsonObject note = lookupOne(owner, kNote);
    EXPECT_EQ(fieldString(note, "t"), QStringLiteral("by peter"));
    // The record belongs to the owner's zone, but the change is credited to the account that made
    // it.
    EXPECT_EQ(note.value(QLatin1String("modified")).toObject().value(QLatin1String("userRecordName")).toString(), participant.userRecordName);

    // A participant's deletion inside the share reaches the owner's feed.
    ASSERT_EQ(sharedModify(participant, {}, {recordID(QStringLiteral("PDFSlice.Q"), zone)}).status, 200);
    // Only the page was named in the deletion. The annotation below it goes too, and the owner's
    // feed has to report both.
    EXPECT_EQ(names(zoneChanges(owner, seen.value(QLatin1String("changeToken")).toString()).value(QLatin1String("deleted")).toArray()),
              (QStringList{QStringLiteral("Annotation.A"), QStringLiteral("PDFSlice.Q")}));
}

// Compares what the former participant can reach after leaving with what the owner still has.
TEST_P(SharingTest, LeavingTakesOnlyTheParticipantsAccess)
{
    const QString shareName = joined(QStringLiteral("readWrite"));
    // Taken while the participant still has access. A device holding this token has a copy of the
    // zone and must be told to drop it.
    const QString databaseToken = sharedDatabaseChanges(participant).value(QLatin1String("changeToken")).toString();
    ASSERT_EQ(post(participant, QStringLiteral("/v1/shares/leave"), QJsonObject{{QStringLiteral("shareName"), shareName}}).status, 200);

    const QJsonObject after = sharedDatabaseChanges(participant, databaseToken);
    EXPECT_EQ(after.value(QLatin1String("deletedZoneIDs")).toArray(), QJsonArray{ownerZone()});
    EXPECT_TRUE(after.value(QLatin1String("changedZoneIDs")).toArray().isEmpty());
    // An empty object from the lookup means that no record came back.
    EXPECT_EQ(lookupOne(participant, kNote, ownerZone(), QStringLiteral("shared")), QJsonObject{});
    // The account had read-write permission a moment ago, yet now gets 26, the code for someone
    // who never joined, and not 10 for a missing permission.
    EXPECT_EQ(itemCodes(sharedModify(participant, {record(QStringLiteral("Note"), kNote, {}, ownerZone())})).value(0), 26);
    // The owner keeps every record, and the share stays for others to be invited to.
    EXPECT_EQ(allChangedNames(owner).size(), 4);
    // The share itself outlives its last participant and can still be fetched by the owner.
    const QJsonObject stillShared = post(owner, QStringLiteral("/v1/shares/get"), QJsonObject{{QStringLiteral("shareName"), shareName}}).json();
    EXPECT_TRUE(stillShared.value(QLatin1String("share")).toObject().value(QLatin1String("participants")).toArray().isEmpty());
}

// Who a commit of a private zone is pushed to: the owner's database and zone subscriptions, and the
// shared-database subscriptions of the zone's participants and of those who lost it in the last
// minute; nobody invited who has not accepted, nobody who left long ago, nobody else.
TEST_P(SharingTest, ACommitIsPushedToExactlyTheSubscriptionsOfThoseWhoMayHearOfIt)
{
    // Two accounts that must hear nothing of the owner's zone: dave has no link to the share, and
    // erin is invited below but does not accept.
    const Account dave = account(QStringLiteral("dave"));
    const Account erin = account(QStringLiteral("erin"));
    // The kind of subscription follows from the arguments: with a zone it covers that zone,
    // without one the whole database. The assertion inside leaves only the lambda, so the test
    // carries on after a failed one.
    auto subscribe = [&](const Account &who, const char *db, const char *id, const QJsonObject &zone = {}) {
        QJsonObject item{{QStringLiteral("subscriptionID"), QLatin1String(id)}, {QStringLiteral("type"), zone.isEmpty() ? QStringLiteral("database") : QStringLiteral("zone")}};
        if (!zone.isEmpty())
            item.insert(QStringLiteral("zoneID"), zone);
        const HttpResponse saved = post(who, QStringLiteral("/v1/%1/subscriptions/modify").arg(QLatin1String(db)),
                                        QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{item}}});
        ASSERT_EQ(saved.status, 200) << id << ": " << saved.body.toStdString();
    };
    const QString shareName = joined(QStringLiteral("readOnly"));
    // Carla joins and leaves at once, which makes her the recent departure. The first round of
    // checks relies on this having happened less than a minute ago.
    ASSERT_EQ(accept(third, invitation(shareName, QStringLiteral("carla"))).status, 200);
    ASSERT_EQ(post(third, QStringLiteral("/v1/shares/leave"), QJsonObject{{QStringLiteral("shareName"), shareName}}).status, 200);
    invitation(shareName, QStringLiteral("erin"));  // invited, never accepted
    ASSERT_EQ(post(owner, QStringLiteral("/v1/private/zones/modify"),
                   QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{zoneID(QStringLiteral("other"))}}})
                  .status,
              200);
    // Subscriptions are spread over both databases of several users. The private ones of peter and
    // dave are there to catch a push that goes by account and not by database.
    subscribe(owner, "private", "own-db");
    subscribe(owner, "private", "own-zone", zoneID());
    subscribe(participant, "shared", "peter-shared");
    subscribe(participant, "private", "peter-db");
    subscribe(third, "shared", "carla-shared");
    subscribe(dave, "shared", "dave-shared");
    subscribe(dave, "private", "dave-db");
    subscribe(erin, "shared", "erin-shared");

    // Opens the database directly, because the test asks the store for its push targets instead of
    // waiting for pushes, and for that needs internal row ids that the requests above do not give.
    auto storage = openStore();
    ASSERT_TRUE(storage);
    // Expects exactly one row. Otherwise it records a failure and returns -1, so the lookups that
    // follow find nothing instead of reading a row that isn't there.
    auto idOf = [&](const char *sql, const QList<recordservice::SqlValue> &params) {
        auto rows = storage->run(sql, params);
        EXPECT_TRUE(rows && rows->size() == 1) << sql;
        return rows && rows->size() == 1 ? rows->first().integer(0) : -1;
    };
    QHash<qint64, QString> userOf;
    // Does two jobs: it returns the id of the user's private database, and it notes the account's
    // name in userOf so that targets can be printed in readable form.
    auto databaseOf = [&](const char *userName) {
        const qint64 account = idOf("SELECT id FROM accounts WHERE user_name = $1", {QString::fromLatin1(userName)});
        userOf.insert(account, QLatin1String(userName));
        return idOf("SELECT id FROM databases WHERE account_id = $1 AND scope = 0", {account});
    };
    auto zoneOf = [&](qint64 database, const char *zoneName) {
        return idOf("SELECT id FROM zones WHERE database_id = $1 AND zone_name = $2", {database, QString::fromLatin1(zoneName)});
    };
    const qint64 ownerDb = databaseOf("olivia");
    const qint64 daveDb = databaseOf("dave");
    // Called only to fill userOf; the ids are not needed. Without it, targets for these accounts
    // would be printed with an empty name and match no expected line.
    for (const char *user : {"peter", "carla", "erin"})
        databaseOf(user);
    recordservice::Engine engine;
    engine.connection = openStore();
    recordservice::RecordStore store(engine, {});
    // Turns each target into "user scope subscription", for example "peter 1 peter-shared", where
    // 0 is seen with private subscriptions and 1 with shared ones. A failed lookup is recorded and
    // then treated as an empty list.
    auto targets = [&](qint64 database, const QList<qint64> &zones) {
        auto found = store.pushTargets(database, zones);
        EXPECT_TRUE(found);
        QStringList named;
        for (const recordservice::PushTarget &target : found ? *found : QList<recordservice::PushTarget>{})
            named.append(QStringLiteral("%1 %2 %3").arg(userOf.value(target.accountId)).arg(int(target.scope)).arg(target.subscriptionID));
        named.sort();
        return named;
    };

    // The "both" case is there for duplicates: own-db matches both changed zones but must be
    // listed once. The expected lists have to be written in sorted order, as targets() sorts what
    // it finds.
    const struct {
        const char *what;
        qint64 database;
        QList<qint64> zones;
        QStringList expected;
    } cases[] = {
        {"the shared zone", ownerDb, {zoneOf(ownerDb, "myZone")},
         {"carla 1 carla-shared", "olivia 0 own-db", "olivia 0 own-zone", "peter 1 peter-shared"}},
        {"another zone of the owner's", ownerDb, {zoneOf(ownerDb, "other")}, {"olivia 0 own-db"}},
        {"both", ownerDb, {zoneOf(ownerDb, "other"), zoneOf(ownerDb, "myZone")},
         {"carla 1 carla-shared", "olivia 0 own-db", "olivia 0 own-zone", "peter 1 peter-shared"}},
        {"another user's zone", daveDb, {zoneOf(daveDb, "myZone")}, {"dave 0 dave-db"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(targets(c.database, c.zones), c.expected) << c.what;

    // A minute after leaving, the former participant hears no more of the zone.
    ASSERT_TRUE(storage->run("UPDATE zone_departures SET departed_ms = departed_ms - 120000"));
    // The departures were moved back by 120000 ms, two minutes, which is past the one-minute
    // limit. Only carla's line drops out compared with the first case.
    EXPECT_EQ(targets(ownerDb, {zoneOf(ownerDb, "myZone")}), (QStringList{"olivia 0 own-db", "olivia 0 own-zone", "peter 1 peter-shared"}));
}

// Covers both ways of learning that a share has stopped: a device that is connected gets a hint,
// and one that was away finds out from its old token.
TEST_P(SharingTest, StoppingIsPushedAndAnOfflineParticipantCatchesUpFromItsToken)
{
    const QString shareName = joined(QStringLiteral("readOnly"));
    const HttpResponse subscribed = post(participant, QStringLiteral("/v1/shared/subscriptions/modify"),
                                         QJsonObject{{QStringLiteral("idempotencyKey"), newKey()},
                                                     {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("subscriptionID"), QStringLiteral("shared-changes")},
                                                                                                     {QStringLiteral("type"), QStringLiteral("database")}}}}});
    ASSERT_EQ(subscribed.status, 200) << subscribed.body.toStdString();
    // Taken before the stop and not used until after it, so it stands for a device that missed
    // everything in between.
    const QString databaseToken = sharedDatabaseChanges(participant).value(QLatin1String("changeToken")).toString();

    PushListener device;
    device.open(m_service->port(), participant.token);
    // Waits for a first message before anything is changed. Otherwise the edit below could be
    // committed before the device is listening, and its hint would be missed.
    ASSERT_TRUE(waitFor([&] { return !device.messages.isEmpty(); }, 5000));
    // An edit by the owner inside the share is hinted to the participant's shared database.
    ASSERT_EQ(modify(owner, {record(QStringLiteral("Note"), kNote, {{QStringLiteral("t"), str(QStringLiteral("v2"))}})}).status, 200);
    ASSERT_TRUE(waitFor([&] { return device.hints() >= 1; }, 5000));
    // The hint has to point at the shared database, where the participant sees the zone, though
    // the owner made the edit in its private one.
    EXPECT_TRUE(device.messages.last().contains(QStringLiteral("\"shared\"")));
    // The edit has already produced at least one hint, so the stop has to be recognised by the
    // count going up and not by a hint being there.
    const int hintsBefore = device.hints();

    ASSERT_EQ(post(owner, QStringLiteral("/v1/shares/stop"), QJsonObject{{QStringLiteral("shareName"), shareName}}).status, 200);
    EXPECT_TRUE(waitFor([&] { return device.hints() > hintsBefore; }, 5000));
    // Whether it heard the hint or was offline, its old token tells it the zone is gone.
    EXPECT_EQ(sharedDatabaseChanges(participant, databaseToken).value(QLatin1String("deletedZoneIDs")).toArray(), QJsonArray{ownerZone()});
    // To the former participant the share now looks the same as one it never had: code 11.
    EXPECT_EQ(post(participant, QStringLiteral("/v1/shares/get"), QJsonObject{{QStringLiteral("shareName"), shareName}}).errorCode(), 11);
    EXPECT_EQ(post(owner, QStringLiteral("/v1/shares/list"), {}).json().value(QLatin1String("owned")).toArray().size(), 0);
    // Stopping ends the sharing only; the four records from set-up are all still in the owner's
    // zone.
    EXPECT_EQ(allChangedNames(owner).size(), 4);
}

// Takes a public link through its life: switched on, used by an account nobody invited, and
// switched off again.
TEST_P(SharingTest, APublicLinkIsOffUntilChosenAndThenReadOnly)
{
    const QString shareName = share();
    const HttpResponse on = post(owner, QStringLiteral("/v1/shares/link"), QJsonObject{{QStringLiteral("shareName"), shareName}, {QStringLiteral("enabled"), true}});
    ASSERT_EQ(on.status, 200) << on.body.toStdString();
    // The link comes beside the share in the response and not inside it. It is what accept() is
    // given in place of an invitation.
    const QString link = on.json().value(QLatin1String("link")).toString();
    ASSERT_FALSE(link.isEmpty());
    EXPECT_TRUE(on.json().value(QLatin1String("share")).toObject().value(QLatin1String("publicLink")).toBool());

    // The third account was never invited in this test, so the link alone lets it in.
    const HttpResponse joinedByLink = accept(third, link);
    ASSERT_EQ(joinedByLink.status, 200) << joinedByLink.body.toStdString();
    EXPECT_EQ(joinedByLink.json().value(QLatin1String("share")).toObject().value(QLatin1String("permission")).toString(), QStringLiteral("readOnly"));
    // The write is aimed at a record inside the tree, with its right parent, so code 10 comes from
    // the read-only permission alone.
    EXPECT_EQ(itemCodes(sharedModify(third, {withParent(record(QStringLiteral("Note"), kNote, {}, ownerZone()), kFolder, false)})).value(0), 10);

    ASSERT_EQ(post(owner, QStringLiteral("/v1/shares/link"), QJsonObject{{QStringLiteral("shareName"), shareName}, {QStringLiteral("enabled"), false}}).status, 200);
    // Uses an account that has not joined yet, so this shows that the switched-off link no longer
    // admits anyone new. It says nothing about those who joined earlier.
    EXPECT_EQ(accept(participant, link).errorCode(), 11);
}

// A zone can reach a participant through several shares at once. Losing one of them must remove
// its records without cutting off what the other still covers.
TEST_P(SharingTest, LosingOneOfTwoSharesOfAZoneStartsThatZoneAgain)
{
    const QString folderShare = joined(QStringLiteral("readOnly"));
    // A second share in the same zone, with the private note as its root. The two trees have no
    // record in common, so it is clear which share each record came through.
    const QString noteShare = share(kPrivate);
    ASSERT_EQ(accept(participant, invitation(noteShare, QStringLiteral("peter"))).status, 200);
    // Both tokens, for the database and for the zone, are taken while the two shares are in force.
    // Each is used again after one share has gone.
    const QJsonObject first = sharedDatabaseChanges(participant);
    const QJsonObject zone = sharedZoneChanges(participant);
    // One zone feed joins the records of both shares.
    EXPECT_EQ(names(zone.value(QLatin1String("changed")).toArray()), (QStringList{kFolder, kNote, kPrivate, kPage}));

    ASSERT_EQ(post(owner, QStringLiteral("/v1/shares/stop"), QJsonObject{{QStringLiteral("shareName"), folderShare}}).status, 200);
    // The zone is reported lost (so the folder's copy goes), then changed again for what remains.
    const QJsonObject lost = sharedDatabaseChanges(participant, first.value(QLatin1String("changeToken")).toString());
    EXPECT_EQ(lost.value(QLatin1String("deletedZoneIDs")).toArray(), QJsonArray{ownerZone()});
    // The flag tells the client to ask again at once. If it stopped here it would drop the zone
    // and never learn that part of it is still shared.
    EXPECT_TRUE(lost.value(QLatin1String("moreComing")).toBool());
    // Has to continue from the token of the "lost" answer. The first token would lead to the same
    // loss again.
    const QJsonObject again = sharedDatabaseChanges(participant, lost.value(QLatin1String("changeToken")).toString());
    EXPECT_EQ(again.value(QLatin1String("changedZoneIDs")).toArray(), QJsonArray{ownerZone()});
    EXPECT_FALSE(again.value(QLatin1String("moreComing")).toBool());
    // A zone token taken under the old set of shares starts the zone from the beginning.
    const HttpResponse stale = post(participant, QStringLiteral("/v1/shared/changes/zone"),
                                    QJsonObject{{QStringLiteral("zones"), QJsonArray{QJsonObject{{QStringLiteral("zoneID"), ownerZone()},
                                                                                                {QStringLiteral("changeToken"), zone.value(QLatin1String("changeToken"))}}}}});
    // The old token can't express that the folder's records went away with their share, so it is
    // refused with code 21 and the client has to begin the zone anew.
    EXPECT_EQ(stale.json().value(QLatin1String("zones")).toArray().first().toObject().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(), 21);
    // Starting without a token gives just the tree that is still shared.
    EXPECT_EQ(names(sharedZoneChanges(participant).value(QLatin1String("changed")).toArray()), QStringList{kPrivate});
}

// The owner moving a record out of the shared tree takes it (and what hangs below it) from the
// participant's feed as a deletion; the owner's records stay, and others' moves outside stay unseen.
TEST_P(SharingTest, ARecordMovedOutOfTheShareIsGoneForTheParticipant)
{
    joined(QStringLiteral("readOnly"));
    // Taken while the note and its page are visible, so the feed has something to take back when
    // it is read from here.
    const QString token = sharedZoneChanges(participant).value(QLatin1String("changeToken")).toString();
    // One request makes three changes: the note leaves the folder, the private note moves below
    // another folder, and that folder is created. The folder is listed after the note that names
    // it as parent.
    const HttpResponse moved = modify(owner, {withoutParent(record(QStringLiteral("Note"), kNote, {{QStringLiteral("t"), str(QStringLiteral("v1"))}})),
                                              withParent(record(QStringLiteral("Note"), kPrivate, {{QStringLiteral("t"), str(QStringLiteral("diary"))}}),
                                                         QStringLiteral("Folder.Other"), false),
                                              record(QStringLiteral("Folder"), QStringLiteral("Folder.Other"), {})});
    ASSERT_EQ(moved.status, 200) << moved.body.toStdString();

    const QJsonObject seen = sharedZoneChanges(participant, token);
    // The page was not part of the request. It is reported because its parent left the share and
    // took it along.
    EXPECT_EQ(names(seen.value(QLatin1String("deleted")).toArray()), (QStringList{kNote, kPage}));
    // The private note and the new folder changed in the same commit, but were outside the share
    // before and after it, so they must not show up.
    EXPECT_TRUE(seen.value(QLatin1String("changed")).toArray().isEmpty());
    EXPECT_EQ(lookupOne(participant, kNote, ownerZone(), QStringLiteral("shared")), QJsonObject{});
    EXPECT_EQ(fieldString(lookupOne(owner, kNote), "t"), QStringLiteral("v1"));
    // Once told, not told again; a participant starting afresh never hears of it.
    EXPECT_TRUE(sharedZoneChanges(participant, seen.value(QLatin1String("changeToken")).toString()).value(QLatin1String("deleted")).toArray().isEmpty());
    // A feed read from the beginning describes only what is visible now. A new participant has no
    // copy to remove, and a deletion would give away a name it never saw.
    EXPECT_TRUE(sharedZoneChanges(participant).value(QLatin1String("deleted")).toArray().isEmpty());
}

// The owner moving a record into the shared tree brings the participant everything below it, the
// records the move did not change included; a record moved out and back in comes back whole.
TEST_P(SharingTest, ARecordMovedIntoTheShareComesWithEverythingBelowIt)
{
    const QString privatePage = QStringLiteral("PDFSlice.Q");
    // The page is saved before the share is joined and is not touched again. The feed has to bring
    // it along when its parent moves in, although it has no recent change of its own.
    ASSERT_EQ(modify(owner, {withParent(record(QStringLiteral("PDFSlice"), privatePage, {{QStringLiteral("i"), i64(0)}}), kPrivate, true)}).status, 200);
    joined(QStringLiteral("readOnly"));
    // Sends the text the note already has, so that the parent is the only thing that changes.
    // Moving out needs the explicit null parent.
    auto moveNote = [&](const QString &note, const QString &text, bool intoFolder) {
        QJsonObject saved = record(QStringLiteral("Note"), note, {{QStringLiteral("t"), str(text)}});
        const HttpResponse moved = modify(owner, {intoFolder ? withParent(saved, kFolder, false) : withoutParent(saved)});
        EXPECT_EQ(moved.status, 200) << moved.body.toStdString();
    };
    // Holds one move and what the participant's next feed must report. A move in is expected as
    // changes only, and a move out as deletions only.
    struct Step {
        const char *what;
        QString note;
        QString text;
        bool intoFolder;
        QStringList changed;
        QStringList deleted;
    };
    // The steps build on each other and can't be reordered: the last one brings back the note that
    // the second took out. It expects the page again too, since the participant was told to delete
    // it.
    const Step steps[] = {
        {"a note of the owner's filed into the shared folder", kPrivate, QStringLiteral("diary"), true, {kPrivate, privatePage}, {}},
        {"the shared note filed out of it", kNote, QStringLiteral("v1"), false, {}, {kNote, kPage}},
        {"and back in", kNote, QStringLiteral("v1"), true, {kNote, kPage}, {}},
    };
    // Read once after joining, so the folder's first contents are behind this token and do not
    // count towards the first step.
    QString token = sharedZoneChanges(participant).value(QLatin1String("changeToken")).toString();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        moveNote(step.note, step.text, step.intoFolder);
        const QJsonObject seen = sharedZoneChanges(participant, token);
        QStringList changed = step.changed;
        changed.sort();
        EXPECT_EQ(names(seen.value(QLatin1String("changed")).toArray()), changed);
        // The step's list is compared as written, so it has to be given in sorted order; the list
        // of changes is sorted above instead.
        EXPECT_EQ(names(seen.value(QLatin1String("deleted")).toArray()), step.deleted);
        // Moves on after each step so that the next one sees its own move alone. With the first
        // token kept, the note's way out and back would fall into one range.
        token = seen.value(QLatin1String("changeToken")).toString();
    }
    EXPECT_FALSE(lookupOne(participant, privatePage, ownerZone(), QStringLiteral("shared")).isEmpty()) << "the moved page is readable now";
    // A fresh read has to agree with the sum of the steps: both notes are in the folder now, each
    // with its page, which makes five records with the folder.
    EXPECT_EQ(names(sharedZoneChanges(participant).value(QLatin1String("changed")).toArray()),
              (QStringList{kFolder, kNote, kPrivate, kPage, privatePage}));
}

// Runs each test once per storage engine, so the sharing rules have to hold the same way on SQLite
// and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, SharingTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
