/*
 * Exercises the colour palette over real stores: default colours, selecting, adding, reordering
 * and removing. Entries are ordered by their record's float index, which lets a colour go in front
 * or between two others by changing one record. Most tests change a palette on the fixture's
 * context and compare it with reopened(), a second palette on a new context that sees only saved
 * records. The tests also follow the current selection, which must stay with its entry when
 * positions shift.
 */
#include "toolbars/ColorPalette.h"

#include "PresetFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"

namespace {

using toolbars::ColorPalette;

class ColorPaletteTest : public PresetFixture {
public:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the factories would be built from stores that may not have been opened.
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }

    // A palette as the next opening of the view shows it: a new context over what was saved.
    std::unique_ptr<ColorPalette> reopened()
    {
        auto palette = std::make_unique<ColorPalette>(freshContext(), *factories);
        palette->loadColors();
        return palette;
    }

    // Gives the colours in palette order as 8-bit values, so small float differences after loading
    // do not matter.
    static QList<QRgb> rgbs(const ColorPalette &palette)
    {
        QList<QRgb> list;
        for (const auto &item : palette.colors())
            list << item->mColor.rgba();
        return list;
    }

    std::unique_ptr<persistence::EntityFactories> factories;
};

TEST_F(ColorPaletteTest, AnEmptyStoreGetsTheNineDefaultsInOrder)
{
    ColorPalette palette(context, *factories);
    palette.loadColors();
    QList<QRgb> expected;
    for (const QColor &color : ColorPalette::defaultColors())
        expected << color.rgba();
    EXPECT_EQ(expected.size(), 9);
    EXPECT_EQ(rgbs(palette), expected);
    EXPECT_EQ(palette.colors()[0]->brushItem->index(), 0.0f);
    EXPECT_EQ(palette.colors()[8]->brushItem->index(), 8.0f);
    EXPECT_EQ(palette.selectedColorIndex(), 0);
    // Reopening runs loadColors over the saved nine. A second writing of the defaults would show
    // here and in the count below.
    EXPECT_EQ(rgbs(*reopened()), expected) << "saved, and not written twice";
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 9);
}

TEST_F(ColorPaletteTest, EntriesAreIdentifiedByRecordName)
{
    ColorPalette palette(context, *factories);
    palette.loadColors();
    const auto first = palette.colors()[0];
    // Has the same record name but another colour. It must still compare equal and hash alike,
    // since Qt's hash containers need equal keys to have equal hashes.
    toolbars::ColorItem sameRecord;
    sameRecord.recordName = first->recordName;
    sameRecord.mColor = Qt::white;
    EXPECT_TRUE(sameRecord == *first);
    EXPECT_EQ(qHash(sameRecord), qHash(*first));
    EXPECT_FALSE(*palette.colors()[1] == *first);

    // Removing one and adding one brings the count back to nine. A name derived from the count or
    // position could then repeat, which the set below would reveal by being smaller than the list.
    ASSERT_TRUE(palette.removeColor(palette.colors()[3]->recordName));
    ASSERT_TRUE(palette.addPickedColor(Qt::cyan));
    QSet<QString> names;
    for (const auto &item : palette.colors())
        names.insert(item->recordName);
    EXPECT_EQ(names.size(), palette.colors().size()) << "no identity repeats after a removal and an add";
}

TEST_F(ColorPaletteTest, SelectOrAddMatchesWithinAHundredth)
{
    ColorPalette palette(context, *factories);
    palette.loadColors();
    const QColor second = ColorPalette::defaultColors()[1];
    // Only red is shifted, by 0.009 here and by 0.011 further down, one on each side of the 0.01
    // tolerance.
    const QColor near = QColor::fromRgbF(second.redF() + 0.009f, second.greenF(), second.blueF());
    EXPECT_EQ(palette.selectOrAddColor(near), 1);
    EXPECT_EQ(palette.currentColorItem(), palette.colors()[1]);
    EXPECT_EQ(palette.colors().size(), 9) << "a similar colour adds nothing";

    const QColor off = QColor::fromRgbF(second.redF() + 0.011f, second.greenF(), second.blueF());
    // The added colour goes to the front, so its position is 0, and the nine defaults become ten
    // entries.
    EXPECT_EQ(palette.selectOrAddColor(off), 0);
    ASSERT_EQ(palette.colors().size(), 10);
    EXPECT_EQ(palette.colors()[0]->brushItem->index(), -1.0f) << "the first index − 1";
    EXPECT_EQ(savedRecords<persistence::BrushColor>().size(), 10);
    EXPECT_EQ(reopened()->colors()[0]->recordName, palette.colors()[0]->recordName) << "it stays in front";
}

