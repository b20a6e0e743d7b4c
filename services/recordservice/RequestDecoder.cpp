/*
 * Turns the JSON bodies of requests into the typed structures the service works with, and refuses
 * malformed or oversized input with an error before any of it is used. Each body decoder first
 * parses the bytes into an object; those with named keys then read them through a JsonReader,
 * which holds on to a failure until it is asked, so `failed()` must be checked before the values
 * read are relied on. Names, counts and sizes are checked after that, and nested zones, records
 * and lists go through shared helpers. The first error ends the decoding, so a caller gets a whole
 * request or none. No state is kept between calls.
 */
#include "RequestDecoder.h"

#include "FieldValues.h"
#include "JsonReader.h"
#include "Limits.h"
#include "Names.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace recordservice {

namespace {

// Wraps a reason as InvalidArguments, for input of the wrong form; input that is well formed but
// too large or too numerous gets LimitExceeded instead.
ServiceError invalid(const QString &reason) { return makeError(ErrorCode::InvalidArguments, reason); }

// Decodes a zone ID into a name whose empty `ownerName` stands for the session's own user.
Outcome<ZoneName> decodeZone(const QJsonValue &value)
{
    if (!value.isObject())
        return invalid(QStringLiteral("a zone ID must be an object"));
    JsonReader reader(value.toObject(), {"zoneName", "ownerName"}, QStringLiteral("zone ID"));
    ZoneName zone{reader.string("zoneName"), reader.string("ownerName")};
    if (reader.failed())
        return reader.error();
    if (!isValidZoneName(zone.zoneName))
        return invalid(QStringLiteral("bad zone name"));
    // The marker and an empty owner both become the empty string, so the two spellings give the
    // same ZoneName. decodeModifyRecords relies on this when it compares records by owner, zone
    // and name. Any other owner must be a valid user record name.
    if (zone.ownerName == QLatin1String(kCurrentUserMarker))
        zone.ownerName.clear();
    else if (!zone.ownerName.isEmpty() && !isValidUserRecordName(zone.ownerName))
        return invalid(QStringLiteral("bad zone owner name"));
    return zone;
}

// Reads a record name together with its zone, which must be given in full: there is no default
// zone. The name is checked first, so when both are bad the error speaks of the record name.
Outcome<RecordName> decodeRecordID(const QJsonValue &value)
{
    if (!value.isObject())
        return invalid(QStringLiteral("a record ID must be an object"));
    JsonReader reader(value.toObject(), {"recordName", "zoneID"}, QStringLiteral("record ID"));
    const QString name = reader.string("recordName");
    const QJsonObject zoneObject = reader.object("zoneID");
    if (reader.failed())
        return reader.error();
    if (!isValidRecordName(name))
        return invalid(QStringLiteral("bad record name"));
    auto zone = decodeZone(zoneObject);
    if (!zone)
        return zone.error();
    return RecordName{name, *zone};
}

// Has three outcomes: an error, a successful empty optional for no parent, and a Link. Null and a
// missing key look the same here; decodeRecord tells them apart through `parentGiven`.
Outcome<std::optional<Link>> decodeParent(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::optional<Link>{};
    if (!value.isObject())
        return invalid(QStringLiteral("a parent must be an object or null"));
    JsonReader reader(value.toObject(), {"recordName", "action"}, QStringLiteral("parent"));
    const QString name = reader.string("recordName");
    const QString action = reader.string("action");
    if (reader.failed())
        return reader.error();
    if (!isValidRecordName(name))
        return invalid(QStringLiteral("bad parent record name"));
    // The action has to be spelled out, with no fallback for other words, because it becomes the
    // Link's flag: "deleteSelf" gives true, "none" gives false.
    if (action != QLatin1String("none") && action != QLatin1String("deleteSelf"))
        return invalid(QStringLiteral("a parent's action must be \"none\" or \"deleteSelf\""));
    return std::optional<Link>{Link{name, action == QLatin1String("deleteSelf")}};
}

// Every modify decoder calls this before decoding its items, since RecordStore uses the key to
// recognise a repeated request.
Status checkKey(const QString &key)
{
    if (!isValidIdempotencyKey(key))
        return invalid(QStringLiteral("every modify needs an idempotency key of 16 to 128 characters A-Z a-z 0-9 _ -"));
    return success();
}

// Decodes an array all or nothing: the first item that `decodeOne` refuses fails the whole list,
// and its error is passed on unchanged. `what` is the plural noun for the limit message. An empty
// array gives an empty list; a caller that needs at least one item checks that itself.
template <typename T, typename F> Outcome<QList<T>> decodeList(const QJsonArray &array, int maximum, const char *what, F decodeOne)
{
    // Checked before the reserve and the loop, so an oversized array costs no decoding. Exactly
    // `maximum` items are still accepted.
    if (array.size() > maximum)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("more than %1 %2").arg(maximum).arg(what));
    QList<T> list;
    list.reserve(array.size());
    for (const QJsonValue &value : array) {
        auto item = decodeOne(value);
        if (!item)
            return item.error();
        list.append(std::move(*item));
    }
    return list;
}

