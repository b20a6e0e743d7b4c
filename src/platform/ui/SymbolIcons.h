#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

#include "platform/ui/SymbolRecipe.h"

namespace ui {

enum class SymbolWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };
enum class SymbolScale { Small, Medium, Large };

// How a symbol image is drawn: the point size of the text it sits beside, its stroke weight and scale.
struct SymbolConfiguration {
    double pointSize = 17.0;
    SymbolWeight weight = SymbolWeight::Regular;
    SymbolScale scale = SymbolScale::Medium;

    // Side of the square image in device-independent pixels.
    int pixelSize() const;
};

// Bundled SVG icons for system symbol names. The symbol table (resources/icons/symbols.tsv) gives each
// known name a recipe (see SymbolRecipe): a glyph, perhaps enclosed, filled, struck through or badged,
// or "=other" for a name drawn as the same picture as another. Every other name, and a name whose recipe
// cannot be drawn, shows one fallback glyph. Pictures are tinted with a single colour.
class SymbolIcons {
public:
    static bool hasIcon(const QString &name) { return recipe(name).has_value(); }
    // The recipe the table gives the name, as written (an alias is not followed); nothing for a name
    // without an icon of its own.
    static std::optional<SymbolRecipe> recipe(const QString &name);
    // The name whose recipe draws the picture of `name`: `name` itself unless the table makes it an
    // alias, in which case the end of its alias chain. Empty for a name without an icon or whose alias
    // chain is broken or circular.
    static QString pictureName(const QString &name);
    static QString fallbackPath();
    // Every mapped name, in the order of the mapping table.
    static QStringList mappedNames();

    // The symbol drawn square in `color`; the fallback glyph for a name without its own icon.
    static QImage image(const QString &name, const SymbolConfiguration &configuration, const QColor &color,
                        qreal devicePixelRatio = 1.0);
    // The symbol as an icon of `size` pixels square, tinted with `color`. Each size is drawn when it is
    // first shown or asked for (see SymbolIconEngine); disabled, it is greyed as any icon is.
    static QIcon icon(const QString &name, int size, const QColor &color);
    // The same, drawn in `disabledColor` while disabled.
    static QIcon icon(const QString &name, int size, const QColor &color, const QColor &disabledColor);
};

}  // namespace ui
