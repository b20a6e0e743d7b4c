/*
 * Hands out two shared colours and one operation queue: the colours are made on each call, the
 * queue once, as a function-local static.
 */
#include "ui/components/helpers/SharedObjects.h"

#include "platform/foundation/OperationQueue.h"
#include "platform/ui/ColorAssets.h"

namespace components {

QColor accentRedColor()
{
    return QColor(251, 73, 53);
}

QColor selectedStrokeColor()
{
    return ui::namedColor(QStringLiteral("color_stroke_selected"));
}

foundation::OperationQueue &sharedHelperOperationQueue()
{
    static foundation::OperationQueue queue;
    return queue;
}

}  // namespace components
