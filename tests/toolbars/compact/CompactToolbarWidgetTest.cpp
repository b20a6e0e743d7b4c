/*
 * Runs the compact toolbar as real widgets beside the wide one in a shared pane, and checks what a
 * user would see: which toolbar is visible, which page is on show, where popovers open and how
 * buttons are coloured. Both toolbars work on one item model, so a choice made on either is read
 * back through the wide toolbar's model. Page changes slide, so tests wait for the host to settle
 * before they look at positions or visibility. The tests that alter the application's palette or
 * take screenshots do so on top of the same rig.
 */
#include "CompactFakes.h"
#include "Screenshot.h"
#include "WaitHelpers.h"
#include "toolbars/compact/CycleTools.h"
#include "environment/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AppearanceSetting.h"
#include "platform/ui/ColorAssets.h"
#include "toolbars/compact/views/CompactPageWidgets.h"
#include "toolbars/compact/views/ICyclePhoneToolbarController.h"
#include "toolbars/compact/views/RoundedButtonView.h"
#include "toolbars/toolbar/TabletToolbarModel.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"
#include "platform/ui/Popover.h"
#include "toolbars/pickers/ColorButtons.h"
#include "toolbars/pickers/ColorPickerViewController.h"

#include <QApplication>

#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace toolbars;

namespace {

// A note pane stand-in: the wide toolbar on top, the compact one at the bottom, as the note pane has them.
struct CompactRig {
    // The default width of 280 lies under the limit of 300, so a rig starts narrow unless a test
    // asks for more.
    explicit CompactRig(int width = 280)
    {
        pane.resize(width, 600);
        auto *layout = new QVBoxLayout(&pane);
        layout->setContentsMargins(0, 0, 0, 0);
        // The pane owns both toolbars and deletes them; the rig's pointers to them are for access
        // only.
        wide = new IPadToolbarController(TabletToolbarModel::Options{}, &pane);
        wide->setDelegate(&editor);
        layout->addWidget(wide);
        layout->addStretch(1);
        // Built from the wide toolbar, whose model it shares, so the wide one has to exist first.
        compact = new ICyclePhoneToolbarController(*wide, false, &pane);
        layout->addWidget(compact);
        // The callback reports the narrow state and hides or shows the wide toolbar to match. It
        // is connected before the pane is shown, so the first layout is already the right one.
        compact->followWidthOf(&pane, [this](bool narrow) {
            switches.append(narrow);
            wide->setVisible(!narrow);
        });
        pane.show();
        testsupport::settleLayout(&pane);
    }
    // Waits up to three seconds for the slide to end. The result says whether it did, which is why
    // callers assert on it before they look at page positions.
    bool settled()
    {
        return test::spinUntil([&] { return !compact->host().isAnimating(); }, std::chrono::seconds(3));
    }

    // Declared before the pane and so destroyed after it: the toolbars hold a pointer to this
    // delegate for as long as they live.
    compacttest::LogDelegate editor;
    QWidget pane;
    IPadToolbarController *wide = nullptr;
    ICyclePhoneToolbarController *compact = nullptr;
    QList<bool> switches;
};

}  // namespace

TEST(CompactToolbarWidgetTest, ShowsWhileThePaneIsNarrowAndGoesWhenItWidens)
{
    CompactRig rig;
    // Exactly one entry: the start reports the narrow state once, and settling the layout does not
    // repeat it.
    EXPECT_EQ(rig.switches, QList<bool>({true}));
    EXPECT_TRUE(rig.compact->isVisible());
    EXPECT_FALSE(rig.wide->isVisible());
    // The text page is on show from the start, and narrowing chose nothing for the editor.
    EXPECT_EQ(rig.compact->pageOnShow(), rig.compact->pageWidget(CyclePage::Text));
    EXPECT_TRUE(rig.editor.log.isEmpty());

    rig.pane.resize(800, 600);
    testsupport::settleLayout(&rig.pane);
    EXPECT_EQ(rig.switches, QList<bool>({true, false}));
    EXPECT_FALSE(rig.compact->isVisible());
    EXPECT_TRUE(rig.wide->isVisible());
    // A width of exactly 300 is still narrow, so this crosses back over the limit.
    rig.pane.resize(300, 600);
    testsupport::settleLayout(&rig.pane);
    EXPECT_EQ(rig.switches, QList<bool>({true, false, true}));
}

