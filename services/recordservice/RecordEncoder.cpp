/*
 * Writes zones and records as compact JSON straight into byte arrays, and builds StoredRecord
 * values from database rows. Records have two writers with the same layout: appendRecordJson
 * appends piece by piece from a StoredRecord, while appendRecordJsonFromRow makes room once for
 * the worst case, fills it from the raw row and trims the rest. Both take the zone ID as finished
 * text, so that a caller with many records of one zone encodes it once. Strings end up in the same
 * escaping routine on either path. The row readers and the row writer depend on one column order,
 * so a query feeding them must keep it.
 */
#include "RecordEncoder.h"

#include "Names.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace recordservice {

ZoneRow zoneAsNamed(const ZoneName &zone)
{
    // Built from the name alone, without a lookup: an empty owner means the session's own zone,
    // and the fields not set here keep their defaults.
    ZoneRow row;
    row.zoneName = zone.zoneName;
    row.ownerRecordName = zone.ownerName;
    row.ownedBySession = zone.ownerName.isEmpty();
    return row;
}

QJsonObject zoneIDJson(const ZoneRow &zone)
{
    // A public zone carries the current-user marker whoever asks; only a zone of someone else that
    // is not public shows its owner's record name.
    const QString owner = zone.ownedBySession || zone.scope == Scope::Public ? QString::fromLatin1(kCurrentUserMarker) : zone.ownerRecordName;
    return QJsonObject{{QStringLiteral("zoneName"), zone.zoneName}, {QStringLiteral("ownerName"), owner}};
}

QJsonObject recordIDJson(const ZoneRow &zone, const QString &recordName)
{
    return QJsonObject{{QStringLiteral("recordName"), recordName}, {QStringLiteral("zoneID"), zoneIDJson(zone)}};
}

namespace {

void appendJsonValue(QByteArray &out, const QJsonValue &value);

// Calls itself through appendJsonValue for nested values, so the stack depth follows the nesting
// of the object.
void appendJsonObject(QByteArray &out, const QJsonObject &object)
{
    out += '{';
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it != object.constBegin())
            out += ',';
        appendJsonString(out, it.key());
        out += ':';
        appendJsonValue(out, it.value());
    }
    out += '}';
}

void appendJsonValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        // Numbers as Qt's own writer puts them: whole ones that were read as such in decimal, others
        // as short as they round-trip.
        const QCborValue number = QCborValue::fromJsonValue(value);
        // JSON has no spelling for infinity or NaN, so those become null.
        if (number.isInteger())
            appendNumber(out, number.toInteger());
        else if (std::isfinite(number.toDouble()))
            out += QByteArray::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
        else
            out += "null";
        break;
    }
    case QJsonValue::String:
        appendJsonString(out, value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += '[';
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i)
                out += ',';
            appendJsonValue(out, array.at(i));
        }
        out += ']';
        break;
    }
    case QJsonValue::Object:
        appendJsonObject(out, value.toObject());
        break;
    // An undefined value still has to leave something after its key or comma, or the text would
    // not parse.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    }
}

}  // namespace

// Written here rather than by QJsonDocument, which takes several times as long: every saved record's
// fields go through it.
QByteArray compactJson(const QJsonObject &object)
{
    QByteArray out;
    appendJsonObject(out, object);
    return out;
}

void appendJsonString(QByteArray &out, const QString &text) { appendJsonUtf8(out, text.toUtf8()); }

namespace {

// Room for any qint64 in base 10 or 36, sign included.
constexpr qsizetype kNumberRoom = 24;

// Whether any of the eight bytes at `at` is below 0x20, a quote or a backslash (bytes of multi-byte
// UTF-8 characters, 0x80 and above, are not).
bool wordNeedsEscaping(const char *at)
{
    quint64 word;
    // Copied rather than read through a cast pointer, since `at` can be at any alignment.
    std::memcpy(&word, at, sizeof word);
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    // Subtracting n from each byte sets the high bit of those below n: 0x1f - 0x20 gives 0xff. The
    // ~v drops bytes that had the high bit before, such as 0xc3. A borrow can wrongly mark the
    // byte above a true match, but never without one, so the answer for the whole word holds.
    auto hasByteBelow = [](quint64 v, quint64 n) { return (v - kOnes * n) & ~v & kHighs; };
    // The XOR turns the character looked for into a zero byte, the one value below 1.
    return (hasByteBelow(word, 0x20) | hasByteBelow(word ^ (kOnes * '"'), 1) | hasByteBelow(word ^ (kOnes * '\\'), 1)) != 0;
}

// Has to list the same bytes as wordNeedsEscaping: one added only here would be passed over
// whenever it lies in a word that test lets through.
constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (int c = 0; c < 0x20; ++c)
        escaped[size_t(c)] = true;
    escaped[size_t('"')] = true;
    escaped[size_t('\\')] = true;
    return escaped;
}();

