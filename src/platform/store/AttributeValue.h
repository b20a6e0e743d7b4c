#pragma once

#include "platform/store/StoreError.h"
#include "platform/store/predicate/AttributeType.h"

#include <QVariant>

namespace store {

// Attribute values are held in one canonical QVariant type per attribute type, so that values read
// back from a file compare equal to the values that were set:
//   Integer16/32/64  qint64 (range-checked)        Float   float        Double  double
//   Boolean          bool                          String  QString      Binary  QByteArray
//   Date             QDateTime in UTC, whole milliseconds               Uuid    QUuid
// nil is an invalid QVariant. Integral values are accepted for numbers and for Boolean (0 or 1), a
// UUID text for Uuid; anything else is a WrongValueType error.
Result<QVariant> canonicalAttributeValue(AttributeType type, const QVariant &value);

}  // namespace store
