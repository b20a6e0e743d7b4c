/*
 * Runs the client's operations against a real record service on this machine and checks what their
 * callbacks deliver. The fixture supplies the transport and the queue, and its `run` blocks until
 * an operation has finished, so callbacks can fill local variables that the test reads afterwards.
 * Callbacks and settings have to be in place before an operation is queued, because it may start
 * at once. Small helpers create zones, save records and collect a zone's changes, and tests make
 * their zones before saving into them. Two further fixtures start the service with other
 * arguments, to make change tokens expire and to limit the request rate.
 */
#include "ServiceClientFixture.h"

#include "platform/cloud/AccountOperations.h"
#include "platform/cloud/FetchDatabaseChangesOperation.h"
#include "platform/cloud/FetchRecordZoneChangesOperation.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/ModifySubscriptionsOperation.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/cloud/RecordZoneOperations.h"

#include <QMutex>

using namespace cloud;

namespace {

using cloudtest::ServiceClientTest;

// The fields are set as local edits, so both count as changed and are sent by a save that sends
// changed keys only. The page count is a whole number on purpose: it has to come back as one, not
// as a double.
Record noteRecord(const QString &name, const QString &title, const RecordZoneID &zone = RecordZoneID::myZone())
{
    Record record(QStringLiteral("Note"), RecordID{name, zone});
    record.setValue(QStringLiteral("title"), RecordScalar{title});
    record.setValue(QStringLiteral("pages"), RecordScalar{RecordNumber{qint64(3)}});
    return record;
}

// Adds helpers that hide the callbacks of the common operations and return plain values.
class ClientOperationsTest : public ServiceClientTest {
protected:
    // Has to return void because it uses ASSERT, and a failure there leaves only this helper: the
    // calling test is marked as failed but goes on.
    void makeZone(const QString &name = QString::fromLatin1(kMyZoneName))
    {
        // The first list holds the zones to create, the second the zones to delete.
        auto op = run(std::make_shared<ModifyRecordZonesOperation>(
            m_transport, DatabaseScope::Private, QList<RecordZoneID>{RecordZoneID{name, kCurrentUserOwnerName}},
            QList<RecordZoneID>{}));
        ASSERT_FALSE(op->error()) << op->error()->message.toStdString();
    }

    // Returns the records as the completion hands them over. These copies carry the service's
    // change tag, which a later save needs if it is to be accepted only over an unchanged record.
    QList<Record> save(QList<Record> records, ModifyRecordsOperation::SavePolicy policy =
                                                  ModifyRecordsOperation::SavePolicy::ChangedKeys)
    {
        auto op = std::make_shared<ModifyRecordsOperation>(m_transport, DatabaseScope::Private, records, QList<RecordID>{});
        op->savePolicy = policy;
        QList<Record> saved;
        // The block writes to a local by reference, which holds because `run` does not return
        // before the operation has finished.
        op->modifyRecordsCompletionBlock = [&saved](const QList<Record> &done, const QList<RecordID> &,
                                                    const std::optional<CloudError> &) { saved = done; };
        run(op);
        // The message is evaluated only when the check fails, so the missing error is not
        // dereferenced on success. EXPECT is used because ASSERT cannot appear in a function that
        // returns a value.
        EXPECT_FALSE(op->error()) << op->error()->message.toStdString();
        return saved;
    }

    // What one fetch of a zone delivered. The completions are counted so that a test can tell a
    // zone completed once from one completed after every page; token and error are those of the
    // last completion.
    struct ZoneChanges {
        QList<Record> changed;
        QList<RecordID> deleted;
        std::optional<QString> token;
        int completions = 0;
        std::optional<CloudError> error;
    };

