#include "mainwindow/panes/PaneStack.h"
#include "mainwindow/panes/PaneStackWidget.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

class WidgetPane : public PaneController {
public:
    QWidget *paneWidget() override { return &widget; }
    bool canDraggableInStackScrollView(const PanInfo &) override { return false; }
    void didClosed() override {}
    QWidget widget;
};

PushRequest pushOf(PaneController *pane, PaneController *after, bool animated)
{
    PushRequest request;
    request.controller = pane;
    request.after = after;
    request.removeRight = true;
    request.lefts = {0, 0.5};
    request.widths = {0.5, 1.0};
    request.curleft = after ? 1 : 0;
    request.curwidth = 0;
    request.animated = animated;
    return request;
}

// A slide cut short by a layout that jumps (a resize while a pane slides in) still finishes: whatever
// waited for the end of the animation runs.
TEST(PaneStackWidgetTest, ALayoutWithoutAnimationDuringASlideRunsWhatWaitedForItsEnd)
{
    PaneStack stack;
    PaneStackWidget view(stack);
    view.resize(1000, 700);
    view.show();
    WidgetPane first, second;
    stack.pushPane(pushOf(&first, nullptr, false));
    stack.pushPane(pushOf(&second, &first, true));
    ASSERT_TRUE(stack.isAnimating()) << "the second pane slides in";
    bool ended = false;
    stack.whenAnimationsEnd([&] { ended = true; });
    ASSERT_FALSE(ended);

    view.resize(900, 700);

    EXPECT_FALSE(stack.isAnimating());
    EXPECT_TRUE(ended);
    EXPECT_EQ(second.widget.geometry().width(), int(stack.views().back().widthValue));
}

}  // namespace
}  // namespace mainwindow
