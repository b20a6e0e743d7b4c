// Reading the service's JSON text without a document. Every rule here is RecordCoding.cpp's, applied to
// the text: a value of another JSON type reads as that rule reads a missing one (a document's toObject()
// of a string is an empty object), and of a member given twice only the last counts. Members are first
// taken as spans of text (checked as they are passed) and read once the whole object is through.
#include "platform/cloud/RecordTextCoding.h"

#include "platform/cloud/JsonScanner.h"
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <cmath>

namespace cloud {

namespace {

using Span = JsonScanner::Span;
using Kind = JsonScanner::Kind;

// Spans start at their value (taken after whitespace, checked as they were taken).
Kind kindOf(const Span &span)
{
    return span.isEmpty() ? Kind::Invalid : JsonScanner::kindOf(span.text.front());
}

bool isNullOrAbsent(const Span &span)
{
    return span.isEmpty() || kindOf(span) == Kind::Null;
}

// The spans of the wanted members of the object at the scanner (the last of each key); false when the
// value there is no object or the text is malformed. Other members are passed over (checked).
template <std::size_t N>
bool readMembers(JsonScanner &scanner, const std::array<QByteArrayView, N> &keys, std::array<Span, N> &spans)
{
    if (!scanner.enterObject())
        return false;
    QByteArrayView key;
    while (scanner.nextMember(key)) {
        std::size_t i = 0;
        while (i < N && keys[i] != key)
            ++i;
        if (i < N ? !scanner.takeSpan(spans[i]) : !scanner.skipValue())
            return false;
    }
    return !scanner.failed();
}

// The members of a span that holds an object; none of them when it holds anything else (as a document's
// toObject() of a non-object is empty). False only for malformed text.
template <std::size_t N>
bool membersOf(const Span &span, const std::array<QByteArrayView, N> &keys, std::array<Span, N> &spans)
{
    if (kindOf(span) != Kind::Object)
        return true;
    JsonScanner scanner(span);
    return readMembers(scanner, keys, spans);
}

std::optional<double> numberOf(const Span &span)
{
    if (kindOf(span) != Kind::Number)
        return std::nullopt;
    // A whole number that a double holds exactly, as most are (dates, sizes), without a conversion.
    const QByteArrayView text = span.text;
    const bool negative = text.front() == '-';
    qsizetype i = negative ? 1 : 0;
    if (text.size() - i <= 15) {
        qint64 whole = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            whole = whole * 10 + (text[i] - '0');
        if (i == text.size())
            return negative ? -double(whole) : double(whole);
    }
    JsonScanner scanner(span);
    double value = 0;
    if (!scanner.readNumber(value))
        return std::nullopt;
    return value;
}

std::optional<QDateTime> dateOf(const Span &span)
{
    const std::optional<double> ms = numberOf(span);
    if (!ms || !std::isfinite(*ms) || *ms != std::floor(*ms) || std::fabs(*ms) > 9.0e15)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*ms), Qt::UTC);
}

std::optional<Reference::Action> actionOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    if (*text == QLatin1String("none"))
        return Reference::Action::None;
    if (*text == QLatin1String("deleteSelf"))
        return Reference::Action::DeleteSelf;
    return std::nullopt;
}

// Reads one answer's records; what repeats from record to record is kept once and shared.
class RecordTextReader {
public:
    std::optional<Record> record(const Span &span);
    std::optional<RecordID> recordID(const Span &span);

private:
    std::optional<QString> string(const Span &span);
    // A string that repeats over records (a key, a type, a zone or user name): one shared copy.
    std::optional<QString> name(const Span &span);
    QString nameOf(QByteArrayView utf8);
    std::optional<RecordZoneID> zoneID(const Span &span);
    std::optional<RecordValue> value(const Span &span, const RecordZoneID &zoneID);
    std::optional<RecordScalar> scalar(const Span &span, const RecordZoneID &zoneID);
    // The scalar of a field value's members.
    std::optional<RecordScalar> scalar(const Span &typeSpan, const Span &value, const RecordZoneID &zoneID);
    std::optional<Record::Stamp> stamp(const Span &span);

