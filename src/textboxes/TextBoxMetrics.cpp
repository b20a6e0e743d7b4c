#include "textboxes/TextBoxMetrics.h"

#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>

namespace textboxes {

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
    if (family != QLatin1String("Helvetica") && !QFontDatabase::hasFamily(family))
        return std::nullopt;
    QFont font(family);
    font.setPointSizeF(fontSize.value_or(12.0f));
    return text::pageFont(font);
}

}  // namespace textboxes
