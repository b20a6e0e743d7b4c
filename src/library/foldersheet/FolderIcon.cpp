/*
 * Converts a folder's stored icon fields to and from what the sheet and the library draw. Colours
 * travel as packed integers, emojis come from a bundled JSON list, and folderIconImage joins the
 * two halves by reading a folder's kind, name and colour and drawing the matching picture.
 */
#include "library/foldersheet/FolderIcon.h"

#include "persistence/entities/LibraryEntities.h"
#include "ui/components/symbols/SFSymbol.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initEmojiResource()
{
    Q_INIT_RESOURCE(emojis);
}

namespace foldersheet {

namespace {

// Clamping first keeps the result within 0 to 255, so no component can spill into its neighbour's
// byte once shifted. A component of 0.5 gives 127, as 127.5 is cut, not rounded.
qint64 componentByte(double component)
{
    // A colour made from bytes reads back as byte / 255 in floating point, which can land a hair below
    // the byte; the small allowance keeps such a colour on its own byte.
    return static_cast<qint64>(std::clamp(component, 0.0, 1.0) * 255.0 + 1e-6);
}

// Fine enough to keep neighbouring byte values apart: 128 / 255 gives 5019 and 129 / 255 gives
// 5058.
qint64 componentKey(double component)
{
    return static_cast<qint64>(component * 10000.0);
}

}  // namespace

qint64 packedColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The sum needs 64 bits: an opaque alpha alone is 255 × 2^24 = 4278190080, more than a signed
    // 32-bit integer holds.
    return (componentByte(rgb.alphaF()) << 24) + (componentByte(rgb.redF()) << 16)
           + (componentByte(rgb.greenF()) << 8) + componentByte(rgb.blueF());
}

QColor colorFromPacked(qint64 value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

int storedIconColor(qint64 packed)
{
    // An opaque colour comes out negative: 0xFF007AFF is stored as -16745729. colorFromPacked
    // still reads it correctly, since it masks each byte after the shift.
    return static_cast<int>(static_cast<quint32>(packed & 0xFFFFFFFF));
}

IconKind kindOfIconType(int iconType)
{
    if (iconType == 0)
        return IconKind::None;
    return iconType == 1 ? IconKind::Symbol : IconKind::Emoji;
}

bool isSamePaletteColor(const QColor &a, const QColor &b)
{
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return componentKey(x.redF()) == componentKey(y.redF()) && componentKey(x.greenF()) == componentKey(y.greenF())
           && componentKey(x.blueF()) == componentKey(y.blueF()) && componentKey(x.alphaF()) == componentKey(y.alphaF());
}

QStringList parseEmojis(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return {};
    const QJsonValue list = document.object().value(QStringLiteral("emojis"));
    if (!list.isArray())
        return {};
    QStringList emojis;
    QSet<QString> seen;
    for (const QJsonValue &element : list.toArray()) {
        // The grid's items are keyed by the emoji itself, so each may appear once.
        const QJsonArray entry = element.toArray();
        if (entry.isEmpty() || !entry.first().isString())
            continue;
        const QString emoji = entry.first().toString();
        if (emoji.isEmpty() || seen.contains(emoji))
            continue;
        seen.insert(emoji);
        emojis << emoji;
    }
    return emojis;
}

QStringList bundledEmojis()
{
    // Registers the resource before its path is opened; a resource linked in from a static library
    // is not registered by itself.
    initEmojiResource();
    QFile file(QStringLiteral(":/foldersheet/emojis.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseEmojis(file.readAll());
}

QImage imageFromEmoji(const QString &text, qreal scale)
{
    constexpr qreal kSide = 40;
    // At least one pixel, so that a tiny scale never makes a null image. A scale of 2 gives 80
    // pixels, and the pixel ratio set below lets the drawing go on in points.
    const int pixels = std::max(1, int(std::lround(kSide * scale)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(30);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    const QRectF box((kSide - size.width()) / 2, (kSide - size.height()) / 2, size.width(), size.height());
    painter.drawText(box, Qt::AlignCenter, text);
    return image;
}

std::optional<QImage> folderIconImage(const persistence::Folder &folder, int size)
{
    const QString name = folder.icon_name().value_or(QString());
    if (name.isEmpty())
        return std::nullopt;
    switch (kindOfIconType(folder.icon_type())) {
    case IconKind::None:
        return std::nullopt;
    case IconKind::Emoji: {
        // Colour emoji fonts are bitmaps: drawn large, then scaled down smoothly, they stay centred and crisp.
        QImage emoji = imageFromEmoji(name, 2.0).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        emoji.setDevicePixelRatio(1.0);
        return emoji;
    }
    case IconKind::Symbol: {
        // A stored colour of 0 tints the symbol opaque black.
        const auto icon = components::systemImageNamed(name, {}, colorFromPacked(folder.icon_color()));
        if (!icon)
            return std::nullopt;
        return icon->pixmap(size, size).toImage();
    }
    }
    return std::nullopt;
}

}  // namespace foldersheet