// Matches the exact, case-sensitive spelling: "lessThan" is found, "LessThan" gives none.
// decodeQuery turns none into a "bad filter" error.
std::optional<Comparator> comparatorFromName(const QString &name)
{
    static const std::pair<const char *, Comparator> kNames[] = {
        {"equals", Comparator::Equals}, {"notEquals", Comparator::NotEquals}, {"lessThan", Comparator::LessThan},
        {"lessThanOrEquals", Comparator::LessThanOrEquals}, {"greaterThan", Comparator::GreaterThan},
        {"greaterThanOrEquals", Comparator::GreaterThanOrEquals}, {"beginsWith", Comparator::BeginsWith},
        {"in", Comparator::In}, {"listContains", Comparator::ListContains}};
    for (const auto &[text, comparator] : kNames) {
        if (name == QLatin1String(text))
            return comparator;
    }
    return std::nullopt;
}

// Filters and sort keys may name a record's own fields or one of four built-in ones. The built-in
// names are listed one by one, so another name with the same prefix passes only if
// isValidIdentifier accepts it.
bool isQueryFieldName(const QString &name)
{
    return isValidIdentifier(name) || name == QLatin1String("___recordName") || name == QLatin1String("___createdBy")
        || name == QLatin1String("___createTime") || name == QLatin1String("___modTime");
}

}  // namespace

// Decodes one record to save and measures it on the way: `contentBytes` is what
// decodeModifyRecords later sums for the limit on the whole request. The order matters for the
// error a client sees: type, ID, change tag, parent, then fields.
Outcome<RecordInput> decodeRecord(const QJsonValue &value)
{
    if (!value.isObject())
        return invalid(QStringLiteral("a record must be an object"));
    // "created" and "modified" are accepted so that a client may send back what it fetched, and ignored:
    // the service stamps both from the session.
    JsonReader reader(value.toObject(), {"recordType", "recordID", "fields", "parent", "recordChangeTag", "created", "modified"},
                      QStringLiteral("record"));
    RecordInput record;
    record.recordType = reader.string("recordType");
    const QJsonObject id = reader.object("recordID");
    record.fields = reader.object("fields", false);
    const QString tag = reader.string("recordChangeTag", false);
    // The values are dropped; the calls are made only so that the reader looks at both keys.
    reader.object("created", false);
    reader.object("modified", false);
    if (reader.failed())
        return reader.error();
    if (!isValidIdentifier(record.recordType))
        return invalid(QStringLiteral("bad record type"));
    auto recordID = decodeRecordID(id);
    if (!recordID)
        return recordID.error();
    record.id = *recordID;
    // Asking for the key's presence separates a record sent without a tag, which leaves
    // `changeTag` unset, from one sent with an empty tag, which is refused. A tag of 64 characters
    // passes, one of 65 does not.
    if (reader.has("recordChangeTag")) {
        if (tag.isEmpty() || tag.size() > 64)
            return invalid(QStringLiteral("bad record change tag"));
        record.changeTag = tag;
    }
    // Kept apart from the parent itself because `parent` is empty both when the key is missing and
    // when it is null. With this flag a later step can tell "not mentioned" from "explicitly
    // none".
    record.parentGiven = reader.has("parent");
    // Taken from the raw object because the value may be null as well as an object, and
    // decodeParent handles both.
    auto parent = decodeParent(reader.raw().value(QLatin1String("parent")));
    if (!parent)
        return parent.error();
    record.parent = *parent;
    if (record.fields.size() > kMaxFieldsPerRecord)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("a record has more than %1 fields").arg(kMaxFieldsPerRecord));
    for (auto it = record.fields.begin(); it != record.fields.end(); ++it) {
        if (!isValidIdentifier(it.key()))
            return invalid(QStringLiteral("bad field key"));
        // A null value stays in `fields` under its checked key, but has no type to check and adds
        // nothing to `contentBytes`.
        if (it.value().isNull())
            continue;
        // checkFieldValue gets `contentBytes` itself, so the count runs on from field to field.
        if (Status status = checkFieldValue(it.value(), record.contentBytes); !status)
            return status.error();
    }
    // The record type and name count as well, in UTF-8 bytes rather than characters: type "Note"
    // and name "né" add 4 + 3 = 7. The sum must be complete before it is compared with the limit.
    record.contentBytes += record.recordType.toUtf8().size() + record.id.recordName.toUtf8().size();
    if (record.contentBytes > kMaxRecordContentBytes)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("a record is over %1 bytes").arg(kMaxRecordContentBytes));
    return record;
}

