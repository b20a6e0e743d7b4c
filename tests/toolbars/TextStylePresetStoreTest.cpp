/*
 * Checks how text style presets are kept from one session to the next: defaults on a first run,
 * creating, duplicating, editing, deleting, and removing repeated defaults. The store tests act
 * through a store on the fixture's context and then look at saved records or at a second store on
 * a fresh context, so a change left unsaved in memory is noticed. Several tests pick styles by
 * position and so rely on the defaults loading in a fixed order. Short names and the matching of a
 * font against presets are free functions, checked without a store.
 */
#include "toolbars/TextStylePresetStore.h"

#include "PresetFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"
#include "textboxes/FontBase.h"

namespace {

using textboxes::FontBase;
using toolbars::TextStylePresetStore;

// Keeps the order of the list, so comparing the result checks the order of loading as well as the
// names. Each pointer is dereferenced unchecked, so the list must hold no null.
QStringList customStyleNames(const QList<std::shared_ptr<FontBase>> &styles)
{
    QStringList names;
    for (const auto &style : styles)
        names << style->mCustomName;
    return names;
}

// The position matters here: the tests below take index 0 for Title, 1 for Header, 3 for Body and
// 4 for Mono.
const QStringList kDefaultStyleNames = {"Title", "Header", "SubHeader", "Body", "Mono"};

using TextStylePresetStoreTest = PresetFixture;

TEST_F(TextStylePresetStoreTest, AFirstRunWritesTheFiveDefaultsWithTheirShortNames)
{
    TextStylePresetStore store(context);
    const auto styles = store.loadStyles();
    EXPECT_EQ(customStyleNames(styles), kDefaultStyleNames);
    QStringList shortNames;
    for (const auto &style : styles) {
        shortNames << toolbars::presetShortName(style->mCustomName);
        // Stops the test before the check below reads through the record pointer of the last
        // style.
        ASSERT_TRUE(style->mFontStyle);
    }
    EXPECT_EQ(shortNames, QStringList({"T1", "H1", "S1", "B1", "M1"}));
    EXPECT_EQ(styles[4]->mFontStyle->index(), 4);
    EXPECT_EQ(savedRecords<persistence::FontStyle>().size(), 5);

    // A second start must find the five saved records and load them; seeding again would show up
    // as ten.
    TextStylePresetStore again(freshContext());
    EXPECT_EQ(customStyleNames(again.loadStyles()), kDefaultStyleNames);
    EXPECT_EQ(savedRecords<persistence::FontStyle>().size(), 5);
}

// From two characters on, the result is the first letter followed by 1, so "Ab" gives "A1". A
// single character or an empty string comes back unchanged.
TEST(PresetShortNameTest, LongNamesShortenShortOnesStay)
{
    EXPECT_EQ(toolbars::presetShortName(QStringLiteral("Title")), QStringLiteral("T1"));
    EXPECT_EQ(toolbars::presetShortName(QStringLiteral("Ab")), QStringLiteral("A1"));
    EXPECT_EQ(toolbars::presetShortName(QStringLiteral("X")), QStringLiteral("X"));
    EXPECT_EQ(toolbars::presetShortName(QString()), QString());
}

TEST_F(TextStylePresetStoreTest, ExistingStylesAreLoadedWithoutNewDefaults)
{
    FontBase mine(QStringLiteral("Courier"), false, false, QColor(Qt::blue), QStringLiteral("Code"), 11,
                  textboxes::FontParagraphType::Mono);
    {
        // The style is created before anything is loaded, so the later first load meets a database
        // that already holds one record.
        TextStylePresetStore writer(context);
        ASSERT_TRUE(writer.createStyle(mine));
    }
    TextStylePresetStore store(freshContext());
    // One record of the user's own is enough to hold back all five defaults.
    EXPECT_EQ(customStyleNames(store.loadStyles()), QStringList({"Code"}));
    EXPECT_EQ(savedRecords<persistence::FontStyle>().size(), 1);
}

TEST_F(TextStylePresetStoreTest, ADuplicateKeepsBothUnderDistinctNames)
{
    TextStylePresetStore store(context);
    const auto styles = store.loadStyles();
    const auto copy = store.duplicateStyle(*styles[0]);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mCustomName, QStringLiteral("Title 2"));
    // The copy's index lies far above the 4 of the last default, and the check on the reopened
    // store shows the five defaults still coming first.
    EXPECT_EQ(copy->mFontStyle->index(), 999);
    EXPECT_NE(copy->recordName, styles[0]->recordName);
    // Copying the same style again has to pass over "Title 2", which the first copy took, and end
    // at "Title 3".
    const auto third = store.duplicateStyle(*styles[0]);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->mCustomName, QStringLiteral("Title 3"));

    TextStylePresetStore reopened(freshContext());
    const auto names = customStyleNames(reopened.loadStyles());
    EXPECT_EQ(names.mid(0, 5), kDefaultStyleNames);
    EXPECT_EQ(names.size(), 7);
    // The order of the two copies among themselves is left open; what counts is that both were
    // saved.
    EXPECT_TRUE(names.contains(QStringLiteral("Title 2")) && names.contains(QStringLiteral("Title 3")));
}

