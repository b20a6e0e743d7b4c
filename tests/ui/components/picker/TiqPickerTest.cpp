/*
 * Drives a wheel picker through its three ways of appearing: as a sheet on the window's bottom
 * edge, inside a popover, and in place of typing into a text field. Most tests share a fixture
 * whose window is made active first, and the callbacks passed to the picker append to the
 * fixture's lists, so a test acts on the picker and then compares what was recorded. A sheet or
 * popover goes away only after the event loop has run, so those tests hold the picker in a
 * QPointer and spin before checking that it is gone. Geometry and selection logic are checked
 * directly, while the screenshot tests at the end render real windows in each theme and sample
 * pixels.
 */
#include "ui/components/picker/TiqPicker.h"
#include "platform/ui/Popover.h"
#include "ui/components/picker/TiqTextField.h"

#include "support/Screenshot.h"
#include "WaitHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace components;

namespace {

using Selection = TiqPicker::Selection;

// Sends a press and a release straight to one widget, with the point in that widget's own
// coordinates. No hit testing takes place, so the caller chooses the receiver. Qt still passes a
// mouse event that the widget ignores on to its parent, which matters to the test for clicks
// inside the sheet.
void clickAt(QWidget *widget, const QPoint &at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The left button is the one that changed, but the set of held buttons is already empty, as it
    // is for a real release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Three columns of different length: four rows, two rows and none. The empty third column is there
// for the edge cases, such as a wheel that has no row to select.
QList<QStringList> sizesAndUnits()
{
    return {{QStringLiteral("1pt"), QStringLiteral("2pt"), QStringLiteral("3pt"), QStringLiteral("4pt")},
            {QStringLiteral("solid"), QStringLiteral("dashed")},
            {}};
}

class TiqPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        window->show();
        // showSheet names no window when it shows the picker, yet the picker is expected to become
        // a child of this one, so it has to be active before any picker is shown.
        QApplication::setActiveWindow(window.get());
    }

    // A picker built the way callers build it; shown as a bottom sheet, it slides in.
    TiqPicker *showSheet(const Selection &defaults)
    {
        // Held by a plain pointer because the picker gets the window as its parent when shown and
        // is expected to disappear by itself after it closes.
        auto *picker = new TiqPicker;
        picker->pickerData = sizesAndUnits();
        picker->defaultPickerSelection = defaults;
        picker->setUpViews();
        picker->show([this](const Selection &selection) { reported.append(selection); },
                     [this] { ++cancels; },
                     [this](const Selection &selection, int column) {
                         changes.append({selection, column});
                     });
        test::spinFor(300);
        // The slide-in has ended once the sheet rests on the bottom edge.
        test::spinUntil([picker] {
            // QRect::bottom() is top + height - 1, so the resting edge is height() - 1. In the 600
            // high window the sheet sits at 340 with height 260, and 340 + 260 - 1 = 599.
            return picker->backgroundView()->geometry().bottom() == picker->height() - 1;
        });
        return picker;
    }

    std::unique_ptr<QWidget> window;
    QList<Selection> reported;
    int cancels = 0;
    // One entry for each reported turn of a wheel: the whole selection after the turn, then the
    // column that was turned.
    QList<QPair<Selection, int>> changes;
};

// The reported selection is the stored one and is not read back from the wheels: "dotted" is in no
// column and its wheel shows "solid", yet "dotted" is what comes back.
TEST_F(TiqPickerTest, doneReportsTheDefaultSelectionAsGiven)
{
    QPointer<TiqPicker> picker = showSheet({{0, QStringLiteral("3pt")}, {1, QStringLiteral("dotted")}});
    ASSERT_EQ(picker->parentWidget(), window.get());
    // "3pt" is the third title of column 0, so its row counted from zero is 2.
    EXPECT_EQ(picker->picker()->selectedRow(0), 2);
    // A default that is not in its column leaves the wheel on its first row.
    EXPECT_EQ(picker->picker()->selectedRow(1), 0);
    // A column without rows has no selected row, which is shown as -1 and not as row 0.
    EXPECT_EQ(picker->picker()->selectedRow(2), -1);

    picker->done();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], (Selection{{0, QStringLiteral("3pt")}, {1, QStringLiteral("dotted")}}));
    // Done twice during the slide-out reports once.
    picker->done();
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(cancels, 0);
    // The picker is removed once the slide-out has ended. The QPointer turns null at that moment,
    // where a plain pointer would be left dangling.
    test::spinUntil([&] { return picker.isNull(); });
    EXPECT_TRUE(picker.isNull());
}