// The user name is lower-cased before it is checked, so "Alice" and "alice" decode to the same
// name and capitals are no error. The password is kept exactly as sent.
Outcome<Credentials> decodeCredentials(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"userName", "password"}, QStringLiteral("credentials"));
    Credentials credentials{reader.string("userName").toLower(), reader.string("password")};
    if (reader.failed())
        return reader.error();
    if (!isValidUserName(credentials.userName))
        return invalid(QStringLiteral("a user name has 3 to 64 characters a-z 0-9 . _ -"));
    // The length is counted in UTF-8 bytes: "ääää" has 4 characters but 8 bytes and passes, while
    // "abcdefg" has 7 bytes and is refused.
    const qsizetype length = credentials.password.toUtf8().size();
    if (length < 8 || length > 1024)
        return invalid(QStringLiteral("a password has 8 to 1024 bytes"));
    return credentials;
}

// For requests without arguments. A body that is missing or only white space counts the same as
// {}; any key in the object is an error.
Status decodeEmpty(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return success();
    auto object = parseBody(body);
    if (!object)
        return object.error();
    if (!object->isEmpty())
        return invalid(QStringLiteral("this request takes an empty object"));
    return success();
}

// Limits are checked from cheap to costly: the item count before any record is decoded, each
// record's size while it is decoded, then the total size. The search for conflicting items comes
// last, as it needs the decoded IDs.
Outcome<ModifyRecordsRequest> decodeModifyRecords(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"idempotencyKey", "atomic", "savePolicy", "save", "delete"}, QStringLiteral("modify"));
    ModifyRecordsRequest request;
    request.idempotencyKey = reader.string("idempotencyKey");
    // A modify is atomic unless the client says otherwise.
    request.atomic = reader.boolean("atomic").value_or(true);
    const QString policy = reader.string("savePolicy", false);
    const QJsonArray saves = reader.array("save", false);
    const QJsonArray deletes = reader.array("delete", false);
    if (reader.failed())
        return reader.error();
    if (Status status = checkKey(request.idempotencyKey); !status)
        return status.error();
    // Leaving the policy out selects IfUnchanged, as does an empty string. An unknown word is
    // refused rather than replaced by this default, so a misspelled policy cannot change how
    // records are saved.
    if (policy.isEmpty() || policy == QLatin1String("ifUnchanged"))
        request.savePolicy = SavePolicy::IfUnchanged;
    else if (policy == QLatin1String("changedKeys"))
        request.savePolicy = SavePolicy::ChangedKeys;
    else if (policy == QLatin1String("allKeys"))
        request.savePolicy = SavePolicy::AllKeys;
    else
        return invalid(QStringLiteral("unknown save policy"));
    // The limit covers saves and deletions together. Once it holds, neither list alone can exceed
    // the same maximum passed to decodeList.
    if (saves.size() + deletes.size() > kMaxModifyItems)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("more than %1 records in one modify").arg(kMaxModifyItems));
    auto saveList = decodeList<RecordInput>(saves, kMaxModifyItems, "records", decodeRecord);
    if (!saveList)
        return saveList.error();
    auto deleteList = decodeList<RecordName>(deletes, kMaxModifyItems, "deletions", decodeRecordID);
    if (!deleteList)
        return deleteList.error();
    request.saves = std::move(*saveList);
    request.deletes = std::move(*deleteList);
    // Records that each fit their own limit can still be too much together, hence the second sum.
    qint64 total = 0;
    for (const RecordInput &record : request.saves)
        total += record.contentBytes;
    if (total > kMaxModifyContentBytes)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("more than %1 bytes in one modify").arg(kMaxModifyContentBytes));
    // Joins the three parts that identify a record. The line breaks keep the parts apart: without
    // them owner "ab" with zone "c" would give the same text as owner "a" with zone "bc".
    auto keyOf = [](const RecordName &id) { return id.zone.ownerName + u'\n' + id.zone.zoneName + u'\n' + id.recordName; };
    QSet<QString> deleted;
    for (const RecordName &id : request.deletes)
        deleted.insert(keyOf(id));
    QSet<QString> saved;
    // Refuses a record that appears twice among the saves, or in both lists, since the result
    // would then depend on the order of processing. The same record name in two zones is no
    // conflict. Only saves are tested, so a deletion listed twice passes.
    for (const RecordInput &record : request.saves) {
        const QString key = keyOf(record.id);
        if (saved.contains(key))
            return invalid(QStringLiteral("a record is saved twice in one modify"));
        if (deleted.contains(key))
            return invalid(QStringLiteral("a record is both saved and deleted in one modify"));
        saved.insert(key);
    }
    return request;
}

