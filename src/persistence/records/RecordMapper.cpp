/*
 * Translates between the store's objects and cloud records, in both directions. On the way out an
 * object gets a record identity, which is written back to it if it had none, and then its
 * attributes are copied as the entity description lists them. On the way in a record's type and
 * names are checked before the object is touched; then come the attributes, the dates and
 * identity, and last the parent. Large binary attributes travel as files in the asset folder, and
 * only files lying directly in that folder are read or deleted.
 */
#include "persistence/records/RecordMapper.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/ParentTags.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/records/RecordNames.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <limits>

namespace persistence {

namespace {

// Names both the record field and the object's relationship, so one key serves setValue on the
// record and setRelated on the object.
const QString kParentKey = QStringLiteral("parent");
const QString kDeviceIDKey = QStringLiteral("deviceid");
const QString kParenttagKey = QStringLiteral("parenttag");

// These names are kept out of both directions: writeAttributes and knownVersion skip them, and
// applyRecord ignores them as plain fields because it sets the identity from the record ID itself.
bool isNeverWritten(const QString &name)
{
    return name == QLatin1String("recordID") || name == QLatin1String("recordName") ||
           name == QLatin1String("ownername") || name == QLatin1String("ownerName");
}

// The parent is a relationship and is set at the end of applyRecord, not as an attribute. The
// device ID is stamped afresh by recordFromObject, so an incoming one is dropped.
bool isNeverApplied(const QString &key)
{
    return key == kParentKey || key == kDeviceIDKey || key == QLatin1String("ownername") ||
           key == QLatin1String("ownerName");
}

cloud::RecordZoneID zoneOwnedBy(const CoreObject &object)
{
    return cloud::RecordZoneID::myZone(object.ownername().value_or(QString()));
}

// The attribute value a record scalar stands for, or an invalid QVariant when the types disagree.
QVariant attributeValueOf(const cloud::RecordScalar &scalar, store::AttributeType type)
{
    using store::AttributeType;
    // A number held as a double leaves `integer` null, so 3.0 is refused for the integer and
    // Boolean types, while an integer 3 is accepted for Float and Double.
    if (const auto *number = std::get_if<cloud::RecordNumber>(&scalar)) {
        const double asDouble = cloud::numberAsDouble(*number);
        const auto *integer = std::get_if<qint64>(number);
        // Comparing as double is exact here, since the 16 and 32 bit limits are all representable.
        // 40000 is above 32767, so it is refused for Integer16 rather than wrapped, but passes for
        // Integer32.
        auto inRange = [&](double low, double high) {
            return integer && asDouble >= low && asDouble <= high;
        };
        switch (type) {
        case AttributeType::Integer16:
            return inRange(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max())
                       ? QVariant::fromValue(qint16(*integer))
                       : QVariant();
        case AttributeType::Integer32:
            return inRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
                       ? QVariant::fromValue(qint32(*integer))
                       : QVariant();
        case AttributeType::Integer64:
            return integer ? QVariant::fromValue(*integer) : QVariant();
        case AttributeType::Boolean:
            return integer ? QVariant(*integer != 0) : QVariant();
        case AttributeType::Float:
            return QVariant(float(asDouble));
        case AttributeType::Double:
            return QVariant(asDouble);
        default:
            return {};
        }
    }
    // Kinds are never converted into each other: the text "5" for an integer attribute gives an
    // invalid value, not 5.
    if (const auto *text = std::get_if<QString>(&scalar))
        return type == AttributeType::String ? QVariant(*text) : QVariant();
    if (const auto *date = std::get_if<QDateTime>(&scalar))
        return type == AttributeType::Date && date->isValid() ? QVariant(*date) : QVariant();
    if (const auto *bytes = std::get_if<QByteArray>(&scalar))
        return type == AttributeType::Binary ? QVariant(*bytes) : QVariant();
    // References and assets end here as invalid; applyRecord deals with assets before it calls
    // this function.
    return {};
}

// Runs before applyRecord changes anything, so a parent reference with an unacceptable name
// rejects the whole record, not just the link.
bool referencesAcceptableName(const cloud::Record &record)
{
    const auto parent = record.value(kParentKey);
    if (!parent)
        return true;
    const auto *reference = cloud::scalarAs<cloud::Reference>(*parent);
    if (!reference)
        return true;  // not a reference: ignored by the parent lookup
    // A type without a parent entity never looks its parent up, so the name goes nowhere.
    const QString expected = parentEntityForRecordType(record.recordType());
    return expected.isEmpty() || isAcceptableRecordName(reference->recordID.recordName, expected);
}

}  // namespace

RecordMapper::RecordMapper(Dependencies dependencies) : m_dependencies(std::move(dependencies))
{
}

// Entity and attribute are matched together, so a binary attribute with a listed name on another
// entity is still sent inline. Only writing asks this; applyRecord takes an asset for whichever
// attribute is Binary.
bool RecordMapper::isAssetAttribute(const QString &entityName, const QString &attributeName)
{
    static const QSet<QString> assets{QStringLiteral("PDFSlice.data"), QStringLiteral("Annotation.image"),
                                      QStringLiteral("Note.coverpdf"), QStringLiteral("Recording.audio")};
    return assets.contains(entityName + QLatin1Char('.') + attributeName);
}

cloud::Record RecordMapper::makeCloudKitRecord(CoreObject &object,
                                               const std::optional<cloud::RecordZoneID> &zone)
{
    // A stored ID that decodes wins over everything else, `zone` included, so an object that has
    // its identity keeps its zone.
    if (const auto stored = object.recordID()) {
        if (auto decoded = cloud::unarchiveRecordID(*stored); decoded.ok())
            return cloud::Record(object.recordType(), decoded.value());
        qWarning().noquote() << "Stored record ID of" << object.recordName().value_or(QString())
                             << "does not decode; a new one is made";
    }
    // An existing name is kept even when the stored ID could not be decoded. Otherwise the name is
    // the record type, a dot and an uppercase UUID, as in
    // "Note.1B4E28BA-2FA1-11D2-883F-0016D3CCA427".
    const QString name =
        object.recordName().value_or(object.recordType() + QLatin1Char('.') +
                                     QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // No zone means the default zone, which is what the callers ask for with public records.
    return cloud::Record(object.recordType(),
                         cloud::RecordID{name, zone.value_or(cloud::RecordZoneID::defaultZone())});
}

cloud::Record RecordMapper::makeRecord(CoreObject &object, bool isPublic)
{
    // With a parent, the zone follows the parent's owner instead of the object's own, so this case
    // must be taken before a record is made.
    if (const auto parent = object.parentObject())
        return makeRecordWithParent(object, *parent, kParentKey, isPublic);
    cloud::Record record =
        makeCloudKitRecord(object, isPublic ? std::nullopt : std::optional(zoneOwnedBy(object)));
    // Writing the new identity back makes the next call produce the same record ID; without it
    // each call would draw another UUID and so name another record.
    if (!object.recordName())
        object.setRecordName(record.recordID().recordName);
    if (!object.recordID())
        object.setRecordIDData(cloud::archiveRecordID(record.recordID()));
    return record;
}

cloud::Record RecordMapper::makeRecordWithParent(CoreObject &object, CoreObject &parent, const QString &key,
                                                 bool isPublic)
{
    const cloud::RecordID parentID = parent.cloudKitRecordID(isPublic);
    // A private child without a stored ID goes into the zone of its parent's owner, because
    // CloudKit expects a record and its parent in one zone.
    cloud::Record record =
        makeCloudKitRecord(object, isPublic ? std::nullopt : std::optional(zoneOwnedBy(parent)));
    if (!object.recordName())
        object.setRecordName(record.recordID().recordName);
    if (!object.recordID())
        object.setRecordIDData(cloud::archiveRecordID(record.recordID()));
    // With DeleteSelf, CloudKit deletes the child when the parent record is deleted.
    record.setValue(key,
                    cloud::RecordScalar{cloud::Reference{parentID, cloud::Reference::Action::DeleteSelf}});
    // This second link is CloudKit's own record hierarchy, which sharing follows. It carries no
    // delete action, as the field above already does, and public records go without it.
    if (!isPublic)
        record.setParent(cloud::Reference{parentID, cloud::Reference::Action::None});
    return record;
}

cloud::Record RecordMapper::recordFromObject(CoreObject &object, std::optional<cloud::Record> given,
                                             bool isPublic)
{
    const bool wasGiven = given.has_value();
    cloud::Record record = wasGiven ? std::move(*given) : makeRecord(object, isPublic);
    record.setValue(kDeviceIDKey, cloud::RecordScalar{m_dependencies.deviceID});
    writeAttributes(record, object);
    // A record made here already has its parent from makeRecord. A given one may still carry an
    // older parent, so both the field and the hierarchy link are brought in line with the object.
    if (wasGiven) {
        if (const auto parent = object.parentObject()) {
            const cloud::RecordID parentID = parent->cloudKitRecordID(isPublic);
            record.setValue(kParentKey, cloud::RecordScalar{cloud::Reference{
                                            parentID, cloud::Reference::Action::DeleteSelf}});
            if (!isPublic)
                record.setParent(cloud::Reference{parentID, cloud::Reference::Action::None});
        } else {
            // An object that has lost its parent must clear both links, or the given record would
            // keep pointing at the old one.
            record.removeValue(kParentKey);
            record.setParent(std::nullopt);
        }
    }
    return record;
}

cloud::Record RecordMapper::knownVersion(CoreObject &object, const QString &changeTag, bool isPublic)
{
    cloud::Record record(object.recordType(), object.cloudKitRecordID(isPublic));
    record.setRecordChangeTag(changeTag);
    // Uses the same transient and name tests as writeAttributes; keep the two together, so that
    // the fields marked here cover those written there. The parent is no attribute and is marked
    // separately.
    for (const store::AttributeDescription &attribute : object.entity()->attributes())
        if (!attribute.isTransient && !isNeverWritten(attribute.name))
            record.sendAsRemoved(attribute.name);
    record.sendAsRemoved(kParentKey);
    return record;
}

void RecordMapper::writeAttributes(cloud::Record &record, const CoreObject &object)
{
    using store::AttributeType;
    const QString entityName = object.entity()->name();
    // The entity description drives the copy, so a new attribute in the model is sent without a
    // change here unless it is transient, a Uuid or named in isNeverWritten.
    for (const store::AttributeDescription &attribute : object.entity()->attributes()) {
        if (attribute.isTransient || isNeverWritten(attribute.name))
            continue;
        const QVariant value = object.value(attribute.name);
        if (!value.isValid()) {
            // An unset attribute takes its field out of the record, so a given record does not
            // keep a value the object no longer has.
            record.removeValue(attribute.name);
            continue;
        }
        switch (attribute.type) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
        case AttributeType::Boolean:
            // All integer types and Booleans travel as a 64 bit integer: true is sent as 1, and
            // attributeValueOf reads a nonzero integer back as true.
            record.setValue(attribute.name, cloud::RecordScalar{cloud::RecordNumber{value.toLongLong()}});
            break;
        case AttributeType::Float:
        case AttributeType::Double:
            record.setValue(attribute.name, cloud::RecordScalar{cloud::RecordNumber{value.toDouble()}});
            break;
        case AttributeType::String:
            record.setValue(attribute.name, cloud::RecordScalar{value.toString()});
            break;
        case AttributeType::Date:
            record.setValue(attribute.name, cloud::RecordScalar{value.toDateTime()});
            break;
        case AttributeType::Binary:
            if (isAssetAttribute(entityName, attribute.name)) {
                // When the file cannot be written the field is left as it stands in the record,
                // and the other attributes are still copied.
                if (auto asset = makeAsset(value.toByteArray()))
                    record.setValue(attribute.name, cloud::RecordScalar{*asset});
            } else {
                record.setValue(attribute.name, cloud::RecordScalar{value.toByteArray()});
            }
            break;
        // Uuid values are not sent, and attributeValueOf accepts none for them either.
        case AttributeType::Uuid:
            break;
        }
    }
}

std::optional<cloud::Asset> RecordMapper::makeAsset(const QByteArray &bytes) const
{
    // A copy for one upload, under a name of its own that nothing else reads: written without being
    // forced to the disk (the store holds the bytes; a copy lost with the machine is made again).
    const QString path = QDir(m_dependencies.assetFolder)
                             .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + "_file.bin");
    QFile file(path);
    // The folder is made first, since opening a file does not create it. NewOnly makes the open
    // fail if the name is already taken, so no other upload's file is overwritten.
    if (!QDir().mkpath(m_dependencies.assetFolder) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qWarning().noquote() << "ERROR creating asset: " + file.errorString();
        return std::nullopt;
    }
    // QFile buffers, so a full disk may show only at the flush. A short write or failed flush
    // removes the partial file, and no truncated asset is handed out.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        qWarning().noquote() << "ERROR creating asset: " + file.errorString();
        return std::nullopt;
    }
    return cloud::Asset{path};
}

