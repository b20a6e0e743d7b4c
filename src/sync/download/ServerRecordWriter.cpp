// Writing a fetch into the "Shared" store (or the store given, mirrored into a zone of its own). Invariants:
//   (1) One fetch is one save: records, deletions, tokens, base tags and settled change-log entries are
//       committed together or not at all (store::SaveMetadata).
//   (2) The local changes are read before the save is planned; a local save that changes an object
//       this save changes between the two makes the save fail with a merge conflict (merge policy Error),
//       and the whole decision is taken again from fresh reads.
//   (3) Nothing this save writes is left in the change log as a local change.
//   (4) Only objects of the store written into are touched, and only those of the fetched database: the
//       user's own (owner absent, empty or the current-user marker) for the private database, the zone
//       owner's for the shared one.
#include "sync/download/ServerRecordWriter.h"

#include "sync/download/DownloadedAssetFiles.h"

#include "persistence/entities/CoreObject.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/SaveAuthors.h"
#include "persistence/records/RecordMapper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/SyncEntityType.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace cloudsync {

namespace {

constexpr int kAttempts = 4;

using persistence::CoreObject;

persistence::PersistenceError saveError(const QString &message)
{
    return persistence::PersistenceError{persistence::PersistenceError::Code::SaveFailed, message};
}

// (4): whether an object of the "Shared" store belongs to the zone.
bool belongsTo(const CoreObject &object, const cloud::RecordZoneID &zone)
{
    const QString owner = object.ownername().value_or(QString());
    if (zone.isOwnedByCurrentUser())
        return cloud::isCurrentUserOwnerName(owner);
    return owner == zone.ownerName;
}

int entityRank(const QString &recordType)
{
    const int rank = int(allEntityNames().indexOf(recordType));
    return rank < 0 ? int(allEntityNames().size()) : rank;
}

// Parents first: by entity rank (stable), and among folders and folder groups, whose parents are each
// other, every record after the parent it links to. A cycle of links leaves its records in fetch order.
// The order is given as indices into `records`, which stay where they are: a download of many thousand
// records is neither copied nor moved to be sorted.
std::vector<qsizetype> parentsFirstOrder(const QList<cloud::Record> &records)
{
    // Each record's rank once: a download of many thousand records would otherwise look its entity up
    // in the list of names at every comparison.
    std::vector<std::pair<int, qsizetype>> ranked;
    ranked.reserve(std::size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        ranked.emplace_back(entityRank(records[i].recordType()), i);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qsizetype> order;
    order.reserve(ranked.size());
    for (const auto &each : ranked)
        order.push_back(each.second);
    std::size_t folders = 0;
    while (folders < ranked.size() && ranked[folders].first <= 1)
        ++folders;
    std::vector<qsizetype> waiting(order.begin(), order.begin() + std::ptrdiff_t(folders));
    std::vector<qsizetype> placed;
    placed.reserve(folders);
    while (!waiting.empty()) {
        QSet<QString> unplaced;
        for (const qsizetype index : waiting)
            unplaced.insert(records[index].recordID().recordName);
        const std::size_t before = waiting.size();
        for (auto it = waiting.begin(); it != waiting.end();) {
            const cloud::Record &record = records[*it];
            const auto &parent = record.parent();
            if (!parent || !unplaced.contains(parent->recordID.recordName) ||
                parent->recordID.recordName == record.recordID().recordName) {
                unplaced.remove(record.recordID().recordName);
                placed.push_back(*it);
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        if (waiting.size() == before) {  // a cycle
            placed.insert(placed.end(), waiting.begin(), waiting.end());
            waiting.clear();
        }
    }
    std::copy(placed.begin(), placed.end(), order.begin());
    return order;
}

std::shared_ptr<CoreObject> storedObject(store::ManagedObjectContext &context, store::PersistentStore *shared,
                                         const QString &entityName, const QString &recordName)
{
    const auto found = persistence::fetchObjects(entityName, persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}),
                                                 context, shared);
    if (found.size() > 1)
        qWarning("ERROR: Found more then one core data object with recordName");
    return found.isEmpty() ? nullptr : std::dynamic_pointer_cast<CoreObject>(found.first());
}

// Whether a folder lies above the object (a note's group may be held without one).
bool liesInAFolder(const CoreObject &object)
{
    int depth = 0;
    for (auto above = object.parentObject(); above && depth < 64; above = above->parentObject(), ++depth)
        if (above->entity() && above->entity()->name() == QLatin1String("Folder"))
            return true;
    return false;
}

// The titles of the notes and folders of `zone` that lie in no folder here: the roots of the shares held
// of it (the owner's folders above them are not shared), less those named in `keptNames`.
QStringList shareRootTitles(store::ManagedObjectContext &context, store::PersistentStore *store, const cloud::RecordZoneID &zone,
                            const QSet<QString> &keptNames)
{
    QStringList titles;
    for (const QString &entity : {QStringLiteral("Folder"), QStringLiteral("Note")}) {
        const auto objects = persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("ownername = %@"), {zone.ownerName}),
                                                       context, store);
        for (const auto &each : objects) {
            auto object = std::dynamic_pointer_cast<CoreObject>(each);
            if (!object || object->isDeleted() || liesInAFolder(*object) || keptNames.contains(object->recordName().value_or(QString())))
                continue;
            // By its display name (a notebook by its first paragraph), a folder by its name.
            const auto note = std::dynamic_pointer_cast<persistence::Note>(object);
            titles.append(note ? note->displayName() : object->value(QStringLiteral("name")).toString());
        }
    }
    return titles;
}