// `recordIDs` has to be present, but may be an empty array. The IDs can name different zones,
// since each carries its own.
Outcome<LookupRequest> decodeLookup(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"recordIDs", "desiredKeys"}, QStringLiteral("lookup"));
    const QJsonArray ids = reader.array("recordIDs");
    LookupRequest request;
    request.desiredKeys = reader.strings("desiredKeys", kMaxFieldsPerRecord);
    if (reader.failed())
        return reader.error();
    auto list = decodeList<RecordName>(ids, kMaxLookupIDs, "record IDs", decodeRecordID);
    if (!list)
        return list.error();
    request.ids = std::move(*list);
    return request;
}

// Decodes a query on one record type in one zone, and computes the fingerprint that identifies the
// query apart from its paging.
Outcome<QueryRequest> decodeQuery(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"zoneID", "recordType", "filters", "sort", "resultsLimit", "desiredKeys", "cursor"},
                      QStringLiteral("query"));
    QueryRequest request;
    const QJsonObject zone = reader.object("zoneID");
    request.recordType = reader.string("recordType");
    const QJsonArray filters = reader.array("filters", false);
    const QJsonArray sort = reader.array("sort", false);
    // The reader is given the range 1 to kMaxQueryResults, so the narrowing to int loses nothing;
    // without a limit the default applies.
    request.resultsLimit = int(reader.integer("resultsLimit", 1, kMaxQueryResults).value_or(kDefaultQueryResults));
    request.desiredKeys = reader.strings("desiredKeys", kMaxFieldsPerRecord);
    request.cursor = reader.string("cursor", false);
    if (reader.failed())
        return reader.error();
    auto zoneName = decodeZone(zone);
    if (!zoneName)
        return zoneName.error();
    request.zone = *zoneName;
    if (!isValidIdentifier(request.recordType))
        return invalid(QStringLiteral("bad record type"));
    if (filters.size() > 20 || sort.size() > 5)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("at most 20 filters and 5 sort keys"));
    for (const QJsonValue &value : filters) {
        if (!value.isObject())
            return invalid(QStringLiteral("a filter must be an object"));
        JsonReader filter(value.toObject(), {"fieldName", "comparator", "value"}, QStringLiteral("filter"));
        QueryFilter item;
        item.fieldName = filter.string("fieldName");
        const auto comparator = comparatorFromName(filter.string("comparator"));
        item.value = filter.object("value");
        if (filter.failed())
            return filter.error();
        if (!isQueryFieldName(item.fieldName) || !comparator)
            return invalid(QStringLiteral("bad filter"));
        item.comparator = *comparator;
        // checkFieldValue needs a counter to add to; here only its verdict counts and the size is
        // dropped.
        qint64 bytes = 0;
        if (Status status = checkFieldValue(item.value, bytes); !status)
            return status.error();
        const bool isList = item.value.value(QLatin1String("type")).toString() == QLatin1String("list");
        // Both sides must agree: "in" with a list passes and "equals" with a string passes, while
        // "in" with a string and "equals" with a list are refused. "listContains" therefore takes
        // the single element to look for, not a list.
        if ((item.comparator == Comparator::In) != isList)
            return invalid(QStringLiteral("\"in\" and only \"in\" takes a list"));
        request.filters.append(item);
    }
    for (const QJsonValue &value : sort) {
        if (!value.isObject())
            return invalid(QStringLiteral("a sort key must be an object"));
        JsonReader key(value.toObject(), {"fieldName", "ascending"}, QStringLiteral("sort key"));
        // A sort key without a direction sorts ascending. The order of the keys is kept in
        // `request.sort`.
        QuerySort item{key.string("fieldName"), key.boolean("ascending").value_or(true)};
        if (key.failed())
            return key.error();
        if (!isQueryFieldName(item.fieldName))
            return invalid(QStringLiteral("bad sort key"));
        request.sort.append(item);
    }
    // Cursor and page size are taken out of a copy, so they may differ from page to page while the
    // fingerprint stays the same. Everything else counts, `desiredKeys` included. QJsonObject
    // keeps its keys sorted and the compact form has no spacing, so neither key order nor white
    // space in the body matters. The order of filters does, and so does writing out a default such
    // as "ascending": true.
    QJsonObject canonical = *object;
    canonical.remove(QLatin1String("cursor"));
    canonical.remove(QLatin1String("resultsLimit"));
    request.fingerprint = QCryptographicHash::hash(QJsonDocument(canonical).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    return request;
}

