/*
 * Tests how Predicate::parse turns a format and its arguments into a tree, or into an error with a
 * position and a message. Tables feed the parameterized tests: accepted forms are compared through
 * toString(), malformed ones by position and part of the message. The remaining tests cover deep
 * nesting, copies sharing one tree, evaluation from several threads, and parsing one format
 * repeatedly with other arguments.
 */
#include "TestModel.h"

#include "platform/store/predicate/ObjectKey.h"
#include "platform/store/predicate/Predicate.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointF>

#include <thread>

using store::ObjectKey;
using store::Predicate;

namespace {

// Wraps an ObjectKey as an argument. The printed form shows just the entity and the primary key,
// so key("Group", 5) appears as <Group 5> in the expected texts.
QVariant key(const char *entity, qint64 primaryKey)
{
    return QVariant::fromValue(ObjectKey{QLatin1String(entity), primaryKey, 0, QStringLiteral("S")});
}

struct ParseCase {
    QString format;
    // Placeholders take these from left to right, %K as a key path and %@ as a value; a list
    // counts as one argument.
    QVariantList arguments;
    QString expected;  // Predicate::toString()
};

// Parsing needs no setup, so the fixture only carries the parameter.
class PredicateParse : public testing::TestWithParam<ParseCase> {};

TEST_P(PredicateParse, ParsesToTheExpectedTree)
{
    const ParseCase &c = GetParam();
    const auto predicate = Predicate::parse(c.format, c.arguments);
    // This has to stop the test on failure, because the next check reads the parsed predicate.
    ASSERT_TRUE(predicate.ok()) << c.format.toStdString() << ": "
                                << predicate.error().toString().toStdString();
    EXPECT_EQ(predicate->toString(), c.expected) << c.format.toStdString();
}

// The expected text is a normalized form: = prints as ==, && as AND, <> as !=, =< as <= and [dc]
// as [cd]. AND binds tighter than OR, so a = 1 OR b = 2 AND c = 3 prints brackets round the AND
// pair, while needless brackets disappear. Numbers print by value: 007 gives 7 and -1.5e3 gives
// -1500. In strings a quote prints with a backslash and a newline as itself. A list passed as an
// argument is wrapped in its own QVariant so that it fills one placeholder.
INSTANTIATE_TEST_SUITE_P(
    Forms, PredicateParse,
    testing::Values(
        ParseCase{"recordName = %@", {"A"}, R"(recordName == "A")"},
        ParseCase{"recordName =  %@", {"A"}, R"(recordName == "A")"},
        ParseCase{"parent.recordName = %@", {"G"}, R"(parent.recordName == "G")"},
        ParseCase{"parent = %@", {key("Group", 5)}, "parent == <Group 5>"},
        ParseCase{"parent IN %@",
                  {QVariant(QVariantList{key("Group", 1), key("Group", 2)})},
                  "parent IN {<Group 1>, <Group 2>}"},
        ParseCase{"parent == nil", {}, "parent == nil"}, ParseCase{"parenttag = nil", {}, "parenttag == nil"},
        ParseCase{"parent.parent == nil OR parent.parent.recordName != %@",
                  {"N"},
                  R"(parent.parent == nil OR parent.parent.recordName != "N")"},
        ParseCase{"parent.parent.recordName = %@ AND deletedDate <= %@",
                  {"N", QDateTime::fromMSecsSinceEpoch(86400000, Qt::UTC)},
                  R"(parent.parent.recordName == "N" AND deletedDate <= "1970-01-02T00:00:00.000Z")"},
        ParseCase{"parent.parent.recordName = %@ && boundy1 >= %@ AND boundy1 < %@",
                  {"N", 1.5, 10},
                  R"(parent.parent.recordName == "N" AND boundy1 >= 1.5 AND boundy1 < 10)"},
        ParseCase{"parent.parent.recordName == %@ AND parent.isGroup == %@",
                  {"N", true},
                  R"(parent.parent.recordName == "N" AND parent.isGroup == TRUE)"},
        ParseCase{
            "parent.recordName == %@ AND isGroup = %@ AND (isCovered == %@ || isCoveredHidden == %@) AND "
            "(isCovering == %@ || isCoveringHidden == %@)",
            {"G", false, true, false, true, false},
            R"(parent.recordName == "G" AND isGroup == FALSE AND (isCovered == TRUE OR isCoveredHidden == FALSE))"
            R"( AND (isCovering == TRUE OR isCoveringHidden == FALSE))"},
        ParseCase{"parent.parent.recordName = %@ and type IN %@",
                  {"N", QStringList{"ink", "text"}},
                  R"(parent.parent.recordName == "N" AND type IN {"ink", "text"})"},
        ParseCase{"parenttag = %@ AND isNotebook = 0", {"T"}, R"(parenttag == "T" AND isNotebook == 0)"},
        ParseCase{"connector1recordname = %@ OR connector2recordname = %@",
                  {"a", "b"},
                  R"(connector1recordname == "a" OR connector2recordname == "b")"},
        ParseCase{"customname BEGINSWITH %@", {"Pen"}, R"(customname BEGINSWITH "Pen")"},
        ParseCase{"%K = %@ AND %K = %@",
                  {"recordName", "r", "parent.recordName", "p"},
                  R"(recordName == "r" AND parent.recordName == "p")"},
        ParseCase{"%K BEGINSWITH %@", {"customname", "x"}, R"(customname BEGINSWITH "x")"},
        ParseCase{"lastUpdate > %@",
                  {QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)},
                  R"(lastUpdate > "1970-01-01T00:00:00.000Z")"},
        ParseCase{"recordName IN %@", {QStringList{}}, "recordName IN {}"},
        ParseCase{"parent.parent.parent.parent.recordName = %@",
                  {"F"},
                  R"(parent.parent.parent.parent.recordName == "F")"},
        // Operators, options, spelling
        ParseCase{"a <> 1 AND b =< 2 AND c => 3 AND d < 4 AND e > 5",
                  {},
                  "a != 1 AND b <= 2 AND c >= 3 AND d < 4 AND e > 5"},
        ParseCase{"a CONTAINS[cd] 'x' OR b ENDSWITH[dc] 'y' OR c ==[d] 'z' OR d IN[c] %@",
                  {QStringList{"q"}},
                  R"(a CONTAINS[cd] "x" OR b ENDSWITH[cd] "y" OR c ==[d] "z" OR d IN[c] {"q"})"},
        ParseCase{"a = 1 and b = 2 or not c = 3", {}, "(a == 1 AND b == 2) OR NOT c == 3"},
        ParseCase{"a = 1 OR b = 2 AND c = 3", {}, "a == 1 OR (b == 2 AND c == 3)"},
        ParseCase{"(a = 1 OR b = 2) AND c = 3", {}, "(a == 1 OR b == 2) AND c == 3"},
        ParseCase{"NOT a = 1 AND !(b = 2)", {}, "NOT a == 1 AND NOT b == 2"},
        ParseCase{"((((a = 1))))", {}, "a == 1"}, ParseCase{"TRUEPREDICATE", {}, "TRUEPREDICATE"},
        ParseCase{"truepredicate OR FALSEPREDICATE", {}, "TRUEPREDICATE OR FALSEPREDICATE"},
        // Literals
        ParseCase{"a = -1.5e3 AND b = .5 AND c = 007 AND d = -3",
                  {},
                  "a == -1500 AND b == 0.5 AND c == 7 AND d == -3"},
        ParseCase{R"(a = 'it\'s' AND b = "say \"hi\"\n")",
                  {},
                  R"(a == "it's" AND b == "say \"hi\")"
                  "\n\""
                  ""},
        ParseCase{"a = YES AND b = no AND c == NULL AND d == Nil",
                  {},
                  "a == TRUE AND b == FALSE AND c == nil AND d == nil"},
        ParseCase{"%@ == %@", {QVariant(), 3}, "nil == 3"},
        ParseCase{"a = %@", {QByteArray("xyz")}, "a == <3 bytes>"}));

