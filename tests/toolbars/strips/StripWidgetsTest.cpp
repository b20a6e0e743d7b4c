/*
 * Drives the preset strips as widgets, with real clicks, menu actions and popovers over stores
 * that are saved for real. A PresetStripsRow is built from the services of the fixture, its
 * callbacks are set, and setUp then loads the presets and may already report a choice. From there
 * a click goes through the strip to its data source, which changes the model, saves and calls
 * back, and the tests read the result at each of these ends. Others check the row's layout at
 * several widths, strips over a store without preset entities, and the stamp cell alone.
 */
#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/BrushStrip.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/TextStrip.h"
#include "toolbars/strips/ToolbarStampCollectCell.h"
#include "toolbars/strips/ToolbarStampDataSource.h"
#include "toolbars/strips/ToolbarBrushDataSource.h"
#include "toolbars/strips/ToolbarTextDataSource.h"
#include "platform/ui/Popover.h"
#include "textstyles/FontStyleViewController.h"
#include "toolbars/pickers/ColorPickerViewController.h"
#include "toolbars/pickers/FontPickerViews.h"
#include <QListWidget>

#include "StripFixture.h"

#include "ink/BrushBase.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/Screenshot.h"
#include "textboxes/FontBase.h"

#include <QApplication>
#include <cmath>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include "toolbars/ClickHelpers.h"
#include "support/WaitHelpers.h"

namespace {

using namespace toolbars;

class StripWidgetsTest : public StripFixture {
public:
    void SetUp() override
    {
        StripFixture::SetUp();
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }
    // Hands out raw pointers to the factories and defaults that the fixture owns, so whatever is
    // built from the result must be gone before the fixture is. The tests keep their rows as
    // locals for this.
    inkpanels::DrawToolPanelServices services(bool notes = true)
    {
        inkpanels::DrawToolPanelServices made;
        made.context = context;
        made.factories = factories.get();
        made.defaults = defaults.get();
        made.notesFlavour = notes;
        return made;
    }
    std::unique_ptr<persistence::EntityFactories> factories;
};

TEST_F(StripWidgetsTest, AClickChoosesABrushAndItsFirstChoiceOpensTheDetailPopover)
{
    QWidget window;
    window.resize(600, 200);
    // The row is declared after its parent window, so it is destroyed first and takes itself out
    // of the window's children. In the opposite order the window would delete an object that lives
    // on the stack.
    PresetStripsRow row(services(), *defaults, &window);
    row.setGeometry(0, 0, 600, 40);
    QStringList chosen;
    // Set before setUp because the preset selected at the start is reported too: the list ends
    // with two names after a single click.
    row.brushChosen = [&chosen](const std::shared_ptr<ink::BrushBase> &brush) { chosen << brush->customname; };
    row.setUp();
    window.show();
    testsupport::settleLayout(&window);
    ToolbarBrushDataSource *brushes = row.brushStrip();
    EXPECT_EQ(brushes->mBrushCollectionView->count(), 5);
    EXPECT_EQ(brushes->mBrushCollectionView->markedRow(), 0);
    // The centre of a cell is known only once the layout has settled, and it is in the strip's own
    // coordinates, which is what the click is given.
    const QPoint second = brushes->mBrushCollectionView->stripLayout().cellRect(1).center().toPoint();
    leftClickAt(brushes->mBrushCollectionView, second);
    EXPECT_EQ(chosen, QStringList({"Pen_First", "Fountain Pen_Second"}));
    EXPECT_EQ(brushes->mBrushCollectionView->markedRow(), 1);
    ASSERT_TRUE(brushes->brushDetailViewController()) << "the first choice shows the details";
    EXPECT_EQ(brushes->brushDetailViewController()->brush()->customname, QStringLiteral("Fountain Pen_Second"));
}

TEST_F(StripWidgetsTest, TheDetailPopoverStaysOpenWhileColoursAndWidthsAreTriedAndItsButtonsCloseIt)
{
    QWidget window;
    window.resize(600, 200);
    PresetStripsRow row(services(), *defaults, &window);
    row.setGeometry(0, 0, 600, 40);
    QList<double> applied;
    row.brushChosen = [&applied](const std::shared_ptr<ink::BrushBase> &brush) { applied << brush->defaultBrushSize; };
    row.setUp();
    window.show();
    testsupport::settleLayout(&window);
    ToolbarBrushDataSource *brushes = row.brushStrip();
    leftClickAt(brushes->mBrushCollectionView, brushes->mBrushCollectionView->stripLayout().cellRect(0).center().toPoint());
    // A QPointer turns null when the popover is destroyed, so the later checks can tell a closed
    // popover from an open one without touching freed memory.
    QPointer<inkpanels::BrushDetailViewController> detail = brushes->brushDetailViewController();
    ASSERT_TRUE(detail) << "a click on the selected preset opens its details";
    ASSERT_TRUE(detail->isVisible());

    // Three choices give three reports. Row 7 sends 13, the colour sends the brush again with its
    // width still 13, and row 3 sends 4, hence 13, 13, 4. The first entry of the list is the
    // report from setUp and is skipped; the click on the selected preset added none.
    detail->mSizeSelectView->chooseRow(7);  // 13 points
    detail->mColorSelectView->chooseRow(2);
    const QColor third = detail->mColorSelectView->colorPalette().colors()[2]->mColor;
    detail->mSizeSelectView->chooseRow(3);  // 4 points
    QCoreApplication::processEvents();
    ASSERT_TRUE(detail) << "a colour or a width leaves the popover open";
    EXPECT_TRUE(detail->isVisible());
    const auto brush = brushes->model().selectedBrush();
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->defaultBrushSize, 4) << "the last width tried is the preset's";
    // Comparing rgb() leaves the alpha out, so only the red, green and blue parts have to agree
    // with the swatch.
    EXPECT_EQ(brush->color.rgb(), third.rgb());
    EXPECT_EQ(applied.mid(1), QList<double>({13, 13, 4})) << "each try reaches the editor";
    // The store holds the other presets as well, so one record with both the name and the new
    // width is enough.
    bool stored = false;
    for (const auto &record : savedRecords<persistence::BrushStyle>())
        stored = stored || (record->customname() == brush->customname && record->defaultBrushSize() == 4);
    EXPECT_TRUE(stored) << "each try is saved";

