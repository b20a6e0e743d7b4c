/*
 * Turns archive bytes back into an ArchiveValue. The header is checked first, then a Decoder walks
 * the CBOR body once by recursive descent, going from readValue to a reader for each kind of item
 * and back into readValue for nested ones. The readers share one stream position, one running
 * element count and one error text. Each returns an empty optional on failure, which its callers
 * pass straight up, so the first error ends the whole decode. Typed objects go through the
 * registry as soon as their fields are read, so inner objects are rebuilt before the ones that
 * hold them.
 */
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveFormat.h"

#include <QCborStreamReader>
#include <QTimeZone>

#include <array>
#include <cstring>
#include <cmath>
#include <limits>
#include <optional>

namespace foundation {

namespace {

// Every NaN reads as the one quiet NaN: conversions on the way back out may quiet a signalling NaN or
// drop its payload, and a value must encode to what it decoded from.
template <typename F> F canonicalNaN(F value)
{
    return std::isnan(value) ? std::numeric_limits<F>::quiet_NaN() : value;
}


using namespace archive_format;

// Serves both signs. A negative CBOR integer with argument n means -1 - n, so n = 2^63 - 1 gives
// -2^63, the lowest qint64.
constexpr quint64 kMaxInteger = quint64(std::numeric_limits<qint64>::max());

// Reads one archive body with QCborStreamReader, checking every declared length against the bytes
// that remain before anything is allocated, so hostile input costs at most its own size.
class Decoder {
public:
    // The registry is held by reference and must outlive the decoder; the limits are copied. The
    // size is that of the body without the header, matching the offsets the reader reports.
    Decoder(const QByteArray &cbor, const ArchiveRegistry &registry, const ArchiveLimits &limits)
        : m_reader(cbor), m_size(cbor.size()), m_registry(registry), m_limits(limits)
    {
    }

    // Reads the one root value at level 1. The reader is used up by this, so a decoder serves for
    // a single call.
    ArchiveResult<ArchiveValue> decode()
    {
        std::optional<ArchiveValue> value = readValue(1);
        // The reader stops after one complete item, so bytes left over would go unnoticed without
        // this comparison.
        if (value && m_reader.currentOffset() != m_size) {
            fail(QStringLiteral("trailing bytes after the archived value"));
            value.reset();
        }
        if (!value) {
            return ArchiveError{m_error};
        }
        return std::move(*value);
    }

private:
    // Records the first error, with the archive offset where it was found. Always returns nullopt.
    std::nullopt_t fail(const QString &message)
    {
        // Later failures do not replace the message, so the one closest to the cause survives
        // while the calls unwind.
        if (m_error.isEmpty()) {
            m_error =
                QStringLiteral("at byte %1: %2").arg(kHeaderSize + m_reader.currentOffset()).arg(message);
        }
        return std::nullopt;
    }

    // For failures found by the reader itself; its own error text is added in brackets.
    std::nullopt_t failReader(const QString &what)
    {
        return fail(QStringLiteral("%1 (%2)").arg(what, m_reader.lastError().toString()));
    }

    std::nullopt_t failExpected(const QString &what) { return fail(QStringLiteral("expected %1").arg(what)); }

    // Counted from the start of the current item, its own length bytes included. The bound is
    // therefore slightly generous, and a container that just passes can still run out of input
    // later, which the reader then reports.
    quint64 remainingBytes() const { return quint64(m_size - m_reader.currentOffset()); }

    // Called for each value and also for each dictionary key. A dictionary of three integers costs
    // 1 + 3 + 3 = 7. Exactly maxElements are accepted; the next one fails.
    bool countElement()
    {
        if (++m_elements > m_limits.maxElements) {
            fail(QStringLiteral("more than %1 values").arg(m_limits.maxElements));
            return false;
        }
        return true;
    }

    // Steps off a number, simple value or tag, so its content must be taken out before this call.
    // Strings and containers do not need it: reading a string to its end, or leaving a container,
    // already moves the reader on.
    bool advance()
    {
        if (!m_reader.next()) {
            failReader(QStringLiteral("malformed data"));
            return false;
        }
        return true;
    }

