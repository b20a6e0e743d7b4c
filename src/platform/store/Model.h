#pragma once

#include "platform/store/SlotMask.h"
#include "platform/store/SlotValues.h"
#include "platform/store/StoreError.h"
#include "platform/store/predicate/AttributeType.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace store {

class ManagedObject;
class EntityDescription;
class Model;

enum class DeleteRule {
    Nullify,  // the related objects lose their reference to the deleted one
    Cascade,  // the related objects are deleted too
    Deny,     // the save fails while related objects remain
};

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::String;
    QVariant defaultValue;     // canonical value (see AttributeValue.h), or invalid for nil
    bool isTransient = false;  // kept in memory, never stored
    bool isIndexed = false;
    // Binary values that may be large: object fetches leave them out and the object reads them from
    // its store when they are first asked for. The values stay in the SQLite file, in the last columns
    // of the entity's table.
    bool allowsExternalStorage = false;
    // Rarely read: object fetches leave the value out as they do values that allow external storage,
    // and an object reads its left-out values together when one of them is first asked for (or before
    // its first change). The column keeps its place in the table.
    bool isReadOnDemand = false;
    int slot = 0;              // index into an object's value slots
};

struct RelationshipDescription {
    QString name;
    QString destinationName;
    QString inverseName;  // may be empty for a to-one relationship
    bool isToMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    const EntityDescription *entity = nullptr;
    const EntityDescription *destination = nullptr;
    const RelationshipDescription *inverse = nullptr;
    int slot = 0;  // to-one: index into the value slots; to-many: index into the to-many slots
};

// One entity of a finished model: its attributes, relationships and the configurations holding it.
// Immutable once the model is built; pointers to it stay valid while the model lives.
class EntityDescription {
public:
    const QString &name() const { return m_name; }
    const Model &model() const { return *m_model; }
    int index() const { return m_index; }

    const std::vector<AttributeDescription> &attributes() const { return m_attributes; }
    const std::vector<RelationshipDescription> &relationships() const { return m_relationships; }
    const AttributeDescription *attribute(const QString &name) const;
    const RelationshipDescription *relationship(const QString &name) const;
    QStringList attributeNames() const;
    QStringList relationshipNames() const;

    // Attributes first, then to-one relationships (their destination's ID).
    int valueSlotCount() const { return m_valueSlotCount; }
    int toManySlotCount() const { return m_toManySlotCount; }
    const SlotLayout &slotLayout() const { return m_slotLayout; }
    // The values of a new object: attribute defaults, everything else nil.
    const SlotValues &defaultValues() const { return m_defaultValues; }
    // Every slot nil.
    SlotValues emptyValues() const { return SlotValues(&m_slotLayout); }
    // The relationship stored in a value slot, or null for an attribute slot.
    const RelationshipDescription *toOneForSlot(int slot) const;
    const std::vector<const RelationshipDescription *> &toOneRelationships() const { return m_toOne; }
    const std::vector<const RelationshipDescription *> &toManyRelationships() const { return m_toMany; }
    // The slots of attributes that object fetches leave unread; see allowsExternalStorage and
    // isReadOnDemand. Only the first SlotMask::kCapacity slots can be left unread.
    SlotMask lazySlots() const { return m_lazySlots; }
    // The relationships of other entities whose destination is this entity (for delete rules).
    const std::vector<const RelationshipDescription *> &incomingRelationships() const { return m_incoming; }

    const QStringList &configurations() const { return m_configurations; }
    const std::vector<QStringList> &compoundIndexes() const { return m_compoundIndexes; }

    std::shared_ptr<ManagedObject> instantiate() const;

private:
    friend class ModelBuilder;
    friend class EntityBuilder;

    QString m_name;
    const Model *m_model = nullptr;
    int m_index = 0;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
    QHash<QString, int> m_attributeByName;
    QHash<QString, int> m_relationshipByName;
    int m_valueSlotCount = 0;
    int m_toManySlotCount = 0;
    SlotMask m_lazySlots;
    SlotLayout m_slotLayout;
    SlotValues m_defaultValues;
    std::vector<const RelationshipDescription *> m_toOne;
    std::vector<const RelationshipDescription *> m_toMany;
    std::vector<const RelationshipDescription *> m_incoming;
    QStringList m_configurations;
    std::vector<QStringList> m_compoundIndexes;
    std::function<std::shared_ptr<ManagedObject>()> m_factory;
};

// Entities and configurations. Built once with ModelBuilder, then shared read-only between threads.
class Model {
public:
    const std::vector<std::unique_ptr<EntityDescription>> &entities() const { return m_entities; }
    const EntityDescription *entity(const QString &name) const;
    QStringList configurationNames() const { return m_configurationNames; }
    QStringList entityNames(const QString &configuration) const;

private:
    friend class ModelBuilder;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    QHash<QString, int> m_entityByName;
    QStringList m_configurationNames;
    QHash<QString, QStringList> m_configurationEntities;
};

class ModelBuilder;

// Declares one entity; returned by ModelBuilder::entity and chainable.
class EntityBuilder {
public:
    EntityBuilder &attribute(const QString &name, AttributeType type);
    // Modifiers of the attribute declared last.
    EntityBuilder &indexed();
    EntityBuilder &transient();
    // For binary attributes: see AttributeDescription::allowsExternalStorage.
    EntityBuilder &allowsExternalStorage();
    // For stored attributes: see AttributeDescription::isReadOnDemand.
    EntityBuilder &readOnDemand();
    EntityBuilder &defaultValue(const QVariant &value);
    EntityBuilder &toOne(const QString &name, const QString &destination, const QString &inverse = {},
                         DeleteRule rule = DeleteRule::Nullify);
    EntityBuilder &toMany(const QString &name, const QString &destination, const QString &inverse,
                          DeleteRule rule = DeleteRule::Nullify);
    // An index over several attributes, in this order.
    EntityBuilder &index(const QStringList &attributes);

    // Objects of the entity are made as T (a ManagedObject subclass with a default constructor).
    template <typename T>
    EntityBuilder &objectClass()
    {
        m_entity->m_factory = [] { return std::make_shared<T>(); };
        return *this;
    }

private:
    friend class ModelBuilder;
    explicit EntityBuilder(EntityDescription *entity) : m_entity(entity) {}
    EntityDescription *m_entity;
};

// Collects entities and configurations, then checks and freezes them into a Model.
//
//   ModelBuilder builder;
//   builder.entity("Note").objectClass<Note>()
//       .attribute("recordName", AttributeType::String).indexed()
//       .attribute("pagecount", AttributeType::Integer32).defaultValue(1)
//       .toOne("parent", "Folder", "notes");
//   builder.configuration("Cloud", {"Folder", "Note"});
//   auto model = builder.build();
//
// Without any configuration, one named "Default" holds every entity.
class ModelBuilder {
public:
    ModelBuilder();
    ~ModelBuilder();

    EntityBuilder &entity(const QString &name);
    ModelBuilder &configuration(const QString &name, const QStringList &entities);

    Result<std::shared_ptr<const Model>> build();

private:
    std::unique_ptr<Model> m_model;
    std::vector<std::unique_ptr<EntityBuilder>> m_builders;
    QList<QPair<QString, QStringList>> m_configurations;
};

QString attributeTypeName(AttributeType type);

}  // namespace store