TEST_F(TiqPickerTest, turningAColumnReportsTheWholeSelection)
{
    QPointer<TiqPicker> picker = showSheet({{0, QStringLiteral("1pt")}});
    // The arguments are row, then column. The call further down with (0, 2) therefore means row 0
    // of the empty third column.
    picker->picker()->userSelectRow(1, 1);
    ASSERT_EQ(changes.size(), 1);
    // Column 0 was not touched, but its default is still part of the report, so a handler doesn't
    // have to merge single changes itself.
    EXPECT_EQ(changes[0].first, (Selection{{0, QStringLiteral("1pt")}, {1, QStringLiteral("dashed")}}));
    EXPECT_EQ(changes[0].second, 1);
    // An empty column reports nothing.
    picker->didSelectRow(*picker->picker(), 0, 2);
    picker->picker()->userSelectRow(0, 2);
    EXPECT_EQ(changes.size(), 1);

    picker->done();
    // value() gives an empty selection or string when the entry is absent, so a picker that
    // reported nothing fails the comparison here and doesn't index out of range.
    EXPECT_EQ(reported.value(0).value(1), QStringLiteral("dashed"));
    test::spinFor(300);
}

TEST_F(TiqPickerTest, onlyAClickOnTheDimmedAreaCancels)
{
    QPointer<TiqPicker> picker = showSheet({{0, QStringLiteral("1pt")}});
    // The sheet is 260 high, a 44 high toolbar above a 216 high wheel, so in a 600 high window it
    // starts at 600 - 260 = 340.
    EXPECT_EQ(picker->backgroundView()->geometry(), QRect(0, 340, 400, 260));
    EXPECT_NEAR(picker->currentDimColor().alphaF(), 0.75, 0.01);

    // These two points lie inside the sheet and inside its toolbar. If either widget let the press
    // through, it would travel up to the picker and count as a click on the dimmed area.
    clickAt(picker->backgroundView(), QPoint(200, 120));
    clickAt(picker->toolbar(), QPoint(200, 20));
    EXPECT_EQ(cancels, 0);
    // This time the picker itself receives the click, at y 100, which is well above the sheet's
    // top edge at 340.
    clickAt(picker, QPoint(200, 100));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(reported.isEmpty());
    test::spinUntil([&] { return picker.isNull(); });
    EXPECT_TRUE(picker.isNull());
}

TEST_F(TiqPickerTest, resizingTheWindowKeepsTheSheetOnTheBottomEdge)
{
    QPointer<TiqPicker> picker = showSheet({});
    window->resize(700, 500);
    QCoreApplication::processEvents();
    // The picker covers the whole window, so it must follow both dimensions. The sheet keeps its
    // height of 260 and moves to 500 - 260 = 240, and the wheel stays 44 below the sheet's top, in
    // the sheet's own coordinates.
    EXPECT_EQ(picker->geometry(), QRect(0, 0, 700, 500));
    EXPECT_EQ(picker->backgroundView()->geometry(), QRect(0, 240, 700, 260));
    EXPECT_EQ(picker->picker()->geometry(), QRect(0, 44, 700, 216));
    picker->cancel();
    test::spinFor(300);
}