    // The declared length of the current string or container, refused when it is indefinite or when
    // the remaining input cannot hold that many items of minItemSize bytes.
    std::optional<quint64> checkedLength(quint64 minItemSize)
    {
        // Must come first, because length() has a meaning only when the length was declared.
        if (!m_reader.isLengthKnown()) {
            return fail(QStringLiteral("indefinite-length items are not used"));
        }
        const quint64 length = m_reader.length();
        // Dividing the remaining bytes avoids the overflow that multiplying a huge declared length
        // could cause. With 10 bytes left and 2 per item, a length of 5 passes and 6 is refused.
        if (length > remainingBytes() / minItemSize) {
            return fail(QStringLiteral("declared length %1 exceeds the remaining %2 bytes")
                            .arg(length)
                            .arg(remainingBytes()));
        }
        return length;
    }

    // CBOR integers reach further than qint64 in both directions, so both branches check the range
    // before converting.
    std::optional<qint64> readInteger()
    {
        if (m_reader.isUnsignedInteger()) {
            const quint64 value = m_reader.toUnsignedInteger();
            if (value > kMaxInteger) {
                return fail(QStringLiteral("integer out of range"));
            }
            if (!advance()) {
                return std::nullopt;
            }
            return qint64(value);
        }
        if (m_reader.isNegativeInteger()) {
            // The encoded argument n stands for -1 - n; QCborNegativeInteger holds n + 1, modulo 2^64.
            const quint64 argument = quint64(m_reader.toNegativeInteger()) - 1u;
            // For -5 the encoded argument is 4: Qt holds 5, less 1 is 4, and -1 - 4 gives -5
            // below. For the lowest CBOR integer, -2^64, Qt's value wraps to 0 and the subtraction
            // wraps back to 2^64 - 1, which is refused here.
            if (argument > kMaxInteger) {
                return fail(QStringLiteral("integer out of range"));
            }
            if (!advance()) {
                return std::nullopt;
            }
            return -1 - qint64(argument);
        }
        return failExpected(QStringLiteral("an integer"));
    }

    // Reads string values, dictionary keys and class names. The type is checked here because for
    // the last two no caller has looked at it yet.
    std::optional<QString> readText()
    {
        if (!m_reader.isString()) {
            return failExpected(QStringLiteral("a text string"));
        }
        if (!checkedLength(1)) {
            return std::nullopt;
        }
        QString text;
        auto chunk = m_reader.readString();
        // The loop has to run until the status is no longer Ok: the call that reports the end of
        // the string is also the one that moves the reader to the next item.
        while (chunk.status == QCborStreamReader::Ok) {
            text += chunk.data;
            chunk = m_reader.readString();
        }
        if (chunk.status == QCborStreamReader::Error) {
            return failReader(QStringLiteral("unreadable text string"));
        }
        return text;
    }

    // Has no type check of its own; readValue calls it only when the current item is a byte
    // string.
    std::optional<QByteArray> readBytes()
    {
        if (!checkedLength(1)) {
            return std::nullopt;
        }
        QByteArray bytes;
        auto chunk = m_reader.readByteArray();
        while (chunk.status == QCborStreamReader::Ok) {
            bytes += chunk.data;
            chunk = m_reader.readByteArray();
        }
        if (chunk.status == QCborStreamReader::Error) {
            return failReader(QStringLiteral("unreadable byte string"));
        }
        return bytes;
    }

    bool enterContainer()
    {
        if (!m_reader.enterContainer()) {
            failReader(QStringLiteral("malformed container"));
            return false;
        }
        return true;
    }

    // Closes a container after its declared items were read and puts the reader on the item that
    // follows it.
    bool leaveContainer()
    {
        if (m_reader.hasNext()) {
            fail(QStringLiteral("container holds more items than declared"));
            return false;
        }
        if (!m_reader.leaveContainer()) {
            failReader(QStringLiteral("malformed container"));
            return false;
        }
        return true;
    }

    // Asked before each item in a container, so that a shortage is reported as such and not as a
    // wrong type.
    bool hasNextItem()
    {
        if (!m_reader.hasNext()) {
            fail(QStringLiteral("container holds fewer items than declared"));
            return false;
        }
        return true;
    }

