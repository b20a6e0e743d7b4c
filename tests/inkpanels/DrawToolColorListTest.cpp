/*
 * Checks the colour list of the draw tool panel against real stored records. A test stores colours
 * through the factories, opens a list on the same context, changes it through the list's methods
 * and then compares rows, stored indices and saved records. The order of the rows rests on a float
 * index in the record, so a colour can be moved by giving it a value between two others. Opening a
 * second list on a fresh context shows what was really saved, and processEvents() delivers the
 * store's queued change reports to a list that is already open.
 */
#include "inkpanels/DrawToolColorList.h"

#include "toolbars/PresetFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "toolbars/ColorPalette.h"

namespace {

using inkpanels::DrawToolColorList;

class DrawToolColorListTest : public PresetFixture {
public:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // A fatal assertion inside the base SetUp() returns from that function alone, so this one
        // must stop by itself before it touches the stores.
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }

    // Stores colours with the given indices (red = 10 × position, so rows can be told apart).
    void storeColors(const QList<float> &indices)
    {
        for (int i = 0; i < indices.size(); ++i)
            ASSERT_TRUE(factories->createBrushColor(QColor(10 * (i + 1), 0, 0), *context, false, indices[i]));
        ASSERT_TRUE(context->save().ok());
    }

    void clearColors()
    {
        const auto all =
            persistence::fetchObjects<persistence::BrushColor>(persistence::predicateFor(QStringLiteral("TRUEPREDICATE")), *context);
        for (const auto &record : all)
            context->deleteObject(record);
        ASSERT_TRUE(context->save().ok());
    }

    std::unique_ptr<DrawToolColorList> opened(std::shared_ptr<store::ManagedObjectContext> on = nullptr)
    {
        // Without an argument the list shares the fixture's context and sees its changes; with
        // freshContext() it has to read from the store. The callback is set before the fetch, so a
        // report made while loading is counted in changes too. Colours must be stored before this
        // call, since an empty palette is seeded with nine.
        auto list = std::make_unique<DrawToolColorList>(on ? on : context, *factories);
        list->colorsChanged = [this](bool) { ++changes; };
        list->fetchBrushColors();
        return list;
    }

    static QList<float> indices(const DrawToolColorList &list)
    {
        QList<float> values;
        // A record without an index shows up as -999, which no expected list contains, so the
        // comparison fails instead of the test crashing.
        for (const auto &item : list.colors())
            values << item->brushItem->index().value_or(-999);
        return values;
    }
    static QList<int> reds(const DrawToolColorList &list)
    {
        QList<int> values;
        for (const auto &item : list.colors())
            values << item->mColor.red();
        return values;
    }

    std::unique_ptr<persistence::EntityFactories> factories;
    int changes = 0;
};

TEST_F(DrawToolColorListTest, AnEmptyPaletteIsSeededWithNineColoursInOrder)
{
    auto list = opened();
    ASSERT_EQ(list->colors().size(), 9);
    EXPECT_EQ(indices(*list), QList<float>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(list->colors()[0]->mColor.rgb(), QColor(0, 122, 255).rgb());
    EXPECT_EQ(list->colors()[8]->mColor.rgb(), QColor(255, 204, 0).rgb());
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 9);
    auto again = opened(freshContext());
    EXPECT_EQ(again->colors().size(), 9) << "not seeded twice";
}

TEST_F(DrawToolColorListTest, ColoursAreListedByTheirStoredIndex)
{
    storeColors({2.5f, 0, 1});
    auto list = opened();
    EXPECT_EQ(indices(*list), QList<float>({0, 1, 2.5f}));
    // The reds tell the records apart: the first one stored (10) has index 2.5 and therefore comes
    // last.
    EXPECT_EQ(reds(*list), QList<int>({20, 30, 10}));
}

TEST_F(DrawToolColorListTest, TheBrushColourMatchesAfterTruncationOrIsAppended)
{
    storeColors({0, 1});
    // Truncation matters here: 0.30009 × 10000 is about 3000.9 and becomes 3000, the same as for
    // 0.3, whereas rounding would give 3001 and add a new colour.
    ASSERT_TRUE(factories->createBrushColor(QColor::fromRgbF(0.20004f, 0.30009f, 0.4f, 1), *context, false, 2));
    ASSERT_TRUE(context->save().ok());
    auto list = opened();
    EXPECT_EQ(list->selectOrAddColor(QColor::fromRgbF(0.2f, 0.3f, 0.4f, 1)), 2);
    EXPECT_EQ(list->colors().size(), 3) << "equal after × 10000 and truncation: nothing added";
    EXPECT_EQ(list->markedRow(), 2);

    EXPECT_EQ(list->selectOrAddColor(QColor(1, 2, 3)), 3);
    ASSERT_EQ(list->colors().size(), 4);
    EXPECT_EQ(list->colors()[3]->mColor.rgb(), QColor(1, 2, 3).rgb());
    EXPECT_EQ(list->colors()[3]->brushItem->index(), 3.0f) << "index = the list's length";
    // Lets the queued report of the insert reach the list, so that a duplicate entry would be
    // visible in the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->colors().size(), 4) << "the store's report of the insert adds no second entry";
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 4);
}

