/*
 * Collects entity declarations through chained builders and turns them into a checked, read-only
 * model. The builders only record names and flags in the entities; slots, name lookups and links
 * between entities are worked out in ModelBuilder::build, which stops at the first error it finds.
 * Until then the lookups by name find nothing, because build fills their hashes. A successful
 * build hands the model over and leaves the builder empty. Entities are held by pointer and their
 * property vectors stop growing before build links them, so the raw pointers between descriptions
 * stay valid while the model lives.
 */
#include "platform/store/Model.h"

#include "platform/store/AttributeValue.h"
#include "platform/store/ManagedObject.h"

#include <QRegularExpression>
#include <QSet>

namespace store {

namespace {

bool isValidName(const QString &name)
{
    // The anchored pattern has to match the whole name: "Note_2" passes, while "2Note", "_note"
    // and an empty name fail. Being static, it is compiled once.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[A-Za-z][A-Za-z0-9_]*"));
    return pattern.match(name).hasMatch();
}

StoreError modelError(const QString &message)
{
    return makeError(StoreError::Code::InvalidModel, message);
}

}  // namespace

QString attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer16: return QStringLiteral("16-bit integer");
    case AttributeType::Integer32: return QStringLiteral("32-bit integer");
    case AttributeType::Integer64: return QStringLiteral("64-bit integer");
    case AttributeType::Float: return QStringLiteral("float");
    case AttributeType::Double: return QStringLiteral("double");
    case AttributeType::Boolean: return QStringLiteral("boolean");
    case AttributeType::String: return QStringLiteral("string");
    case AttributeType::Date: return QStringLiteral("date");
    case AttributeType::Binary: return QStringLiteral("binary");
    case AttributeType::Uuid: return QStringLiteral("UUID");
    }
    // Reached only by a value outside the enum. The switch has no default case, so compilers can
    // warn when a new type is not handled.
    return QStringLiteral("unknown");
}

const AttributeDescription *EntityDescription::attribute(const QString &name) const
{
    const auto it = m_attributeByName.constFind(name);
    // The hash holds positions, not pointers; the result points into the entity's own vector and
    // is null for an unknown name.
    return it == m_attributeByName.constEnd() ? nullptr : &m_attributes[*it];
}

const RelationshipDescription *EntityDescription::relationship(const QString &name) const
{
    const auto it = m_relationshipByName.constFind(name);
    return it == m_relationshipByName.constEnd() ? nullptr : &m_relationships[*it];
}

QStringList EntityDescription::attributeNames() const
{
    QStringList names;
    for (const auto &attribute : m_attributes)
        names << attribute.name;
    return names;
}

QStringList EntityDescription::relationshipNames() const
{
    QStringList names;
    for (const auto &relationship : m_relationships)
        names << relationship.name;
    return names;
}

// Value slots hold the attributes first, then the to-one relationships. With 2 attributes and 1
// to-one, slot 2 gives index 0, slot 1 gives -1 and slot 3 gives index 1; the last two return
// null.
const RelationshipDescription *EntityDescription::toOneForSlot(int slot) const
{
    const int index = slot - static_cast<int>(m_attributes.size());
    if (index < 0 || index >= static_cast<int>(m_toOne.size()))
        return nullptr;
    return m_toOne[index];
}

// Uses the class given with objectClass, or a plain ManagedObject when the entity named none.
std::shared_ptr<ManagedObject> EntityDescription::instantiate() const
{
    return m_factory ? m_factory() : std::make_shared<ManagedObject>();
}

const EntityDescription *Model::entity(const QString &name) const
{
    const auto it = m_entityByName.constFind(name);
    return it == m_entityByName.constEnd() ? nullptr : m_entities[*it].get();
}

QStringList Model::entityNames(const QString &configuration) const
{
    // An unknown configuration gives an empty list, not an error.
    return m_configurationEntities.value(configuration);
}

EntityBuilder &EntityBuilder::attribute(const QString &name, AttributeType type)
{
    AttributeDescription attribute;
    attribute.name = name;
    attribute.type = type;
    m_entity->m_attributes.push_back(attribute);
    return *this;
}