    std::optional<ArchiveValue> readArray(int depth)
    {
        // An item takes at least one byte, so the count cannot exceed the remaining bytes. That
        // also bounds the reserve below.
        const std::optional<quint64> count = checkedLength(1);
        if (!count || !enterContainer()) {
            return std::nullopt;
        }
        ArchiveArray array;
        array.reserve(qsizetype(*count));
        for (quint64 i = 0; i < *count; ++i) {
            if (!hasNextItem()) {
                return std::nullopt;
            }
            // Items lie one level below their array. With the default limit of 64, an empty array
            // at level 64 is accepted, but an item inside it would be at level 65 and is refused.
            std::optional<ArchiveValue> element = readValue(depth + 1);
            if (!element) {
                return std::nullopt;
            }
            array.append(std::move(*element));
        }
        if (!leaveContainer()) {
            return std::nullopt;
        }
        return ArchiveValue(array);
    }

    // A dictionary at the given depth; its values lie one level deeper.
    std::optional<ArchiveDictionary> readDictionary(int depth)
    {
        if (!m_reader.isMap()) {
            return failExpected(QStringLiteral("a dictionary"));
        }
        // The length of a map counts pairs, and a pair takes at least two bytes, one for the key
        // and one for the value.
        const std::optional<quint64> count = checkedLength(2);
        if (!count || !enterContainer()) {
            return std::nullopt;
        }
        ArchiveDictionary dictionary;
        for (quint64 i = 0; i < *count; ++i) {
            // The key is counted here; its value is counted by readValue.
            if (!hasNextItem() || !countElement()) {
                return std::nullopt;
            }
            std::optional<QString> key = readText();
            if (!key) {
                return std::nullopt;
            }
            // Checked before the value is read. Letting a repeated key through would make one of
            // the two values vanish silently.
            if (dictionary.contains(*key)) {
                return fail(QStringLiteral("duplicate dictionary key '%1'").arg(*key));
            }
            if (!hasNextItem()) {
                return std::nullopt;
            }
            std::optional<ArchiveValue> value = readValue(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            dictionary.insert(*key, std::move(*value));
        }
        if (!leaveContainer()) {
            return std::nullopt;
        }
        return dictionary;
    }

    // The payload of a colour, point, size or rect: an array of exactly N floats of type F.
    template <typename F, size_t N> std::optional<std::array<F, N>> readFloats(const char *what)
    {
        // Picks the CBOR float width from F: single for float, double for the other type used
        // here.
        constexpr bool kSingle = sizeof(F) == sizeof(float);
        constexpr auto kFloatType = kSingle ? QCborStreamReader::Float : QCborStreamReader::Double;
        const auto failPayload = [&] {
            return failExpected(QStringLiteral("%1: an array of %2 %3-precision floats")
                                    .arg(QLatin1String(what))
                                    .arg(N)
                                    .arg(kSingle ? QLatin1String("single") : QLatin1String("double")));
        };
        // The length must be exactly N, so the loop below needs neither a reservation nor the
        // element count: the whole payload counts as the one value that readValue has already
        // counted.
        if (!m_reader.isArray() || !m_reader.isLengthKnown() || m_reader.length() != N) {
            return failPayload();
        }
        if (!enterContainer()) {
            return std::nullopt;
        }
        std::array<F, N> values{};
        for (F &value : values) {
            if (!hasNextItem()) {
                return std::nullopt;
            }
            // No conversion between widths or from integers: a point written with the integer 0
            // for a coordinate is refused.
            if (m_reader.type() != kFloatType) {
                return failPayload();
            }
            if constexpr (kSingle) {
                value = canonicalNaN(m_reader.toFloat());
            } else {
                value = canonicalNaN(m_reader.toDouble());
            }
            if (!advance()) {
                return std::nullopt;
            }
        }
        if (!leaveContainer()) {
            return std::nullopt;
        }
        return values;
    }

    std::optional<ArchiveValue> readDate()
    {
        // readInteger would refuse other types too, but with a message that does not mention the
        // date.
        if (!m_reader.isInteger()) {
            return failExpected(QStringLiteral("date: an integer of milliseconds"));
        }
        const std::optional<qint64> milliseconds = readInteger();
        if (!milliseconds) {
            return std::nullopt;
        }
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC);
        // A count that fits in 64 bits can still lie outside the range QDateTime covers.
        if (!date.isValid()) {
            return fail(QStringLiteral("date out of range"));
        }
        return ArchiveValue(date);
    }

