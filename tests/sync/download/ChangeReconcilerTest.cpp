/*
 * Feeds the reconciler one fetch of server changes together with the pending local changes and the
 * base tags, and checks the plan it returns. Small builders make the two sides; a table then runs
 * one record through each kind of clash and compares the outcome with the lists of records to
 * apply, records to delete and tokens to settle. A last test follows the tag that is written when
 * a local change stands. The plan is all that is looked at, and no store or service takes part.
 */
#include "sync/download/ChangeReconciler.h"

#include <gtest/gtest.h>

using namespace cloudsync;

namespace {

// A fixed instant, so no row depends on the clock of the machine; only the offsets from it matter.
const QDateTime kNoon = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);

// The default device differs from the "this-device" the table reconciles as, so a record counts as
// someone else's unless a row says otherwise. Without a date the field is left out altogether and
// not set to an empty value.
cloud::Record serverRecord(const QString &name, const QString &tag, std::optional<QDateTime> lastUpdate,
                           const QString &device = QStringLiteral("other-device"))
{
    cloud::Record record(QStringLiteral("Folder"), cloud::RecordID{name, cloud::RecordZoneID::myZone()});
    record.setRecordChangeTag(tag);
    record.setValue(QStringLiteral("deviceid"), cloud::RecordScalar{device});
    if (lastUpdate)
        record.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{*lastUpdate});
    record.markFetched();
    return record;
}

ServerChange changed(const cloud::Record &record)
{
    return ServerChange{record.recordID(), record.recordType(), record};
}

// An empty record is what marks a deletion. It brings no date and no tag, so it cannot be weighed
// against a local edit by time.
ServerChange deleted(const QString &name)
{
    return ServerChange{cloud::RecordID{name, cloud::RecordZoneID::myZone()}, QStringLiteral("Folder"), std::nullopt};
}

// The token list must not be empty: the table recognises a settled local change by tokens turning
// up in the plan.
PendingLocalChange localEdit(std::optional<QDateTime> lastUpdate, QList<qint64> tokens = {7})
{
    PendingLocalChange change;
    change.tokens = tokens;
    change.lastUpdate = lastUpdate;
    return change;
}

// Carries no date, so the rows with a local deletion have to be decided without comparing times.
PendingLocalChange localDeletion()
{
    PendingLocalChange change;
    change.tokens = {9};
    change.deleted = true;
    return change;
}

}  // namespace

