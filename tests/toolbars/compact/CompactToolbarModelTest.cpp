#include "toolbars/compact/CompactToolbarModel.h"
#include "toolbars/compact/CycleTools.h"
#include "toolbars/toolbar/TabletToolbarModel.h"

#include "CompactFakes.h"

#include <gtest/gtest.h>

using namespace toolbars;

namespace {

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
    compact.carouselItemChanged(12);  // outside the list
    compact.carouselItemChanged(10);  // the carousel reporting its resting item again
    EXPECT_EQ(compact.selectedIndex(), 10);
    EXPECT_EQ(editor.log.size(), 1);
    // A click on the centred button chooses its tool only when the editor is in another mode.
    compact.carouselItemSelected(10);
    EXPECT_EQ(editor.log.size(), 1);
    items.selectTool(AnnotationTool::None, false);
    compact.carouselItemSelected(10);
    EXPECT_EQ(editor.log.size(), 2);
}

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
    EXPECT_EQ(compact.selectedIndex(), 9);
}

TEST_F(CompactModelFixture, PagePressesAreTheItemModelsPresses)
{
    for (const PageButton &b : pageButtons(CyclePage::Shapes, false))
        if (b.item == ToolbarItem::Shape2)
            compact.pagePressed(b);
    EXPECT_EQ(items.shape().selectedShapeIdx, 2);
    for (CyclePage page : {CyclePage::Selector, CyclePage::Share, CyclePage::Settings, CyclePage::Watermark})
        for (const PageButton &b : pageButtons(page, false))
            compact.pagePressed(b);
    EXPECT_EQ(editor.log, QStringList({"shape 2", "paste", "export", "collaborate", "thumbnails", "watermark"}));
}

TEST_F(CompactModelFixture, PageLooksFollowTheItemModel)
{
    EXPECT_FALSE(compact.pasteShown());
    pasteboard = true;
    EXPECT_TRUE(compact.pasteShown());

    compact.carouselItemChanged(11);  // Edit PDF
    EXPECT_FALSE(compact.editPdfDoneShown());
    items.showEditPDFDoneBar();
    EXPECT_TRUE(compact.editPdfDoneShown());
    items.showEditPDFBar();
    EXPECT_FALSE(compact.editPdfDoneShown());

    compact.carouselItemChanged(5);
    EXPECT_FALSE(compact.formSelectorOn());
    compact.pagePressed({PageAction::Item, ToolbarItem::FormSelector, {}, {}});
    EXPECT_TRUE(compact.formSelectorOn());
}

TEST_F(CompactModelFixture, BrushPageOffersNewPenInTheNotesFlavourOnly)
{
    auto items = [](bool notes) {
        QList<ToolbarItem> list;
        for (const PageButton &b : pageButtons(CyclePage::Brush, notes))
            list.append(b.item);
        return list;
    };
    EXPECT_EQ(items(true), QList<ToolbarItem>({ToolbarItem::AddPen, ToolbarItem::Eraser}));
    EXPECT_EQ(items(false), QList<ToolbarItem>({ToolbarItem::Eraser}));
}

TEST_F(CompactModelFixture, SearchPageStepsThroughTheEditor)
{
    compact.setSearchResults(4, QStringLiteral("invoice"), 3);
    compact.searchNext();
    compact.searchPrevious();
    compact.searchTapped(SearchPageModel::TapTarget::Elsewhere);
    compact.searchTapped(SearchPageModel::TapTarget::ResultLine);
    compact.searchDone();
    EXPECT_EQ(editor.log, QStringList({"result 2", "openSearch", "clearHighlights"}));
    EXPECT_TRUE(compact.searchPage().showsSearchField());
}