    struct Name {
        QByteArray utf8;
        QString text;
    };
    std::array<Name, 509> m_names;
};

std::optional<QString> RecordTextReader::string(const Span &span)
{
    if (kindOf(span) != Kind::String)
        return std::nullopt;
    // Without escapes, a string's text between its quotes is what it holds.
    if (!span.text.contains('\\'))
        return QString::fromUtf8(span.text.sliced(1, span.text.size() - 2));
    JsonScanner scanner(span);
    QString out;
    if (!scanner.readString(out))
        return std::nullopt;
    return out;
}

QString RecordTextReader::nameOf(QByteArrayView utf8)
{
    // A small table by a cheap hash: the names of one answer are few, and the same in every record.
    const qsizetype size = utf8.size();
    const auto byte = [&utf8](qsizetype i) { return std::size_t(static_cast<unsigned char>(utf8[i])); };
    const std::size_t slot =
        size == 0
            ? 0
            : (std::size_t(size) * 131 + byte(0) * 31 + byte(size / 2) * 7 + byte(size - 1)) % m_names.size();
    Name &entry = m_names[slot];
    if (entry.utf8.size() != size || QByteArrayView(entry.utf8) != utf8) {
        entry.utf8 = utf8.toByteArray();
        entry.text = QString::fromUtf8(utf8);
    }
    return entry.text;
}

std::optional<QString> RecordTextReader::name(const Span &span)
{
    // Without escapes, a string's text between its quotes is what it holds (checked when it was taken).
    const QByteArrayView text = span.text;
    if (kindOf(span) == Kind::String && !text.contains('\\'))
        return nameOf(text.sliced(1, text.size() - 2));
    return string(span);
}

std::optional<RecordZoneID> RecordTextReader::zoneID(const Span &span)
{
    static constexpr std::array<QByteArrayView, 2> kKeys{"zoneName", "ownerName"};
    std::array<Span, 2> members;
    if (!membersOf(span, kKeys, members))
        return std::nullopt;
    const auto zoneName = name(members[0]);
    const auto ownerName = name(members[1]);
    if (!zoneName || !ownerName || zoneName->isEmpty())
        return std::nullopt;
    return RecordZoneID{*zoneName,
                        ownerName->isEmpty() ? QString::fromLatin1(kCurrentUserOwnerName) : *ownerName};
}

std::optional<RecordID> RecordTextReader::recordID(const Span &span)
{
    static constexpr std::array<QByteArrayView, 2> kKeys{"recordName", "zoneID"};
    std::array<Span, 2> members;
    if (!membersOf(span, kKeys, members))
        return std::nullopt;
    const auto recordName = string(members[0]);
    const auto zone = zoneID(members[1]);
    if (!recordName || recordName->isEmpty() || !zone)
        return std::nullopt;
    return RecordID{*recordName, *zone};
}

std::optional<RecordScalar> RecordTextReader::scalar(const Span &span, const RecordZoneID &zoneID)
{
    if (kindOf(span) != Kind::Object)
        return std::nullopt;
    static constexpr std::array<QByteArrayView, 2> kKeys{"type", "value"};
    std::array<Span, 2> members;
    if (!membersOf(span, kKeys, members))
        return std::nullopt;
    return scalar(members[0], members[1], zoneID);
}

