#include "textboxes/TextBoxMetrics.h"

#include "platform/text/FontSubstitutes.h"
#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>

#include <algorithm>

namespace textboxes {

namespace {

// Whether the system draws the family: one it lists, one the substitutes table maps to a family it
// lists ("SFProDisplay-Regular"), or Helvetica, which fontconfig draws with its metric twin.
bool isDrawable(const QString &family)
{
    if (family == QLatin1String("Helvetica") || QFontDatabase::hasFamily(family))
        return true;
    const QList<text::FontSubstitute> &table = text::fontSubstitutes();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [&](const text::FontSubstitute &e) { return e.family == family; });
    return entry != table.end() &&
        std::any_of(entry->substitutes.begin(), entry->substitutes.end(),
                    [](const QString &substitute) { return QFontDatabase::hasFamily(substitute); });
}

}  // namespace

QRectF freeTextArea(const QRectF &box)
{
    const double p = freeTextBoxPadding;
    if (box.height() > 2 * p && box.width() > 2 * p)
        return box.adjusted(p, p, -p, -p);
    return box;
}

std::optional<QFont> freeTextDefaultFont(const std::optional<QString> &fontName, std::optional<float> fontSize)
{
    const QString family = fontName.value_or(QStringLiteral("Helvetica"));
    if (!isDrawable(family))
        return std::nullopt;
    text::installFontSubstitutes();
    QFont font(family);
    font.setPointSizeF(fontSize.value_or(12.0f));
    return text::pageFont(font);
}

}  // namespace textboxes
