/*
 * Appends the JSON text of records and record IDs to a buffer the caller owns, keeping whatever
 * bytes it already holds. appendRecordJson drives the work: it picks and sorts the field keys,
 * then sends each value through appendValue, which hands scalars and list elements to
 * appendScalar. Each helper writes one complete JSON value, while commas and member names are left
 * to its caller. Names are literals placed by hand in sorted order, so a new member has to go in
 * at its sorted place.
 */
#include "platform/cloud/RecordJsonWriter.h"

#include <algorithm>
#include <cmath>

namespace cloud {

namespace {

// A JSON number as QJsonDocument writes a double: integral values within a double's exact range as
// integers, others in their shortest exact form, and what JSON cannot hold (infinities, NaN) as null.
void appendNumber(QByteArray &out, double number)
{
    // Must come first: QByteArray::number would spell these values as inf or nan, which is not
    // JSON.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    // The magnitude test also keeps the cast within qint64. 3.0 gives 3, -0.0 gives 0, and 0.1
    // takes the other branch.
    if (number == std::floor(number) && std::fabs(number) < kExactIntegers)
        out += QByteArray::number(static_cast<qint64>(number));
    else
        out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

void appendAction(QByteArray &out, Reference::Action action)
{
    out += action == Reference::Action::DeleteSelf ? QByteArrayView("\"deleteSelf\"") : QByteArrayView("\"none\"");
}

// {"action": …, "recordName": …}: a reference field's value and a record's parent.
void appendReference(QByteArray &out, const Reference &reference)
{
    // The reference's zone is not written; RecordTextReader gives a reference the zone of the
    // record that holds it.
    out += "{\"action\":";
    appendAction(out, reference.action);
    out += ",\"recordName\":";
    appendJsonString(out, reference.recordID.recordName);
    out += '}';
}

void appendScalar(QByteArray &out, const RecordScalar &scalar)
{
    // Leaves the object open right after "value":, so each branch adds exactly one value and the
    // brace at the end of the function closes it.
    auto typed = [&out](QByteArrayView type) {
        out += "{\"type\":\"";
        out += type;
        out += "\",\"value\":";
    };
    if (const auto *number = std::get_if<RecordNumber>(&scalar)) {
        if (const auto *integer = std::get_if<qint64>(number)) {
            // Quoted because a reader that takes JSON numbers as doubles would turn
            // 9007199254740993 into 9007199254740992.
            typed("int64");
            out += '"';
            out += QByteArray::number(*integer);
            out += '"';
        } else {
            typed("double");
            appendNumber(out, std::get<double>(*number));
        }
    } else if (const auto *text = std::get_if<QString>(&scalar)) {
        typed("string");
        appendJsonString(out, *text);
    } else if (const auto *date = std::get_if<QDateTime>(&scalar)) {
        typed("date");
        // Milliseconds since the epoch, so 1.5 seconds after it is written as 1500.
        appendNumber(out, static_cast<double>(date->toMSecsSinceEpoch()));
    } else if (const auto *bytes = std::get_if<QByteArray>(&scalar)) {
        typed("bytes");
        out += '"';
        out += bytes->toBase64();
        out += '"';
    } else if (const auto *asset = std::get_if<Asset>(&scalar)) {
        typed("asset");
        out += "{\"sha256\":";
        appendJsonString(out, asset->sha256);
        out += ",\"size\":";
        appendNumber(out, static_cast<double>(asset->size));
        out += '}';
    } else if (const auto *reference = std::get_if<Reference>(&scalar)) {
        typed("reference");
        appendReference(out, *reference);
    } else {
        // Every alternative of RecordScalar is tested above, so only a valueless variant gets
        // here. The object is already closed, hence the return.
        out += "{}";
        return;
    }
    out += '}';
}

void appendValue(QByteArray &out, const RecordValue &value)
{
    if (const auto *scalar = std::get_if<RecordScalar>(&value)) {
        appendScalar(out, *scalar);
        return;
    }
    // Each element carries its own type, and an empty list still gives "value":[].
    out += "{\"type\":\"list\",\"value\":[";
    bool first = true;
    for (const RecordScalar &element : std::get<QList<RecordScalar>>(value)) {
        if (!first)
            out += ',';
        first = false;
        appendScalar(out, element);
    }
    out += "]}";
}

}  // namespace

void appendJsonString(QByteArray &out, QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // A run of other characters goes through the UTF-8 encoder as one (surrogate pairs intact).
            qsizetype end = i + 1;
            while (end < size && text[end].unicode() >= 0x80)
                ++end;
            out += text.sliced(i, end - i).toUtf8();
            // The loop's own increment then lands on end, the first character after the run.
            i = end - 1;
            continue;
        }
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xf];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void appendRecordIDJson(QByteArray &out, const RecordID &recordID)
{
    out += "{\"recordName\":";
    appendJsonString(out, recordID.recordName);
    out += ",\"zoneID\":{\"ownerName\":";
    appendJsonString(out, recordID.zoneID.ownerName);
    out += ",\"zoneName\":";
    appendJsonString(out, recordID.zoneID.zoneName);
    out += "}}";
}

void appendRecordJson(QByteArray &out, const Record &record, FieldSelection selection)
{
    QStringList keys = selection == FieldSelection::AllKeys ? record.allKeys() : record.changedKeys();
    std::sort(keys.begin(), keys.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come before it.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    out += "{\"fields\":{";
    bool first = true;
    for (const QString &key : std::as_const(keys)) {
        if (!first)
            out += ',';
        first = false;
        appendJsonString(out, key);
        out += ':';
        // A selected key without a value is still written, as null, which RecordTextReader reads
        // as the field's removal.
        if (const auto value = record.value(key))
            appendValue(out, *value);
        else
            out += "null";
    }
    out += "},\"parent\":";
    if (const auto &parent = record.parent())
        appendReference(out, *parent);
    else
        out += "null";
    // An empty tag is left out entirely, whereas a missing parent is written as null under either
    // selection.
    if (!record.recordChangeTag().isEmpty()) {
        out += ",\"recordChangeTag\":";
        appendJsonString(out, record.recordChangeTag());
    }
    out += ",\"recordID\":";
    appendRecordIDJson(out, record.recordID());
    out += ",\"recordType\":";
    appendJsonString(out, record.recordType());
    out += '}';
}

}  // namespace cloud
