/*
 * Derives a palette for drawing control edges by blending the window colour with its text colour
 * when the palette is dark.
 */
#include "ui/components/controls/VisibleEdges.h"

#include "platform/ui/ColorAssets.h"

namespace components {

namespace {

QColor halfway(const QColor &from, const QColor &to)
{
    // Integer division rounds down, so 30 and 255 give 142. Alpha is not carried over, so the
    // result is opaque.
    return QColor((from.red() + to.red()) / 2, (from.green() + to.green()) / 2, (from.blue() + to.blue()) / 2);
}

}  // namespace

QPalette withVisibleEdges(const QPalette &palette)
{
    if (ui::appearanceForPalette(palette) != ui::Appearance::Dark)
        return palette;
    QPalette edges = palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        edges.setColor(group, QPalette::Window,
                       halfway(palette.color(group, QPalette::Window), palette.color(group, QPalette::WindowText)));
    return edges;
}

}  // namespace components
