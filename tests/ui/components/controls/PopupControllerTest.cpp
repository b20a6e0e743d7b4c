/*
 * Drives an options list shown in a popover from a button. The tests build an OptionsController on
 * the fixture's button, present it, and choose rows by mouse, by key or through didSelectRow; a
 * recording delegate shows which choices were reported. The last test leaves the fixture aside and
 * samples pixels of the composed windows, once with and once without compositing in every theme.
 */
#include "Screenshot.h"

#include "platform/ui/Popover.h"
#include "ui/components/controls/PopupController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace components;

namespace {

// Both events are sent synchronously, so the effects can be checked as soon as this returns. The
// release reports no buttons held, as Qt does once the last one is up.
void click(QWidget *widget, const QPoint &at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

// Being a QObject as well lets its destruction be noticed, which the test that deletes a delegate
// relies on.
class RecordingDelegate : public QObject, public OptionsControllerDelegate {
public:
    void didSelectOption(const QString &option) override { chosen.append(option); }
    QStringList chosen;
};

class OptionsControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 400);
        button = new QPushButton(QStringLiteral("Menu"), &window);
        button->setGeometry(300, 20, 50, 50);
        window.show();
    }

    // A test's controller is a local, so it is destroyed before this window and the button inside
    // it.
    QWidget window;
    QPushButton *button = nullptr;
};