TEST_F(TiqPickerTest, stylesApplyToExistingItemsAndOnlyToTheirAction)
{
    // This picker is never shown, so it gets no window as parent and the test owns it.
    auto picker = std::make_unique<TiqPicker>(sizesAndUnits(), Selection{{0, QStringLiteral("2pt")}});
    const QList<TiqPickerBarButtonItem *> items = picker->toolbar()->items();
    ASSERT_EQ(items.size(), 5);
    // One item object stands at both ends of the toolbar, so code that walks the list meets it
    // twice.
    EXPECT_EQ(items[0], items[4]);
    EXPECT_EQ(items[1]->itemAction(), TiqPickerBarButtonItem::ItemAction::Cancel);
    EXPECT_EQ(items[3]->itemAction(), TiqPickerBarButtonItem::ItemAction::Done);

    // The general colour is set first and reaches the items already in the toolbar. The Done
    // colour then replaces it on the Done item alone, and Cancel stays dark grey.
    picker->setToolbarButtonsColor(Qt::darkGray);
    picker->setToolbarDoneButtonColor(Qt::red);
    EXPECT_EQ(items[3]->tintColor(), QColor(Qt::red));
    EXPECT_EQ(items[1]->tintColor(), QColor(Qt::darkGray));
    // The tint must also reach the button that the toolbar built for the item, through its
    // palette's ButtonText role.
    EXPECT_EQ(picker->toolbar()->widgetForItem(items[3])->palette().color(QPalette::ButtonText),
              QColor(Qt::red));

    // New items get the stored styles, the specific colours winning over the general one.
    picker->setToolbarCancelButtonColor(Qt::blue);
    QFont bold;
    bold.setBold(true);
    picker->setToolbarItemsFont(bold);
    // Made after the colours and the font were set, so whatever style it shows below comes from
    // the values the picker stored and not from the setters running over existing items.
    auto *other = TiqPickerBarButtonItem::cancelItem(picker.get(), QStringLiteral("Back"));
    picker->setToolbarItems({other, TiqPickerBarButtonItem::fixedSpaceItem(12)});
    EXPECT_EQ(other->tintColor(), QColor(Qt::blue));
    ASSERT_TRUE(other->titleFont().has_value());
    EXPECT_TRUE(other->titleFont()->bold());
    picker->setPickerBackgroundColor(Qt::yellow);
    EXPECT_EQ(picker->picker()->backgroundColor(), QColor(Qt::yellow));
}

TEST_F(TiqPickerTest, selectRowsForComponentsMovesTheWheelWithoutReporting)
{
    auto picker = std::make_unique<TiqPicker>(sizesAndUnits(), Selection{{0, QStringLiteral("2pt")}});
    int reportedChanges = 0;
    picker->selectionChangedHandler = [&](const Selection &, int) { ++reportedChanges; };
    // The outer key is the column and the inner key the row. Column 0 goes to row 3, "4pt", and
    // column 1 to row 1, "dashed". Column 2 has no rows and column 7 doesn't exist, so neither may
    // add an entry to the selection.
    picker->setPickerSelectRowsForComponents(
        {{0, {{3, false}}}, {1, {{1, true}}}, {2, {{0, false}}}, {7, {{0, false}}}});
    // A column with an empty map is left alone.
    picker->setPickerSelectRowsForComponents({{1, {}}});
    EXPECT_EQ(picker->pickerSelection,
              (Selection{{0, QStringLiteral("4pt")}, {1, QStringLiteral("dashed")}}));
    EXPECT_EQ(picker->picker()->selectedRow(0), 3);
    // Moving the wheel from code updates the selection silently, whereas userSelectRow calls the
    // handler.
    EXPECT_EQ(reportedChanges, 0);
}