std::optional<RecordScalar> RecordTextReader::scalar(const Span &typeSpan, const Span &value,
                                                     const RecordZoneID &zoneID)
{
    const std::optional<QString> type = name(typeSpan);
    if (!type)
        return std::nullopt;
    if (*type == QLatin1String("int64")) {
        const auto text = string(value);
        bool ok = false;
        const qint64 integer = text ? text->toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        return RecordScalar{RecordNumber{integer}};
    }
    if (*type == QLatin1String("double")) {
        const auto number = numberOf(value);
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        return RecordScalar{RecordNumber{*number}};
    }
    if (*type == QLatin1String("string")) {
        auto text = string(value);
        if (!text)
            return std::nullopt;
        return RecordScalar{std::move(*text)};
    }
    if (*type == QLatin1String("date")) {
        const auto date = dateOf(value);
        if (!date)
            return std::nullopt;
        return RecordScalar{*date};
    }
    if (*type == QLatin1String("bytes")) {
        const auto text = string(value);
        if (!text)
            return std::nullopt;
        auto decoded =
            QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return RecordScalar{*decoded};
    }
    if (*type == QLatin1String("asset")) {
        static constexpr std::array<QByteArrayView, 2> kAssetKeys{"sha256", "size"};
        std::array<Span, 2> asset;
        if (!membersOf(value, kAssetKeys, asset))
            return std::nullopt;
        const auto sha = string(asset[0]);
        const auto size = numberOf(asset[1]);
        if (!sha || sha->size() != 64 || !size || *size < 0)
            return std::nullopt;
        return RecordScalar{Asset{QString(), *sha, static_cast<qint64>(*size)}};
    }
    if (*type == QLatin1String("reference")) {
        static constexpr std::array<QByteArrayView, 2> kReferenceKeys{"recordName", "action"};
        std::array<Span, 2> reference;
        if (!membersOf(value, kReferenceKeys, reference))
            return std::nullopt;
        const auto recordName = string(reference[0]);
        const auto action = actionOf(name(reference[1]));
        if (!recordName || recordName->isEmpty() || !action)
            return std::nullopt;
        return RecordScalar{Reference{RecordID{*recordName, zoneID}, *action}};
    }
    return std::nullopt;
}

std::optional<RecordValue> RecordTextReader::value(const Span &span, const RecordZoneID &zoneID)
{
    if (kindOf(span) == Kind::Object) {
        static constexpr std::array<QByteArrayView, 2> kKeys{"type", "value"};
        std::array<Span, 2> members;
        if (!membersOf(span, kKeys, members))
            return std::nullopt;
        const std::optional<QString> type = name(members[0]);
        if (type && *type == QLatin1String("list")) {
            if (kindOf(members[1]) != Kind::Array)
                return std::nullopt;
            JsonScanner elements(members[1]);
            elements.enterArray();
            QList<RecordScalar> list;
            while (elements.nextElement()) {
                Span element;
                if (!elements.takeSpan(element))
                    return std::nullopt;
                auto each = scalar(element, zoneID);
                if (!each)
                    return std::nullopt;
                list.append(std::move(*each));
            }
            if (elements.failed())
                return std::nullopt;
            return RecordValue{std::move(list)};
        }
        auto single = scalar(members[0], members[1], zoneID);
        if (!single)
            return std::nullopt;
        return RecordValue{std::move(*single)};
    }
    auto single = scalar(span, zoneID);
    if (!single)
        return std::nullopt;
    return RecordValue{std::move(*single)};
}

std::optional<Record::Stamp> RecordTextReader::stamp(const Span &span)
{
    if (isNullOrAbsent(span))
        return Record::Stamp{};
    static constexpr std::array<QByteArrayView, 2> kKeys{"userRecordName", "timestamp"};
    std::array<Span, 2> members;
    if (!membersOf(span, kKeys, members))
        return std::nullopt;
    const auto user = name(members[0]);
    const auto when = dateOf(members[1]);
    if (!user || !when)
        return std::nullopt;
    return Record::Stamp{*user, *when};
}

