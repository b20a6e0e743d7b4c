/*
 * Checks the model that joins the compact toolbar to the item model shared with the wide toolbar.
 * Choices travel two ways: the carousel and page presses go through the compact model to the item
 * model and the editor, while a tool chosen elsewhere comes back through itemModelChanged and
 * turns the carousel without reporting to the editor. The logs of the fake editor and view make
 * both directions and their order visible. The settings tests add stored defaults, the environment
 * and the application's palette, which is shared by the whole process and therefore put back.
 */
#include "environment/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AppearanceSetting.h"
#include "platform/ui/ColorAssets.h"
#include "toolbars/compact/CompactToolbarModel.h"
#include "toolbars/compact/CycleTools.h"
#include "toolbars/toolbar/TabletToolbarModel.h"

#include "CompactFakes.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toolbars;

namespace {

// Members are built in the order they are declared, and that order is needed: the compact model
// takes the item model by reference and the view takes the compact model. The pasteboard callback
// captures the fixture and reads the flag when it is called, so a test can change the answer
// halfway through.
struct CompactModelFixture : ::testing::Test {
    CompactModelFixture() : items(TabletToolbarModel::Options{false, false, [this] { return pasteboard; }}), compact(items, false), view(compact)
    {
        items.setDelegate(&editor);
        compact.setView(&view);
    }
    bool pasteboard = false;
    compacttest::LogDelegate editor;
    TabletToolbarModel items;
    CompactToolbarModel compact;
    compacttest::LogView view;
};

}  // namespace

TEST_F(CompactModelFixture, TurningTheCarouselChoosesTheToolOnTheSharedItemModel)
{
    compact.carouselItemChanged(10);  // Shape
    EXPECT_EQ(items.currentAnnotationTool(), AnnotationTool::Shapes);
    EXPECT_EQ(compact.selectedIndex(), 10);
    EXPECT_EQ(editor.log, QStringList({QStringLiteral("tool %1").arg(int(AnnotationTool::Shapes))}));
    EXPECT_EQ(view.log, QStringList({QStringLiteral("page %1").arg(int(AnnotationTool::Shapes))}));
    // The list ends at 11, so 12 is the first index that has to be ignored.
    compact.carouselItemChanged(12);  // outside the list
    compact.carouselItemChanged(10);  // the carousel reporting its resting item again
    EXPECT_EQ(compact.selectedIndex(), 10);
    EXPECT_EQ(editor.log.size(), 1);
    // A click on the centred button chooses its tool only when the editor is in another mode.
    compact.carouselItemSelected(10);
    EXPECT_EQ(editor.log.size(), 1);
    // Passing false changes the tool without telling the editor, as the final count of two shows.
    // The carousel still rests on item 10.
    items.selectTool(AnnotationTool::None, false);
    compact.carouselItemSelected(10);
    EXPECT_EQ(editor.log.size(), 2);
}

// Going from the form builder at index 5 to Draw at 1 must send two tool changes, value 0 and then
// the brush. The log is cleared in between because choosing the form builder is reported as well.
TEST_F(CompactModelFixture, LeavingTheFormBuilderReturnsTheEditorToWaitingFirst)
{
    compact.carouselItemChanged(5);
    editor.log.clear();
    compact.carouselItemChanged(1);
    EXPECT_EQ(editor.log, QStringList({QStringLiteral("tool 0"), QStringLiteral("tool %1").arg(int(AnnotationTool::Brush))}));
}

TEST_F(CompactModelFixture, FollowingTheEditorTurnsWithoutReporting)
{
    // The editor's hook selects the search tool on the item model.
    items.selectTool(AnnotationTool::Search, false);
    compact.itemModelChanged();
    // The view answers the turn by reporting item 9 straight back into the model. That nested call
    // must neither reach the editor nor ask for the page a second time, which the two exact logs
    // confirm.
    EXPECT_EQ(view.log, QStringList({QStringLiteral("turn 9"), QStringLiteral("page %1").arg(int(AnnotationTool::Search))}));
    EXPECT_TRUE(editor.log.isEmpty());
    EXPECT_EQ(compact.selectedIndex(), 9);

    // None changes neither the carousel nor the page; a tool without an entry only empties the page.
    view.log.clear();
    items.selectTool(AnnotationTool::None, false);
    compact.itemModelChanged();
    EXPECT_TRUE(view.log.isEmpty());
    items.selectTool(AnnotationTool::Highlight, false);
    compact.itemModelChanged();
    EXPECT_EQ(view.log, QStringList({QStringLiteral("page %1").arg(int(AnnotationTool::Highlight))}));
    // Highlight has no place in the carousel, so it stays on Search, the last tool that had one.
    EXPECT_EQ(compact.selectedIndex(), 9);
}

