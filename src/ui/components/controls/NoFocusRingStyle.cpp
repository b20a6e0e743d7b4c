/*
 * Drops the one primitive that draws focus frames and passes every other to the base style
 * unchanged.
 */
#include "ui/components/controls/NoFocusRingStyle.h"

namespace components {

void NoFocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace components
