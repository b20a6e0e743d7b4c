/*
 * Checks the colour palette of the style editor against real stores: its defaults, adding,
 * reordering, selecting and deleting. A test changes one palette, then often calls reopened() to
 * build a second one and looks at what that shows, which proves that a change was stored and not
 * just held in memory. A palette is loaded before its colours are used.
 */
#include "textstyles/TextStylePalette.h"

#include "support/RealStoresFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/ChangeLog.h"

namespace {

using textstyles::TextStylePalette;

class TextStylePaletteTest : public RealStoresFixture {
public:
    void SetUp() override
    {
        RealStoresFixture::SetUp();
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }

    // The palette as the next opening of the editor shows it.
    std::unique_ptr<TextStylePalette> reopened()
    {
        // A new context on the same coordinator holds none of the first palette's objects, so it
        // sees what was saved and nothing that is merely pending.
        auto palette = std::make_unique<TextStylePalette>(
            store::ManagedObjectContext::create(ConcurrencyType::MainQueue, stores.coordinator), *factories);
        palette->load();
        return palette;
    }

    // Reduces a palette to its colours in order, so two palettes backed by different objects can
    // be compared.
    static QList<QRgb> rgbs(const TextStylePalette &palette)
    {
        QList<QRgb> list;
        for (const auto &item : palette.colors())
            list << item->mColor.rgba();
        return list;
    }

    std::unique_ptr<persistence::EntityFactories> factories;
};

TEST(TextStylePaletteColours, AreTheSameWhenTheirFirstFourDecimalsAgree)
{
    const auto grey = [](double v) { return QColor::fromRgbF(float(v), float(v), float(v), 1.0f); };
    // Both values begin 0.1234 and differ in the fifth decimal; the pair below differs by one in
    // the fourth, which is enough to make two colours.
    EXPECT_TRUE(TextStylePalette::isSameColor(grey(0.12345), grey(0.12349)));
    EXPECT_FALSE(TextStylePalette::isSameColor(grey(0.1234), grey(0.1235)));
}

TEST_F(TextStylePaletteTest, AnEmptyStoreGivesTheNineDefaults)
{
    TextStylePalette palette(context, *factories);
    palette.load();
    ASSERT_EQ(palette.colors().size(), 9);
    EXPECT_EQ(palette.colors().first()->mColor, QColor(0, 122, 255));
    EXPECT_EQ(palette.colors().last()->brushItem->index(), 8.0f);
    // Loading stored the nine defaults, so the next load finds them and does not add nine more.
    EXPECT_EQ(rgbs(*reopened()), rgbs(palette));
}

TEST_F(TextStylePaletteTest, APresetColourNotInThePaletteIsStoredOnceAtTheEnd)
{
    TextStylePalette palette(context, *factories);
    palette.load();
    EXPECT_EQ(palette.selectOrAddColor(QColor(255, 45, 85)), 5) << "found, nothing stored";
    EXPECT_EQ(palette.colors().size(), 9);

    const QColor preset(12, 34, 56);
    // Rows 0 to 8 are taken, so the new colour gets row 9 and the stored index 9.0, which keeps it
    // last on the next load.
    EXPECT_EQ(palette.selectOrAddColor(preset), 9);
    EXPECT_EQ(palette.colors().last()->brushItem->index(), 9.0f);
    auto next = reopened();
    EXPECT_EQ(next->colors().size(), 10);
    EXPECT_EQ(next->selectOrAddColor(preset), 9) << "the next opening finds it";
    EXPECT_EQ(next->colors().size(), 10);
}

TEST_F(TextStylePaletteTest, APickedColourIsAlwaysANewSwatch)
{
    TextStylePalette palette(context, *factories);
    palette.load();
    // This is the first default again: unlike selectOrAddColor, a pick does not look for an equal
    // colour.
    ASSERT_TRUE(palette.addPickedColor(QColor(0, 122, 255)));
    EXPECT_EQ(palette.colors().size(), 10);
    EXPECT_EQ(palette.colors().last()->mColor, QColor(0, 122, 255));
    EXPECT_EQ(palette.selectedRow(), -1) << "the preset's colour does not change";
}

TEST_F(TextStylePaletteTest, AReorderSurvivesReopening)
{
    TextStylePalette palette(context, *factories);
    palette.load();
    const QRgb moved = palette.colors()[7]->mColor.rgba();
    ASSERT_TRUE(palette.moveColor(7, 1));
    EXPECT_EQ(palette.colors()[1]->mColor.rgba(), moved);
    EXPECT_EQ(rgbs(*reopened()), rgbs(palette));
}

TEST_F(TextStylePaletteTest, TheTrashDeletesTheRecordWithItsTombstone)
{
    TextStylePalette palette(context, *factories);
    palette.load();
    // Row 4 is selected and row 2 goes, so the selected swatch slides to row 3. Names are read
    // beforehand, since rows mean other swatches after the removal.
    palette.selectRow(4);
    const QString name = palette.colors()[2]->recordName;
    const QString selected = palette.colors()[4]->recordName;
    ASSERT_TRUE(palette.removeColor(name));
    EXPECT_EQ(palette.colors().size(), 8);
    EXPECT_EQ(palette.colors()[palette.selectedRow()]->recordName, selected) << "the selection follows its swatch";
    auto next = reopened();
    EXPECT_EQ(next->colors().size(), 8) << "it does not come back";
    // The deletion travels from the store's change log, whichever store holds the palette.
    bool logged = false;
    for (store::PersistentStore *holder : {stores.cloud, stores.shared, stores.local}) {
        const auto entries = store::ChangeLog(*stores.coordinator, holder).entriesAfter(0);
        ASSERT_TRUE(entries);
        // One matching Deleted entry in one of the three stores is enough; entries of other kinds
        // or names leave the flag as it is.
        for (const auto &entry : entries.value())
            logged = logged || (entry.kind == store::ChangeLogEntry::Kind::Deleted && entry.recordName == name);
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(palette.removeColor(QStringLiteral("BrushColor.unknown")));
}

}  // namespace
