#include "platform/cloud/RecordIdentityArchive.h"

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveFormat.h"

namespace cloud {

namespace {

using foundation::ArchiveDictionary;
using foundation::ArchiveRegistry;
using foundation::ArchiveResult;
using foundation::ArchiveValue;

const QString kZoneNameField = QStringLiteral("zoneName");
const QString kOwnerNameField = QStringLiteral("ownerName");
const QString kRecordNameField = QStringLiteral("recordName");
const QString kZoneIDField = QStringLiteral("zoneID");

// The fields are exactly `expected`; a field more or less means the bytes were not written by us.
bool hasExactlyFields(const ArchiveDictionary &fields, const QStringList &expected)
{
    if (fields.size() != expected.size())
        return false;
    for (const QString &name : expected) {
        if (!fields.contains(name))
            return false;
    }
    return true;
}

// A non-empty text field, or nothing.
std::optional<QString> nameField(const ArchiveDictionary &fields, const QString &name)
{
    const ArchiveValue value = fields.value(name);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

ArchiveResult<RecordZoneID> decodeZoneID(const ArchiveDictionary &fields, int)
{
    if (!hasExactlyFields(fields, {kZoneNameField, kOwnerNameField}))
        return foundation::ArchiveError{
            QStringLiteral("a zone ID has exactly zoneName and ownerName")};
    const auto zoneName = nameField(fields, kZoneNameField);
    const auto ownerName = nameField(fields, kOwnerNameField);
    if (!zoneName || !ownerName)
        return foundation::ArchiveError{
            QStringLiteral("zone and owner names are non-empty text")};
    return RecordZoneID{*zoneName, *ownerName};
}

ArchiveResult<RecordID> decodeRecordID(const ArchiveDictionary &fields, int)
{
    if (!hasExactlyFields(fields, {kRecordNameField, kZoneIDField}))
        return foundation::ArchiveError{
            QStringLiteral("a record ID has exactly recordName and zoneID")};
    const auto recordName = nameField(fields, kRecordNameField);
    if (!recordName)
        return foundation::ArchiveError{QStringLiteral("the record name is non-empty text")};
    // Nested typed objects are decoded before their holder, so a well-formed zone carries its instance.
    const RecordZoneID *zone = fields.value(kZoneIDField).objectInstance<RecordZoneID>();
    if (!zone)
        return foundation::ArchiveError{QStringLiteral("zoneID is not a zone ID")};
    return RecordID{*recordName, *zone};
}

// The typed object of a zone ID, made without a registry so that coders never refer to one.
ArchiveValue zoneValue(const RecordZoneID &zone)
{
    return foundation::ArchiveObject{
        QString::fromLatin1(kRecordZoneIDClassName), kRecordZoneIDClassVersion,
        ArchiveDictionary{{kZoneNameField, zone.zoneName}, {kOwnerNameField, zone.ownerName}},
        std::any(zone)};
}

const ArchiveRegistry &identityRegistry()
{
    static const ArchiveRegistry registry = [] {
        ArchiveRegistry made;
        registerRecordIdentityClasses(made);
        return made;
    }();
    return registry;
}

}  // namespace

bool registerRecordIdentityClasses(ArchiveRegistry &registry)
{
    if (registry.contains(QString::fromLatin1(kRecordZoneIDClassName)) ||
        registry.contains(QString::fromLatin1(kRecordIDClassName)))
        return false;
    registry.registerClass<RecordZoneID>(
        QString::fromLatin1(kRecordZoneIDClassName), kRecordZoneIDClassVersion,
        [](const RecordZoneID &zone) { return zoneValue(zone).toObject().fields; }, decodeZoneID);
    registry.registerClass<RecordID>(
        QString::fromLatin1(kRecordIDClassName), kRecordIDClassVersion,
        [](const RecordID &id) {
            return ArchiveDictionary{{kRecordNameField, id.recordName}, {kZoneIDField, zoneValue(id.zoneID)}};
        },
        decodeRecordID);
    return true;
}

QByteArray archiveRecordID(const RecordID &recordID)
{
    // Written straight into one buffer: every object keeps its record ID's archive, so a download of many
    // thousand records writes as many, and the general encoder's stream writer costs more than the bytes.
    // The bytes are exactly those foundation::encodeArchive writes of the typed objects (the form is stored
    // and synced): a CBOR tag of a typed object, then [class name, version, {fields in key order}].
    using namespace foundation::archive_format;
    auto head = [](QByteArray &out, quint8 major, quint64 value) {
        const auto initial = char(major << 5);
        if (value < 24) {
            out.append(char(initial | char(value)));
            return;
        }
        int bytes = 8;
        char size = 27;
        if (value <= 0xFF) {
            bytes = 1;
            size = 24;
        } else if (value <= 0xFFFF) {
            bytes = 2;
            size = 25;
        } else if (value <= 0xFFFFFFFFu) {
            bytes = 4;
            size = 26;
        }
        out.append(char(initial | size));
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xFF));
    };
    auto utf8Text = [&head](QByteArray &out, QByteArrayView utf8) {
        head(out, 3, quint64(utf8.size()));
        out.append(utf8);
    };
    // As the stream writer converts text (an unpaired surrogate included).
    auto text = [&utf8Text](QByteArray &out, QStringView value) { utf8Text(out, value.toUtf8()); };
    // The class names are ASCII, their UTF-8 the same bytes.
    auto typedObject = [&](QByteArray &out, const char *className, int version) {
        head(out, 6, kObjectTag);
        head(out, 4, 3);
        utf8Text(out, QByteArrayView(className));
        head(out, 0, quint64(version));
        head(out, 5, 2);
    };
    QByteArray out;
    out.reserve(kHeaderSize + 96 + 3 * (recordID.recordName.size() + recordID.zoneID.zoneName.size() + recordID.zoneID.ownerName.size()));
    out.append(kMagic, sizeof kMagic);
    out.append(char(kFormatVersion));
    // Keys in the order of the fields' map: "recordName" < "zoneID", "ownerName" < "zoneName".
    typedObject(out, kRecordIDClassName, kRecordIDClassVersion);
    text(out, kRecordNameField);
    text(out, recordID.recordName);
    text(out, kZoneIDField);
    typedObject(out, kRecordZoneIDClassName, kRecordZoneIDClassVersion);
    text(out, kOwnerNameField);
    text(out, recordID.zoneID.ownerName);
    text(out, kZoneNameField);
    text(out, recordID.zoneID.zoneName);
    return out;
}

ArchiveResult<RecordID> unarchiveRecordID(const QByteArray &data)
{
    const ArchiveRegistry &registry = identityRegistry();
    ArchiveResult<ArchiveValue> decoded = foundation::decodeArchive(data, registry);
    if (!decoded)
        return decoded.error();
    if (decoded->className() != QLatin1String(kRecordIDClassName))
        return foundation::ArchiveError{QStringLiteral("the archive does not hold a record ID")};
    return registry.toInstance<RecordID>(decoded.value());
}

}  // namespace cloud
