/*
 * Checks that an AttributedString keeps its runs in normal form through append, replace, mid and
 * fromRuns: they cover the string from start to end without gaps, none is empty, and neighbours
 * with equal attributes are one run. Most tests start from the same six characters, "aaBBcc", and
 * compare the resulting runs as start, length and attributes. Positions outside the text are
 * clamped by replace and mid and give default attributes in attributesAt, whereas fromRuns refuses
 * runs that do not fit.
 */
#include "TextTestSupport.h"

#include <gtest/gtest.h>

using namespace text;

namespace {

TextAttributes bold()
{
    TextAttributes attributes;
    attributes.font = Font{QStringLiteral("Sans"), 12, 700, false};
    return attributes;
}

TextAttributes red()
{
    TextAttributes attributes;
    attributes.foregroundColor = QColor(Qt::red);
    return attributes;
}

// "aaBBcc": plain, bold, red.
AttributedString threeRuns()
{
    AttributedString text(QStringLiteral("aa"));
    text.append(AttributedString(QStringLiteral("BB"), bold()));
    text.append(AttributedString(QStringLiteral("cc"), red()));
    return text;
}

// Gives a braced list a type. A bare list cannot be passed to EXPECT_EQ, whose template parameters
// cannot be deduced from braces.
QList<AttributedString::Run> runs(std::initializer_list<AttributedString::Run> list)
{
    return QList<AttributedString::Run>(list);
}

TEST(AttributedStringTest, appendMergesOnlyNeighboursWithEqualAttributes)
{
    AttributedString text(QStringLiteral("ab"), bold());
    text.append(AttributedString(QStringLiteral("cd"), bold()));
    // Appending an empty text must add no run; a zero-length one would show up in the comparison
    // below.
    text.append(AttributedString());
    text.append(AttributedString(QStringLiteral("e"), red()));

    EXPECT_EQ(text.string(), QStringLiteral("abcde"));
    EXPECT_EQ(text.runs(), runs({{0, 4, bold()}, {4, 1, red()}}));
}

// The last two fields hold what is expected after the edit; the three before them are the
// arguments to replace.
struct EditCase {
    const char *name;
    int start;
    int length;
    AttributedString replacement;
    QString string;
    QList<AttributedString::Run> runs;
};

void PrintTo(const EditCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class AttributedStringReplaceTest : public testing::TestWithParam<EditCase> {};

TEST_P(AttributedStringReplaceTest, keepsRunsAroundTheReplacement)
{
    // Built anew for each case, so the edits do not add up.
    AttributedString text = threeRuns();
    text.replace(GetParam().start, GetParam().length, GetParam().replacement);

    EXPECT_EQ(text.string(), GetParam().string);
    EXPECT_EQ(text.runs(), GetParam().runs);
}

// Inserting at 3 cuts the bold run 2..3 in two and moves the red run from 4 to 5. Replacing 4
// characters from 1 removes "aBBc" and leaves one character of each outer run. Deleting "BB" makes
// plain and red meet, and they stay two runs because they differ, while a red "zz" in the same
// place joins the red run as 2 + 2 = 4 characters. Start 99 becomes 6, the end, and start -3
// becomes 0, with nothing removed in either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributedStringReplaceTest,
    testing::Values(
        EditCase{"insideOneRunSplitsIt", 3, 0, AttributedString(QStringLiteral("x"), red()),
                 QStringLiteral("aaBxBcc"),
                 runs({{0, 2, {}}, {2, 1, bold()}, {3, 1, red()}, {4, 1, bold()}, {5, 2, red()}})},
        EditCase{"acrossRunsKeepsTheirOuterParts", 1, 4, AttributedString(QStringLiteral("x"), bold()),
                 QStringLiteral("axc"), runs({{0, 1, {}}, {1, 1, bold()}, {2, 1, red()}})},
        EditCase{"deletingAMiddleRunMergesEqualNeighbours", 2, 2, AttributedString(), QStringLiteral("aacc"),
                 runs({{0, 2, {}}, {2, 2, red()}})},
        EditCase{"replacementWithTheNeighboursAttributesMergesIntoThem", 2, 2,
                 AttributedString(QStringLiteral("zz"), red()), QStringLiteral("aazzcc"),
                 runs({{0, 2, {}}, {2, 4, red()}})},
        EditCase{"startAndLengthBeyondTheEndAreClamped", 99, 5, AttributedString(QStringLiteral("!")),
                 QStringLiteral("aaBBcc!"), runs({{0, 2, {}}, {2, 2, bold()}, {4, 2, red()}, {6, 1, {}}})},
        EditCase{"negativeStartAndLengthAreClamped", -3, -1, AttributedString(QStringLiteral("<"), red()),
                 QStringLiteral("<aaBBcc"),
                 runs({{0, 1, red()}, {1, 2, {}}, {3, 2, bold()}, {5, 2, red()}})}),
    [](const testing::TestParamInfo<EditCase> &info) { return info.param.name; });

TEST(AttributedStringTest, midCutsRunsAndClampsTheRange)
{
    const AttributedString text = threeRuns();

    // Starts in the result count from the cut and not from the source: the bold "B" at index 2 is
    // at 1 here.
    EXPECT_EQ(text.mid(1, 2).runs(), runs({{0, 1, {}}, {1, 1, bold()}}));
    EXPECT_EQ(text.mid(3).string(), QStringLiteral("Bcc"));
    EXPECT_EQ(text.mid(3).runs(), runs({{0, 1, bold()}, {1, 2, red()}}));
    EXPECT_EQ(text.mid(5, 1000).runs(), runs({{0, 1, red()}}));
    // A cut that begins at the end is empty and has no runs at all, rather than one run of length
    // 0.
    EXPECT_TRUE(text.mid(6, 3).isEmpty());
    EXPECT_TRUE(text.mid(6, 3).runs().isEmpty());
}

TEST(AttributedStringTest, attributesAtFindsTheRunOfEachIndexAndNoneOutside)
{
    const AttributedString text = threeRuns();
    const TextAttributes expected[] = {{}, {}, bold(), bold(), red(), red()};

    // Visits both characters of each run, so the first and last index on either side of a boundary
    // are checked.
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(text.attributesAt(index), expected[index]) << "index " << index;
    }
    EXPECT_EQ(text.attributesAt(-1), TextAttributes());
    // Index 6 is one past the last character, the likeliest place for an off-by-one that would
    // return red.
    EXPECT_EQ(text.attributesAt(6), TextAttributes());
    EXPECT_EQ(AttributedString().attributesAt(0), TextAttributes());
}