    // Fetches a single zone and waits for it. No token means from the beginning; a token from an
    // earlier result gives only what happened after it. The error is handed back unchecked, since
    // some callers expect one.
    ZoneChanges fetchChanges(const std::optional<QString> &token, int resultsLimit = 0,
                             const RecordZoneID &zone = RecordZoneID::myZone())
    {
        auto op = std::make_shared<FetchRecordZoneChangesOperation>(
            m_transport, DatabaseScope::Private,
            QList<FetchRecordZoneChangesOperation::ZoneConfiguration>{{zone, token, resultsLimit, {}}});
        ZoneChanges out;
        op->recordChangedBlock = [&out](const Record &record) { out.changed.append(record); };
        op->recordWithIDWasDeletedBlock = [&out](const RecordID &id, const QString &) { out.deleted.append(id); };
        op->recordZoneFetchCompletionBlock = [&out](const RecordZoneID &, const std::optional<QString> &newToken, bool,
                                                    const std::optional<CloudError> &error) {
            out.token = newToken;
            out.error = error;
            ++out.completions;
        };
        run(op);
        return out;
    }
};

// Follows one zone through its life: five records saved, all fetched in pages, then one changed
// and one deleted, and just those two fetched with the token of the first round.
TEST_F(ClientOperationsTest, SavedRecordsComeBackInPagesAndATokenFetchesOnlyWhatChangedSince)
{
    makeZone();
    QList<Record> records;
    for (int i = 0; i < 5; ++i)
        records.append(noteRecord(QStringLiteral("Note.%1").arg(i), QStringLiteral("Title %1").arg(i)));
    const QList<Record> saved = save(records);
    ASSERT_EQ(saved.size(), 5);
    // The tag and the creator were filled in by the service, as the records were sent without
    // either.
    EXPECT_FALSE(saved.first().recordChangeTag().isEmpty());
    EXPECT_EQ(saved.first().created().userRecordName, m_userRecordName);

    // Pages of two: the operation asks again while more is coming (the next page while one is read),
    // hands the records over in the service's order, then completes the zone once.
    const ZoneChanges first = fetchChanges(std::nullopt, 2);
    ASSERT_FALSE(first.error);
    // Five records in pages of two take three pages, 2 + 2 + 1, yet the zone completes a single
    // time, after the last.
    EXPECT_EQ(first.completions, 1);
    ASSERT_EQ(first.changed.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(first.changed.at(i).recordID().recordName, QStringLiteral("Note.%1").arg(i));
    EXPECT_EQ(first.changed.at(2).value(QStringLiteral("title")), RecordValue{RecordScalar{QStringLiteral("Title 2")}});
    // Compares the kind of number as well as its size: a 3 that came back as a double would not be
    // equal.
    EXPECT_EQ(first.changed.at(2).value(QStringLiteral("pages")), RecordValue{RecordScalar{RecordNumber{qint64(3)}}});
    ASSERT_TRUE(first.token);

    // One change and one deletion after the token: only those come back.
    Record changed = saved.at(1);
    changed.setValue(QStringLiteral("title"), RecordScalar{QStringLiteral("Renamed")});
    save({changed});
    // Nothing to save, one ID to delete: the same operation does both jobs.
    auto remove = run(std::make_shared<ModifyRecordsOperation>(m_transport, DatabaseScope::Private, QList<Record>{},
                                                               QList<RecordID>{saved.at(3).recordID()}));
    ASSERT_FALSE(remove->error());

    const ZoneChanges second = fetchChanges(first.token);
    ASSERT_FALSE(second.error);
    // The zone still holds four records, so a token that was ignored would show here as four
    // changes.
    ASSERT_EQ(second.changed.size(), 1);
    EXPECT_EQ(second.changed.first().recordID(), saved.at(1).recordID());
    EXPECT_EQ(second.changed.first().value(QStringLiteral("title")), RecordValue{RecordScalar{QStringLiteral("Renamed")}});
    ASSERT_EQ(second.deleted.size(), 1);
    EXPECT_EQ(second.deleted.first(), saved.at(3).recordID());

    // The database feed names the zone; the lookup reads the records by ID, a missing one with 11.
    QList<RecordZoneID> changedZones;
    // No earlier token is set, so the feed starts at the beginning.
    auto database = std::make_shared<FetchDatabaseChangesOperation>(m_transport, DatabaseScope::Private);
    database->recordZoneWithIDChangedBlock = [&changedZones](const RecordZoneID &zone) { changedZones.append(zone); };
    run(database);
    ASSERT_FALSE(database->error());
    EXPECT_TRUE(changedZones.contains(RecordZoneID::myZone()));

    QHash<QString, int> lookupCodes;
    // Asks for a record that exists and for the one just deleted in the same request; each gets
    // its own completion, so the missing one does not spoil the other.
    auto lookup = std::make_shared<FetchRecordsOperation>(
        m_transport, DatabaseScope::Private, QList<RecordID>{saved.at(0).recordID(), saved.at(3).recordID()});
    lookup->perRecordCompletionBlock = [&lookupCodes](const RecordID &id, const std::optional<Record> &,
                                                      const std::optional<CloudError> &error) {
        // 0 stands for an answer without an error.
        lookupCodes.insert(id.recordName, error ? error->code : 0);
    };
    run(lookup);
    EXPECT_EQ(lookupCodes.value(QStringLiteral("Note.0")), 0);
    EXPECT_EQ(lookupCodes.value(QStringLiteral("Note.3")), ErrorCode::UnknownItem);
}

// Two copies of one saved record play two devices. The first save moves the record's tag on the
// service, which makes the tag in the second copy out of date.
TEST_F(ClientOperationsTest, AStaleSaveIsRefusedWith14AndCarriesTheServerRecord)
{
    makeZone();
    const Record first = save({noteRecord(QStringLiteral("Note.A"), QStringLiteral("One"))}).first();
    Record elsewhere = first;
    elsewhere.setValue(QStringLiteral("title"), RecordScalar{QStringLiteral("From another device")});
    // Accepted, because the copy still carries the current tag; from here on the tag in `first` is
    // the old one.
    save({elsewhere}, ModifyRecordsOperation::SavePolicy::IfServerRecordUnchanged);

    Record stale = first;  // still carries the first tag
    stale.setValue(QStringLiteral("title"), RecordScalar{QStringLiteral("Mine")});
    // Built by hand because the `save` helper would report the expected error as a failure. No
    // policy is set either, so the refusal shows that the operation compares tags unless told
    // otherwise.
    auto op = std::make_shared<ModifyRecordsOperation>(m_transport, DatabaseScope::Private, QList<Record>{stale},
                                                       QList<RecordID>{});
    std::optional<CloudError> itemError;
    op->perRecordSaveBlock = [&itemError](const RecordID &, const std::optional<Record> &,
                                          const std::optional<CloudError> &error) { itemError = error; };
    run(op);
    ASSERT_TRUE(op->error());
    // The errors come in two levels: the operation as a whole says only that some items failed,
    // and the reason is in the error handed over for the record.
    EXPECT_EQ(op->error()->code, ErrorCode::PartialFailure);
    ASSERT_TRUE(itemError);
    EXPECT_EQ(itemError->code, ErrorCode::ServerRecordChanged);
    ASSERT_EQ(itemError->items.size(), 1);
    // Checked before the record is read, since the lines below dereference it.
    ASSERT_TRUE(itemError->items.first().serverRecord);
    EXPECT_EQ(itemError->items.first().serverRecord->value(QStringLiteral("title")),
              RecordValue{RecordScalar{QStringLiteral("From another device")}});

    // Resolved by saving over the server record's tag.
    Record resolved = *itemError->items.first().serverRecord;
    // The copy holds the other device's title together with the current tag. Setting the title
    // again and keeping the tag lets this save pass under the same strict policy.
    resolved.setValue(QStringLiteral("title"), RecordScalar{QStringLiteral("Mine")});
    EXPECT_EQ(save({resolved}, ModifyRecordsOperation::SavePolicy::IfServerRecordUnchanged).size(), 1);
}

// Both calls are made from inside the operation's own callbacks, while it is still running, and
// each must affect its own zone only.
TEST_F(ClientOperationsTest, OneZoneIsCancelledAndAnotherFetchedAgainWhileTheOperationRuns)
{
    makeZone(QStringLiteral("zoneA"));
    makeZone(QStringLiteral("zoneB"));
    const RecordZoneID zoneA{QStringLiteral("zoneA"), kCurrentUserOwnerName};
    const RecordZoneID zoneB{QStringLiteral("zoneB"), kCurrentUserOwnerName};
    QList<Record> records;
    for (int i = 0; i < 4; ++i) {
        records.append(noteRecord(QStringLiteral("A.%1").arg(i), QStringLiteral("a"), zoneA));
        records.append(noteRecord(QStringLiteral("B.%1").arg(i), QStringLiteral("b"), zoneB));
    }
    save(records);

    // A gets pages of one record, so its four records would need four pages and there is something
    // left to cancel after the first.
    auto op = std::make_shared<FetchRecordZoneChangesOperation>(
        m_transport, DatabaseScope::Private,
        QList<FetchRecordZoneChangesOperation::ZoneConfiguration>{{zoneA, std::nullopt, 1, {}}, {zoneB, std::nullopt, 0, {}}});
    QHash<QString, int> arrived;
    QHash<QString, QList<int>> completions;  // the error code of each completion of a zone (0: none)
    // The blocks capture the operation's pointer by reference. A copy held inside its own block
    // would keep the operation alive for ever.
    op->recordChangedBlock = [&](const Record &record) {
        arrived[record.recordID().zoneID.zoneName] += 1;
        if (record.recordID().zoneID == zoneA)
            op->cancelZone(zoneA);  // after its first page: A stops there
    };
    op->recordZoneFetchCompletionBlock = [&](const RecordZoneID &zone, const std::optional<QString> &, bool,
                                             const std::optional<CloudError> &error) {
        // The code is added before the count is looked at, so the count is 1 at B's first
        // completion and 2 at its second. Without that condition B would be fetched again after
        // every completion and the operation would never end.
        completions[zone.zoneName].append(error ? error->code : 0);
        if (zone == zoneB && completions[zone.zoneName].size() == 1)
            op->reissueZone(zoneB, std::nullopt);  // B once more from the beginning
    };
    run(op);
    EXPECT_EQ(arrived.value(QStringLiteral("zoneA")), 1);
    // A cancelled zone still completes, exactly once, and says so with its code.
    EXPECT_EQ(completions.value(QStringLiteral("zoneA")), QList<int>{ErrorCode::OperationCancelled});
    // Four records, delivered twice.
    EXPECT_EQ(arrived.value(QStringLiteral("zoneB")), 8);
    EXPECT_EQ(completions.value(QStringLiteral("zoneB")), (QList<int>{0, 0}));
    // Cancelling one zone is no failure of the operation.
    EXPECT_FALSE(op->error());
}

// Goes through the remaining operations one after the other on the same service: listing zones,
// saving a subscription, a query in pages, the account's status and the user's record ID.
TEST_F(ClientOperationsTest, ZonesSubscriptionsQueriesAndTheAccountAnswer)
{
    makeZone();
    auto zones = std::make_shared<FetchAllRecordZonesOperation>(m_transport, DatabaseScope::Private);
    QList<RecordZoneID> listed;
    zones->fetchRecordZonesCompletionBlock = [&listed](const QList<RecordZoneID> &found, const std::optional<CloudError> &) {
        listed = found;
    };
    run(zones);
    // Asks only that the zone is among those listed, as the service may list others too.
    EXPECT_TRUE(listed.contains(RecordZoneID::myZone()));

    Subscription subscription{QString::fromLatin1(kPrivateChangesSubscriptionID), Subscription::Kind::Database, std::nullopt,
                              Subscription::NotificationInfo{QStringLiteral("Your note is changed."),
                                                             QStringLiteral("default"), true}};
    auto subscribe = std::make_shared<ModifySubscriptionsOperation>(m_transport, DatabaseScope::Private,
                                                                    QList<Subscription>{subscription}, QStringList{});
    QStringList savedIDs;
    subscribe->modifySubscriptionsCompletionBlock = [&savedIDs](const QStringList &saved, const QStringList &,
                                                                const std::optional<CloudError> &) { savedIDs = saved; };
    run(subscribe);
    // Compared with the literal text and not with the constant, so a change of the constant is
    // noticed here.
    EXPECT_EQ(savedIDs, QStringList{QStringLiteral("private-changes")});

    // A query of five records in pages of two: the cursor leads through all of them.
    QList<Record> records;
    for (int i = 0; i < 5; ++i)
        records.append(noteRecord(QStringLiteral("Q.%1").arg(i), QStringLiteral("q")));
    save(records);
    // The condition matches the title that all five records share.
    Query query{QStringLiteral("Note"), RecordZoneID::myZone(),
                {{QStringLiteral("title"), QStringLiteral("equals"), RecordValue{RecordScalar{QStringLiteral("q")}}}}, {}};
    QStringList names;
    // Empty for the first page; afterwards each completion puts in the cursor of the next page, or
    // empties it after the last one.
    std::optional<QString> cursor;
    int pages = 0;
    // Each page is an operation of its own with the same query and the latest cursor. Five records
    // at two a page give 2, 2 and 1, and the third page brings no cursor, so the loop ends with
    // three. The limit of ten stops it if the cursor never runs out.
    do {
        auto page = std::make_shared<QueryOperation>(m_transport, DatabaseScope::Private, query, cursor);
        page->resultsLimit = 2;
        page->recordFetchedBlock = [&names](const Record &record) { names.append(record.recordID().recordName); };
        page->queryCompletionBlock = [&cursor](const std::optional<QString> &next, const std::optional<CloudError> &) {
            cursor = next;
        };
        run(page);
        ASSERT_FALSE(page->error()) << page->error()->message.toStdString();
        ++pages;
    } while (cursor && pages < 10);
    EXPECT_EQ(pages, 3);
    // Sorted before comparing, so the test does not depend on the order in which the query returns
    // records. A record delivered twice would still show as an extra name.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Q.0", "Q.1", "Q.2", "Q.3", "Q.4"}));

    // Starts with a value other than the expected one, so a callback that is never called fails
    // the test. The test of the unknown session below starts from Available for the same reason.
    AccountStatus status = AccountStatus::CouldNotDetermine;
    auto account = std::make_shared<AccountStatusOperation>(m_transport);
    account->accountStatusCompletionBlock = [&status](AccountStatus answer, const std::optional<CloudError> &) {
        status = answer;
    };
    run(account);
    EXPECT_EQ(status, AccountStatus::Available);
    std::optional<RecordID> userRecordID;
    auto user = std::make_shared<FetchUserRecordIDOperation>(m_transport);
    user->fetchUserRecordIDCompletionBlock = [&userRecordID](const std::optional<RecordID> &id, const QString &,
                                                             const std::optional<CloudError> &) { userRecordID = id; };
    run(user);
    ASSERT_TRUE(userRecordID);
    // The name was given out when the fixture signed the account up.
    EXPECT_EQ(userRecordID->recordName, m_userRecordName);
}

TEST_F(ClientOperationsTest, AnUnknownSessionReadsAsNoAccount)
{
    // Replaces the session that the fixture set up. The transport was made with this same
    // endpoint, so the request below goes out with the new token.
    m_endpoint->setSessionToken(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    AccountStatus status = AccountStatus::Available;
    auto account = std::make_shared<AccountStatusOperation>(m_transport);
    account->accountStatusCompletionBlock = [&status](AccountStatus answer, const std::optional<CloudError> &) {
        status = answer;
    };
    run(account);
    // The account question has two results: the callback gets a usable status, and the operation
    // keeps the error that led to it.
    EXPECT_EQ(status, AccountStatus::NoAccount);
    ASSERT_TRUE(account->error());
    EXPECT_EQ(account->error()->code, ErrorCode::NotAuthenticated);
}

// A service that forgets deletions after a second, so older change tokens expire (code 21).
class ExpiringTokensTest : public ClientOperationsTest {
protected:
    // The fixture asks for these while setting up, not in a constructor, so this override is in
    // force when the service starts.
    QStringList serviceArguments() const override
    {
        return {QStringLiteral("--tombstone-retention"), QStringLiteral("1"), QStringLiteral("--prune-interval"), QStringLiteral("1")};
    }
};

// Each token is taken before a deletion, and the service then forgets that deletion. It can no
// longer tell the holder of the token what went missing, so it has to refuse the token. The order
// of the steps matters: a token taken after the deletion would miss nothing.
TEST_F(ExpiringTokensTest, AnExpiredTokenIsReportedAs21AndTheZoneFetchedAgainFromTheStartCompletesTheOperation)
{
    makeZone();
    // Made only to be deleted later, which gives the database feed a deletion to forget.
    makeZone(QStringLiteral("other"));
    const QList<Record> saved = save({noteRecord(QStringLiteral("Note.A"), QStringLiteral("A")), noteRecord(QStringLiteral("Note.B"), QStringLiteral("B"))});
    // The token dates from when both records existed, so the deletion of Note.B comes after it.
    const ZoneChanges first = fetchChanges(std::nullopt);
    ASSERT_TRUE(first.token);
    std::optional<QString> databaseToken;

    // A deleted record and a deleted zone, whose tombstones the service then prunes.
    ASSERT_FALSE(run(std::make_shared<ModifyRecordsOperation>(m_transport, DatabaseScope::Private, QList<Record>{},
                                                              QList<RecordID>{saved.at(1).recordID()}))
                     ->error());
    // Fetched after the record's deletion but before the zone's, so the zone's deletion is news
    // for this token.
    auto databaseBefore = std::make_shared<FetchDatabaseChangesOperation>(m_transport, DatabaseScope::Private);
    databaseBefore->fetchDatabaseChangesCompletionBlock = [&databaseToken](const std::optional<QString> &token, bool,
                                                                           const std::optional<CloudError> &) { databaseToken = token; };
    run(databaseBefore);
    ASSERT_TRUE(databaseToken);
    ASSERT_FALSE(run(std::make_shared<ModifyRecordZonesOperation>(m_transport, DatabaseScope::Private, QList<RecordZoneID>{},
                                                                  QList<RecordZoneID>{RecordZoneID{QStringLiteral("other"), kCurrentUserOwnerName}}))
                     ->error());
    // Pruning happens in the service's own time, so the zone is fetched with the old token again
    // and again until the answer is 21, for ten seconds at most. The probes do not use up the
    // token; the operation below still sends the same one.
    ASSERT_TRUE(waitFor([&] {
        const ZoneChanges probe = fetchChanges(first.token);
        return probe.error && probe.error->code == ErrorCode::ChangeTokenExpired;
    }, 10000));

    // The zone reports 21; the caller drops the token and fetches the zone from the start.
    auto op = std::make_shared<FetchRecordZoneChangesOperation>(
        m_transport, DatabaseScope::Private,
        QList<FetchRecordZoneChangesOperation::ZoneConfiguration>{{RecordZoneID::myZone(), first.token, 0, {}}});
    QList<int> completionCodes;
    QList<RecordID> changed;
    op->recordChangedBlock = [&changed](const Record &record) { changed.append(record.recordID()); };
    // A plain pointer, because a shared one held by the operation's own block would keep the
    // operation alive for ever. The local `op` outlives the run.
    FetchRecordZoneChangesOperation *raw = op.get();
    op->recordZoneFetchCompletionBlock = [&completionCodes, raw](const RecordZoneID &zone, const std::optional<QString> &, bool,
                                                                 const std::optional<CloudError> &error) {
        completionCodes.append(error ? error->code : 0);
        // Fetches again only for this code, and without a token, so the second round has no token
        // that could expire.
        if (error && error->code == ErrorCode::ChangeTokenExpired)
            raw->reissueZone(zone, std::nullopt);
    };
    run(op);
    EXPECT_EQ(completionCodes, (QList<int>{ErrorCode::ChangeTokenExpired, 0}));
    // The refused round delivered no records, and a fetch from the beginning lists what exists
    // now: Note.A alone, without the deleted Note.B.
    EXPECT_EQ(changed, QList<RecordID>{saved.at(0).recordID()});
    EXPECT_FALSE(op->error()) << op->error()->code;  // the zone recovered, so the operation did

    // The database feed says the same of its own token.
    auto expired = std::make_shared<FetchDatabaseChangesOperation>(m_transport, DatabaseScope::Private);
    // Has to be set before the operation is queued.
    expired->previousServerChangeToken = databaseToken;
    std::optional<CloudError> databaseError;
    expired->fetchDatabaseChangesCompletionBlock = [&databaseError](const std::optional<QString> &, bool,
                                                                    const std::optional<CloudError> &error) { databaseError = error; };
    run(expired);
    // The completion is called on failure too, which is how the error gets here.
    ASSERT_TRUE(databaseError);
    EXPECT_EQ(databaseError->code, ErrorCode::ChangeTokenExpired);
}

// A service that allows one request per second (bursts of two) answers the rest with 7 and a
// retry-after.
class RateLimitedTest : public ServiceClientTest {
protected:
    QStringList serviceArguments() const override { return {QStringLiteral("--rate-limit"), QStringLiteral("1")}; }
};

// Two rounds of the same four requests. In the first the operations wait and send again by
// themselves; in the second they may not, and the caller has to deal with the refusal.
TEST_F(RateLimitedTest, RequestsAskedToWaitAreSentAgainAfterTheWaitWithinTheBudget)
{
    std::vector<std::shared_ptr<FetchAllRecordZonesOperation>> operations;
    // The queue runs up to four operations at a time, so the four requests go out almost together
    // and exceed the burst of two.
    for (int i = 0; i < 4; ++i) {
        operations.push_back(std::make_shared<FetchAllRecordZonesOperation>(m_transport, DatabaseScope::Private));
        m_queue.addOperation(operations.back());
    }
    int retries = 0;
    // The vector keeps the operations, so that their retry counts can still be read once they have
    // finished.
    for (const auto &op : operations) {
        op->waitUntilFinished();
        EXPECT_FALSE(op->error()) << op->error()->code << " " << op->error()->message.toStdString();
        retries += op->retryCount();
    }
    // How many are refused depends on timing, so the test asks only for more than none. Without
    // this check it would also pass if the limit never took effect.
    EXPECT_GT(retries, 0);

    // Without a budget the caller hears the 7 and how long to wait.
    std::vector<std::shared_ptr<FetchAllRecordZonesOperation>> impatient;
    for (int i = 0; i < 4; ++i) {
        impatient.push_back(std::make_shared<FetchAllRecordZonesOperation>(m_transport, DatabaseScope::Private));
        // With no time to spend on waiting, the first refusal is final. It is set before queueing,
        // as the operation may start at once.
        impatient.back()->setRetryBudget(std::chrono::milliseconds(0));
        m_queue.addOperation(impatient.back());
    }
    int limited = 0;
    for (const auto &op : impatient) {
        op->waitUntilFinished();
        // Some of these requests may still get through, so just the refused ones are counted, and
        // each of them has to say how long to wait.
        if (op->error() && op->error()->code == ErrorCode::RequestRateLimited) {
            ++limited;
            EXPECT_TRUE(op->error()->retryAfterSeconds);
        }
    }
    EXPECT_GT(limited, 0);
}

TEST_F(ClientOperationsTest, CancellingAnOperationOnItsWayFinishesItWithCancelled)
{
    // Cancelled before it started: it never sends and reads as cancelled.
    auto op = std::make_shared<FetchAllRecordZonesOperation>(m_transport, DatabaseScope::Private);
    // The suspended queue starts nothing, so the operation cannot begin between being added and
    // being cancelled.
    m_queue.setSuspended(true);
    m_queue.addOperation(op);
    op->cancel();
    // The queue has to run again before the wait below, since a suspended one would not take the
    // operation up.
    m_queue.setSuspended(false);
    op->waitUntilFinished();
    // A cancelled operation ends with an error and not silently, so its caller can tell it from
    // one that succeeded.
    ASSERT_TRUE(op->error());
    EXPECT_EQ(op->error()->code, ErrorCode::OperationCancelled);
}

}  // namespace
