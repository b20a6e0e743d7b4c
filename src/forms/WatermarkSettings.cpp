/*
 * Turns a note's stored watermark text into the values of the watermark sheet and back again.
 * Reading picks the spec that applies to the page and parses it field by field, so one unreadable
 * field does not spoil the others. Writing builds a complete spec and puts it either in the whole
 * document's attribute or in one page entry. Splitting, joining and encoding are left to the
 * functions of WatermarkSpec, so the field order must stay the same in watermarkSettings and
 * watermarkSpec.
 */
#include "forms/WatermarkSettings.h"

#include "forms/WatermarkSpec.h"
#include "values/ColorStrings.h"

#include <algorithm>
#include <cmath>

namespace forms {

WatermarkSettings watermarkSettings(const StoredWatermark &stored, std::optional<int> currentPage)
{
    WatermarkSettings settings;
    bool fromPage = false;
    const QStringList fields =
        currentPage ? watermarkFieldsForPage(stored.watermarkAll, stored.watermarkPages, *currentPage, &fromPage)
                    : watermarkFieldsForPage(stored.watermarkAll, std::nullopt, 0);
    // Four fields are enough, since the angle is checked for on its own below. This comes before
    // addTo is set, so a page entry that is too short also leaves addTo at 0.
    if (fields.size() <= 3)
        return settings;
    settings.addTo = fromPage ? 1 : 0;
    settings.boxName = fields[0];
    settings.fontSize = watermarkNumber(fields[1]).value_or(100);
    if (const std::optional<QColor> color = values::colorFromString(fields[2])) {
        // As stored, to three places: a colour holds its alpha in 16 bits.
        settings.opacity = std::round(double(color->alphaF()) * 1000) / 1000;
        settings.textColor = color->toRgb();
        settings.textColor.setAlphaF(1);
    }
    const std::optional<double> caseFlag = watermarkNumber(fields[3]);
    // The fraction is dropped before the test: "0.7" counts as 0 and gives upper case, "1" gives
    // the text as typed.
    settings.capitalized = !caseFlag || std::trunc(*caseFlag) == 0;
    const std::optional<double> angle = fields.size() > 4 ? watermarkNumber(fields[4]) : std::nullopt;
    // The bound keeps the value within what an int can hold, as converting a larger double is
    // undefined. "2.9" becomes 2; a spec without an angle gives 0, not the 1 a fresh
    // WatermarkSettings has.
    settings.boxstyle = angle && std::abs(*angle) < 1e9 ? int(std::trunc(*angle)) : 0;
    return settings;
}

QString watermarkSpec(const WatermarkSettings &settings)
{
    QColor color = settings.textColor;
    color.setAlphaF(float(std::clamp(settings.opacity, 0.0, 1.0)));
    return joinWatermarkSpec(settings.boxName, {QString::asprintf("%.3f", settings.fontSize),
                                                values::stringFromColor(color),
                                                settings.capitalized ? QStringLiteral("0") : QStringLiteral("1"),
                                                QString::number(settings.boxstyle)});
}

std::optional<StoredWatermark> savedWatermark(const StoredWatermark &before, const WatermarkSettings &settings,
                                              std::optional<int> currentPage)
{
    const QString spec = watermarkSpec(settings);
    if (settings.addTo == 0)
        return StoredWatermark{spec, std::nullopt};
    if (!currentPage || *currentPage < 0)
        return std::nullopt;
    return StoredWatermark{before.watermarkAll, replacingWatermarkPageEntry(before.watermarkPages, *currentPage, spec)};
}

}  // namespace forms
