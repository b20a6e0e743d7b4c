/*
 * Tests string folding and the string operators, both directly and through the functions offered
 * to SQLite. A folding case compares one output string. An operator case is run twice, through
 * stringOperatorMatches and through the SQL function's invoke, so a difference between the
 * in-memory and SQL answers shows up at once. A last test feeds the SQL functions nulls, numbers
 * and wrong argument counts.
 */
#include "TestModel.h"

#include "platform/store/predicate/StringFolding.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

struct FoldCase {
    QString text;
    StringOptions options;
    QString expected;
};

class StringFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(StringFolding, FoldsAsTheOptionsSay)
{
    const FoldCase &c = GetParam();
    EXPECT_EQ(foldForComparison(c.text, c.options), c.expected);
}

// Case folding alone keeps accents, and accent folding alone keeps case. Both sigma cases end as
// όσοσ, so capital, final and ordinary sigma compare equal. The mark U+1D167 takes two UTF-16
// units and is dropped whole, while the emoji, also two units, must survive.
INSTANTIATE_TEST_SUITE_P(
    Options, StringFolding,
    testing::Values(FoldCase{"ÉCOLE Ärger", NoStringOptions, "ÉCOLE Ärger"},
                    FoldCase{"ÉCOLE Ärger", CaseInsensitive, "école ärger"},
                    FoldCase{"ÉCOLE Ärger", DiacriticInsensitive, "ECOLE Arger"},
                    FoldCase{"ÉCOLE Ärger", CaseInsensitive | DiacriticInsensitive, "ecole arger"},
                    // Decomposed input, a stacked accent, final sigma, a mark outside the BMP
                    FoldCase{QStringLiteral("e\u0301\u0323"), DiacriticInsensitive, "e"},
                    FoldCase{"ΌΣΟΣ", CaseInsensitive, "όσοσ"}, FoldCase{"όσος", CaseInsensitive, "όσοσ"},
                    FoldCase{QStringLiteral("a\U0001D167b"), DiacriticInsensitive, "ab"},
                    FoldCase{QStringLiteral("\U0001F600"), CaseInsensitive | DiacriticInsensitive,
                             QStringLiteral("\U0001F600")},
                    FoldCase{"", CaseInsensitive | DiacriticInsensitive, ""}));

struct MatchCase {
    ComparisonOperator op;
    StringOptions options;
    // The text being searched; right holds the pattern.
    QString left;
    QString right;
    bool expected;
};

class StringOperator : public testing::TestWithParam<MatchCase> {};

TEST_P(StringOperator, MatchesLikeTheSqlFunction)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(stringOperatorMatches(c.op, c.options, c.left, c.right), c.expected);

    // The registered SQL function gives the same answer for the same arguments.
    const auto &functions = sqlFunctions();
    const auto match = std::find_if(functions.cbegin(), functions.cend(), [](const SqlFunction &f) {
        return qstrcmp(f.name, kSqlStringMatchFunction) == 0;
    });
    ASSERT_NE(match, functions.cend());
    // The SQL function takes the operator as a number: 0 for BeginsWith, 1 for Contains, and 2 for
    // what remains, which in these cases is EndsWith.
    const int code =
        c.op == ComparisonOperator::BeginsWith ? 0 : (c.op == ComparisonOperator::Contains ? 1 : 2);
    EXPECT_EQ(match->invoke({qint64(code), qint64(c.options), c.left, c.right}),
              QVariant(qint64(c.expected ? 1 : 0)));
}

// An empty pattern matches, even against a null QString. A pattern longer than the text fails, as
// Pencils does against Pencil. In the last case the combining accent is ignored, so the text ends
// with fe.
INSTANTIATE_TEST_SUITE_P(
    Operators, StringOperator,
    testing::Values(MatchCase{ComparisonOperator::BeginsWith, NoStringOptions, "Pencil", "Pen", true},
                    MatchCase{ComparisonOperator::BeginsWith, NoStringOptions, "Pencil", "pen", false},
                    MatchCase{ComparisonOperator::BeginsWith, CaseInsensitive, "Pencil", "pEN", true},
                    MatchCase{ComparisonOperator::BeginsWith, NoStringOptions, "Pe", "Pen", false},
                    MatchCase{ComparisonOperator::BeginsWith, NoStringOptions, "", "", true},
                    MatchCase{ComparisonOperator::BeginsWith, NoStringOptions, QString(), "", true},
                    MatchCase{ComparisonOperator::Contains, NoStringOptions, "abc", "", true},
                    MatchCase{ComparisonOperator::Contains, DiacriticInsensitive, "crème brûlée", "brule",
                              true},
                    MatchCase{ComparisonOperator::Contains, NoStringOptions, "crème brûlée", "brule", false},
                    MatchCase{ComparisonOperator::EndsWith, CaseInsensitive | DiacriticInsensitive, "Pëncil",
                              "CIL", true},
                    MatchCase{ComparisonOperator::EndsWith, NoStringOptions, "Pencil", "Pencils", false},
                    MatchCase{ComparisonOperator::EndsWith, DiacriticInsensitive,
                              QStringLiteral("Cafe\u0301"), "fe", true}));

TEST(SqlFunctions, HandleNullAndOddArgumentsWithoutFailing)
{
    const auto &functions = sqlFunctions();
    // The picks below index entries 0 and 1, so the test stops here on any other count.
    ASSERT_EQ(functions.size(), 2);
    for (const SqlFunction &function : functions) {
        EXPECT_TRUE(qstrcmp(function.name, kSqlFoldFunction) == 0 ||
                    qstrcmp(function.name, kSqlStringMatchFunction) == 0);
        // Wrong argument counts never crash.
        function.invoke({});
        function.invoke({1, 2, 3, 4, 5, 6});
    }
    const SqlFunction &fold = qstrcmp(functions[0].name, kSqlFoldFunction) == 0 ? functions[0] : functions[1];
    // Comparing addresses works because fold is a reference into the list, not a copy.
    const SqlFunction &match = &fold == &functions[0] ? functions[1] : functions[0];

    // Option value 3 folds case and accents together, as ÄB to ab shows. A null stays null and a
    // number passes through unchanged.
    EXPECT_FALSE(fold.invoke({QVariant(), qint64(3)}).isValid());
    EXPECT_EQ(fold.invoke({qint64(5), qint64(3)}), QVariant(qint64(5)));
    EXPECT_EQ(fold.invoke({QStringLiteral("ÄB"), qint64(3)}), QVariant(QStringLiteral("ab")));

    // An empty pattern matches an empty text, but a null text gives 0.
    EXPECT_EQ(match.invoke({qint64(0), qint64(0), QVariant(), QStringLiteral("")}), QVariant(qint64(0)));
    // The number 12 is not turned into text, so it does not begin with 1.
    EXPECT_EQ(match.invoke({qint64(0), qint64(0), qint64(12), QStringLiteral("1")}), QVariant(qint64(0)));
    // Operator code 9 is unknown and gives 0, even though the two strings are equal.
    EXPECT_EQ(match.invoke({qint64(9), qint64(0), QStringLiteral("a"), QStringLiteral("a")}),
              QVariant(qint64(0)));
}

}  // namespace