TEST_F(CompactModelFixture, PagePressesAreTheItemModelsPresses)
{
    // The second argument chooses the notes flavour, the third says whether sharing with people is
    // possible.
    for (const PageButton &b : pageButtons(CyclePage::Shapes, false, true))
        if (b.item == ToolbarItem::Shape2)
            compact.pagePressed(b);
    EXPECT_EQ(items.shape().selectedShapeIdx, 2);
    // (The settings page's presses have their own tests below.)
    for (CyclePage page : {CyclePage::Selector, CyclePage::Share, CyclePage::Watermark})
        for (const PageButton &b : pageButtons(page, false, true))
            compact.pagePressed(b);
    // One shape press, one entry from the selector page, two from the share page and one from the
    // watermark page, in the order pressed.
    EXPECT_EQ(editor.log, QStringList({"shape 2", "paste", "export", "collaborate", "watermark"}));
    // Without a way to share with people the share page offers only the export.
    const QList<PageButton> alone = pageButtons(CyclePage::Share, false, false);
    // Guards the access to the first element below.
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0].action, PageAction::SharePDF);
}

TEST_F(CompactModelFixture, PageLooksFollowTheItemModel)
{
    EXPECT_FALSE(compact.pasteShown());
    // Nothing notifies the model of this change; the page has to ask for the pasteboard's state
    // each time it is queried.
    pasteboard = true;
    EXPECT_TRUE(compact.pasteShown());

    compact.carouselItemChanged(11);  // Edit PDF
    EXPECT_FALSE(compact.editPdfDoneShown());
    // The done state lives in the item model alone, so switching its bar back and forth is enough
    // to change the answer of the compact model.
    items.showEditPDFDoneBar();
    EXPECT_TRUE(compact.editPdfDoneShown());
    items.showEditPDFBar();
    EXPECT_FALSE(compact.editPdfDoneShown());

    compact.carouselItemChanged(5);
    EXPECT_FALSE(compact.formSelectorOn());
    // Built by hand with the action and the item; the last two fields stay empty. With the Item
    // action it is the item that decides what the press does.
    compact.pagePressed({PageAction::Item, ToolbarItem::FormSelector, {}, {}});
    EXPECT_TRUE(compact.formSelectorOn());
}

TEST_F(CompactModelFixture, BrushPageOffersNewPenInTheNotesFlavourOnly)
{
    // This local name hides the fixture's item model for the rest of the test.
    auto items = [](bool notes) {
        QList<ToolbarItem> list;
        for (const PageButton &b : pageButtons(CyclePage::Brush, notes, false))
            list.append(b.item);
        return list;
    };
    EXPECT_EQ(items(true), QList<ToolbarItem>({ToolbarItem::AddPen, ToolbarItem::Eraser}));
    EXPECT_EQ(items(false), QList<ToolbarItem>({ToolbarItem::Eraser}));
}

TEST_F(CompactModelFixture, SearchPageStepsThroughTheEditor)
{
    // Index 3 of 4 is the last result, so the step forward is silent and the step back gives
    // "result 2". A tap elsewhere adds nothing, which leaves three entries.
    compact.setSearchResults(4, QStringLiteral("invoice"), 3);
    compact.searchNext();
    compact.searchPrevious();
    compact.searchTapped(SearchPageModel::TapTarget::Elsewhere);
    compact.searchTapped(SearchPageModel::TapTarget::ResultLine);
    compact.searchDone();
    EXPECT_EQ(editor.log, QStringList({"result 2", "openSearch", "clearHighlights"}));
    EXPECT_TRUE(compact.searchPage().showsSearchField());
}

namespace {

// Records what "showThumb" held when the editor was asked to follow it.
struct SidebarWatchingEditor : compacttest::LogDelegate {
    explicit SidebarWatchingEditor(foundation::UserDefaults &defaults) : defaults(defaults) {}
    void toggleThumbnails(std::optional<bool> sidebar) override
    {
        LogDelegate::toggleThumbnails(sidebar);
        // A key that was never written counts as false, as the sidebar is off until the first
        // press.
        shownThumbWhenAsked.append(defaults.boolIfPresent(QStringLiteral("showThumb")).value_or(false));
    }
    // A reference to the test's own defaults, which must outlive this editor.
    foundation::UserDefaults &defaults;
    QList<bool> shownThumbWhenAsked;
};

}  // namespace