// The next byte at or after `at` that needs escaping, or `end`. Most bytes need nothing: they are
// passed over eight at a time.
const char *nextEscaped(const char *at, const char *end)
{
    for (;; ++at) {
        // A marked word is not skipped but walked byte by byte: each step tests the eight bytes
        // from the new position, until the byte itself is found. The last seven or fewer go by the
        // table alone.
        while (end - at >= 8 && !wordNeedsEscaping(at))
            at += 8;
        // The end is tested first, as there is no byte to read there.
        if (at == end || kEscaped[static_cast<unsigned char>(*at)])
            return at;
    }
}

// memcpy that takes the empty runs of null views (memcpy's pointers must not be null, even for none).
char *copyBytes(char *to, const char *from, qsizetype size)
{
    if (size > 0)
        std::memcpy(to, from, size_t(size));
    return to + size;
}

// The length of `utf8` written as a JSON string, quotes included.
qsizetype jsonUtf8Size(QByteArrayView utf8)
{
    qsizetype size = utf8.size() + 2;
    const char *const end = utf8.data() + utf8.size();
    // The byte itself is already counted, so a short escape adds 1 and a six-character one adds 5.
    // The three bytes a"b come to 3 + 2 + 1 = 6. The short cases must stay those of writeJsonUtf8,
    // because appendJsonUtf8 makes exactly this much room.
    for (const char *at = nextEscaped(utf8.data(), end); at != end; at = nextEscaped(at + 1, end)) {
        switch (*at) {
        case '"': case '\\': case '\n': case '\r': case '\t': size += 1; break;
        default: size += 5;  // \u00XX
        }
    }
    return size;
}

// The most `utf8` can take written as a JSON string: every byte escaped as \u00XX, and the quotes.
constexpr qsizetype jsonUtf8Room(QByteArrayView utf8) { return 6 * utf8.size() + 2; }

// Writes `utf8` as a JSON string at `to`, which has room for it (jsonUtf8Size, or jsonUtf8Room to spare
// measuring); returns its end.
char *writeJsonUtf8(char *to, QByteArrayView utf8)
{
    *to++ = '"';
    // Start of the plain run not yet copied; each escape first copies the run before it, and the
    // last run follows the loop.
    const char *plainFrom = utf8.data();
    const char *const end = utf8.data() + utf8.size();
    for (const char *at = nextEscaped(plainFrom, end); at != end; at = nextEscaped(at + 1, end)) {
        to = copyBytes(to, plainFrom, at - plainFrom);
        plainFrom = at + 1;
        *to++ = '\\';
        switch (const char c = *at) {
        case '"': *to++ = '"'; break;
        case '\\': *to++ = '\\'; break;
        case '\n': *to++ = 'n'; break;
        case '\r': *to++ = 'r'; break;
        case '\t': *to++ = 't'; break;
        default:
            std::memcpy(to, "u00", 3);
            to[3] = "0123456789abcdef"[(c >> 4) & 0xf];
            to[4] = "0123456789abcdef"[c & 0xf];
            to += 5;
        }
    }
    to = copyBytes(to, plainFrom, end - plainFrom);
    *to++ = '"';
    return to;
}

// Writes into room made beforehand: a QByteArray grows through an out-of-line call per append, which
// for a change feed's thousands of records of a dozen pieces each came to a fifth of its time.
struct RoomWriter {
    // Where the next byte goes. Nothing compares it with the end of the room, so whoever sizes the
    // room must count every piece written.
    char *at;
    void raw(QByteArrayView bytes) { at = copyBytes(at, bytes.data(), bytes.size()); }
    void string(QByteArrayView utf8) { at = writeJsonUtf8(at, utf8); }
    // The result's error code is not looked at: kNumberRoom suffices for bases 10 and 36, but base
    // 2 could need 64 characters.
    void number(qint64 value, int base = 10) { at = std::to_chars(at, at + kNumberRoom, value, base).ptr; }
};

}  // namespace

