#pragma once

#include "platform/foundation/archive/ArchiveColor.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <any>
#include <memory>
#include <variant>

class QColor;

namespace foundation {

class ArchiveValue;
struct ArchiveObject;

using ArchiveArray = QList<ArchiveValue>;
// Keys are kept, and written, in ascending order (QString's UTF-16 code-unit order).
using ArchiveDictionary = QMap<QString, ArchiveValue>;

// One value of an archive. Containers and typed objects are shared and immutable, so copies are cheap.
// A default-constructed value is the null marker, which stands for "no value".
class ArchiveValue {
public:
    enum class Type {
        Null,
        Bool,
        Integer,
        Float32,
        Float64,
        String,
        Bytes,
        Date,
        Array,
        Dictionary,
        Color,
        Point,
        Size,
        Rect,
        Object,
    };

    ArchiveValue() = default;
    ArchiveValue(bool value) : m_data(value) {}
    ArchiveValue(int value) : m_data(qint64(value)) {}
    ArchiveValue(qint64 value) : m_data(value) {}
    ArchiveValue(float value) : m_data(value) {}
    ArchiveValue(double value) : m_data(value) {}
    ArchiveValue(const QString &value) : m_data(value) {}
    // UTF-8 text; without this overload a string literal would silently become a bool.
    ArchiveValue(const char *utf8) : m_data(QString::fromUtf8(utf8)) {}
    ArchiveValue(const QByteArray &value) : m_data(value) {}
    // An invalid date has no instant to store and becomes the null marker. Dates keep millisecond
    // precision and come back in UTC.
    ArchiveValue(const QDateTime &value);
    ArchiveValue(const ArchiveArray &value);
    ArchiveValue(const ArchiveDictionary &value);
    ArchiveValue(const ArchiveColor &value) : m_data(value) {}
    ArchiveValue(const QPointF &value) : m_data(value) {}
    ArchiveValue(const QSizeF &value) : m_data(value) {}
    ArchiveValue(const QRectF &value) : m_data(value) {}
    ArchiveValue(ArchiveObject value);

    static ArchiveValue null() { return {}; }
    static ArchiveValue fromColor(const QColor &color) { return ArchiveColor::fromColor(color); }
    static ArchiveValue fromDate(const QDateTime &date) { return date; }
    static ArchiveValue fromPoint(const QPointF &point) { return point; }
    static ArchiveValue fromSize(const QSizeF &size) { return size; }
    static ArchiveValue fromRect(const QRectF &rect) { return rect; }

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isFloat32() const { return type() == Type::Float32; }
    bool isFloat64() const { return type() == Type::Float64; }
    // Integer, Float32 or Float64.
    bool isNumber() const { return isInteger() || isFloat32() || isFloat64(); }
    bool isString() const { return type() == Type::String; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isColor() const { return type() == Type::Color; }
    bool isPoint() const { return type() == Type::Point; }
    bool isSize() const { return type() == Type::Size; }
    bool isRect() const { return type() == Type::Rect; }
    bool isObject() const { return type() == Type::Object; }

    // Each accessor returns the stored value, or an empty/zero value when the type differs.
    bool toBool() const;
    // Integer as is; floats truncated toward zero when in range, else 0.
    qint64 toInteger() const;
    // Any number, converted.
    float toFloat() const;
    double toDouble() const;
    QString toString() const;
    QByteArray toBytes() const;
    QDateTime toDate() const;
    ArchiveArray toArray() const;
    ArchiveDictionary toDictionary() const;
    ArchiveColor toArchiveColor() const;
    // An invalid QColor when the value is not a colour.
    QColor toColor() const;
    QPointF toPoint() const;
    QSizeF toSize() const;
    QRectF toRect() const;
    // An object with an empty class name and no fields when the value is not a typed object.
    const ArchiveObject &toObject() const;
    // The class name of a typed object, else empty.
    QString className() const;

    // The decoded instance of a typed object, when it holds a T (made by or decoded through a registry).
    template <typename T> const T *objectInstance() const;

    // Same type and identical content. Floating-point numbers compare bit for bit (NaN equals itself,
    // 0 and -0 differ); typed objects compare class name, version and fields, not their instances.
    friend bool operator==(const ArchiveValue &a, const ArchiveValue &b);
    friend bool operator!=(const ArchiveValue &a, const ArchiveValue &b) { return !(a == b); }

private:
    const ArchiveObject *objectData() const;

    std::variant<std::monostate, bool, qint64, float, double, QString, QByteArray, QDateTime,
                 std::shared_ptr<const ArchiveArray>, std::shared_ptr<const ArchiveDictionary>, ArchiveColor,
                 QPointF, QSizeF, QRectF, std::shared_ptr<const ArchiveObject>>
        m_data;
};

// A typed object: the archived form of an instance of a registered class (see ArchiveRegistry).
struct ArchiveObject {
    QString className;
    // The coder version the fields were written with; 1 or more.
    int version = 1;
    ArchiveDictionary fields;
    // The decoded instance, when the object was made by or decoded through a registry. Not archived.
    std::any instance;
};

template <typename T> const T *ArchiveValue::objectInstance() const
{
    const ArchiveObject *object = objectData();
    return object ? std::any_cast<T>(&object->instance) : nullptr;
}

// A readable one-line name of a type, for messages and test output.
QString archiveTypeName(ArchiveValue::Type type);

}  // namespace foundation
