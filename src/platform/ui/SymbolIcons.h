#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

namespace ui {

enum class SymbolWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class SymbolScale { small, medium, large };

// How a symbol image is drawn: the point size of the text it sits beside, its stroke weight and scale.
struct SymbolConfiguration {
    double pointSize = 17.0;
    SymbolWeight weight = SymbolWeight::regular;
    SymbolScale scale = SymbolScale::medium;

    // Side of the square image in device-independent pixels.
    int pixelSize() const;
};

// Bundled SVG icons for system symbol names. Each known name maps to one icon file; every other name
// is drawn with one fallback glyph. Icons are tinted with a single colour.
class SymbolIcons {
public:
    // Resource path of the icon mapped to the name; nothing for a name without its own icon.
    static std::optional<QString> iconPath(const QString &name);
    static bool hasIcon(const QString &name) { return iconPath(name).has_value(); }
    static QString fallbackPath();
    // Every mapped name, in the order of the mapping table.
    static QStringList mappedNames();

    // The symbol drawn square in `color`; the fallback glyph for a name without its own icon.
    static QImage image(const QString &name, const SymbolConfiguration &configuration, const QColor &color,
                        qreal devicePixelRatio = 1.0);
    // The symbol as an icon of `size` pixels square, tinted with `color`.
    static QIcon icon(const QString &name, int size, const QColor &color);
};

}  // namespace ui
