#pragma once

#include "platform/text/TextAttributes.h"

#include <QList>
#include <QMarginsF>
#include <QRectF>

#include <optional>

namespace components {

// The height rule of the growing text view: measured content clamped between a minimum and a maximum
// number of lines, where a line is a laid-out line fragment as far as the text reaches and a line of the
// typing font beyond it. All heights are whole points.
namespace growing_text {

// What a height in lines is made of.
struct LineMetrics {
    double verticalInsets = 0;    // content inset and text container inset, top and bottom
    double typingLineHeight = 0;  // line height of the typing font
    std::optional<text::ParagraphStyle> typingParagraphStyle;
};

// The height of n lines: the insets, the first n laid-out line fragments, and typing-font lines for the
// rest. A typing paragraph style scales such lines by its multiple, bounds them by its minimum or maximum
// line height, and adds its line spacing to each.
double heightForNumberOfLines(int lines, const QList<double> &laidOutLineHeights, const LineMetrics &metrics);

// Measured content: its line fragment heights and its used height, or none when there is neither text nor
// placeholder to measure.
struct MeasuredContent {
    QList<double> lineHeights;
    double usedHeight = 0;
};

// The height the view should have.
double calculatedHeight(const std::optional<MeasuredContent> &content, int minimumLines, int maximumLines,
                        const LineMetrics &metrics);

// Line limits as the setters keep them: the minimum at least 1 and never above the maximum.
int clampedMaximumLines(int maximum, int minimum);
int clampedMinimumLines(int minimum, int maximum);

// The new vertical content offset that brings `target` (content coordinates) inside the visible area, that
// is `bounds` less `insets`, keeping a margin of twice the inset on the side it scrolls to; none when the
// target is already visible.
std::optional<double> offsetRevealing(const QRectF &target, const QRectF &bounds, const QMarginsF &insets);

}  // namespace growing_text

}  // namespace components
