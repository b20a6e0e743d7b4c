#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

namespace values {

// Points and lists of points as text. A point is written in the brace form "{x, y}" with plain
// decimal numbers and no trailing zeros ((12.5, 30) is "{12.5, 30}"); the points of a list are
// joined by "b", several lists by "a". The forms are stored and synchronised.

// The brace form of one point. Each coordinate is written with the fewest digits that read back to
// the same value. A coordinate that is not finite is written as 0, because its text ("nan") would
// contain a separator letter and split the list it belongs to.
QString pointToString(const QPointF &point);

// The point of a brace form with optional blanks ("{1,2}", " { 1 , 2 } "); (0, 0) when the text
// cannot be read or a coordinate is not finite.
QPointF pointFromString(QStringView text);

QString pointListString(const QList<QPointF> &points);

// An empty list for the empty text; otherwise one point per piece between "b" separators, so n
// separators always give n + 1 points (an unreadable piece gives (0, 0)).
QList<QPointF> pointsFromListString(QStringView text);

// An empty outer list gives the empty text, an empty inner list an empty piece.
QString pointListsString(const QList<QList<QPointF>> &lists);

// An empty list for the empty text; otherwise one list per non-empty piece between "a" separators.
// Empty inner lists are therefore not restored.
QList<QList<QPointF>> pointListsFromString(QStringView text);

}  // namespace values
