/*
 * Runs the brush preset store over real stores: writing the defaults on a first run, loading,
 * removing repeated defaults, duplicating, creating, deleting and updating. Each change is made
 * through the fixture's context and then checked through a fresh context or savedRecords, which
 * see only what was saved. The tests rely on five defaults at indexes 0 to 4, while presets of the
 * user carry index 999. The matching test at the end needs no store and works on the default
 * presets alone.
 */
#include "toolbars/BrushPresetStore.h"

#include "PresetFixture.h"

#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"

#include <QRegularExpression>

namespace {

using toolbars::BrushPresetStore;

// Keeps the order of the list, so comparing the result checks the sorting as well as the names.
QStringList customNames(const QList<std::shared_ptr<ink::BrushBase>> &presets)
{
    QStringList names;
    for (const auto &preset : presets)
        names << preset->customname;
    return names;
}

class BrushPresetStoreTest : public PresetFixture {
public:
    // A preset record written as another device (or an older run) would have: given custom name, index
    // and `added`.
    void storeRecord(const QString &customname, int index, const QDateTime &added)
    {
        persistence::BrushPresetValues values;
        values.customname = customname;
        values.name = values::BrushName::Pen;
        values.color = QColor(Qt::black);
        auto record = persistence::replaceBrushStyle(values, index, *context, false);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on and fails
        // at its own expectations.
        ASSERT_TRUE(record);
        // Set after the record is made, so that the given date is the one saved. Which of several
        // repeated defaults survives depends on it.
        record->setAdded(added);
        ASSERT_TRUE(context->save().ok());
    }
};

// Listed by index, 0 to 4. Tests use the position in this list as the record's index.
const QStringList kDefaultNames = {"Pen_First", "Fountain Pen_Second", "Fountain Pen_Third",
                                   "HighlighterMarker_Fourth", "HighlighterText_Fifth"};

TEST_F(BrushPresetStoreTest, AFirstRunWritesTheFiveDefaultsOnce)
{
    BrushPresetStore store(context);
    const auto presets = store.loadPresets();
    EXPECT_EQ(customNames(presets), kDefaultNames);
    ASSERT_EQ(presets.size(), 5);
    // Every loaded preset must hold its record, carry the same record name and sit at the position
    // its index gives, because later edits and deletions go through that record.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(presets[i]->mBrushStyle);
        EXPECT_EQ(presets[i]->mBrushStyle->index(), i);
        EXPECT_EQ(presets[i]->recordName, presets[i]->mBrushStyle->recordName());
    }
    EXPECT_EQ(presets[0]->defaultBrushSize, 3);
    EXPECT_EQ(presets[3]->defaultBrushSize, 20);
    EXPECT_EQ(presets[4]->color, QColor::fromRgbF(1, 1, 0));
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 5) << "the defaults are saved";

    // A later run (here a new strip over a new context) loads them and writes nothing more.
    BrushPresetStore again(freshContext());
    EXPECT_EQ(customNames(again.loadPresets()), kDefaultNames);
    // Still five and not ten: loading again must not write a second set.
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 5);
}

TEST_F(BrushPresetStoreTest, ExistingPresetsAreLoadedAndNoDefaultsAdded)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Stored first but expected last, because its index is higher and its date later than those of
    // the other record.
    storeRecord("Mine", 999, now);
    storeRecord("Pen_First", 0, now.addSecs(-10));
    BrushPresetStore store(context);
    EXPECT_EQ(customNames(store.loadPresets()), QStringList({"Pen_First", "Mine"}));
    // Defaults are written only when no preset exists. Here four of the five default names are
    // missing and still none is added.
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 2);
}

TEST_F(BrushPresetStoreTest, RepeatedDefaultsKeepTheOldestAndSpareTheUsersPresets)
{
    const QDateTime early = QDateTime::currentDateTimeUtc().addDays(-2);
    const QDateTime late = early.addDays(1);
    // Two devices wrote the defaults; the user also made a preset named like a default.
    for (int i = 0; i < 5; ++i)
        storeRecord(kDefaultNames[i], i, late);
    // The older set is stored second, so that keeping whichever record was stored first would fail
    // the test.
    for (int i = 0; i < 5; ++i)
        storeRecord(kDefaultNames[i], i, early);
    // It shares a default's name, but index 999 instead of 0 marks it as the user's own, so it has
    // to survive although it is the newest of the three.
    storeRecord("Pen_First", 999, late.addSecs(60));

    BrushPresetStore store(context);
    const auto presets = store.loadPresets();
    EXPECT_EQ(customNames(presets), kDefaultNames + QStringList{"Pen_First"});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(presets[i]->mBrushStyle->added(), early) << i;
    // Eleven records were written, 5 + 5 + 1. Dropping the five later defaults leaves six.
    EXPECT_EQ(savedRecords<persistence::BrushStyle>().size(), 6) << "the removal is saved";
}

TEST_F(BrushPresetStoreTest, DefaultsArrivingFromAnotherDeviceAreRemovedAfterLoading)
{
    BrushPresetStore store(context);
    const auto presets = store.loadPresets();
    EXPECT_FALSE(store.removeDuplicatedPresets());
    // The other device wrote its defaults earlier: its records stay, ours go.
    const QDateTime earlier = *presets[0]->mBrushStyle->added() - std::chrono::hours(1);
    // These go through the same context the store uses, after it has loaded, so the store has to
    // look at the records again instead of relying on its loaded list.
    for (int i = 0; i < 5; ++i)
        storeRecord(kDefaultNames[i], i, earlier);
    EXPECT_TRUE(store.removeDuplicatedPresets());
    const auto saved = savedRecords<persistence::BrushStyle>();
    ASSERT_EQ(saved.size(), 5);
    for (const auto &record : saved)
        EXPECT_EQ(record->added(), earlier);
    // The result tells whether something was removed, so a second run over the remaining five
    // reports false.
    EXPECT_FALSE(store.removeDuplicatedPresets());
}

