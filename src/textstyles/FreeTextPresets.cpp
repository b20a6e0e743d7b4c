/*
 * Resolves a preset to a font, draws its small picture, restyles text with a font and colour, and
 * finds the presets that match what a box shows. The picture and the matching both go through
 * presetFont, so a font the catalogue lacks falls back the same way in both. For matching,
 * shownTextStyle reduces the text to one font and colour, which highlightedPreset then compares
 * with the presets. The functions keep no state between calls.
 */
#include "textstyles/FreeTextPresets.h"

#include "platform/ui/ColorAssets.h"
#include "textboxes/FontBase.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontEditState.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace textstyles {

text::Font presetFont(const FontCatalogue &catalogue, const textboxes::FontBase &preset)
{
    if (const auto font = catalogue.fontFor(preset.mFontName, preset.mFontSize))
        return *font;
    // The fallback keeps only the part before the first hyphen, at weight 400 and upright:
    // "Helvetica-Bold" becomes regular "Helvetica".
    return text::Font{preset.mFontName.section(QLatin1Char('-'), 0, 0), preset.mFontSize, 400, false};
}

QString presetLabel(const QString &customName)
{
    // "Body" gives "B1"; an empty name gives just "1".
    return customName.left(1) + QLatin1Char('1');
}

QImage presetImage(const FontCatalogue &catalogue, const textboxes::FontBase &preset, bool highlighted, double scale)
{
    // The picture is 30 by 40 points, rounded up to whole pixels: scale 1.25 gives 38 by 50, from
    // 37.5 by 50. The device pixel ratio lets the drawing below work in points.
    QImage image(QSize(qCeil(30 * scale), qCeil(40 * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(preset.mFontColor, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1, 3, 28, 28));

    text::Font font = presetFont(catalogue, preset);
    // The label is drawn at 70% of the preset's size, so a 20-point preset gets a 14-point label.
    // The lower bound of 1 covers a zero or tiny size.
    font.pointSize = std::max(1.0, 0.7 * preset.mFontSize);
    QFont qfont = font.toQFont();
    // Sized in points of the picture, whatever the screen's resolution.
    qfont.setPixelSize(std::max(1, int(std::lround(font.pointSize))));
    qfont.setUnderline(preset.mIsFontUnderline);
    qfont.setStrikeOut(preset.mISFontStrike);
    const QString label = presetLabel(preset.mCustomName);
    const QFontMetricsF metrics(qfont);
    const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
    QPainterPath path;
    // addText takes the baseline, so the ascent is added to the top edge of a text box centred on
    // (15, 17), the middle of the circle.
    path.addText(QPointF(15 - size.width() / 2, 17 - size.height() / 2 + metrics.ascent()), qfont, label);
    painter.setBrush(preset.mFontColor);
    painter.setPen(QPen(preset.mFontColor, 1));
    painter.drawPath(path);
    if (preset.mIsFontUnderline || preset.mISFontStrike) {
        const double left = 15 - size.width() / 2;
        const double top = 17 - size.height() / 2;
        if (preset.mIsFontUnderline)
            painter.drawLine(QPointF(left, top + metrics.ascent() + metrics.underlinePos()),
                             QPointF(left + size.width(), top + metrics.ascent() + metrics.underlinePos()));
        // strikeOutPos is measured up from the baseline and underlinePos down from it, hence the
        // opposite signs.
        if (preset.mISFontStrike)
            painter.drawLine(QPointF(left, top + metrics.ascent() - metrics.strikeOutPos()),
                             QPointF(left + size.width(), top + metrics.ascent() - metrics.strikeOutPos()));
    }
    if (highlighted)
        painter.fillRect(QRectF(0, 37, 32, 3), ui::namedColor(QStringLiteral("color_stroke_selected")));
    return image;
}

ShownTextStyle shownTextStyle(const text::AttributedString &text, const text::TextAttributes &typing)
{
    ShownTextStyle shown;
    if (text.isEmpty()) {
        shown.font = typing.font;
        shown.color = typing.foregroundColor.value_or(QColor(Qt::black));
        return shown;
    }
    // Later runs overwrite earlier ones, font and colour separately: a red 12-point run followed
    // by a blue run without a font gives 12 points and blue.
    for (const text::AttributedString::Run &run : text.runs()) {
        if (run.attributes.font)
            shown.font = run.attributes.font;
        if (run.attributes.foregroundColor)
            shown.color = *run.attributes.foregroundColor;
    }
    if (!shown.font)
        shown.font = typing.font;
    return shown;
}

int highlightedPreset(const FontCatalogue &catalogue, const QList<std::shared_ptr<textboxes::FontBase>> &presets,
                      const ShownTextStyle &shown, QList<int> *matches)
{
    int selected = -1;
    if (!shown.font)
        return selected;
    for (int i = 0; i < presets.size(); ++i) {
        if (!presets[i])
            continue;
        const text::Font font = presetFont(catalogue, *presets[i]);
        const bool sameFace = font.family == shown.font->family && font.weight == shown.font->weight &&
                              font.italic == shown.font->italic;
        // Sizes match when less than half a point apart: 12 and 12.4 do, 12 and 12.5 do not.
        if (sameFace && std::abs(font.pointSize - shown.font->pointSize) < 0.5 &&
            FontEditState::isSimilarColor(presets[i]->mFontColor, shown.color)) {
            // There is no early exit: the last match is returned, while matches collects them all.
            selected = i;
            if (matches)
                *matches << i;
        }
    }
    return selected;
}

text::AttributedString applyPresetToText(const text::AttributedString &text, const text::Font &font,
                                         const QColor &color)
{
    QList<text::AttributedString::Run> runs = text.runs();
    for (text::AttributedString::Run &run : runs) {
        run.attributes.font = font;
        run.attributes.foregroundColor = color;
    }
    // Only font and colour were replaced, so other attributes such as underline survive. If
    // fromRuns yields nothing, the text comes back unchanged.
    return text::AttributedString::fromRuns(text.string(), runs).value_or(text);
}

}  // namespace textstyles
