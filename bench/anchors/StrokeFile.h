#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace anchors {

// One stroke of the anchors' document: its page (0-based) and its points, in points from the page's
// top-left corner.
struct Stroke {
    int page = 0;
    QList<QPointF> points;
};

struct StrokeFile {
    double width = 1;
    QColor color;
    QList<Stroke> strokes;  // in page order
};

// Reads the strokes file the document generator writes: a header line "strokes N WIDTH R G B", then one
// line a stroke, "PAGE X Y X Y ...". Nothing and a reason in `error` when the file cannot be read, a line
// is malformed, the count differs from N or the pages are not in order.
std::optional<StrokeFile> readStrokeFile(const QString &path, QString &error);

}  // namespace anchors
