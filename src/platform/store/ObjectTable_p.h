// Internal to platform/store: the objects one context holds.
#pragma once

#include "platform/store/ObjectRegistry.h"

#include <memory>
#include <vector>

namespace store {

class ContextAnchor;
class ManagedObject;

// The objects of one context by ID (an ObjectRegistry), and the permanent IDs that temporary IDs became
// in this context (aliases), so that IDs handed out before a save still find their objects. Changed objects are
// held strongly by the change lists; the table holds every object weakly. Not thread-safe: the owning
// context guards it with its lock.
class ObjectTable {
public:
    using Registration = ObjectRegistry::Registration;

    // Registers the object under its current ID as an object of the anchor's context.
    void add(const std::shared_ptr<ManagedObject> &object, ContextAnchor &anchor);
    // Removes the object's own registration (not another object's under the same ID).
    void remove(ManagedObject *object);
    // Removes the registration and leaves the object without a context.
    void detach(ManagedObject *object);
    // Detaches every registered object that is still alive and forgets every registration and alias.
    void detachAll();

    // Null when the ID is not registered; the registration may be of an object that is gone.
    const Registration *find(const ObjectID &id) const { return m_registry.find(id); }
    // The live object registered under the ID, or null.
    std::shared_ptr<ManagedObject> object(const ObjectID &id) const;
    // Moves a registration to a new ID (see ObjectRegistry::rekey). Should another live object hold the
    // new ID already (a second object made for the same row), the moved one wins and the other is
    // detached, so the context never hands out two objects for one ID.
    void rekey(const ObjectID &from, const ObjectID &to);
    // Makes room for a run of new IDs.
    void reserve(const ObjectID &like, qsizetype count) { m_registry.reserve(like, count); }
    int liveCount() const;
    template <typename Visit>
    void forEach(Visit visit) const
    {
        m_registry.forEach(visit);
    }

    // The permanent ID a temporary one became here, or the ID itself.
    ObjectID resolveAlias(const ObjectID &id) const;
    void addAlias(const ObjectID &temporary, const ObjectID &permanent);
    // Makes room for `count` more aliases (a save about to add one per inserted object).
    void reserveAliases(size_t count) { m_aliases.reserve(m_aliases.size() + count); }

private:
    struct Alias {
        quint64 temporary;
        ObjectID permanent;
    };
    // Sorts and dedupes the aliases added out of order since the last look-up.
    void sortAliases() const;

    ObjectRegistry m_registry;
    // By temporary number. Saves hand out pairs mostly in the order the objects were inserted, so the
    // list is mostly appended to in order: no hashing for a large save, and half a hash's memory.
    mutable std::vector<Alias> m_aliases;
    mutable size_t m_sortedAliases = 0;  // the sorted prefix of m_aliases
};

}  // namespace store
