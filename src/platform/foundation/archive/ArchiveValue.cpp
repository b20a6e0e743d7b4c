/*
 * Implements the construction, reading and comparison of archive values. The content sits in one
 * variant whose index is cast straight to Type, so the enumerators and the variant's alternatives
 * must stay in the same order. Arrays, dictionaries and objects are held through shared pointers
 * to const data, which the constructors here fill. The accessors do not fail on a type mismatch
 * but fall back to a default, so a caller that must tell a stored zero from a wrong type has to
 * check the type first.
 */
#include "platform/foundation/archive/ArchiveValue.h"

#include <QColor>

#include <cmath>
#include <cstring>

namespace foundation {

namespace {

// Compares the object representation, which suits float and double because they have no padding.
// As floats, 0 is 0x00000000 and -0 is 0x80000000, so they differ; two NaNs match only when their
// bits do.
template <typename F> bool sameBits(F a, F b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// QPointF's own == is a fuzzy comparison and would treat slightly different points as equal. The
// size and rect helpers exist for the same reason.
bool samePoint(const QPointF &a, const QPointF &b)
{
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y());
}

bool sameSize(const QSizeF &a, const QSizeF &b)
{
    return sameBits(a.width(), b.width()) && sameBits(a.height(), b.height());
}

bool sameRect(const QRectF &a, const QRectF &b)
{
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.width(), b.width()) &&
           sameBits(a.height(), b.height());
}

qint64 truncatedInteger(double value)
{
    // 2^63 is exactly representable; anything at or beyond it (or NaN) does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The test is negated so that NaN, for which both comparisons are false, ends up here too.
    // Converting such a value to qint64 would be undefined behaviour. 2.9 gives 2, -2.9 gives -2
    // and 1e19 gives 0.
    if (!(value > -kLimit && value < kLimit)) {
        return 0;
    }
    return qint64(value);
}

}  // namespace

ArchiveValue::ArchiveValue(const QDateTime &value)
{
    // Without the assignment m_data keeps its first alternative, std::monostate, which is
    // Type::Null.
    if (value.isValid()) {
        m_data = value;
    }
}

// Defined here because a list of ArchiveValue needs the complete class. The pointer made is never
// null, and toArray relies on that when it dereferences it.
ArchiveValue::ArchiveValue(const ArchiveArray &value) : m_data(std::make_shared<const ArchiveArray>(value))
{
}

ArchiveValue::ArchiveValue(const ArchiveDictionary &value)
    : m_data(std::make_shared<const ArchiveDictionary>(value))
{
}

// Taken by value and moved, so a caller that passes a temporary avoids copying the fields and the
// instance.
ArchiveValue::ArchiveValue(ArchiveObject value)
    : m_data(std::make_shared<const ArchiveObject>(std::move(value)))
{
}

bool ArchiveValue::toBool() const
{
    const bool *value = std::get_if<bool>(&m_data);
    return value && *value;
}

qint64 ArchiveValue::toInteger() const
{
    switch (type()) {
    case Type::Integer:
        return std::get<qint64>(m_data);
    case Type::Float32:
        return truncatedInteger(std::get<float>(m_data));
    case Type::Float64:
        return truncatedInteger(std::get<double>(m_data));
    default:
        return 0;
    }
}

float ArchiveValue::toFloat() const
{
    // A Float32 survives the trip through double unchanged. An integer may be rounded: 16777217
    // becomes 16777216.
    return float(toDouble());
}

double ArchiveValue::toDouble() const
{
    switch (type()) {
    case Type::Integer:
        return double(std::get<qint64>(m_data));
    case Type::Float32:
        return std::get<float>(m_data);
    case Type::Float64:
        return std::get<double>(m_data);
    default:
        return 0;
    }
}

QString ArchiveValue::toString() const
{
    const QString *value = std::get_if<QString>(&m_data);
    return value ? *value : QString();
}

QByteArray ArchiveValue::toBytes() const
{
    const QByteArray *value = std::get_if<QByteArray>(&m_data);
    return value ? *value : QByteArray();
}

QDateTime ArchiveValue::toDate() const
{
    const QDateTime *value = std::get_if<QDateTime>(&m_data);
    return value ? *value : QDateTime();
}

ArchiveArray ArchiveValue::toArray() const
{
    const auto *value = std::get_if<std::shared_ptr<const ArchiveArray>>(&m_data);
    // The first * reaches the shared pointer, the second the list. The caller gets its own list,
    // so changing it does not alter this value.
    return value ? **value : ArchiveArray();
}

ArchiveDictionary ArchiveValue::toDictionary() const
{
    const auto *value = std::get_if<std::shared_ptr<const ArchiveDictionary>>(&m_data);
    return value ? **value : ArchiveDictionary();
}

ArchiveColor ArchiveValue::toArchiveColor() const
{
    const ArchiveColor *value = std::get_if<ArchiveColor>(&m_data);
    return value ? *value : ArchiveColor();
}