namespace {

// What a page shows: each button's name, caption, state and visibility, and each label's text.
QStringList pageSummary(QWidget *page)
{
    QStringList lines;
    // A page that does not exist gives a line of its own, so a page missing on one side never
    // compares equal to an existing one.
    if (!page)
        return {QStringLiteral("no page")};
    for (QToolButton *button : page->findChildren<QToolButton *>()) {
        // Visibility is asked relative to the page. Pages that are not on show would otherwise
        // report all their buttons as hidden, and a difference between two such pages would go
        // unnoticed.
        lines.append(QStringLiteral("button %1 '%2' enabled=%3 checked=%4 shown=%5")
                         .arg(button->objectName(), button->text())
                         .arg(button->isEnabled())
                         .arg(button->isChecked())
                         .arg(button->isVisibleTo(page)));
    }
    for (QLabel *label : page->findChildren<QLabel *>())
        lines.append(QStringLiteral("label %1 '%2' shown=%3").arg(label->objectName(), label->text()).arg(label->isVisibleTo(page)));
    return lines;
}

}  // namespace

// A pane that starts wide makes no carousel items or pages; the first narrowing makes them, and they
// then show what a toolbar made narrow from the start shows after the same choices, with a strip handed
// over while wide placed on its page.
TEST(CompactToolbarWidgetTest, PagesAreMadeWhenThePaneFirstNarrowsAndMatchANarrowStart)
{
    // The same choices are applied to both rigs, once with the pages already built and once before
    // there are any. The search stands at the second of two results, so its arrows differ in
    // state.
    const auto choose = [](CompactRig &rig) {
        rig.wide->model().selectTool(AnnotationTool::Shapes, false);
        rig.compact->model().setSearchResults(2, QStringLiteral("tax"), 1);
    };
    CompactRig narrow;
    choose(narrow);
    // The shapes page slides in on the narrow rig; its state is compared only after that has
    // ended.
    ASSERT_TRUE(narrow.settled());

    CompactRig later(800);
    EXPECT_EQ(later.switches, QList<bool>({false}));
    // Not built means no pages, no carousel items and no page on show; each is checked, so that
    // work done early by mistake is noticed.
    EXPECT_FALSE(later.compact->isBuilt());
    EXPECT_TRUE(later.compact->findChildren<CompactButtonPage *>().isEmpty());
    EXPECT_TRUE(later.compact->findChildren<CompactSearchPage *>().isEmpty());
    EXPECT_TRUE(later.compact->carousel().itemViews().empty());
    EXPECT_EQ(later.compact->pageOnShow(), nullptr);
    QWidget owner;
    auto *brushes = new QLabel(QStringLiteral("brush strip"), &owner);
    later.compact->setPageStrip(CyclePage::Brush, brushes);
    EXPECT_EQ(brushes->parentWidget(), &owner) << "a strip waits for its page";
    // There is no page yet to take these choices, so the models have to keep them until the first
    // narrowing.
    choose(later);
    EXPECT_TRUE(later.editor.log.isEmpty());

    later.pane.resize(280, 600);
    testsupport::settleLayout(&later.pane);
    ASSERT_TRUE(later.settled());
    EXPECT_TRUE(later.compact->isBuilt());
    EXPECT_EQ(later.switches, QList<bool>({false, true}));
    QWidget *shapes = later.compact->pageWidget(CyclePage::Shapes);
    ASSERT_TRUE(shapes);
    EXPECT_EQ(later.compact->pageOnShow(), shapes);
    EXPECT_TRUE(shapes->isVisible());
    // The page must rest at the row's origin and not at the starting point of a slide.
    EXPECT_EQ(shapes->pos(), QPoint(0, 0));
    EXPECT_EQ(later.compact->model().selectedIndex(), narrow.compact->model().selectedIndex());
    EXPECT_EQ(later.compact->carousel().currentItemIndex(), narrow.compact->carousel().currentItemIndex());
    EXPECT_EQ(brushes->parentWidget(), later.compact->pageWidget(CyclePage::Brush));
    brushes->setParent(&owner);  // taken back, so that the pages compare alike
    later.compact->setPageStrip(CyclePage::Brush, nullptr);
    // Goes through the enumeration by number, which relies on the pages having consecutive values
    // from Text to Watermark. A page added outside that range would not be compared.
    for (int raw = int(CyclePage::Text); raw <= int(CyclePage::Watermark); ++raw) {
        const auto page = CyclePage(raw);
        // The two rigs have different widgets, so the comparison is whether a given page is the
        // one on show in each.
        EXPECT_EQ(later.compact->pageWidget(page) == later.compact->pageOnShow(),
                  narrow.compact->pageWidget(page) == narrow.compact->pageOnShow())
            << raw;
        EXPECT_EQ(pageSummary(later.compact->pageWidget(page)), pageSummary(narrow.compact->pageWidget(page))) << raw;
    }
    // Neither the choices made while wide nor the late building of the pages may look like a
    // choice by the user.
    EXPECT_TRUE(later.editor.log.isEmpty()) << later.editor.log.join(',').toStdString();
}

