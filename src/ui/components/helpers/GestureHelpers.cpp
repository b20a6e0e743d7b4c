/*
 * Looks up a widget's pan recogniser through the gesture filters attached to it as child objects.
 */
#include "ui/components/helpers/GestureHelpers.h"

#include "platform/ui/GestureCoordinator.h"
#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <QWidget>

namespace components {

ui::PanGestureRecognizer *firstPanGestureRecognizer(const QWidget *view)
{
    if (!view)
        return nullptr;
    // Only direct children count, so a filter belonging to a nested widget is not mistaken for one
    // of this view's.
    for (auto *filter : view->findChildren<ui::GestureEventFilter *>(Qt::FindDirectChildrenOnly))
        for (ui::GestureRecognizer *recognizer : filter->coordinator().recognizers())
            if (auto *pan = dynamic_cast<ui::PanGestureRecognizer *>(recognizer))
                return pan;
    return nullptr;
}

}  // namespace components
