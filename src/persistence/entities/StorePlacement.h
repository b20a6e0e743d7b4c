#pragma once

#include <QString>

namespace store {
class ManagedObject;
class PersistentStore;
}  // namespace store

namespace persistence {

// The store an object reports: the store of its saved row, else the one it was assigned to, else none.
// Must be called on the object's context queue.
store::PersistentStore *reportedStore(const store::ManagedObject &object);

// The configuration name of reportedStore ("Cloud", "Shared", "Local"), or the empty string.
QString reportedConfiguration(const store::ManagedObject &object);

}  // namespace persistence
