/*
 * Checks the state behind the folder sheet without any widgets: the symbol search, the choices
 * made, the kind of icon shown and the values written to a folder. A state is built from a symbol
 * list and an emoji list, opened for creating or editing, changed by choices, and then read
 * through iconValues or written by store. Choices are kept apart from the filtered list and can
 * outlast an opening, so the order of calls on one state matters. The colour is handed in by the
 * caller, and the tests save the context themselves after store.
 */
#include "library/foldersheet/FolderSheetState.h"

#include "persistence/library/LibraryFixture.h"

#include <gtest/gtest.h>

namespace {

using foldersheet::FolderIconValues;
using foldersheet::FolderSheetState;
using foldersheet::IconKind;

// A short list with a known order, so that a choice at row 2 can be told from the first entry,
// which is taken by default.
const QStringList kSheetEmojis{QStringLiteral("📁"), QStringLiteral("⭐"), QStringLiteral("🎨")};

TEST(FolderSheetStateTest, TheSymbolSearchIsACaseSensitiveSubstring)
{
    FolderSheetState state(FolderSheetState::catalogueSymbols(), kSheetEmojis);
    // The exact size of the catalogue, so a symbol added or removed means changing this number
    // here and below.
    ASSERT_EQ(state.symbols().size(), 1658);
    state.filterSymbols(QStringLiteral("circle"));
    // Without this check an empty result would let the loop below pass without looking at a single
    // name.
    ASSERT_FALSE(state.symbols().isEmpty());
    for (const QString &name : state.symbols())
        EXPECT_TRUE(name.contains(QStringLiteral("circle"))) << name.toStdString();
    EXPECT_LT(state.symbols().size(), 1658);
    // The sort key is a name's position in the full list, so this fails if the filter regroups its
    // matches, by name or by how well they fit.
    EXPECT_TRUE(std::is_sorted(state.symbols().begin(), state.symbols().end(), [&](const QString &a, const QString &b) {
        return state.allSymbols().indexOf(a) < state.allSymbols().indexOf(b);
    })) << "catalogue order";
    state.filterSymbols(QStringLiteral("Circle"));
    EXPECT_TRUE(state.symbols().isEmpty());
    // An empty search lifts the filter, and the whole catalogue returns.
    state.filterSymbols(QString());
    EXPECT_EQ(state.symbols().size(), 1658);
}

TEST(FolderSheetStateTest, AChoiceHiddenByTheSearchStaysTheChoice)
{
    FolderSheetState state(FolderSheetState::catalogueSymbols(), kSheetEmojis);
    EXPECT_EQ(state.selectedSymbol(), QStringLiteral("folder")) << "the first choice";
    state.filterSymbols(QStringLiteral("star"));
    // The row counts within the filtered list, so row 0 is the first symbol with "star" in its
    // name, not the first of the catalogue.
    ASSERT_TRUE(state.chooseSymbolAt(0));
    const QString chosen = state.selectedSymbol();
    EXPECT_TRUE(chosen.contains(QStringLiteral("star")));
    state.filterSymbols(QStringLiteral("trash"));
    // The row only says where the choice stands in the list now shown, and -1 means it is not
    // there; the choice itself is held by name.
    EXPECT_EQ(state.selectedSymbolRow(), -1);
    EXPECT_EQ(state.selectedSymbol(), chosen);
    EXPECT_EQ(state.iconValues(QColor(0, 122, 255)).iconName, chosen) << "what Done stores";
    // The size is one past the last valid row, the nearest row that must be refused.
    EXPECT_FALSE(state.chooseSymbolAt(int(state.symbols().size()))) << "a row past the list";
}

TEST(FolderSheetStateTest, AnEmptyPageTakesTheFirstEntryOfItsList)
{
    FolderSheetState state(FolderSheetState::catalogueSymbols(), kSheetEmojis);
    // Unlike the symbol, which starts as "folder", the emoji has no choice until its page is first
    // shown.
    EXPECT_TRUE(state.selectedEmoji().isEmpty());
    state.applyKind(IconKind::Emoji);
    EXPECT_EQ(state.selectedEmoji(), kSheetEmojis.first());
    ASSERT_TRUE(state.chooseEmojiAt(2));
    // Leaving the emoji page and returning must not fall back to the first entry, because
    // applyKind fills in only an empty choice.
    state.applyKind(IconKind::Symbol);
    state.applyKind(IconKind::Emoji);
    EXPECT_EQ(state.selectedEmoji(), kSheetEmojis[2]) << "a choice is kept";

    FolderSheetState empty({}, {});
    empty.applyKind(IconKind::Emoji);
    EXPECT_TRUE(empty.selectedEmoji().isEmpty()) << "an empty list leaves the choice empty, without failing";
}

TEST(FolderSheetStateTest, DoneWritesTheIconOfTheKindShown)
{
    const QColor blue(0, 122, 255);
    struct Row {
        const char *why;
        bool editing;
        IconKind kind;
        std::optional<QColor> color;
        FolderIconValues values;
    };
    // The expected values are icon type, icon name and packed colour, with 0 for no colour. The
    // two emoji rows differ only in editing, which alone decides whether the colour is kept.
    const Row rows[] = {
        {"a symbol with its colour", false, IconKind::Symbol, blue, {1, "folder", 4278221567LL}},
        {"an edited symbol keeps its colour", true, IconKind::Symbol, blue, {1, "folder", 4278221567LL}},
        {"a new emoji folder keeps the colour", false, IconKind::Emoji, blue, {2, "📁", 4278221567LL}},
        {"an edited emoji folder drops it", true, IconKind::Emoji, blue, {2, "📁", 0}},
        {"no icon stores nothing, whatever colour is marked", false, IconKind::None, blue, {0, "", 0}},
        {"no colour marked: no colour", false, IconKind::Symbol, std::nullopt, {1, "folder", 0}},
    };
    for (const auto &row : rows) {
        FolderSheetState state(FolderSheetState::catalogueSymbols(), kSheetEmojis);
        // No folder is needed here, only the editing mode. The kind is applied afterwards because
        // opening can set a kind of its own.
        if (row.editing)
            state.openForEditing(nullptr);
        state.applyKind(row.kind);
        EXPECT_EQ(state.iconValues(row.color), row.values) << row.why;
    }
}

TEST(FolderSheetStateTest, OnlyTheEmptyNameIsRefused)
{
    EXPECT_FALSE(FolderSheetState::canFinish(QString()));
    EXPECT_TRUE(FolderSheetState::canFinish(QStringLiteral("   "))) << "blanks are a name";
}

class FolderSheetStoreTest : public LibraryFixture {
public:
    // GoogleTest builds a new fixture for each test, so choices remembered by this state cannot
    // pass from one test to the next.
    FolderSheetState state{FolderSheetState::catalogueSymbols(), kSheetEmojis};
};

TEST_F(FolderSheetStoreTest, ANewFolderIsFiledAtTheTopWithItsIcon)
{
    state.openForCreate();
    EXPECT_EQ(state.title(), QStringLiteral("New Folder"));
    state.applyKind(IconKind::Symbol);
    // Two blanks are passed as the name to show that it is neither trimmed nor refused.
    auto made = state.store(*manager, *context, QStringLiteral("  "), QColor(0, 122, 255));
    ASSERT_TRUE(made);
    ASSERT_TRUE(save());
    EXPECT_EQ(made->name(), QStringLiteral("  ")) << "the name as typed";
    EXPECT_EQ(made->parenttag(), QString()) << "filed at the top level";
    EXPECT_EQ(made->icon_type(), 1);
    EXPECT_EQ(made->icon_name(), QStringLiteral("folder"));
    EXPECT_EQ(foldersheet::colorFromPacked(made->icon_color()), QColor(0, 122, 255));
    EXPECT_FALSE(state.store(*manager, *context, QString(), std::nullopt)) << "an empty name writes nothing";
}

TEST_F(FolderSheetStoreTest, EditingStoresTheNewNameWithTheIcon)
{
    auto existing = folder(cloud());
    existing->setName(QStringLiteral("Old"));
    existing->setIcon_type(2);
    existing->setIcon_name(QStringLiteral("⭐"));
    // The folder has a colour from the start, so the 0 expected at the end shows that the edit
    // clears it and not that it was never set.
    existing->setIcon_color(foldersheet::storedIconColor(0xFF00FF00LL));
    ASSERT_TRUE(save());

    EXPECT_FALSE(state.openForEditing(existing)) << "an emoji folder marks no colour";
    EXPECT_EQ(state.title(), QStringLiteral("Edit Folder & Icon"));
    EXPECT_EQ(state.openingName(), QStringLiteral("Old"));
    EXPECT_EQ(state.kind(), IconKind::Emoji);
    EXPECT_EQ(state.selectedEmoji(), QStringLiteral("⭐"));

    auto edited = state.store(*manager, *context, QStringLiteral("Renamed"), QColor(255, 0, 0));
    // Editing returns the same object it was opened with, so no second folder is made beside it.
    ASSERT_EQ(edited, existing);
    ASSERT_TRUE(save());
    EXPECT_EQ(existing->name(), QStringLiteral("Renamed")) << "the rename is kept, not dropped";
    EXPECT_EQ(existing->icon_type(), 2);
    EXPECT_EQ(existing->icon_color(), 0) << "an edited emoji folder has no colour";
}

TEST_F(FolderSheetStoreTest, EditingReadsEveryKindOfFolder)
{
    // The folders below are opened one after another on the same state, because some expectations
    // depend on what an earlier opening left behind.
    auto symbolFolder = folder(cloud());
    symbolFolder->setIcon_type(1);
    symbolFolder->setIcon_name(QStringLiteral("star"));
    symbolFolder->setIcon_color(foldersheet::storedIconColor(0xFF007AFFLL));
    EXPECT_EQ(state.openForEditing(symbolFolder), QColor(0, 122, 255)) << "the colour to mark";
    EXPECT_EQ(state.kind(), IconKind::Symbol);
    EXPECT_EQ(state.selectedSymbol(), QStringLiteral("star"));

    auto oddFolder = folder(cloud());
    oddFolder->setIcon_type(5);
    oddFolder->setIcon_name(QStringLiteral("🎨"));
    state.openForEditing(oddFolder);
    EXPECT_EQ(state.kind(), IconKind::Emoji);
    EXPECT_EQ(state.selectedEmoji(), QStringLiteral("🎨"));

    auto plain = folder(cloud());
    EXPECT_FALSE(state.openForEditing(plain));
    EXPECT_EQ(state.kind(), IconKind::None) << "a missing icon type opens on no icon";
    // The palette emoji of the folder opened before is cleared, whereas a chosen symbol survives,
    // as the nameless folder shows next.
    EXPECT_TRUE(state.selectedEmoji().isEmpty());

    auto nameless = folder(cloud());
    nameless->setIcon_type(1);
    state.openForEditing(nameless);
    // This "star" was read from the first folder and has outlasted the two openings in between.
    EXPECT_EQ(state.selectedSymbol(), QStringLiteral("star")) << "a symbol folder without a name keeps the last one";

    state.openForCreate();
    // Only the kind is carried over from the nameless folder; the name and the editing mode start
    // afresh.
    EXPECT_EQ(state.kind(), IconKind::Symbol) << "the next opening starts where the last one left off";
    EXPECT_TRUE(state.openingName().isEmpty());
    EXPECT_FALSE(state.isEditingFolder());
}

}  // namespace