TEST_F(DrawToolColorListTest, ChoosingMarksTheEntryAndGivesItsColour)
{
    storeColors({0, 1, 2});
    auto list = opened();
    EXPECT_EQ(list->chooseColor(1), QColor(20, 0, 0));
    EXPECT_EQ(list->markedRow(), 1);
    EXPECT_EQ(list->selectedColorIndex(), 1);
    EXPECT_FALSE(list->chooseColor(3));
    EXPECT_EQ(list->markedRow(), 1) << "a row outside the list changes nothing";
}

TEST_F(DrawToolColorListTest, AColourAddedAfterAReorderStillGoesLast)
{
    storeColors({0, 1, 2, 3});
    auto list = opened();
    // The moved colour gets 3 + 1 = 4, leaving the indices 1, 2, 3, 4. Using the length, 4, for
    // the next colour would tie with it, hence 5 below.
    ASSERT_TRUE(list->moveDroppedColor(0, 4));  // index 4: last + 1
    ASSERT_TRUE(list->addPickedColor(QColor(7, 7, 7)));
    EXPECT_EQ(list->colors().last()->mColor.rgb(), QColor(7, 7, 7).rgb());
    EXPECT_EQ(list->colors().last()->brushItem->index(), 5.0f) << "after every listed colour, not at length 4";
}

TEST_F(DrawToolColorListTest, DroppingAColourStoresAnIndexBetweenItsNewNeighbours)
{
    struct Row {
        const char *why;
        QList<float> stored;
        // The gap is counted before the colour is taken out: gap n lies in front of row n, and the
        // row count means the end. When the source lies above the gap, the colour ends up one row
        // earlier, so 0 to gap 3 gives row 2 and the index (2 + 3) / 2 = 2.5.
        int source, gap;
        QList<float> expected;
        int movedRow;
        float movedIndex;
    };
    const Row rows[] = {
        {"row 3 to row 1", {0, 1, 2, 3}, 3, 1, {0, 0.5f, 1, 2}, 1, 0.5f},
        {"to the front: one below the first (the midpoint with 0 would tie or invert)", {4, 5, 6}, 2, 0, {3, 4, 5}, 0, 3},
        {"past the last row: last + 1", {0, 1, 2, 3}, 0, 4, {1, 2, 3, 4}, 3, 4},
        {"downwards into the middle", {0, 1, 2, 3}, 0, 3, {1, 2, 2.5f, 3}, 2, 2.5f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        // The cases share one store, so the colours of the previous case must go first or they
        // would mix with the new rows.
        clearColors();
        storeColors(row.stored);
        auto list = opened();
        const QString moved = list->colors()[row.source]->recordName;
        ASSERT_TRUE(list->moveDroppedColor(row.source, row.gap));
        EXPECT_EQ(indices(*list), row.expected);
        EXPECT_EQ(list->colors()[row.movedRow]->recordName, moved);
        EXPECT_EQ(list->colors()[row.movedRow]->brushItem->index(), row.movedIndex);
        auto reopened = opened(freshContext());
        EXPECT_EQ(reopened->colors()[row.movedRow]->recordName, moved) << "the order survives reopening";
    }
}

TEST_F(DrawToolColorListTest, TheTrashDropDeletesTheColourWithItsTombstone)
{
    storeColors({0, 1, 2});
    auto list = opened();
    const QString name = list->colors()[1]->recordName;
    EXPECT_FALSE(list->removeDroppedColor(QStringLiteral("BrushColor.unknown")));
    ASSERT_TRUE(list->removeDroppedColor(name));
    EXPECT_EQ(reds(*list), QList<int>({10, 30}));
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 2);
    // The deletion may be logged in either store; the test accepts both.
    EXPECT_TRUE(loggedDeletions(stores.cloud).contains(name) ||
                loggedDeletions(stores.local).contains(name));
    EXPECT_EQ(reds(*opened(freshContext())), QList<int>({10, 30})) << "not listed again at the next opening";
}

TEST_F(DrawToolColorListTest, OnlyColourEntriesCanBeDragged)
{
    storeColors({0, 1});
    auto list = opened();
    EXPECT_TRUE(list->canDrag(0));
    EXPECT_FALSE(list->canDrag(2));
    // Row 1 still exists, so the refusals below come from its type, unlike row 2 above, which lies
    // outside the list.
    list->colors()[1]->type = 1;
    EXPECT_FALSE(list->canDrag(1));
    EXPECT_FALSE(list->moveDroppedColor(1, 0));
    EXPECT_FALSE(list->chooseColor(1)) << "an add-colour entry cannot be chosen";
}

TEST_F(DrawToolColorListTest, ColoursStoredElsewhereJoinTheOpenList)
{
    storeColors({0, 1});
    auto list = opened();
    // Opening the list may already have reported changes; from here on the count covers just the
    // insert. Its index 0.5 puts the new colour between the stored 0 and 1.
    changes = 0;
    ASSERT_TRUE(factories->createBrushColor(QColor(99, 0, 0), *context, false, 0.5f));
    ASSERT_TRUE(context->save().ok());
    QCoreApplication::processEvents();
    EXPECT_EQ(reds(*list), QList<int>({10, 99, 20}));
    EXPECT_GT(changes, 0);
}

}  // namespace