    // An object is an array of class name, version and fields, in that order. The steps below must
    // follow it, since the stream is read only forwards.
    std::optional<ArchiveValue> readObject(int depth)
    {
        const QString expected = QStringLiteral("object: an array of class name, version and fields");
        if (!m_reader.isArray() || !m_reader.isLengthKnown() || m_reader.length() != 3) {
            return failExpected(expected);
        }
        if (!enterContainer() || !hasNextItem()) {
            return std::nullopt;
        }
        std::optional<QString> className = readText();
        if (!className || !hasNextItem()) {
            return std::nullopt;
        }
        if (className->isEmpty()) {
            return fail(QStringLiteral("object without a class name"));
        }
        if (!m_reader.isUnsignedInteger()) {
            return failExpected(QStringLiteral("object: a positive version"));
        }
        const quint64 version = m_reader.toUnsignedInteger();
        // Limited to the range of int so that the cast further down cannot change the number.
        if (version < 1 || version > quint64(std::numeric_limits<int>::max())) {
            return fail(
                QStringLiteral("object of class '%1' has invalid version %2").arg(*className).arg(version));
        }
        if (!advance() || !hasNextItem()) {
            return std::nullopt;
        }
        // Kept for the error message: by the time the registry has judged the fields, the reader
        // stands beyond the object.
        const qint64 fieldsOffset = m_reader.currentOffset();
        // The fields take the object's own depth, so an object and its dictionary form one level
        // and the field values lie at depth + 1. The dictionary itself is not counted as an
        // element, but its keys and values are.
        std::optional<ArchiveDictionary> fields = readDictionary(depth);
        if (!fields || !leaveContainer()) {
            return std::nullopt;
        }
        ArchiveResult<ArchiveObject> object =
            m_registry.decodeObject(ArchiveObject{*className, int(version), std::move(*fields), {}});
        if (!object) {
            // Written directly because fail() would give the reader's present offset. No earlier
            // message can be lost, as any earlier failure would have returned already.
            m_error =
                QStringLiteral("at byte %1: %2").arg(kHeaderSize + fieldsOffset).arg(object.error().message);
            return std::nullopt;
        }
        return ArchiveValue(std::move(object).value());
    }

    std::optional<ArchiveValue> readTagged(int depth)
    {
        // The tag has to be read before advancing, which puts the reader on the tagged item.
        // Errors below therefore give the offset of that item, not of the tag.
        const quint64 tag = quint64(m_reader.toTag());
        if (!advance()) {
            return std::nullopt;
        }
        // A tag and its payload make one value at one level. Each payload reader insists on its
        // own item type, so a tag directly on another tag is refused.
        switch (tag) {
        case kDateTag:
            return readDate();
        case kColorTag: {
            const auto c = readFloats<float, 4>("colour");
            return c ? std::optional<ArchiveValue>(ArchiveColor{(*c)[0], (*c)[1], (*c)[2], (*c)[3]})
                     : std::nullopt;
        }
        case kPointTag: {
            const auto p = readFloats<double, 2>("point");
            return p ? std::optional<ArchiveValue>(QPointF((*p)[0], (*p)[1])) : std::nullopt;
        }
        case kSizeTag: {
            const auto s = readFloats<double, 2>("size");
            return s ? std::optional<ArchiveValue>(QSizeF((*s)[0], (*s)[1])) : std::nullopt;
        }
        case kRectTag: {
            const auto r = readFloats<double, 4>("rect");
            // The order is x, y, width, height.
            return r ? std::optional<ArchiveValue>(QRectF((*r)[0], (*r)[1], (*r)[2], (*r)[3])) : std::nullopt;
        }
        case kObjectTag:
            return readObject(depth);
        default:
            return fail(QStringLiteral("unknown tag %1").arg(tag));
        }
    }