    detail->btnDuplicate->click();
    QCoreApplication::processEvents();
    // Qt holds back deleteLater() until control returns to an event loop, and processEvents()
    // called from a test does not count as that. Sending the deferred deletions by hand lets the
    // popover go now; the check accepts a hidden popover as well as a destroyed one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!detail || !detail->isVisible()) << "a button closes it";
    EXPECT_EQ(brushes->mBrushCollectionView->count(), 6);
}

// The width stays 363 throughout. For the pen the flag adds 45 to the height, 165 against 120,
// while the highlighter for text gets 60 even with the flag set.
TEST_F(StripWidgetsTest, TheDetailPopoverIsSizedForTheBrushAndTheFlavour)
{
    auto pen = ink::BrushBase::penPreset(QStringLiteral("_p"));
    auto text = ink::BrushBase::highlighterTextPreset(QStringLiteral("_t"));
    EXPECT_EQ(ToolbarBrushDataSource::brushDetailSize(*pen, true), QSize(363, 165));
    EXPECT_EQ(ToolbarBrushDataSource::brushDetailSize(*pen, false), QSize(363, 120));
    EXPECT_EQ(ToolbarBrushDataSource::brushDetailSize(*text, true), QSize(363, 60));
}

TEST_F(StripWidgetsTest, TheTextMenuRunsItsAnswers)
{
    QWidget window;
    window.resize(600, 200);
    PresetStripsRow row(services(), *defaults, &window);
    row.setGeometry(0, 0, 600, 40);
    QStringList applied;
    row.fontChosen = [&applied](const std::shared_ptr<textboxes::FontBase> &style) { applied << style->mCustomName; };
    row.setUp();
    window.show();
    ToolbarTextDataSource *styles = row.textStrip();
    // The list holds only this choice afterwards, so setUp reported no text style, unlike the
    // brush strip, which starts with a selected preset.
    styles->chooseRow(0);
    EXPECT_EQ(applied, QStringList({"Title"}));
    // The menu is built without being shown, so its actions can be triggered directly and no
    // nested event loop waits for a user. The test owns it and deletes it below.
    QMenu *menu = styles->makePresetMenu(0);
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"Edit", "Duplicate", "Cancel", "Delete"}));
    // The actions are reached by position, in the order just checked: 1 is Duplicate and 0 is
    // Edit. Five defaults and the copy make 6.
    menu->actions()[1]->trigger();
    EXPECT_EQ(styles->mFontCollectionView->count(), 6) << "the copy joins the strip";
    menu->actions()[0]->trigger();
    EXPECT_TRUE(styles->fontStyleViewController()) << "Edit opens the style editor";
    delete menu;

    // The editor it opened shows its fonts through the row views and takes new colours from the grid.
    auto *editor = qobject_cast<textstyles::FontStyleViewController *>(styles->fontStyleViewController());
    ASSERT_TRUE(editor);
    QListWidget *families = editor->familyColumn();
    ASSERT_GT(families->count(), 0);
    EXPECT_TRUE(qobject_cast<FontPickerCellView *>(families->itemWidget(families->item(0))));
    // Counted before the grid opens, so the test depends on the one swatch added and not on how
    // many the editor starts with.
    const int swatches = editor->colorCollectionView()->count();
    editor->addColorButton()->click();
    // The picker is looked up inside the grid's children, and a missing grid gives null here, so
    // the assertion below fails instead of the test crashing.
    auto *grid = editor->colorGrid() ? editor->colorGrid()->findChild<ColorPickerViewController *>() : nullptr;
    ASSERT_TRUE(grid) << "the add button opens the ready-made colours";
    grid->pickColor(31);
    EXPECT_EQ(editor->colorCollectionView()->count(), swatches + 1);
}