TEST(CompactToolbarWidgetTest, TurningTheCarouselChoosesTheToolAndSlidesItsPageIn)
{
    CompactRig rig;
    // The zero is the duration of the turn, so the item change is reported at once. The page still
    // slides, which the check for a running animation below relies on.
    rig.compact->carousel().scrollToItem(10, 0.0);  // Shape
    EXPECT_EQ(rig.editor.log, QStringList({QStringLiteral("tool %1").arg(int(AnnotationTool::Shapes))}));
    EXPECT_EQ(rig.wide->model().currentAnnotationTool(), AnnotationTool::Shapes);
    EXPECT_TRUE(rig.compact->host().isAnimating());
    ASSERT_TRUE(rig.settled());
    QWidget *shapes = rig.compact->pageWidget(CyclePage::Shapes);
    EXPECT_EQ(rig.compact->pageOnShow(), shapes);
    EXPECT_EQ(shapes->pos(), QPoint(0, 0));
    // The outgoing page has to be hidden once the slide is over, or it would stay behind the new
    // one.
    EXPECT_FALSE(rig.compact->pageWidget(CyclePage::Text)->isVisible());
    // The selected look follows the carousel.
    for (const auto &[index, view] : rig.compact->carousel().itemViews()) {
        // Item views that are not rounded buttons are skipped by the cast.
        if (auto *button = qobject_cast<RoundedButtonView *>(view)) {
            EXPECT_EQ(button->isSelectedState(), button->toolIndex() == 10) << button->toolIndex();
        }
    }

    // A shape press on the page is the item model's press.
    auto *oval = shapes->findChild<QToolButton *>(QStringLiteral("compact_toolbarShape1"));
    ASSERT_TRUE(oval);
    oval->click();
    EXPECT_EQ(rig.wide->model().shape().selectedShapeIdx, 1);
    EXPECT_TRUE(rig.editor.log.contains(QStringLiteral("shape 1")));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        rig.pane.update();
        testsupport::saveScreenshot(&rig.pane, QStringLiteral("compact-toolbar-shapes-") + suffix);
    });
}

