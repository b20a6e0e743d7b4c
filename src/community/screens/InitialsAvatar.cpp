/*
 * Draws a filled circle with up to two initials on a transparent square, taking both the letters
 * and the hue from the name.
 */
#include "community/screens/InitialsAvatar.h"

#include <QPainter>
#include <QRegularExpression>

namespace community::screens {

QImage initialsAvatar(const QString &name, int size)
{
    QString initials;
    // Spaces, dots and underscores part the words: "ada_lovelace byron" gives AL. A name without
    // words leaves a bare circle.
    for (const QString &word : name.split(QRegularExpression(QStringLiteral("[\\s._]+")), Qt::SkipEmptyParts)) {
        initials.append(word.front().toUpper());
        if (initials.size() == 2)
            break;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(int(qHash(name) % 360), 110, 190));
    painter.drawEllipse(QRectF(0, 0, size, size));
    QFont font;
    // Two fifths of the size, but at least 8 pixels: 40 gives 16, 10 gives 8.
    font.setPixelSize(std::max(8, size * 2 / 5));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, initials);
    return image;
}

}  // namespace community::screens
