/*
 * Turns a stored object into nested archives and applies such archives to an object again. toData
 * writes the attributes, then the children by calling itself, then the parent's record name.
 * fromData first has the whole input read into a tree and only then lets applyTree set values and
 * create children, so malformed input is refused before the object is touched. Both directions
 * pass the same writesEntityData test, so an entity outside that set is neither written nor
 * changed.
 */
#include "persistence/entities/EntityData.h"

#include "persistence/ValueArchives.h"
#include "persistence/entities/EntityDataKeys.h"
#include "persistence/entities/EntityDataReader.h"
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Model.h"

#include <QDebug>

namespace persistence {

namespace {

using foundation::ArchiveValue;

ArchiveValue archiveValueOf(store::AttributeType type, const QVariant &value)
{
    // The null marker is skipped when data is applied, so an attribute that was empty when written
    // does not clear the target's value.
    if (!value.isValid())
        return ArchiveValue::null();
    switch (type) {
    // All integer widths are written as 64-bit values, so the archive does not show which width
    // the model uses.
    case store::AttributeType::Integer16:
    case store::AttributeType::Integer32:
    case store::AttributeType::Integer64:
        return value.toLongLong();
    // Float stays apart from Double so that a value is archived in the precision its attribute
    // has.
    case store::AttributeType::Float:
        return value.toFloat();
    case store::AttributeType::Double:
        return value.toDouble();
    case store::AttributeType::Boolean:
        return value.toBool();
    case store::AttributeType::String:
        return value.toString();
    case store::AttributeType::Uuid:
        return value.toUuid().toString(QUuid::WithoutBraces).toUpper();
    case store::AttributeType::Date:
        return value.toDateTime();
    case store::AttributeType::Binary:
        return value.toByteArray();
    }
    // Reached only by a type the switch does not list. A new attribute type needs a case above, or
    // its values are written as null.
    return ArchiveValue::null();
}

QString recordNameOf(const store::ManagedObject &object)
{
    return object.value(QStringLiteral("recordName")).toString();
}

// Sets the object's own attributes before making its children, then repeats this for each child,
// so a container is filled before anything is put under it.
void applyTree(store::ManagedObject &object, const EntityDataTree &tree, bool includeRecordName,
               EntityChildFactory &factory)
{
    for (auto entry = tree.attributes.cbegin(); entry != tree.attributes.cend(); ++entry) {
        const QString &name = entry.key();
        if (!entry.value() || name == QLatin1String("ownername"))
            continue;
        // Without the flag, the object keeps its own identity. A copy made from the data therefore
        // does not take over the record of the original.
        if (!includeRecordName && (name == QLatin1String("recordName") || name == QLatin1String("recordID")))
            continue;
        // A refused value is logged and the rest still applied, so one bad attribute does not stop
        // the others.
        if (auto set = object.setValue(name, *entry.value()); !set)
            qWarning().noquote() << "Entity data: cannot set" << name << set.error().message;
    }
    for (const auto &[key, children] : tree.children) {
        for (const EntityDataTree &childTree : children) {
            auto child = factory.makeChild(object, key);
            if (!child) {
                qWarning().noquote() << "Entity data: no child made for" << key << "of"
                                     << tree.entity->name();
                // Everything below this child is dropped with it, while its siblings are still
                // made.
                continue;
            }
            applyTree(*child, childTree, includeRecordName, factory);
        }
    }
}

}  // namespace

QByteArray toData(const store::ManagedObject &object, bool committed, bool includeChildren)
{
    const store::EntityDescription *entity = object.entity();
    if (!entity || !writesEntityData(entity->name()))
        return {};
    DataDictionary dictionary;
    // Read once for all attributes. A key missing from the map gives an invalid QVariant, which is
    // archived as the null marker.
    const QVariantMap committedValues = committed ? object.committedValuesForKeys() : QVariantMap();
    for (const auto &attribute : entity->attributes()) {
        const QVariant value =
            committed ? committedValues.value(attribute.name) : object.value(attribute.name);
        dictionary.insert(attribute.name, archiveObject(archiveValueOf(attribute.type, value)));
    }
    // The loop goes on after a match, so an entity with several rows in the table gets one
    // children entry for each.
    for (const EntityDataChildren &children : kEntityDataChildren) {
        if (entity->name() != QLatin1String(children.entity))
            continue;
        DataDictionary childData;
        if (includeChildren) {
            // Two nameless Annotation children become "Annotation.unnamed.1" and
            // "Annotation.unnamed.2". With one shared key, the second would replace the first.
            int unnamed = 0;
            for (const auto &child : object.relatedObjects(QString::fromLatin1(children.relationship))) {
                QString key = recordNameOf(*child);
                // Keys are not read back; a nameless child still needs a key of its own.
                if (key.isEmpty())
                    key = QStringLiteral("%1.unnamed.%2").arg(child->entity()->name()).arg(++unnamed);
                childData.insert(key, toData(*child, committed, true));
            }
        }
        dictionary.insert(QString::fromLatin1(children.key), archiveDataDictionary(childData));
    }
    const auto parent =
        entity->relationship(QStringLiteral("parent")) ? object.related(QStringLiteral("parent")) : nullptr;
    dictionary.insert(QString::fromLatin1(kEntityDataParentKey),
                      archiveObject(ArchiveValue(parent ? recordNameOf(*parent) : QString(""))));
    return archiveDataDictionary(dictionary);
}

Result<void> fromData(store::ManagedObject &object, const QByteArray &data, bool includeChildren,
                      bool includeRecordName, EntityChildFactory &factory)
{
    const store::EntityDescription *entity = object.entity();
    // An entity without entity data counts as success, so a caller cannot tell from the result
    // that nothing was applied.
    if (!entity || !writesEntityData(entity->name()))
        return {};
    auto tree = readEntityData(data, *entity, includeChildren);
    if (!tree) {
        qWarning().noquote() << tree.error().message;
        return tree.error();
    }
    applyTree(object, tree.value(), includeRecordName, factory);
    return {};
}

std::optional<QString> parentRecordNameFromData(const QByteArray &data)
{
    auto dictionary = unarchiveDataDictionary(data);
    if (!dictionary || !dictionary->contains(QString::fromLatin1(kEntityDataParentKey)))
        return std::nullopt;
    // The parent entry is expected to be plain text, so decoding needs no registered classes.
    static const foundation::ArchiveRegistry noClasses;
    auto parent =
        foundation::decodeArchive(dictionary->value(QString::fromLatin1(kEntityDataParentKey)), noClasses);
    // Tells a missing or unreadable entry, which gives nothing, from an object written without a
    // parent, which gives an empty text.
    if (!parent || !parent->isString())
        return std::nullopt;
    return parent->toString();
}

QVariantMap allValuesExceptBackingStoreAttributes(const store::ManagedObject &object)
{
    QVariantMap values;
    if (!object.entity())
        return values;
    for (const auto &attribute : object.entity()->attributes()) {
        // Leaving out both identity attributes lets the values describe another object without
        // making it the same record. ownername stays in, unlike in applyTree.
        if (attribute.name != QLatin1String("recordID") && attribute.name != QLatin1String("recordName"))
            values.insert(attribute.name, object.value(attribute.name));
    }
    return values;
}

}  // namespace persistence