// The local changes not yet acknowledged, by record name.
persistence::Result<QHash<QString, PendingLocalChange>> pendingChanges(persistence::PersistenceManager &manager,
                                                                      store::PersistentStore *written)
{
    store::ChangeLog log(manager.coordinator(), written);
    auto entries = log.entriesAfter(0);
    if (!entries)
        return saveError(entries.error().message);
    QHash<QString, PendingLocalChange> pending;
    for (const store::ChangeLogEntry &entry : entries.value()) {
        if (entry.recordName.isEmpty())
            continue;
        PendingLocalChange &change = pending[entry.recordName];
        change.tokens.append(entry.token);
        change.deleted = entry.kind == store::ChangeLogEntry::Kind::Deleted;
        change.inserted = change.inserted || entry.kind == store::ChangeLogEntry::Kind::Inserted;
    }
    return pending;
}

// The base tags reconciliation compares with, by record name. After a fetch from scratch every tag kept is
// read: what the service did not send again is looked for among them. Otherwise only a record fetched
// and changed here too is compared, so only those tags are read, one by one while they are few: a small
// download reads a few rows, not a tag for every record the store holds.
persistence::Result<QHash<QString, QString>> baseTagsFor(persistence::PersistenceManager &manager, store::PersistentStore *written,
                                                         const SyncMetadataKeys &keys, const FetchedChanges &changes,
                                                         const QHash<QString, PendingLocalChange> &pending)
{
    constexpr qsizetype kReadOneByOneAtMost = 256;
    QSet<QString> compared;
    bool fromScratch = false;
    for (const FetchedZone &zone : changes.zones) {
        fromScratch = fromScratch || zone.fromScratch;
        for (const ServerChange &change : zone.changes)
            if (!change.isDeletion() && pending.contains(change.recordID.recordName))
                compared.insert(change.recordID.recordName);
    }
    QHash<QString, QString> tags;
    if (fromScratch || compared.size() > kReadOneByOneAtMost) {
        auto read = store::readSaveMetadataWithPrefix(manager.coordinator(), written, keys.recordTagPrefix());
        if (!read)
            return saveError(read.error().message);
        for (auto it = read.value().cbegin(); it != read.value().cend(); ++it)
            tags.insert(it.key().mid(keys.recordTagPrefix().size()), it.value());
        return tags;
    }
    for (const QString &name : std::as_const(compared)) {
        auto read = store::readSaveMetadata(manager.coordinator(), written, keys.recordTag(name));
        if (!read)
            return saveError(read.error().message);
        if (read.value())
            tags.insert(name, *read.value());
    }
    return tags;
}