TEST_F(OptionsControllerTest, DefaultsToThreeOptionsInASquareWhitePopover)
{
    OptionsController controller(button, QRect(0, 0, 50, 50));
    EXPECT_EQ(controller.options(), (QStringList{"First option", "Second option", "Third option"}));
    ASSERT_EQ(controller.numberOfRows(), 3);
    EXPECT_EQ(controller.tableView()->model()->rowCount(), 3);
    EXPECT_EQ(controller.tableView()->model()->index(1, 0).data().toString(), "Second option");
    EXPECT_DOUBLE_EQ(optionsPopoverSize(), 179);
    ui::Popover *popover = controller.popover();
    EXPECT_EQ(popover->preferredContentSize(), QSize(179, 179));
    EXPECT_EQ(popover->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(popover->permittedArrowDirections(), ui::kAnyPopoverArrowDirection);
    EXPECT_EQ(popover->sourceView(), button);

    controller.present();
    EXPECT_TRUE(popover->isPresented());
    const QModelIndex second = controller.tableView()->model()->index(1, 0);
    // Three rows of 60 need 180, one more than the popover's height of 179.
    EXPECT_EQ(controller.tableView()->visualRect(second).height(), 60);
    EXPECT_FALSE(testsupport::saveScreenshot(popover, "options_popover").isEmpty());
}

TEST_F(OptionsControllerTest, ChoosingARowTellsTheDelegateAndStaysOpen)
{
    OptionsController controller(button, QRect(0, 0, 50, 50));
    // Declared after the controller, so it is destroyed first; the controller must cope with a
    // delegate that goes away before it does.
    RecordingDelegate delegate;
    controller.setDelegate(&delegate);
    controller.present();
    QListView *table = controller.tableView();
    const QRect row = table->visualRect(table->model()->index(1, 0));
    // An item view takes mouse events on its viewport, and visualRect is in the viewport's
    // coordinates too. The key press further down goes to the table itself.
    click(table->viewport(), row.center());
    EXPECT_EQ(delegate.chosen, QStringList{"Second option"});
    EXPECT_TRUE(controller.popover()->isPresented());
    EXPECT_EQ(table->currentIndex().row(), 1);

    // Return picks the current row too.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(table, &key);
    // Choosing the row that is already current is reported again, not filtered out as a duplicate.
    EXPECT_EQ(delegate.chosen, (QStringList{"Second option", "Second option"}));
    controller.dismiss();
    EXPECT_FALSE(controller.popover()->isPresented());
}

TEST_F(OptionsControllerTest, WithoutADelegateOnlyTheSelectionChanges)
{
    OptionsController controller(button, QRect(0, 0, 50, 50));
    controller.didSelectRow(2);
    EXPECT_EQ(controller.tableView()->currentIndex().row(), 2);

    // Deletes a delegate that is still set. The controller must then report null, and the next
    // choice must change the selection without calling the dead object.
    auto *gone = new RecordingDelegate;
    controller.setDelegate(gone);
    delete gone;
    EXPECT_EQ(controller.delegate(), nullptr);
    controller.didSelectRow(0);
    EXPECT_EQ(controller.tableView()->currentIndex().row(), 0);
}

TEST_F(OptionsControllerTest, OtherOptionsAndRowsOutOfRange)
{
    OptionsController controller(button, QRect(0, 0, 50, 50));
    RecordingDelegate delegate;
    controller.setDelegate(&delegate);
    controller.setOptions({QStringLiteral("Share"), QStringLiteral("Delete")});
    EXPECT_EQ(controller.tableView()->model()->rowCount(), 2);
    controller.didSelectRow(1);
    // With two options, row 2 is one past the end. Neither it nor -1 may reach the delegate, so
    // "Delete" stays the only choice recorded.
    controller.didSelectRow(2);
    controller.didSelectRow(-1);
    EXPECT_EQ(delegate.chosen, QStringList{"Delete"});
    controller.setOptions({});
    EXPECT_EQ(controller.numberOfRows(), 0);
    // Row 0 is out of range once the list is empty, so the count stays at 1 from the earlier
    // choice.
    controller.didSelectRow(0);
    EXPECT_EQ(delegate.chosen.size(), 1);
}

// Translucent windows as under a compositor, or opaque ones as without, for the life of the object.
class CompositingOverride {
public:
    explicit CompositingOverride(bool compositing)
    {
        // "0" is set explicitly, because leaving the variable unset would not force opaque
        // windows.
        qputenv("INKWARDEN_COMPOSITING", compositing ? "1" : "0");
    }
    // Removes the variable instead of putting back an earlier value, so two of these objects must
    // not overlap.
    ~CompositingOverride() { qunsetenv("INKWARDEN_COMPOSITING"); }
};

TEST(OptionsPopoverLook, themedRoundedPopoverInBothThemesWithAndWithoutACompositor)
{
    testsupport::forEachTheme([](testsupport::Theme theme, const QString &suffix) {
        for (const bool compositing : {true, false}) {
            // Declared first in the round, so the setting outlasts the window, the controller and
            // its popover.
            const CompositingOverride override(compositing);
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(400, 300);
            auto *button = new QPushButton(QStringLiteral("Menu"), &window);
            button->setGeometry(300, 20, 50, 50);
            window.show();
            OptionsController controller(button, QRect(0, 0, 50, 50));
            controller.present();
            ui::Popover *popover = controller.popover();
            EXPECT_EQ(popover->isTranslucent(), compositing);
            const ui::Appearance appearance =
                theme == testsupport::Theme::dark ? ui::Appearance::Dark : ui::Appearance::Light;
            EXPECT_EQ(popover->backgroundColor(), ui::defaultPopoverColor(appearance));

            // The bubble's colour fills the table's rows (the table itself is see-through), and the
            // table's corners are cut round: the corner pixel shows the window, not the bubble.
            const QImage seen = testsupport::composeWindows(&window);
            const QPointF origin = QPointF(window.mapToGlobal(QPoint(0, 0)));
            // The content frame is in global coordinates; subtracting the window's origin gives
            // points within the window, which at() then scales to image pixels.
            const QRectF content = popover->placement().contentFrame.translated(-origin);
            const double scale = seen.width() / double(window.width());
            const auto at = [&](const QPointF &point) { return seen.pixelColor((point * scale).toPoint()); };
            // The content is 179 wide, so its edge is 89.5 from the centre and a point 60 to the
            // right is still inside the table, in the middle row.
            EXPECT_EQ(at(content.center() + QPointF(60, 0)), popover->backgroundColor());
            EXPECT_NE(at(content.topLeft() + QPointF(0.5, 0.5)), popover->backgroundColor());
            EXPECT_FALSE(testsupport::saveWindowScreenshot(
                             &window, QStringLiteral("options_popover_%1_%2")
                                          .arg(suffix, compositing ? QStringLiteral("composited")
                                                                   : QStringLiteral("opaque")))
                             .isEmpty());
            controller.dismiss();
        }
    });
}

}  // namespace
