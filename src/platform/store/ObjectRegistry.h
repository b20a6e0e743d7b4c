#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>

#include <deque>
#include <memory>
#include <vector>

namespace store {

class ManagedObject;

// The objects a context holds, by ID. IDs mostly arrive in increasing order of their number: objects
// inserted into a context take increasing temporary numbers, a save hands out increasing primary keys per
// entity and store, and fetches read rows in key order. Such IDs are appended to a run per entity and
// store (temporary IDs: per entity) and found by binary search; IDs out of order are hashed. A large
// save then hashes nothing, and a large fetch little. A run's entries keep only the number, which names
// the ID within its run.
// Not thread-safe: the owning context guards it with its lock.
class ObjectRegistry {
public:
    struct Registration {
        ManagedObject *object = nullptr;
        std::weak_ptr<ManagedObject> weak;
    };

    // Null when the ID is not registered.
    const Registration *find(const ObjectID &id) const;
    // Registers (or replaces) the registration of an ID.
    void insert(const ObjectID &id, Registration registration);
    // Removes the ID's registration if it belongs to this object.
    void remove(const ObjectID &id, const ManagedObject *object);
    // Moves a registration to another ID; nothing happens when `from` is not registered.
    void rekey(const ObjectID &from, const ObjectID &to);
    // Makes room for `count` more IDs of the run `like` belongs to, which are about to be appended.
    void reserve(const ObjectID &like, qsizetype count);
    void clear();
    // Registrations, including those whose objects are gone.
    qsizetype size() const { return m_hashed.size() + m_liveInRuns; }

    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (const Run &run : m_runs) {
            for (const Entry &entry : run.entries) {
                if (entry.registration.object)
                    visit(entry.registration);
            }
        }
        for (const Registration &registration : m_hashed)
            visit(registration);
    }

private:
    struct Entry {
        quint64 number;             // the primary key, or the temporary number
        Registration registration;  // object null once removed
    };
    // The IDs of one entity in one store, or its temporary IDs, by increasing number.
    struct Run {
        const EntityDescription *entity = nullptr;
        const PersistentStore *store = nullptr;
        bool temporary = false;
        std::deque<Entry> entries;  // chunked: a run of a large save grows without being copied
        qsizetype removed = 0;
        size_t lastFound = 0;  // where the previous look-up ended: saves and fetches go through IDs in order
    };
    Run *runFor(const ObjectID &id, bool create);
    // The live entry of the ID, or null.
    Entry *findInRun(const ObjectID &id, Run **run = nullptr) const;
    void removeFromRun(Run &run, Entry &entry);

    std::vector<Run> m_runs;
    size_t m_lastRun = 0;  // the run the previous look-up used: look-ups come in runs of one entity
    qsizetype m_liveInRuns = 0;
    QHash<ObjectID, Registration> m_hashed;
};

}  // namespace store