// Compares canonical paths, so links and ".." are resolved first: with the folder /tmp/a, the path
// /tmp/a/../b/x lies in /tmp/b and is refused. The match is exact, so a file in a subfolder is
// refused too. A missing folder has an empty canonical path, hence the test for empty.
bool RecordMapper::isInAssetFolder(const QString &path) const
{
    const QString folder = QFileInfo(m_dependencies.assetFolder).canonicalFilePath();
    const QFileInfo file(path);
    return !folder.isEmpty() && file.exists() && file.canonicalPath() == folder;
}

void RecordMapper::assetUploadEnded(const cloud::Asset &asset) const
{
    // An asset may name a file this class did not write; those outside the folder are left in
    // place.
    if (isInAssetFolder(asset.filePath))
        QFile::remove(asset.filePath);
}

// Gives nothing for a file outside the folder or one that cannot be opened, and applyRecord then
// keeps the attribute's old value. An empty file is different: it gives empty bytes, which are
// stored.
std::optional<QByteArray> RecordMapper::readAsset(const cloud::Asset &asset) const
{
    if (!isInAssetFolder(asset.filePath)) {
        qWarning().noquote() << "Asset outside the program's temporary folder ignored:" << asset.filePath;
        return std::nullopt;
    }
    QFile file(asset.filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

Result<void> RecordMapper::applyRecord(CoreObject &object, const cloud::Record &record,
                                       bool isFromSocialNetwork)
{
    const QString recordName = record.recordID().recordName;
    // All checks stand before the first change to the object, so a rejected record leaves it
    // exactly as it was.
    if (record.recordType() != object.recordType() ||
        !isAcceptableRecordName(recordName, record.recordType()) || !referencesAcceptableName(record)) {
        qWarning().noquote() << "Record rejected: unexpected name or type" << record.recordType()
                             << recordName;
        return PersistenceError{
            PersistenceError::Code::MalformedRecord,
            QStringLiteral("The record \"%1\" of type \"%2\" is not one this program makes.")
                .arg(recordName, record.recordType())};
    }

    // A record from the service has no changed keys: all its fields apply, read as they stand.
    QStringList keys = record.changedKeys();
    if (!keys.isEmpty())
        qInfo("updateWithRecord OK");
    // For a record from the social network every field applies, even if it lists only some keys as
    // changed.
    const bool allFields = keys.isEmpty() || isFromSocialNetwork;

    const store::EntityDescription *entity = object.entity();
    // A null `value` means the key was changed to nothing, which clears the attribute; a value
    // that cannot be used is skipped and the old one stays.
    auto apply = [&](const QString &key, const cloud::RecordValue *value) {
        if (isNeverApplied(key) || isNeverWritten(key))
            return;
        // Fields the entity does not know are passed over silently, so a record with additional
        // fields still applies.
        const store::AttributeDescription *attribute = entity->attribute(key);
        if (!attribute || attribute->isTransient)
            return;
        // Handled before the test for a missing value, so this attribute becomes an empty string,
        // never null. For the root of a share the tag is worked out from the local store, and the
        // text in the record is not used.
        if (key == kParenttagKey) {
            const QString *text = value ? cloud::scalarAs<QString>(*value) : nullptr;
            const QString tag = record.isShareRoot() && object.managedObjectContext()
                                    ? parentTagForChild(recordName, *object.managedObjectContext())
                                    : (text ? *text : QString());
            (void)object.setValue(key, tag);
            return;
        }
        if (!value) {
            (void)object.setValue(key, QVariant());
            return;
        }
        if (const auto *asset = cloud::scalarAs<cloud::Asset>(*value)) {
            if (attribute->type != store::AttributeType::Binary) {
                qWarning().noquote() << "Record field" << key << "of" << recordName
                                     << "has the wrong type; skipped";
                return;
            }
            if (const auto bytes = readAsset(*asset))
                (void)object.setValue(key, *bytes);
            return;
        }
        const auto *scalar = std::get_if<cloud::RecordScalar>(value);
        const QVariant converted = scalar ? attributeValueOf(*scalar, attribute->type) : QVariant();
        // One field of the wrong type costs only that field: it is logged, and the rest of the
        // record is still applied.
        if (!converted.isValid()) {
            qWarning().noquote() << "Record field" << key << "of" << recordName
                                 << "has the wrong type; skipped";
            return;
        }
        (void)object.setValue(key, converted);
    };
    // Only fields present in the record are visited here, so an attribute the record lacks keeps
    // its local value. In the other branch a changed key without a value clears the attribute.
    if (allFields) {
        const QMap<QString, cloud::RecordValue> &fields = record.fields();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            apply(it.key(), &it.value());
    } else {
        for (const QString &key : std::as_const(keys)) {
            const std::optional<cloud::RecordValue> value = record.value(key);
            apply(key, value ? &*value : nullptr);
        }
    }

    // Reads the record's fields directly, whether or not the key is listed as changed.
    auto dateField = [&](const QString &key) -> std::optional<QDateTime> {
        const auto found = record.fields().constFind(key);
        const QDateTime *date = found != record.fields().cend() ? cloud::scalarAs<QDateTime>(*found) : nullptr;
        return date && date->isValid() ? std::optional(*date) : std::nullopt;
    };
    // These two dates are set on every call, after the attributes; when the record has no valid
    // date, nullopt is passed.
    object.setAdded(dateField(QStringLiteral("added")));
    object.setLastUpdate(dateField(QStringLiteral("lastUpdate")));
    object.setRecordName(recordName);
    object.setRecordIDData(cloud::archiveRecordID(record.recordID()));
    // Must follow the assignments above: the time of arrival replaces the dates the record brought
    // along.
    if (isFromSocialNetwork) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        object.setLastUpdate(now);
        object.setAdded(now);
        object.setRecordID(false);
    }

    // The relationship is touched only when the record has a parent field or, for a partial
    // update, lists it as changed; otherwise the object stays where it is.
    if (allFields ? record.contains(kParentKey) : keys.contains(kParentKey)) {
        store::ManagedObjectContext *context = object.managedObjectContext();
        // A note from the social network does not follow the parent its record names; it is filed
        // in a folder group the local factories provide. Other record types from there still use
        // their reference.
        if (isFromSocialNetwork && record.recordType() == QLatin1String("Note")) {
            if (context && m_dependencies.factories) {
                auto group = m_dependencies.factories->availableFolderGroup(nullptr, *context, false,
                                                                            m_dependencies.sharedStore);
                (void)object.setRelated(kParentKey, group);
            }
        } else {
            setParentFromRecord(object, record, kParentKey);
        }
    }
    return {};
}

void RecordMapper::setParentFromRecord(CoreObject &object, const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    const auto *reference = value ? cloud::scalarAs<cloud::Reference>(*value) : nullptr;
    store::ManagedObjectContext *context = object.managedObjectContext();
    // Every early return here leaves the current parent in place, including the case where the
    // changed value is not a reference.
    if (!reference || !context || !m_dependencies.sharedStore)
        return;
    const QString parentEntity = parentEntityForRecordType(record.recordType());
    if (parentEntity.isEmpty())
        return;
    std::shared_ptr<CoreObject> parent;
    // A supplied lookup replaces the fetch entirely, so the warning about duplicates below applies
    // only to the fetch.
    if (m_dependencies.findObject) {
        parent = m_dependencies.findObject(parentEntity, reference->recordID.recordName);
    } else {
        const auto found = fetchObjects(
            parentEntity, predicateFor(QStringLiteral("recordName = %@"), {reference->recordID.recordName}),
            *context, m_dependencies.sharedStore);
        if (found.size() > 1)
            qWarning("ERROR: Found more then one core data object with recordName");
        // With duplicates the first match is used. The cast gives null for an object that is not a
        // CoreObject, which then counts as not found.
        parent = found.isEmpty() ? nullptr : std::dynamic_pointer_cast<CoreObject>(found.first());
    }
    // A parent that is not in the store yet is no error: the relationship keeps its value and
    // applyRecord still succeeds.
    if (parent)
        (void)object.setRelated(key, parent);
}

}  // namespace persistence
