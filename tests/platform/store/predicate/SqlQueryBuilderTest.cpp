/*
 * Checks the SQL that SqlQueryBuilder makes from parsed predicates: what it refuses, how it joins
 * tables, and how it numbers and binds values. A test turns text into a Predicate with parse() and
 * passes it to addPredicate(), which returns a condition while the builder collects the joins and
 * bindings that condition needs. Some tests compare the resulting text, others run it against the
 * sample SQLite database. Condition, FROM clause and bindings belong together, so a statement has
 * to read the clause and the bindings after the last call that may extend them.
 */
#include "TestModel.h"

#include "platform/store/predicate/SqlQueryBuilder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QUuid>

#include <sqlite3.h>

using namespace predicatetest;
using store::ObjectKey;
using store::Predicate;
using store::SqlQueryBuilder;

namespace {

// Lets a test use a predicate inline without checking the parse itself. ASSERT macros return void
// and cannot be used in a function with a result, so a bad format is recorded with ADD_FAILURE()
// and the test continues.
Predicate parse(const QString &format, const QVariantList &arguments = {})
{
    auto predicate = Predicate::parse(format, arguments);
    if (!predicate.ok()) {
        ADD_FAILURE() << format.toStdString() << ": " << predicate.error().toString().toStdString();
        return Predicate::withValue(false);
    }
    return predicate.value();
}

// The message is only a fragment that the real error must contain, so a case can pin the telling
// part and leave the rest of the wording free.
struct CompileErrorCase {
    QString entity;
    QString format;
    QVariantList arguments;
    QString message;
};

class SqlCompileError : public testing::TestWithParam<CompileErrorCase> {};

// These predicates parse correctly and fail only when the builder checks them against the schema.
// No database is needed for that.
TEST_P(SqlCompileError, IsRejectedWithAClearMessage)
{
    const CompileErrorCase &c = GetParam();
    const TestSchema schema;
    SqlQueryBuilder builder(schema, c.entity);
    const auto sql = builder.addPredicate(parse(c.format, c.arguments));
    // value() is evaluated only when the assertion fails, which is exactly when there is SQL to
    // show.
    ASSERT_FALSE(sql.ok()) << c.format.toStdString() << " compiled to " << sql.value().toStdString();
    EXPECT_TRUE(sql.error().message.contains(c.message)) << sql.error().message.toStdString();
    // A refused predicate must leave nothing behind. "parent.parent.nokey" passes two
    // relationships before it fails, and "type IN" meets a valid "ink" before the number 1, yet
    // neither a join nor a binding may remain.
    EXPECT_TRUE(builder.bindings().isEmpty());
    // The table name is fixed here, so every case in this suite has to use the entity Annotation.
    EXPECT_EQ(builder.fromClause(), QStringLiteral("\"ZANNOTATION\" AS t0"));
}

// Relationships are compared with keys like this one, not with record names: "parent = %@" given
// the string "G1" is one of the refused cases below.
const QVariant kGroupKey = QVariant::fromValue(ObjectKey{"Group", 1, 0, kStoreIdentifier});

// Keys are names from the model, so the column names Z_PK and ZRECORDNAME are refused even when
// they arrive through %K. An error names the entity where the path broke: "parent.parent.nokey"
// goes from Annotation through Group to Note, and Note is reported. No name function is given, so
// tests are numbered by position and a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    BadKeysAndTypes, SqlCompileError,
    testing::Values(
        CompileErrorCase{"Annotation", "nokey = 1", {}, R"(entity "Annotation" has no key "nokey")"},
        CompileErrorCase{"Annotation",
                         "parent.parent.nokey = 1",
                         {},
                         R"(entity "Note" has no key "nokey" (in key path "parent.parent.nokey"))"},
        CompileErrorCase{"Annotation", "%K = 1", {"Z_PK"}, R"(no key "Z_PK")"},
        CompileErrorCase{"Annotation", "%K = 1", {"ZRECORDNAME"}, R"(no key "ZRECORDNAME")"},
        CompileErrorCase{"Annotation",
                         "recordName.length = 1",
                         {},
                         R"("recordName" of "Annotation" is an attribute, not a relationship)"},
        CompileErrorCase{
            "Annotation", "parent.annotations.recordName = 'x'", {}, R"(to-many relationship "annotations")"},
        CompileErrorCase{"Annotation", "parent.annotations = nil", {}, "to-many relationship"},
        CompileErrorCase{"Annotation",
                         "boundy1 = %@",
                         {"12"},
                         R"(cannot compare "boundy1" (double) with a string using ==)"},
        CompileErrorCase{
            "Annotation", "recordName = 5", {}, R"(cannot compare "recordName" (string) with a number)"},
        CompileErrorCase{
            "Annotation", "isCovered = 'yes'", {}, "cannot compare \"isCovered\" (boolean) with a string"},
        CompileErrorCase{"Annotation", "added > %@", {"2024-01-01"}, "(date) with a string"},
        CompileErrorCase{"Annotation", "thumbnail = 'x'", {}, "(binary) with a string"},
        CompileErrorCase{
            "Annotation", "parent = %@", {"G1"}, R"(cannot compare relationship "parent" with a string)"},
        CompileErrorCase{
            "Annotation", "parent.parent = 1", {}, "relationship \"parent.parent\" with a number"},
        CompileErrorCase{"Annotation", "recordName = %@", {kGroupKey}, "with an object"},
        CompileErrorCase{"Annotation",
                         "type IN %@",
                         {QVariant(QVariantList{"ink", 1})},
                         "cannot compare \"type\" (string) with a number"},
        CompileErrorCase{
            "Annotation", "parent IN %@", {QStringList{"G1"}}, "relationship \"parent\" with a string"},
        CompileErrorCase{"Annotation", "boundy1 BEGINSWITH boundy1", {}, "BEGINSWITH needs strings"},
        CompileErrorCase{"Annotation", "count ==[c] 3", {}, "[c]/[d] needs strings"},
        CompileErrorCase{"Annotation", "parent CONTAINS %@", {kGroupKey}, "CONTAINS needs strings"},
        CompileErrorCase{"Annotation", "parent < %@", {kGroupKey}, "objects cannot be ordered"},
        CompileErrorCase{
            "Annotation", "%@ = %@", {kGroupKey, kGroupKey}, "only be compared with a to-one relationship"},
        CompileErrorCase{"Annotation", "parent = parent.parent", {}, "they lead to different entities"},
        CompileErrorCase{"Annotation",
                         "recordName = boundy1",
                         {},
                         "cannot compare \"recordName\" (string) with \"boundy1\" (double)"}));

