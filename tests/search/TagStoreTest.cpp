/*
 * Covers how tags are kept as one text in the user defaults, how a note is removed from them, and
 * how names are suggested while typing. The format tests turn text into TagEntry lists and back
 * without a store. The store tests put raw text into the defaults, act through TagManager, and
 * compare the rewritten text and the notifications posted. The suggestion tests feed
 * TagSuggestions from the same store through a loader function.
 */
#include "search/TagManager.h"
#include "search/TagSuggestions.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using search::TagEntry;
using search::TagManager;
using search::TaggedPage;

namespace {

const QString kTagsKey = QString::fromLatin1(TagManager::kDefaultsKey);

class TagStoreTest : public ::testing::Test {
public:
    // Members are initialized in the order they are declared, not in the order of this list: `dir`
    // comes before `defaults`, and both `defaults` and `notifications` come before `tags`, which
    // takes them.
    TagStoreTest()
        : defaults(QStringLiteral("tags"), dir.path())
        , tags(defaults, notifications)
    {
        subscription = notifications.addObserver(QString::fromLatin1(TagManager::kTagAddedNotification), nullptr,
                                                 nullptr, [this](const foundation::Notification &n) {
                                                     // Counts posts from whatever sender and keeps the
                                                     // sender's address, so a test can check both how
                                                     // often and for whom a post was made.
                                                     ++posted;
                                                     lastSender = n.sender;
                                                 });
    }

    QTemporaryDir dir;
    foundation::UserDefaults defaults;
    foundation::NotificationCenter notifications;
    TagManager tags;
    foundation::Subscription subscription;
    int posted = 0;
    const void *lastSender = nullptr;
};

TEST(TagFormatTest, RoundTripUsesTheFourSeparators)
{
    const QList<TagEntry> list{
        {QStringLiteral("#work"), {{QStringLiteral("Note.A"), 0}, {QStringLiteral("Note.B"), 12}}},
        {QStringLiteral("#home"), {{QStringLiteral("Note.A"), -3}}},
    };
    const QString text = TagManager::serializeTags(list);
    // "&5F#>" stands between tags, "&$#1<" between a tag's name and its pages, "&$#5<" between
    // pages, and "u4#*" between a note's record name and the page index. None of them is written
    // at the end, and a negative index such as -3 survives the round trip.
    EXPECT_EQ(text, QStringLiteral("#work&$#1<Note.Au4#*0&$#5<Note.Bu4#*12&5F#>#home&$#1<Note.Au4#*-3"));
    EXPECT_EQ(TagManager::parseTags(text), list);
    EXPECT_EQ(TagManager::serializeTags({}), QString());
}

// One row of the parsing table; `why` is printed when the row fails.
struct ParseCase {
    const char *why;
    const char *text;
    QList<TagEntry> tags;
};

class TagParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TagParseTable, ReadsWhatTheTextHolds)
{
    EXPECT_EQ(TagManager::parseTags(QString::fromUtf8(GetParam().text)), GetParam().tags) << GetParam().why;
}

// Bad input never fails the whole parse: a page that cannot be read is left out, and a tag left
// with no page disappears. "N.1u4#*5u4#*9" splits into "N.1", "5" and "9", and the third part is
// ignored, giving index 5. A leading plus sign is accepted, but a leading space is not.
INSTANTIATE_TEST_SUITE_P(
    Parsing, TagParseTable,
    ::testing::Values(
        ParseCase{"the empty text is no tag", "", {}},
        ParseCase{"a tag without pages reads as no tag", "#a&$#1<", {}},
        ParseCase{"doubled separators are skipped",
                  "&5F#>#a&$#1<N.1u4#*1&$#5<&$#5<N.2u4#*2&5F#>&5F#>",
                  {{"#a", {{"N.1", 1}, {"N.2", 2}}}}},
        ParseCase{"a plus sign and leading zeros read as the value", "#a&$#1<N.1u4#*+007", {{"#a", {{"N.1", 7}}}}},
        ParseCase{"extra index separators: the text before the second is the number",
                  "#a&$#1<N.1u4#*5u4#*9", {{"#a", {{"N.1", 5}}}}},
        ParseCase{"extra name separators: only the first two parts count",
                  "#a&$#1<N.1u4#*1&$#1<N.2u4#*2", {{"#a", {{"N.1", 1}}}}},
        ParseCase{"an index that is not a decimal integer is no page", "#a&$#1<N.1u4#* 1&$#5<N.2u4#*x", {}},
        ParseCase{"an index beyond 64 bits is no page", "#a&$#1<N.1u4#*99999999999999999999", {}},
        ParseCase{"separators are case-sensitive", "#a&$#1<N.1U4#*1", {}},
        ParseCase{"two tags of one name stay two", "#a&$#1<N.1u4#*1&5F#>#a&$#1<N.1u4#*1",
                  {{"#a", {{"N.1", 1}}}, {"#a", {{"N.1", 1}}}}}));

