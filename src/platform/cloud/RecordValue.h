#pragma once

#include "platform/cloud/Asset.h"
#include "platform/cloud/Reference.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <variant>

namespace cloud {

// A number field keeps whether it was written as an integer or as a floating-point value, so that
// 64-bit integers come back exactly.
using RecordNumber = std::variant<qint64, double>;

// One value of a record field that is not a list.
using RecordScalar = std::variant<RecordNumber, QString, QDateTime, QByteArray, Asset, Reference>;

// The value of a record field: a scalar or a list of scalars.
using RecordValue = std::variant<RecordScalar, QList<RecordScalar>>;

// The number as a double, whichever way it was written.
double numberAsDouble(const RecordNumber &number);

// The scalar of a value, or null when the value is a list or holds another type.
template <typename T> const T *scalarAs(const RecordValue &value)
{
    const auto *scalar = std::get_if<RecordScalar>(&value);
    return scalar ? std::get_if<T>(scalar) : nullptr;
}

}  // namespace cloud