TEST(CompactToolbarWidgetTest, FollowsTheEditorWithoutReportingBack)
{
    CompactRig rig;
    rig.wide->model().selectTool(AnnotationTool::Search, false);
    // The page follows the model with a slide, so the test waits for it and does not expect it
    // straight after the selection.
    ASSERT_TRUE(test::spinUntil([&] { return rig.compact->pageOnShow() == rig.compact->pageWidget(CyclePage::Search); }, std::chrono::seconds(3)));
    EXPECT_EQ(rig.compact->model().selectedIndex(), 9);
    EXPECT_TRUE(rig.editor.log.isEmpty()) << rig.editor.log.join(',').toStdString();

    // The editor shows result 1 of 3: the page shows the line and steps through the results.
    rig.compact->model().setSearchResults(3, QStringLiteral("tax"), 0);
    QWidget *page = rig.compact->pageWidget(CyclePage::Search);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("compactSearchLine"))->text(), QStringLiteral("(3) tax"));
    // Results replace the field by the result line; the two are not on show together.
    EXPECT_FALSE(page->findChild<QLineEdit *>(QStringLiteral("compactSearchField"))->isVisible());
    auto *previous = page->findChild<QToolButton *>(QStringLiteral("compactSearchPrevious"));
    auto *next = page->findChild<QToolButton *>(QStringLiteral("compactSearchNext"));
    // The first of three results has nothing before it. One click on next moves to index 1, and
    // the arrow back comes on.
    EXPECT_FALSE(previous->isEnabled());
    next->click();
    EXPECT_TRUE(previous->isEnabled());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        rig.pane.update();
        testsupport::saveScreenshot(&rig.pane, QStringLiteral("compact-toolbar-search-") + suffix);
    });
    page->findChild<QToolButton *>(QStringLiteral("compactSearchDone"))->click();
    EXPECT_TRUE(page->findChild<QLineEdit *>(QStringLiteral("compactSearchField"))->isVisible());
    // Following the editor to the search page left no entry, so the log holds just the step and
    // the end of the search.
    EXPECT_EQ(rig.editor.log, QStringList({"result 1", "clearHighlights"}));
}

TEST(CompactToolbarWidgetTest, AQuickSecondChoiceWaitsForTheFirstSlide)
{
    CompactRig rig;
    rig.compact->carousel().scrollToItem(1, 0.0);  // Draw
    // The host is still busy with Draw and defers this request, so Selector appears only if the
    // toolbar asks again after the slide.
    rig.compact->carousel().scrollToItem(2, 0.0);  // Selector, while Draw slides in
    ASSERT_TRUE(test::spinUntil([&] { return rig.compact->pageOnShow() == rig.compact->pageWidget(CyclePage::Selector); }, std::chrono::seconds(3)));
    ASSERT_TRUE(rig.settled());
    // The page that was passed through must not stay visible under the one chosen last.
    EXPECT_FALSE(rig.compact->pageWidget(CyclePage::Brush)->isVisible());
    EXPECT_EQ(rig.wide->model().currentAnnotationTool(), AnnotationTool::Selector);
}

namespace {

// The shape colour grid open in the pane's window, if any.
ui::Popover *openColorGrid(QWidget &pane)
{
    // Looks through the whole window, because a popover need not be a child of the pane itself.
    // Closed popovers may still be among the children, hence the test for being presented; the
    // type of the content tells a colour grid from other popovers.
    for (ui::Popover *popover : pane.window()->findChildren<ui::Popover *>()) {
        if (popover->isPresented() && qobject_cast<ColorPickerViewController *>(popover->contentWidget()))
            return popover;
    }
    return nullptr;
}

}  // namespace

