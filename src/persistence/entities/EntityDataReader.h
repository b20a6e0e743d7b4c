#pragma once

#include "persistence/model/PersistenceError.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace store {
class EntityDescription;
}

namespace persistence {

// Entity data read and checked against the model, before anything is applied.
struct EntityDataTree {
    const store::EntityDescription *entity = nullptr;
    // Attribute name → its value in the attribute's canonical type, or nullopt for the null marker,
    // which leaves the attribute alone.
    QMap<QString, std::optional<QVariant>> attributes;
    // The parent's record name ("" without a parent), when the data has one.
    std::optional<QString> parentRecordName;
    // Children key → the children's data, in the order of their record names.
    QList<QPair<QString, QList<EntityDataTree>>> children;
};

// Reads entity data of an object of `entity`. Strict: the archive must decode with no typed objects to a
// dictionary of data; every entry named after an attribute must hold the null marker or a value of that
// attribute's type (numbers in range, a record name starting with the entity name and ".", a record ID
// that decodes as one); "parent" must be text; with `includeChildren`, each children key must hold a
// dictionary of data whose entries are entity data of the child entity, read the same way. Keys that are
// neither are ignored. Any failure rejects the whole tree (MalformedEntityData, naming the key).
Result<EntityDataTree> readEntityData(const QByteArray &data, const store::EntityDescription &entity,
                                      bool includeChildren);

}  // namespace persistence
