/*
 * Opens a strip's popover on the host's window and ties its lifetime to its dismissal.
 */
#include "toolbars/strips/StripPopover.h"

#include "toolbars/strips/PresetStripHost.h"

#include "platform/ui/Popover.h"

namespace toolbars {

ui::Popover *presentStripPopover(ToolbarDataSourceDelegate *host, QWidget *content, QWidget *anchor, const QSize &size,
                                 bool upwardOnPad)
{
    QWidget *window = host ? host->getMainTopViewController() : nullptr;
    if (!window || !anchor) {
        // No popover takes the content over here, so a caller must not use its own pointer to it
        // after a null result.
        delete content;
        return nullptr;
    }
    auto *popover = new ui::Popover(content, window->window());
    popover->setSourceView(anchor);
    popover->setPreferredContentSize(size);
    if (upwardOnPad && host->isPadIdiom())
        popover->setPermittedArrowDirections(ui::PopoverArrowDirection::Up);
    // deleteLater() lets the dismissal that calls this handler finish first.
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    popover->present();
    return popover;
}

}  // namespace toolbars
