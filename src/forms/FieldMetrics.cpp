/*
 * Measures form fields from their attributes. Both public functions resolve the font the same way
 * and derive the margin p from its point size, so a field's size and the start of its value area
 * stay in step; a change to the margin in one must be made in the other.
 */
#include "forms/FieldMetrics.h"

#include "forms/WidgetLayout.h"
#include "platform/text/PageTextDrawing.h"
#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>

namespace forms {

namespace {

using K = IFormAttributeKey;

QFont resolvedFont(const FormAttributes &attributes)
{
    const QString name = attributes.text(K::fontName).value_or(QStringLiteral("Helvetica"));
    // Only a stored double counts as a size; an integer reads as absent and gives 14.
    const double size = attributes.number(K::fontSize).value_or(14);
    // Helvetica skips the lookup, so it keeps the requested size even where the family is not
    // installed. Any other missing family loses its size as well as its name.
    if (name != QLatin1String("Helvetica") && !QFontDatabase::hasFamily(name))
        return fieldFont(QStringLiteral("Helvetica"), 14.0);
    return fieldFont(name, size);
}

QSizeF measured(const QFont &font, const QString &text)
{
    return QSizeF(text::pageTextAdvance(font, text), text::pageFontMetrics(font).height());
}

}  // namespace

std::optional<QSizeF> textWidgetLayout(IFormBuildOptions option, const FormAttributes &attributes,
                                       const std::optional<QString> &text)
{
    using O = IFormBuildOptions;
    if (option == O::customstamp || option == O::watermark)
        return std::nullopt;
    const QFont font = resolvedFont(attributes);
    const double pt = font.pointSizeF();
    const double p = 0.2 * pt;
    const QString caption = attributes.text(K::boxName).value_or(QString());
    QString sample = text.value_or(caption);
    if (sample.isEmpty())
        sample = QStringLiteral("A");
    const QSizeF size = measured(font, sample);
    const double w = size.width(), h = size.height();
    const double b = pt * checkBoxSizeRatio;
    const qint64 location = attributes.integer(K::locationOfText).value_or(0);
    switch (option) {
    case O::textInputBox: {
        // The caption sits beside the value, with three margins and half a point size added. At 14
        // points, a value 30 wide and a caption 40 wide give 30 + 40 + 8.4 + 7 = 85.4.
        const double c = caption.isEmpty() ? 0.0 : text::pageTextAdvance(font, caption);
        return QSizeF(w + c + 3 * p + 0.5 * pt, (h + 2 * p) / 0.9);
    }
    case O::button:
        return QSizeF(w + 3 * p, h + 2 * p);
    case O::checkbox:
    case O::radio:
        // Codes below 2 stack the text and the box, so heights add and the wider one sets the
        // width; the other codes put them side by side, so widths add.
        if (location < 2)
            return QSizeF(std::max(b, w) + 2 * p, h + b + 3 * p);
        return QSizeF(w + b + 3 * p, std::max(b, h) + 2 * p);
    case O::choicesgroup:
        return QSizeF(w + 2 * p + 0.8 * pt, h + 2 * p);
    case O::customstamp:
    case O::watermark:
        break;
    }
    return std::nullopt;
}

double textWidgetValueInset(IFormBuildOptions option, const FormAttributes &attributes,
                            const std::optional<QString> &text)
{
    const QFont font = resolvedFont(attributes);
    const double p = 0.2 * font.pointSizeF();
    if (option != IFormBuildOptions::textInputBox)
        return p;
    // The text replaces the caption here, not the value. At 14 points a caption 40 wide gives 2.8
    // + 40 + 2.8 = 45.6.
    const QString caption = text.value_or(attributes.text(K::boxName).value_or(QString()));
    return p + text::pageTextAdvance(font, caption) + p;
}

}  // namespace forms
