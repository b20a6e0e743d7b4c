#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace toolbars {

// What a round swatch shows: a brush-size dot (mode 0) or, in the colour mode (1), a colour (sub-mode 0)
// or the add sign (sub-mode 1), or the trash can while a colour is dragged. The fields of OvalView.
struct OvalLook {
    bool mSelected = false;
    int mType = 0;     // 0: size dot; 1: colour
    int mSubType = 0;  // colour mode: 0 colour swatch, 1 add sign
    std::optional<QColor> itemColor;  // the colour of the shown ColorItem; none without an item
    int itemType = 0;                 // the shown ColorItem's `type` (1: not a colour)
    double mSize = 0;
    bool isTrash = false;
};

// The ring around every swatch: which colour and how wide.
struct OvalRing {
    QString colorName;  // "color_stroke_selected" or "color_stroke_gray"
    double width = 2;
};

// The geometry of a swatch drawn into `rect` (R) of a view `viewHeight` high. Plain, so tests check it.
namespace ovaldrawing {
// The oval inscribed in (R.x + 2, R.y + 2, R.w − 4, R.h − 4).
QRectF ringRect(const QRectF &rect);
// Selected (width 3) only when selected and either a size dot or a colour entry whose item is a colour;
// the add button (no item) always has the grey ring (width 2).
OvalRing ring(const OvalLook &look);
// Each arm of the add sign: viewHeight × 10 ÷ 38.
double addSignArm(double viewHeight);
// Whether a dot of `size` fits inside the ring: c.x − size ÷ 2 > 2.
bool sizeDotFits(const QRectF &rect, double size);
// The text written on a size too large for its dot: the size floored ("40" for 40.7).
QString sizeText(double size);
// The trash picture's rectangle: aspect ratio kept (height ÷ width = `aspect`), its diagonal on the
// circle of radius R.w × 0.5 − 1.
QRectF trashRect(const QRectF &rect, double aspect);
}  // namespace ovaldrawing

// Draws a swatch as OvalView does, in the colours of the current appearance.
void paintOval(QPainter &painter, const QRectF &rect, double viewHeight, const OvalLook &look);

}  // namespace toolbars