// The changes of `changes` whose record name is (`inside`) or is not in `names`, zone by zone; the
// zones' tokens, the deleted zones and the database token as they are.
FetchedChanges changesSplitBy(const FetchedChanges &changes, const QSet<QString> &names, bool inside)
{
    FetchedChanges part;
    part.deletedZones = changes.deletedZones;
    part.databaseToken = changes.databaseToken;
    for (const FetchedZone &zone : changes.zones) {
        FetchedZone kept;
        kept.zoneID = zone.zoneID;
        kept.token = zone.token;
        kept.fromScratch = zone.fromScratch;
        for (const ServerChange &change : zone.changes)
            if (names.contains(change.recordID.recordName) == inside)
                kept.changes.append(change);
        part.zones.append(std::move(kept));
    }
    return part;
}

}  // namespace

namespace recordwriting {

// The stored objects one save reaches by record name: those the fetch names, read with one fetch per
// entity before the save inserts anything, and those the save inserts. A fetch per record would read
// the context's unsaved inserts each time, which a large download makes grow with every record.
class ObjectsByRecordName {
public:
    ObjectsByRecordName(store::ManagedObjectContext &context, store::PersistentStore *store) : m_context(context), m_store(store) {}

    // A name the index holds already (an earlier pass of the same save looked it up or inserted it)
    // keeps its object; the parents named in `notYet` (a save still to commit writes them) are not
    // looked up.
    void load(const FetchedChanges &changes, const QSet<QString> &notYet = {})
    {
        QHash<QString, QStringList> names;  // by entity
        QSet<QString> named;

        for (const FetchedZone &zone : changes.zones)
            for (const ServerChange &change : zone.changes) {
                const std::optional<QString> entity =
                    change.isDeletion() ? findEntityName(change.recordID.recordName) : std::optional<QString>(change.recordType);
                if (entity && syncEntityTypeFromRawValue(*entity)) {
                    named.insert(change.recordID.recordName);
                    if (!holds(*entity, change.recordID.recordName))
                        names[*entity].append(change.recordID.recordName);
                }
            }
        // The parents the records name that the fetch does not bring (saved before, by an earlier save
        // of the same download among others): found with the rest rather than one fetch per child.
        for (const FetchedZone &zone : changes.zones)
            for (const ServerChange &change : zone.changes) {
                if (!change.record || !change.record->parent())
                    continue;
                const QString &parent = change.record->parent()->recordID.recordName;
                if (named.contains(parent) || notYet.contains(parent))
                    continue;
                if (const std::optional<QString> entity = findEntityName(parent); entity && syncEntityTypeFromRawValue(*entity)) {
                    named.insert(parent);
                    if (!holds(*entity, parent))
                        names[*entity].append(parent);
                }
            }
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            loadNames(it.key(), it.value());
    }
    // Whether the index has looked the name up or holds the object inserted under it.
    bool holds(const QString &entity, const QString &recordName) const
    {
        const auto objects = m_objects.constFind(entity);
        return objects != m_objects.constEnd() && objects->contains(recordName);
    }
    // The objects of one entity by these names, looked up together.
    void loadNames(const QString &entity, const QStringList &names)
    {
        constexpr qsizetype kNamesPerFetch = 500;
        // Counting first pays only for many names: a few are looked up at once either way.
        constexpr qsizetype kCountedFrom = 64;
        Objects &objects = m_objects[entity];
        objects.reserve(objects.size() + names.size());
        // An entity of which nothing is held (a first download) has none of the names.
        if (names.size() >= kCountedFrom && holdsNone(entity)) {
            for (const QString &name : names)
                objects.insert(name, nullptr);
            return;
        }
        for (qsizetype first = 0; first < names.size(); first += kNamesPerFetch) {
            const QStringList part = names.mid(first, kNamesPerFetch);
            for (const QString &name : part)
                objects.insert(name, nullptr);
            const auto found = persistence::fetchObjects(
                entity, persistence::predicateFor(QStringLiteral("recordName IN %@"), {QVariant(part)}), m_context, m_store);
            for (const auto &each : found)
                if (auto object = std::dynamic_pointer_cast<CoreObject>(each); object && object->recordName())
                    objects.insert(*object->recordName(), object);
        }
    }
    // The object, none when there is none (or it was deleted in this save).
    std::shared_ptr<CoreObject> find(const QString &entity, const QString &recordName)
    {
        Objects &objects = m_objects[entity];
        auto it = objects.find(recordName);
        if (it == objects.end())
            it = objects.insert(recordName, storedObject(m_context, m_store, entity, recordName));
        return it.value() && !it.value()->isDeleted() ? it.value() : nullptr;
    }
    void inserted(const QString &entity, const QString &recordName, const std::shared_ptr<CoreObject> &object)
    {
        m_objects[entity].insert(recordName, object);
    }

private:
    using Objects = QHash<QString, std::shared_ptr<CoreObject>>;  // by record name
    // Whether the store and the context hold no object of the entity at all.
    bool holdsNone(const QString &entity)
    {
        store::FetchRequest<store::ManagedObject> request(entity);
        if (m_store)
            request.affectedStores = {m_store};
        const auto counted = m_context.count(request);
        return counted && counted.value() == 0;
    }
    store::ManagedObjectContext &m_context;
    store::PersistentStore *m_store;
    QHash<QString, Objects> m_objects;  // by entity
};

}  // namespace recordwriting