TEST_F(TiqPickerTest, rowLabelsFollowTheTemplateAndAreReused)
{
    auto picker = std::make_unique<TiqPicker>(sizesAndUnits(), Selection{});
    // Row 1 of column 0. With no view to reuse a new label is made, and the caller owns it, hence
    // the delete below.
    QWidget *plain = picker->viewForRow(*picker->picker(), 1, 0, nullptr);
    auto *plainLabel = qobject_cast<QLabel *>(plain);
    ASSERT_NE(plainLabel, nullptr);
    EXPECT_EQ(plainLabel->text(), QStringLiteral("2pt"));
    EXPECT_EQ(plainLabel->font().pixelSize(), 25);
    EXPECT_EQ(plainLabel->alignment(), Qt::AlignCenter);
    // A label passed back in is returned as the same object with its text replaced, so a scrolling
    // wheel need not create a widget for each row.
    EXPECT_EQ(picker->viewForRow(*picker->picker(), 3, 0, plain), plain);
    EXPECT_EQ(plainLabel->text(), QStringLiteral("4pt"));
    delete plain;

    QLabel templateLabel;
    templateLabel.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont serif(QStringLiteral("Serif"));
    serif.setPixelSize(13);
    templateLabel.setFont(serif);
    // From here on font and alignment come from the template, while the text still comes from the
    // row: the template has none, and the new label reads "solid".
    picker->label = &templateLabel;
    std::unique_ptr<QWidget> styled(picker->viewForRow(*picker->picker(), 0, 1, nullptr));
    auto *styledLabel = qobject_cast<QLabel *>(styled.get());
    ASSERT_NE(styledLabel, nullptr);
    EXPECT_EQ(styledLabel->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(styledLabel->font().pixelSize(), 13);
    EXPECT_EQ(styledLabel->text(), QStringLiteral("solid"));
}

TEST_F(TiqPickerTest, popoverAnchorsToTheSourceViewAndOutsideDismissalOnlyCancels)
{
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(50, 60, 80, 30);
    anchor->show();
    QToolBar bar(window.get());
    QAction *item = bar.addAction(QStringLiteral("Recordings"));
    bar.show();

    // Both an anchor widget and a toolbar action are given. The check on sourceView() below shows
    // that the widget wins.
    QPointer<TiqPicker> picker = TiqPicker::showAsPopover(
        sizesAndUnits(), {{0, QStringLiteral("2pt")}}, window.get(), anchor, std::nullopt, item,
        [this](const Selection &selection) { reported.append(selection); }, [this] { ++cancels; });
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->popover());
    EXPECT_TRUE(picker->isPopoverMode());
    EXPECT_EQ(picker->popover()->sourceView(), anchor);
    EXPECT_EQ(picker->tiqPickerPopoverViewController()->preferredContentSize(), QSize(260, 260));
    EXPECT_EQ(picker->tiqPickerPopoverViewController()->tiqPicker, picker);
    EXPECT_EQ(picker->geometry(), QRect(0, 0, 260, 260));
    EXPECT_EQ(picker->backgroundView()->geometry(), QRect(0, 0, 260, 260));
    EXPECT_TRUE(testsupport::saveScreenshot(picker->popover(), QStringLiteral("tiq_picker_popover")).size() >
                0);

    // Dismissing the popover from outside must reach the picker as one cancellation, with nothing
    // sent to the done handler.
    picker->popover()->dismiss();  // as a click elsewhere does
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(reported.isEmpty());
    test::spinFor(50);
    EXPECT_TRUE(picker.isNull());

    // Without a source view the bar button item's button is the anchor.
    picker = TiqPicker::showAsPopover(sizesAndUnits(), {}, window.get(), nullptr, std::nullopt, item,
                                      [this](const Selection &selection) { reported.append(selection); });
    EXPECT_EQ(picker->popover()->sourceView(), bar.widgetForAction(item));
    picker->done();
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(cancels, 1);
    test::spinFor(50);
    EXPECT_TRUE(picker.isNull());
}

TEST(TiqPickerDeathTest, popoverWithoutAnchorEndsTheProcess)
{
    // In this style the child process starts the test program afresh and runs only this test up to
    // the statement, which is more reliable than a bare fork when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process only. Both possible anchors are null there, and the
    // parent checks that the child died with this message on its error output.
    EXPECT_DEATH(
        {
            TiqPicker picker(sizesAndUnits(), {});
            QWidget from;
            picker.showAsPopover(&from, nullptr, std::nullopt, nullptr, [](const Selection &) {});
        },
        "You must set at least 'sourceView' or 'barButtonItem'");
}