void appendNumber(QByteArray &out, qint64 number, int base)
{
    // Written aside first, because the length is known only afterwards and `out` is to grow by
    // just that.
    char digits[kNumberRoom];
    const auto written = std::to_chars(digits, digits + sizeof digits, number, base);
    const qsizetype at = out.size();
    out.resize(at + (written.ptr - digits));
    std::memcpy(out.data() + at, digits, size_t(written.ptr - digits));
}

void appendJsonUtf8(QByteArray &out, QByteArrayView utf8)
{
    // Kept as an offset, since the resize may move the bytes.
    const qsizetype at = out.size();
    out.resize(at + jsonUtf8Size(utf8));
    writeJsonUtf8(out.data() + at, utf8);
}

QByteArray jsonString(const QString &text)
{
    QByteArray out;
    // Exact for ASCII text with nothing to escape; longer results simply grow.
    out.reserve(text.size() + 2);
    appendJsonString(out, text);
    return out;
}

// 1000 gives "rs" (27 * 36 + 28). The record writers put the same number out in base 36 too, also
// in lower case, so the tags compare equal as text.
QString changeTagOf(qint64 changeSeq) { return QString::number(changeSeq, 36); }

void appendRecordJson(QByteArray &out, const QByteArray &zoneIDText, const StoredRecord &record,
                      const std::optional<QStringList> &desiredKeys, bool withFields)
{
    // The 400 is an estimate for all but the fields, not a limit: the appends below grow `out` if
    // it falls short.
    out.reserve(out.size() + record.fieldsJson.size() + 400);
    out += "{\"recordType\":";
    appendJsonString(out, record.recordType);
    out += ",\"recordID\":{\"recordName\":";
    appendJsonString(out, record.recordName);
    out += ",\"zoneID\":";
    out += zoneIDText;
    out += '}';
    // Without fields the key is left out altogether, not written as null.
    if (withFields) {
        out += ",\"fields\":";
        // Without desired keys the stored text goes out as it is, unparsed. With them it is parsed
        // and cut down: keys the record lacks are skipped, and an empty list gives {}.
        if (desiredKeys) {
            const QJsonObject all = QJsonDocument::fromJson(record.fieldsJson).object();
            QJsonObject kept;
            for (const QString &key : *desiredKeys) {
                if (all.contains(key))
                    kept.insert(key, all.value(key));
            }
            out += compactJson(kept);
        } else {
            out += record.fieldsJson;
        }
    }
    out += ",\"parent\":";
    if (record.parent) {
        out += "{\"recordName\":";
        appendJsonString(out, record.parent->recordName);
        out += record.parent->deleteSelf ? ",\"action\":\"deleteSelf\"}" : ",\"action\":\"none\"}";
    } else {
        out += "null";
    }
    out += ",\"recordChangeTag\":\"";
    appendNumber(out, record.changeSeq, 36);
    out += "\",\"created\":{\"userRecordName\":";
    appendJsonString(out, record.createdBy);
    out += ",\"timestamp\":";
    appendNumber(out, record.createdMs);
    out += "},\"modified\":{\"userRecordName\":";
    appendJsonString(out, record.modifiedBy);
    out += ",\"timestamp\":";
    appendNumber(out, record.modifiedMs);
    out += "}}";
}