// One write on its way to its save: what it read, the context its records are applied in, and what
// the save will commit with them.
struct ServerRecordWriter::Prepared {
    cloud::DatabaseScope database = cloud::DatabaseScope::Private;
    const FetchedChanges *changes = nullptr;
    QSet<QString> names;     // every record the fetch brings or deletes
    QSet<QString> heldBack;  // what the save before this one writes, until it committed
    QSet<QString> deferred;  // the records decided once it committed: those it writes too
    // The records applied before it committed whose parent it writes: linked once it committed.
    struct Link {
        std::shared_ptr<CoreObject> child;
        QString parentEntity;
        QString parentName;
    };
    std::vector<Link> links;
    bool settled = false;
    // The pass read and not applied yet: the whole fetch, or `part` of it.
    const FetchedChanges *pass = nullptr;
    std::optional<FetchedChanges> part;
    QHash<QString, PendingLocalChange> pending;  // as the pass read them
    QHash<QString, QString> baseTags;
    std::shared_ptr<store::ManagedObjectContext> context;
    // The objects the save reaches by record name; kept past the save so that they go with the
    // context (see save()).
    std::shared_ptr<recordwriting::ObjectsByRecordName> objects;
    Outcome outcome;
    store::SaveMetadata metadata;
    std::optional<store::StoreError> failure;
};

QString ServerRecordWriter::sharesEndedNotification()
{
    return QStringLiteral("sharesEndedNotification");
}

ServerRecordWriter::ServerRecordWriter(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

store::PersistentStore *ServerRecordWriter::writtenStore() const
{
    return m_dependencies.store ? m_dependencies.store : m_dependencies.manager->sharedPersistentStore();
}

QSet<QString> ServerRecordWriter::namesOf(const Prepared &prepared)
{
    return prepared.names;
}

std::shared_ptr<ServerRecordWriter::Prepared> ServerRecordWriter::prepare(cloud::DatabaseScope database, const FetchedChanges &changes,
                                                                          const QSet<QString> &heldBack)
{
    auto prepared = std::make_shared<Prepared>();
    prepared->database = database;
    prepared->changes = &changes;
    for (const FetchedZone &zone : changes.zones)
        for (const ServerChange &change : zone.changes)
            prepared->names.insert(change.recordID.recordName);
    if (!heldBack.isEmpty()) {
        prepared->heldBack = heldBack;
        // What a lost zone or a fetch from the beginning removes depends on everything held: such a
        // write is decided whole once what is held back is committed.
        const bool removes = !changes.deletedZones.isEmpty() ||
                             std::any_of(changes.zones.cbegin(), changes.zones.cend(), [](const FetchedZone &zone) { return zone.fromScratch; });
        prepared->deferred = removes ? prepared->names : prepared->names & heldBack;
    }

    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_dependencies.manager->coordinator().shared_from_this());
    context->setName(QStringLiteral("ServerRecordWriter"));
    context->setTransactionAuthor(persistence::syncSaveAuthor());
    context->setMergePolicy(store::MergePolicy::Error);  // (2)
    prepared->context = std::move(context);
    prepared->objects = std::make_shared<recordwriting::ObjectsByRecordName>(*prepared->context, writtenStore());
    prepared->metadata.store = writtenStore();
    prepared->metadata.settlesOwnChanges = true;  // (3)

    if (prepared->deferred.isEmpty()) {
        readPass(*prepared, changes);
    } else if (prepared->deferred.size() < prepared->names.size()) {
        prepared->part = changesSplitBy(changes, prepared->deferred, false);
        readPass(*prepared, *prepared->part);
    }
    prepared->settled = heldBack.isEmpty();
    return prepared;
}