struct ErrorCase {
    QString format;
    QVariantList arguments;
    // A zero-based character index into the format. Input that ends too early reports the length
    // of the format, as 6 for "(a = 1", while a bad token reports where it starts.
    qsizetype position;
    QString message;  // a part of the message
};

class PredicateParseError : public testing::TestWithParam<ErrorCase> {};

// Position and message are checked separately with EXPECT, so one run shows both when both are
// off.
TEST_P(PredicateParseError, FailsWithPositionAndMessage)
{
    const ErrorCase &c = GetParam();
    const auto predicate = Predicate::parse(c.format, c.arguments);
    // The streamed text is evaluated only when the assertion fails, which is when a predicate
    // exists to print.
    ASSERT_FALSE(predicate.ok()) << c.format.toStdString() << " parsed as "
                                 << predicate->toString().toStdString();
    EXPECT_EQ(predicate.error().position, c.position) << predicate.error().toString().toStdString();
    EXPECT_TRUE(predicate.error().message.contains(c.message))
        << c.format.toStdString() << ": " << predicate.error().message.toStdString();
}

// Positions point at the cause. In "a = %@ AND b = %@" with one argument the second placeholder is
// at 15, and in a = 'x\q' the backslash is at 6. An unterminated string reports its opening quote,
// surplus arguments report the end of the format, and a blank format reports 0. A %K argument must
// be a key path by itself: "x = 1 OR 1" is refused instead of being read as more of the predicate.
INSTANTIATE_TEST_SUITE_P(
    Malformed, PredicateParseError,
    testing::Values(
        ErrorCase{"", {}, 0, "empty"}, ErrorCase{"   ", {}, 0, "empty"},
        // Parentheses
        ErrorCase{"(a = 1", {}, 6, "expected ')' to close the '(' at character 0"},
        ErrorCase{"((a = 1)", {}, 8, "expected ')'"}, ErrorCase{"a = 1)", {}, 5, "unbalanced ')'"},
        ErrorCase{"()", {}, 1, "expected a key path or a value"},
        // Arguments
        ErrorCase{"a = %@", {}, 4, "missing argument for %@ (argument 1; 0 given)"},
        ErrorCase{"a = %@ AND b = %@", {"x"}, 15, "missing argument for %@ (argument 2"},
        ErrorCase{"%K = 1", {}, 0, "missing argument for %K"},
        ErrorCase{"a = %@", {"x", "y"}, 6, "too many arguments: 2 given, the format uses 1"},
        ErrorCase{"TRUEPREDICATE", {1}, 13, "too many arguments"},
        ErrorCase{"a = %@", {QPointF(1, 2)}, 4, "argument 1 for %@ has an unsupported type (QPointF)"},
        ErrorCase{"a IN %@", {QVariant(QVariantList{"x", QPointF()})}, 5, "unsupported type"},
        ErrorCase{"a IN %@", {QVariant(QVariantList{QVariant(QVariantList{})})}, 5, "unsupported type"},
        ErrorCase{"%K = 1", {5}, 0, "argument 1 for %K must be a key name"},
        ErrorCase{"%K = 1", {QVariant()}, 0, "must be a key name"},
        ErrorCase{"%K = 1", {"a b"}, 0, "is not a key path"},
        ErrorCase{"a = 1 AND %K = 1", {"x = 1 OR 1"}, 10, "argument 1 for %K is not a key path"},
        ErrorCase{"%K = 1", {"a..b"}, 0, "not a key path"}, ErrorCase{"%K = 1", {""}, 0, "not a key path"},
        ErrorCase{"a = %d", {1}, 4, "unsupported format specifier '%d'"},
        ErrorCase{"a = %", {}, 4, "'%' at the end"},
        // Operators
        ErrorCase{"a ~ 1", {}, 2, "unexpected character '~'"},
        ErrorCase{"a LIKE 'x'", {}, 2, "unsupported operator 'LIKE'"},
        ErrorCase{"a MATCHES 'x'", {}, 2, "unsupported operator"},
        ErrorCase{"a 1", {}, 2, "expected a comparison operator, found '1'"},
        ErrorCase{"a", {}, 1, "expected a comparison operator at the end"},
        ErrorCase{"a === 1", {}, 4, "expected a key path or a value, found '='"},
        ErrorCase{"a & b", {}, 2, "'&&'"}, ErrorCase{"a = 1 | b = 2", {}, 6, "'||'"},
        ErrorCase{"a =[x] 1", {}, 3, "unknown comparison option '[x]'"},
        ErrorCase{"a =[cc] 1", {}, 3, "repeated comparison option"},
        ErrorCase{"a =[] 1", {}, 3, "empty comparison options"},
        ErrorCase{"a =[c 1", {}, 3, "unterminated '['"}, ErrorCase{"a IN %@", {"x"}, 5, "IN needs a list"},
        ErrorCase{"a IN b", {}, 5, "IN needs a list"},
        ErrorCase{"a = %@", {QStringList{"x"}}, 4, "a list can only stand on the right of IN, not of '='"},
        ErrorCase{"%@ IN %@", {QStringList{}, QStringList{}}, 0, "a list can only stand on the right of IN"},
        // Trailing and missing tokens
        ErrorCase{"a = 1 b = 2", {}, 6, "unexpected 'b' after a complete predicate"},
        ErrorCase{"a = 1 2", {}, 6, "unexpected '2'"},
        ErrorCase{"a = 1 AND", {}, 9, "at the end of the format"},
        ErrorCase{"AND a = 1", {}, 0, "found the keyword 'AND'"}, ErrorCase{"NOT", {}, 3, "at the end"},
        ErrorCase{"a = ", {}, 4, "expected a key path or a value at the end"},
        ErrorCase{"a. = 1", {}, 2, "expected a key name after '.'"},
        ErrorCase{"a.1 = 1", {}, 2, "expected a key name after '.'"},
        // Literals
        ErrorCase{"a = 1.2.3", {}, 4, "malformed number '1.2.3'"},
        ErrorCase{"a = 12abc", {}, 4, "malformed number"}, ErrorCase{"a = 1e", {}, 4, "malformed number"},
        ErrorCase{"a = 0x1F", {}, 4, "malformed number"},
        ErrorCase{"a = 99999999999999999999", {}, 4, "out of range"},
        ErrorCase{"a = 1e999", {}, 4, "out of range"}, ErrorCase{"a = 'abc", {}, 4, "unterminated string"},
        ErrorCase{R"(a = "abc\")", {}, 4, "unterminated string"},
        ErrorCase{R"(a = 'x\q')", {}, 6, "unknown escape"}));

