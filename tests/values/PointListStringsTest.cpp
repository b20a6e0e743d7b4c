/*
 * Checks the text form of points and of lists of points: a point is written as {x, y}, points are
 * joined by b and lists by a. As these letters separate, the writer must never let one into a
 * number. Reading treats bad input in two ways: an unreadable point keeps its place as (0, 0),
 * while an empty list is dropped.
 */
#include "values/PointListStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace values {

namespace {

using Points = QList<QPointF>;

// Exact comparison, telling 0 from -0.
void expectSamePoints(const Points &actual, const Points &expected)
{
    // A failure here leaves only this helper, not the calling test, and keeps the loop from
    // indexing past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].x(), expected[i].x());
        EXPECT_EQ(actual[i].y(), expected[i].y());
        EXPECT_EQ(std::signbit(actual[i].x()), std::signbit(expected[i].x()));
        EXPECT_EQ(std::signbit(actual[i].y()), std::signbit(expected[i].y()));
    }
}

struct WriteCase {
    Points points;
    const char *expected;
};

TEST(PointListString, WritesBraceFormsJoinedByB)
{
    // Numbers are written out in plain digits, without an exponent, however large or small: 1e-7
    // becomes 0.0000001. One third gets sixteen digits, enough to read back as the same double.
    const WriteCase cases[] = {
        {{}, ""},
        {{{12.5, 30}}, "{12.5, 30}"},
        {{{1, 2}, {3.5, 4}}, "{1, 2}b{3.5, 4}"},
        {{{-0.25, 1000000}, {0, -7}}, "{-0.25, 1000000}b{0, -7}"},
        {{{1e21, 1e-7}}, "{1000000000000000000000, 0.0000001}"},
        {{{0.1, 1.0 / 3}}, "{0.1, 0.3333333333333333}"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(pointListString(c.points), QString::fromLatin1(c.expected));
    }
}

TEST(PointListString, NonFiniteCoordinatesCannotBreakTheSeparators)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(pointToString({nan, inf}), QStringLiteral("{0, 0}"));
    // "nan" would hold the list separator "a" and split one list into two.
    const QList<Points> lists{{{nan, 1}, {2, 3}}, {{4, 5}}};
    const QList<Points> read = pointListsFromString(pointListsString(lists));
    ASSERT_EQ(read.size(), 2);
    // Only the NaN itself is replaced by 0 when writing; the 1 beside it stays. Reading is
    // stricter: {nan, 2} loses both coordinates.
    expectSamePoints(read[0], {{0, 1}, {2, 3}});
    expectSamePoints(read[1], {{4, 5}});
}

struct ReadCase {
    const char *text;
    Points expected;
};

TEST(PointsFromListString, ReadsOnePointPerPiece)
{
    // Empty text gives no points, but a lone b separates two empty pieces and so gives two. The
    // reader accepts more than the writer produces: exponents, hexadecimal and extra spaces.
    const ReadCase cases[] = {
        {"", {}},
        {"{1, 2}", {{1, 2}}},
        {"{1,2}b{ 3.5 ,4 }", {{1, 2}, {3.5, 4}}},
        {" {1, 2} ", {{1, 2}}},
        {"{-1e2, 0x10}", {{-100, 16}}},
        // Unreadable pieces keep their place as (0, 0).
        {"{1, 2}b", {{1, 2}, {0, 0}}},
        {"b", {{0, 0}, {0, 0}}},
        {"{1, 2}b{x, 3}b{5, 6}", {{1, 2}, {0, 0}, {5, 6}}},
        {"{1 2}", {{0, 0}}},
        {"{1, 2, 3}", {{0, 0}}},
        {"1, 2", {{0, 0}}},
        {"{1, 2", {{0, 0}}},
        {"{, 2}", {{0, 0}}},
        {"{nan, 2}", {{0, 0}}},
        {"{inf, 2}", {{0, 0}}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        expectSamePoints(pointsFromListString(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(PointListString, ReadsBackEveryFiniteValueExactly)
{
    const double min = std::numeric_limits<double>::denorm_min();
    const double max = std::numeric_limits<double>::max();
    // 0.1f widened to double is about 0.10000000149, which must not be shortened to 0.1.
    const Points points{{0.1, 0.2},  {1.0 / 3, -2.0 / 3},  {-0.0, 0.0},       {min, -min},
                        {max, -max}, {123456.789, 1e-300}, {0.1f, 1e15 + 0.5}};
    const QString text = pointListString(points);
    EXPECT_FALSE(text.contains(u'a'));
    // Seven points need six separators; one more would mean that a number contains a b.
    EXPECT_EQ(text.count(u'b'), points.size() - 1);
    expectSamePoints(pointsFromListString(text), points);
}

struct ListsWriteCase {
    QList<Points> lists;
    const char *expected;
};

TEST(PointListsString, JoinsListsWithA)
{
    // An empty list leaves nothing between its separators, hence aa in the last case. A single
    // empty list gives the same text as no list at all, so the two cannot be told apart when read.
    const ListsWriteCase cases[] = {
        {{}, ""},
        {{{}}, ""},
        {{{{1, 2}, {3, 4}}, {{5, 6}}}, "{1, 2}b{3, 4}a{5, 6}"},
        {{{{1, 2}}, {}, {{3, 4}}}, "{1, 2}aa{3, 4}"},
    };
    for (const ListsWriteCase &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(pointListsString(c.lists), QString::fromLatin1(c.expected));
    }
}

struct ListsReadCase {
    const char *text;
    QList<Points> expected;
};

TEST(PointListsFromString, SkipsEmptyPieces)
{
    // Only empty pieces are skipped: junk is a piece with content and gives a list with one point
    // at (0, 0).
    const ListsReadCase cases[] = {
        {"", {}},
        {"{1, 2}a{3, 4}", {{{1, 2}}, {{3, 4}}}},
        {"a{3, 4}", {{{3, 4}}}},
        {"{1, 2}aa{3, 4}a", {{{1, 2}}, {{3, 4}}}},
        {"{1, 2}b{3, 4}a{5, 6}", {{{1, 2}, {3, 4}}, {{5, 6}}}},
        {"aaa", {}},
        {"junk", {{{0, 0}}}},
    };
    for (const ListsReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        const QList<Points> read = pointListsFromString(QString::fromLatin1(c.text));
        ASSERT_EQ(read.size(), c.expected.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            expectSamePoints(read[i], c.expected[i]);
        }
    }
}

}  // namespace

}  // namespace values