std::optional<Record> RecordTextReader::record(const Span &span)
{
    static constexpr std::array<QByteArrayView, 7> kKeys{"recordType",      "recordID", "fields",  "parent",
                                                         "recordChangeTag", "created",  "modified"};
    enum { Type, ID, Fields, Parent, Tag, Created, Modified };
    std::array<Span, 7> members;
    if (!membersOf(span, kKeys, members))
        return std::nullopt;
    const auto type = name(members[Type]);
    const auto id = recordID(members[ID]);
    const Kind fieldsKind = kindOf(members[Fields]);
    // A modify answer leaves the fields out (the client has what it sent); anything else must be an object.
    if (!type || type->isEmpty() || !id || !(fieldsKind == Kind::Object || members[Fields].isEmpty()))
        return std::nullopt;
    Record record(*type, *id);
    if (fieldsKind == Kind::Object) {
        JsonScanner fields(members[Fields]);
        fields.enterObject();
        QByteArrayView key;
        // A key given twice counts as its last value: one that failed is forgiven by a later good one.
        QList<QString> failedKeys;
        while (fields.nextMember(key)) {
            const QString name = fields.escapedKey() ? *fields.escapedKey() : nameOf(key);
            Span field;
            if (!fields.takeSpan(field))
                return std::nullopt;
            if (kindOf(field) == Kind::Null) {
                record.removeValue(name);
                failedKeys.removeAll(name);
                continue;
            }
            auto decoded = value(field, id->zoneID);
            if (!decoded) {
                record.removeValue(name);
                if (!failedKeys.contains(name))
                    failedKeys.append(name);
                continue;
            }
            failedKeys.removeAll(name);
            record.setFetchedValue(name, std::move(*decoded));
        }
        if (fields.failed() || !failedKeys.isEmpty())
            return std::nullopt;
    }
    const Span &parent = members[Parent];
    if (kindOf(parent) == Kind::Object) {
        static constexpr std::array<QByteArrayView, 2> kParentKeys{"recordName", "action"};
        std::array<Span, 2> link;
        if (!membersOf(parent, kParentKeys, link))
            return std::nullopt;
        const auto parentName = string(link[0]);
        const auto action = actionOf(name(link[1]));
        if (!parentName || parentName->isEmpty() || !action)
            return std::nullopt;
        record.setParent(Reference{RecordID{*parentName, id->zoneID}, *action});
    } else if (!isNullOrAbsent(parent)) {
        return std::nullopt;
    }
    if (kindOf(members[Tag]) == Kind::String)
        record.setRecordChangeTag(*string(members[Tag]));
    else if (!isNullOrAbsent(members[Tag]))
        return std::nullopt;
    const auto created = stamp(members[Created]);
    const auto modified = stamp(members[Modified]);
    if (!created || !modified)
        return std::nullopt;
    record.setServerStamps(*created, *modified);
    record.markFetched();
    return record;
}

// The error of a span, as errorFromJson reads the value (small: read as a document).
std::optional<CloudError> errorOf(const Span &span)
{
    const QByteArray wrapped = '[' + span.text.toByteArray() + ']';
    const QJsonDocument document = QJsonDocument::fromJson(wrapped);
    return errorFromJson(document.array().at(0));
}

// The whole text is one value (whitespace around it allowed).
bool isOneValue(QByteArrayView json, Span &span)
{
    JsonScanner scanner(json);
    return scanner.takeSpan(span) && scanner.atEnd();
}

}  // namespace

std::optional<Record> recordFromJsonText(QByteArrayView json)
{
    Span span;
    if (!isOneValue(json, span))
        return std::nullopt;
    return RecordTextReader().record(span);
}