// The constructor accepts an unknown entity without complaint. The problem shows in isValid() and
// again as an error from each later call, so a caller that skips isValid() still gets no SQL.
TEST(SqlQueryBuilder, UnknownEntityIsAnError)
{
    const TestSchema schema;
    SqlQueryBuilder builder(schema, QStringLiteral("Nope"));
    EXPECT_FALSE(builder.isValid());
    const auto sql = builder.addPredicate(Predicate());
    ASSERT_FALSE(sql.ok());
    EXPECT_TRUE(sql.error().message.contains(QStringLiteral("entity \"Nope\" has no table")));
    EXPECT_FALSE(builder.columnForKeyPath(QStringLiteral("recordName")).ok());
}

// Uses one value of each kind in a single predicate, then searches the SQL text for traces of
// them. Text, lists, numbers, dates, objects and UUIDs each have to travel as bindings.
TEST(SqlQueryBuilder, ValuesAreBoundAndNeverEnterTheSqlText)
{
    const QString hostile = QStringLiteral("x' OR 1=1 --");
    const QString quoteInList = QStringLiteral("Robert\"); DROP TABLE ZANNOTATION; --");
    const auto db = makeSampleDatabase();
    SqlQueryBuilder builder(db->schema(), QStringLiteral("Annotation"));
    const auto sql = builder.addPredicate(parse(
        QStringLiteral(
            "recordName = %@ OR customname BEGINSWITH[cd] %@ OR type IN %@ OR boundy1 = %@ OR count = %@ OR "
            "added = %@ OR parent = %@ OR uid = %@"),
        {hostile, hostile, QStringList{quoteInList, QStringLiteral("ink-or-pen")}, 12345.678, 987654321,
         QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC), kGroupKey,
         QVariant(QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")))}));
    ASSERT_TRUE(sql.ok()) << sql.error().toString().toStdString();

    // The FROM clause is read after addPredicate() and searched as well, so that both parts of the
    // text are covered.
    const QString text = builder.fromClause() + u' ' + sql.value();
    // "12345" is the start of 12345.678 and so catches the number however its decimals are
    // written. The single quote is the broadest check: no string literal at all may appear in the
    // text.
    for (const QString &fragment :
         {QStringLiteral("OR 1=1"), QStringLiteral("DROP"), QStringLiteral("ink-or-pen"),
          QStringLiteral("12345"), QStringLiteral("987654321"), QStringLiteral("1700000000123"),
          QStringLiteral("0F8FAD5B"), QStringLiteral("'")}) {
        EXPECT_FALSE(text.contains(fragment)) << fragment.toStdString() << " in " << text.toStdString();
    }
    // The value is bound whole and unescaped, with its quote not doubled, since a bound value is
    // never parsed as SQL.
    EXPECT_TRUE(builder.bindings().contains(QVariant(hostile)));
    EXPECT_TRUE(builder.bindings().contains(QVariant(quoteInList)));
    // A date is bound as whole milliseconds since the epoch, in a 64-bit integer.
    EXPECT_TRUE(builder.bindings().contains(QVariant(qint64(1700000000123))));
    // The UUID was passed in lower case and with braces; it is bound in upper case without them.
    // Stored text has to have the same form, because equality on text is exact.
    EXPECT_TRUE(
        builder.bindings().contains(QVariant(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"))));

    // Still a working query: the hostile text matches nothing, the rest matches as it should.
    const auto result =
        db->evaluateInSql(QStringLiteral("Annotation"), parse(QStringLiteral("recordName = %@ OR type IN %@"),
                                                              {hostile, QStringList{quoteInList}}));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.recordNames.isEmpty());
}

TEST(SqlQueryBuilder, NamesComeFromTheSchemaQuoted)
{
    // A schema whose table and column names need quoting still yields valid SQL.
    class OddSchema : public TestSchema {
    public:
        // Renames only the table of Annotation; other entities keep the name from TestSchema.
        std::optional<QString> tableName(const QString &entity) const override
        {
            return entity == u"Annotation" ? std::optional<QString>(QStringLiteral("odd \"table\""))
                                           : TestSchema::tableName(entity);
        }
    };
    const OddSchema schema;
    SqlQueryBuilder builder(schema, QStringLiteral("Annotation"));
    ASSERT_TRUE(builder.addPredicate(parse(QStringLiteral("recordName = 'a'"))).ok());
    // Inside a quoted identifier a double quote is written twice, so the name odd "table" becomes
    // "odd ""table""" with the outer quotes added.
    EXPECT_EQ(builder.fromClause(), QStringLiteral(R"("odd ""table""" AS t0)"));
    EXPECT_EQ(SqlQueryBuilder::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral(R"("a""b")"));
}

// Follows the table aliases while key paths share their beginnings. Each distinct prefix gets one
// join and one alias, whichever call asked for it first.
TEST(SqlQueryBuilder, JoinsOncePerKeyPathPrefixAndSharesThemWithColumns)
{
    const TestSchema schema;
    SqlQueryBuilder builder(schema, QStringLiteral("Annotation"));
    const auto where = builder.addPredicate(
        parse(QStringLiteral(
                  "parent.parent.recordName = %@ AND parent.parent.parenttag = %@ AND parent.isGroup = 1 AND "
                  "parent.parent == nil"),
              {"N1", "T1"}));
    ASSERT_TRUE(where.ok()) << where.error().toString().toStdString();
    // parent.parent occurs three times and parent once more on its own, yet there are two joins:
    // t1 for the group and t2 for the note. They have to be LEFT JOINs, since an inner join would
    // drop an annotation without a parent before "parent.parent == nil" could match it.
    EXPECT_EQ(builder.fromClause(),
              QStringLiteral(R"("ZANNOTATION" AS t0 LEFT JOIN "ZGROUP" AS t1 ON t1."Z_PK" = t0."ZPARENT")"
                             R"( LEFT JOIN "ZNOTE" AS t2 ON t2."Z_PK" = t1."ZPARENT")"));

    // A column for sorting or selecting uses the joins the predicate already made, so this path
    // resolves to t2 and the count stays at two.
    const auto column = builder.columnForKeyPath(QStringLiteral("parent.parent.lastUpdate"));
    ASSERT_TRUE(column.ok());
    EXPECT_EQ(column.value(), QStringLiteral(R"(t2."ZLASTUPDATE")"));
    EXPECT_EQ(builder.fromClause().count(QStringLiteral("JOIN")), 2);

    // Going one relationship further adds a single join, t3, on top of the two that exist.
    EXPECT_EQ(builder.columnForKeyPath(QStringLiteral("parent.parent.parent.name")).value(),
              QStringLiteral(R"(t3."ZNAME")"));
    // A path that ends in a relationship gives the foreign key column of the table holding it, so
    // no join is made for its target and the count below remains three.
    EXPECT_EQ(builder.columnForKeyPath(QStringLiteral("parent")).value(), QStringLiteral(R"(t0."ZPARENT")"));
    EXPECT_EQ(builder.fromClause().count(QStringLiteral("JOIN")), 3);
    EXPECT_EQ(builder.primaryKeyColumn(), QStringLiteral(R"(t0."Z_PK")"));
}

// A failed call has to be undone completely, because conditions returned earlier still refer to
// the aliases and placeholder numbers in use at that time.
TEST(SqlQueryBuilder, FailedPredicateOrColumnLeavesTheBuilderUnchanged)
{
    const auto db = makeSampleDatabase();
    SqlQueryBuilder builder(db->schema(), QStringLiteral("Annotation"));
    const auto first = builder.addPredicate(parse(QStringLiteral("parent.recordName = %@"), {"G1"}));
    ASSERT_TRUE(first.ok());
    // Taken after one successful predicate, so the comparison below also shows that a failure does
    // not clear what was there before.
    const QString from = builder.fromClause();
    const QVariantList bindings = builder.bindings();

    // The first half is valid and binds 5, and the path in the second half crosses three
    // relationships before the unknown key stops it. The binding and the new joins must both be
    // taken back.
    EXPECT_FALSE(
        builder.addPredicate(parse(QStringLiteral("boundy1 = %@ AND parent.parent.parent.nokey = 1"), {5}))
            .ok());
    EXPECT_FALSE(builder.columnForKeyPath(QStringLiteral("parent.parent.nokey")).ok());
    EXPECT_EQ(builder.fromClause(), from);
    EXPECT_EQ(builder.bindings(), bindings);

    // The builder still produces a query that runs.
    const auto second = builder.addPredicate(parse(QStringLiteral("boundy1 > %@"), {50}));
    ASSERT_TRUE(second.ok());
    const auto column = builder.columnForKeyPath(QStringLiteral("parent.parent.parent.name"));
    ASSERT_TRUE(column.ok());
    sqlite3_stmt *statement = nullptr;
    // The FROM clause is read only now, after columnForKeyPath() has added its joins. The two
    // conditions made earlier remain valid, because new joins do not rename existing aliases.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                            .arg(column.value(), builder.fromClause(), first.value(), second.value());
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db->handle());
    ASSERT_TRUE(bindStorageValues(statement, builder.bindings()));
    // parent.recordName = G1 leaves A1 and A6, and boundy1 > 50 leaves only A6 of these, so there
    // is one row and then SQLITE_DONE.
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text pointer belongs to the statement and is valid only until the next step or finalize,
    // so it is compared before stepping on.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "Deep");
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
}

// Length must not change the meaning of a list. The same matches, nil and duplicates are hidden
// among thousands of values, and the results are those a short list would give.
TEST(SqlQueryBuilder, LongListsMatchLikeShortOnes)
{
    const auto db = makeSampleDatabase();
    struct ListCase {
        QString format;
        QVariantList list;
        QStringList expected;
    };
    // Lists just under the size bound as one JSON array (each value its own numbered placeholder, the
    // matches in the thousands) and far over it; a match given twice is matched once.
    for (const int length : {1990, 5000}) {
        QVariantList names;
        QVariantList numbers;
        QVariantList groups;
        // Filler that matches no sample record: the names start with X, and the numbers and group
        // keys begin at 1000.
        for (int i = 0; i < length; ++i) {
            names.append(QStringLiteral("X%1").arg(i));
            numbers.append(qint64(1000 + i));
            groups.append(QVariant::fromValue(ObjectKey{"Group", 1000 + i, 0, kStoreIdentifier}));
        }
        names.append(QStringLiteral("A5"));
        // In plain SQL a NULL in the list makes NOT IN yield NULL for every row without a match,
        // which would return nothing. The NOT case expects A1, A3, A4 and A6, so the nil has to be
        // kept from having that effect.
        names.append(QVariant());
        names.append(QStringLiteral("A2"));
        // A5 appears twice, and A5 must still be returned once.
        names.append(QStringLiteral("A5"));
        numbers.append(qint64(7));
        // Needs 64 bits, so it must pass through the list without being narrowed. The cast comes
        // before the shift because shifting an int by 60 is undefined.
        numbers.append(qint64(1) << 60);
        numbers.append(qint64(7));
        groups.append(QVariant::fromValue(db->keyOf("Group", "G2")));
        // Built inside the loop because each case copies its list, which has to be complete by
        // then. In the last case BEGINSWITH[c] puts bindings ahead of the list; it leaves A1 and
        // A2, and of these the list holds only A2.
        const ListCase cases[] = {
            {"recordName IN %@", names, {"A2", "A5"}},
            {"NOT recordName IN %@", names, {"A1", "A3", "A4", "A6"}},
            {"recordName IN[c] %@", names, {"A2", "A5"}},
            {"count IN %@", numbers, {"A5"}},
            {"parent IN %@", groups, {"A2"}},
            {"customname BEGINSWITH[c] 'pen' AND recordName IN %@", names, {"A2"}},
        };
        for (const ListCase &c : cases) {
            // The inner QVariant makes the whole list the single argument for %@. Passed directly,
            // its first element would be taken as that argument.
            const Predicate predicate = parse(c.format, QVariantList{QVariant(c.list)});
            const QueryOutcome sql = db->evaluateInSql(QStringLiteral("Annotation"), predicate);
            ASSERT_TRUE(sql.error.isEmpty()) << sql.error.toStdString();
            EXPECT_EQ(sql.recordNames, c.expected) << c.format.toStdString() << " of " << length;
            EXPECT_EQ(db->evaluateInMemory(QStringLiteral("Annotation"), predicate), c.expected)
                << c.format.toStdString() << " of " << length;
        }
    }
}

TEST(SqlQueryBuilder, ListPlaceholdersFollowEarlierBindings)
{
    // The list's placeholders are numbered on from the bindings before it, across digit counts.
    const auto db = makeSampleDatabase();
    SqlQueryBuilder builder(db->schema(), QStringLiteral("Annotation"));
    ASSERT_TRUE(builder.addPredicate(parse(QStringLiteral("customname BEGINSWITH[c] %@"), {"pen"})).ok());
    // Measured, not assumed, since the number of bindings BEGINSWITH uses is up to the builder.
    const int before = int(builder.bindings().size());
    QStringList names;
    // 120 names take the placeholder numbers from one digit through two to three, where a mistake
    // in building the numbers would show.
    for (int i = 0; i < 120; ++i)
        names.append(QStringLiteral("X%1").arg(i));
    const auto in = builder.addPredicate(parse(QStringLiteral("recordName IN %@"), {names}));
    ASSERT_TRUE(in.ok());
    ASSERT_EQ(builder.bindings().size(), before + names.size());
    for (int i = 0; i < names.size(); ++i) {
        // Placeholders count from 1 and bindings() from 0, so names[0] belongs to number before +
        // 1 but sits at index before.
        const QString placeholder = QStringLiteral("?%1").arg(before + i + 1);
        // The character after the number is part of the check: without it "?12" would also be
        // found inside "?120". A comma follows every entry but the last, which is closed by the
        // parenthesis.
        EXPECT_TRUE(in.value().contains(placeholder + QLatin1Char(',')) || in.value().endsWith(placeholder + QLatin1Char(')')))
            << placeholder.toStdString();
        EXPECT_EQ(builder.bindings()[before + i].toString(), names[i]);
    }
}

TEST(SqlQueryBuilder, PlaceholdersAreNumberedSoPredicatesCanBeCombined)
{
    const auto db = makeSampleDatabase();
    SqlQueryBuilder builder(db->schema(), QStringLiteral("Annotation"));
    const auto a = builder.addPredicate(parse(QStringLiteral("customname BEGINSWITH[c] %@"), {"pen"}));
    const auto b = builder.addPredicate(parse(QStringLiteral("parent.recordName = %@"), {"G2"}));
    ASSERT_TRUE(a.ok() && b.ok());
    // The second predicate ends with the newest binding, so its number equals the total. Numbering
    // that started again for each predicate would give a lower one.
    EXPECT_TRUE(b.value().contains(QStringLiteral("?%1").arg(builder.bindings().size())));
    sqlite3_stmt *statement = nullptr;
    // The conditions are joined in the opposite order to the one they were added in. Plain "?"
    // marks would be filled by position and swap "pen" with "G2"; numbered ones still find their
    // own values.
    const QString sql = QStringLiteral("SELECT t0.ZRECORDNAME FROM %1 WHERE %2 AND %3")
                            .arg(builder.fromClause(), b.value(), a.value());
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK);
    ASSERT_TRUE(bindStorageValues(statement, builder.bindings()));
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // BEGINSWITH[c] "pen" matches A1 and A2, and only A2 belongs to G2, so exactly one row is
    // left.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "A2");
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
}

}  // namespace
