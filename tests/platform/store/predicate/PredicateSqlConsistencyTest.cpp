// One table of predicates over the sample model, run in memory and as SQL against SQLite; both must
// give the expected rows.

#include "TestModel.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QUuid>

using namespace predicatetest;

namespace {

// One row of the shared table. Both evaluators get the same entity, format and arguments, so a row
// states what the predicate means, not how one side computes it.
struct Case {
    const char *name;
    QString entity;
    // Each %@ takes the next argument as a value and each %K takes the next one as a key path, so
    // the arguments must follow the order of the placeholders in this text.
    QString format;
    // Record names standing for objects are written "@Entity:recordName" and become ObjectKeys.
    QVariantList arguments;
    // Compared as a list, not a set: a missing row, a row returned twice or a different order
    // fails the case. For that reason the names are written in ascending order.
    QStringList expected;
};

// A trailing Z makes the time UTC and the milliseconds are kept, which the .250 rows depend on.
// Text that cannot be parsed gives an invalid QDateTime instead of an error, so a typing mistake
// shows up only as wrong rows.
QVariant date(const char *iso)
{
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs);
}

// The tables are built before a database exists, so a row cannot hold a real key yet. This leaves
// a marked string, "Group:G1" becoming "@Group:G1", for resolveObjects() to replace at run time.
QVariant object(const char *reference)
{
    return QString(QStringLiteral("@") + QLatin1String(reference));
}

// Replaces each marked string with the key of that record and returns other values untouched.
// "@Group:G1" loses its first character, splits into "Group" and "G1", and becomes
// db.keyOf("Group", "G1"). An ordinary string argument must therefore not begin with "@", and a
// marked one needs its colon, because both parts are read by index.
QVariant resolveObjects(const TestDatabase &db, const QVariant &value)
{
    // Only an exact QVariantList is walked, and the recursion reaches objects inside the list of
    // an IN argument. A QStringList has another type and passes through whole, so object
    // references have to be put in a QVariantList.
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list;
        for (const QVariant &element : value.toList()) {
            list.append(resolveObjects(db, element));
        }
        return list;
    }
    if (value.metaType().id() == QMetaType::QString && value.toString().startsWith(u'@')) {
        const QStringList parts = value.toString().mid(1).split(u':');
        return QVariant::fromValue(db.keyOf(parts.at(0), parts.at(1)));
    }
    return value;
}

// These keys are given directly because no sample record has them. This one has 0 where the two
// below have 1, and 77 where they have 0. It must equal no parent, so "parent != %@" with it is
// expected to return all six annotations, A4 with its nil parent included.
const store::ObjectKey kUnsavedGroup{QStringLiteral("Group"), 0, 77, kStoreIdentifier};
// Has the entity and number of an ordinary group key and differs only in the store identifier, so
// the case using it fails if a comparison looks at the number alone.
const store::ObjectKey kGroupOfOtherStore{QStringLiteral("Group"), 1, 0, QStringLiteral("STORE-2")};
// The parent of an annotation is a Group. A Note key with the number 1 must match nothing,
// although the bare number could equal a stored foreign key.
const store::ObjectKey kNoteWithGroupKey{QStringLiteral("Note"), 1, 0, kStoreIdentifier};

// Has to stay above kCases: objects in one source file are initialised in order of definition, and
// kCases copies this list and the keys above while it is being built.
const QStringList kAllAnnotations{"A1", "A2", "A3", "A4", "A5", "A6"};