Outcome<DatabaseChangesRequest> decodeDatabaseChanges(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"changeToken", "resultsLimit"}, QStringLiteral("database changes"));
    DatabaseChangesRequest request;
    // An explicit null is accepted like a missing token and leaves `changeToken` at its initial
    // value; reading it as a string is skipped.
    if (!reader.isNull("changeToken"))
        request.changeToken = reader.string("changeToken", false);
    request.resultsLimit = int(reader.integer("resultsLimit", 1, kMaxDatabaseChanges).value_or(kDefaultDatabaseChanges));
    if (reader.failed())
        return reader.error();
    return request;
}

// Each zone entry carries its own token, limit and desired keys, so one request can follow several
// zones from different points. One bad entry fails the whole request.
Outcome<ZoneChangesRequest> decodeZoneChanges(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"zones"}, QStringLiteral("zone changes"));
    const QJsonArray zones = reader.array("zones");
    if (reader.failed())
        return reader.error();
    // decodeList accepts an empty array, so the demand for at least one zone is made here.
    if (zones.isEmpty())
        return invalid(QStringLiteral("name at least one zone"));
    auto list = decodeList<ZoneChangesItem>(zones, kMaxZonesPerChangesRequest, "zones", [](const QJsonValue &value) -> Outcome<ZoneChangesItem> {
        if (!value.isObject())
            return invalid(QStringLiteral("a zone entry must be an object"));
        JsonReader item(value.toObject(), {"zoneID", "changeToken", "resultsLimit", "desiredKeys"}, QStringLiteral("zone entry"));
        ZoneChangesItem entry;
        const QJsonObject zone = item.object("zoneID");
        if (!item.isNull("changeToken"))
            entry.changeToken = item.string("changeToken", false);
        entry.resultsLimit = int(item.integer("resultsLimit", 1, kMaxZoneChanges).value_or(kDefaultZoneChanges));
        entry.desiredKeys = item.strings("desiredKeys", kMaxFieldsPerRecord);
        if (item.failed())
            return item.error();
        auto zoneName = decodeZone(zone);
        if (!zoneName)
            return zoneName.error();
        entry.zone = *zoneName;
        return entry;
    });
    if (!list)
        return list.error();
    return ZoneChangesRequest{std::move(*list)};
}

// Saves and deletions share one limit, as in decodeModifyRecords, and both lists hold plain zone
// IDs read by decodeZone.
Outcome<ModifyZonesRequest> decodeModifyZones(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"idempotencyKey", "save", "delete"}, QStringLiteral("modify zones"));
    ModifyZonesRequest request;
    request.idempotencyKey = reader.string("idempotencyKey");
    const QJsonArray saves = reader.array("save", false);
    const QJsonArray deletes = reader.array("delete", false);
    if (reader.failed())
        return reader.error();
    if (Status status = checkKey(request.idempotencyKey); !status)
        return status.error();
    if (saves.size() + deletes.size() > kMaxZonesPerModify)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("more than %1 zones in one modify").arg(kMaxZonesPerModify));
    auto saveList = decodeList<ZoneName>(saves, kMaxZonesPerModify, "zones", decodeZone);
    if (!saveList)
        return saveList.error();
    auto deleteList = decodeList<ZoneName>(deletes, kMaxZonesPerModify, "zones", decodeZone);
    if (!deleteList)
        return deleteList.error();
    request.saves = std::move(*saveList);
    request.deletes = std::move(*deleteList);
    return request;
}

