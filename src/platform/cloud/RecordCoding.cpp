/*
 * Translates records, IDs, field values and errors between their C++ types and the service's JSON.
 * Field values travel as an object with a type name and a value, and lists wrap such objects.
 * Encoding a record walks its keys down through encodeFieldValue and encodeScalar; decoding runs
 * the same path back, passing along the record's zone because references are written without one.
 * While a record is decoded, a malformed part makes the whole record come back as none, whereas
 * errors are read leniently so that a usable code is still reported.
 */
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>

#include <cmath>

namespace cloud {

namespace {

// Tells a missing or non-string member (none) from one that holds an empty string;
// QJsonValue::toString alone returns an empty string for both. Callers that refuse empty names
// check for that themselves.
std::optional<QString> stringMember(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Dates travel as integer milliseconds; JSON numbers are doubles, exact up to 2^53.
std::optional<QDateTime> decodeDate(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double ms = value.toDouble();
    // Accepts whole milliseconds only: 1500 gives 1.5 seconds after the epoch, 1500.5 gives none.
    // The bound of 9.0e15 lies just under 2^53 (about 9.007e15), so an accepted number is exact
    // and the cast to qint64 cannot overflow.
    if (!std::isfinite(ms) || ms != std::floor(ms) || std::fabs(ms) > 9.0e15)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
}

QJsonValue encodeAction(Reference::Action action)
{
    return action == Reference::Action::DeleteSelf ? QStringLiteral("deleteSelf") : QStringLiteral("none");
}

// An unknown or missing action gives none instead of falling back to None, so the reference or
// parent holding it is refused.
std::optional<Reference::Action> decodeAction(const QJsonValue &value)
{
    if (value == QJsonValue(QStringLiteral("none")))
        return Reference::Action::None;
    if (value == QJsonValue(QStringLiteral("deleteSelf")))
        return Reference::Action::DeleteSelf;
    return std::nullopt;
}

QJsonObject encodeScalar(const RecordScalar &scalar)
{
    QJsonObject out;
    auto typed = [&out](const char *type, QJsonValue value) {
        out.insert(QStringLiteral("type"), QLatin1String(type));
        out.insert(QStringLiteral("value"), value);
    };
    if (const auto *number = std::get_if<RecordNumber>(&scalar)) {
        // Integers are written as decimal text because a JSON number read as a double would round
        // large ones: 9007199254740993 would come back as 9007199254740992. Doubles go out as
        // plain JSON numbers, and the differing type names let the decoder restore the same
        // alternative.
        if (const auto *integer = std::get_if<qint64>(number))
            typed("int64", QString::number(*integer));
        else
            typed("double", std::get<double>(*number));
    } else if (const auto *text = std::get_if<QString>(&scalar)) {
        typed("string", *text);
    } else if (const auto *date = std::get_if<QDateTime>(&scalar)) {
        typed("date", static_cast<double>(date->toMSecsSinceEpoch()));
    } else if (const auto *bytes = std::get_if<QByteArray>(&scalar)) {
        typed("bytes", QString::fromLatin1(bytes->toBase64()));
    } else if (const auto *asset = std::get_if<Asset>(&scalar)) {
        // Only the hash and the size are written; the decoder leaves the first member of Asset
        // empty.
        typed("asset", QJsonObject{{QStringLiteral("sha256"), asset->sha256},
                                   {QStringLiteral("size"), static_cast<double>(asset->size)}});
    } else if (const auto *reference = std::get_if<Reference>(&scalar)) {
        // The zone of the referenced record is not written. The decoder fills in the zone it is
        // given, so a reference survives the round trip only when it points into its holder's own
        // zone.
        typed("reference", QJsonObject{{QStringLiteral("recordName"), reference->recordID.recordName},
                                       {QStringLiteral("action"), encodeAction(reference->action)}});
    }
    return out;
}

// Reads one typed value, or gives none when the type name is unknown or the value does not fit it.
// zoneID is used only for references. "list" is not a type known here, so a list inside a list is
// refused.
std::optional<RecordScalar> decodeScalar(const QJsonValue &json, const RecordZoneID &zoneID)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto type = stringMember(object, "type");
    const QJsonValue value = object.value(QLatin1String("value"));
    if (!type)
        return std::nullopt;
    if (*type == QLatin1String("int64")) {
        bool ok = false;
        // A non-string value turns into empty text, which fails to parse. Text outside the 64-bit
        // range, such as "9223372036854775808", clears ok as well.
        const qint64 integer = value.toString().toLongLong(&ok);
        if (!value.isString() || !ok)
            return std::nullopt;
        return RecordScalar{RecordNumber{integer}};
    }
    if (*type == QLatin1String("double")) {
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            return std::nullopt;
        return RecordScalar{RecordNumber{value.toDouble()}};
    }
    if (*type == QLatin1String("string")) {
        if (!value.isString())
            return std::nullopt;
        return RecordScalar{value.toString()};
    }
    if (*type == QLatin1String("date")) {
        const auto date = decodeDate(value);
        if (!date)
            return std::nullopt;
        return RecordScalar{*date};
    }
    if (*type == QLatin1String("bytes")) {
        if (!value.isString())
            return std::nullopt;
        // The strict option makes a stray character fail the decoding; by default Qt skips invalid
        // characters and would return different bytes.
        const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return RecordScalar{*decoded};
    }
    if (*type == QLatin1String("asset")) {
        const QJsonObject asset = value.toObject();
        const auto sha = stringMember(asset, "sha256");
        const QJsonValue size = asset.value(QLatin1String("size"));
        // A SHA-256 hash is 32 bytes, hence 64 hexadecimal digits. A size of 0 is accepted, so an
        // empty asset is valid.
        if (!sha || sha->size() != 64 || !size.isDouble() || size.toDouble() < 0)
            return std::nullopt;
        return RecordScalar{Asset{QString(), *sha, static_cast<qint64>(size.toDouble())}};
    }
    if (*type == QLatin1String("reference")) {
        const QJsonObject reference = value.toObject();
        const auto name = stringMember(reference, "recordName");
        const auto action = decodeAction(reference.value(QLatin1String("action")));
        if (!name || name->isEmpty() || !action)
            return std::nullopt;
        return RecordScalar{Reference{RecordID{*name, zoneID}, *action}};
    }
    return std::nullopt;
}

QJsonValue encodeFieldValue(const RecordValue &value)
{
    if (const auto *scalar = std::get_if<RecordScalar>(&value))
        return encodeScalar(*scalar);
    QJsonArray list;
    for (const RecordScalar &element : std::get<QList<RecordScalar>>(value))
        list.append(encodeScalar(element));
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("list")}, {QStringLiteral("value"), list}};
}

