#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QByteArray;

namespace persistence {
class Folder;
}

namespace foldersheet {

// The three icon kinds the sheet offers, in the order of its kind control.
enum class IconKind { Symbol = 0, Emoji = 1, None = 2 };

// What a folder stores of its icon: `icon_type` (0 none, 1 symbol, 2 emoji), `icon_name` (the symbol
// name or the emoji) and `icon_color` (the packed colour, 0 for none).
struct FolderIconValues {
    int iconType = 0;
    QString iconName;
    qint64 iconColor = 0;

    friend bool operator==(const FolderIconValues &, const FolderIconValues &) = default;
};

// The packed colour: alpha × 2^24 + red × 2^16 + green × 2^8 + blue, each component the integer part of
// its 0…1 value × 255. Opaque (0, 122, 255) packs to 0xFF007AFF.
qint64 packedColor(const QColor &color);
// The opaque colour of a packed value: only the low 24 bits are read (the alpha byte is ignored).
QColor colorFromPacked(qint64 value);
// The packed colour as the folder's 32-bit attribute keeps it: the same 32 bits, so the colour bytes read
// back unchanged.
int storedIconColor(qint64 packed);

// How a stored `icon_type` reads back: 0 no icon, 1 symbol, any other value an emoji.
IconKind kindOfIconType(int iconType);

// Palette colours are the same when each of red, green, blue and alpha agrees in its integer part of
// component × 10000.
bool isSamePaletteColor(const QColor &a, const QColor &b);

// The emojis of an "emojis.json" text: the array under the top-level key "emojis", each element an array
// whose first element (a string) is the emoji. An element that is not an array, is empty or does not
// start with a string is skipped, as is a repeated emoji. Anything else malformed gives an empty list.
QStringList parseEmojis(const QByteArray &json);
// The emojis bundled with the application.
QStringList bundledEmojis();

// A 40 × 40 point image of a short text (an emoji) centred on a transparent background, at `scale`
// pixels per point.
QImage imageFromEmoji(const QString &text, qreal scale = 2.0);

// The picture a folder shows as its icon, `size` pixels square: its symbol tinted with its colour, its
// emoji, or none for a folder without an icon (or a symbol that has no picture).
std::optional<QImage> folderIconImage(const persistence::Folder &folder, int size);

}  // namespace foldersheet
