#pragma once

#include <QString>

namespace store {
class ManagedObject;
class PersistentStore;
}  // namespace store

namespace persistence {

// The store an object reports: the store of its saved row, else the one it was assigned to, else none
// (an unsaved object never assigned a store). Must be called on the object's context queue.
store::PersistentStore *reportedStore(const store::ManagedObject &object);

// The configuration name of reportedStore ("Cloud", "Shared", "Local"), or the empty string.
QString reportedConfiguration(const store::ManagedObject &object);

// Where the object's row is or will be: reportedStore, else the store its next save places it in (its
// parent's store, else the first configuration holding its entity); none only without a context.
store::PersistentStore *placedStore(const store::ManagedObject &object);

// The configuration name of placedStore, or the empty string.
QString placedConfiguration(const store::ManagedObject &object);

}  // namespace persistence
