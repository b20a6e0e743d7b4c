/*
 * Scales the font of a form field so that its content fills the field's view. widgetContentSize
 * measures the content as one line, and fittingFontSize turns the ratio of view to content into a
 * new size. widgetFittingFontSize joins the two after sorting out the text fields that keep their
 * size.
 */
#include "annotations/layers/WidgetFontFitting.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/FormFieldLook.h"
#include "platform/text/PageTextDrawing.h"
#include "forms/WidgetLayout.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/text/PageTextLayout.h"

#include <QFontMetricsF>

#include <cmath>

namespace annotations {

std::optional<double> fittingFontSize(const QSizeF &needed, const QSizeF &view, double fontSize,
                                      bool onlyShrink)
{
    if (!(needed.width() > 0 && needed.height() > 0))
        return std::nullopt;
    // The tighter direction wins. Content of 100 × 20 at size 12 in a view of 200 × 30 allows a
    // factor of 2 across and 1.35 down, giving 16.2; with onlyShrink that is no result, as it is
    // larger than 12.
    const double candidate =
        std::min(view.width() / needed.width(), 0.9 * view.height() / needed.height()) * fontSize;
    // A view without width or height ends here with a candidate of 0.
    if (!std::isfinite(candidate) || candidate <= 0)
        return std::nullopt;
    if (onlyShrink)
        return candidate < fontSize ? std::optional<double>(candidate) : std::nullopt;
    // The tolerance keeps small differences from changing the font: 12.4 against 12 gives nothing.
    return std::abs(candidate - fontSize) > 0.5 ? std::optional<double>(candidate) : std::nullopt;
}

std::optional<QSizeF> widgetContentSize(const persistence::Annotation &a)
{
    const FormFieldLook look = formFieldLook(a);
    const QFontMetricsF metrics = text::pageFontMetrics(look.font);
    const double lineHeight = metrics.height();
    double width = 0;
    if (widgetFieldKind(a) == WidgetFieldKind::Text) {
        // The extra fifth of the font size is the gap between caption and value.
        if (!look.caption.isEmpty() && look.includeText)
            width += text::pageTextAdvance(look.font, look.caption) + 0.2 * look.fontSize;
        width += text::pageTextAdvance(look.font, look.shownValue());
    } else if (widgetFieldKind(a) == WidgetFieldKind::Button &&
               (look.controlType == 1 || look.controlType == 2)) {
        // The box takes its width from the line height, so a field of these two control types is
        // measured even without a caption.
        width = lineHeight * forms::checkBoxSizeRatio;
        if (!look.caption.isEmpty())
            width += 0.2 * look.fontSize + text::pageTextAdvance(look.font, look.caption);
    } else {
        width = text::pageTextAdvance(look.font, look.caption);
    }
    if (width <= 0)
        return std::nullopt;
    return QSizeF(width, lineHeight);
}

std::optional<double> widgetFittingFontSize(const persistence::Annotation &a, const QSizeF &viewSize,
                                            bool onlyShrink)
{
    if (widgetFieldKind(a) == WidgetFieldKind::Text) {
        if (!a.widgetStringValue() && !a.caption() && a.includeText() == false)
            return std::nullopt;
        if (a.isMultiline().value_or(false))
            return std::nullopt;
    }
    const auto needed = widgetContentSize(a);
    if (!needed)
        return std::nullopt;
    // The result is a ratio times this size, so it fits only as far as the content was measured at
    // the same size.
    return fittingFontSize(*needed, viewSize, a.fontSize().value_or(14.0f), onlyShrink);
}

}  // namespace annotations