// Deletions are plain ID strings and saves are objects. Both are fully checked here, so that
// modifySubscriptions has only to resolve the zones and write.
Outcome<ModifySubscriptionsRequest> decodeModifySubscriptions(const QByteArray &body)
{
    auto object = parseBody(body);
    if (!object)
        return object.error();
    JsonReader reader(*object, {"idempotencyKey", "save", "delete"}, QStringLiteral("modify subscriptions"));
    ModifySubscriptionsRequest request;
    request.idempotencyKey = reader.string("idempotencyKey");
    const QJsonArray saves = reader.array("save", false);
    const auto deletes = reader.strings("delete", kMaxSubscriptionsPerModify);
    if (reader.failed())
        return reader.error();
    if (Status status = checkKey(request.idempotencyKey); !status)
        return status.error();
    request.deletes = deletes.value_or(QStringList{});
    for (const QString &id : request.deletes) {
        if (!isValidSubscriptionID(id))
            return invalid(QStringLiteral("bad subscription ID"));
    }
    // The reader has already capped the deletions alone; this check caps them together with the
    // saves.
    if (saves.size() + request.deletes.size() > kMaxSubscriptionsPerModify)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("more than %1 subscriptions in one modify").arg(kMaxSubscriptionsPerModify));
    auto saveList = decodeList<SubscriptionInput>(saves, kMaxSubscriptionsPerModify, "subscriptions", [](const QJsonValue &value) -> Outcome<SubscriptionInput> {
        if (!value.isObject())
            return invalid(QStringLiteral("a subscription must be an object"));
        JsonReader item(value.toObject(), {"subscriptionID", "type", "zoneID", "notificationInfo"}, QStringLiteral("subscription"));
        SubscriptionInput subscription;
        subscription.subscriptionID = item.string("subscriptionID");
        const QString type = item.string("type");
        const QJsonObject zone = item.object("zoneID", false);
        const QJsonObject info = item.object("notificationInfo", false);
        if (item.failed())
            return item.error();
        if (!isValidSubscriptionID(subscription.subscriptionID))
            return invalid(QStringLiteral("bad subscription ID"));
        // Type and zone ID must fit together. "zone" goes on to decodeZone, which refuses an
        // object without a zone name; "database" passes only without a `zoneID` key; any other
        // type ends in the error.
        if (type == QLatin1String("zone")) {
            subscription.zoneSubscription = true;
            auto zoneName = decodeZone(zone);
            if (!zoneName)
                return zoneName.error();
            subscription.zone = *zoneName;
        } else if (type != QLatin1String("database") || item.has("zoneID")) {
            return invalid(QStringLiteral("a subscription is of type \"database\" or \"zone\" (with a zone ID)"));
        }
        // Reads the notification keys only to check them. The object itself is kept as the client
        // sent it, and when it was left out it stays empty, in which case modifySubscriptions
        // stores no `notificationInfo`.
        JsonReader notification(info, {"alertBody", "soundName", "shouldSendContentAvailable"}, QStringLiteral("notification info"));
        const QString alert = notification.string("alertBody", false);
        const QString sound = notification.string("soundName", false);
        notification.boolean("shouldSendContentAvailable");
        if (notification.failed())
            return notification.error();
        // Lengths are QString sizes, that is UTF-16 units: an emoji outside the basic plane counts
        // as two of the 1024.
        if (alert.size() > 1024 || sound.size() > kMaxNameLength)
            return makeError(ErrorCode::LimitExceeded, QStringLiteral("notification texts are too long"));
        subscription.notificationInfo = info;
        return subscription;
    });
    if (!saveList)
        return saveList.error();
    request.saves = std::move(*saveList);
    return request;
}

// Exact, lower-case names only; any other text gives none, leaving the answer to the caller.
// scopeName is the reverse and must keep the same spellings.
std::optional<Scope> scopeFromName(const QString &name)
{
    if (name == QLatin1String("private"))
        return Scope::Private;
    if (name == QLatin1String("shared"))
        return Scope::Shared;
    if (name == QLatin1String("public"))
        return Scope::Public;
    return std::nullopt;
}

QString scopeName(Scope scope)
{
    switch (scope) {
    case Scope::Private: return QStringLiteral("private");
    case Scope::Shared: return QStringLiteral("shared");
    case Scope::Public: return QStringLiteral("public");
    }
    // Reached only for a value that matches no case above; the result is then a null string, which
    // scopeFromName does not accept.
    return {};
}

}  // namespace recordservice
