/*
 * Keeps the sorted, sectioned result of a fetch request in step with its context and tells a
 * delegate what changed. Both forms of performFetch hand their objects to adopt, which stores
 * them, derives the sections and starts observing the context. From then on contextDidChange works
 * from the notification and the objects held, without fetching again: it retests the reported
 * objects, puts them in order and compares old and new positions. Sections are offset and count
 * pairs over one flat list, so objects and sections must be replaced together. Index paths are
 * translated through them.
 */
#include "platform/store/FetchedResultsController.h"

#include "platform/store/FetchedResultsMoves_p.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QSet>

#include <algorithm>

namespace store {

FetchedResultsController::FetchedResultsController(FetchRequestBase request,
                                                   std::shared_ptr<ManagedObjectContext> context,
                                                   QString sectionNameKeyPath)
    : m_request(std::move(request)), m_context(std::move(context)), m_sectionNameKeyPath(std::move(sectionNameKeyPath))
{
}

FetchedResultsController::~FetchedResultsController() = default;

Result<void> FetchedResultsController::performFetch()
{
    // A failed fetch returns before adopt, so earlier results and the running observer stay as
    // they were.
    auto fetched = m_context->executeFetch(m_request);
    if (!fetched)
        return fetched.error();
    adopt(std::move(fetched).value());
    return {};
}

// Builds the results from objects the caller already has, without reading the stores. Nothing here
// adds a match that `among` lacks or drops an object listed twice, so the caller must pass the
// full set of possible matches, once each.
Result<void> FetchedResultsController::performFetch(const QList<std::shared_ptr<ManagedObject>> &among)
{
    // Matching in memory goes by the objects as the context holds them, so it cannot leave pending
    // changes out. Such requests, and those with an offset, go to the real fetch.
    if (!m_request.includesPendingChanges || m_request.fetchOffset > 0)
        return performFetch();
    const EntityDescription *entity = m_context->coordinator().model().entity(m_request.entityName);
    if (!entity)
        return performFetch();  // fails as a fetch would
    QList<std::shared_ptr<ManagedObject>> objects;
    for (const auto &object : among) {
        // Null entries are skipped. The entity must be the very one requested, and it is compared
        // first so that the predicate runs only on objects of that entity.
        if (object && object->entity() == entity && m_context->evaluatePredicate(m_request.predicate, object))
            objects.append(object);
    }
    // Sorting has to come before the cut below, or the limit would keep arbitrary objects rather
    // than the first ones.
    m_context->sortObjects(objects, m_request.sortDescriptors);
    if (m_request.fetchLimit > 0 && objects.size() > m_request.fetchLimit)
        objects.resize(m_request.fetchLimit);
    adopt(std::move(objects));
    return {};
}

// Shared end of both fetches. It does not call the delegate: a fetch replaces the results
// silently, and only later context changes are reported.
void FetchedResultsController::adopt(QList<std::shared_ptr<ManagedObject>> objects)
{
    m_objects = std::move(objects);
    m_sections = sectionsFor(m_objects);
    m_fetched = true;
    // A repeated fetch keeps the observer it has; adding a second would process each notification
    // twice.
    if (!m_observer.isActive())
        m_observer = m_context->addObjectsDidChangeObserver(
            [this](const ObjectsDidChangeNotification &notification) { contextDidChange(notification); });
}

// Starts a new section wherever the name differs from the previous object's: names A, A, B give A
// at offset 0 with count 2 and B at offset 2 with count 1. The sort order must therefore keep
// equal names together, since A, B, A would give two sections named A.
QList<FetchedResultsSection> FetchedResultsController::sectionsFor(const QList<std::shared_ptr<ManagedObject>> &objects) const
{
    QList<FetchedResultsSection> sections;
    if (m_sectionNameKeyPath.isEmpty()) {
        // Without a key path there is one unnamed section even for an empty result, while with a
        // key path an empty result has no sections.
        sections.append(FetchedResultsSection{QString(), 0, static_cast<int>(objects.size())});
        return sections;
    }
    for (int i = 0; i < objects.size(); ++i) {
        const QVariant value = m_context->valueForKeyPath(objects[i], m_sectionNameKeyPath);
        // A missing value becomes a null string, which compares equal to an empty one, so
        // neighbours with no value and with empty text share a section.
        const QString name = value.isValid() ? value.toString() : QString();
        if (sections.isEmpty() || sections.last().name != name)
            sections.append(FetchedResultsSection{name, i, 0});
        ++sections.last().count;
    }
    return sections;
}

// Turns a flat index into section and item: with sections at offsets 0 and 2, index 2 becomes
// section 1, item 0. A negative index, such as indexOf gives for an object not found, yields no
// path.
std::optional<IndexPath> FetchedResultsController::indexPathIn(const QList<FetchedResultsSection> &sections, int index)
{
    if (index < 0)
        return std::nullopt;
    for (int s = 0; s < sections.size(); ++s) {
        if (index >= sections[s].offset && index < sections[s].offset + sections[s].count)
            return IndexPath{s, index - sections[s].offset};
    }
    return std::nullopt;
}

std::shared_ptr<ManagedObject> FetchedResultsController::objectAtIndexPath(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_sections.size())
        return nullptr;
    const FetchedResultsSection &section = m_sections[indexPath.section];
    if (indexPath.item < 0 || indexPath.item >= section.count)
        return nullptr;
    return m_objects[section.offset + indexPath.item];
}

