/*
 * Turns a shape into archive bytes and back through one registry. Writing goes from the shape to a
 * dictionary of named fields, then to an archive value, then to bytes; reading takes the same
 * steps in reverse, and a failure on the way ends as an empty optional. The two field functions
 * are a pair and must agree on key names and value kinds, since a key renamed in one alone is no
 * longer found by the other.
 */
#include "annotations/AnnotationArchives.h"
#include "annotations/MyCustomShape.h"

#include "values/CoderColor.h"
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/text/AttributedStringCoder.h"

#include <QDebug>

#include <atomic>

namespace annotations {

namespace {

constexpr char kShapeClassName[] = "MyCustomShape";
constexpr int kShapeCoderVersion = 1;

// The built path is not among the fields, so a shape read back needs buildPath before it is drawn,
// as shapeContent does.
foundation::ArchiveDictionary shapeFields(const MyCustomShape &shape)
{
    foundation::ArchiveDictionary fields;
    fields.insert(QStringLiteral("rotationAngle"), float(shape.rotationAngle));
    values::encodeColor(fields, shape.strokeColor, QStringLiteral("strokeColor"));
    values::encodeColor(fields, shape.overlayColor, QStringLiteral("overlayColor"));
    fields.insert(QStringLiteral("strokeSize"), shape.strokeSize);
    fields.insert(QStringLiteral("hasShadow"), shape.hasShadow);
    foundation::ArchiveArray points;
    for (const QPointF &point : shape.points)
        points.append(foundation::ArchiveValue::fromPoint(point));
    fields.insert(QStringLiteral("points"), points);
    // Control values are read by index elsewhere, so their order is kept. Each is appended as the
    // kind it holds, because the reader picks the variant's alternative from the stored kind, and
    // operator== tells an int 1 from a double 1.0.
    foundation::ArchiveArray values;
    for (const ControlValue &value : shape.controlVals) {
        if (const auto *b = std::get_if<bool>(&value))
            values.append(*b);
        else if (const auto *i = std::get_if<int>(&value))
            values.append(*i);
        else if (const auto *d = std::get_if<double>(&value))
            values.append(*d);
        else
            values.append(foundation::ArchiveValue::fromPoint(std::get<QPointF>(value)));
    }
    fields.insert(QStringLiteral("controlVals"), values);
    fields.insert(QStringLiteral("shapeType"), int(shape.shapeType));
    fields.insert(QStringLiteral("startType"), shape.startType);
    fields.insert(QStringLiteral("endType"), shape.endType);
    fields.insert(QStringLiteral("lineType"), shape.lineType);
    fields.insert(QStringLiteral("frame"), foundation::ArchiveValue::fromRect(shape.frame));
    return fields;
}

foundation::ArchiveResult<MyCustomShape> rejected(const QString &why)
{
    return foundation::ArchiveError{QStringLiteral("MyCustomShape: ") + why};
}

// The range is checked before the cast, which would otherwise turn 2147483648 into another number.
// An integer outside 32 bits thus gives the same empty result as a value that is not an integer,
// and the caller decides whether that is an error or a default.
std::optional<int> int32Field(const foundation::ArchiveDictionary &fields, const QString &key)
{
    const auto value = fields.value(key);
    if (!value.isInteger() || value.toInteger() < INT32_MIN || value.toInteger() > INT32_MAX)
        return std::nullopt;
    return int(value.toInteger());
}

// Strict about what the geometry rests on: points, control values, frame and shape type must be
// there and of the right kind, or the whole shape is rejected. The other fields are read without a
// check, so a missing line type, for example, does not cost the shape.
foundation::ArchiveResult<MyCustomShape> shapeFromFields(const foundation::ArchiveDictionary &fields, int)
{
    MyCustomShape shape;
    const auto points = fields.value(QStringLiteral("points"));
    const auto values = fields.value(QStringLiteral("controlVals"));
    const auto frame = fields.value(QStringLiteral("frame"));
    if (!points.isArray() || !values.isArray() || !frame.isRect())
        return rejected(QStringLiteral("points, control values or frame missing"));
    for (const auto &point : points.toArray()) {
        if (!point.isPoint())
            return rejected(QStringLiteral("a point of another type"));
        shape.points.append(point.toPoint());
    }
    for (const auto &value : values.toArray()) {
        // Both float widths end up as double, the one floating alternative a control value has.
        if (value.isBool())
            shape.controlVals.append(value.toBool());
        else if (value.isInteger())
            shape.controlVals.append(int(value.toInteger()));
        else if (value.isFloat32() || value.isFloat64())
            shape.controlVals.append(value.toDouble());
        else if (value.isPoint())
            shape.controlVals.append(value.toPoint());
        else
            return rejected(QStringLiteral("a control value of another type"));
    }
    const auto type = int32Field(fields, QStringLiteral("shapeType"));
    // A missing number and a number that names no shape type both leave this empty, so one test
    // below rejects both.
    const auto kind = type ? shapeTypeFromRawValue(*type) : std::nullopt;
    if (!kind)
        return rejected(QStringLiteral("unknown shape type"));
    shape.shapeType = *kind;
    shape.frame = frame.toRect();
    shape.rotationAngle = fields.value(QStringLiteral("rotationAngle")).toFloat();
    shape.strokeColor = values::decodeColor(fields, QStringLiteral("strokeColor"));
    shape.overlayColor = values::decodeColor(fields, QStringLiteral("overlayColor"));
    // The integer style fields fall back to 0 when int32Field finds nothing usable.
    shape.strokeSize = int32Field(fields, QStringLiteral("strokeSize")).value_or(0);
    shape.hasShadow = fields.value(QStringLiteral("hasShadow")).toBool();
    shape.startType = int32Field(fields, QStringLiteral("startType")).value_or(0);
    shape.endType = int32Field(fields, QStringLiteral("endType")).value_or(0);
    shape.lineType = int32Field(fields, QStringLiteral("lineType")).value_or(0);
    return shape;
}

// The attributed string coder goes into the same registry, so archives holding such strings and
// archives holding shapes are read with one object.
foundation::ArchiveRegistry makeRegistry()
{
    foundation::ArchiveRegistry registry;
    text::registerAttributedStringCoder(registry);
    registry.registerClass<MyCustomShape>(QString::fromLatin1(kShapeClassName), kShapeCoderVersion, shapeFields,
                                          shapeFromFields);
    return registry;
}

}  // namespace

const foundation::ArchiveRegistry &annotationArchiveRegistry()
{
    // Built by the first call and kept until the program ends; the language makes this
    // initialisation happen once even when threads arrive together. Being const, it is not
    // registered into afterwards.
    static const foundation::ArchiveRegistry registry = makeRegistry();
    return registry;
}

QByteArray MyCustomShape::archivedData() const
{
    return foundation::encodeArchive(annotationArchiveRegistry().toValue(*this));
}

std::optional<MyCustomShape> MyCustomShape::fromArchivedData(const QByteArray &data)
{
    const auto &registry = annotationArchiveRegistry();
    auto value = foundation::decodeArchive(data, registry);
    // A decoding error is carried over into the result type of the second step, so both kinds of
    // failure meet in the single test below.
    foundation::ArchiveResult<MyCustomShape> shape = value ? registry.toInstance<MyCustomShape>(*value)
                                                           : foundation::ArchiveResult<MyCustomShape>(value.error());
    if (!shape) {
        static std::atomic_bool logged = false;
        // exchange returns the earlier value, so just one caller in the process sees false and
        // logs, even across threads; later unreadable shapes give an empty result silently.
        if (!logged.exchange(true))
            qWarning().noquote() << "A stored shape could not be read and is drawn as nothing:"
                                 << shape.error().message;
        return std::nullopt;
    }
    return *shape;
}

// Compares the same fields that are archived. The path made by buildPath is left out, so a shape
// already built equals one that is not yet built.
bool operator==(const MyCustomShape &a, const MyCustomShape &b)
{
    return a.rotationAngle == b.rotationAngle && a.strokeColor == b.strokeColor
           && a.overlayColor == b.overlayColor && a.strokeSize == b.strokeSize && a.hasShadow == b.hasShadow
           && a.points == b.points && a.controlVals == b.controlVals && a.shapeType == b.shapeType
           && a.startType == b.startType && a.endType == b.endType && a.lineType == b.lineType
           && a.frame == b.frame;
}

}  // namespace annotations
