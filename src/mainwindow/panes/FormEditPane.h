#pragma once

#include "mainwindow/panes/PaneController.h"
#include "mainwindow/panes/PaneStack.h"

#include <QPointer>

#include <functional>

namespace mainwindow {

// The fill-in form screen as the top pane of the window (`formEditViewController`): it lies over the
// pane it was opened from, cannot be dragged away, and leaves only through its own Done (then Exit),
// which slides it out, leaving the panes beneath where they stood. The pane owns the screen's widget.
class FormEditPane : public PaneController {
public:
    explicit FormEditPane(QWidget *screen);
    ~FormEditPane() override;

    PaneKind paneKind() const override { return PaneKind::FormEdit; }
    QWidget *paneWidget() override { return m_screen; }
    bool canDraggableInStackScrollView(const PanInfo &) override { return false; }
    void didClosed() override;

    // The push that puts it over the stack's top pane, the window's width from that pane's left edge.
    PushRequest pushRequest(PaneController *top, bool animated);
    // The pane left the stack: the window drops it.
    std::function<void()> onClosed;

private:
    QPointer<QWidget> m_screen;
};

}  // namespace mainwindow