TEST(CompactToolbarWidgetTest, AShapeColourPickerOpensAtTheButtonOfTheToolbarOnShow)
{
    CompactRig rig;
    rig.compact->carousel().scrollToItem(10, 0.0);  // Shape
    ASSERT_TRUE(rig.settled());
    QWidget *shapes = rig.compact->pageWidget(CyclePage::Shapes);
    // The shape colours are round colour buttons: the border a ring, the fill a disc; a clear fill is
    // the crossed-out grey ring.
    auto *border = shapes->findChild<CircleColorButton *>(QStringLiteral("compact_toolbarShapeBorderColor"));
    auto *fill = shapes->findChild<CircleColorButton *>(QStringLiteral("compact_toolbarShapeBackColor"));
    // Both lookups go by object name and are read through at once below, so a missing button ends
    // the test here.
    ASSERT_TRUE(border && fill);
    EXPECT_TRUE(border->isStroke);
    EXPECT_FALSE(fill->isStroke);
    EXPECT_EQ(border->color, rig.wide->model().shape().selectedShapeBorderColor);
    EXPECT_FALSE(border->showsNoColor());
    // No fill is expressed as a colour with alpha 0, and the button has to turn that into its
    // crossed-out look.
    EXPECT_EQ(rig.wide->model().shape().selectedShapeBackColor.alpha(), 0);
    EXPECT_EQ(fill->tag, 100);
    EXPECT_TRUE(fill->showsNoColor());
    border->click();
    ui::Popover *grid = openColorGrid(rig.pane);
    ASSERT_TRUE(grid) << "the border colour opens the colour grid";
    EXPECT_EQ(grid->sourceView(), border) << "at the compact button, not at the hidden wide toolbar";
    // Brought into global coordinates, as the tip of the arrow is compared with it; two pixels on
    // each side allow for an arrow that just touches the edge.
    const QRect button(border->mapToGlobal(QPoint(0, 0)), border->size());
    EXPECT_TRUE(QRectF(button).adjusted(-2, -2, 2, 2).contains(grid->placement().arrowTip))
        << "the arrow points at the button";
    auto *picker = qobject_cast<ColorPickerViewController *>(grid->contentWidget());
    picker->pickColor(12);
    // Read from the picker, so the test does not depend on which colour the cell holds. It is read
    // before events are processed, since the pick closes the grid and the picker may go with it.
    const QColor picked = picker->color();
    // Lets queued work run, so that the closing of the grid and the new colour of the button can
    // be checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.wide->model().shape().selectedShapeBorderColor, picked);
    EXPECT_TRUE(rig.editor.log.contains(QStringLiteral("border ") + picked.name()));
    EXPECT_FALSE(openColorGrid(rig.pane)) << "a pick closes the grid";
    EXPECT_EQ(border->color, picked) << "the ring shows the picked colour";
    EXPECT_EQ(border->tag, 0);
    // A fill picked from the grid turns the crossed-out ring into a disc of that colour; the first cell
    // (clear) crosses it out again.
    fill->click();
    grid = openColorGrid(rig.pane);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->sourceView(), fill);
    qobject_cast<ColorPickerViewController *>(grid->contentWidget())->pickColor(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(fill->color, rig.wide->model().shape().selectedShapeBackColor);
    EXPECT_FALSE(fill->showsNoColor());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        EXPECT_FALSE(testsupport::saveScreenshot(shapes, "compact_shape_colours_" + theme).isEmpty());
        // Grabs the button as painted and looks at the pixel in the middle: a ring would show the
        // background there, a disc shows the fill. The comparison by rgb leaves alpha out.
        const QImage shot = fill->grab().toImage();
        const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        EXPECT_EQ(middle.rgb(), fill->color.rgb()) << "the fill is drawn as a disc";
    });
    fill->click();
    grid = openColorGrid(rig.pane);
    ASSERT_TRUE(grid);
    // Cell 0 is the clear colour, so the button goes back to its crossed-out ring.
    qobject_cast<ColorPickerViewController *>(grid->contentWidget())->pickColor(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fill->showsNoColor());

    // Wide again: the same item opens at the wide toolbar's own button.
    rig.pane.resize(800, 600);
    testsupport::settleLayout(&rig.pane);
    ASSERT_TRUE(rig.wide->isVisible());
    QAbstractButton *wideFill = rig.wide->button(ToolbarItem::ShapeBackColor);
    ASSERT_TRUE(wideFill && wideFill->isVisible());
    // A hidden compact toolbar offers no anchor, and the popover falls back to the wide toolbar's
    // button.
    EXPECT_EQ(rig.compact->anchorFor(ToolbarItem::ShapeBackColor), nullptr);
    wideFill->click();
    grid = openColorGrid(rig.pane);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->sourceView(), wideFill);
    // Closed by hand, so that no popover is open when the rig is taken down.
    grid->dismiss();
}