EntityBuilder &EntityBuilder::indexed()
{
    // Modifiers act on the last attribute even if a relationship was declared in between, and do
    // nothing when the entity has no attribute yet.
    if (!m_entity->m_attributes.empty())
        m_entity->m_attributes.back().isIndexed = true;
    return *this;
}

EntityBuilder &EntityBuilder::transient()
{
    if (!m_entity->m_attributes.empty())
        m_entity->m_attributes.back().isTransient = true;
    return *this;
}

EntityBuilder &EntityBuilder::allowsExternalStorage()
{
    if (!m_entity->m_attributes.empty())
        m_entity->m_attributes.back().allowsExternalStorage = true;
    return *this;
}

EntityBuilder &EntityBuilder::readOnDemand()
{
    if (!m_entity->m_attributes.empty())
        m_entity->m_attributes.back().isReadOnDemand = true;
    return *this;
}

EntityBuilder &EntityBuilder::defaultValue(const QVariant &value)
{
    if (!m_entity->m_attributes.empty())
        m_entity->m_attributes.back().defaultValue = value;
    return *this;
}

// Keeps the destination and inverse as names only, so an entity may refer to one that is declared
// later; build resolves them.
EntityBuilder &EntityBuilder::toOne(const QString &name, const QString &destination, const QString &inverse,
                                    DeleteRule rule)
{
    RelationshipDescription relationship;
    relationship.name = name;
    relationship.destinationName = destination;
    relationship.inverseName = inverse;
    relationship.deleteRule = rule;
    m_entity->m_relationships.push_back(relationship);
    return *this;
}

EntityBuilder &EntityBuilder::toMany(const QString &name, const QString &destination, const QString &inverse,
                                     DeleteRule rule)
{
    toOne(name, destination, inverse, rule);
    // toOne has just appended the relationship, so the last element is the one to flag.
    m_entity->m_relationships.back().isToMany = true;
    return *this;
}

EntityBuilder &EntityBuilder::index(const QStringList &attributes)
{
    m_entity->m_compoundIndexes.push_back(attributes);
    return *this;
}

ModelBuilder::ModelBuilder() : m_model(std::make_unique<Model>()) {}
ModelBuilder::~ModelBuilder() = default;

EntityBuilder &ModelBuilder::entity(const QString &name)
{
    for (size_t i = 0; i < m_model->m_entities.size(); ++i) {
        // Asking for a known name returns its builder again, so an entity can be declared in
        // several steps. The comparison is exact: "Note" and "note" become two entities here,
        // which build then refuses.
        if (m_model->m_entities[i]->m_name == name)
            return *m_builders[i];
    }
    auto description = std::make_unique<EntityDescription>();
    description->m_name = name;
    description->m_model = m_model.get();
    description->m_index = static_cast<int>(m_model->m_entities.size());
    // Builders and entities are appended together, so both vectors use the same index; the lookup
    // above depends on that. The builder's constructor is private to its friends, which rules out
    // make_unique.
    m_builders.push_back(std::unique_ptr<EntityBuilder>(new EntityBuilder(description.get())));
    m_model->m_entities.push_back(std::move(description));
    return *m_builders.back();
}

ModelBuilder &ModelBuilder::configuration(const QString &name, const QStringList &entities)
{
    m_configurations.append({name, entities});
    return *this;
}

