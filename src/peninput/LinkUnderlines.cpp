/*
 * Decodes a link's packed floats into line segments, shifted by the origin.
 */
#include "peninput/LinkUnderlines.h"

#include "values/FloatArrays.h"

namespace peninput {

QList<QLineF> linkUnderlines(const QByteArray &contents, const QPointF &origin)
{
    const QList<float> v = values::floatArrayFromData(contents);
    QList<QLineF> lines;
    // With 7 floats, k takes 0 and 3.
    for (qsizetype k = 0; k + 2 < v.size(); k += 3)
        lines.append(QLineF(v[k] + origin.x(), v[k + 2] + origin.y(), v[k + 1] + origin.x(), v[k + 2] + origin.y()));
    return lines;
}

}  // namespace peninput
