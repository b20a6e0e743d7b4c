#pragma once

#include <QByteArray>
#include <QList>

namespace values {

// Arrays of 32-bit IEEE-754 floats stored as their raw little-endian bytes, four per element, with no
// header and no count.

// byte count / 4 floats (rounded down); one to three trailing bytes are ignored.
QList<float> floatArrayFromData(const QByteArray &data);

// The bytes floatArrayFromData reads back.
QByteArray dataFromFloatArray(const QList<float> &values);

}  // namespace values