Result<std::shared_ptr<const Model>> ModelBuilder::build()
{
    // A successful build moved the model out, which leaves this pointer null.
    if (!m_model)
        return modelError(QStringLiteral("The model was already built"));
    Model &model = *m_model;
    QSet<QString> foldedEntityNames;
    for (auto &entity : model.m_entities) {
        if (!isValidName(entity->m_name) || entity->m_name.startsWith(QLatin1String("Z_"), Qt::CaseInsensitive))
            return modelError(QStringLiteral("Invalid entity name \"%1\"").arg(entity->m_name));
        // Names are compared in lower case, so entities that differ only in case count as
        // duplicates.
        if (foldedEntityNames.contains(entity->m_name.toLower()))
            return modelError(QStringLiteral("Duplicate entity name \"%1\"").arg(entity->m_name));
        foldedEntityNames.insert(entity->m_name.toLower());
        model.m_entityByName.insert(entity->m_name, entity->m_index);

        QSet<QString> foldedKeys;
        // Attributes and relationships of an entity share one set of folded names: an attribute
        // "parent" and a relationship "Parent" clash. Returns nothing when the name is accepted.
        auto checkKey = [&](const QString &key) -> std::optional<StoreError> {
            const QString folded = key.toLower();
            if (!isValidName(key) || folded == QLatin1String("z_pk") || folded == QLatin1String("z_opt"))
                return modelError(QStringLiteral("Invalid property name \"%1.%2\"").arg(entity->m_name, key));
            if (foldedKeys.contains(folded))
                return modelError(QStringLiteral("Duplicate property \"%1.%2\"").arg(entity->m_name, key));
            foldedKeys.insert(folded);
            return std::nullopt;
        };
        int slot = 0;
        for (size_t i = 0; i < entity->m_attributes.size(); ++i) {
            AttributeDescription &attribute = entity->m_attributes[i];
            if (auto error = checkKey(attribute.name))
                return *error;
            // The default is checked against the attribute's type and replaced by its canonical
            // form, so new objects start with values in the form the slots expect.
            auto canonical = canonicalAttributeValue(attribute.type, attribute.defaultValue);
            if (!canonical)
                return modelError(QStringLiteral("Default value of \"%1.%2\": %3")
                                      .arg(entity->m_name, attribute.name, canonical.error().message));
            attribute.defaultValue = canonical.value();
            if (attribute.allowsExternalStorage && (attribute.type != AttributeType::Binary || attribute.isTransient))
                return modelError(QStringLiteral("\"%1.%2\" allows external storage but is not a stored binary attribute")
                                      .arg(entity->m_name, attribute.name));
            if (attribute.isReadOnDemand && attribute.isTransient)
                return modelError(QStringLiteral("\"%1.%2\" is read on demand but is not stored")
                                      .arg(entity->m_name, attribute.name));
            // Transient attributes take a value slot too, since objects keep their values in
            // memory.
            attribute.slot = slot++;
            if (attribute.allowsExternalStorage || attribute.isReadOnDemand)
                entity->m_lazySlots.insert(attribute.slot);
            entity->m_attributeByName.insert(attribute.name, static_cast<int>(i));
        }
        int toManySlot = 0;
        for (size_t i = 0; i < entity->m_relationships.size(); ++i) {
            RelationshipDescription &relationship = entity->m_relationships[i];
            if (auto error = checkKey(relationship.name))
                return *error;
            relationship.entity = entity.get();
            entity->m_relationshipByName.insert(relationship.name, static_cast<int>(i));
        }
        // A second pass, because to-one slots continue after the last attribute while to-many
        // slots count from 0 on their own. With 2 attributes, one to-one and one to-many, the
        // to-one gets slot 2 and the to-many gets slot 0. The stored pointers require that
        // m_relationships no longer grows.
        for (auto &relationship : entity->m_relationships) {
            if (relationship.isToMany) {
                relationship.slot = toManySlot++;
                entity->m_toMany.push_back(&relationship);
            } else {
                relationship.slot = slot++;
                entity->m_toOne.push_back(&relationship);
            }
        }
        entity->m_valueSlotCount = slot;
        entity->m_toManySlotCount = toManySlot;
        std::vector<SlotKind> kinds;
        for (const auto &attribute : entity->m_attributes)
            kinds.push_back(slotKindFor(attribute.type));
        // The slots after the attributes are the to-one relationships, which hold object IDs. With
        // 2 attributes and 1 to-one, the list grows from 2 kinds to 3.
        kinds.resize(slot, SlotKind::ObjectId);
        entity->m_slotLayout = SlotLayout(std::move(kinds));
        // The values refer to the entity's layout by address, so the layout has to be in place
        // first.
        entity->m_defaultValues = SlotValues(&entity->m_slotLayout);
        for (const auto &attribute : entity->m_attributes)
            entity->m_defaultValues.set(attribute.slot, attribute.defaultValue);
        for (const QStringList &columns : entity->m_compoundIndexes) {
            for (const QString &column : columns) {
                // Needs both name hashes of the entity, so it runs after its attributes and
                // relationships are registered.
                if (!entity->attribute(column) && !entity->relationship(column))
                    return modelError(QStringLiteral("Index of \"%1\" names unknown key \"%2\"")
                                          .arg(entity->m_name, column));
            }
        }
    }

    // Links are resolved only after every entity is registered by name, so declaration order does
    // not matter and an entity may refer to itself.
    for (auto &entity : model.m_entities) {
        for (auto &relationship : entity->m_relationships) {
            const QString where = entity->m_name + QLatin1Char('.') + relationship.name;
            relationship.destination = model.entity(relationship.destinationName);
            if (!relationship.destination)
                return modelError(QStringLiteral("\"%1\" leads to unknown entity \"%2\"")
                                      .arg(where, relationship.destinationName));
            if (!relationship.isToMany)
                entity->m_slotLayout.setDestination(relationship.slot, relationship.destination);
            if (!relationship.inverseName.isEmpty()) {
                relationship.inverse = relationship.destination->relationship(relationship.inverseName);
                // Both sides have to name each other. If Note.parent leads to Folder with inverse
                // "notes", then Folder.notes must lead to Note with inverse "parent".
                if (!relationship.inverse || relationship.inverse->destinationName != entity->m_name
                    || relationship.inverse->inverseName != relationship.name)
                    return modelError(QStringLiteral("\"%1\" has no matching inverse \"%2\"")
                                          .arg(where, relationship.inverseName));
            }
            // Refuses a to-many without an inverse as well as a pair of to-many relationships; a
            // to-one may go without an inverse.
            if (relationship.isToMany && (!relationship.inverse || relationship.inverse->isToMany))
                return modelError(
                    QStringLiteral("To-many relationship \"%1\" needs a to-one inverse").arg(where));
            // The destination is const only through this pointer; the entity belongs to the model
            // still being built here, so it may be changed.
            const_cast<EntityDescription *>(relationship.destination)->m_incoming.push_back(&relationship);
        }
    }

    if (m_configurations.isEmpty()) {
        QStringList all;
        for (const auto &entity : model.m_entities)
            all << entity->m_name;
        m_configurations.append({QStringLiteral("Default"), all});
    }
    for (const auto &[name, entities] : std::as_const(m_configurations)) {
        if (name.isEmpty() || model.m_configurationNames.contains(name))
            return modelError(QStringLiteral("Invalid or duplicate configuration \"%1\"").arg(name));
        for (const QString &entityName : entities) {
            const EntityDescription *entity = model.entity(entityName);
            if (!entity)
                return modelError(QStringLiteral("Configuration \"%1\" names unknown entity \"%2\"")
                                      .arg(name, entityName));
            // Each entity also records the configurations that hold it, which the check below
            // compares.
            const_cast<EntityDescription *>(entity)->m_configurations << name;
        }
        model.m_configurationNames << name;
        model.m_configurationEntities.insert(name, entities);
    }
    // A relationship never crosses stores, so its destination must share a configuration with it.
    for (auto &entity : model.m_entities) {
        for (auto &relationship : entity->m_relationships) {
            bool shared = false;
            for (const QString &configuration : entity->m_configurations)
                shared = shared || relationship.destination->m_configurations.contains(configuration);
            // One common configuration is enough. An entity that belongs to no configuration
            // passes without this check.
            if (!shared && !entity->m_configurations.isEmpty())
                return modelError(QStringLiteral("\"%1.%2\" leads to an entity of no shared configuration")
                                      .arg(entity->m_name, relationship.name));
        }
    }
    // The entity builders point into the model, so they go before it is handed over as read-only.
    // Only ownership moves: the model keeps its address, and the entities' pointers back to it
    // stay valid.
    m_builders.clear();
    return std::shared_ptr<const Model>(std::move(m_model));
}

}  // namespace store
