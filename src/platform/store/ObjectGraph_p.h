// Internal to platform/store: changing objects' values and relationships.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <QSet>
#include <QVariant>

#include <vector>

namespace store {

struct RelationshipDescription;

// Changes the values and relationships of a context's objects, keeping inverse relationships in step
// and recording each change in the context's change lists. Callers hold the context's lock.
class ObjectGraph {
public:
    explicit ObjectGraph(ManagedObjectContext::Private &context) : d(context) {}

    // Sets an attribute (converted to its canonical type) or a to-one relationship (an ObjectID).
    Result<void> setValueForKey(ManagedObject *object, const QString &key, const QVariant &value);
    // Sets a slot to a canonical value; nothing changes when it already holds it.
    void setSlot(ManagedObject *object, int slot, const QVariant &canonical);
    // The same with the value `from` holds in that slot (a block of the object's entity).
    void copySlot(ManagedObject *object, int slot, const SlotValues &from);
    // Sets a to-one relationship and updates the inverse of the old and the new destination.
    void setToOne(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &destination);
    // The members of a to-many relationship, loaded on first use with the chain's unsaved changes.
    const QSet<ObjectID> &toManyIDs(ManagedObject *object, const RelationshipDescription *relationship);
    // Loads the members of one to-many relationship for several objects of its entity at once: one query
    // per chunk of objects instead of one per object. Sets already loaded are left as they are.
    void loadToManyIDs(const std::vector<ManagedObject *> &objects, const RelationshipDescription *relationship);
    // Loads every to-many relationship a delete of these objects walks, for all of them at once.
    void loadToManyIDsForDelete(const std::vector<ManagedObject *> &objects);
    // Marks the object deleted, or forgets it when it was inserted, after applying the delete rules of
    // its relationships (nullify, cascade; deny is checked by the save).
    void deleteWithRules(ManagedObject *object);

    // How many objects one batched to-many query asks for.
    static constexpr int kToManyChunk = 500;

private:
    ManagedObject::ToManySet &toManySet(ManagedObject *object, const RelationshipDescription *relationship);
    bool loadToManyChunk(const std::vector<ManagedObject *> &objects, const RelationshipDescription *relationship);
    void setObjectIDSlot(ManagedObject *object, int slot, const ObjectID &id);
    void addToManyMember(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &member);
    void removeToManyMember(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &member);
    void deleteWithRules(ManagedObject *object, QSet<ManagedObject *> &visited);

    ManagedObjectContext::Private &d;
};

}  // namespace store
