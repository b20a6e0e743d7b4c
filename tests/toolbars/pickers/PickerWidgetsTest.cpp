/*
 * Drives the picker widgets, from the size strip and colour grid to the rainbow button and the
 * stored palette, with clicks, direct calls and emitted signals. Small recording delegates collect
 * what a widget reports, so a test can check both that a step was reported and with which value.
 * The palette tests share a fixture whose context and factories feed each view they make, so two
 * views in one test work on the same records. A picker opened from a button or a palette hands its
 * pick back to that owner, which then changes its own colour or row. The last test draws the
 * widgets together in each theme and checks that the images were saved.
 */
#include "toolbars/ColorGrid.h"
#include "toolbars/pickers/ColorButtons.h"
#include "toolbars/pickers/ColorPickerViewController.h"
#include "toolbars/pickers/IColorSelectView.h"
#include "toolbars/pickers/OvalView.h"
#include "toolbars/pickers/SizeSelectView.h"
#include "toolbars/pickers/SwatchStrip.h"

#include "toolbars/PresetFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "support/Screenshot.h"

#include <QMimeData>
#include <QMouseEvent>
#include "toolbars/ClickHelpers.h"
#include "support/WaitHelpers.h"

namespace {

using namespace toolbars;

// Keeps the reported sizes in order, so a test sees a missing or repeated report as well as a
// wrong value.
class RecordingSizeDelegate : public ISizeSelectionDelegate {
public:
    void sizeSelectViewDidSelect(SizeSelectView *, double size) override { sizes << size; }
    QList<double> sizes;
};

TEST(SizeSelectViewTest, ATapTellsTheDelegateAndAnUnlistedSizeChangesNothing)
{
    SizeSelectView view;
    view.resize(400, 36);
    view.selectSize(13);
    EXPECT_EQ(view.markedRow(), 7);
    view.selectSize(6);
    EXPECT_EQ(view.markedRow(), 7) << "6 is not a size of the picker";
    view.chooseRow(15);  // no delegate yet: marked, nobody told
    EXPECT_EQ(view.markedRow(), 15);
    RecordingSizeDelegate delegate;
    view.delegate = &delegate;
    // Row 15 is already marked, yet choosing it again is reported. The list holds one entry, so
    // the choice made before the delegate was set is not delivered late.
    view.chooseRow(15);
    EXPECT_EQ(delegate.sizes, QList<double>({50.0}));
}

TEST(SizeSelectViewTest, AFreshPickerMarksTheFirstSizeAfterItsDelayedSetUp)
{
    SizeSelectView view;
    view.resize(400, 36);
    view.deselectAll();
    // With no mark to keep, an unlisted size leaves the view unmarked; it does not fall back to
    // the first row.
    view.selectSize(6);
    EXPECT_EQ(view.markedRow(), -1);
    SizeSelectView fresh;
    fresh.resize(400, 36);
    // The first mark is set by delayed work, so the event loop has to run before the row is read.
    test::spinFor(260);
    EXPECT_EQ(fresh.markedRow(), 0);
}

class RecordingPickDelegate : public ColorPickerViewControllerDelegate {
public:
    void didPickColor(const QColor &color) override { picked << color; }
    QList<QColor> picked;
};

TEST(ColorPickerTest, TheBundledListHasAnEntryPerCellAndTapsPickByCellNumber)
{
    const QStringList entries = ColorPickerViewController::colorList();
    // Cell numbers index this list directly, so a shorter list would leave cells without a colour.
    // The check is fatal because entries[34] is read further down.
    ASSERT_EQ(entries.size(), kColorGridCellCount);
    ColorPickerViewController picker;
    // The grid area is worked out from the widget's size, so the size has to be set before a cell
    // is located in it.
    picker.resize(ColorPickerViewController::kPreferredSize);
    RecordingPickDelegate delegate;
    picker.delegate = &delegate;
    EXPECT_EQ(picker.color(), QColor(142, 142, 147)) << "gray until something is picked";

    // A click inside the cell of row 3, column 4 picks cell 34, however often cells were drawn.
    const QRectF area = picker.gridArea();
    // The cell rectangle is relative to the grid, while a click is relative to the picker, hence
    // the shift by the area's corner. Row 3, column 4 being cell 34 means ten cells to a row: 3 ×
    // 10 + 4.
    const QRectF cell = colorGridCellRect(3, 4, area.size()).translated(area.topLeft());
    for (int i = 0; i < 3; ++i)
        picker.repaint();
    leftClickAt(&picker, cell.center().toPoint());
    ASSERT_EQ(delegate.picked.size(), 1);
    EXPECT_EQ(delegate.picked[0], colorFromHexString(entries[34]));
    EXPECT_EQ(picker.color(), delegate.picked[0]);

    picker.pickColor(0);
    EXPECT_EQ(delegate.picked.last().alpha(), 0) << "the first cell is the clear colour";
    // Cell numbers start at 0, so the count itself is the first number past the end.
    picker.pickColor(kColorGridCellCount);
    EXPECT_EQ(delegate.picked.size(), 2) << "a number without an entry picks nothing";
}

TEST(ColorPickerTest, PropertyListsGiveTheirRootStrings)
{
    // The three entries cover a padded string, a value that is not a string, and a string that is
    // not a usable colour. The integer keeps its place as an empty entry; dropping it would move
    // every later colour to another cell.
    const QByteArray plist = R"(<?xml version="1.0"?><plist version="1.0"><array>
        <string> #00ff7f </string><integer>3</integer><string>ABC</string></array></plist>)";
    const QStringList entries = colorListFromPropertyList(plist);
    ASSERT_EQ(entries.size(), 3);
    // The spaces around the value do not matter. The hex pairs 00, ff and 7f become 0, 1 and
    // 127/255.
    EXPECT_EQ(colorFromHexString(entries[0]), QColor::fromRgbF(0, 1, 127 / 255.0f));
    EXPECT_EQ(entries[1], QString()) << "a non-string entry reads as empty (gray)";
    EXPECT_EQ(colorFromHexString(entries[2]), QColor(142, 142, 147));
    // The data breaks off inside a string, and the text read up to there is not returned as an
    // entry.
    EXPECT_TRUE(colorListFromPropertyList("<plist><array><string>x").isEmpty()) << "broken bytes give nothing";
}

TEST(ColorButtonTest, OnlyTheRainbowZoneOpensThePickerAndAPickIsTakenOver)
{
    // The zone is a square at the right end, as wide as the button is high. For 120 × 30 it starts
    // at 120 − 30 = 90, and that edge belongs to it.
    EXPECT_TRUE(IColorButton::inRainbowZone(90, 120, 30));
    EXPECT_FALSE(IColorButton::inRainbowZone(89, 120, 30));
    QWidget window;
    window.resize(300, 200);
    auto *button = new IColorButton(&window);
    button->resize(120, 30);
    button->hasRainbowButton = true;
    button->parentVC = &window;
    window.show();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    leftClickAt(button, QPoint(20, 15));
    EXPECT_FALSE(button->popoverVC) << "outside the zone: only the button's own action";
    EXPECT_EQ(clicks, 1);
    leftClickAt(button, QPoint(110, 15));
    ASSERT_TRUE(button->popoverVC);
    // A click in the zone opens the picker in addition to the button's own action, so the count
    // rises there too.
    EXPECT_EQ(clicks, 2);
    button->popoverVC->pickColor(12);
    EXPECT_EQ(button->color, colorFromHexString(ColorPickerViewController::colorList()[12]));
}

// Gives palette tests their entity factories and a ready view. The views get the factories by
// reference, so the fixture owns them and they outlive the views a test holds as locals.
class PaletteViewTest : public PresetFixture {
public:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // A fatal check in the base set-up returns from that function alone, so without this test
        // the code would go on to use stores that may not exist.
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }
    std::unique_ptr<IColorSelectView> view()
    {
        auto made = std::make_unique<IColorSelectView>(context, *factories);
        made->resize(360, 40);
        made->show();
        // The colour strip gets its geometry from the layout. Until that has settled, a click
        // aimed at a cell rectangle could miss the cell.
        testsupport::settleLayout(made.get());
        return made;
    }
    std::unique_ptr<persistence::EntityFactories> factories;
};