// Names the widgets shown as windows of their own while it is installed on the application.
class ShownWindows : public QObject {
public:
    QStringList names;

protected:
    // Child widgets get show events too, so isWindow() picks out the top-level ones. The base
    // class's answer is returned so that the events still reach their receivers.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
                names.append(widget->objectName());
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(StripWidgetsTest, TheRowShowsNoWindowOfItsOwnAndTheAddPenButtonInThePdfFlavourOnly)
{
    for (const bool notes : {false, true}) {
        SCOPED_TRACE(notes ? "notes flavour" : "PDF flavour");
        ShownWindows shown;
        // A filter on the application sees the events of its objects before they do. It is
        // installed only around the constructor, so a name in the list can come only from building
        // the row.
        qApp->installEventFilter(&shown);
        PresetStripsRow row(services(notes), *defaults);
        qApp->removeEventFilter(&shown);
        // A button shown before it had its parent would have been mapped as a window for a moment.
        EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(QLatin1Char(' ')).toStdString();
        auto *addPen = row.findChild<QToolButton *>(QStringLiteral("addPen"));
        ASSERT_NE(addPen, nullptr);
        // The row itself is not shown, so isVisible() would be false in both flavours.
        // isVisibleTo() asks whether the button would appear if the row did.
        EXPECT_EQ(addPen->isVisibleTo(&row), !notes);
    }
}

// Where the row has the room, each strip shows all of its cells whole (none is cut short while another
// strip sits beside empty room); where it has not, the strips share it evenly and stay inside the row.
TEST_F(StripWidgetsTest, AWideRowShowsEveryStripWholeAndANarrowOneSharesItsWidth)
{
    for (const int width : {1400, 520, 400}) {
        SCOPED_TRACE(width);
        QWidget window;
        window.resize(width, 80);
        PresetStripsRow row(services(true), *defaults, &window);
        row.setGeometry(0, 0, width, 40);
        row.setUp();
        window.show();
        testsupport::settleLayout(&window);
        const SwatchStrip *strips[] = {row.brushStrip()->mBrushCollectionView, row.textStrip()->mFontCollectionView,
                                       row.stampStrip()->collectionView};
        // With an empty stamp strip the width checks below would pass without testing anything, as
        // its content would ask for no room.
        ASSERT_GT(strips[2]->count(), 0) << "the default stamps are listed";
        // The share is measured against the width the three strips really received together, so
        // gaps and other buttons in the row don't count.
        int total = 0;
        for (const SwatchStrip *strip : strips)
            total += strip->width();
        for (const SwatchStrip *strip : strips) {
            // Mapped to the row's coordinates, since a strip may sit inside another widget and its
            // own geometry would then be relative to that one.
            const QRect frame(strip->mapTo(&row, QPoint()), strip->size());
            EXPECT_TRUE(row.rect().contains(frame)) << strip->objectName().toStdString();
            const int content = int(std::ceil(strip->stripLayout().contentWidth()));
            // In the narrow rows a strip must get its content or a third of the total, whichever
            // is less, with one point allowed for rounding. If the three have 390 together, one
            // needing 60 must have at least 59 and one needing 472 at least 129.
            if (width == 1400)
                EXPECT_GE(strip->width(), content) << strip->objectName().toStdString() << " is cut short";
            else
                EXPECT_GE(strip->width(), std::min(content, total / 3) - 1)
                    << strip->objectName().toStdString() << " gets less than its share";
        }
    }
}

TEST(StripFailedFetchTest, StripsOverAStoreWithoutPresetsStayEmpty)
{
    // The model knows only an unrelated entity, so the fetches for brushes and text styles find
    // nothing to work on. The strips must then stay usable with empty lists.
    store::ModelBuilder builder;
    builder.entity(QStringLiteral("Other")).attribute(QStringLiteral("name"), store::AttributeType::String);
    auto model = builder.build();
    ASSERT_TRUE(model.ok());
    auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(model.value());
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                       coordinator);
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("failed"), dir.path());
    BrushStrip brushes(context, defaults);
    brushes.setUp();
    EXPECT_TRUE(brushes.brushes().isEmpty());
    EXPECT_EQ(brushes.tap(0), BrushStrip::Tap::Ignored);
    // Leaving the eraser is the moment when a brush would be selected again. With no brushes the
    // index must remain -1 and not point into an empty list.
    brushes.setEraserSelected(true);
    brushes.setEraserSelected(false);
    EXPECT_EQ(brushes.selectedIndex(), -1);
    TextStrip styles(context);
    styles.setUp();
    EXPECT_TRUE(styles.fontStyles().isEmpty());
}

