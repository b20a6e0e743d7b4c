/*
 * Follows brush presets through a strip: writing the defaults, choosing, deleting, copying,
 * matching and editing them, with the outcome checked in the strip and in the store. The fixture
 * wires the strip's two callbacks to lists, so the tests see which presets reach the editor and
 * when the eraser indicator switches. A strip has to be set up before use, and that step already
 * applies the first preset, which is why counts of applied names start at one. Several tests open
 * a second strip on the same data to see what was saved or how an open strip reacts.
 */
#include "toolbars/strips/BrushStrip.h"

#include "StripFixture.h"

#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"

namespace {

using toolbars::BrushStrip;

class BrushStripTest : public StripFixture {
public:
    // Returns a strip that is already set up. The callbacks go in before setUp(), because setUp()
    // applies the first preset and that call would otherwise be missing from the list.
    std::unique_ptr<BrushStrip> strip()
    {
        auto made = std::make_unique<BrushStrip>(context, *defaults);
        made->applyBrushToSelection = [this](const std::shared_ptr<ink::BrushBase> &brush) {
            applied << brush->customname;
        };
        made->eraserIndicator = [this](bool on) { indicator << on; };
        made->setUp();
        return made;
    }
    static QStringList names(const BrushStrip &strip)
    {
        QStringList list;
        for (const auto &brush : strip.brushes())
            list << brush->customname;
        return list;
    }
    QStringList applied;
    QList<bool> indicator;
};

TEST_F(BrushStripTest, AFirstRunShowsTheFiveDefaultsWithTheFirstChosen)
{
    auto first = strip();
    EXPECT_EQ(names(*first), QStringList({"Pen_First", "Fountain Pen_Second", "Fountain Pen_Third",
                                          "HighlighterMarker_Fourth", "HighlighterText_Fifth"}));
    EXPECT_EQ(first->selectedIndex(), 0);
    EXPECT_EQ(applied, QStringList({"Pen_First"})) << "the editor draws with the first preset";
    first.reset();

    // The second strip finds the five stored presets and loads them instead of writing defaults
    // again.
    auto again = strip();
    EXPECT_EQ(again->brushes().size(), 5) << "no second set of defaults";
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 5);
}

TEST_F(BrushStripTest, ExistingPresetsAreAllLoadedAndNoDefaultsAdded)
{
    // Stored before the strip exists, so its set-up finds a store that is not empty.
    storeBrushRecord(QStringLiteral("Mine"), 999, QDateTime::currentDateTimeUtc());
    auto loaded = strip();
    EXPECT_EQ(names(*loaded), QStringList({"Mine"})) << "defaults only on a first run";
}

TEST_F(BrushStripTest, TheFirstChoiceOfAPresetAsksForItsDetailsOnce)
{
    auto brushes = strip();
    using Tap = BrushStrip::Tap;
    // Whether a preset was chosen before is a flag in the user defaults, kept under a key made
    // from its record name. The first tap sets it, so coming back to the preset later gives
    // Selected.
    EXPECT_EQ(brushes->tap(2), Tap::SelectedFirstTime);
    EXPECT_EQ(applied.last(), QStringLiteral("Fountain Pen_Third"));
    EXPECT_EQ(brushes->tap(2), Tap::SelectedAgain) << "a tap on the selected preset: its details";
    EXPECT_EQ(brushes->selectedIndex(), 2);
    EXPECT_EQ(brushes->tap(1), Tap::SelectedFirstTime);
    EXPECT_EQ(brushes->tap(2), Tap::Selected) << "chosen before: no popover by itself";
    EXPECT_TRUE(defaults->boolValue(BrushStrip::optionShowedKey(*brushes->brushes()[2]->recordName)));
    // Five presets have rows 0 to 4; a tap beyond them selects nothing and applies nothing.
    EXPECT_EQ(brushes->tap(7), Tap::Ignored);
    // The names applied are Pen_First, Fountain Pen_Third, Fountain Pen_Second and Fountain
    // Pen_Third. Tapping the selected preset again applied nothing.
    EXPECT_EQ(applied.size(), 4) << "the first preset, then three choices";
}

TEST_F(BrushStripTest, TheEraserRemembersWhereToReturn)
{
    auto brushes = strip();
    // Without a name and a colour nothing can match, which clears the selection before the eraser
    // is switched on.
    brushes->selectMatchingBrush(std::nullopt, std::nullopt, 3, false);
    EXPECT_EQ(brushes->selectedIndex(), -1);
    brushes->setEraserSelected(true);
    EXPECT_EQ(brushes->tempIndex(), 0) << "nothing selected: the first";
    EXPECT_EQ(brushes->selectedIndex(), -1);
    brushes->setEraserSelected(false);
    EXPECT_EQ(brushes->selectedIndex(), 0);
    EXPECT_EQ(indicator, QList<bool>({true, false}));

    (void)brushes->tap(4);
    // Eraser mode clears the selection and keeps the old row aside. A refused deletion must leave
    // that row alone, since switching the eraser off goes back to it.
    brushes->setEraserSelected(true);
    ASSERT_TRUE(brushes->deleteSelectedBrush() == false) << "in eraser mode nothing is selected";
    brushes->setEraserSelected(false);
    EXPECT_EQ(brushes->selectedIndex(), 4);
}