class RecordingColorDelegate : public IColorSelectDelegate {
public:
    void didSelectColor(IColorSelectView *, const std::shared_ptr<ColorItem> &item) override { items << item; }
    QList<std::shared_ptr<ColorItem>> items;
};

TEST_F(PaletteViewTest, NineDefaultsTheFirstSelectedAndATapTellsTheDelegate)
{
    auto palette = view();
    ASSERT_EQ(palette->colorPalette().colors().size(), 9);
    EXPECT_EQ(palette->colorPalette().colors()[0]->mColor, QColor(0, 122, 255));
    EXPECT_EQ(palette->mColorCollectionView->markedRow(), 0);
    RecordingColorDelegate delegate;
    palette->delegate = &delegate;
    leftClickAt(palette->mColorCollectionView, palette->mColorCollectionView->stripLayout().cellRect(2).center().toPoint());
    ASSERT_EQ(delegate.items.size(), 1);
    EXPECT_EQ(delegate.items[0]->mColor, QColor(142, 142, 147));
    // Red is 0.004 away from the first default (0, 122, 255) and the other two channels are equal,
    // so the existing entry counts as a match.
    palette->selectOrAddColor(QColor::fromRgbF(0.004f, 122 / 255.0f, 1));
    EXPECT_EQ(palette->selectedColorIndex(), 0) << "within 0.01: selected, nothing added";
    EXPECT_EQ(delegate.items.size(), 1) << "selectOrAddColor tells nobody";
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 9);
}

