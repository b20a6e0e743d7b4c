/*
 * Encodes history archives by appending bytes to a buffer: a header, then one CBOR map of values
 * or one CBOR array of byte strings. The append helpers build on appendHead, and those that can
 * meet an unsupported value report it by returning false. BytesArrayArchiveBuilder collects
 * finished items and puts header and array head in front only in archive(), because the head needs
 * the final count. Values outside the flat kinds are left to encodeValueArchive or to the caller.
 */
#include "persistence/history/HistoryArchiveWriter.h"

#include "platform/foundation/archive/ArchiveFormat.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace persistence {

namespace {

namespace format = foundation::archive_format;

// CBOR major types.
enum class Major : quint8 { Unsigned = 0, Negative = 1, Bytes = 2, Text = 3, Array = 4, Map = 5 };

// A CBOR head: the major type with its argument in the shortest form.
void appendHead(QByteArray &out, Major major, quint64 argument)
{
    // The major type fills the top three bits; the low five hold a small argument or a code for
    // the bytes that follow. A text of 5 bytes starts with 0x65, one of 300 bytes with 0x79 0x01
    // 0x2C.
    const auto initial = [&](quint8 additional) { out.append(char((quint8(major) << 5) | additional)); };
    if (argument < 24) {
        initial(quint8(argument));
    } else if (argument <= 0xFF) {
        initial(24);
        out.append(char(argument));
    } else if (argument <= 0xFFFF) {
        initial(25);
        const quint16 value = qToBigEndian(quint16(argument));
        out.append(reinterpret_cast<const char *>(&value), sizeof value);
    } else if (argument <= 0xFFFFFFFFu) {
        initial(26);
        const quint32 value = qToBigEndian(quint32(argument));
        out.append(reinterpret_cast<const char *>(&value), sizeof value);
    } else {
        initial(27);
        const quint64 value = qToBigEndian(argument);
        out.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
}

void appendHeader(QByteArray &out)
{
    out.append(format::kMagic, sizeof format::kMagic);
    out.append(char(format::kFormatVersion));
}

// A high surrogate followed by a low one is a pair and is stepped over as a whole. A high one at
// the end, or a low one without a high one before it, counts as unpaired; UTF-8 cannot express it.
bool hasUnpairedSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// On false nothing has been appended, since the surrogate check comes before the head is written.
bool appendText(QByteArray &out, const QString &text)
{
    // Keys and most values (record names, types, colours) are ASCII: their bytes are their characters,
    // written without a UTF-8 copy of each.
    if (isAscii(text)) {
        appendHead(out, Major::Text, quint64(text.size()));
        const qsizetype start = out.size();
        out.resize(start + text.size());
        // The pointer is taken after the resize, which may move the buffer.
        char *bytes = out.data() + start;
        for (const QChar c : text)
            *bytes++ = char(c.unicode());
        return true;
    }
    if (hasUnpairedSurrogate(text))
        return false;
    const QByteArray utf8 = text.toUtf8();
    // The length counts UTF-8 bytes, not UTF-16 units: "é" is one QChar but is written as 0x62
    // 0xC3 0xA9.
    appendHead(out, Major::Text, quint64(utf8.size()));
    out.append(utf8);
    return true;
}

void appendBytes(QByteArray &out, const QByteArray &bytes)
{
    appendHead(out, Major::Bytes, quint64(bytes.size()));
    out.append(bytes);
}

// Bits must be as wide as Float, since sizeof bits bytes are copied out of the value. The bit
// pattern is kept exactly and written big-endian: 1.0f gives 0xFA 0x3F 0x80 0x00 0x00.
template <typename Bits, typename Float>
void appendFloat(QByteArray &out, char initial, Float value)
{
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToBigEndian(bits);
    out.append(initial);
    out.append(reinterpret_cast<const char *>(&bits), sizeof bits);
}

bool appendValue(QByteArray &out, const foundation::ArchiveValue &value)
{
    using Type = foundation::ArchiveValue::Type;
    switch (value.type()) {
    case Type::Null:
        out.append(char(0xF6));
        return true;
    case Type::Bool:
        out.append(char(value.toBool() ? 0xF5 : 0xF4));
        return true;
    case Type::Integer: {
        // CBOR stores a negative n as -1 - n, which is the bitwise complement: -5 becomes 4 and is
        // written as 0x24. The complement also holds for the smallest qint64, where negating would
        // overflow.
        const qint64 integer = value.toInteger();
        if (integer >= 0)
            appendHead(out, Major::Unsigned, quint64(integer));
        else
            appendHead(out, Major::Negative, ~quint64(integer));  // -1 - integer
        return true;
    }
    case Type::Float32:
        appendFloat<quint32>(out, char(0xFA), value.toFloat());
        return true;
    case Type::Float64:
        appendFloat<quint64>(out, char(0xFB), value.toDouble());
        return true;
    case Type::String:
        return appendText(out, value.toString());
    case Type::Bytes:
        appendBytes(out, value.toBytes());
        return true;
    default:
        return false;
    }
}

// Writes the flat archive of the values after what `out` holds; false when they are not flat (`out`
// then holds a part of it).
bool appendFlatValueArchive(QByteArray &out, const ValueArchive &values)
{
    appendHeader(out);
    appendHead(out, Major::Map, quint64(values.size()));
    // QMap's order is the format's ascending key order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!appendText(out, it.key()) || !appendValue(out, it.value()))
            return false;
    }
    return true;
}

}  // namespace

