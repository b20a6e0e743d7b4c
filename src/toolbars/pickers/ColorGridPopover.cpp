/*
 * Builds a colour grid, a popover around it and a small delegate object that turns the grid's pick
 * into a call of the host's function. The delegate is a child of the grid, so the host has nothing
 * to free.
 */
#include "toolbars/pickers/ColorGridPopover.h"

#include "platform/ui/Popover.h"
#include "toolbars/pickers/ColorPickerViewController.h"

namespace toolbars {

namespace {

// Passes the grid's pick on and closes the popover; owned by the grid, so it goes with it.
class PickForwarder : public QObject, public ColorPickerViewControllerDelegate {
public:
    PickForwarder(ColorPickerViewController *grid, std::function<void(const QColor &)> picked)
        : QObject(grid), m_picked(std::move(picked))
    {
        grid->delegate = this;
    }
    QPointer<ui::Popover> popover;

    void didPickColor(const QColor &color) override
    {
        // Close first: the host's answer may open another screen.
        const auto picked = m_picked;
        // The function was copied to a local beforehand, so the call below does not depend on this
        // object outliving the dismissal. The popover may already be closed, hence the check.
        if (popover)
            popover->dismiss();
        if (picked)
            picked(color);
    }

private:
    std::function<void(const QColor &)> m_picked;
};

}  // namespace

QPointer<ui::Popover> presentColorGrid(QWidget *sourceView, std::function<void(const QColor &)> picked,
                                       const QRect &sourceRect)
{
    if (!sourceView)
        return nullptr;
    auto *grid = new ColorPickerViewController;
    auto *forwarder = new PickForwarder(grid, std::move(picked));
    auto *popover = new ui::Popover(grid, sourceView->window());
    // Set only now because the popover's constructor needs the grid, which the forwarder is
    // already attached to.
    forwarder->popover = popover;
    popover->setSourceView(sourceView);
    if (!sourceRect.isEmpty())
        popover->setSourceRect(sourceRect);
    popover->setPreferredContentSize(ColorPickerViewController::kPreferredSize);
    popover->setPermittedArrowDirections(ui::kAnyPopoverArrowDirection);
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    popover->present();
    return popover;
}

}  // namespace toolbars