TEST_F(TiqPickerTest, pickerTextFieldOpensThePickerInsteadOfEditing)
{
    auto *field = new TiqTextField(window.get());
    field->show();
    auto *picker = new TiqPicker(sizesAndUnits(), {{0, QStringLiteral("4pt")}});
    // Also makes the picker the field's delegate, and that is how the field asks it whether
    // editing may begin.
    field->setInputViewTiqPicker(picker);
    EXPECT_EQ(field->delegate(), picker);
    QList<Selection> before;
    field->textFieldWillBeginEditingHandler = [&](const Selection &selection) { before.append(selection); };
    field->doneHandler = [field](const Selection &selection) { field->setText(selection.value(0)); };

    // False keeps the field from entering its own editing. The same call runs the handler set
    // above and puts the picker into the window.
    EXPECT_FALSE(picker->textFieldShouldBeginEditing(field));
    EXPECT_EQ(before.size(), 1);
    EXPECT_EQ(picker->parentWidget(), window.get());
    test::spinFor(300);
    picker->done();
    // The text was written by the field's done handler, which takes the title chosen in column 0.
    EXPECT_EQ(field->text(), QStringLiteral("4pt"));
    // The field keeps its picker for the next time; it leaves the window once it has slid away.
    ASSERT_EQ(field->inputViewTiqPicker(), picker);
    EXPECT_TRUE(test::spinUntil([&] { return picker->parentWidget() == nullptr; }));

    // Focus opens the picker again and leaves the field without focus.
    field->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(picker->parentWidget(), window.get());
    test::spinFor(300);
    picker->cancel();
    test::spinFor(300);

    // An ordinary line edit has no picker to open, so editing is allowed and the picker stays out
    // of the window.
    QLineEdit plain;
    EXPECT_TRUE(picker->textFieldShouldBeginEditing(&plain));
    EXPECT_EQ(picker->parentWidget(), nullptr);
}

TEST(TiqPickerWindow, withoutAWindowOneStandInIsUsed)
{
    if (QApplication::activeWindow())
        GTEST_SKIP() << "another test left a window open";
    QWidget *first = tiqPickerAppWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());
    // Asking again must return the same hidden widget and not create another one.
    EXPECT_EQ(tiqPickerAppWindow(), first);
}

TEST(TiqPickerWheel, rowUnderAPoint)
{
    // The arguments are the y position, the wheel's height and the selected row, which lies at the
    // centre, 216 / 2 = 108. Rows are 36 high, so y 144 is one row further down and y 36 two rows
    // up, 3 - 2 = 1.
    EXPECT_EQ(pickerWheelRowAt(108, 216, 3), 3);
    EXPECT_EQ(pickerWheelRowAt(108 + 36, 216, 3), 4);
    EXPECT_EQ(pickerWheelRowAt(108 - 72, 216, 3), 1);
    // The result is not clamped: from row 0, the top edge is 108 / 36 = 3 rows up and gives -3.
    // Callers have to check the range before they use it as an index.
    EXPECT_EQ(pickerWheelRowAt(0, 216, 0), -3);
}

TEST(TiqPickerScreenshots, bottomSheetInBothThemes)
{
    testsupport::forEachTheme([](testsupport::Theme, const QString &theme) {
        QWidget window;
        window.resize(400, 600);
        window.setAutoFillBackground(true);
        window.show();
        QApplication::setActiveWindow(&window);
        QList<QStringList> sizes(1);
        for (int i = 1; i <= 29; ++i)
            sizes[0].append(QStringLiteral("%1pt").arg(i));
        // "5pt" is row 4 of 29, so the wheel has rows to draw both above and below the selected
        // one.
        QPointer<TiqPicker> picker =
            TiqPicker::show(sizes, {{0, QStringLiteral("5pt")}}, [](const Selection &) {});
        test::spinFor(300);
        EXPECT_FALSE(
            testsupport::saveScreenshot(&window, QStringLiteral("tiq_picker_sheet_") + theme).isEmpty());
        EXPECT_FALSE(
            testsupport::saveWindowScreenshot(&window, QStringLiteral("tiq_picker_sheet_window_") + theme)
                .isEmpty());
        picker->cancel();
        // Gives the slide-out time to end before the window, a local of this lambda, is destroyed.
        test::spinFor(300);
    });
}

