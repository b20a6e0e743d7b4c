#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <optional>

class QPainter;

namespace annotations {

// A custom stamp as it is shown: its outline (a rounded box or a tag) at the origin, tinted inside,
// with its caption in bold Helvetica centred in the body of the stamp (the tag's point left out). The
// stamp layer on the canvas and drawInContext both paint it with paintStamp.
struct StampLook {
    QString caption;  // as shown: upper-cased unless `capitalized` is false
    QColor color;
    std::optional<int> boxStyle;
    double fontSize = 12;
    QPainterPath outline;
    double lineWidth = 0;
};

// A missing colour is the stamp green; a missing caption shows nothing and is measured as "AAA".
StampLook stampLook(const std::optional<QString> &caption, const std::optional<QColor> &color,
                    std::optional<bool> capitalized, std::optional<int> boxStyle, double fontSize);

// The outline filled at alpha 0.2 and stroked in the colour, then the caption.
void paintStamp(QPainter &painter, const StampLook &look);

}  // namespace annotations