void appendRecordJsonFromRow(QByteArray &out, const QByteArray &zoneIDText, const SqlRowView &row)
{
    static constexpr QByteArrayView kType = "{\"recordType\":";
    static constexpr QByteArrayView kName = ",\"recordID\":{\"recordName\":";
    static constexpr QByteArrayView kZone = ",\"zoneID\":";
    static constexpr QByteArrayView kFields = "},\"fields\":";
    static constexpr QByteArrayView kParent = ",\"parent\":{\"recordName\":";
    static constexpr QByteArrayView kDeleteSelf = ",\"action\":\"deleteSelf\"}";
    static constexpr QByteArrayView kNone = ",\"action\":\"none\"}";
    static constexpr QByteArrayView kNoParent = ",\"parent\":null";
    static constexpr QByteArrayView kTag = ",\"recordChangeTag\":\"";
    static constexpr QByteArrayView kCreated = "\",\"created\":{\"userRecordName\":";
    static constexpr QByteArrayView kTimestamp = ",\"timestamp\":";
    static constexpr QByteArrayView kModified = "},\"modified\":{\"userRecordName\":";
    static constexpr QByteArrayView kClose = "}}";
    // Counts the longer text of each either-or pair, and the three numbers at their widest. The
    // assertion below keeps that true: should kNone or kNoParent outgrow its partner, the build
    // fails rather than the writer running past its room.
    static constexpr qsizetype kFixedRoom = kType.size() + kName.size() + kZone.size() + kFields.size() + kParent.size()
        + kDeleteSelf.size() + kTag.size() + kCreated.size() + 2 * kTimestamp.size() + kModified.size() + kClose.size()
        + 3 * kNumberRoom;
    static_assert(kNone.size() <= kDeleteSelf.size() && kNoParent.size() <= kParent.size());

    // Views into the row's own memory, not copies, so they serve only while the row is at hand.
    const QByteArrayView type = row.bytes(1);
    const QByteArrayView name = row.bytes(0);
    const QByteArrayView fields = row.bytes(2);
    const bool hasParent = !row.isNull(3);
    // Empty without a parent, which still counts two bytes for quotes; that does no harm, as the
    // room only has to be enough.
    const QByteArrayView parent = hasParent ? row.bytes(3) : QByteArrayView();
    const QByteArrayView createdBy = row.bytes(6);
    const QByteArrayView modifiedBy = row.bytes(8);
    // The names are short: room for the longest escaping of each costs less than measuring it.
    const qsizetype room = kFixedRoom + jsonUtf8Room(type) + jsonUtf8Room(name) + zoneIDText.size() + fields.size()
        + jsonUtf8Room(parent) + jsonUtf8Room(createdBy) + jsonUtf8Room(modifiedBy);
    const qsizetype start = out.size();
    // A type of four plain letters gets 6 * 4 + 2 = 26 bytes here and uses 6; the resize at the
    // end takes back what was not used.
    out.resize(start + room);
    RoomWriter w{out.data() + start};
    w.raw(kType);
    w.string(type);
    w.raw(kName);
    w.string(name);
    w.raw(kZone);
    w.raw(zoneIDText);
    w.raw(kFields);
    // Already JSON, so it is copied unescaped and its room is its exact size.
    w.raw(fields);
    if (hasParent) {
        w.raw(kParent);
        w.string(parent);
        w.raw(row.integer(4) ? kDeleteSelf : kNone);
    } else {
        w.raw(kNoParent);
    }
    w.raw(kTag);
    w.number(row.integer(5), 36);
    w.raw(kCreated);
    w.string(createdBy);
    w.raw(kTimestamp);
    w.number(row.integer(7));
    w.raw(kModified);
    w.string(modifiedBy);
    w.raw(kTimestamp);
    w.number(row.integer(9));
    w.raw(kClose);
    // The writer's position marks the true end. Between the two resizes nothing else may touch
    // `out`, or the pointer could be left in an old buffer.
    out.resize(w.at - out.constData());
}

// Encodes the zone ID anew at each call, so it suits a single record; for many of one zone, encode
// it once and use appendRecordJson.
QByteArray recordJson(const ZoneRow &zone, const StoredRecord &record, const std::optional<QStringList> &desiredKeys)
{
    QByteArray out;
    appendRecordJson(out, compactJson(zoneIDJson(zone)), record, desiredKeys);
    return out;
}

StoredRecord storedRecordFromRow(const SqlRow &row)
{
    // Columns in order: record name, type, fields, parent name, the parent's delete-self flag,
    // change sequence, creator, creation time, modifier, modification time. The flag counts only
    // when the parent name is not null.
    StoredRecord record;
    record.recordName = row.text(0);
    record.recordType = row.text(1);
    record.fieldsJson = row.blob(2);
    if (!row.isNull(3))
        record.parent = Link{row.text(3), row.integer(4) != 0};
    record.changeSeq = row.integer(5);
    record.createdBy = row.text(6);
    record.createdMs = row.integer(7);
    record.modifiedBy = row.text(8);
    record.modifiedMs = row.integer(9);
    return record;
}

StoredRecord storedRecordFromRow(const SqlRowView &row)
{
    // Same columns as above, but every text and the fields are copied out of the view, so the
    // record can outlive the row.
    StoredRecord record;
    record.recordName = QString::fromUtf8(row.bytes(0));
    record.recordType = QString::fromUtf8(row.bytes(1));
    record.fieldsJson = row.bytes(2).toByteArray();
    if (!row.isNull(3))
        record.parent = Link{QString::fromUtf8(row.bytes(3)), row.integer(4) != 0};
    record.changeSeq = row.integer(5);
    record.createdBy = QString::fromUtf8(row.bytes(6));
    record.createdMs = row.integer(7);
    record.modifiedBy = QString::fromUtf8(row.bytes(8));
    record.modifiedMs = row.integer(9);
    return record;
}

}  // namespace recordservice
