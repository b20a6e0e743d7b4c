// Internal to platform/store: changing objects' values and relationships.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <QSet>
#include <QVariant>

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
    // Sets a to-one relationship and updates the inverse of the old and the new destination.
    void setToOne(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &destination);
    // The members of a to-many relationship, loaded on first use with the chain's unsaved changes.
    const QSet<ObjectID> &toManyIDs(ManagedObject *object, const RelationshipDescription *relationship);
    // Marks the object deleted, or forgets it when it was inserted, after applying the delete rules of
    // its relationships (nullify, cascade; deny is checked by the save).
    void deleteWithRules(ManagedObject *object);

private:
    void setObjectIDSlot(ManagedObject *object, int slot, const ObjectID &id);
    void addToManyMember(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &member);
    void removeToManyMember(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &member);
    void deleteWithRules(ManagedObject *object, QSet<ManagedObject *> &visited);

    ManagedObjectContext::Private &d;
};

}  // namespace store
