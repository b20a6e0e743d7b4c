#include "TestModel.h"

using namespace store;
using namespace storetest;

namespace {

// Annotations in two stores with equal sort values and nils: C1..C3 in "Cloud", S1..S3 in "Shared",
// each store's saved in that order.
//        type  order
//   C1   "b"   1
//   C2   nil   2
//   C3   "a"   1
//   S1   "a"   2
//   S2   nil   1
//   S3   "b"   1
class FetchOrderTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        auto inNote = [&](const QString &note, PersistentStore *store, const QList<std::pair<QString, double>> &rows) {
            auto group = makeNote(main, note, 0, store)->groups().first();
            for (int i = 0; i < rows.size(); ++i) {
                auto annotation = main->insertNewObject<Annotation>();
                annotation->setRecordName(QStringLiteral("%1%2").arg(note).arg(i + 1));
                if (!rows[i].first.isEmpty())
                    annotation->setType(rows[i].first);
                annotation->setOrder(rows[i].second);
                annotation->setParent(group);
            }
        };
        inNote(QStringLiteral("C"), cloud, {{QStringLiteral("b"), 1}, {QString(), 2}, {QStringLiteral("a"), 1}});
        inNote(QStringLiteral("S"), shared, {{QStringLiteral("a"), 2}, {QString(), 1}, {QStringLiteral("b"), 1}});
        ASSERT_TRUE(main->save().ok());
    }

    static QString nameOf(const std::shared_ptr<ManagedObject> &object)
    {
        return object->value(QStringLiteral("recordName")).toString();
    }

    // The names of the objects, the IDs and the count the three kinds of fetch give for the request.
    void expectOrder(const FetchRequestBase &request, const QStringList &expected)
    {
        auto objects = main->executeFetch(request);
        ASSERT_TRUE(objects.ok()) << objects.error().message.toStdString();
        QStringList names;
        for (const auto &object : objects.value())
            names << nameOf(object);
        EXPECT_EQ(names, expected);

        auto ids = main->executeForObjectIDs(request);
        ASSERT_TRUE(ids.ok());
        QStringList idNames;
        for (const ObjectID &id : ids.value())
            idNames << nameOf(main->existingObjectWithID(id).value());
        EXPECT_EQ(idNames, expected) << "object IDs";

        auto count = main->count(request);
        ASSERT_TRUE(count.ok());
        EXPECT_EQ(count.value(), expected.size());
    }
};

struct OrderCase {
    const char *name;
    QList<SortDescriptor> sort;
    int offset;
    int limit;
    QStringList expected;
};

