#pragma once

#include "platform/store/predicate/AttributeType.h"

#include <QString>

#include <optional>

namespace store {

// What a key of an entity is, as the SQL compiler needs to know it.
struct SchemaKey {
    enum class Kind { Unknown, Attribute, ToOne, ToMany };
    Kind kind = Kind::Unknown;
    QString column;  // Attribute: its column; ToOne: the foreign-key column (destination Z_PK)
    AttributeType type = AttributeType::String;  // Attribute only
    QString destinationEntity;                   // ToOne / ToMany
};

// The tables of one store, as the store describes them to the SQL compiler. Names given here are quoted
// by the compiler; nothing from a format string reaches the SQL text except through this interface.
class SqlSchema {
public:
    virtual ~SqlSchema() = default;

    // The table holding the entity's rows in this store; nullopt for an unknown entity.
    virtual std::optional<QString> tableName(const QString &entity) const = 0;

    // A key of an entity (Unknown for a key the entity does not have, and for transient attributes).
    virtual SchemaKey key(const QString &entity, const QString &key) const = 0;

    // The identifier of the store whose file the query runs on; object arguments of other stores match
    // no row.
    virtual QString storeIdentifier() const = 0;

    // Whether objects of `entity` can be the destination `destinationEntity` of a relationship.
    virtual bool isKindOfEntity(const QString &entity, const QString &destinationEntity) const
    {
        return entity == destinationEntity;
    }

    virtual QString primaryKeyColumn() const { return QStringLiteral("Z_PK"); }
};

}  // namespace store
