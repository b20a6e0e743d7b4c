#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace annotations {

// How a free-text box is measured: its text unwrapped, and wrapped at the box's current width (padding
// included in both).
struct TextBoxMeasure {
    QSizeF natural;
    QSizeF fittedAtBoxWidth;
    QSizeF boxSize;  // the box's current size
};

// The new size of a text box after its text changed, or nothing when it stays.
// A box of fewer than 2 lines grows sideways: the natural width (never narrower than the frame) and
// height (at least 10), unless that changes neither the width by more than 0.1 nor the height by more
// than 0.5 (nothing), or the grown box, turned about the frame's origin, would leave the pages: then,
// as for boxes of several lines, it keeps the frame's width and takes the fitted height (at least 10),
// when that differs from the box's height by more than 0.1.
std::optional<QSizeF> fittingTextBoxSize(int lineCount, const QRectF &frame, double degrees,
                                         const TextBoxMeasure &measure,
                                         const std::optional<QPainterPath> &pageMask);

// The height a box set up with its text takes: max(10, measured); nothing when it is within 0.1 of the
// stored height.
std::optional<double> fittedFreeTextHeight(double measuredHeight, double storedHeight);

}  // namespace annotations
