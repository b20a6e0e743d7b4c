/*
 * Checks a value against an attribute type and returns it in that type's canonical form, or a
 * WrongValueType error. canonicalAttributeValue settles nil first, then branches on the attribute
 * type; the integer types share integerValue and differ only in their bounds. Acceptance goes by
 * the type the QVariant holds, not by what it could convert to, so the text "5" is refused for a
 * number.
 */
#include "platform/store/AttributeValue.h"

#include "platform/store/Model.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <limits>

namespace store {

namespace {

// Bool is not among these, so true is refused for the numeric attributes.
bool isIntegral(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

StoreError wrongType(AttributeType type, const QVariant &value)
{
    return makeError(StoreError::Code::WrongValueType,
                     QStringLiteral("A value of type %1 cannot be stored in a %2 attribute")
                         .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "?"),
                              attributeTypeName(type)));
}

Result<QVariant> integerValue(AttributeType type, const QVariant &value, qint64 low, qint64 high)
{
    const int typeId = value.metaType().id();
    qint64 number = 0;
    if (typeId == QMetaType::ULongLong) {
        const qulonglong unsignedNumber = value.toULongLong();
        // Tested while still unsigned: 2^63 cast to qint64 would turn into -2^63 and then pass the
        // Integer64 bounds.
        if (unsignedNumber > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return makeError(StoreError::Code::WrongValueType, QStringLiteral("Integer out of range"));
        number = static_cast<qint64>(unsignedNumber);
    } else if (isIntegral(typeId)) {
        number = value.toLongLong();
    } else if (isFloating(typeId)) {
        const double real = value.toDouble();
        // Only whole numbers pass: 3.0 gives 3, 3.5 is refused. The limit sits just under 2^63
        // (about 9.223e18), as casting a double beyond the range of qint64 is undefined.
        if (!std::isfinite(real) || real != std::trunc(real) || real < -9.2e18 || real > 9.2e18)
            return wrongType(type, value);
        number = static_cast<qint64>(real);
    } else {
        return wrongType(type, value);
    }
    // Both bounds are inclusive: for Integer16, 32767 passes and 40000 fails here.
    if (number < low || number > high)
        return makeError(StoreError::Code::WrongValueType,
                         QStringLiteral("%1 does not fit a %2 attribute").arg(number).arg(attributeTypeName(type)));
    // Stored as qint64 whatever the attribute's width, so equal numbers compare equal.
    return QVariant::fromValue<qint64>(number);
}

}  // namespace

Result<QVariant> canonicalAttributeValue(AttributeType type, const QVariant &value)
{
    // Comes before the switch, so nil is accepted for every attribute type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int typeId = value.metaType().id();
    switch (type) {
    case AttributeType::Integer16:
        return integerValue(type, value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case AttributeType::Integer32:
        return integerValue(type, value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case AttributeType::Integer64:
        return integerValue(type, value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case AttributeType::Float:
        if (isFloating(typeId) || isIntegral(typeId))
            return QVariant::fromValue<float>(static_cast<float>(value.toDouble()));
        return wrongType(type, value);
    case AttributeType::Double:
        // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
        if (isFloating(typeId) || isIntegral(typeId))
            return QVariant::fromValue<double>(value.toDouble());
        return wrongType(type, value);
    case AttributeType::Boolean:
        if (typeId == QMetaType::Bool)
            return value;
        if (isIntegral(typeId)) {
            // An unsigned number too large for qint64 turns negative, so it cannot pass for 0 or
            // 1.
            const qint64 number = value.toLongLong();
            if (number == 0 || number == 1)
                return QVariant::fromValue<bool>(number == 1);
        }
        return wrongType(type, value);
    case AttributeType::String:
        if (typeId == QMetaType::QString)
            return value;
        return wrongType(type, value);
    case AttributeType::Binary:
        if (typeId == QMetaType::QByteArray)
            return value;
        return wrongType(type, value);
    case AttributeType::Date:
        if (typeId == QMetaType::QDateTime) {
            const QDateTime dateTime = value.toDateTime();
            // An invalid date-time counts as nil, not as an error.
            if (!dateTime.isValid())
                return QVariant();
            // Rebuilding from the epoch keeps the instant and drops the zone: 14:00 at UTC+2
            // becomes 12:00 UTC.
            return QVariant::fromValue(QDateTime::fromMSecsSinceEpoch(dateTime.toMSecsSinceEpoch(), Qt::UTC));
        }
        return wrongType(type, value);
    case AttributeType::Uuid:
        // A null QUuid becomes nil, whereas text that does not parse, which also yields a null
        // QUuid, is an error below.
        if (typeId == QMetaType::QUuid)
            return value.toUuid().isNull() ? QVariant() : value;
        if (typeId == QMetaType::QString) {
            const QUuid uuid(value.toString());
            if (!uuid.isNull())
                return QVariant::fromValue(uuid);
        }
        return wrongType(type, value);
    }
    // Reached only when `type` holds none of the values listed above, since each case returns.
    return wrongType(type, value);
}

}  // namespace store
