#pragma once

#include <QByteArray>
#include <QLineF>
#include <QList>
#include <QPointF>

namespace peninput {

// The underlines of a link annotation: its contents read as 32-bit floats in triples (x1, x2, y), each
// a line from (x1, y) to (x2, y) relative to `origin`. An incomplete last triple is ignored.
QList<QLineF> linkUnderlines(const QByteArray &contents, const QPointF &origin);

}  // namespace peninput