TEST_F(ColorPaletteTest, APickedColourGoesInFrontEvenWhenPresent)
{
    ColorPalette palette(context, *factories);
    palette.loadColors();
    const QColor first = ColorPalette::defaultColors()[0];
    // This colour is already in the palette at index 0. Unlike selectOrAddColor, addPickedColor
    // does not look for a match and adds it again.
    auto added = palette.addPickedColor(first);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->brushItem->index(), -1.0f);
    auto again = palette.addPickedColor(Qt::magenta);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->brushItem->index(), -2.0f);
    EXPECT_EQ(palette.currentColorItem(), again);
    EXPECT_EQ(palette.selectedColorIndex(), 0);
    const auto palette2 = reopened();
    // Nine defaults and two picked colours, the later pick in front because −2 sorts before −1.
    ASSERT_EQ(palette2->colors().size(), 11);
    EXPECT_EQ(palette2->colors()[0]->recordName, again->recordName);
    EXPECT_EQ(palette2->colors()[1]->recordName, added->recordName);

    // Left without loadColors, so the palette is empty although the store already holds records.
    // The new index comes from the palette's own entries, not from the store.
    ColorPalette empty(freshContext(), *factories);
    EXPECT_TRUE(empty.colors().isEmpty());
    auto lone = empty.addPickedColor(Qt::red);
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->brushItem->index(), -1.0f) << "an empty palette starts at −1";
}

TEST_F(ColorPaletteTest, AReorderSurvivesReopening)
{
    ColorPalette palette(context, *factories);
    palette.loadColors();
    const auto names = [](const ColorPalette &p) {
        QStringList list;
        for (const auto &item : p.colors())
            list << item->recordName;
        return list;
    };
    QStringList expected = names(palette);

    // The moves run one after another on the same palette, so their order matters. The first puts
    // the last entry in front with −1; the second returns it to the end with 7 + 1 = 8, which
    // restores the indexes 0 to 8; the third then finds 5 and 6 as neighbours and takes their
    // middle, 5.5.
    const struct {
        int from;
        int to;
        float index;  // the moved record's new index (neighbours' indexes are 0 … 8 at first)
    } moves[] = {
        {8, 0, -1.0f},  // to the front: first − 1
        {0, 8, 7.0f + 1.0f},  // to the end: last + 1
        {2, 5, 5.5f},  // between 5 and 6 once the moved one is out of the way
    };
    for (const auto &move : moves) {
        ASSERT_TRUE(palette.moveColor(move.from, move.to));
        // QStringList::move counts the target position after the entry has been taken out, and
        // moveColor has to use the same convention.
        expected.move(move.from, move.to);
        EXPECT_EQ(names(palette), expected);
        EXPECT_FLOAT_EQ(*palette.colors()[move.to]->brushItem->index(), move.index) << move.from;
        EXPECT_EQ(names(*reopened()), expected) << "after moving " << move.from << " to " << move.to;
    }
    // Nine entries have positions 0 to 8, so both 9 and −1 are refused.
    EXPECT_FALSE(palette.moveColor(0, 9));
    EXPECT_FALSE(palette.moveColor(-1, 0));
}

TEST_F(ColorPaletteTest, TheTrashDropDeletesTheRecord)
{
    ColorPalette palette(context, *factories);
    palette.loadColors();
    // The selected entry lies behind the one to be removed. Taking out position 2 shifts it from 4
    // to 3, while the current item stays the same object.
    palette.selectColor(4);
    const auto current = palette.currentColorItem();
    const QString doomed = palette.colors()[2]->recordName;
    ASSERT_TRUE(palette.removeColor(doomed));
    EXPECT_EQ(palette.colors().size(), 8);
    EXPECT_EQ(palette.currentColorItem(), current);
    EXPECT_EQ(palette.selectedColorIndex(), 3) << "the selection follows its entry";
    EXPECT_FALSE(context->hasChanges()) << "saved at once";

    const auto palette2 = reopened();
    EXPECT_EQ(palette2->colors().size(), 8) << "the colour does not come back";
    for (const auto &item : palette2->colors())
        EXPECT_NE(item->recordName, doomed);
    EXPECT_FALSE(palette.removeColor(doomed)) << "an unknown name changes nothing";

    // Removing the selected entry itself passes the selection to no neighbour: the index becomes
    // −1 and there is no current item.
    ASSERT_TRUE(palette.removeColor(current->recordName));
    EXPECT_EQ(palette.selectedColorIndex(), -1);
    EXPECT_FALSE(palette.currentColorItem());
}

}  // namespace
