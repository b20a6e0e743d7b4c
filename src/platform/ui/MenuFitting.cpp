#include "platform/ui/MenuFitting.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace ui {

void fitMenuToItems(QMenu &menu)
{
    menu.ensurePolished();
    double extra = 0;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QFont measured = action->font().resolve(menu.font());
        QFont drawn = measured;
        drawn.setPointSizeF(QFontInfo(measured).pointSizeF());
        // The title and the key beside it are both drawn in the larger size.
        const QString text = action->text() + action->shortcut().toString(QKeySequence::NativeText);
        extra = std::max(extra, QFontMetricsF(drawn).horizontalAdvance(text) -
                                    QFontMetricsF(measured).horizontalAdvance(text));
    }
    menu.setMinimumWidth(0);
    // A pixel more: the style's elision compares fractional widths with whole-pixel rectangles.
    if (extra > 0)
        menu.setMinimumWidth(menu.sizeHint().width() + int(std::ceil(extra)) + 1);
}

void fitMenuWhenShown(QMenu &menu)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { fitMenuToItems(menu); });
}

}  // namespace ui
