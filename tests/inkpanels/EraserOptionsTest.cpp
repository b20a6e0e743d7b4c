/*
 * Checks the eraser options controller without a host: the rows it starts with, how a switch
 * changes the state the eraser reads, and the two clear buttons. Options are looked up by enum
 * value, and a reader supplies its own fallback for an option that is absent.
 */
#include "inkpanels/IEraserOptionsController.h"

#include "platform/ui/ColorAssets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace inkpanels;

TEST(EraserOptionsTest, AFreshControllerShowsNineRowsWithTheFirstThreeOn)
{
    IEraserOptionsController controller;
    const auto &options = controller.options();
    ASSERT_EQ(options.size(), 9);
    const QStringList titles = {"Auto-Deselect", "Erase Pens", "Erase Markers", "Erase Text Highlights", "Erase Hyperlinks",
                                "Erase Text Boxes", "Erase Shapes", "Erase Photos", "Clear Page"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(options[i]->title, titles[i]);
        EXPECT_EQ(options[i]->isChecked, i < 3) << titles[i].toStdString();
        // The row number and the enum value must agree, so inserting or reordering an enumerator
        // without moving its row breaks this.
        EXPECT_EQ(options[i]->name, static_cast<EraserOptionsEnum>(i));
    }
    EXPECT_EQ(controller.switchFor(EraserOptionsEnum::clearAll), nullptr) << "the last row holds the clear buttons";
    EXPECT_NE(controller.findChild<QPushButton *>(QStringLiteral("clearAll")), nullptr);
}

TEST(EraserOptionsTest, ASwitchChangesWhatTheEraserReadsAtOnce)
{
    IEraserOptionsController controller;
    // Each query passes the opposite of the expected answer as fallback, so the result can come
    // only from the stored option.
    EXPECT_FALSE(controller.isChecked(EraserOptionsEnum::eraseShapes, true));
    controller.switchFor(EraserOptionsEnum::eraseShapes)->click();
    EXPECT_TRUE(controller.isChecked(EraserOptionsEnum::eraseShapes, false));
    EXPECT_TRUE(controller.switchFor(EraserOptionsEnum::eraseShapes)->isChecked()) << "shown again as left";
    EXPECT_TRUE(eraserOptionChecked({}, EraserOptionsEnum::erasePens, true)) << "no option: the reader's default";
}

TEST(EraserOptionsTest, OnlyTheAutoDeselectTitleIsDrawnInTheSelectionColour)
{
    IEraserOptionsController controller;
    const QColor selection = ui::namedColor(QStringLiteral("color_stroke_selected"));
    EXPECT_EQ(controller.titleFor(EraserOptionsEnum::autoDeselect)->palette().color(QPalette::WindowText), selection);
    EXPECT_NE(controller.titleFor(EraserOptionsEnum::erasePens)->palette().color(QPalette::WindowText), selection);
}

TEST(EraserOptionsTest, ClearButtonsCloseThePopoverThenRunTheirCallback)
{
    IEraserOptionsController controller;
    QStringList events;
    controller.dismissPopover = [&] { events << "closed"; };
    controller.findChild<QPushButton *>(QStringLiteral("clearAll"))->click();
    // This click comes before the callbacks are assigned, so it covers the unset case: an empty
    // std::function must be skipped, since calling one throws.
    EXPECT_EQ(events, QStringList({"closed"})) << "without a callback the popover only closes";
    controller._clearPagecallback = [&] { events << "page"; };
    controller._clearEntirecallback = [&] { events << "all"; };
    controller.findChild<QPushButton *>(QStringLiteral("clearPage"))->click();
    controller.findChild<QPushButton *>(QStringLiteral("clearAll"))->click();
    // The list accumulates over all three clicks. Each callback's entry stands after a "closed",
    // so the popover is already dismissed when the page or everything is cleared.
    EXPECT_EQ(events, QStringList({"closed", "closed", "page", "closed", "all"}));
}

TEST(EraserOptionsTest, OptionsAreTheirIdentifiersNotTheirTitles)
{
    EraserOption a(EraserOptionsEnum::erasePens, QStringLiteral("Same"), true);
    EraserOption b(EraserOptionsEnum::erasePens, QStringLiteral("Same"), true);
    // Kind, title and state are all the same, yet two separately built options differ. A copy
    // keeps the identity of its source and compares equal to it, so equality cannot be used to ask
    // whether two options show the same thing.
    EXPECT_FALSE(a == b);
    EXPECT_NE(qHash(a), qHash(b));
    EraserOption copy = a;
    EXPECT_TRUE(copy == a);
}

}  // namespace