void ServerRecordWriter::apply(Prepared &prepared)
{
    if (prepared.pass)
        applyPass(prepared);
}

void ServerRecordWriter::settle(Prepared &prepared)
{
    apply(prepared);
    if (prepared.settled)
        return;
    prepared.settled = true;
    prepared.heldBack.clear();  // committed now
    if (!prepared.deferred.isEmpty() && prepared.deferred.size() == prepared.names.size()) {
        readPass(prepared, *prepared.changes);
    } else if (!prepared.deferred.isEmpty()) {
        prepared.part = changesSplitBy(*prepared.changes, prepared.deferred, true);
        readPass(prepared, *prepared.part);
    }
    apply(prepared);
    if (prepared.links.empty() || prepared.failure)
        return;
    // The parents, saved now, looked up together, then linked as the record mapping links them.
    prepared.context->performAndWait([&] {
        QHash<QString, QStringList> names;  // by entity
        QSet<QString> asked;
        for (const Prepared::Link &link : prepared.links)
            if (!asked.contains(link.parentName) && !prepared.objects->holds(link.parentEntity, link.parentName)) {
                asked.insert(link.parentName);
                names[link.parentEntity].append(link.parentName);
            }
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            prepared.objects->loadNames(it.key(), it.value());
        for (const Prepared::Link &link : prepared.links) {
            if (link.child->isDeleted())
                continue;
            if (auto parent = prepared.objects->find(link.parentEntity, link.parentName))
                (void)link.child->setRelated(QStringLiteral("parent"), parent);
        }
    });
    prepared.links.clear();
}

// The reads of one pass over `changes` (the whole fetch, or the part of it decided now): the local
// changes and base tags as they are now, and the objects the records name.
void ServerRecordWriter::readPass(Prepared &prepared, const FetchedChanges &changes)
{
    if (prepared.failure)
        return;
    persistence::PersistenceManager &manager = *m_dependencies.manager;
    store::PersistentStore *written = writtenStore();
    const SyncMetadataKeys keys(m_dependencies.accountScope);
    auto pendingRead = pendingChanges(manager, written);
    if (!pendingRead) {
        prepared.failure = store::makeError(store::StoreError::Code::SqlFailed, pendingRead.error().message);
        return;
    }
    prepared.pending = std::move(pendingRead).value();
    auto tagsRead = baseTagsFor(manager, written, keys, changes, prepared.pending);
    if (!tagsRead) {
        prepared.failure = store::makeError(store::StoreError::Code::SqlFailed, tagsRead.error().message);
        return;
    }
    prepared.baseTags = std::move(tagsRead).value();
    prepared.context->performAndWait([&] { prepared.objects->load(changes, prepared.heldBack); });
    prepared.pass = &changes;
}

