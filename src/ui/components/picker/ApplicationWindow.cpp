/*
 * Picks a window to present in: the active one first, then a scan of the visible top-level
 * widgets.
 */
#include "ui/components/picker/ApplicationWindow.h"

#include <QApplication>
#include <QWidget>

namespace components {

QWidget *firstApplicationWindow()
{
    // The widget calls below need a QApplication; with none, or a plain QCoreApplication, the cast
    // gives null.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            return widget;
    }
    return nullptr;
}

}  // namespace components
