/*
 * Turns the archived bytes of one object into a tree of typed values, without touching a stored
 * object. readEntityData unpacks the outer dictionary and sorts each key into attribute, parent or
 * children. An attribute's bytes pass through decodeValue, attributeValue and isAcceptableIdentity
 * in that order. For a children key it calls itself on each child's bytes with the relationship's
 * destination entity, so the nesting follows the model. The first error ends the whole read, so a
 * caller gets a complete tree or none.
 */
#include "persistence/entities/EntityDataReader.h"

#include "persistence/ValueArchives.h"
#include "persistence/entities/EntityDataKeys.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/store/AttributeValue.h"
#include "platform/store/Model.h"

namespace persistence {

// The comparison is exact, case included: "Note" gives true, "note" gives false.
bool writesEntityData(const QString &entityName)
{
    for (const char *name : kEntityDataEntities) {
        if (entityName == QLatin1String(name))
            return true;
    }
    return false;
}

namespace {

using foundation::ArchiveValue;

PersistenceError malformed(const store::EntityDescription &entity, const QString &what)
{
    return {PersistenceError::Code::MalformedEntityData,
            QStringLiteral("Entity data of %1 rejected: %2").arg(entity.name(), what)};
}

// Entity data holds only plain values: no typed object is registered for it.
foundation::ArchiveResult<ArchiveValue> decodeValue(const QByteArray &archive)
{
    static const foundation::ArchiveRegistry noClasses;
    return foundation::decodeArchive(archive, noClasses);
}

// The QVariant of an archived value when it fits the attribute's type.
std::optional<QVariant> attributeValue(const store::AttributeDescription &attribute,
                                       const ArchiveValue &value)
{
    QVariant raw;
    switch (attribute.type) {
    case store::AttributeType::Integer16:
    case store::AttributeType::Integer32:
    case store::AttributeType::Integer64:
        // The archived kind must match the attribute's kind; nothing is converted, so the text "5"
        // is refused for an integer attribute.
        if (!value.isInteger())
            return std::nullopt;
        raw = value.toInteger();
        break;
    case store::AttributeType::Float:
        if (!value.isNumber())
            return std::nullopt;
        raw = value.toFloat();
        break;
    case store::AttributeType::Double:
        if (!value.isNumber())
            return std::nullopt;
        raw = value.toDouble();
        break;
    case store::AttributeType::Boolean:
        if (!value.isBool())
            return std::nullopt;
        raw = value.toBool();
        break;
    case store::AttributeType::String:
    case store::AttributeType::Uuid:
        if (!value.isString())
            return std::nullopt;
        raw = value.toString();
        break;
    case store::AttributeType::Date:
        if (!value.isDate())
            return std::nullopt;
        raw = value.toDate();
        break;
    case store::AttributeType::Binary:
        if (!value.isBytes())
            return std::nullopt;
        raw = value.toBytes();
        break;
    }
    // The switch settles only the kind of value. This step brings it to the attribute's own type
    // and can refuse it, which is where an integer too wide for its attribute, such as 70000 for
    // Integer16, has to be stopped.
    auto canonical = store::canonicalAttributeValue(attribute.type, raw);
    if (!canonical)
        return std::nullopt;
    return canonical.value();
}

// Identity values are checked beyond their type: they decide which record an object becomes.
bool isAcceptableIdentity(const store::EntityDescription &entity, const QString &name, const QVariant &value)
{
    // The name must be longer than the prefix as well as start with it: for a Note, "Note.A1"
    // passes, while "Note." and "Folder.A1" fail.
    if (name == QLatin1String("recordName")) {
        const QString prefix = entity.name() + QLatin1Char('.');
        const QString recordName = value.toString();
        return recordName.size() > prefix.size() && recordName.startsWith(prefix);
    }
    // The type check has only shown that these are bytes. They are decoded here to see whether
    // they can be, and the decoded ID is dropped; the tree keeps the bytes.
    if (name == QLatin1String("recordID"))
        return cloud::unarchiveRecordID(value.toByteArray()).ok();
    return true;
}

// Matches entity and key together, because a data key can differ from its relationship:
// "annotgroups" on a Note leads to "annotationgroups". A pair outside the table gives null, and
// the reader then ignores the key.
const store::RelationshipDescription *childrenRelationship(const store::EntityDescription &entity,
                                                           const QString &key)
{
    for (const EntityDataChildren &children : kEntityDataChildren) {
        if (entity.name() == QLatin1String(children.entity) && key == QLatin1String(children.key))
            return entity.relationship(QString::fromLatin1(children.relationship));
    }
    return nullptr;
}

}  // namespace

Result<EntityDataTree> readEntityData(const QByteArray &data, const store::EntityDescription &entity,
                                      bool includeChildren)
{
    auto dictionary = unarchiveDataDictionary(data);
    if (!dictionary)
        return malformed(entity, dictionary.errorMessage());

    EntityDataTree tree;
    tree.entity = &entity;
    for (auto entry = dictionary->cbegin(); entry != dictionary->cend(); ++entry) {
        const QString &key = entry.key();
        // Attribute names are tried first, so they take precedence over "parent" and the children
        // keys.
        if (const store::AttributeDescription *attribute = entity.attribute(key)) {
            auto decoded = decodeValue(entry.value());
            if (!decoded)
                return malformed(
                    entity, QStringLiteral("\"%1\" does not decode: %2").arg(key, decoded.errorMessage()));
            // Handled before the type check, which a null would fail. The entry is kept as nullopt
            // so that a null marker stays distinct from a key the data does not have.
            if (decoded->isNull()) {
                tree.attributes.insert(key, std::nullopt);
                continue;
            }
            const auto value = attributeValue(*attribute, decoded.value());
            // The empty case must be tested first, since the identity check dereferences the
            // value.
            if (!value || !isAcceptableIdentity(entity, key, *value))
                return malformed(entity, QStringLiteral("\"%1\" holds %2, which does not fit a %3 attribute")
                                             .arg(key, foundation::archiveTypeName(decoded->type()),
                                                  store::attributeTypeName(attribute->type)));
            tree.attributes.insert(key, *value);
        } else if (key == QLatin1String(kEntityDataParentKey)) {
            auto decoded = decodeValue(entry.value());
            // Unlike an attribute, "parent" does not accept the null marker; having no parent is
            // expressed as empty text.
            if (!decoded || !decoded->isString())
                return malformed(entity, QStringLiteral("\"parent\" is not a record name"));
            tree.parentRecordName = decoded->toString();
        } else if (const store::RelationshipDescription *relationship = childrenRelationship(entity, key)) {
            // Skipped before its bytes are unpacked, so unreadable children do not fail a read
            // that leaves them out.
            if (!includeChildren)
                continue;
            auto childData = unarchiveDataDictionary(entry.value());
            if (!childData)
                return malformed(entity, QStringLiteral("\"%1\": %2").arg(key, childData.errorMessage()));
            QList<EntityDataTree> children;
            for (const QByteArray &child : std::as_const(childData.value())) {
                auto read = readEntityData(child, *relationship->destination, true);
                // Passed up unchanged, so the message names the child entity and key where the
                // failure lies, not the container.
                if (!read)
                    return read.error();
                children.append(std::move(read).value());
            }
            // An empty dictionary still adds an entry with an empty list, which differs from a
            // missing children key.
            tree.children.append({key, std::move(children)});
        }
    }
    return tree;
}

}  // namespace persistence