TEST(PredicateParseLimits, DeepNestingIsAnErrorNotACrash)
{
    // 300 brackets on each side of a valid comparison: they balance, so the depth is the one thing
    // left to complain about.
    const QString parens = QString(300, u'(') + QStringLiteral("a = 1") + QString(300, u')');
    const auto nested = Predicate::parse(parens);
    ASSERT_FALSE(nested.ok());
    EXPECT_TRUE(nested.error().message.contains(QStringLiteral("nested too deeply")));

    // NOT nests without brackets, so 2000 in a row test the depth by another route.
    QString nots;
    for (int i = 0; i < 2000; ++i) {
        nots += QStringLiteral("NOT ");
    }
    EXPECT_FALSE(Predicate::parse(nots + QStringLiteral("a = 1")).ok());

    // Long flat chains are not nesting.
    QStringList terms;
    // The 5000 comparisons are siblings joined by OR, so a depth limit must not count them.
    for (int i = 0; i < 5000; ++i) {
        terms.append(QStringLiteral("a = %1").arg(i));
    }
    EXPECT_TRUE(Predicate::parse(terms.join(QStringLiteral(" OR "))).ok());
}

TEST(PredicateValue, IsParsedOnceAndSharedByCopies)
{
    const auto parsed = Predicate::parse(QStringLiteral("a = %@"), {1});
    ASSERT_TRUE(parsed.ok());
    const Predicate copy = parsed.value();
    // Comparing addresses shows that the copy refers to the very same tree; an equal but separate
    // tree would fail here.
    EXPECT_EQ(&copy.root(), &parsed->root());

    // A default-constructed predicate accepts everything, while one made with withValue(false)
    // prints as the keyword that parses to it.
    EXPECT_TRUE(Predicate().isAlwaysTrue());
    EXPECT_FALSE(Predicate::withValue(false).isAlwaysTrue());
    EXPECT_EQ(Predicate::withValue(false).toString(), QStringLiteral("FALSEPREDICATE"));
}

