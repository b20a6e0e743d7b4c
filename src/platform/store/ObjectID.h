#pragma once

#include "platform/store/predicate/ObjectKey.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace store {

class EntityDescription;
class PersistentStore;
class SlotValues;

// The identity of a stored object: a small value usable on any thread and in any context of the same
// coordinator. Temporary (a process-unique number) until the object is first saved or given a
// permanent ID, then permanent (its store and its row's primary key). Two temporary IDs are equal when
// their numbers are, whatever store they report.
class ObjectID {
public:
    ObjectID() = default;

    static ObjectID temporary(const EntityDescription *entity, quint64 temporaryId);
    static ObjectID permanent(const EntityDescription *entity, PersistentStore *store, qint64 primaryKey);

    bool isValid() const { return m_entity != nullptr; }
    bool isTemporaryID() const { return m_key < 0; }
    const EntityDescription *entity() const { return m_entity; }
    QString entityName() const;
    // The store the object reports: the store of a saved object, else the store an unsaved object was
    // assigned to (ManagedObjectContext::assignObject); null for an unsaved object never assigned, which
    // the save places by its parent (ManagedObjectContext::storeForObject tells where).
    PersistentStore *persistentStore() const { return m_store; }
    // This temporary ID reporting `store`; a permanent ID is returned unchanged.
    ObjectID assignedTo(PersistentStore *store) const;
    qint64 primaryKey() const { return m_key > 0 ? m_key : 0; }
    quint64 temporaryId() const { return m_key < 0 ? static_cast<quint64>(-m_key) : 0; }

    // "x-store://<store>/<Entity>/p<key>" or ".../t<number>" for logs.
    QString toString() const;
    // The form predicates compare against.
    ObjectKey toObjectKey() const;

    friend bool operator==(const ObjectID &a, const ObjectID &b)
    {
        return a.m_entity == b.m_entity && a.m_key == b.m_key && (a.m_key < 0 || a.m_store == b.m_store);
    }
    friend bool operator!=(const ObjectID &a, const ObjectID &b) { return !(a == b); }
    friend size_t qHash(const ObjectID &id, size_t seed = 0)
    {
        return qHashMulti(seed, reinterpret_cast<quintptr>(id.m_entity), id.m_key);
    }

private:
    friend class SlotValues;  // keeps the IDs of a to-one relationship without their entity

    const EntityDescription *m_entity = nullptr;
    PersistentStore *m_store = nullptr;  // saved in, or assigned to
    qint64 m_key = 0;                    // > 0 primary key, < 0 minus the temporary number
};

}  // namespace store

Q_DECLARE_METATYPE(store::ObjectID)