std::optional<IndexPath> FetchedResultsController::indexPathForObject(const std::shared_ptr<ManagedObject> &object) const
{
    return indexPathIn(m_sections, static_cast<int>(m_objects.indexOf(object)));
}

// Works out the new results and their differences from the old ones in stages: sort the reported
// objects into removed and matching, rebuild and reorder the list, derive the changes, then store
// the new state and call the delegate.
void FetchedResultsController::contextDidChange(const ObjectsDidChangeNotification &notification)
{
    if (!m_fetched)
        return;
    const EntityDescription *entity = m_context->coordinator().model().entity(m_request.entityName);
    QHash<const ManagedObject *, QStringList> updatedKeys;
    QSet<const ManagedObject *> removed;
    QList<std::shared_ptr<ManagedObject>> candidates;
    QSet<const ManagedObject *> seen;
    // Deletions are gathered first so that an object also listed as inserted or updated is not
    // considered again.
    for (const auto &object : notification.deletedObjects) {
        if (object->entity() == entity)
            removed.insert(object.get());
    }
    auto consider = [&](const std::shared_ptr<ManagedObject> &object, bool updated) {
        if (object->entity() != entity || removed.contains(object.get()) || seen.contains(object.get()))
            return;
        seen.insert(object.get());
        if (updated)
            updatedKeys.insert(object.get(), notification.changedKeys.value(object->objectID()));
        // An object that no longer matches is treated like a deleted one. It may never have been
        // among the results; then it has no old position and produces no change.
        if (m_context->evaluatePredicate(m_request.predicate, object))
            candidates.append(object);
        else
            removed.insert(object.get());
    };
    // Insertions go before updates: an object in both lists is seen here first and gets no changed
    // keys, so its place counts as unknown.
    for (const auto &object : notification.insertedObjects)
        consider(object, false);
    for (const auto &object : notification.updatedObjects)
        consider(object, true);
    if (removed.isEmpty() && candidates.isEmpty())
        return;

    QSet<QString> sortKeys;
    bool sortsThroughRelationships = false;
    for (const SortDescriptor &descriptor : m_request.sortDescriptors) {
        // Only the first step of a key path is kept, because that is the object's own property:
        // "folder.name" is matched against a changed key "folder".
        sortKeys.insert(descriptor.keyPath.section(QLatin1Char('.'), 0, 0));
        // A sort value reached through a relationship can change without this object being in the
        // notification, so such requests are sorted in full below.
        sortsThroughRelationships = sortsThroughRelationships || descriptor.keyPath.contains(QLatin1Char('.'));
    }
    // A change of the section value can carry an object into another section, so it counts like a
    // change of a sort value.
    if (!m_sectionNameKeyPath.isEmpty())
        sortKeys.insert(m_sectionNameKeyPath.section(QLatin1Char('.'), 0, 0));
    auto sortKeyChanged = [&](const ManagedObject *object) {
        const auto keys = updatedKeys.constFind(object);
        if (keys == updatedKeys.constEnd() || keys->isEmpty())
            return true;  // inserted, or changed in ways not named
        return std::any_of(keys->begin(), keys->end(), [&](const QString &key) { return sortKeys.contains(key); });
    };

    // The old positions of the results, and the deleted ones in their old order.
    QHash<const ManagedObject *, int> oldIndex;
    oldIndex.reserve(m_objects.size());
    QList<const ManagedObject *> deleted;
    for (int i = 0; i < m_objects.size(); ++i) {
        const ManagedObject *object = m_objects[i].get();
        oldIndex.insert(object, i);
        if (removed.contains(object))
            deleted.append(object);
    }

    // The new results: the old ones without the removed, then the matching candidates that are new,
    // sorted again. Only objects whose sort values may have changed need a new place; the rest keep
    // their order.
    QList<std::shared_ptr<ManagedObject>> objects;
    objects.reserve(m_objects.size() - deleted.size() + candidates.size());
    QList<int> unsettled;
    for (const auto &object : std::as_const(m_objects)) {
        if (removed.contains(object.get()))
            continue;
        // The index is taken before the append and refers to the new list: if A is removed from A,
        // B, C and B changed, B is unsettled at 0.
        if (seen.contains(object.get()) && sortKeyChanged(object.get()))
            unsettled.append(static_cast<int>(objects.size()));
        objects.append(object);
    }
    for (const auto &object : std::as_const(candidates)) {
        if (!oldIndex.contains(object.get())) {
            unsettled.append(static_cast<int>(objects.size()));
            objects.append(object);
        }
    }
    // Placing objects singly pays off only for a few. By default up to an eighth of the list
    // qualifies: of 80 objects, 10 are placed singly and 11 cause a full sort. Below 8 objects the
    // limit is 0, so one unsettled object is enough for a full sort.
    const int limit = m_placementLimit.value_or(static_cast<int>(objects.size() / 8));
    if (sortsThroughRelationships || unsettled.size() > limit)
        m_context->sortObjects(objects, m_request.sortDescriptors);
    else
        m_context->sortObjects(objects, m_request.sortDescriptors, unsettled);
    const QList<FetchedResultsSection> oldSections = m_sections;
    const QList<FetchedResultsSection> newSections = sectionsFor(objects);

    // `from` is a path in the old sections and `to` one in the new. A deletion has no `to`, an
    // insertion no `from`, and neither carries keys.
    struct Change {
        std::shared_ptr<ManagedObject> object;
        std::optional<IndexPath> from;
        FetchedResultsChangeType type;
        std::optional<IndexPath> to;
        QStringList keys;
        QString author;
    };
    QList<Change> changes;
    // Deletions come first, in ascending old order, and the loop stops once the last one is found.
    for (int i = 0; i < m_objects.size() && changes.size() < deleted.size(); ++i) {
        if (removed.contains(m_objects[i].get()))
            changes.append({m_objects[i], indexPathIn(oldSections, i), FetchedResultsChangeType::Delete, std::nullopt, {},
                            notification.authors.authorOf(m_objects[i]->objectID())});
    }
    // Objects outside the largest set that kept its relative order are moves, also when their index is
    // unchanged because others moved around them: replaying the changes in order then gives the new
    // results. The set keeps, where it can, the objects whose sort values did not change.
    std::vector<ReorderedEntry> reordered(static_cast<size_t>(objects.size()));
    // If A, B, C becomes C, A, B, the old positions read 2, 0, 1: A and B still ascend and can
    // stay, so C alone is the move. New objects have position -1.
    for (int i = 0; i < objects.size(); ++i) {
        const ManagedObject *object = objects[i].get();
        reordered[static_cast<size_t>(i)] = {oldIndex.value(object, -1),
                                             !(seen.contains(object) && sortKeyChanged(object))};
    }
    const std::vector<bool> keepsPlace = entriesKeepingTheirPlace(reordered);
    // An object reported without being in the notification moved because others did: no one's change.
    auto authorOf = [&](const ManagedObject &object) {
        return seen.contains(&object) ? notification.authors.authorOf(object.objectID()) : QString();
    };
    for (int i = 0; i < objects.size(); ++i) {
        const auto &object = objects[i];
        const bool touched = seen.contains(object.get());
        // An untouched object whose path shifted only because of insertions or deletions before it
        // is not reported.
        if (!touched && keepsPlace[static_cast<size_t>(i)])
            continue;
        const int from = reordered[static_cast<size_t>(i)].oldPosition;
        const auto to = indexPathIn(newSections, i);
        if (from < 0) {
            changes.append({object, std::nullopt, FetchedResultsChangeType::Insert, to, {}, authorOf(*object)});
            continue;
        }
        const QStringList keys = updatedKeys.value(object.get());
        const auto fromPath = indexPathIn(oldSections, from);
        // Sections are compared by name because their indexes shift when another section appears
        // or disappears before them.
        const bool otherSection = fromPath && to && oldSections[fromPath->section].name != newSections[to->section].name;
        // An object that kept its relative order still counts as moved if its sort value and its
        // path both changed, for example from item 3 to item 2 after a deletion above it.
        const bool moved = !keepsPlace[static_cast<size_t>(i)] || otherSection
                           || (touched && sortKeyChanged(object.get()) && fromPath != to);
        if (moved)
            changes.append({object, fromPath, FetchedResultsChangeType::Move, to, keys, authorOf(*object)});
        else if (updatedKeys.contains(object.get()))
            changes.append({object, fromPath, FetchedResultsChangeType::Update, to, keys, authorOf(*object)});
    }

    QList<QPair<int, FetchedResultsChangeType>> sectionChanges;
    if (!m_sectionNameKeyPath.isEmpty()) {
        auto contains = [](const QList<FetchedResultsSection> &sections, const QString &name) {
            return std::any_of(sections.begin(), sections.end(), [&](const auto &s) { return s.name == name; });
        };
        // Removed sections carry their old index and added ones their new index, which is how the
        // right list is chosen when they are reported.
        for (int s = 0; s < oldSections.size(); ++s) {
            if (!contains(newSections, oldSections[s].name))
                sectionChanges.append({s, FetchedResultsChangeType::Delete});
        }
        for (int s = 0; s < newSections.size(); ++s) {
            if (!contains(oldSections, newSections[s].name))
                sectionChanges.append({s, FetchedResultsChangeType::Insert});
        }
    }

    // The new state is stored before the delegate is called, so lookups made from its callbacks
    // see the new results, while `from` paths still refer to the old ones. It is stored without a
    // delegate too.
    m_objects = objects;
    m_sections = newSections;
    if (!m_delegate || (changes.isEmpty() && sectionChanges.isEmpty()))
        return;
    m_delegate->controllerWillChangeContent(*this);
    for (const auto &[index, type] : std::as_const(sectionChanges))
        m_delegate->controllerDidChangeSection(
            *this, type == FetchedResultsChangeType::Delete ? oldSections[index] : newSections[index], index, type);
    for (const Change &change : std::as_const(changes)) {
        // The author is set for the length of one object callback and cleared before the closing
        // call, so it must be read inside that callback.
        m_changeAuthor = change.author;
        m_delegate->controllerDidChangeObject(*this, change.object, change.from, change.type, change.to, change.keys);
    }
    m_changeAuthor.clear();
    m_delegate->controllerDidChangeContent(*this);
}

}  // namespace store