TEST(PredicateValue, EvaluatesConcurrentlyFromManyThreads)
{
    const auto db = predicatetest::makeSampleDatabase();
    const auto predicate =
        Predicate::parse(QStringLiteral("parent.parent.recordName = %@ AND boundy1 >= %@"), {"N1", 0});
    ASSERT_TRUE(predicate.ok());
    const QStringList expected = db->evaluateInMemory(QStringLiteral("Annotation"), predicate.value());
    // Pinning the single-threaded result first gives the threads a known, non-empty answer to
    // compare with.
    ASSERT_EQ(expected, (QStringList{"A1", "A2", "A6"}));

    std::vector<std::thread> threads;
    // The threads count mismatches in an atomic and leave the check to the main thread after the
    // join, so a failure is reported once and not up to 800 times.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        // Each thread gets its own Predicate, yet all copies share one tree, so the 4 x 200
        // evaluations read that tree at the same time. The database and the expected list are
        // captured by reference, which holds because the threads are joined before these go out of
        // scope.
        threads.emplace_back([&, copy = predicate.value()] {
            for (int i = 0; i < 200; ++i) {
                if (db->evaluateInMemory(QStringLiteral("Annotation"), copy) != expected) {
                    ++mismatches;
                }
            }
        });
    }
    // Joining comes before the count is read; destroying a thread that is still joinable would end
    // the program.
    for (auto &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

// A format parsed again (as a fetch of a note's records is, with each note's name and span) must take
// the arguments of this parse, and keep failing where it failed.
struct ReparseCase {
    // Both parses use this same text; only the arguments change between them.
    QString format;
    QVariantList first;
    QVariantList second;
    // The toString() of the second parse. The first one has no expected text but must print
    // differently, so the two argument lists of a row may not lead to the same result.
    QString expectedSecond;
};

class PredicateReparse : public testing::TestWithParam<ReparseCase> {};

TEST_P(PredicateReparse, TakesTheArgumentsOfEachParse)
{
    const ReparseCase &c = GetParam();
    const auto first = Predicate::parse(c.format, c.first);
    ASSERT_TRUE(first.ok()) << first.error().toString().toStdString();
    // The first predicate is still alive here, so a second parse that wrote its arguments into a
    // shared tree would change the first one too.
    const auto second = Predicate::parse(c.format, c.second);
    ASSERT_TRUE(second.ok()) << second.error().toString().toStdString();
    EXPECT_EQ(second->toString(), c.expectedSecond);
    // Catches both a second parse that kept the old arguments and a first predicate overwritten by
    // the new ones.
    EXPECT_NE(first->toString(), second->toString());
}

// The rows vary what a repeated parse must replace: values, with the second range starting at 792
// where the first one ends; a list that shrinks from two elements to one; the key path itself
// through %K; and a value behind a comparison option.
INSTANTIATE_TEST_SUITE_P(
    Formats, PredicateReparse,
    testing::Values(
        ReparseCase{"parent.parent.recordName = %@ AND boundy1 >= %@ AND boundy1 < %@",
                    {"N1", 0, 792},
                    {"N2", 792, 1584.5},
                    R"(parent.parent.recordName == "N2" AND boundy1 >= 792 AND boundy1 < 1584.5)"},
        ReparseCase{"recordName IN %@", {QStringList{"A", "B"}}, {QStringList{"C"}}, R"(recordName IN {"C"})"},
        ReparseCase{"%K = %@", {"boundx1", 1}, {"boundy1", 2}, "boundy1 == 2"},
        ReparseCase{"name BEGINSWITH[c] %@", {"ab"}, {"cd"}, R"(name BEGINSWITH[c] "cd")"}));

TEST(PredicateReparse, ErrorsComeBackOnEveryParseOfTheFormat)
{
    // One format fails on its brackets and the other inside a string literal, so both kinds of
    // error are repeated.
    for (const QString &format : {QStringLiteral("(a = 1"), QStringLiteral("a = 'abc")}) {
        const auto first = Predicate::parse(format);
        const auto again = Predicate::parse(format);
        // Both parses must have failed before error() is read from either.
        ASSERT_FALSE(first.ok());
        ASSERT_FALSE(again.ok());
        EXPECT_EQ(again.error().position, first.error().position);
        EXPECT_EQ(again.error().message, first.error().message);
    }
    // A format that parsed once still checks its arguments each time.
    ASSERT_TRUE(Predicate::parse(QStringLiteral("a = %@ AND b = %@"), {1, 2}).ok());
    // After the successful parse above, the same format is given one argument too few and then one
    // too many; neither may succeed on the strength of the earlier parse.
    EXPECT_FALSE(Predicate::parse(QStringLiteral("a = %@ AND b = %@"), {1}).ok());
    EXPECT_FALSE(Predicate::parse(QStringLiteral("a = %@ AND b = %@"), {1, 2, 3}).ok());
    // The text of a %K argument is checked too, not just the number of arguments.
    EXPECT_FALSE(Predicate::parse(QStringLiteral("%K = 1"), {"not a key path!"}).ok());
}

TEST(PredicateReparse, ManyDistinctFormatsAndThreadsEachGetTheirOwnTree)
{
    // More distinct formats than are kept, parsed twice over, from several threads at once.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes while threads
        // start; the counter is shared by reference and outlives the threads.
        threads.emplace_back([t, &mismatches] {
            // The second round asks again for formats that the first round, or another thread, has
            // already parsed.
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < 400; ++i) {
                    const QString format = QStringLiteral("a%1 = %@").arg(i);
                    // Thread 2 at i = 7 passes 2007 and expects "a7 == 2007". As i stays below
                    // 1000, no two threads use the same value for a format, so a tree or an
                    // argument taken from another thread shows up as a mismatch.
                    const auto parsed = Predicate::parse(format, {t * 1000 + i});
                    if (!parsed.ok() || parsed->toString() != QStringLiteral("a%1 == %2").arg(i).arg(t * 1000 + i))
                        ++mismatches;
                }
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
