/*
 * Checks how TextMatcher finds text regardless of letter case and of the way accents are encoded.
 * A parameterised table pairs texts and searches with the exact ranges expected, and two further
 * tests cover the folded form and the shortcuts beside findAll(). Matching works on folded text,
 * which can be longer than the original, while the ranges always refer to the original.
 */
#include "search/CaseFolding.h"

#include <gtest/gtest.h>

using search::TextMatch;
using search::TextMatcher;

namespace {

struct FoldingCase {
    const char *why;
    const char *text;
    const char *search;
    // Start and length: {5, 4} is the second word of "Note NOTE note".
    QList<TextMatch> hits;  // ranges of `text`, in UTF-16 units
};

class CaseFoldingTable : public ::testing::TestWithParam<FoldingCase> {};

TEST_P(CaseFoldingTable, FindsExactlyTheseRanges)
{
    const FoldingCase &c = GetParam();
    const TextMatcher matcher(QString::fromUtf8(c.search));
    // Compares whole lists, so a missing hit, an extra one or a wrong order fails.
    EXPECT_EQ(matcher.findAll(QString::fromUtf8(c.text)), c.hits) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Folding, CaseFoldingTable,
    ::testing::Values(
        FoldingCase{"letter case is ignored", "Note NOTE note", "note", {{0, 4}, {5, 4}, {10, 4}}},
        FoldingCase{"hits do not overlap: four a's hold aa twice", "aaaa", "aa", {{0, 2}, {2, 2}}},
        FoldingCase{"a substring inside a word matches", "Notebook", "TEB", {{2, 3}}},
        FoldingCase{"sharp s matches SS, the range is the one letter", "Straße", "STRASSE", {{0, 6}}},
        FoldingCase{"SS in the text matches a sharp s searched for", "STRASSE", "straße", {{0, 7}}},
        FoldingCase{"capital sharp s folds like the small one", "GROẞ", "gross", {{0, 4}}},
        FoldingCase{"one s does not match half of a sharp s", "Maß", "s", {}},
        FoldingCase{"dotted capital I is not a plain i", "İstanbul", "istanbul", {}},
        FoldingCase{"dotted capital I matches i with a combining dot", "İstanbul", "i\u0307stanbul", {{0, 8}}},
        FoldingCase{"dotless i is a letter of its own", "ılık", "ilik", {}},
        FoldingCase{"capital I matches small i without locale", "ISTANBUL", "istanbul", {{0, 8}}},
        FoldingCase{"an accent counts: e does not match é", "café", "cafe", {}},
        FoldingCase{"nor a decomposed é", "cafe\u0301", "cafe", {}},
        FoldingCase{"accents of either form match each other", "cafe\u0301 CAFÉ", "café", {{0, 5}, {6, 4}}},
        FoldingCase{"a ligature matches its letters", "ﬁnd", "FIND", {{0, 3}}},
        FoldingCase{"final sigma matches sigma", "ΟΔΟΣ οδος", "οδοσ", {{0, 4}, {5, 4}}},
        FoldingCase{"letters beyond the basic plane", "x\U0001D400y", "\U0001D400", {{1, 2}}},
        FoldingCase{"an empty search matches nothing", "anything", "", {}}));

TEST(CaseFoldingTest, TheFoldedFormIsWhatTheIndexStores)
{
    EXPECT_EQ(search::foldedForm(QStringLiteral("Straße")), QStringLiteral("strasse"));
    // One unit becomes two, the letter and its combining accent, which is how both spellings of é
    // come to match.
    EXPECT_EQ(search::foldedForm(QString::fromUtf8("É")), QStringLiteral("e\u0301"));
    EXPECT_EQ(search::foldedForm(QStringLiteral("ABC def")), QStringLiteral("abc def"));
}

TEST(CaseFoldingTest, FirstHitAndCountAgreeWithFindAll)
{
    const TextMatcher matcher(QStringLiteral("SS"));
    // The ß at index 2 is a single unit, so the hit has length 1 although two letters were
    // searched for.
    EXPECT_EQ(matcher.findFirst(QStringLiteral("Maße und Masse")), (TextMatch{2, 1}));
    EXPECT_EQ(matcher.count(QStringLiteral("Maße und Masse")), 2);
    EXPECT_FALSE(matcher.contains(QStringLiteral("Mase")));
}

}  // namespace
