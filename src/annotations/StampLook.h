#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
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
    // The record's font size: the border's width, the corners and the tag's point follow it.
    double fontSize = 12;
    // The caption's size as page text: the font size, unless the stamp's stored extent was measured for
    // another size (see stampLook).
    double captionSize = 12;
    QPainterPath outline;
    double lineWidth = 0;
};

// A missing colour is the stamp green; a missing caption shows nothing and is measured as "AAA".
// `storedExtent` is the stamp's extent as stored (its bounds before the record's scale): the outline fills
// it, so a stamp keeps the place it was given, and the caption takes the size whose measure fills the body
// as the outline was measured (the font size around it), at most as wide as the body allows. Stamps
// stored while captions were measured at the screen's resolution keep their larger outline and caption;
// a stamp sized from its caption as page text gets the font size itself. Without a stored extent (or an
// empty one) the outline is measured from the caption.
StampLook stampLook(const std::optional<QString> &caption, const std::optional<QColor> &color,
                    std::optional<bool> capitalized, std::optional<int> boxStyle, double fontSize,
                    std::optional<QSizeF> storedExtent = std::nullopt);

// The outline filled at alpha 0.2 and stroked in the colour, then the caption as page text at its size
// (see paintStamp's padding rule for captions fitted larger).
void paintStamp(QPainter &painter, const StampLook &look);

}  // namespace annotations
