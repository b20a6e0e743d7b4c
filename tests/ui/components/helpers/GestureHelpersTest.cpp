/*
 * Checks that firstPanGestureRecognizer finds the earliest added pan recogniser on a view's own
 * event filter, and gives null when there is none.
 */
#include "ui/components/helpers/GestureHelpers.h"

#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace components {

namespace {

TEST(FirstPanGestureRecognizer, FindsTheFirstPanAmongTheViewsRecognizers)
{
    QWidget view;
    // A view without any filter and a null view both give null, so callers need no check
    // beforehand.
    EXPECT_EQ(firstPanGestureRecognizer(&view), nullptr);
    EXPECT_EQ(firstPanGestureRecognizer(nullptr), nullptr);

    auto *filter = new ui::GestureEventFilter(&view);
    filter->addRecognizer(std::make_unique<ui::TapGestureRecognizer>());
    EXPECT_EQ(firstPanGestureRecognizer(&view), nullptr) << "a tap is no pan";

    // The filter takes ownership through the unique_ptr; the returned pointer is kept only to
    // compare identity.
    auto *first = filter->addRecognizer(std::make_unique<ui::PanGestureRecognizer>());
    filter->addRecognizer(std::make_unique<ui::PanGestureRecognizer>());
    EXPECT_EQ(firstPanGestureRecognizer(&view), first);

    QWidget child(&view);
    EXPECT_EQ(firstPanGestureRecognizer(&child), nullptr) << "only the view's own recognisers count";
}

}  // namespace

}  // namespace components