TEST_F(TextStylePresetStoreTest, ADeletionIsSavedAtOnceAndLoggedForSync)
{
    TextStylePresetStore store(context);
    const auto styles = store.loadStyles();
    // Copied out before the deletion, so that the check of the deletion log does not read through
    // a style whose record is gone.
    const QString name = *styles[3]->recordName;
    ASSERT_TRUE(store.deleteStyle(*styles[3]));
    // No pending changes means that the deletion saved itself; the test never calls save.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(savedRecords<persistence::FontStyle>().size(), 4);
    EXPECT_TRUE(loggedDeletions(stores.cloud).contains(name));
    TextStylePresetStore reopened(freshContext());
    EXPECT_EQ(customStyleNames(reopened.loadStyles()), QStringList({"Title", "Header", "SubHeader", "Mono"}));
}

TEST_F(TextStylePresetStoreTest, DefaultsArrivingFromAnotherDeviceAreRemovedAfterLoading)
{
    TextStylePresetStore store(context);
    const auto styles = store.loadStyles();
    // One set of defaults has no duplicates, so nothing is removed and the answer is false.
    EXPECT_FALSE(store.removeDuplicatedStyles());
    const QDateTime later = *styles[0]->mFontStyle->added() + std::chrono::hours(1);
    const auto others = FontBase::defaultPresets();
    for (int i = 0; i < others.size(); ++i) {
        // Writes a second set with the same values and the same indexes 0 to 4, as a sync would
        // bring it in, which makes ten records.
        auto record = persistence::replaceFontStyle(others[i]->presetValues(), i, *context, false);
        ASSERT_TRUE(record);
        // The date is what tells the two sets apart afterwards: this one is an hour younger than
        // the first style of the store's own set.
        record->setAdded(later);
    }
    ASSERT_TRUE(context->save().ok());
    EXPECT_TRUE(store.removeDuplicatedStyles());
    const auto saved = savedRecords<persistence::FontStyle>();
    ASSERT_EQ(saved.size(), 5);
    for (const auto &record : saved)
        EXPECT_NE(record->added(), later) << "ours are older and stay";
}

// Only repeated default presets are duplicates: styles the user confirmed keep their records even when
// they share the name a new style starts with ("F1"), on this device or on another.
TEST_F(TextStylePresetStoreTest, NewStylesUnderTheNameTheEditorGivesAreNoDuplicates)
{
    TextStylePresetStore store(context);
    (void)store.loadStyles();
    // The two styles differ in colour alone and share name, font and size, and both must still
    // survive.
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::green)}) {
        FontBase confirmed(QStringLiteral("Helvetica"), false, false, colour, QStringLiteral("F1"), 12,
                           textboxes::FontParagraphType::Body);
        ASSERT_TRUE(store.createStyle(confirmed));
    }
    EXPECT_FALSE(store.removeDuplicatedStyles());
    TextStylePresetStore reopened(freshContext());
    const QStringList names = customStyleNames(reopened.loadStyles());
    EXPECT_EQ(names.count(QStringLiteral("F1")), 2);
    // Five defaults and the two new styles.
    EXPECT_EQ(names.size(), 7);
}

TEST_F(TextStylePresetStoreTest, AnEditReachesTheRecord)
{
    TextStylePresetStore store(context);
    const auto styles = store.loadStyles();
    // This changes the loaded object in memory; the new size gets to the database through the
    // update call that follows.
    styles[1]->mFontSize = 30;
    ASSERT_TRUE(store.updateStyle(*styles[1]));
    TextStylePresetStore reopened(freshContext());
    // Reading position 1 again also shows that an edit leaves the style at its place in the list.
    EXPECT_EQ(reopened.loadStyles()[1]->mFontSize, 30);
}

TEST(FontStyleMatchTest, FontFlagsAndSizeWithinATenthColourAndNameIgnored)
{
    const auto presets = FontBase::defaultPresets();  // Helvetica 22, 18, 15, 12, 10
    const struct {
        const char *font;
        bool underline;
        bool strike;
        double size;
        int expected;
    } cases[] = {
        {"Helvetica", false, false, 18, 1},
        {"Helvetica", false, false, 18.09, 1},
        {"Helvetica", false, false, 18.1, -1},
        {"Helvetica", true, false, 18, -1},
        {"Helvetica", false, true, 18, -1},
        {"Courier", false, false, 18, -1},
    };
    for (const auto &c : cases) {
        // Built in red and named "Other" so that a match can come from neither colour nor name. A
        // size of 18.09 is 0.09 away from 18 and matches index 1, while 18.1 reaches the tolerance
        // and gives -1.
        FontBase style(QString::fromLatin1(c.font), c.underline, c.strike, QColor(Qt::red),
                       QStringLiteral("Other"), c.size, textboxes::FontParagraphType::Body);
        EXPECT_EQ(toolbars::matchingFontStyleIndex(presets, style), c.expected) << c.font << " " << c.size;
    }
    // The first match wins.
    auto twins = presets;
    // The twin is appended at index 5, so a search that kept the last match would answer 5 where 1
    // is expected.
    twins << presets[1];
    FontBase header(QStringLiteral("Helvetica"), false, false, QColor(Qt::black), QStringLiteral("H"), 18,
                    textboxes::FontParagraphType::Header);
    EXPECT_EQ(toolbars::matchingFontStyleIndex(twins, header), 1);
}

}  // namespace