// One record "Folder.A" per row: what the service sent, what is pending here, the base tag kept, and
// what must happen. "Clock ahead" rows give one side a date an hour later than real time.
TEST(ChangeReconcilerTest, EveryClashIsSettledByTheSameRules)
{
    const QString name = QStringLiteral("Folder.A");
    const QDateTime hourAhead = kNoon.addSecs(3600);
    struct Case {
        const char *why;
        // In the order the service sent them, which counts when a record appears twice.
        QList<ServerChange> server;
        std::optional<PendingLocalChange> local;
        // The server version the local state was built on. If the incoming record has the same
        // tag, the server has not moved since.
        std::optional<QString> baseTag;
        ReconcileOutcome outcome;
        bool localSettled;  // the local change's entries are acknowledged without upload
    };
    // The tag is decisive before the dates: with t1 on both sides a local edit 60 seconds older
    // than the server's copy still stands, though by date it would lose. Among duplicates the last
    // one counts: t1 at minus 5 seconds replaces t2 at plus 5, so the local edit is kept, where t2
    // would have beaten it. The own upload has equal dates and a new tag, so only the device name
    // keeps it from being applied.
    const Case cases[] = {
        {"server change, nothing here: applied", {changed(serverRecord(name, "t2", kNoon))}, std::nullopt, "t1",
         ReconcileOutcome::ApplyServer, false},
        {"edit/edit, server later: server wins", {changed(serverRecord(name, "t2", kNoon.addSecs(1)))}, localEdit(kNoon), "t1",
         ReconcileOutcome::ApplyServer, true},
        {"edit/edit, local later: local wins and is uploaded", {changed(serverRecord(name, "t2", kNoon))},
         localEdit(kNoon.addSecs(1)), "t1", ReconcileOutcome::KeepLocal, false},
        {"edit/edit, equal dates: the service's version, on every machine", {changed(serverRecord(name, "t2", kNoon))},
         localEdit(kNoon), "t1", ReconcileOutcome::ApplyServer, true},
        {"edit/edit, no local date: the service's version", {changed(serverRecord(name, "t2", kNoon))},
         localEdit(std::nullopt), "t1", ReconcileOutcome::ApplyServer, true},
        {"edit here on the very version the server still has: local stands", {changed(serverRecord(name, "t1", kNoon))},
         localEdit(kNoon.addSecs(-60)), "t1", ReconcileOutcome::KeepLocal, false},
        {"clock ahead elsewhere, server unchanged since our base: local still stands",
         {changed(serverRecord(name, "t1", hourAhead))}, localEdit(kNoon), "t1", ReconcileOutcome::KeepLocal, false},
        {"clock ahead here, server unchanged since our base: local stands", {changed(serverRecord(name, "t1", kNoon))},
         localEdit(hourAhead), "t1", ReconcileOutcome::KeepLocal, false},
        {"clock ahead elsewhere, nothing here: applied as without the skew", {changed(serverRecord(name, "t2", hourAhead))},
         std::nullopt, "t1", ReconcileOutcome::ApplyServer, false},
        {"edit here, deleted there: the deletion wins", {deleted(name)}, localEdit(hourAhead), "t1",
         ReconcileOutcome::DeleteLocal, true},
        {"deleted here, edited there: the deletion wins and is uploaded", {changed(serverRecord(name, "t2", hourAhead))},
         localDeletion(), "t1", ReconcileOutcome::KeepLocal, false},
        {"deleted on both sides: nothing to send", {deleted(name)}, localDeletion(), "t1", ReconcileOutcome::BothDeleted, true},
        {"own upload coming back: not applied", {changed(serverRecord(name, "t3", kNoon, "this-device"))}, localEdit(kNoon),
         "t1", ReconcileOutcome::OwnRecord, false},
        {"duplicates in one fetch: the last sent counts, an earlier copy never overrides",
         {changed(serverRecord(name, "t2", kNoon.addSecs(5))), changed(serverRecord(name, "t1", kNoon.addSecs(-5)))},
         localEdit(kNoon), "t1", ReconcileOutcome::KeepLocal, false},
        {"changed then deleted in one fetch: deleted", {changed(serverRecord(name, "t2", kNoon)), deleted(name)}, std::nullopt,
         "t1", ReconcileOutcome::DeleteLocal, false},
    };
    for (const Case &c : cases) {
        QHash<QString, PendingLocalChange> pending;
        if (c.local)
            pending.insert(name, *c.local);
        QHash<QString, QString> tags;
        if (c.baseTag)
            tags.insert(name, *c.baseTag);
        const auto plan = ChangeReconciler::reconcile(c.server, pending, tags, QStringLiteral("this-device"));
        // Asserted first because value() returns a default for a missing key, which could happen
        // to equal the expected outcome.
        ASSERT_TRUE(plan.outcomes.contains(name)) << c.why;
        EXPECT_EQ(plan.outcomes.value(name), c.outcome) << c.why;
        EXPECT_EQ(!plan.settledTokens.isEmpty(), c.localSettled) << c.why;
        const bool applied = !plan.recordsToApply.isEmpty();
        // Holds in both directions: a row that expects KeepLocal, OwnRecord or BothDeleted also
        // fails if a record is put up for writing.
        EXPECT_EQ(applied, c.outcome == ReconcileOutcome::ApplyServer) << c.why;
        EXPECT_LE(plan.recordsToApply.size(), 1) << c.why << ": one record written once";
        EXPECT_EQ(!plan.recordsToDelete.isEmpty(), c.outcome == ReconcileOutcome::DeleteLocal) << c.why;
    }
}

TEST(ChangeReconcilerTest, AStandingLocalChangeTakesTheServersTagAsItsNewBase)
{
    const QString name = QStringLiteral("Folder.A");
    QHash<QString, PendingLocalChange> pending{{name, localEdit(kNoon.addSecs(10))}};
    // The local edit is 10 seconds later and wins although the server has moved from t1 to t2. The
    // device name "me" differs from the record's, so this is a real clash and not an upload coming
    // back.
    const auto plan = ChangeReconciler::reconcile({changed(serverRecord(name, "t2", kNoon))}, pending,
                                                  {{name, QStringLiteral("t1")}}, QStringLiteral("me"));
    ASSERT_EQ(plan.outcomes.value(name), ReconcileOutcome::KeepLocal);
    // Compared with a filled optional, so a missing entry fails as well as one without a tag. With
    // t1 left as the base, the same t2 would look like a new server change at the next fetch.
    EXPECT_EQ(plan.tagWrites.value(name), std::optional<QString>(QStringLiteral("t2")))
        << "the upload replaces exactly the version it beat; a fetch from the beginning then sees no clash";
}
