#pragma once

#include "persistence/entities/EntityChildFactory.h"
#include "persistence/model/PersistenceError.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace store {
class ManagedObject;
}

namespace persistence {

// Entity data: the serialised form of one stored object, optionally with every object below it, used by
// the undo history, copy and paste and page copies. An archive of a dictionary from key to data: every
// attribute name to the archive of its value (the null marker for none), "parent" to the archive of the
// parent's record name ("" without one) and, for containers, each children key (EntityDataKeys.h) to the
// archive of a dictionary from child record name to the child's entity data. Entities outside
// kEntityDataEntities write empty data and apply nothing.

// With `committed`, attribute values are those last fetched or saved (none for a new object). Children
// are written only with `includeChildren`, then with their own children; the key is always present.
// Runs on the object's context queue.
QByteArray toData(const store::ManagedObject &object, bool committed, bool includeChildren);

// Applies entity data to `object`. The data is read and checked in full first (EntityDataReader.h): data
// this system did not write is rejected with MalformedEntityData, logged once, and changes nothing.
// Then every attribute entry is set except "ownername" (never), "recordName" and "recordID" (only with
// `includeRecordName`) and null markers (the attribute keeps its value); "parent" is never applied. With
// `includeChildren`, each child is made new by `factory` and its data applied with children and the same
// record-name flag; existing children are left alone. Nothing is saved.
Result<void> fromData(store::ManagedObject &object, const QByteArray &data, bool includeChildren,
                      bool includeRecordName, EntityChildFactory &factory);

// The parent's record name in entity data ("" when the object had none), or nothing when the data does
// not hold one.
std::optional<QString> parentRecordNameFromData(const QByteArray &data);

// Every attribute except "recordID" and "recordName", an invalid QVariant for none.
QVariantMap allValuesExceptBackingStoreAttributes(const store::ManagedObject &object);

}  // namespace persistence