// Has to accept the same kinds as appendValue, or a value reported as flat would fail to encode.
// It looks at values only; an unpaired surrogate in a key still makes encodeFlatValueArchive
// answer nothing.
bool isFlatValue(const foundation::ArchiveValue &value)
{
    using Type = foundation::ArchiveValue::Type;
    switch (value.type()) {
    case Type::Null:
    case Type::Bool:
    case Type::Integer:
    case Type::Float32:
    case Type::Float64:
    case Type::Bytes:
        return true;
    case Type::String:
        return !hasUnpairedSurrogate(value.toString());
    default:
        return false;
    }
}

std::optional<QByteArray> encodeFlatValueArchive(const ValueArchive &values)
{
    QByteArray out;
    // The 24 bytes per value are an estimate; longer values only make the buffer grow.
    out.reserve(format::kHeaderSize + 16 + 24 * values.size());
    if (!appendFlatValueArchive(out, values))
        return std::nullopt;
    return out;
}

QByteArray encodeBytesArrayArchive(const QList<QByteArray> &items)
{
    // Nine bytes is the longest head, one initial byte and an eight-byte argument, so this size is
    // an upper bound.
    qsizetype size = format::kHeaderSize + 9;
    for (const QByteArray &item : items)
        size += 9 + item.size();
    QByteArray out;
    out.reserve(size);
    appendHeader(out);
    appendHead(out, Major::Array, quint64(items.size()));
    for (const QByteArray &item : items)
        appendBytes(out, item);
    return out;
}

void BytesArrayArchiveBuilder::reserve(qsizetype items, qsizetype itemSize)
{
    // Three bytes cover the head of an item of up to 65535 bytes.
    m_items.reserve(items * (itemSize + 3));
}

void BytesArrayArchiveBuilder::append(const QByteArray &item)
{
    appendBytes(m_items, item);
    ++m_count;
}

void BytesArrayArchiveBuilder::appendValueArchive(const ValueArchive &values)
{
    m_scratch.resize(0);  // keeps its capacity
    if (appendFlatValueArchive(m_scratch, values)) {
        appendBytes(m_items, m_scratch);
        ++m_count;
    } else {
        // The partial encoding stays in m_scratch and m_items is still untouched, so the general
        // encoder can supply the whole item. append counts it, which keeps m_count right on both
        // paths.
        append(encodeValueArchive(values));
    }
}

// Keys are written in the given order as they stand, with no check for order, duplicates or valid
// UTF-8, so the caller has to ensure these. The key pointers must not be null and must stay valid
// during the call.
bool BytesArrayArchiveBuilder::appendFlatEntries(const std::vector<FlatEntry> &entries)
{
    m_scratch.resize(0);  // keeps its capacity
    appendHeader(m_scratch);
    appendHead(m_scratch, Major::Map, quint64(entries.size()));
    for (const auto &[key, value] : entries) {
        appendHead(m_scratch, Major::Text, quint64(key->size()));
        m_scratch.append(*key);
        if (!appendValue(m_scratch, value))
            return false;
    }
    // Only a complete item leaves m_scratch, so an early false leaves the items and the count as
    // they were.
    appendBytes(m_items, m_scratch);
    ++m_count;
    return true;
}

QByteArray BytesArrayArchiveBuilder::archive() const
{
    QByteArray out;
    out.reserve(format::kHeaderSize + 9 + m_items.size());
    appendHeader(out);
    // Two items give the head 0x82, an empty builder 0x80. The head is made afresh on each call,
    // so items may be appended and the archive taken again.
    appendHead(out, Major::Array, quint64(m_count));
    out.append(m_items);
    return out;
}

}  // namespace persistence
