#pragma once

#include "annotations/PageDecoration.h"

#include <QColor>
#include <QString>

#include <optional>

namespace annotations {

// One page's watermark as the note's settings give it.
struct WatermarkSpec {
    QString text;      // upper-cased already when the case flag asks for it
    double fontSize = 55;
    std::optional<QColor> color;  // none when the colour field is no colour string: drawn in black
    double radians = 0;
};

// The watermark of page pageIndex: the first entry of `pages` (entries joined by "$WW$") that begins with
// the index and "$W$", without that index; else `all`, split as forms::watermarkSpecFields splits them (an encoded text decoded): text, font size (55
// when not a number), colour string, case flag (upper case when its integer part is 0 or it is not a
// number), rotation code (integer part 1, 2 or 3: 0.785398, -0.785398 or 1.570796 radians; anything
// else or missing: none). None with three fields or fewer, also when a page entry that short hides `all`.
std::optional<WatermarkSpec> watermarkSpec(const std::optional<QString> &all, const std::optional<QString> &pages,
                                           int pageIndex);

// `WatermarkPage`: draws the note's watermark over its pages, centred on the page and turned as asked.
class WatermarkPage : public PageDecoration {
public:
    void decoratePage(const persistence::Note &note, int pageIndex, QPainter &painter, const QSizeF &pageSize) override;
    // Whether the note's settings give the page a watermark that shows: some text at a positive size.
    bool decoratesPage(const persistence::Note &note, int pageIndex) override;

    // Draws the watermark into a painter whose origin is a corner of a page of the given size; flipped
    // says that the painter's y axis grows upwards (PDF page space), so the text is turned upright.
    static void drawWatermark(const std::optional<QString> &all, const std::optional<QString> &pages, int pageIndex,
                              QPainter &painter, double width, double height, bool flipped);
};

}  // namespace annotations