TEST_F(StripWidgetsTest, ScreenshotsOfTheStrips)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(640, 96);
        PresetStripsRow row(services(), *defaults, &window);
        row.setGeometry(0, 2, 640, 40);
        row.setUp();
        // Selected through the model because text styles start with none chosen, and the picture
        // should show a selected one beside the brushes.
        row.textStrip()->model().selectFontStyle(1);
        // The window is its parent and deletes it at the end of each theme's pass.
        auto *stamp = new toolbars::ToolbarStampCollectCell(&window);
        toolbars::CustomStampOrg approved;
        approved.caption = QStringLiteral("Approved");
        stamp->configure(approved);
        // Read after configure(), since the size hint follows the stamp; the cell is made 8 higher
        // than it asks for.
        stamp->setGeometry(QRect(QPoint(12, 48), stamp->sizeHint() + QSize(0, 8)));
        EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("strips_row_") + suffix).isEmpty());
    });
}

}  // namespace

namespace {

TEST(StampCellTest, ANewCellIsAHundredByFortyUntilAStampTakesItsPlace)
{
    toolbars::ToolbarStampCollectCell cell;
    EXPECT_EQ(cell.sizeHint(), QSize(100, 40));
    toolbars::CustomStampOrg approved;
    approved.caption = QStringLiteral("Approved");
    cell.configure(approved);
    const QSizeF first = cell.contentSize();
    EXPECT_GT(first.width(), 100) << "an eight-letter caption at 18 points is wider";
    toolbars::CustomStampOrg ok;
    ok.caption = QStringLiteral("OK");
    ok.boxStyle = 1;
    // The second call must replace both the stamp and the measured size. A width kept from the
    // longer caption would fail the comparison below.
    cell.configure(ok);
    ASSERT_TRUE(cell.stamp());
    EXPECT_EQ(cell.stamp()->caption, QStringLiteral("OK")) << "configured twice: the second stamp";
    EXPECT_LT(cell.contentSize().width(), first.width());
    // The spare 20 in each direction makes the placing visible: in a cell 60 high the stamp's
    // centre would be at 30 - 3.5 = 26.5.
    cell.resize(cell.sizeHint() + QSize(20, 20));
    EXPECT_DOUBLE_EQ(cell.stampRect().center().y(), cell.height() / 2.0 - 3.5) << "3.5 points above the middle";
}

}  // namespace
