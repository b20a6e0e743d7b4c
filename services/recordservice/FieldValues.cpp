/*
 * Checks the tagged values of a record's fields, gathers the records and assets they point at, and
 * compares two of them for queries. checkFieldValue has to come first: linksOf and compareValues
 * read the same JSON without checking it, and a wrong shape would silently become an empty string
 * or a zero there. Lists are handled by recursion, with one running byte count or one FieldLinks
 * shared by the elements.
 */
#include "FieldValues.h"

#include "JsonReader.h"
#include "Limits.h"
#include "Names.h"

#include <QJsonArray>

#include <cmath>

namespace recordservice {

namespace {

ServiceError badValue(const QString &reason) { return makeError(ErrorCode::InvalidArguments, reason); }

// The text must equal what QString::number gives back, so "-0" and "007" fail, and so does a
// number outside the 64-bit range, which toLongLong reports through `ok`.
bool isInt64Text(const QString &text)
{
    // The longest number that can pass, "-9223372036854775808", has exactly 20 characters.
    if (text.isEmpty() || text.size() > 20)
        return false;
    bool ok = false;
    text.toLongLong(&ok);
    // No leading '+', no spaces, no leading zeros beyond "0": one spelling per number.
    return ok && text == QString::number(text.toLongLong());
}

// The length of the text in UTF-8, without converting it.
qint64 utf8Length(const QString &text)
{
    // Example: "aé€" is three UTF-16 units and counts 1 + 2 + 3 = 6 bytes.
    qint64 bytes = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            bytes += 4;  // the pair is one character of four bytes
            // Steps over the low half of the pair. Otherwise the next round would count it as a
            // lone surrogate, and the character would come to 5 bytes.
            ++i;
        } else if (QChar::isSurrogate(c)) {
            bytes += 1;  // a lone surrogate: toUtf8 writes one replacement byte
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// Both strings are asked for before failed() is looked at once; neither is used until that check
// has passed.
Status checkLink(const QJsonValue &value)
{
    if (!value.isObject())
        return badValue(QStringLiteral("a reference must be an object"));
    JsonReader reader(value.toObject(), {"recordName", "action"}, QStringLiteral("reference"));
    const QString name = reader.string("recordName");
    const QString action = reader.string("action");
    if (reader.failed())
        return reader.error();
    if (!isValidRecordName(name))
        return badValue(QStringLiteral("bad record name in a reference"));
    if (action != QLatin1String("none") && action != QLatin1String("deleteSelf"))
        return badValue(QStringLiteral("a reference's action must be \"none\" or \"deleteSelf\""));
    return success();
}

}  // namespace

// The size is added as the check goes along, so after a failure `contentBytes` may hold part of a
// list. Use it only when the status is a success. A list adds nothing for itself: one holding the
// string "ab" and an int64 adds 2 + kFixedValueBytes.
Status checkFieldValue(const QJsonValue &value, qint64 &contentBytes, bool insideList)
{
    if (!value.isObject())
        return badValue(QStringLiteral("a field value must be an object"));
    JsonReader reader(value.toObject(), {"type", "value"}, QStringLiteral("field value"));
    const QString type = reader.string("type");
    if (reader.failed())
        return reader.error();
    if (!reader.has("value"))
        return badValue(QStringLiteral("a field value needs \"value\""));
    const QJsonValue inner = reader.raw().value(QLatin1String("value"));
    if (type == QLatin1String("int64")) {
        // An int64 travels as text because a double holds whole numbers exactly only up to 2^53.
        if (!inner.isString() || !isInt64Text(inner.toString()))
            return badValue(QStringLiteral("an int64 is a decimal string"));
        contentBytes += kFixedValueBytes;
    } else if (type == QLatin1String("double")) {
        if (!inner.isDouble() || !std::isfinite(inner.toDouble()))
            return badValue(QStringLiteral("a double is a finite number"));
        contentBytes += kFixedValueBytes;
    } else if (type == QLatin1String("string")) {
        if (!inner.isString())
            return badValue(QStringLiteral("a string value must be a string"));
        contentBytes += utf8Length(inner.toString());
    } else if (type == QLatin1String("date")) {
        const double ms = inner.toDouble();
        if (!inner.isDouble() || !std::isfinite(ms) || ms != std::floor(ms) || std::fabs(ms) > 8.64e15)
            return badValue(QStringLiteral("a date is whole milliseconds since 1970"));
        contentBytes += kFixedValueBytes;
    } else if (type == QLatin1String("bytes")) {
        if (!inner.isString())
            return badValue(QStringLiteral("bytes are a base64 string"));
        const auto decoded = QByteArray::fromBase64Encoding(inner.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Qt decodes base64 without its padding too; the length test refuses that. "QQ==" passes
        // and counts 1 byte, "QQ" is refused. Characters outside Latin-1 have become '?' by now,
        // which the decoder rejects.
        if (!decoded || inner.toString().size() % 4 != 0)
            return badValue(QStringLiteral("bytes are not valid base64"));
        contentBytes += decoded.decoded.size();
    } else if (type == QLatin1String("asset")) {
        if (!inner.isObject())
            return badValue(QStringLiteral("an asset value is an object"));
        JsonReader asset(inner.toObject(), {"sha256", "size"}, QStringLiteral("asset"));
        const QString hash = asset.string("sha256");
        const auto size = asset.integer("size", 0, qint64(1) << 50);
        if (asset.failed())
            return asset.error();
        if (!isValidSha256Hex(hash) || !size)
            return badValue(QStringLiteral("an asset names its SHA-256 in lower-case hex and its size"));
        // The size an asset states is not added: its bytes do not count towards the record's
        // content here.
        contentBytes += kFixedValueBytes;
    } else if (type == QLatin1String("reference")) {
        if (Status status = checkLink(inner); !status)
            return status;
        contentBytes += kFixedValueBytes;
    } else if (type == QLatin1String("list")) {
        // This also bounds the recursion: elements are checked with `insideList` true, so it goes
        // one level deep at most.
        if (insideList)
            return badValue(QStringLiteral("lists do not nest"));
        if (!inner.isArray())
            return badValue(QStringLiteral("a list value is an array"));
        const QJsonArray elements = inner.toArray();
        // Counted before an element is looked at, so an overlong list costs no further checks. An
        // empty list passes.
        if (elements.size() > kMaxListElements)
            return makeError(ErrorCode::LimitExceeded, QStringLiteral("a list holds more than %1 elements").arg(kMaxListElements));
        for (const QJsonValue &element : elements) {
            if (Status status = checkFieldValue(element, contentBytes, true); !status)
                return status;
        }
    } else {
        // The type comes from the request, so no more than 32 characters of it are repeated in the
        // message.
        return badValue(QStringLiteral("unknown value type \"%1\"").arg(type.left(32)));
    }
    return success();
}

namespace {

// References are appended, so two fields naming the same record give two links; asset hashes go
// into a set, so a repeated one is kept once.
void collectLinks(const QJsonObject &value, FieldLinks &links)
{
    const QString type = value.value(QLatin1String("type")).toString();
    const QJsonValue inner = value.value(QLatin1String("value"));
    if (type == QLatin1String("reference")) {
        const QJsonObject ref = inner.toObject();
        links.references.append(Link{ref.value(QLatin1String("recordName")).toString(),
                                     ref.value(QLatin1String("action")).toString() == QLatin1String("deleteSelf")});
    } else if (type == QLatin1String("asset")) {
        links.assetHashes.insert(inner.toObject().value(QLatin1String("sha256")).toString());
    } else if (type == QLatin1String("list")) {
        for (const QJsonValue &element : inner.toArray())
            collectLinks(element.toObject(), links);
    }
}

// Types of equal rank can be ordered against each other. The ranks do not order the types
// themselves: compareValues just tests them for equality, and -1 marks a type without an order.
int typeRank(const QString &type)
{
    if (type == QLatin1String("int64") || type == QLatin1String("double"))
        return 0;
    if (type == QLatin1String("string"))
        return 1;
    if (type == QLatin1String("date"))
        return 2;
    return -1;
}

}  // namespace

FieldLinks linksOf(const QJsonObject &fields)
{
    FieldLinks links;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        collectLinks(it.value().toObject(), links);
    return links;
}

std::optional<int> compareValues(const QJsonValue &left, const QJsonValue &right)
{
    const QJsonObject a = left.toObject();
    const QJsonObject b = right.toObject();
    const QString typeA = a.value(QLatin1String("type")).toString();
    const QString typeB = b.value(QLatin1String("type")).toString();
    const int rank = typeRank(typeA);
    // Types without an order, such as bytes or lists, can still be equal, which gives 0 when the
    // whole objects match. A string against a date has ranks 1 and 2 and gives none.
    if (rank < 0 || rank != typeRank(typeB)) {
        if (typeA == typeB && a == b)
            return 0;
        return std::nullopt;
    }
    const QJsonValue va = a.value(QLatin1String("value"));
    const QJsonValue vb = b.value(QLatin1String("value"));
    if (rank == 0) {
        // Two int64 values are compared as integers: 9007199254740993 and 9007199254740992 would
        // be equal as doubles.
        if (typeA == QLatin1String("int64") && typeB == QLatin1String("int64")) {
            const qint64 x = va.toString().toLongLong();
            const qint64 y = vb.toString().toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // At least one side is a double here: int64 3 against double 3.5 becomes 3.0 against 3.5
        // and gives -1.
        const double x = typeA == QLatin1String("int64") ? double(va.toString().toLongLong()) : va.toDouble();
        const double y = typeB == QLatin1String("int64") ? double(vb.toString().toLongLong()) : vb.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (rank == 1) {
        // Compares UTF-16 code units, without regard to locale, so "B" comes before "a". The
        // result may be any number, hence the reduction to its sign.
        const int c = va.toString().compare(vb.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double x = va.toDouble();
    const double y = vb.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace recordservice
