/*
 * Tests the text style strip without widgets, over real stores. Each test builds a strip through a
 * helper that records the names of applied styles, so it can check what was selected and also
 * whether that reached the selected text. Taps, duplicates and deletions act on the list from
 * setUp, and the saved records are read back to prove that the store followed.
 */
#include "toolbars/strips/TextStrip.h"

#include "StripFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "textboxes/FontBase.h"

namespace {

using toolbars::TextStrip;

class TextStripTest : public StripFixture {
public:
    // The callback is set before setUp so that a style applied while loading would be recorded
    // too; the first test relies on this when it expects none.
    std::unique_ptr<TextStrip> strip()
    {
        auto made = std::make_unique<TextStrip>(context);
        made->applyFontToSelection = [this](const std::shared_ptr<textboxes::FontBase> &style) {
            applied << style->mCustomName;
        };
        made->setUp();
        return made;
    }
    QStringList applied;
};

TEST_F(TextStripTest, AFirstRunShowsTheDefaultsWithTheirShortNamesAndNothingSelected)
{
    auto styles = strip();
    QStringList shortNames;
    for (const auto &style : styles->fontStyles()) {
        shortNames << toolbars::presetShortName(style->mCustomName);
        EXPECT_EQ(style->mFontName, QStringLiteral("Helvetica"));
    }
    EXPECT_EQ(shortNames, QStringList({"T1", "H1", "S1", "B1", "M1"}));
    EXPECT_EQ(styles->selectedIndex(), -1);
    EXPECT_TRUE(applied.isEmpty());
    // The first strip is destroyed before another is set up over the same context, which now finds
    // stored styles and must not add the defaults again.
    styles.reset();
    EXPECT_EQ(strip()->fontStyles().size(), 5) << "no second set of defaults";
}

TEST_F(TextStripTest, ASecondTapOpensTheMenuInTheNotesFlavourAndAppliesAgainInThePdfFlavour)
{
    auto styles = strip();
    using Tap = TextStrip::Tap;
    EXPECT_EQ(styles->tap(1, true), Tap::Selected);
    EXPECT_EQ(styles->tap(1, true), Tap::ShowMenu);
    EXPECT_EQ(styles->tap(1, false), Tap::Selected);
    // Three taps but two entries: the one that answered ShowMenu applied nothing.
    EXPECT_EQ(applied, QStringList({"Header", "Header"}));
    EXPECT_EQ(styles->menuActions(), QStringList({"Edit", "Duplicate", "Cancel", "Delete"}));
}

TEST_F(TextStripTest, DeletionsAreSavedWithTombstonesAndTheLastPresetCannotBeDeletedFromTheMenu)
{
    auto styles = strip();
    (void)styles->tap(3, true);
    // Copied before the deletion, because the style leaves the list and its record name is needed
    // to look for the tombstone.
    const QString doomed = *styles->fontStyles()[3]->recordName;
    applied.clear();
    ASSERT_TRUE(styles->deleteFontStyle(3));
    // The selection moves to the style before the deleted one, from 3 to 2, and that style is
    // applied at once.
    EXPECT_EQ(styles->selectedIndex(), 2);
    EXPECT_EQ(applied, QStringList({"SubHeader"}));
    EXPECT_EQ(savedRecords<persistence::FontStyle>().size(), 4);
    EXPECT_TRUE(loggedDeletions(stores.cloud).contains(doomed));
    while (styles->fontStyles().size() > 1)
        ASSERT_TRUE(styles->deleteFontStyle(0));
    EXPECT_EQ(styles->menuActions(), QStringList({"Edit", "Duplicate", "Cancel"}));
}

TEST_F(TextStripTest, ADuplicateKeepsBothUnderDistinctNames)
{
    auto styles = strip();
    const auto copy = styles->duplicateFontStyle(0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mCustomName, QStringLiteral("Title 2"));
    ASSERT_EQ(styles->fontStyles().size(), 6);
    EXPECT_EQ(styles->fontStyles().last()->mCustomName, QStringLiteral("Title 2"));
    EXPECT_EQ(savedRecords<persistence::FontStyle>().size(), 6);
}

TEST_F(TextStripTest, TheMatchComparesFontLinesAndSizeButKeepsTheSelectionWithoutOne)
{
    auto styles = strip();
    // Differs from the fourth default in colour, name and paragraph type, and by a size of 12.05.
    // It must still match, as sizes need only be close.
    textboxes::FontBase body(QStringLiteral("Helvetica"), false, false, QColor(Qt::red), QStringLiteral("x"), 12.05,
                             textboxes::FontParagraphType::Title);
    styles->selectMatchingFontStyle(body);
    EXPECT_EQ(styles->selectedIndex(), 3) << "colour, name and paragraph type are not compared";
    body.mFontSize = 12.1;
    styles->selectMatchingFontStyle(body);
    EXPECT_EQ(styles->selectedIndex(), 3) << "exactly 0.1 away matches nothing; the selection stays";
    // Matching only marks a style to reflect the text, so it must not apply that style back to it.
    EXPECT_TRUE(applied.isEmpty());
    styles->clearSelection();
    EXPECT_EQ(styles->selectedIndex(), -1);
}

}  // namespace