TEST(CompactSettingsPageTest, SidebarFlipsShowThumbBeforeTheEditorFollowsAndThumbnailsOpensTheGrid)
{
    // Gives the settings a folder of their own. Declared first, it is removed last, after
    // everything that uses the file in it.
    QTemporaryDir folder;
    foundation::UserDefaults defaults{QStringLiteral("settings-page-test"), folder.path()};
    app::Environment environment(defaults);
    SidebarWatchingEditor editor(defaults);
    TabletToolbarModel items(TabletToolbarModel::Options{});
    items.setDelegate(&editor);
    CompactToolbarModel compact(items, false);
    compact.setSettingsStores(defaults, environment);
    const QList<PageButton> buttons = pageButtons(CyclePage::Settings, false, false);
    // An assertion, because the three positions are indexed here and pressed further down.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0].action, PageAction::ShowSidebar);
    EXPECT_EQ(buttons[1].action, PageAction::DarkMode);
    EXPECT_EQ(buttons[2].action, PageAction::ThumbnailsView);

    EXPECT_FALSE(compact.settingsPage().isOn(PageAction::ShowSidebar));
    compact.pagePressed(buttons[0]);
    EXPECT_TRUE(compact.settingsPage().isOn(PageAction::ShowSidebar));
    compact.pagePressed(buttons[0]);
    EXPECT_FALSE(compact.settingsPage().isOn(PageAction::ShowSidebar));
    compact.pagePressed(buttons[2]);
    EXPECT_EQ(editor.log, QStringList({QStringLiteral("thumbnails sidebar"), QStringLiteral("thumbnails sidebar"),
                                       QStringLiteral("thumbnails grid")}));
    // The first two values show that the default was already flipped when the editor was asked.
    // The third comes from the thumbnails press, which leaves the sidebar setting at false.
    EXPECT_EQ(editor.shownThumbWhenAsked, QList<bool>({true, false, false}));
    EXPECT_FALSE(compact.settingsPage().isOn(PageAction::ThumbnailsView));

    // Without an editor the default still flips.
    items.setDelegate(nullptr);
    // The two earlier presses ended at false, so true here can come only from this press.
    compact.pagePressed(buttons[0]);
    EXPECT_EQ(defaults.boolIfPresent(QStringLiteral("showThumb")), std::optional<bool>(true));
}

// Dark mode twice gives back the look the application had, and the environment's flag with it; each
// press keeps the choice for the next start, as the settings screen's switch does.
TEST(CompactSettingsPageTest, DarkModeTwiceRestoresTheLookItHadAndKeepsEachChoice)
{
    QTemporaryDir folder;
    foundation::UserDefaults defaults{QStringLiteral("settings-page-dark"), folder.path()};
    app::Environment environment(defaults);
    TabletToolbarModel items(TabletToolbarModel::Options{});
    CompactToolbarModel compact(items, false);
    compact.setSettingsStores(defaults, environment);
    // The palette belongs to the application, so it is kept here and put back at the end;
    // otherwise a dark look would leak into later tests.
    const QPalette original = QGuiApplication::palette();
    for (const ui::Appearance desktop : {ui::Appearance::Light, ui::Appearance::Dark}) {
        SCOPED_TRACE(desktop == ui::Appearance::Dark ? "dark desktop" : "light desktop");
        QGuiApplication::setPalette(ui::builtPalette(desktop));
        const QPalette before = QGuiApplication::palette();
        const bool dark = desktop == ui::Appearance::Dark;
        // The page reads the look on show, not the stored choice: in the second round the light
        // round has left false in the defaults, and a dark desktop must still read as dark.
        compact.settingsPage().pageShown();
        EXPECT_EQ(environment.isDarkMode, dark);
        EXPECT_EQ(compact.settingsPage().isOn(PageAction::DarkMode), dark);

        // The item in this hand-made button is a filler; the action is what selects the dark mode
        // switch.
        compact.pagePressed({PageAction::DarkMode, ToolbarItem::FixedSpace, {}, {}});
        EXPECT_EQ(environment.isDarkMode, !dark);
        EXPECT_EQ(ui::currentAppearance(), dark ? ui::Appearance::Light : ui::Appearance::Dark);
        EXPECT_EQ(ui::storedDarkMode(defaults), std::optional<bool>(!dark)) << "kept for the next start";
        compact.settingsPage().pageShown();  // shown again: still reads the forced look
        EXPECT_EQ(environment.isDarkMode, !dark);

        compact.pagePressed({PageAction::DarkMode, ToolbarItem::FixedSpace, {}, {}});
        EXPECT_EQ(environment.isDarkMode, dark);
        // The second press stores a definite choice and does not erase the key, even though the
        // forced look itself is lifted.
        EXPECT_EQ(ui::storedDarkMode(defaults), std::optional<bool>(dark));
        // Comparing whole palettes shows that the desktop's own colours are back, not merely
        // another palette of the same brightness.
        EXPECT_EQ(QGuiApplication::palette(), before);
        EXPECT_FALSE(ui::appearanceOverridden());
    }
    QGuiApplication::setPalette(original);
}
