#include "platform/store/ObjectRegistry.h"

#include <algorithm>

namespace store {

namespace {

// The number that orders IDs within a run.
quint64 numberOf(const ObjectID &id)
{
    return id.isTemporaryID() ? id.temporaryId() : static_cast<quint64>(id.primaryKey());
}

}  // namespace

ObjectRegistry::Run *ObjectRegistry::runFor(const ObjectID &id, bool create)
{
    const bool temporary = id.isTemporaryID();
    const PersistentStore *store = temporary ? nullptr : id.persistentStore();
    auto matches = [&](const Run &run) { return run.entity == id.entity() && run.temporary == temporary && run.store == store; };
    if (m_lastRun < m_runs.size() && matches(m_runs[m_lastRun]))
        return &m_runs[m_lastRun];
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (matches(m_runs[i])) {
            m_lastRun = i;
            return &m_runs[i];
        }
    }
    if (!create)
        return nullptr;
    m_runs.push_back(Run{id.entity(), store, temporary, {}, 0});
    m_lastRun = m_runs.size() - 1;
    return &m_runs.back();
}

ObjectRegistry::Entry *ObjectRegistry::findInRun(const ObjectID &id, Run **runFound) const
{
    Run *run = const_cast<ObjectRegistry *>(this)->runFor(id, false);
    if (!run || run->entries.empty())
        return nullptr;
    const quint64 number = numberOf(id);
    // A run is ordered: a number outside its ends is not in it (the usual miss of a fetch).
    if (number > run->entries.back().number || number < run->entries.front().number)
        return nullptr;
    auto found = [&](Entry &entry) -> Entry * {
        if (entry.number != number || !entry.registration.object)
            return nullptr;
        if (runFound)
            *runFound = run;
        return &entry;
    };
    for (size_t near = run->lastFound; near < run->lastFound + 2 && near < run->entries.size(); ++near) {
        if (run->entries[near].number == number) {
            run->lastFound = near;
            return found(run->entries[near]);
        }
    }
    const auto it = std::lower_bound(run->entries.begin(), run->entries.end(), number,
                                     [](const Entry &entry, quint64 wanted) { return entry.number < wanted; });
    if (it == run->entries.end())
        return nullptr;
    run->lastFound = static_cast<size_t>(it - run->entries.begin());
    return found(*it);
}

const ObjectRegistry::Registration *ObjectRegistry::find(const ObjectID &id) const
{
    if (const Entry *entry = findInRun(id))
        return &entry->registration;
    const auto hashed = m_hashed.constFind(id);
    return hashed == m_hashed.constEnd() ? nullptr : &*hashed;
}

void ObjectRegistry::insert(const ObjectID &id, Registration registration)
{
    Run *run = runFor(id, true);
    const quint64 number = numberOf(id);
    // The common case: a number above every number of its run, so not registered there.
    if (run->entries.empty() || run->entries.back().number < number) {
        if (!m_hashed.isEmpty()) {
            if (const auto hashed = m_hashed.find(id); hashed != m_hashed.end()) {
                *hashed = std::move(registration);
                return;
            }
        }
        run->entries.push_back(Entry{number, std::move(registration)});
        ++m_liveInRuns;
        return;
    }
    // An ID lives either in its run or in the hash: a registration in the run is replaced where it is.
    if (Entry *entry = findInRun(id)) {
        entry->registration = std::move(registration);
        return;
    }
    m_hashed.insert(id, std::move(registration));
}

void ObjectRegistry::remove(const ObjectID &id, const ManagedObject *object)
{
    Run *run = nullptr;
    if (Entry *entry = findInRun(id, &run)) {
        if (entry->registration.object == object)
            removeFromRun(*run, *entry);
        return;
    }
    const auto hashed = m_hashed.find(id);
    if (hashed != m_hashed.end() && hashed->object == object)
        m_hashed.erase(hashed);
}

void ObjectRegistry::rekey(const ObjectID &from, const ObjectID &to)
{
    Registration registration;
    Run *run = nullptr;
    if (Entry *entry = findInRun(from, &run)) {
        registration = std::move(entry->registration);
        removeFromRun(*run, *entry);
    } else if (const auto hashed = m_hashed.find(from); hashed != m_hashed.end()) {
        registration = std::move(*hashed);
        m_hashed.erase(hashed);
    } else {
        return;
    }
    insert(to, std::move(registration));
}

void ObjectRegistry::removeFromRun(Run &run, Entry &entry)
{
    entry.registration = Registration();
    ++run.removed;
    --m_liveInRuns;
    // Objects mostly leave in bulk (after a save, or when a large fetch is let go): drop the holes once
    // they are most of the run. The entries keep their numbers, so the run stays ordered.
    // The memory goes too: a run can hold a large fetch.
    if (run.removed == static_cast<qsizetype>(run.entries.size())) {
        std::deque<Entry>().swap(run.entries);
        run.removed = 0;
        run.lastFound = 0;
        return;
    }
    // Objects mostly leave in the order they came (a save moves its new objects to permanent IDs in
    // order): holes at the front go at once, and their chunks serve the entries coming next.
    size_t dropped = 0;
    while (!run.entries.empty() && !run.entries.front().registration.object) {
        run.entries.pop_front();
        ++dropped;
    }
    run.removed -= static_cast<qsizetype>(dropped);
    run.lastFound = run.lastFound > dropped ? run.lastFound - dropped : 0;
    if (run.removed > 64 && run.removed * 2 > static_cast<qsizetype>(run.entries.size())) {
        std::erase_if(run.entries, [](const Entry &each) { return !each.registration.object; });
        run.entries.shrink_to_fit();
        run.removed = 0;
        run.lastFound = 0;
    }
}

void ObjectRegistry::reserve(const ObjectID &like, qsizetype count)
{
    // Runs grow in chunks; only the run itself is made now.
    runFor(like, true);
    Q_UNUSED(count);
}

void ObjectRegistry::clear()
{
    m_runs.clear();
    m_lastRun = 0;
    m_liveInRuns = 0;
    m_hashed.clear();
}

}  // namespace store