// The settings page's three buttons: the sidebar tint shows the new "showThumb" after a press, dark mode
// switches the whole application's look and a second press gives the old look and tint back, and the
// thumbnails button opens the page grid.
TEST(CompactToolbarWidgetTest, SettingsPageFlipsTheSidebarAndTheLookAndOpensTheGrid)
{
    QTemporaryDir folder;
    foundation::UserDefaults defaults{QStringLiteral("compact-settings"), folder.path()};
    app::Environment environment(defaults);
    const QPalette original = QApplication::palette();
    // Starts from a known light look, whatever the desktop uses, so that the first press is
    // certain to go to dark.
    QApplication::setPalette(ui::builtPalette(ui::Appearance::Light));
    // Read back after setting it, because this is the value the palette must return to after the
    // second press.
    const QPalette desktop = QApplication::palette();
    {
        // The rig lives in an inner block: it is gone before the old palette is restored, and
        // before the defaults and the environment it uses.
        CompactRig rig;
        // Hands the page its stores before any of its buttons is pressed.
        rig.compact->model().setSettingsStores(defaults, environment);
        rig.wide->model().selectTool(AnnotationTool::Settings, false);
        ASSERT_TRUE(test::spinUntil([&] { return rig.compact->pageOnShow() == rig.compact->pageWidget(CyclePage::Settings); },
                                    std::chrono::seconds(3)));
        ASSERT_TRUE(rig.settled());
        auto *page = qobject_cast<CompactButtonPage *>(rig.compact->pageWidget(CyclePage::Settings));
        ASSERT_TRUE(page);
        QToolButton *sidebar = page->button(PageAction::ShowSidebar);
        QToolButton *dark = page->button(PageAction::DarkMode);
        QToolButton *grid = page->button(PageAction::ThumbnailsView);
        ASSERT_TRUE(sidebar && dark && grid);
        // The tint is taken from the button's text colour, which is where the on state shows
        // itself.
        const auto tintOf = [](QToolButton *button) { return button->palette().color(QPalette::ButtonText); };
        const QColor blue = ui::namedColor(QStringLiteral("color_blue"));
        EXPECT_NE(tintOf(sidebar), blue);
        EXPECT_NE(tintOf(dark), blue);
        // Kept to show later that the second press gives back this very colour and not just
        // something other than blue.
        const QColor labelBefore = tintOf(dark);

        sidebar->click();
        EXPECT_EQ(defaults.boolIfPresent(QStringLiteral("showThumb")), std::optional<bool>(true));
        // The sidebar button is tinted by its setting; the grid button below opens something and
        // keeps no state.
        EXPECT_EQ(tintOf(sidebar), blue);
        grid->click();
        EXPECT_EQ(rig.editor.log, QStringList({QStringLiteral("thumbnails sidebar"), QStringLiteral("thumbnails grid")}));

        dark->click();
        EXPECT_TRUE(environment.isDarkMode);
        EXPECT_EQ(ui::currentAppearance(), ui::Appearance::Dark);
        EXPECT_EQ(ui::storedDarkMode(defaults), std::optional<bool>(true));
        // The named colour is asked for again and not taken from the variable above, as its value
        // may differ between the two looks.
        EXPECT_EQ(tintOf(dark), ui::namedColor(QStringLiteral("color_blue")));
        // The whole pane follows: the toolbar paints on the dark window colour.
        testsupport::settleLayout(&rig.pane);
        // Lightness runs from 0 to 255, so below 128 means a dark colour. The message lists the
        // palettes from pane to application, which shows at what level the change stopped.
        EXPECT_EQ(rig.compact->palette().color(QPalette::Window).lightness() < 128, true)
            << rig.compact->palette().color(QPalette::Window).name().toStdString() << " pane "
            << rig.pane.palette().color(QPalette::Window).name().toStdString() << " app "
            << QApplication::palette().color(QPalette::Window).name().toStdString() << " resolve "
            << rig.pane.palette().resolveMask() << " " << rig.compact->palette().resolveMask();
        testsupport::saveScreenshot(&rig.pane, QStringLiteral("compact-toolbar-settings-dark-mode"));
        dark->click();
        EXPECT_FALSE(environment.isDarkMode);
        // The second press stores false; it does not remove the entry.
        EXPECT_EQ(ui::storedDarkMode(defaults), std::optional<bool>(false));
        EXPECT_EQ(QApplication::palette(), desktop);
        EXPECT_EQ(tintOf(dark), labelBefore);
        // The sidebar setting was switched on earlier and has to keep its tint through both
        // changes of look.
        EXPECT_EQ(tintOf(sidebar), ui::namedColor(QStringLiteral("color_blue")));
        testsupport::saveScreenshot(&rig.pane, QStringLiteral("compact-toolbar-settings-light"));
    }
    QApplication::setPalette(original);
}

