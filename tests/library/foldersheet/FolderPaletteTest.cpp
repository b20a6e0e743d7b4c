/*
 * Checks the folder sheet's list of colours against a real store: writing the defaults, adding,
 * marking, moving and removing. A palette is loaded before use, and from then on its list, its
 * marked row and the stored BrushColor records have to stay in step, with -1 for no marked row.
 * Several tests load again or build a second palette on the same context, which tells a stored
 * change from one held only in memory.
 */
#include "library/foldersheet/FolderPalette.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/library/LibraryFixture.h"
#include "toolbars/ColorPalette.h"

#include <gtest/gtest.h>

namespace {

using foldersheet::FolderPalette;

class FolderPaletteTest : public LibraryFixture {
public:
    FolderPalette makePalette() { return FolderPalette(context, manager->factories()); }

    // Reads the colour records straight from the store in index order, past the palette, so a test
    // can compare the two. A record without a name appears as an empty string.
    QStringList storedNames()
    {
        QStringList names;
        store::FetchRequest<persistence::BrushColor> request;
        request.sortDescriptors = {{QStringLiteral("index"), true}};
        const auto records = context->execute(request);
        for (const auto &record : records.value())
            names << record->recordName().value_or(QString());
        return names;
    }
};

TEST_F(FolderPaletteTest, TheFirstOpeningWritesTheNineDefaults)
{
    auto palette = makePalette();
    EXPECT_TRUE(palette.load());
    ASSERT_EQ(palette.colors().size(), 9);
    const auto defaults = toolbars::ColorPalette::defaultColors();
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(palette.colors()[row]->mColor.rgb(), defaults[row].rgb()) << row;
        // The defaults take indexes 0 to 8, which leaves 9 for the first colour added after them.
        EXPECT_EQ(palette.colors()[row]->brushItem->index(), float(row));
    }
    EXPECT_EQ(palette.selectedIndex(), -1);
    EXPECT_FALSE(makePalette().load()) << "written once";
    EXPECT_EQ(storedNames().size(), 9);
}

TEST_F(FolderPaletteTest, APickedColourIsAddedAtTheEndAndMarked)
{
    auto palette = makePalette();
    palette.load();
    // This blue equals the first default. Picking it still adds a row, whereas selectOrAddColor in
    // the next test marks the row that is already there.
    auto item = palette.addPickedColor(QColor(0, 122, 255));
    ASSERT_TRUE(item);
    ASSERT_EQ(palette.colors().size(), 10) << "a colour already listed is added again";
    EXPECT_EQ(palette.selectedIndex(), 9);
    EXPECT_EQ(palette.colors().last()->brushItem->index(), 9.0f);
    EXPECT_EQ(palette.selectedColor(), QColor(0, 122, 255));
    EXPECT_FALSE(context->hasChanges()) << "saved at once";
}

TEST_F(FolderPaletteTest, AnEditedFolderMarksItsColourOrAddsIt)
{
    auto palette = makePalette();
    palette.load();
    EXPECT_EQ(palette.selectOrAddColor(QColor(0, 122, 255)), 0) << "the first default";
    EXPECT_EQ(palette.colors().size(), 9);
    EXPECT_EQ(palette.selectOrAddColor(QColor(1, 2, 3)), 9) << "an unknown colour joins at the end";
    ASSERT_EQ(palette.colors().size(), 10);
    EXPECT_EQ(palette.selectedColor(), QColor(1, 2, 3));
    EXPECT_EQ(storedNames().last(), palette.colors().last()->recordName);
}

TEST_F(FolderPaletteTest, TheMarkStaysOnItsColourWhileOthersMove)
{
    auto palette = makePalette();
    palette.load();
    ASSERT_TRUE(palette.select(3));
    const QColor marked = *palette.selectedColor();
    // Moving row 0 to the end shifts the others up by one, so the marked colour goes from row 3 to
    // row 2. The moved record takes index 9, one past the old last index of 8.
    ASSERT_TRUE(palette.moveColor(0, 8));
    EXPECT_EQ(palette.colors()[8]->brushItem->index(), 9.0f) << "onto the last place: the last index + 1";
    EXPECT_EQ(palette.selectedIndex(), 2);
    EXPECT_EQ(palette.selectedColor(), marked);

    auto reopened = makePalette();
    reopened.load();
    EXPECT_EQ(reopened.colors()[8]->recordName, palette.colors()[8]->recordName) << "the order is stored";
}

TEST_F(FolderPaletteTest, ARemovedColourIsGoneForGood)
{
    auto palette = makePalette();
    palette.load();
    ASSERT_TRUE(palette.select(4));
    // The name is copied before the removal, because afterwards row 2 holds another colour.
    const QString doomed = palette.colors()[2]->recordName;
    ASSERT_TRUE(palette.removeColor(doomed));
    EXPECT_EQ(palette.colors().size(), 8);
    EXPECT_EQ(palette.selectedIndex(), 3) << "the mark follows its colour";
    EXPECT_FALSE(storedNames().contains(doomed)) << "deleted from the store, not only from the strip";

    // Eight records are still stored, so loading must not write the defaults again.
    palette.load();
    EXPECT_EQ(palette.colors().size(), 8) << "the colour does not come back at the next opening";
    EXPECT_FALSE(palette.removeColor(doomed)) << "an unknown name changes nothing";

    // Row 3 is where the marked colour went when row 2 was removed above it.
    const QString marked = palette.colors()[3]->recordName;
    ASSERT_TRUE(palette.removeColor(marked));
    EXPECT_EQ(palette.selectedIndex(), -1) << "removing the marked colour leaves none marked";
    EXPECT_FALSE(palette.selectedColor());
}

}  // namespace
