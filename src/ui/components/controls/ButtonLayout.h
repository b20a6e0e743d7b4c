#pragma once

#include <QRectF>
#include <QSizeF>

namespace components {

// Placement of a button's picture and title. By default both sit side by side, centred as a group;
// edge insets then move each: by half the difference of its left and right insets sideways and half
// the difference of its top and bottom insets up or down.

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets &, const EdgeInsets &) = default;
};

struct ButtonContentLayout {
    QRectF image;
    QRectF title;
};

ButtonContentLayout buttonContentLayout(const QRectF &bounds, const QSizeF &image, const QSizeF &title,
                                        const EdgeInsets &imageInsets, const EdgeInsets &titleInsets);

// The insets that stand the picture above the title with `spacing` between them, both centred.
struct ImageAboveTitleInsets {
    EdgeInsets image;
    EdgeInsets title;
};
ImageAboveTitleInsets imageAboveTitleInsets(const QSizeF &image, const QSizeF &title, double spacing);

}  // namespace components
