/*
 * Packs floats into bytes and back, converting each element's byte order so the data does not
 * depend on the machine.
 */
#include "values/FloatArrays.h"

#include <QtEndian>

namespace values {

QList<float> floatArrayFromData(const QByteArray &data)
{
    const qsizetype count = data.size() / qsizetype(sizeof(float));
    QList<float> values;
    values.reserve(count);
    const char *bytes = data.constData();
    for (qsizetype i = 0; i < count; ++i) {
        // Reading through a byte pointer means the data need not be aligned for float.
        values.append(qFromLittleEndian<float>(bytes + i * qsizetype(sizeof(float))));
    }
    return values;
}

QByteArray dataFromFloatArray(const QList<float> &values)
{
    // Can start uninitialised because the loop fills all the bytes.
    QByteArray data(values.size() * qsizetype(sizeof(float)), Qt::Uninitialized);
    char *bytes = data.data();
    for (qsizetype i = 0; i < values.size(); ++i) {
        qToLittleEndian<float>(values[i], bytes + i * qsizetype(sizeof(float)));
    }
    return data;
}

}  // namespace values