std::optional<RecordValue> decodeValue(const QJsonValue &json, const RecordZoneID &zoneID)
{
    // A value that is not an object becomes an empty one here, misses the list case and is then
    // refused by decodeScalar.
    const QJsonObject object = json.toObject();
    if (object.value(QLatin1String("type")) == QJsonValue(QStringLiteral("list"))) {
        const QJsonValue elements = object.value(QLatin1String("value"));
        if (!elements.isArray())
            return std::nullopt;
        QList<RecordScalar> list;
        // One bad element refuses the whole list, so a caller never sees a shortened one. An empty
        // array is valid and gives an empty list.
        for (const QJsonValue &element : elements.toArray()) {
            auto scalar = decodeScalar(element, zoneID);
            if (!scalar)
                return std::nullopt;
            list.append(std::move(*scalar));
        }
        return RecordValue{std::move(list)};
    }
    auto scalar = decodeScalar(json, zoneID);
    if (!scalar)
        return std::nullopt;
    return RecordValue{std::move(*scalar)};
}

std::optional<Record::Stamp> decodeStamp(const QJsonValue &json)
{
    // An absent or null stamp is allowed and gives an empty Stamp; one that is present must have
    // both a user name and a valid timestamp.
    if (json.isUndefined() || json.isNull())
        return Record::Stamp{};
    const QJsonObject object = json.toObject();
    const auto user = stringMember(object, "userRecordName");
    const auto when = decodeDate(object.value(QLatin1String("timestamp")));
    if (!user || !when)
        return std::nullopt;
    return Record::Stamp{*user, *when};
}

}  // namespace

QJsonValue valueToJson(const RecordValue &value)
{
    return encodeFieldValue(value);
}

QJsonObject zoneIDToJson(const RecordZoneID &zoneID)
{
    return {{QStringLiteral("zoneName"), zoneID.zoneName}, {QStringLiteral("ownerName"), zoneID.ownerName}};
}

std::optional<RecordZoneID> zoneIDFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto zoneName = stringMember(object, "zoneName");
    const auto ownerName = stringMember(object, "ownerName");
    // An empty owner name is accepted and replaced below, but a missing one is refused, as is an
    // empty zone name.
    if (!zoneName || !ownerName || zoneName->isEmpty())
        return std::nullopt;
    // The service names the signed-in account's own zones with the marker.
    return RecordZoneID{*zoneName, ownerName->isEmpty() ? QString::fromLatin1(kCurrentUserOwnerName) : *ownerName};
}

QJsonObject recordIDToJson(const RecordID &recordID)
{
    return {{QStringLiteral("recordName"), recordID.recordName},
            {QStringLiteral("zoneID"), zoneIDToJson(recordID.zoneID)}};
}

std::optional<RecordID> recordIDFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto name = stringMember(object, "recordName");
    const auto zoneID = zoneIDFromJson(object.value(QLatin1String("zoneID")));
    if (!name || name->isEmpty() || !zoneID)
        return std::nullopt;
    return RecordID{*name, *zoneID};
}