// The pass read last: the winning records applied, the deletions made, and what the save commits with
// them noted.
void ServerRecordWriter::applyPass(Prepared &prepared)
{
    const FetchedChanges &changes = *std::exchange(prepared.pass, nullptr);
    persistence::PersistenceManager &manager = *m_dependencies.manager;
    store::PersistentStore *written = writtenStore();
    const SyncMetadataKeys keys(m_dependencies.accountScope);
    const cloud::DatabaseScope database = prepared.database;
    QHash<QString, PendingLocalChange> &pending = prepared.pending;
    const QHash<QString, QString> &baseTags = prepared.baseTags;
    store::ManagedObjectContext *context = prepared.context.get();
    Outcome &outcome = prepared.outcome;
    store::SaveMetadata &metadata = prepared.metadata;
    recordwriting::ObjectsByRecordName &objects = *prepared.objects;

    context->performAndWait([&] {
        auto forget = [&](const QString &recordName) {
            metadata.values.insert(keys.recordTag(recordName), std::nullopt);
            if (const auto it = pending.constFind(recordName); it != pending.constEnd())
                metadata.settledChangeTokens += it->tokens;
        };
        auto removeWhere = [&](const std::function<bool(const CoreObject &)> &doomed) {
            for (const QString &entity : allEntityNames()) {
                const auto found = persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("TRUEPREDICATE")),
                                                             *context, written);
                for (const auto &each : found) {
                    auto object = std::dynamic_pointer_cast<CoreObject>(each);
                    if (!object || object->isDeleted() || !doomed(*object))
                        continue;
                    forget(object->recordName().value_or(QString()));
                    context->deleteObject(object);
                    ++outcome.deleted;
                }
            }
        };

        // A shared zone the user lost: that owner's objects go, from the "Shared" store only.
        for (const cloud::RecordZoneID &zone : changes.deletedZones) {
            metadata.values.insert(keys.zoneToken(database, zone), std::nullopt);
            if (database == cloud::DatabaseScope::Shared && !zone.isOwnedByCurrentUser()) {
                QSet<QString> broughtBack;
                for (const FetchedZone &fetched : changes.zones)
                    for (const ServerChange &change : fetched.changes)
                        if (!change.isDeletion())
                            broughtBack.insert(change.recordID.recordName);
                outcome.endedShares += shareRootTitles(*context, written, zone, broughtBack);
                removeWhere([&](const CoreObject &object) { return belongsTo(object, zone); });
            }
        }

        // What went with the lost zones' objects (their pages, strokes and text, the user's own
        // additions among them) can no longer be sent anywhere: their base tags and unsent changes go too.
        if (!changes.deletedZones.isEmpty()) {
            for (const auto &gone : context->deletedObjects())
                if (auto object = std::dynamic_pointer_cast<CoreObject>(gone))
                    forget(object->recordName().value_or(QString()));
        }

        // Parents are found in the same index: those this save inserted are in it as they are made.
        // A parent the save before this one writes is linked once that save committed.
        std::shared_ptr<CoreObject> applyingNow;
        persistence::RecordMapper applying({m_dependencies.deviceID, m_dependencies.assetFolder, written, &manager.factories(),
                                            [&](const QString &entity, const QString &recordName) -> std::shared_ptr<CoreObject> {
                                                if (applyingNow && prepared.heldBack.contains(recordName)) {
                                                    prepared.links.push_back({applyingNow, entity, recordName});
                                                    return nullptr;
                                                }
                                                return objects.find(entity, recordName);
                                            }});
        for (const FetchedZone &zone : changes.zones) {
            // The local dates of records changed on both sides.
            for (const ServerChange &change : zone.changes) {
                auto it = pending.find(change.recordID.recordName);
                if (it == pending.end() || it->deleted || change.isDeletion())
                    continue;
                if (auto object = objects.find(change.recordType, change.recordID.recordName))
                    it->lastUpdate = object->lastUpdate();
            }
            ChangeReconciler::Plan plan = ChangeReconciler::reconcile(zone.changes, pending, baseTags, m_dependencies.deviceID);

            const std::vector<qsizetype> order = parentsFirstOrder(plan.recordsToApply);
            for (const qsizetype index : order) {
                const cloud::Record &record = plan.recordsToApply[index];
                const QString &name = record.recordID().recordName;
                if (!syncEntityTypeFromRawValue(record.recordType()) || entityRank(record.recordType()) >= allEntityNames().size()) {
                    qWarning("SaveChangedRecordsToCoreData error incorrect records are in cloud.");
                    plan.tagWrites.remove(name);
                    continue;
                }
                std::shared_ptr<CoreObject> object = objects.find(record.recordType(), name);
                const bool isNew = !object;
                if (isNew) {
                    auto inserted = context->insertNewObject(record.recordType());
                    object = inserted ? std::dynamic_pointer_cast<CoreObject>(inserted.value()) : nullptr;
                    if (!object || !context->assignObject(object, written).ok()) {
                        plan.tagWrites.remove(name);
                        continue;
                    }
                    object->setOwnername(record.recordID().zoneID.ownerName);
                    objects.inserted(record.recordType(), name, object);
                }
                applyingNow = object;
                const auto applied = applying.applyRecord(*object, record, false);
                applyingNow.reset();
                if (!applied) {
                    qWarning().noquote() << "A record from the service was not applied: " + applied.error().message;
                    if (isNew)
                        context->deleteObject(object);
                    plan.tagWrites.remove(name);
                    continue;
                }
                ++outcome.applied;
                if (isNew && (record.recordType() == QLatin1String("Note") || record.recordType() == QLatin1String("Folder")))
                    foundation::NotificationCenter::defaultCenter().post(
                        QStringLiteral("sharedPDFDownloadedNotification"), nullptr,
                        {{QStringLiteral("recordName"), name}, {QStringLiteral("recordType"), record.recordType()}});
            }
            for (const cloud::RecordID &id : plan.recordsToDelete) {
                if (id.recordName.startsWith(QLatin1String("Share-")))
                    continue;
                const auto entity = findEntityName(id.recordName);
                if (!entity) {
                    qWarning().noquote() << "ERROR - unknown managedObjectType: " + id.recordName.section(QLatin1Char('.'), 0, 0);
                    continue;
                }
                if (auto object = objects.find(*entity, id.recordName)) {
                    qInfo().noquote() << "DELETE CORE DATA OBJECT: " + id.recordName;
                    context->deleteObject(object);
                    ++outcome.deleted;
                }
            }

            // After a fetch from the beginning: what was on this account's service before and is
            // no longer there was deleted there. Objects never sent (no base tag) stay.
            // Only an object with a base tag can go, so without a tag the service did not send
            // again there is nothing to look for (a first download keeps no tags).
            QSet<QString> sent;
            if (zone.fromScratch && !baseTags.isEmpty()) {
                for (const ServerChange &change : zone.changes) {
                    if (!change.isDeletion())
                        sent.insert(change.recordID.recordName);
                }
            }
            const bool mayHaveGone = zone.fromScratch && std::any_of(baseTags.keyBegin(), baseTags.keyEnd(), [&sent](const QString &name) {
                                         return !sent.contains(name);
                                     });
            if (mayHaveGone) {
                removeWhere([&](const CoreObject &object) {
                    const QString name = object.recordName().value_or(QString());
                    const auto local = pending.constFind(name);
                    const bool newHere = local != pending.constEnd() && local->inserted;
                    return !name.isEmpty() && baseTags.contains(name) && !sent.contains(name) && !newHere &&
                           belongsTo(object, zone.zoneID);
                });
            }

            // The tags' keys share one prefix, so they come in the map's own order: each goes in just
            // after the one before, which spares a search of a map of many thousand keys.
            const QString tagPrefix = keys.recordTagPrefix();
            auto tagHint = metadata.values.cend();
            for (auto it = plan.tagWrites.cbegin(); it != plan.tagWrites.cend(); ++it)
                tagHint = std::next(metadata.values.insert(tagHint, tagPrefix + it.key(), it.value()));
            metadata.settledChangeTokens += plan.settledTokens;
            if (zone.token)
                metadata.values.insert(keys.zoneToken(database, zone.zoneID), *zone.token);
            if (outcome.plan.outcomes.isEmpty() && outcome.plan.recordsToApply.isEmpty()) {
                // The first zone's plan is the outcome's as it stands (a fetch mostly brings one).
                outcome.plan.outcomes = std::move(plan.outcomes);
                outcome.plan.recordsToApply = std::move(plan.recordsToApply);
            } else {
                for (auto it = plan.outcomes.cbegin(); it != plan.outcomes.cend(); ++it)
                    outcome.plan.outcomes.insert(it.key(), it.value());
                outcome.plan.recordsToApply += plan.recordsToApply;
            }
            outcome.plan.recordsToDelete += plan.recordsToDelete;
            outcome.plan.settledTokens += plan.settledTokens;
        }
        if (changes.databaseToken)
            metadata.values.insert(keys.databaseToken(database), *changes.databaseToken);
    });
}

