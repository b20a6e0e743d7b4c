/*
 * Checks fetchValueRows, which reads rows as plain value lists, against executeForDictionaries on
 * the same request, and checks that it refuses requests that ask for more than plain rows. The
 * data is made with makeNote and saved first, because the fetches read what is in the stores and
 * not the context's pending changes.
 */
#include "TestModel.h"

#include "platform/store/ValueRowsFetch.h"

using namespace store;
using namespace storetest;

namespace {

class ValueRowsFetchTest : public StoreTest {
protected:
    // The order of propertiesToFetch fixes the index of each value: 0 recordName, 1 object ID, 2
    // type, 3 boundy1, 4 linewidth, 5 big. Add new properties at the end, or the checks by index
    // read another column. The format must be valid, as its result is taken unchecked.
    static FetchRequestBase annotationRequest(const QString &format, const QVariantList &arguments)
    {
        FetchRequestBase request;
        request.entityName = QStringLiteral("Annotation");
        request.predicate = makePredicate(format, arguments).value();
        request.propertiesToFetch = {QStringLiteral("recordName"), QLatin1String(kObjectIDProperty), QStringLiteral("type"),
                                     QStringLiteral("boundy1"), QStringLiteral("linewidth"), QStringLiteral("big")};
        return request;
    }
};

// The rows read as lists hold what a dictionary fetch of the same request reads, key by key, across
// stores, nil values included, and without the unsaved changes of the context.
TEST_F(ValueRowsFetchTest, ListsHoldWhatTheDictionaryFetchReadsInTheOrderOfTheProperties)
{
    makeNote(main, QStringLiteral("C"), 4, cloud);
    makeNote(main, QStringLiteral("S"), 3, shared);
    ASSERT_TRUE(main->save().ok());
    // Annotations at 0 keep a nil type, and only those at 20 get a linewidth, so the rows mix set
    // and nil values.
    for (const auto &annotation : fetchAll<Annotation>(main)) {
        if (annotation->boundy1() >= 10)
            annotation->setType(QStringLiteral("/Square"));
        if (annotation->boundy1() == 20)
            annotation->setLinewidth(1.5f);
    }
    ASSERT_TRUE(main->save().ok());
    fetchAll<Annotation>(main).first()->setBoundy1(999);  // unsaved: neither fetch sees it

    const FetchRequestBase request = annotationRequest(QStringLiteral("parent.parent.recordName IN %@ AND boundy1 < %@"),
                                                       {QVariant(QStringList{"C", "S"}), 30.0});
    auto lists = fetchValueRows(*main, request);
    auto dictionaries = main->executeForDictionaries(request);
    ASSERT_TRUE(lists.ok()) << lists.error().message.toStdString();
    ASSERT_TRUE(dictionaries.ok());
    // C has annotations at 0, 10, 20 and 30, S at 0, 10 and 20; boundy1 < 30 drops Annotation.C.3
    // and leaves 3 + 3 rows.
    ASSERT_EQ(lists.value().size(), 6);
    // The request has no sort, so both results are keyed by recordName before they are compared.
    // The names are unique, so no row replaces another.
    QMap<QString, QVariantList> expected;
    for (const QVariantMap &row : dictionaries.value()) {
        QVariantList values;
        for (const QString &property : request.propertiesToFetch)
            values << row.value(property);
        expected.insert(row.value(QStringLiteral("recordName")).toString(), values);
    }
    QMap<QString, QVariantList> read;
    for (const QVariantList &row : lists.value())
        read.insert(row.value(0).toString(), row);
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(read.value(QStringLiteral("Annotation.C.0")).value(2).isValid()) << "a nil value stays nil";
    EXPECT_EQ(read.value(QStringLiteral("Annotation.S.2")).value(4), QVariant::fromValue(1.5f));
    // The object ID leads back to the store, which shows that the annotations followed their
    // folder into shared.
    EXPECT_EQ(read.value(QStringLiteral("Annotation.S.1")).value(1).value<ObjectID>().persistentStore(), shared);
}

TEST_F(ValueRowsFetchTest, RequestsBeyondRowsAsTheyAreAreRefused)
{
    makeNote(main, QStringLiteral("N"), 2);
    ASSERT_TRUE(main->save().ok());
    struct Case {
        const char *name;
        std::function<void(FetchRequestBase &)> change;
    };
    // Each case makes one change to the base request, so a refusal can be traced to that change.
    const Case cases[] = {
        {"an unknown entity", [](FetchRequestBase &r) { r.entityName = QStringLiteral("Nothing"); }},
        {"an unknown key", [](FetchRequestBase &r) { r.propertiesToFetch << QStringLiteral("nothing"); }},
        {"a relationship", [](FetchRequestBase &r) { r.propertiesToFetch << QStringLiteral("parent"); }},
        {"a key path", [](FetchRequestBase &r) { r.propertiesToFetch << QStringLiteral("parent.recordName"); }},
        {"a sort", [](FetchRequestBase &r) { r.sortDescriptors = {{QStringLiteral("boundy1"), true}}; }},
        {"a limit", [](FetchRequestBase &r) { r.fetchLimit = 1; }},
        {"an offset", [](FetchRequestBase &r) { r.fetchOffset = 1; }},
        {"distinct rows", [](FetchRequestBase &r) { r.returnsDistinctResults = true; }},
        {"groups", [](FetchRequestBase &r) { r.propertiesToGroupBy = {QStringLiteral("type")}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request per case keeps the changes from adding up.
        FetchRequestBase request = annotationRequest(QStringLiteral("TRUEPREDICATE"), {});
        c.change(request);
        EXPECT_FALSE(fetchValueRows(*main, request).ok());
    }
    // Annotation has no transient attribute, so this case needs a request on Note.
    FetchRequestBase transient;
    transient.entityName = QStringLiteral("Note");
    transient.propertiesToFetch = {QStringLiteral("scratch")};
    EXPECT_FALSE(fetchValueRows(*main, transient).ok()) << "a transient attribute";
}

}  // namespace