std::optional<ZoneChangesPage> decodeZoneChangesPage(QByteArrayView json)
{
    Span whole;
    if (!isOneValue(json, whole) || kindOf(whole) != Kind::Object)
        return std::nullopt;
    static constexpr std::array<QByteArrayView, 1> kTopKeys{"zones"};
    std::array<Span, 1> top;
    if (!membersOf(whole, kTopKeys, top))
        return std::nullopt;
    // The first zone; none reads as an empty object.
    Span zone;
    if (kindOf(top[0]) == Kind::Array) {
        JsonScanner zones(top[0]);
        zones.enterArray();
        if (zones.nextElement() && !zones.takeSpan(zone))
            return std::nullopt;
    }
    static constexpr std::array<QByteArrayView, 5> kZoneKeys{"error", "changeToken", "moreComing", "changed",
                                                             "deleted"};
    enum { Error, Token, More, Changed, Deleted };
    std::array<Span, 5> members;
    if (!membersOf(zone, kZoneKeys, members))
        return std::nullopt;
    ZoneChangesPage page;
    RecordTextReader reader;
    if (!members[Error].isEmpty())
        page.error = errorOf(members[Error]);
    if (kindOf(members[Token]) == Kind::String) {
        JsonScanner token(members[Token]);
        QString text;
        token.readString(text);
        page.changeToken = text;
    }
    page.moreComing = kindOf(members[More]) == Kind::True;
    if (kindOf(members[Changed]) == Kind::Array) {
        JsonScanner changed(members[Changed]);
        changed.enterArray();
        while (changed.nextElement()) {
            Span element;
            if (!changed.takeSpan(element))
                return std::nullopt;
            if (auto record = reader.record(element))
                page.changed.append(std::move(*record));
        }
    }
    if (kindOf(members[Deleted]) == Kind::Array) {
        JsonScanner deleted(members[Deleted]);
        deleted.enterArray();
        static constexpr std::array<QByteArrayView, 2> kDeletedKeys{"recordID", "recordType"};
        while (deleted.nextElement()) {
            Span element;
            if (!deleted.takeSpan(element))
                return std::nullopt;
            std::array<Span, 2> entry;
            if (!membersOf(element, kDeletedKeys, entry))
                return std::nullopt;
            auto recordID = reader.recordID(entry[0]);
            if (!recordID)
                continue;
            QString type;
            if (kindOf(entry[1]) == Kind::String)
                JsonScanner(entry[1]).readString(type);
            page.deleted.append({std::move(*recordID), type});
        }
    }
    return page;
}

std::optional<std::pair<QString, bool>> peekZoneChangesContinuation(QByteArrayView json)
{
    // Trailing whitespace, then `}]}`, then `true` or `false`, then the key and the token.
    qsizetype end = json.size();
    while (end > 0 &&
           (json[end - 1] == ' ' || json[end - 1] == '\n' || json[end - 1] == '\r' || json[end - 1] == '\t'))
        --end;
    const QByteArrayView body = json.first(end);
    if (!body.endsWith("}]}"))
        return std::nullopt;
    const QByteArrayView beforeClose = body.chopped(3);
    bool more = false;
    QByteArrayView rest;
    if (beforeClose.endsWith("\"moreComing\":true")) {
        more = true;
        rest = beforeClose.chopped(17);
    } else if (beforeClose.endsWith("\"moreComing\":false")) {
        rest = beforeClose.chopped(18);
    } else {
        return std::nullopt;
    }
    if (!rest.endsWith("\","))
        return std::nullopt;
    rest.chop(2);
    // The token's text runs back to the quote after `"changeToken":`; a token with an escape is left alone.
    const qsizetype open = rest.lastIndexOf('"');
    if (open < 0 || !rest.first(open + 1).endsWith("\"changeToken\":\""))
        return std::nullopt;
    const QByteArrayView token = rest.sliced(open + 1);
    if (token.contains('\\'))
        return std::nullopt;
    return std::pair<QString, bool>{QString::fromUtf8(token), more};
}

bool topLevelMember(QByteArrayView json, QByteArrayView key, QByteArrayView &value, bool &found)
{
    found = false;
    JsonScanner scanner(json);
    if (scanner.peek() != Kind::Object || !scanner.enterObject())
        return false;
    QByteArrayView name;
    while (scanner.nextMember(name)) {
        if (name == key) {
            Span span;
            if (!scanner.takeSpan(span))
                return false;
            value = span.text;
            found = true;
        } else if (!scanner.skipValue()) {
            return false;
        }
    }
    return !scanner.failed() && scanner.atEnd();
}

}  // namespace cloud