TEST_F(BrushPresetStoreTest, ADuplicateKeepsBothUnderDistinctNames)
{
    BrushPresetStore store(context);
    const auto presets = store.loadPresets();
    const auto copy = store.duplicatePreset(*presets[0]);
    ASSERT_TRUE(copy);
    // The suffix differs from run to run, so only its form is checked: 36 characters of upper-case
    // hex digits and hyphens, the length of a UUID in text form.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Pen_First[0-9A-F-]{36}$")).match(copy->customname).hasMatch())
        << copy->customname.toStdString();
    EXPECT_EQ(copy->mBrushStyle->index(), 999);
    EXPECT_EQ(copy->defaultBrushSize, presets[0]->defaultBrushSize);

    ink::BrushBase made;
    made.customname = QStringLiteral("Pen_First");  // a new preset named like a default
    ASSERT_TRUE(store.createPreset(made));

    BrushPresetStore reopened(freshContext());
    const auto names = customNames(reopened.loadPresets());
    // Five defaults, the copy and the created preset. Loading also removes repeated defaults, so
    // seven names show that neither of the two was taken for one.
    EXPECT_EQ(names.size(), 7);
    EXPECT_EQ(names.mid(0, 5), kDefaultNames);
    EXPECT_TRUE(names.contains(copy->customname));
    EXPECT_EQ(names.count(QStringLiteral("Pen_First")), 2);
}

TEST_F(BrushPresetStoreTest, ADeletionIsSavedAtOnceAndLoggedForSync)
{
    BrushPresetStore store(context);
    const auto presets = store.loadPresets();
    // Kept in a local string because the record it comes from is deleted in the next step.
    const QString name = *presets[2]->recordName;
    ASSERT_TRUE(store.deletePreset(*presets[2]));
    // With no pending changes left, deletePreset must have saved the context itself.
    EXPECT_FALSE(context->hasChanges());

    const auto saved = savedRecords<persistence::BrushStyle>();
    EXPECT_EQ(saved.size(), 4);
    for (const auto &record : saved)
        EXPECT_NE(record->recordName(), name);
    EXPECT_TRUE(loggedDeletions(stores.cloud).contains(name)) << "the deletion travels to other devices";

    BrushPresetStore reopened(freshContext());
    EXPECT_EQ(reopened.loadPresets().size(), 4) << "a deleted default is not written again";
    EXPECT_FALSE(store.deletePreset(ink::BrushBase())) << "a preset without a record deletes nothing";
}

TEST_F(BrushPresetStoreTest, EditsAndSizeChangesReachTheRecord)
{
    BrushPresetStore store(context);
    const auto presets = store.loadPresets();
    toolbars::setPresetBrushSize(*presets[1], 10);
    EXPECT_EQ(presets[1]->defaultBrushSize, 10);
    EXPECT_EQ(presets[1]->minBrushSize, 2);
    EXPECT_EQ(presets[1]->forceSensitivity, 10);
    presets[1]->color = QColor(Qt::red);
    ASSERT_TRUE(store.updatePreset(*presets[1]));

    // The new context shares no objects with the first one, so the size and colour found here can
    // only have come from the saved record.
    BrushPresetStore reopened(freshContext());
    const auto loaded = reopened.loadPresets();
    EXPECT_EQ(loaded[1]->defaultBrushSize, 10);
    // rgb() compares the 8-bit channels. QColor's own comparison also looks at the internal form,
    // which may differ after loading.
    EXPECT_EQ(loaded[1]->color.rgb(), QColor(Qt::red).rgb());
}

TEST(BrushMatchTest, NameColourWithinAHundredthAndSizeWithinATenth)
{
    const auto presets = BrushPresetStore::defaultPresets();  // sizes 3, 2, 1, 20, 25
    const QColor black(Qt::black);
    const auto pen = values::BrushName::Pen;
    const auto fountain = values::BrushName::FountainPen;
    // Name, colour and size must all match, and an absent name or colour matches nothing. A
    // fountain pen of size 1 finds position 2, since the one at position 1 has size 2; size 3
    // finds none, because only the pen has it.
    const struct {
        std::optional<values::BrushName> name;
        std::optional<QColor> color;
        double size;
        int expected;
    } cases[] = {
        {pen, black, 3, 0},
        {pen, black, 3.09, 0},
        {pen, black, 3.1, -1},  // exactly 0.1 apart does not match
        {pen, QColor::fromRgbF(0.009f, 0, 0), 3, 0},
        {pen, QColor::fromRgbF(0.011f, 0, 0), 3, -1},
        {fountain, black, 1, 2},
        {fountain, black, 3, -1},
        {std::nullopt, black, 3, -1},
        {pen, std::nullopt, 3, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toolbars::matchingBrushIndex(presets, c.name, c.color, c.size), c.expected) << c.size;

    // Several matches: the last one wins.
    auto twins = presets;
    // The copy of preset 0 lands at position 5, so both positions match the query and 5 is
    // expected.
    twins << presets[0];
    EXPECT_EQ(toolbars::matchingBrushIndex(twins, pen, black, 3), 5);
}

}  // namespace
