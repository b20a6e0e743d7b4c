#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

#include "platform/ui/SymbolRecipe.h"

namespace ui {

// Draws symbol recipes from SVG glyphs drawn on a 24-unit grid (outline glyphs stroked 2 units wide,
// solid glyphs filled). Keeps no state between calls beyond the loader.
class SymbolComposer {
public:
    // Returns the SVG text of an icon file named in a recipe, or an empty array when there is none.
    using Loader = std::function<QByteArray(const QString &file)>;

    explicit SymbolComposer(Loader load);

    // The recipe drawn antialiased in opaque black on a transparent square of `side` device pixels, with
    // outline strokes `strokeWidth` grid units wide; glyphs drawn smaller inside an enclosure keep that
    // width. Nothing when a file the recipe names is missing or not valid SVG, or for an alias (resolve
    // it first).
    std::optional<QImage> coverage(const SymbolRecipe &recipe, int side, double strokeWidth) const;

private:
    Loader m_load;
};

}  // namespace ui