// The brush, text and stamp pages show the preset strips handed to them: the brush strip before the
// eraser, the text strip in place of the page's hint; an owner taking a strip back leaves the page clean.
TEST(CompactToolbarWidgetTest, PagesHostThePresetStripsTheyAreHanded)
{
    CompactRig rig;
    // The strips start as children of this widget, which plays the owner who lends them to the
    // pages.
    QWidget owner;
    auto *brushes = new QLabel(QStringLiteral("brush strip"), &owner);
    auto *styles = new QLabel(QStringLiteral("text strip"), &owner);
    rig.compact->setPageStrip(CyclePage::Brush, brushes);
    // Handed over while the text page is on show, whereas the brush strip goes to a page that is
    // still hidden; both have to be placed.
    rig.compact->setPageStrip(CyclePage::Text, styles);

    rig.wide->model().selectTool(AnnotationTool::Brush, false);
    ASSERT_TRUE(test::spinUntil([&] { return rig.compact->pageOnShow() == rig.compact->pageWidget(CyclePage::Brush); },
                                std::chrono::seconds(3)));
    ASSERT_TRUE(rig.settled());
    // The geometry compared below is valid only after the layout has run with the strip in it.
    testsupport::settleLayout(&rig.pane);
    auto *brushPage = qobject_cast<CompactButtonPage *>(rig.compact->pageWidget(CyclePage::Brush));
    ASSERT_TRUE(brushPage);
    EXPECT_EQ(brushes->parentWidget(), brushPage);
    EXPECT_TRUE(brushes->isVisible());
    auto *eraser = qobject_cast<QToolButton *>(brushPage->button(ToolbarItem::Eraser));
    ASSERT_TRUE(eraser);
    // The strip ends before the eraser begins, so the two neither overlap nor change places.
    EXPECT_LT(brushes->geometry().right(), eraser->geometry().left());
    EXPECT_GT(brushes->width(), brushPage->width() / 2) << "the strip takes the room the buttons leave";

    auto *textPage = qobject_cast<CompactButtonPage *>(rig.compact->pageWidget(CyclePage::Text));
    auto *hint = textPage->findChild<QLabel *>(QStringLiteral("compactPageHint"));
    ASSERT_TRUE(hint);
    // Asks whether the hint itself is hidden. The text page is not on show at this point, so
    // isVisible would be false with or without the strip.
    EXPECT_TRUE(hint->isHidden());
    EXPECT_EQ(styles->parentWidget(), textPage);
    // Passing null takes the strip off the page: the hint comes back, and the strip must not stay
    // behind as a visible widget.
    rig.compact->setPageStrip(CyclePage::Text, nullptr);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(styles->isHidden());

    // The owner takes the brush strip back on its own; handing it again places it again.
    brushes->setParent(&owner);
    // The search covers all descendants, so null means that no label at all is left on the page.
    EXPECT_EQ(brushPage->findChild<QLabel *>(), nullptr);
    // Clears the slot first, so that handing over the same widget again counts as a new strip and
    // is placed once more.
    rig.compact->setPageStrip(CyclePage::Brush, nullptr);
    rig.compact->setPageStrip(CyclePage::Brush, brushes);
    EXPECT_EQ(brushes->parentWidget(), brushPage);
}