QStringList orderNames(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

TEST_F(FetchOrderTest, RowsOfSeveralStoresSortAsOneListWithTiesInStoreAndSaveOrder)
{
    const SortDescriptor orderUp{QStringLiteral("order"), true};
    const SortDescriptor orderDown{QStringLiteral("order"), false};
    const SortDescriptor typeUp{QStringLiteral("type"), true};
    const SortDescriptor typeDown{QStringLiteral("type"), false};
    const QList<OrderCase> cases = {
        {"ascending, ties by store then save", {orderUp}, 0, 0, orderNames("C1 C3 S2 S3 C2 S1")},
        {"descending", {orderDown}, 0, 0, orderNames("C2 S1 C1 C3 S2 S3")},
        {"nil first ascending", {typeUp}, 0, 0, orderNames("C2 S2 C3 S1 C1 S3")},
        {"nil last descending", {typeDown}, 0, 0, orderNames("C1 S3 C3 S1 C2 S2")},
        {"two keys", {typeUp, orderDown}, 0, 0, orderNames("C2 S2 S1 C3 C1 S3")},
        {"offset and limit across stores", {orderUp}, 2, 3, orderNames("S2 S3 C2")},
        {"limit taking from one store", {orderDown}, 0, 1, orderNames("C2")},
        {"offset past the end", {orderUp}, 7, 2, {}},
        {"key path", {{QStringLiteral("parent.parent.name"), false}, orderUp}, 0, 0, orderNames("S2 S3 S1 C1 C3 C2")},
    };
    for (const OrderCase &orderCase : cases) {
        SCOPED_TRACE(orderCase.name);
        FetchRequest<Annotation> request;
        request.sortDescriptors = orderCase.sort;
        request.fetchOffset = orderCase.offset;
        request.fetchLimit = orderCase.limit;
        expectOrder(request, orderCase.expected);
    }
}

TEST_F(FetchOrderTest, UnsavedObjectsMergeIntoTheStoresRows)
{
    auto changed = fetchAll<Annotation>(main, QStringLiteral("recordName = 'C2'")).first();
    changed->setOrder(0);
    auto group = fetchAll<AnnotationGroup>(main, QStringLiteral("recordName = 'AnnotationGroup.S'")).first();
    auto inserted = main->insertNewObject<Annotation>();
    inserted->setRecordName(QStringLiteral("P1"));
    inserted->setType(QStringLiteral("a"));
    inserted->setOrder(1);
    inserted->setParent(group);
    auto deleted = fetchAll<Annotation>(main, QStringLiteral("recordName = 'S3'")).first();
    main->deleteObject(deleted);

    FetchRequest<Annotation> request;
    request.sortDescriptors = {{QStringLiteral("order"), true}};
    // Unsaved objects come after saved ones with equal values.
    expectOrder(request, orderNames("C2 C1 C3 S2 P1 S1"));
    request.fetchOffset = 1;
    request.fetchLimit = 4;
    expectOrder(request, orderNames("C1 C3 S2 P1"));
    request.fetchOffset = 0;
    request.fetchLimit = 0;
    request.sortDescriptors = {{QStringLiteral("type"), false}, {QStringLiteral("order"), false}};
    expectOrder(request, orderNames("C1 S1 C3 P1 S2 C2"));
}

TEST_F(FetchOrderTest, AFetchThroughAChangedParentStillSortsEveryRow)
{
    // A renamed note makes rows through it be decided in memory; the order is the same.
    auto note = fetchAll<Note>(main, QStringLiteral("recordName = 'S'")).first();
    note->setName(QStringLiteral("A"));
    FetchRequest<Annotation> request;
    request.predicate = makePredicate(QStringLiteral("parent.parent.name != 'none'")).value();
    request.sortDescriptors = {{QStringLiteral("parent.parent.name"), true}, {QStringLiteral("type"), true}};
    expectOrder(request, orderNames("S2 S1 S3 C2 C3 C1"));
}

TEST_F(FetchOrderTest, IdsSortedInMemoryAreOrderedAsTheObjectsOfTheSameFetch)
{
    // More rows than one query reads at a time, some of them held by the parent, one changed and one
    // deleted there; a child with an unsaved object of its own sorts the stores' IDs in memory, reading
    // their rows (and those of their groups and notes) together.
    auto group = fetchAll<AnnotationGroup>(main, QStringLiteral("recordName = 'AnnotationGroup.S'")).first();
    for (int i = 0; i < 300; ++i) {
        auto annotation = main->insertNewObject<Annotation>();
        annotation->setRecordName(QStringLiteral("M%1").arg(i));
        annotation->setOrder((i * 7) % 11);
        annotation->setParent(group);
    }
    ASSERT_TRUE(main->save().ok());
    fetchAll<Annotation>(main, QStringLiteral("recordName = 'C2'")).first()->setOrder(-1);
    main->deleteObject(fetchAll<Annotation>(main, QStringLiteral("recordName = 'M5'")).first());
    // The note of "C" renamed in the parent: sorting by the note's name must see it.
    fetchAll<Note>(main, QStringLiteral("recordName = 'C'")).first()->setName(QStringLiteral("Z"));

    const QList<QList<SortDescriptor>> sorts = {
        {{QStringLiteral("order"), true}},
        {{QStringLiteral("parent.parent.name"), false}, {QStringLiteral("order"), true}},
    };
    auto childWithInsert = [&] {
        auto child = newPrivateChild(main);
        child->performAndWait([&] {
            auto inserted = child->insertNewObject<Annotation>();
            inserted->setRecordName(QStringLiteral("P1"));
            inserted->setOrder(3);
            inserted->setParent(fetchAll<AnnotationGroup>(child, QStringLiteral("recordName = 'AnnotationGroup.C'")).first());
        });
        return child;
    };
    for (const auto &sort : sorts) {
        FetchRequest<Annotation> request;
        request.sortDescriptors = sort;
        QStringList expected;
        auto fetching = childWithInsert();
        fetching->performAndWait([&] {
            auto objects = fetching->executeFetch(request);
            ASSERT_TRUE(objects.ok());
            for (const auto &object : objects.value())
                expected << nameOf(object);
        });
        ASSERT_EQ(expected.size(), 306);
        EXPECT_EQ(expected.first(), QStringLiteral("C2"));
        EXPECT_FALSE(expected.contains(QStringLiteral("M5")));

        // A new child holds none of the rows, so each is read for its sort keys.
        auto reader = childWithInsert();
        reader->performAndWait([&] {
            auto ids = reader->executeForObjectIDs(request);
            ASSERT_TRUE(ids.ok());
            QStringList names;
            for (const ObjectID &id : ids.value())
                names << nameOf(reader->existingObjectWithID(id).value());
            EXPECT_EQ(names, expected);
        });
    }
}

}  // namespace
