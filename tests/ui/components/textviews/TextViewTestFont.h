#pragma once

#include "platform/text/TextAttributes.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

// A font that measures the same on every machine: DejaVu Sans from the system fonts when present.
inline QFont textViewTestFont(int pixelSize = 14)
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The same font as attributed text carries it.
inline text::Font textViewTestTextFont(int pixelSize = 14)
{
    return text::Font::fromQFont(textViewTestFont(pixelSize));
}