persistence::Result<ServerRecordWriter::Outcome> ServerRecordWriter::commit(Prepared &prepared, const std::function<void()> &committed)
{
    persistence::PersistenceManager &manager = *m_dependencies.manager;
    settle(prepared);
    if (!prepared.failure) {
        prepared.context->performAndWait([&] {
            if (auto added = prepared.context->addSaveMetadata(prepared.metadata); !added) {
                prepared.failure = added.error();
                return;
            }
            if (auto saved = prepared.context->save(committed); !saved)
                prepared.failure = saved.error();
        });
    }
    if (prepared.failure)
        return saveError(prepared.failure->message);
    // Saved: nothing reads the objects again. The index first, as before the context.
    // The metadata's map (a tag per record) shares its data with the one the save wrote: both
    // go there too.
    Outcome outcome = std::move(prepared.outcome);
    manager.releaseLater(std::move(prepared.objects), std::move(prepared.context),
                         std::make_shared<store::SaveMetadata>(std::move(prepared.metadata)));
    qInfo().noquote() << QStringLiteral("SaveChangedRecordsToCoreData applied %1, deleted %2").arg(outcome.applied).arg(outcome.deleted);
    removeDownloadedAssetFiles(*prepared.changes, m_dependencies.assetFolder);
    if (!outcome.endedShares.isEmpty())
        foundation::NotificationCenter::defaultCenter().post(sharesEndedNotification(), &manager,
                                                             {{QStringLiteral("titles"), outcome.endedShares}});
    return outcome;
}