    // The entry point for the root and for every nested value. On success the reader stands just
    // after the value; on failure the error text has been set.
    std::optional<ArchiveValue> readValue(int depth)
    {
        // Tested before anything is read, which also bounds how deep the recursion can go.
        if (depth > m_limits.maxDepth) {
            return fail(QStringLiteral("values nested deeper than %1 levels").arg(m_limits.maxDepth));
        }
        if (!countElement()) {
            return std::nullopt;
        }
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger: {
            const std::optional<qint64> value = readInteger();
            return value ? std::optional<ArchiveValue>(*value) : std::nullopt;
        }
        case QCborStreamReader::ByteArray: {
            std::optional<QByteArray> bytes = readBytes();
            return bytes ? std::optional<ArchiveValue>(*bytes) : std::nullopt;
        }
        case QCborStreamReader::String: {
            std::optional<QString> text = readText();
            return text ? std::optional<ArchiveValue>(*text) : std::nullopt;
        }
        case QCborStreamReader::Array:
            return readArray(depth);
        case QCborStreamReader::Map: {
            std::optional<ArchiveDictionary> dictionary = readDictionary(depth);
            return dictionary ? std::optional<ArchiveValue>(*dictionary) : std::nullopt;
        }
        case QCborStreamReader::Tag:
            return readTagged(depth);
        case QCborStreamReader::SimpleType:
            return readSimple();
        case QCborStreamReader::Float16:
            return fail(QStringLiteral("half-precision floats are not used"));
        case QCborStreamReader::Float: {
            // Read before advance(), after which the reader no longer stands on this number.
            const float value = canonicalNaN(m_reader.toFloat());
            return advance() ? std::optional<ArchiveValue>(value) : std::nullopt;
        }
        case QCborStreamReader::Double: {
            const double value = canonicalNaN(m_reader.toDouble());
            return advance() ? std::optional<ArchiveValue>(value) : std::nullopt;
        }
        case QCborStreamReader::Invalid:
            // The reader gives this type when it finds no readable item, as when the input ends
            // too early. Its last error is added to the message below.
            break;
        }
        return failReader(QStringLiteral("malformed or truncated data"));
    }

    std::optional<ArchiveValue> readSimple()
    {
        // Left as it is for null. Booleans replace it, and other simple values, CBOR's undefined
        // among them, are refused.
        ArchiveValue value;
        if (m_reader.isBool()) {
            value = m_reader.toBool();
        } else if (!m_reader.isNull()) {
            return fail(QStringLiteral("unsupported simple value %1").arg(int(m_reader.toSimpleType())));
        }
        return advance() ? std::optional<ArchiveValue>(value) : std::nullopt;
    }

    QCborStreamReader m_reader;
    // Length of the body, fixed at construction; offsets are compared with it.
    qint64 m_size;
    const ArchiveRegistry &m_registry;
    ArchiveLimits m_limits;
    // Running total for the whole archive, not reset for nested containers.
    qint64 m_elements = 0;
    // Empty until something fails; fail() relies on that to recognise the first error.
    QString m_error;
};

}  // namespace

ArchiveResult<ArchiveValue> decodeArchive(const QByteArray &data, const ArchiveRegistry &registry,
                                          const ArchiveLimits &limits)
{
    // The size test comes first so that neither the comparison nor the version byte below reads
    // past the end of short input.
    if (data.size() < kHeaderSize || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0) {
        return ArchiveError{QStringLiteral("not an archive")};
    }
    // Unsigned, so that a version byte above 127 does not turn negative and slip under the
    // comparison below.
    const quint8 version = quint8(data.at(sizeof kMagic));
    if (version == 0) {
        return ArchiveError{QStringLiteral("invalid archive format version 0")};
    }
    // Versions from 1 up to the supported one pass, and all of them are read by the same decoder.
    if (version > kFormatVersion) {
        return ArchiveError{QStringLiteral("archive format version %1 is newer than the supported version %2")
                                .arg(version)
                                .arg(kFormatVersion)};
    }
    // A header alone gets its own message instead of the reader's complaint about truncated data.
    if (data.size() == kHeaderSize) {
        return ArchiveError{QStringLiteral("archive holds no value")};
    }
    // The decoder sees only the body, so its offset 0 is the first byte after the header; its
    // error messages add the header size back.
    Decoder decoder(data.sliced(kHeaderSize), registry, limits);
    return decoder.decode();
}

}  // namespace foundation