TEST_F(PaletteViewTest, APickedColourGoesInFrontAndTheDelegateLearnsIt)
{
    auto palette = view();
    RecordingColorDelegate delegate;
    palette->delegate = &delegate;
    palette->handleTap();
    ASSERT_TRUE(palette->colorPicker());
    palette->colorPicker()->pickColor(21);
    const QColor picked = colorFromHexString(ColorPickerViewController::colorList()[21]);
    ASSERT_EQ(palette->colorPalette().colors().size(), 10);
    EXPECT_EQ(palette->colorPalette().colors()[0]->mColor, picked);
    // The index −1 sorts ahead of the 0 of the entry that was in front before.
    EXPECT_EQ(palette->colorPalette().colors()[0]->brushItem->index(), -1.0f) << "the first index − 1";
    ASSERT_EQ(delegate.items.size(), 1);
    EXPECT_EQ(delegate.items[0]->mColor, picked);
    EXPECT_EQ(palette->selectedColorIndex(), 0);
}

TEST_F(PaletteViewTest, TheTrashDropDeletesTheRecordAndAReorderSurvivesReopening)
{
    auto palette = view();
    const QString doomed = palette->colorPalette().colors()[4]->recordName;
    // The drag signals are emitted by hand in place of a real drag. The add button serves as the
    // trash only between the two, so the drop has to happen before dragEnded.
    emit palette->mColorCollectionView->dragStarted();
    EXPECT_TRUE(palette->mBtnAddColor->isTrash);
    QMimeData mime;
    // The drop identifies the colour by its record name, carried as plain text, and not by its
    // row.
    mime.setText(doomed);
    ASSERT_TRUE(palette->mBtnAddColor->takeDrop(&mime));
    emit palette->mColorCollectionView->dragEnded();
    EXPECT_FALSE(palette->mBtnAddColor->isTrash);
    EXPECT_EQ(palette->colorPalette().colors().size(), 8);
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 8) << "the deletion is saved at once";
    EXPECT_TRUE(loggedDeletions(stores.local).contains(doomed)) << "and travels to the other devices";

    const QString moved = palette->colorPalette().colors()[6]->recordName;
    // Row 6 goes to gap 1. Taking it out from behind the gap shifts nothing before it, so it ends
    // up at row 1.
    ASSERT_TRUE(palette->moveDroppedColor(6, 1));
    EXPECT_EQ(palette->colorPalette().colors()[1]->recordName, moved);
    // The old view goes first, so the order checked next comes from a row that was built anew.
    palette.reset();
    auto reopened = view();
    ASSERT_EQ(reopened->colorPalette().colors().size(), 8);
    EXPECT_EQ(reopened->colorPalette().colors()[1]->recordName, moved) << "sorted by index, not by last change";
    for (const auto &item : reopened->colorPalette().colors())
        EXPECT_NE(item->recordName, doomed);
}

TEST_F(PaletteViewTest, ColoursStoredElsewhereJoinTheRowOnce)
{
    // Both views are open on one context before the colour is added. Nine defaults and one new
    // colour make ten, so the second view wrote no defaults of its own and the first took the new
    // colour once.
    auto palette = view();
    auto other = view();
    other->selectOrAddColor(QColor(1, 2, 3));
    ASSERT_EQ(palette->colorPalette().colors().size(), 10);
    EXPECT_EQ(palette->colorPalette().colors()[0]->mColor, QColor(1, 2, 3));
    EXPECT_EQ(palette->mColorCollectionView->count(), 10);
}

TEST_F(PaletteViewTest, ScreenshotsOfThePickers)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        QWidget panel;
        panel.resize(380, 150);
        // The palette is a child of the panel but owned by the pointer. Being declared after the
        // panel it is destroyed first and leaves the panel's children, so it is not deleted twice.
        // The widgets made with plain new belong to the panel.
        auto palette = std::make_unique<IColorSelectView>(context, *factories, &panel);
        palette->setGeometry(10, 10, 360, 40);
        auto *sizes = new SizeSelectView(&panel);
        sizes->setGeometry(10, 60, 360, 36);
        sizes->selectSize(13);
        auto *circle = new CircleColorButton(&panel);
        circle->setGeometry(10, 105, 32, 32);
        circle->color = QColor(255, 45, 85);
        circle->setChecked(true);
        auto *none = new CircleColorButton(&panel);
        none->setGeometry(50, 105, 32, 32);
        none->tag = 100;
        auto *bar = new IColorButton(&panel);
        bar->setGeometry(100, 105, 140, 32);
        bar->color = QColor(40, 205, 65);
        bar->hasRainbowButton = true;
        EXPECT_FALSE(testsupport::saveScreenshot(&panel, QStringLiteral("pickers_palette_sizes_") + suffix).isEmpty());
        ColorPickerViewController picker;
        picker.resize(ColorPickerViewController::kPreferredSize);
        picker.pickColor(57);
        EXPECT_FALSE(testsupport::saveScreenshot(&picker, QStringLiteral("pickers_colour_grid_") + suffix).isEmpty());
    });
}

}  // namespace