persistence::Result<ServerRecordWriter::Outcome> ServerRecordWriter::save(const std::shared_ptr<Prepared> &prepared,
                                                                          const std::function<void()> &committed)
{
    auto saved = commit(*prepared, committed);
    if (saved || !prepared->failure || prepared->failure->code != store::StoreError::Code::MergeConflict) {
        if (!saved)
            removeDownloadedAssetFiles(*prepared->changes, m_dependencies.assetFolder);
        return saved;
    }
    qInfo("SaveChangedRecordsToCoreData: a local save came in between; deciding again");
    return write(prepared->database, *prepared->changes, 2, committed);
}

persistence::Result<ServerRecordWriter::Outcome> ServerRecordWriter::write(cloud::DatabaseScope database,
                                                                           const FetchedChanges &changes)
{
    return write(database, changes, 1, {});
}

persistence::Result<ServerRecordWriter::Outcome> ServerRecordWriter::write(cloud::DatabaseScope database, const FetchedChanges &changes,
                                                                           int firstAttempt, const std::function<void()> &committed)
{
    // The files the fetch downloaded the assets into are read by the save; they go once it is decided,
    // or once this gives up without it (the local changes or the base tags could not be read): the
    // caller does not write the same changes again, and the next fetch downloads them anew.
    for (int attempt = firstAttempt;; ++attempt) {
        const std::shared_ptr<Prepared> prepared = prepare(database, changes, {});
        apply(*prepared);
        auto saved = commit(*prepared, committed);
        if (saved)
            return saved;
        if (!prepared->failure || prepared->failure->code != store::StoreError::Code::MergeConflict || attempt >= kAttempts) {
            removeDownloadedAssetFiles(changes, m_dependencies.assetFolder);
            return saved;
        }
        qInfo("SaveChangedRecordsToCoreData: a local save came in between; deciding again");
    }
}

}  // namespace cloudsync