TEST(AttributedStringTest, fromRunsAcceptsOnlyRunsThatCoverTheStringInOrder)
{
    const QString string = QStringLiteral("abcd");
    const struct {
        const char *name;
        // Some of these fool a simpler check. The runs of "gap" and "overlap" both end at 4, the
        // length of the string, and the lengths in "negativeLength" add up to 5 - 1 = 4, so start
        // and length have to be checked run by run.
        QList<AttributedString::Run> runs;
    } rejected[] = {
        {"gap", runs({{0, 1, {}}, {2, 2, bold()}})},
        {"overlap", runs({{0, 2, {}}, {1, 3, bold()}})},
        {"emptyRun", runs({{0, 0, red()}, {0, 4, {}}})},
        {"negativeLength", runs({{0, 5, {}}, {5, -1, bold()}})},
        {"short", runs({{0, 3, {}}})},
        {"long", runs({{0, 5, {}}})},
        {"none", runs({})},
    };
    for (const auto &testCase : rejected) {
        EXPECT_FALSE(AttributedString::fromRuns(string, testCase.runs)) << testCase.name;
    }
    // Having no runs is right for an empty string, though it is refused above for "abcd".
    EXPECT_EQ(AttributedString::fromRuns(QString(), {}), AttributedString());

    // Runs that cover the string but repeat attributes are accepted and merged: red 0..1 and red
    // 1..3 become one run of length 3.
    const std::optional<AttributedString> merged =
        AttributedString::fromRuns(string, runs({{0, 1, red()}, {1, 2, red()}, {3, 1, bold()}}));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->runs(), runs({{0, 3, red()}, {3, 1, bold()}}));
}

}  // namespace