QColor ArchiveValue::toColor() const
{
    const ArchiveColor *value = std::get_if<ArchiveColor>(&m_data);
    return value ? value->toColor() : QColor();
}

QPointF ArchiveValue::toPoint() const
{
    const QPointF *value = std::get_if<QPointF>(&m_data);
    return value ? *value : QPointF();
}

QSizeF ArchiveValue::toSize() const
{
    const QSizeF *value = std::get_if<QSizeF>(&m_data);
    return value ? *value : QSizeF();
}

QRectF ArchiveValue::toRect() const
{
    const QRectF *value = std::get_if<QRectF>(&m_data);
    return value ? *value : QRectF();
}

const ArchiveObject &ArchiveValue::toObject() const
{
    // Static because the function returns a reference, which needs an object that outlives the
    // call. Its version 0 lies below the valid range. For a real object the reference lasts only
    // while some ArchiveValue still shares it, so do not keep one taken from a temporary.
    static const ArchiveObject kNoObject{QString(), 0, {}, {}};
    const ArchiveObject *object = objectData();
    return object ? *object : kNoObject;
}

QString ArchiveValue::className() const
{
    const ArchiveObject *object = objectData();
    return object ? object->className : QString();
}

const ArchiveObject *ArchiveValue::objectData() const
{
    const auto *value = std::get_if<std::shared_ptr<const ArchiveObject>>(&m_data);
    return value ? value->get() : nullptr;
}

bool operator==(const ArchiveValue &a, const ArchiveValue &b)
{
    // Equal types are what allow the std::get calls below to run without throwing. It also means
    // that integer 1 and Float64 1.0 are different values.
    if (a.type() != b.type()) {
        return false;
    }
    using Type = ArchiveValue::Type;
    switch (a.type()) {
    case Type::Null:
        return true;
    case Type::Bool:
        return std::get<bool>(a.m_data) == std::get<bool>(b.m_data);
    case Type::Integer:
        return std::get<qint64>(a.m_data) == std::get<qint64>(b.m_data);
    case Type::Float32:
        return sameBits(std::get<float>(a.m_data), std::get<float>(b.m_data));
    case Type::Float64:
        return sameBits(std::get<double>(a.m_data), std::get<double>(b.m_data));
    case Type::String:
        return std::get<QString>(a.m_data) == std::get<QString>(b.m_data);
    case Type::Bytes:
        return std::get<QByteArray>(a.m_data) == std::get<QByteArray>(b.m_data);
    case Type::Date:
        // QDateTime compares instants, so 12:00 UTC equals 14:00 at offset +02:00.
        return std::get<QDateTime>(a.m_data) == std::get<QDateTime>(b.m_data);
    case Type::Array:
        // Comparing the lists calls this operator again for the elements, so the bitwise rule for
        // floats holds at any depth; dictionaries work the same way.
        return a.toArray() == b.toArray();
    case Type::Dictionary:
        return a.toDictionary() == b.toDictionary();
    case Type::Color:
        return std::get<ArchiveColor>(a.m_data) == std::get<ArchiveColor>(b.m_data);
    case Type::Point:
        return samePoint(std::get<QPointF>(a.m_data), std::get<QPointF>(b.m_data));
    case Type::Size:
        return sameSize(std::get<QSizeF>(a.m_data), std::get<QSizeF>(b.m_data));
    case Type::Rect:
        return sameRect(std::get<QRectF>(a.m_data), std::get<QRectF>(b.m_data));
    case Type::Object: {
        // Neither pointer needs a null check, as both values are known to be objects. The
        // instances are passed over: std::any has no ==, and an object not yet decoded should
        // equal its decoded copy.
        const ArchiveObject *left = a.objectData();
        const ArchiveObject *right = b.objectData();
        return left->className == right->className && left->version == right->version &&
               left->fields == right->fields;
    }
    }
    return false;
}

// ArchiveRegistry::toInstance puts these names in its error text, as in "expected a typed object,
// found string".
QString archiveTypeName(ArchiveValue::Type type)
{
    using Type = ArchiveValue::Type;
    switch (type) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return QStringLiteral("bool");
    case Type::Integer:
        return QStringLiteral("integer");
    case Type::Float32:
        return QStringLiteral("float32");
    case Type::Float64:
        return QStringLiteral("float64");
    case Type::String:
        return QStringLiteral("string");
    case Type::Bytes:
        return QStringLiteral("bytes");
    case Type::Date:
        return QStringLiteral("date");
    case Type::Array:
        return QStringLiteral("array");
    case Type::Dictionary:
        return QStringLiteral("dictionary");
    case Type::Color:
        return QStringLiteral("colour");
    case Type::Point:
        return QStringLiteral("point");
    case Type::Size:
        return QStringLiteral("size");
    case Type::Rect:
        return QStringLiteral("rect");
    case Type::Object:
        return QStringLiteral("object");
    }
    // Reached only for a number outside the enumerators.
    return QStringLiteral("unknown");
}

}  // namespace foundation