QJsonObject recordToJson(const Record &record, FieldSelection selection)
{
    QJsonObject fields;
    // Removed keys appear only among the changed keys, since allKeys lists just the fields that
    // still have a value. An AllKeys save therefore never sends a removal.
    const QStringList keys = selection == FieldSelection::AllKeys ? record.allKeys() : record.changedKeys();
    for (const QString &key : keys) {
        const auto value = record.value(key);
        // A changed key without a value was removed, and null says so. With "a" set and "b"
        // removed, fields holds the typed value of "a" and null for "b".
        fields.insert(key, value ? encodeFieldValue(*value) : QJsonValue(QJsonValue::Null));
    }
    QJsonObject out{{QStringLiteral("recordType"), record.recordType()},
                    {QStringLiteral("recordID"), recordIDToJson(record.recordID())},
                    {QStringLiteral("fields"), fields}};
    // The parent member is written in either case, null when there is none, so a save always
    // states the parent. Like a reference, it carries no zone.
    if (const auto &parent = record.parent())
        out.insert(QStringLiteral("parent"),
                   QJsonObject{{QStringLiteral("recordName"), parent->recordID.recordName},
                               {QStringLiteral("action"), encodeAction(parent->action)}});
    else
        out.insert(QStringLiteral("parent"), QJsonValue(QJsonValue::Null));
    // A record without a tag omits the member instead of sending empty text.
    if (!record.recordChangeTag().isEmpty())
        out.insert(QStringLiteral("recordChangeTag"), record.recordChangeTag());
    return out;
}

std::optional<Record> recordFromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto type = stringMember(object, "recordType");
    const auto recordID = recordIDFromJson(object.value(QLatin1String("recordID")));
    const QJsonValue fields = object.value(QLatin1String("fields"));
    // A modify answer leaves the fields out (the client has what it sent); anything else must be an object.
    if (!type || type->isEmpty() || !recordID || !(fields.isObject() || fields.isUndefined()))
        return std::nullopt;
    Record record(*type, *recordID);
    const QJsonObject fieldObject = fields.toObject();
    for (auto it = fieldObject.begin(); it != fieldObject.end(); ++it) {
        // A null field means no value, so the key is left out of the record rather than treated as
        // malformed.
        if (it.value().isNull())
            continue;
        auto decoded = decodeValue(it.value(), recordID->zoneID);
        if (!decoded)
            return std::nullopt;
        // setFetchedValue leaves the changed keys alone; setValue would make the next save send
        // back what was just read.
        record.setFetchedValue(it.key(), std::move(*decoded));
    }
    const QJsonValue parent = object.value(QLatin1String("parent"));
    if (parent.isObject()) {
        const auto name = stringMember(parent.toObject(), "recordName");
        const auto action = decodeAction(parent.toObject().value(QLatin1String("action")));
        if (!name || name->isEmpty() || !action)
            return std::nullopt;
        // The parent is placed in the record's own zone, as the answer names only its record name
        // and action.
        record.setParent(Reference{RecordID{*name, recordID->zoneID}, *action});
    } else if (!parent.isNull() && !parent.isUndefined()) {
        return std::nullopt;
    }
    const QJsonValue tag = object.value(QLatin1String("recordChangeTag"));
    // The tag may be missing or null, which leaves it empty, but another type refuses the record.
    if (tag.isString())
        record.setRecordChangeTag(tag.toString());
    else if (!tag.isUndefined() && !tag.isNull())
        return std::nullopt;
    const auto created = decodeStamp(object.value(QLatin1String("created")));
    const auto modified = decodeStamp(object.value(QLatin1String("modified")));
    if (!created || !modified)
        return std::nullopt;
    record.setServerStamps(*created, *modified);
    record.markFetched();
    return record;
}

// Needs only an object with a numeric code; without that there is no error to report and the
// result is none. Other members are optional, and a missing reason becomes empty text.
std::optional<CloudError> errorFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue code = object.value(QLatin1String("code"));
    if (!code.isDouble())
        return std::nullopt;
    CloudError error;
    error.code = code.toInt();
    error.message = object.value(QLatin1String("reason")).toString();
    const QJsonValue retryAfter = object.value(QLatin1String("retryAfter"));
    // A negative or non-numeric delay is ignored and the member keeps its initial value, while the
    // rest of the error is still used.
    if (retryAfter.isDouble() && std::isfinite(retryAfter.toDouble()) && retryAfter.toDouble() >= 0)
        error.retryAfterSeconds = retryAfter.toDouble();
    // A missing or non-array items member reads as an empty array, so the error simply has no
    // items.
    for (const QJsonValue &itemValue : object.value(QLatin1String("items")).toArray()) {
        const QJsonObject itemObject = itemValue.toObject();
        ItemError item;
        item.code = itemObject.value(QLatin1String("code")).toInt();
        item.reason = itemObject.value(QLatin1String("reason")).toString();
        item.recordID = recordIDFromJson(itemObject.value(QLatin1String("recordID")));
        if (itemObject.contains(QLatin1String("zoneID")))
            item.zoneID = zoneIDFromJson(itemObject.value(QLatin1String("zoneID")));
        item.subscriptionID = itemObject.value(QLatin1String("subscriptionID")).toString();
        // The server's record is decoded like a record in any other answer; if it is malformed,
        // serverRecord is none but the item keeps its code and reason.
        if (itemObject.contains(QLatin1String("serverRecord")))
            item.serverRecord = recordFromJson(itemObject.value(QLatin1String("serverRecord")));
        error.items.append(std::move(item));
    }
    return error;
}

}  // namespace cloud