TEST_F(TagStoreTest, WithoutAStoredValueThereAreNoTagsAndARemovalStoresTheEmptyTextSilently)
{
    EXPECT_TRUE(tags.loadTags().isEmpty());
    // Removing from an empty store finds nothing, so no notification may be posted.
    tags.removeNoteFromTags(QStringLiteral("Note.A"), this);
    EXPECT_EQ(defaults.string(kTagsKey), QString());
    EXPECT_EQ(posted, 0);
}

TEST_F(TagStoreTest, AValueOfAnotherTypeReadsAsNoTags)
{
    defaults.setInteger(kTagsKey, 5);
    EXPECT_TRUE(tags.loadTags().isEmpty());
}

TEST_F(TagStoreTest, PruneRemovesTheNoteFromEveryTagAndPostsOnce)
{
    // N.1 occurs three times here, twice in #a and once in #b. One call takes out all three and
    // still posts a single notification.
    defaults.setString(kTagsKey, QStringLiteral("#a&$#1<N.1u4#*+01&$#5<N.2u4#*4&$#5<N.1u4#*2&5F#>"
                                            "#b&$#1<N.1u4#*3&5F#>#c&$#1<N.3u4#*-1"));
    // Only the address of this variable matters; it serves as the sender's identity.
    const int sender = 0;
    tags.removeNoteFromTags(QStringLiteral("N.1"), &sender);
    // #b lost its only page; #a keeps its place with N.2; the numbers are written plainly.
    EXPECT_EQ(defaults.string(kTagsKey), QStringLiteral("#a&$#1<N.2u4#*4&5F#>#c&$#1<N.3u4#*-1"));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(lastSender, &sender);
}

TEST_F(TagStoreTest, ARemovalThatFindsNothingRewritesTheTextWithoutPosting)
{
    // A removal parses the text and writes it out again even without a match, which tidies it: 007
    // becomes 7, and the dangling page separator and the tag without pages vanish.
    defaults.setString(kTagsKey, QStringLiteral("#a&$#1<N.1u4#*007&$#5<&5F#>#empty&$#1<"));
    tags.removeNoteFromTags(QStringLiteral("N.9"), nullptr);
    EXPECT_EQ(defaults.string(kTagsKey), QStringLiteral("#a&$#1<N.1u4#*7"));
    EXPECT_EQ(posted, 0);
}

TEST_F(TagStoreTest, RecordNamesCompareExactly)
{
    defaults.setString(kTagsKey, QStringLiteral("#a&$#1<Note.Xu4#*1&$#5<note.xu4#*2"));
    tags.removeNoteFromTags(QStringLiteral("Note.X"), nullptr);
    EXPECT_EQ(tags.loadTags(), (QList<TagEntry>{{QStringLiteral("#a"), {{QStringLiteral("note.x"), 2}}}}));
}

TEST_F(TagStoreTest, SuggestionsListDistinctNamesByExactPrefix)
{
    defaults.setString(kTagsKey, QStringLiteral("#Work&$#1<N.1u4#*1&5F#>#walk&$#1<N.2u4#*1&5F#>"
                                            "#walk&$#1<N.3u4#*1&5F#>#home&$#1<N.4u4#*1"));
    int dismissed = 0;
    int reloads = 0;
    // The list gets a loader function, not the tags themselves, and a callback that counts
    // dismissals.
    search::TagSuggestions list([this] { return tags.loadTags(); }, [&] { ++dismissed; });
    list.reloadData = [&] { ++reloads; };
    list.viewDidLoad();
    // Before the first filtering the list shows the placeholder row.
    EXPECT_EQ(list.numberOfRows(), 1);
    EXPECT_EQ(list.rowText(0), QStringLiteral("Savings #"));

    list.filterTags(QStringLiteral("#w"));
    // "#Work" is missing because case counts, and "#walk" appears once although two tags have that
    // name.
    EXPECT_EQ(list.filteredtags(), QStringList{QStringLiteral("#walk")});
    list.filterTags(QString());
    EXPECT_EQ(list.filteredtags(), (QStringList{"#Work", "#walk", "#home"}));
    // The total is two after one load and two filterings.
    EXPECT_EQ(reloads, 2);
    // Choosing a real tag does not dismiss the list; choosing the placeholder row further down
    // does.
    list.selectRow(0);
    EXPECT_EQ(dismissed, 0);

    list.filterTags(QStringLiteral("#x"));
    EXPECT_EQ(list.numberOfRows(), 1);
    // With no match the placeholder row returns and shows the text that was typed.
    EXPECT_EQ(list.rowText(0), QStringLiteral("Savings #x"));
    list.selectRow(0);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(TagStoreTest, RefreshReadsTheStoreAgain)
{
    search::TagSuggestions list([this] { return tags.loadTags(); }, {});
    list.viewDidLoad();
    // Written after viewDidLoad, so the list still works on the tags it loaded then, and filtering
    // alone does not find "#new".
    defaults.setString(kTagsKey, QStringLiteral("#new&$#1<N.1u4#*1"));
    list.filterTags(QStringLiteral("#"));
    EXPECT_TRUE(list.filteredtags().isEmpty());
    // Loads again and applies the current filter "#" at once, without another call to filterTags.
    list.refreshAllTags();
    EXPECT_EQ(list.filteredtags(), QStringList{QStringLiteral("#new")});
}

}  // namespace
