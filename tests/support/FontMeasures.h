#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace testsupport {

// The font's own line height per unit of size, read at a size where whole-pixel rounding is negligible.
inline double designLineHeightFactor(const QString &family)
{
    QFont large(family);
    large.setPixelSize(1000);
    return QFontMetricsF(large).height() / 1000;
}

}  // namespace testsupport