// Translucent windows as under a compositor, or opaque ones as without, for the life of the object.
class PickerCompositingOverride {
public:
    explicit PickerCompositingOverride(bool compositing)
    {
        qputenv("INKWARDEN_COMPOSITING", compositing ? "1" : "0");
    }
    ~PickerCompositingOverride() { qunsetenv("INKWARDEN_COMPOSITING"); }
};

TEST(TiqPickerScreenshots, popoverIsOneRoundedThemedBubbleInBothThemes)
{
    testsupport::forEachTheme([](testsupport::Theme, const QString &theme) {
        for (const bool compositing : {true, false}) {
            // The environment variable holds for the whole process, so this is declared before the
            // window and the popover to be in force when they are created. It is destroyed after
            // the window at the end of each pass.
            const PickerCompositingOverride override(compositing);
            QWidget window;
            window.resize(420, 420);
            window.setAutoFillBackground(true);
            auto *anchor = new QWidget(&window);
            anchor->setGeometry(170, 40, 80, 30);
            window.show();
            QApplication::setActiveWindow(&window);
            QPointer<TiqPicker> picker = TiqPicker::showAsPopover(
                {{QStringLiteral("1pt"), QStringLiteral("2pt"), QStringLiteral("3pt"), QStringLiteral("4pt")},
                 {QStringLiteral("solid"), QStringLiteral("dashed"), QStringLiteral("dotted")}},
                {{0, QStringLiteral("2pt")}, {1, QStringLiteral("dashed")}}, &window, anchor, std::nullopt,
                nullptr, [](const Selection &) {});
            // A failed ASSERT returns from the lambda only, so it ends the run for this theme and
            // not the whole test.
            ASSERT_TRUE(picker);
            ui::Popover *popover = picker->popover();
            EXPECT_EQ(popover->isTranslucent(), compositing);

            const QImage seen = testsupport::composeWindows(&window);
            const QPointF origin = QPointF(window.mapToGlobal(QPoint(0, 0)));
            // The popover's placement is in global coordinates, while the composed image starts at
            // the window's corner, so the window's origin is subtracted.
            const QRectF content = popover->placement().contentFrame.translated(-origin);
            const QPointF tip = popover->placement().arrowTip - origin;
            // On a high density screen the image has more pixels than the window has units. With
            // an 840 pixel wide image of the 420 wide window the scale is 2, and point (10, 20) is
            // read at pixel (20, 40).
            const double scale = seen.width() / double(window.width());
            const auto at = [&](const QPointF &point) { return seen.pixelColor((point * scale).toPoint()); };
            // The arrow, the toolbar and the wheel's background are the bubble's one colour; the
            // content's corners are cut round like the bubble's.
            const QColor bubble = popover->backgroundColor();
            // The popover hangs below its anchor with the arrow pointing up, so a point 8 below
            // the tip is inside the arrow.
            EXPECT_EQ(at(tip + QPointF(0, 8)), bubble);
            EXPECT_EQ(at(content.topLeft() + QPointF(content.width() / 2, 4)), bubble);
            EXPECT_EQ(at(content.bottomLeft() + QPointF(20, -10)), bubble);
            // Half a unit inside the corner of the content's rectangle is still outside the
            // rounded shape, so the bubble's colour there would mean a square corner.
            EXPECT_NE(at(content.topLeft() + QPointF(0.5, 0.5)), bubble);
            EXPECT_NE(at(content.bottomRight() - QPointF(0.5, 0.5)), bubble);
            EXPECT_FALSE(testsupport::saveWindowScreenshot(
                             &window, QStringLiteral("tiq_picker_popover_%1_%2")
                                          .arg(theme, compositing ? QStringLiteral("composited")
                                                                  : QStringLiteral("opaque")))
                             .isEmpty());
            picker->cancel();
            test::spinFor(50);
        }
    });
}

}  // namespace