// Nil follows two-valued logic here. It is unequal to any value, so "parenttag != T1" returns N2,
// whose tag is nil, along with N4. An ordering comparison with nil is false, and NOT turns that
// into true. An IN list is wrapped in QVariant(...) so that it stays one argument; bare nested
// braces could be taken as the argument list itself.
const Case kCases[] = {
    // Equality and key paths
    {"record name", "Annotation", "recordName = %@", {"A1"}, {"A1"}},
    {"two blanks before the placeholder", "Annotation", "recordName =  %@", {"A2"}, {"A2"}},
    {"no match", "Annotation", "recordName == %@", {"nothing"}, {}},
    {"parent record name", "Annotation", "parent.recordName = %@", {"G1"}, {"A1", "A6"}},
    {"parent is object", "Annotation", "parent = %@", {object("Group:G1")}, {"A1", "A6"}},
    {"parent IN objects",
     "Annotation",
     "parent IN %@",
     {QVariant(QVariantList{object("Group:G1"), object("Group:G3")})},
     {"A1", "A3", "A6"}},
    {"parent is nil", "Annotation", "parent == nil", {}, {"A4"}},
    {"parent is not nil", "Annotation", "parent != nil", {}, {"A1", "A2", "A3", "A5", "A6"}},
    {"nil relationship on the way",
     "Annotation",
     "parent.parent == nil OR parent.parent.recordName != %@",
     {"N1"},
     {"A3", "A4", "A5"}},
    {"!= through nil relationship",
     "Annotation",
     "parent.parent.recordName != %@",
     {"N1"},
     {"A3", "A4", "A5"}},
    {"four-level key path",
     "Annotation",
     "parent.parent.parent.parent.recordName = %@",
     {"F2"},
     {"A1", "A2", "A6"}},
    {"parent's parent of folder", "Folder", "parent.parent == nil", {}, {"F1", "F2"}},
    {"nil attribute", "Note", "parenttag = nil", {}, {"N2"}},
    {"nil argument", "Note", "parenttag = %@", {QVariant()}, {"N2"}},
    {"nil attribute is unequal", "Note", "parenttag != %@", {"T1"}, {"N2", "N4"}},
    {"key path compared with key path (nil equals nil)",
     "Annotation",
     "connector1recordname = connector2recordname",
     {},
     {"A3", "A4", "A5", "A6"}},
    {"either connector",
     "Annotation",
     "connector1recordname = %@ OR connector2recordname = %@",
     {"A2", "A2"},
     {"A1", "A2"}},
    {"%K twice",
     "Annotation",
     "%K = %@ AND %K = %@",
     {"type", "ink", "parent.recordName", "G1"},
     {"A1", "A6"}},

    // Numbers, booleans, dates
    {"range on a note",
     "Annotation",
     "parent.parent.recordName = %@ AND boundy1 >= %@ AND boundy1 < %@",
     {"N1", 10.5, 200},
     {"A1", "A2"}},
    {"&& mixed with AND",
     "Annotation",
     "parent.parent.recordName = %@ && boundy1 >= %@ AND boundy1 < %@",
     {"N1", 10, 200.25},
     {"A1", "A2"}},
    {"bool argument on a parent",
     "Annotation",
     "parent.parent.recordName == %@ AND parent.isGroup == %@",
     {"N1", true},
     {"A1", "A6"}},
    {"number 0 matches false",
     "Annotation",
     "parent.parent.recordName == %@ AND parent.isGroup == %@",
     {"N1", 0},
     {"A2"}},
    {"literal 0 for a bool", "Note", "parenttag = %@  AND isNotebook = 0", {"T1"}, {"N1", "N3"}},
    {"bool literal TRUE", "Note", "isNotebook == TRUE", {}, {"N2", "N4"}},
    {"bool != 1 includes nil", "Group", "isGroup != 1", {}, {"G2", "G3", "G4"}},
    {"isGroup false under a note",
     "Group",
     "parent.recordName == %@ AND isGroup = %@",
     {"N1", false},
     {"G2"}},
    {"grouped ORs",
     "Annotation",
     "parent.recordName == %@ AND (isCovered == %@ || isCoveredHidden == %@) AND (isCovered == %@ || "
     "isCoveredHidden "
     "== %@)",
     {"G2", true, true, false, false},
     {"A2"}},
    {"integer compared with a real", "Annotation", "count = 3.0", {}, {"A6"}},
    {"integer greater than a real", "Annotation", "count > %@", {2.5}, {"A5", "A6"}},
    {"real equal to an integer literal", "Annotation", "boundy1 = 100", {}, {"A2"}},
    {"negative literal", "Annotation", "boundy1 < -4.5", {}, {"A3"}},
    {"float attribute", "Annotation", "scale > %@", {1.0}, {"A1"}},
    {"16-bit integer", "Group", "order < %@", {0}, {"G2"}},
    {"ordering against nil is false", "Annotation", "boundy1 <= %@", {QVariant()}, {}},
    {"ordering with a nil attribute is false", "Annotation", "count < 100", {}, {"A2", "A5", "A6"}},
    {"date after", "Note", "lastUpdate > %@", {date("2024-03-01T00:00:00Z")}, {"N2"}},
    {"date at millisecond precision", "Note", "lastUpdate >= %@", {date("2024-06-01T12:00:00.250Z")}, {"N2"}},
    {"date just after", "Note", "lastUpdate > %@", {date("2024-06-01T12:00:00.250Z")}, {}},
    {"date with an offset", "Note", "deletedDate <= %@", {date("2023-11-30T22:00:00Z")}, {"N3"}},
    {"key path with a date",
     "Annotation",
     "parent.parent.recordName = %@ AND added <= %@",
     {"N1", date("2024-01-01T10:00:00Z")},
     {"A1", "A6"}},
    {"uuid",
     "Annotation",
     "uid = %@",
     {QVariant(QUuid(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}")))},
     {"A1"}},
    {"binary", "Annotation", "thumbnail = %@", {QByteArray("\x01\x02", 2)}, {"A1"}},
    {"empty binary is not nil", "Annotation", "thumbnail != nil", {}, {"A1", "A5"}},

    // Strings
    {"BEGINSWITH is case and accent sensitive", "Annotation", "customname BEGINSWITH %@", {"Pen"}, {"A1"}},
    {"BEGINSWITH[c]", "Annotation", "customname BEGINSWITH[c] %@", {"pen"}, {"A1", "A2"}},
    {"BEGINSWITH[d]", "Annotation", "customname BEGINSWITH[d] %@", {"Pen"}, {"A1", "A5"}},
    {"BEGINSWITH[cd]", "Annotation", "customname beginswith[cd] %@", {"PEN"}, {"A1", "A2", "A5"}},
    {"BEGINSWITH empty matches every string",
     "Annotation",
     "customname BEGINSWITH %@",
     {""},
     {"A1", "A2", "A3", "A5", "A6"}},
    {"CONTAINS", "Annotation", "customname CONTAINS %@", {"o"}, {"A2", "A6"}},
    {"CONTAINS text outside the BMP",
     "Annotation",
     "customname CONTAINS %@",
     {QStringLiteral("\U0001F600")},
     {"A6"}},
    {"ENDSWITH[c]", "Annotation", "customname ENDSWITH[c] %@", {"IL"}, {"A5"}},
    {"ENDSWITH is case sensitive", "Annotation", "customname ENDSWITH %@", {"IL"}, {}},
    {"%K BEGINSWITH", "Annotation", "%K BEGINSWITH %@", {"customname", "St"}, {"A6"}},
    {"==[c]", "Note", "title ==[c] %@", {"CAFÉ"}, {"N1"}},
    {"==[d] matches decomposed text", "Note", "title ==[d] %@", {"Cafe"}, {"N1", "N4"}},
    {"==[cd]", "Note", "title ==[cd] %@", {"CAFE"}, {"N1", "N2", "N4"}},
    {"plain == does not normalise", "Note", "title == %@", {"Café"}, {"N1"}},
    {"!=[c] includes nil", "Annotation", "type !=[c] %@", {"INK"}, {"A2", "A3", "A4"}},
    {"string != includes nil",
     "Annotation",
     "customname != %@",
     {QStringLiteral("Stylo \U0001F600")},
     {"A1", "A2", "A3", "A4", "A5"}},
    {"code point order beyond the BMP", "Annotation", "customname > %@", {QStringLiteral("\uFF21")}, {}},
    {"code point order: emoji above U+FF21",
     "Annotation",
     "customname >= %@",
     {QStringLiteral("Stylo \uFF21")},
     {"A2", "A3", "A6"}},
    {"upper case sorts before lower case", "Annotation", "customname < %@", {"a"}, {"A1", "A5", "A6"}},
    {"quoted literal", "Annotation", "type == 'ink' AND customname == \"Pen fine\"", {}, {"A1"}},

    // IN
    {"type IN strings",
     "Annotation",
     "parent.parent.recordName = %@ and type IN %@",
     {"N1", QStringList{"ink", "image"}},
     {"A1", "A6"}},
    {"IN[c]", "Annotation", "type IN[c] %@", {QVariant(QVariantList{"INK"})}, {"A1", "A5", "A6"}},
    {"recordName IN", "Annotation", "recordName IN %@", {QStringList{"A1", "A3", "zzz"}}, {"A1", "A3"}},
    {"IN empty list", "Annotation", "recordName IN %@", {QStringList{}}, {}},
    {"NOT IN empty list", "Annotation", "NOT recordName IN %@", {QStringList{}}, kAllAnnotations},
    {"IN with nil in the list never matches nil",
     "Annotation",
     "type IN %@",
     {QVariant(QVariantList{QVariant(), "text"})},
     {"A2"}},
    {"NOT IN includes nil", "Annotation", "NOT type IN %@", {QStringList{"ink"}}, {"A2", "A3", "A4", "A5"}},
    {"numbers IN", "Annotation", "count IN %@", {QVariant(QVariantList{2, 3.0, 99})}, {"A2", "A6"}},
    {"unsaved object IN",
     "Annotation",
     "parent IN %@",
     {QVariant(QVariantList{QVariant::fromValue(kUnsavedGroup)})},
     {}},
    {"object of another store", "Annotation", "parent = %@", {QVariant::fromValue(kGroupOfOtherStore)}, {}},
    {"object of another entity with the same key",
     "Annotation",
     "parent = %@",
     {QVariant::fromValue(kNoteWithGroupKey)},
     {}},
    {"!= unsaved object includes nil",
     "Annotation",
     "parent != %@",
     {QVariant::fromValue(kUnsavedGroup)},
     kAllAnnotations},

    // NOT, constants
    {"NOT BEGINSWITH includes nil",
     "Annotation",
     "NOT customname BEGINSWITH %@",
     {"Pen"},
     {"A2", "A3", "A4", "A5", "A6"}},
    {"NOT over ordering includes nil", "Annotation", "NOT (boundy1 > %@)", {50}, {"A1", "A3", "A4", "A5"}},
    {"! and double NOT", "Annotation", "!(NOT (boundy1 > 50))", {}, {"A2", "A6"}},
    {"NOT over OR with nil",
     "Annotation",
     "NOT (parent.parent.recordName = %@ OR count > 2)",
     {"N1"},
     {"A3", "A4"}},
    {"TRUEPREDICATE", "Annotation", "TRUEPREDICATE", {}, kAllAnnotations},
    {"FALSEPREDICATE", "Annotation", "FALSEPREDICATE", {}, {}},
    {"NOT FALSEPREDICATE", "Annotation", "NOT FALSEPREDICATE", {}, kAllAnnotations},
    {"constant comparison", "Annotation", "%@ = %@", {"x", "x"}, kAllAnnotations},
    {"nil = nil", "Annotation", "nil == nil", {}, kAllAnnotations},
};

// All cases share one database, since building it for every row of the table would only repeat
// work. A case must therefore leave the records as it found them.
class PredicateSqlConsistency : public testing::TestWithParam<Case> {
protected:
    // release() hands the database over to the raw static pointer, so from here
    // TearDownTestSuite() is responsible for deleting it.
    static void SetUpTestSuite() { s_db = makeSampleDatabase().release(); }
    static void TearDownTestSuite()
    {
        delete s_db;
        // Leaves no dangling pointer between runs; with --gtest_repeat the suite is set up again
        // and gets a new database.
        s_db = nullptr;
    }
    static TestDatabase *s_db;
};

TestDatabase *PredicateSqlConsistency::s_db = nullptr;

TEST_P(PredicateSqlConsistency, MemoryAndSqlGiveTheExpectedRows)
{
    const Case &c = GetParam();
    // The argument list is itself passed as a QVariant, so the list branch of resolveObjects()
    // handles the outermost level too and toList() unpacks the result.
    const QVariantList arguments = resolveObjects(*s_db, c.arguments).toList();
    const auto predicate = store::Predicate::parse(c.format, arguments);
    // Fatal, because the lines below call value(), which has nothing to return after a failed
    // parse.
    ASSERT_TRUE(predicate.ok()) << predicate.error().toString().toStdString();

    // Text must be ordered by code point here, which is not how QString compares. In UTF-16 units
    // the emoji U+1F600 starts with 0xD83D and falls below U+FF21, but by code point it lies
    // above. The row "code point order: emoji above U+FF21" expects A6 and so tells the two apart.
    const QStringList inMemory = s_db->evaluateInMemory(c.entity, predicate.value());
    // SQL has three-valued logic: for A4, whose boundy1 is NULL, a plain NOT (boundy1 > 50) gives
    // NULL and drops the row. The table expects A4 there, so the generated condition has to turn
    // NULL into false before it is negated.
    const QueryOutcome inSql = s_db->evaluateInSql(c.entity, predicate.value());
    // Checked before the rows, because several cases expect none and a query that failed could
    // otherwise pass as an empty result.
    ASSERT_TRUE(inSql.error.isEmpty()) << inSql.error.toStdString();

    // Each side is compared with the table and not with the other side, so a mistake common to
    // both still fails. EXPECT lets one run report both results.
    EXPECT_EQ(inMemory, c.expected) << "in memory: " << predicate->toString().toStdString();
    EXPECT_EQ(inSql.recordNames, c.expected) << "in SQL: " << predicate->toString().toStdString();
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and requires names
// to be unique. Other characters become underscores and the zero-based index is added, so the
// first row is "record_name_0". The index also keeps rows apart whose names differ only in
// punctuation.
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    std::string name;
    for (const char *p = info.param.name; *p; ++p) {
        // The cast matters because isalnum() is undefined for a negative char.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(SharedTable, PredicateSqlConsistency, testing::ValuesIn(kCases), caseName);

struct SortCase {
    const char *name;
    QString entity;
    // The first descriptor decides and later ones break ties; true means ascending. In "two keys",
    // A1 and A6 both have the type "ink", so their order is left to the second descriptor.
    QList<store::SortDescriptor> descriptors;
    QStringList expected;
};

// Nil sorts below every value, so it comes first ascending and last descending. In "key path then
// number", A5 and A4 lead because their parent.parent is nil, and descending boundy1 puts A4,
// which has none, after A5. A6, A2 and A1 follow under N1, again by falling boundy1, and A3 ends
// the list.
const SortCase kSortCases[] = {
    {"number ascending, nil first", "Annotation", {{"boundy1", true}}, {"A4", "A3", "A1", "A5", "A2", "A6"}},
    {"number descending, nil last", "Annotation", {{"boundy1", false}}, {"A6", "A2", "A5", "A1", "A3", "A4"}},
    {"text by code point", "Annotation", {{"customname", true}}, {"A4", "A1", "A5", "A6", "A2", "A3"}},
    {"date descending", "Note", {{"lastUpdate", false}}, {"N2", "N1", "N3", "N4"}},
    {"key path then number",
     "Annotation",
     {{"parent.parent.recordName", true}, {"boundy1", false}},
     {"A5", "A4", "A6", "A2", "A1", "A3"}},
    {"two keys", "Annotation", {{"type", true}, {"added", false}}, {"A4", "A5", "A3", "A1", "A6", "A2"}},
    {"bool then folder key path",
     "Note",
     {{"isNotebook", true}, {"parent.parent.recordName", false}},
     {"N1", "N3", "N2", "N4"}},
};

class SortConsistency : public testing::TestWithParam<SortCase> {};

TEST_P(SortConsistency, MemoryOrderMatchesSqlOrder)
{
    const SortCase &c = GetParam();
    // Each sort case builds its own database, released when the test ends, so this fixture needs
    // no shared state.
    const auto db = makeSampleDatabase();
    const QueryOutcome inSql = db->sortInSql(c.entity, c.descriptors);
    ASSERT_TRUE(inSql.error.isEmpty()) << inSql.error.toStdString();
    // Three routes must agree on one order: sorting in memory, sorting by keys, and ORDER BY in
    // SQLite. Each is checked against the table, so the output shows which one departs from it.
    EXPECT_EQ(db->sortInMemory(c.entity, c.descriptors), c.expected);
    EXPECT_EQ(db->sortByKeys(c.entity, c.descriptors), c.expected);
    EXPECT_EQ(inSql.recordNames, c.expected);
}

// Unlike caseName() this adds no index, so the names in kSortCases must still differ once
// punctuation and blanks have become underscores; GoogleTest rejects duplicates. "two keys"
// becomes "two_keys".
std::string sortCaseName(const testing::TestParamInfo<SortCase> &info)
{
    std::string name;
    for (const char *p = info.param.name; *p; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(SharedTable, SortConsistency, testing::ValuesIn(kSortCases), sortCaseName);

}  // namespace
