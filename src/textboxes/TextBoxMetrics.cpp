#include "textboxes/TextBoxMetrics.h"

namespace textboxes {

QRectF freeTextArea(const QRectF &box)
{
    const double p = freeTextBoxPadding;
    if (box.height() > 2 * p && box.width() > 2 * p)
        return box.adjusted(p, p, -p, -p);
    return box;
}

}  // namespace textboxes
