/*
 * Holds the stateless arithmetic of the growing text view: the height for a number of lines, the
 * clamped height of measured content, the line limits and the scroll offset that reveals a
 * rectangle. calculatedHeight() gets both of its bounds from heightForNumberOfLines(), so bounds
 * and content share the same insets and line heights.
 */
#include "ui/components/textviews/GrowingTextHeight.h"

#include <cmath>

namespace components {

namespace growing_text {

// With insets of 18, laid-out lines {20, 20} and a typing line of 17 without a style, three lines
// give 18 + 40 + 17 = 75.
double heightForNumberOfLines(int lines, const QList<double> &laidOutLineHeights, const LineMetrics &metrics)
{
    double height = metrics.verticalInsets;
    int counted = 0;
    if (lines > 0) {
        for (const double lineHeight : laidOutLineHeights) {
            if (counted == lines)
                break;
            height += lineHeight;
            ++counted;
        }
    }
    // Enough real lines were found. Zero or negative counts also end here, with the insets alone.
    if (counted >= lines)
        return std::ceil(height);

    const int remaining = lines - counted;
    double lineHeight = metrics.typingLineHeight;
    if (const auto &style = metrics.typingParagraphStyle) {
        if (style->lineHeightMultiple > 0)
            lineHeight *= style->lineHeightMultiple;
        // The minimum is tested first and wins if it exceeds the maximum: a line of 17 with
        // minimum 30 and maximum 25 becomes 30.
        if (style->minimumLineHeight > 0 && style->minimumLineHeight > lineHeight)
            lineHeight = style->minimumLineHeight;
        else if (style->maximumLineHeight > 0 && style->maximumLineHeight < lineHeight)
            lineHeight = style->maximumLineHeight;
        return std::ceil(height + remaining * (lineHeight + style->lineSpacing));
    }
    return std::ceil(height + remaining * lineHeight);
}

double calculatedHeight(const std::optional<MeasuredContent> &content, int minimumLines, int maximumLines,
                        const LineMetrics &metrics)
{
    if (!content)
        return heightForNumberOfLines(minimumLines, {}, metrics);
    const double measured = std::ceil(content->usedHeight + metrics.verticalInsets);
    const double minimum = heightForNumberOfLines(minimumLines, content->lineHeights, metrics);
    if (minimum > measured)
        return minimum;
    const double maximum = heightForNumberOfLines(maximumLines, content->lineHeights, metrics);
    return measured > maximum ? maximum : measured;
}

// Each limit is clamped against the other as it stands, so the order of changes matters: with
// limits 1 and 3, asking for a minimum of 5 gives 3 unless the maximum is raised first.
int clampedMaximumLines(int maximum, int minimum)
{
    return maximum < minimum ? minimum : maximum;
}

int clampedMinimumLines(int minimum, int maximum)
{
    if (minimum < 1)
        return 1;
    return minimum > maximum ? maximum : minimum;
}

std::optional<double> offsetRevealing(const QRectF &target, const QRectF &bounds, const QMarginsF &insets)
{
    const QRectF visible = bounds.marginsRemoved(insets);
    // A zero-size target counts as inside when its point lies within the area, edges included.
    const bool inside = target.left() >= visible.left() && target.right() <= visible.right() &&
                        target.top() >= visible.top() && target.bottom() <= visible.bottom();
    if (inside)
        return std::nullopt;
    // Example with bounds from 100 to 160 and insets of 9: a point at 50 gives 50 - 18 = 32, while
    // a point at 200 gives 200 + 18 - 60 = 158.
    if (visible.top() > target.top())
        return target.top() - 2 * insets.top();
    return target.bottom() + 2 * insets.bottom() - bounds.height();
}

}  // namespace growing_text

}  // namespace components