TEST_F(BrushStripTest, DeletingTheSelectedPresetIsSavedWithItsTombstoneAndSelectsTheOneBefore)
{
    auto brushes = strip();
    (void)brushes->tap(3);
    // The name is copied before the deletion, because afterwards the preset is no longer in the
    // list to be asked.
    const QString doomed = *brushes->brushes()[3]->recordName;
    applied.clear();
    ASSERT_TRUE(brushes->deleteSelectedBrush());
    EXPECT_EQ(brushes->brushes().size(), 4);
    EXPECT_EQ(brushes->selectedIndex(), 2);
    EXPECT_EQ(applied, QStringList({"Fountain Pen_Third"})) << "the editor takes the new selection";
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 4) << "saved at once";
    EXPECT_TRUE(loggedDeletions(stores.cloud).contains(doomed)) << "and travels to the other devices";

    (void)brushes->tap(0);
    ASSERT_TRUE(brushes->deleteSelectedBrush());
    // No preset lies before the first one, so the row stays 0 and the next preset moves up into
    // it.
    EXPECT_EQ(brushes->selectedIndex(), 0);
    EXPECT_EQ(brushes->selectedBrush()->customname, QStringLiteral("Fountain Pen_Second"));
}

TEST_F(BrushStripTest, RemovingAnotherPresetKeepsTheMarkOnTheSelectedOne)
{
    auto brushes = strip();
    (void)brushes->tap(3);
    // Built without the fixture's callbacks, so what this strip applies does not show up in the
    // test's lists.
    auto other = std::make_unique<BrushStrip>(context, *defaults);
    other->setUp();
    (void)other->tap(1);
    ASSERT_TRUE(other->deleteSelectedBrush());
    // The selected preset was at row 3. Removing row 1 moves it to row 2, and the selection has to
    // move with it or it would mark the next preset.
    EXPECT_EQ(brushes->selectedIndex(), 2);
    EXPECT_EQ(brushes->brushes()[brushes->selectedIndex()]->customname, QStringLiteral("HighlighterMarker_Fourth"));
}

TEST_F(BrushStripTest, ADuplicateAndANewPresetStayBesideTheirOriginals)
{
    auto brushes = strip();
    (void)brushes->tap(0);
    const auto copy = brushes->duplicateSelectedBrush();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->customname.startsWith(QStringLiteral("Pen_First")));
    // Pen_First has 9 characters and a UUID written with hyphens has 36.
    EXPECT_EQ(copy->customname.size(), 9 + 36) << "the name followed by a UUID";
    auto mine = ink::BrushBase::penPreset(QStringLiteral("_First"));  // the name of a default
    ASSERT_TRUE(brushes->createBrushPreset(mine));
    // The five defaults, the copy and the new preset.
    EXPECT_EQ(brushes->brushes().size(), 7) << "neither is taken for a repeated default";
    EXPECT_EQ(brushes->selectedIndex(), 0) << "the selection stays on the original";
    EXPECT_EQ(mine->mBrushStyle->index(), 999);
    EXPECT_EQ(brushes->brushes().last()->recordName, mine->recordName) << "after the defaults";
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 7);
}

TEST_F(BrushStripTest, DefaultsFromAnotherDeviceLeaveTheStripOnceBothSetsArrive)
{
    auto brushes = strip();
    // A minute ahead of the clock, so the copies are certainly newer than the defaults the strip
    // has just written.
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(60);
    // The first and the last default, with the names and indexes they have in the strip.
    storeBrushRecord(QStringLiteral("Pen_First"), 0, later);
    storeBrushRecord(QStringLiteral("HighlighterText_Fifth"), 4, later);
    EXPECT_EQ(brushes->brushes().size(), 5) << "the newer copies are removed";
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 5);
}

TEST_F(BrushStripTest, TheMatchWantsNameColourAndASizeWithinATenth)
{
    auto brushes = strip();
    struct Case {
        const char *why;
        std::optional<values::BrushName> name;
        std::optional<QColor> color;
        double size;
        bool clearOnly;
        int selected;
    };
    const QColor black(Qt::black);
    // The first default is a black pen of size 3, and each row after the first tests one
    // condition. Size 3.05 is 0.05 away and matches. With clearOnly set, even a preset that agrees
    // in everything else is not selected.
    const Case cases[] = {
        {"the first default", values::BrushName::Pen, black, 3.05, false, 0},
        {"a size exactly 0.1 away", values::BrushName::Pen, black, 3.1, false, -1},
        {"a colour within 0.01", values::BrushName::Pen, QColor::fromRgbF(0.005f, 0, 0), 3, false, 0},
        {"no colour", values::BrushName::Pen, std::nullopt, 3, false, -1},
        {"clear only", values::BrushName::Pen, black, 3, true, -1},
    };
    for (const Case &c : cases) {
        brushes->selectMatchingBrush(c.name, c.color, c.size, c.clearOnly);
        EXPECT_EQ(brushes->selectedIndex(), c.selected) << c.why;
    }
    EXPECT_EQ(applied.size(), 1) << "the editor is not told";
}

TEST_F(BrushStripTest, SizeAndColourAnswersReachTheRecordAndTheEditor)
{
    auto brushes = strip();
    brushes->setSelectedBrushSize(10);
    const auto &pen = *brushes->selectedBrush();
    EXPECT_EQ(pen.defaultBrushSize, 10);
    EXPECT_EQ(pen.minBrushSize, 2);
    EXPECT_EQ(pen.forceSensitivity, 10);
    brushes->setSelectedBrushColor(QColor(255, 45, 85));
    // One call from the set-up, one for the size and one for the colour.
    EXPECT_EQ(applied.size(), 3);
    // A fresh context reads the records from the store, so values held only in the first context's
    // memory would not pass.
    auto reopened = std::make_unique<BrushStrip>(freshContext(), *defaults);
    reopened->setUp();
    EXPECT_EQ(reopened->brushes()[0]->defaultBrushSize, 10);
    // rgb() compares 8-bit channels. Comparing whole QColor values would also compare how the
    // colour is held internally.
    EXPECT_EQ(reopened->brushes()[0]->color.rgb(), QColor(255, 45, 85).rgb());
}

}  // namespace
