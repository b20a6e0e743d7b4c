/*
 * Decides, without touching the store or the service, what becomes of each record a fetch brought.
 * The changes are first cut down to the newest per record name, then each is weighed against the
 * pending local change of that name, its base tag and, as a last resort, the two dates. The
 * resulting plan lists what to write, delete, acknowledge and remember, and the caller has to
 * carry it out.
 */
#include "sync/download/ChangeReconciler.h"

#include <QDebug>
#include <QSet>

namespace cloudsync {

namespace {

// A missing field, a value of another type and an invalid date all come back as none, so the
// comparison treats them alike.
std::optional<QDateTime> dateField(const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    if (!value)
        return std::nullopt;
    const QDateTime *date = cloud::scalarAs<QDateTime>(*value);
    return date && date->isValid() ? std::optional<QDateTime>(*date) : std::nullopt;
}

// Whether the record's text field `key` holds `text`, read in place (a download asks it of every record).
bool fieldEquals(const cloud::Record &record, const QString &key, const QString &text)
{
    const auto found = record.fields().constFind(key);
    const QString *value = found != record.fields().cend() ? cloud::scalarAs<QString>(*found) : nullptr;
    // A missing or non-text field compares as empty text, which is why reconcile rules out an
    // empty device ID before asking.
    return (value ? *value : QString()) == text;
}

}  // namespace

QList<ServerChange> ChangeReconciler::newestPerRecord(const QList<ServerChange> &changes)
{
    // Mostly every record comes once (a feed sends each at its latest state): then the list is the answer.
    QSet<QString> seen;
    seen.reserve(changes.size());
    bool repeated = false;
    for (const ServerChange &change : changes) {
        if (seen.contains(change.recordID.recordName)) {
            repeated = true;
            break;
        }
        seen.insert(change.recordID.recordName);
    }
    if (!repeated)
        return changes;
    QList<ServerChange> newest;
    seen.clear();
    // Walks from the end so that the first change seen of a name is its newest. From A1, B1, A2 it
    // keeps A2, skips nothing for B1, drops A1, and prepending yields B1, A2.
    for (auto it = changes.crbegin(); it != changes.crend(); ++it) {
        if (seen.contains(it->recordID.recordName))
            continue;
        seen.insert(it->recordID.recordName);
        newest.prepend(*it);
    }
    return newest;
}

ChangeReconciler::Plan ChangeReconciler::reconcile(const QList<ServerChange> &changes,
                                                   const QHash<QString, PendingLocalChange> &pending,
                                                   const QHash<QString, QString> &baseTags, const QString &deviceID)
{
    Plan plan;
    const QList<ServerChange> newest = newestPerRecord(changes);
    plan.recordsToApply.reserve(newest.size());
    plan.outcomes.reserve(newest.size());
    for (const ServerChange &change : newest) {
        const QString &name = change.recordID.recordName;
        const auto local = pending.constFind(name);
        const bool changedHere = local != pending.constEnd();
        // Called only where the local change loses or is no longer needed; tokens left out of the
        // plan stay pending for upload.
        auto settleLocal = [&] {
            if (changedHere)
                plan.settledTokens += local->tokens;
        };

        if (change.isDeletion()) {
            // A deleted record has no version to build on, so its base tag is forgotten.
            plan.tagWrites.insert(name, std::nullopt);
            if (changedHere && local->deleted) {
                plan.outcomes.insert(name, ReconcileOutcome::BothDeleted);
            } else {
                plan.outcomes.insert(name, ReconcileOutcome::DeleteLocal);
                plan.recordsToDelete.append(change.recordID);
            }
            settleLocal();
            continue;
        }

        const cloud::Record &record = *change.record;
        const QString tag = record.recordChangeTag();
        // Tested before the pending changes: an edit made here since that upload is not settled,
        // and only gets the returned tag as its new base.
        if (!deviceID.isEmpty() && fieldEquals(record, QStringLiteral("deviceid"), deviceID)) {
            plan.outcomes.insert(name, ReconcileOutcome::OwnRecord);
            plan.tagWrites.insert(name, tag);
            continue;
        }
        if (!changedHere) {
            plan.outcomes.insert(name, ReconcileOutcome::ApplyServer);
            plan.recordsToApply.append(record);
            plan.tagWrites.insert(name, tag);
            continue;
        }
        if (local->deleted) {
            // The local deletion stands; it is uploaded against the version the server holds.
            plan.outcomes.insert(name, ReconcileOutcome::KeepLocal);
            plan.tagWrites.insert(name, tag);
            continue;
        }
        const auto base = baseTags.constFind(name);
        // An empty tag proves nothing, so it never counts as unchanged and the dates decide.
        const bool serverUnchanged = base != baseTags.constEnd() && !tag.isEmpty() && base.value() == tag;
        bool localWins = serverUnchanged;
        if (!serverUnchanged) {
            const std::optional<QDateTime> serverDate = dateField(record, QStringLiteral("lastUpdate"));
            const std::optional<QDateTime> localDate = local->lastUpdate;
            // Local 10:05 against server 10:04 wins; 10:05 against 10:05 loses. Without a local
            // date the server wins, but a local date beats a missing server date.
            localWins = localDate && (!serverDate || *localDate > *serverDate);
            qInfo().noquote() << "CONFLICT: " + name +
                                     (localWins ? QStringLiteral(" - LOCAL WINS. UPDATE CLOUDKIT")
                                                : QStringLiteral(" - SERVER WINS. UPDATE COREDATA"));
        }
        // Written whichever side wins: a kept local change is then uploaded against this version,
        // and an applied record has it as its base.
        plan.tagWrites.insert(name, tag);
        if (localWins) {
            plan.outcomes.insert(name, ReconcileOutcome::KeepLocal);
        } else {
            plan.outcomes.insert(name, ReconcileOutcome::ApplyServer);
            plan.recordsToApply.append(record);
            settleLocal();
        }
    }
    return plan;
}

}  // namespace cloudsync
