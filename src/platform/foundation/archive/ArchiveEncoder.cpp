/*
 * Turns an ArchiveValue tree into the bytes of an archive: a five-byte header, then one CBOR item.
 * encodeArchive streams the body first, and writeValue picks the CBOR form from the value's type,
 * calling itself for array elements and writeDictionary for maps and object fields. Types that
 * CBOR does not tell apart by itself, such as points and sizes, get a tag from ArchiveFormat.h
 * before their content.
 */
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveFormat.h"

#include <QCborStreamWriter>

namespace foundation {

namespace {

using namespace archive_format;

constexpr qsizetype kInitialBodyCapacity = 256;

// Declared ahead because writeDictionary and writeValue call each other.
void writeValue(QCborStreamWriter &writer, const ArchiveValue &value);

void writeDictionary(QCborStreamWriter &writer, const ArchiveDictionary &dictionary)
{
    // The entry count is written before the entries, so the loop must append exactly one key and
    // one value for each.
    writer.startMap(quint64(dictionary.size()));
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        writer.append(QStringView(it.key()));
        writeValue(writer, it.value());
    }
    writer.endMap();
}

void writeDoubles(QCborStreamWriter &writer, quint64 tag, std::initializer_list<double> values)
{
    // A tag applies to the next item only, so it has to come directly before the array. A point
    // (1, 2) takes 24 bytes: 5 for the tag, 1 for the array head and 9 for each double.
    writer.append(QCborTag(tag));
    writer.startArray(quint64(values.size()));
    for (double value : values) {
        writer.append(value);
    }
    writer.endArray();
}

void writeValue(QCborStreamWriter &writer, const ArchiveValue &value)
{
    using Type = ArchiveValue::Type;
    // There is no default case, so a compiler's switch warning can point out a new type without an
    // encoding. A type that wrote nothing would leave the surrounding array or map one item short.
    switch (value.type()) {
    case Type::Null:
        writer.appendNull();
        break;
    case Type::Bool:
        writer.append(value.toBool());
        break;
    case Type::Integer:
        writer.append(value.toInteger());
        break;
    case Type::Float32:
        writer.append(value.toFloat());
        break;
    case Type::Float64:
        writer.append(value.toDouble());
        break;
    case Type::String:
        writer.append(QStringView(value.toString()));
        break;
    case Type::Bytes:
        writer.append(value.toBytes());
        break;
    case Type::Date:
        writer.append(QCborTag(kDateTag));
        writer.append(value.toDate().toMSecsSinceEpoch());
        break;
    case Type::Array: {
        const ArchiveArray array = value.toArray();
        writer.startArray(quint64(array.size()));
        for (const ArchiveValue &element : array) {
            writeValue(writer, element);
        }
        writer.endArray();
        break;
    }
    case Type::Dictionary:
        writeDictionary(writer, value.toDictionary());
        break;
    // Not sent through writeDoubles, which would widen the components: the format has single
    // floats here.
    case Type::Color: {
        const ArchiveColor color = value.toArchiveColor();
        writer.append(QCborTag(kColorTag));
        writer.startArray(4);
        writer.append(color.red);
        writer.append(color.green);
        writer.append(color.blue);
        writer.append(color.alpha);
        writer.endArray();
        break;
    }
    case Type::Point: {
        const QPointF point = value.toPoint();
        writeDoubles(writer, kPointTag, {point.x(), point.y()});
        break;
    }
    case Type::Size: {
        const QSizeF size = value.toSize();
        writeDoubles(writer, kSizeTag, {size.width(), size.height()});
        break;
    }
    case Type::Rect: {
        const QRectF rect = value.toRect();
        writeDoubles(writer, kRectTag, {rect.x(), rect.y(), rect.width(), rect.height()});
        break;
    }
    case Type::Object: {
        const ArchiveObject &object = value.toObject();
        writer.append(QCborTag(kObjectTag));
        // The three items are positional: name, version, fields. The instance an object may carry
        // is left out.
        writer.startArray(3);
        writer.append(QStringView(object.className));
        writer.append(qint64(object.version));
        writeDictionary(writer, object.fields);
        writer.endArray();
        break;
    }
    }
}

}  // namespace

QByteArray encodeArchive(const ArchiveValue &value)
{
    // The writer's buffer starts writing at offset 0, so the body goes into its own array.
    QByteArray body;
    // Most archives are small (an identity is some 200 bytes): room for one spares the writer's growth
    // by steps, which shows when many thousand are written in a row.
    body.reserve(kInitialBodyCapacity);
    {
        // The inner scope ends the writer before the body is read.
        QCborStreamWriter writer(&body);
        writeValue(writer, value);
    }
    QByteArray data;
    data.reserve(kHeaderSize + body.size());
    // The length is passed because kMagic has no terminating zero. These four bytes and the
    // version byte make up kHeaderSize, so a 200-byte body gives 205 bytes.
    data.append(kMagic, sizeof kMagic);
    data.append(char(kFormatVersion));
    data.append(body);
    return data;
}

}  // namespace foundation
