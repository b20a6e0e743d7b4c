/*
 * Holds fetches to the same answers whether SQL finds the rows or the context evaluates its own
 * unsaved objects. The fixture builds one tree of folders, notes and annotations twice with
 * populate(): saved through `main`, and left unsaved in `unsaved`, which has its own coordinator.
 * Tests then run one request in both contexts, or change `main` and look at the change there and
 * in a child, with a rollback to return to the stored state. Others cover dictionary results,
 * single stores, rejected requests and object identity. The expected names and counts follow from
 * the tree, so a change to populate() changes them throughout.
 */
#include "TestModel.h"

#include <QSet>

#include <algorithm>
#include <functional>

using namespace store;
using namespace storetest;

namespace {

// The two dates are bounds for the predicates: N2 is deleted and last updated at kT0, N1 is last
// updated at kT1. So `lastUpdate > kT0` leaves out N2, whose date is equal, while `deletedDate <=
// kT1` includes it.
const QDateTime kT0 = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC);
const QDateTime kT1 = kT0.addDays(10);
// The predicates also give this value as text, with and without braces and in either letter case,
// and must find the same note.
const QUuid kToken(QStringLiteral("{6f1c2a4e-0b7d-4c3e-9a51-2d8e7f0a1b2c}"));

// The same objects, saved in one coordinator and unsaved in another: fetches answer the first through
// SQL and the second in memory, and must agree.
class FetchTest : public StoreTest {
protected:
    using Lookup = std::function<ObjectID(const QString &)>;

    // Both trees come from the same populate() call and differ only in that `main` is saved.
    // Nothing may save `unsaved`: its fetches would then be answered from its stores and no longer
    // test evaluation in memory.
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(unsavedDir.isValid());
        // A coordinator and files of its own, so that neither context can see the objects of the
        // other.
        unsavedCoordinator = std::make_shared<PersistentStoreCoordinator>(model);
        ASSERT_TRUE(unsavedCoordinator->addPersistentStore(QStringLiteral("Cloud"), unsavedDir.filePath(QStringLiteral("c.sqlite"))).ok());
        ASSERT_TRUE(unsavedCoordinator->addPersistentStore(QStringLiteral("Local"), unsavedDir.filePath(QStringLiteral("l.sqlite"))).ok());
        unsaved = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, unsavedCoordinator);
        savedObjects = populate(main);
        ASSERT_TRUE(main->save().ok());
        unsavedObjects = populate(unsaved);
    }

    // Root folder R holds F1 and F2; F1: N1 "Alpha" (notebook, 3 pages, t1) and N2 "beta" (deleted at t0);
    // F2: N3 "Ålpha"; N4 "gamma" has no folder. Each note has one group with annotations at 0, 10, 20.
    QHash<QString, std::shared_ptr<ManagedObject>> populate(const std::shared_ptr<ManagedObjectContext> &context)
    {
        // Maps record names to the folders, notes and annotations created here; the groups are
        // left out. Tests use it to reach the object behind an expected name.
        QHash<QString, std::shared_ptr<ManagedObject>> objects;
        auto folder = [&](const QString &name, const std::shared_ptr<Folder> &parent) {
            auto f = context->insertNewObject<Folder>();
            f->setRecordName(name);
            f->setParent(parent);
            objects.insert(name, f);
            return f;
        };
        auto root = folder(QStringLiteral("R"), nullptr);
        auto f1 = folder(QStringLiteral("F1"), root);
        auto f2 = folder(QStringLiteral("F2"), root);
        auto note = [&](const QString &name, const QString &title, const std::shared_ptr<Folder> &parent) {
            auto n = context->insertNewObject<Note>();
            n->setRecordName(name);
            n->setName(title);
            n->setParent(parent);
            // One group per note, so a path from an annotation to its note is parent.parent and to
            // the note's folder parent.parent.parent.
            auto group = context->insertNewObject<AnnotationGroup>();
            group->setRecordName(QStringLiteral("G.") + name);
            group->setParent(n);
            // The first annotation is "/Ink" at 0, the others "/FreeText" at 10 and 20. Four notes
            // make 12 annotations in all: 4 of "/Ink" and 8 of "/FreeText".
            for (int i = 0; i < 3; ++i) {
                auto a = context->insertNewObject<Annotation>();
                a->setRecordName(QStringLiteral("A.%1.%2").arg(name).arg(i));
                a->setBoundy1(i * 10);
                a->setType(i == 0 ? QStringLiteral("/Ink") : QStringLiteral("/FreeText"));
                a->setParent(group);
                objects.insert(a->recordName(), a);
            }
            objects.insert(name, n);
            return n;
        };
        auto n1 = note(QStringLiteral("N1"), QStringLiteral("Alpha"), f1);
        // N1 alone has these values set; the other notes keep what the model gives them, and
        // `isNotebook = 0` is expected to find all three.
        n1->setIsNotebook(true);
        n1->setPagecount(3);
        n1->setLastUpdate(kT1);
        n1->setToken(kToken);
        auto n2 = note(QStringLiteral("N2"), QStringLiteral("beta"), f1);
        n2->setDeletedDate(kT0);
        n2->setLastUpdate(kT0);
        note(QStringLiteral("N3"), QStringLiteral("Ålpha"), f2);
        note(QStringLiteral("N4"), QStringLiteral("gamma"), nullptr);
        return objects;
    }

    // Gives the record names in sorted order, whatever order the fetch used, so it suits tests
    // about which rows match and not tests of sorting.
    QStringList fetchNames(const std::shared_ptr<ManagedObjectContext> &context, const QString &entity,
                           const QString &format, const QVariantList &arguments)
    {
        FetchRequest<> request(entity);
        auto predicate = makePredicate(format, arguments);
        EXPECT_TRUE(predicate.ok()) << format.toStdString();
        // The placeholder entry makes the result differ from an empty list, so a test that expects
        // no match cannot pass because of a predicate that failed to parse.
        if (!predicate)
            return {QStringLiteral("<parse error>")};
        request.predicate = predicate.value();
        auto result = context->executeFetch(request);
        EXPECT_TRUE(result.ok()) << format.toStdString() << ": " << (result ? "" : result.error().message.toStdString());
        QStringList names;
        if (result) {
            for (const auto &object : result.value())
                names << object->value(QStringLiteral("recordName")).toString();
        }
        names.sort();
        return names;
    }

    // Declared before the coordinator, context and objects. Members are destroyed in reverse
    // order, so the directory is removed only after the things that use its files are gone.
    QTemporaryDir unsavedDir{temporaryRoot()};
    std::shared_ptr<PersistentStoreCoordinator> unsavedCoordinator;
    std::shared_ptr<ManagedObjectContext> unsaved;
    QHash<QString, std::shared_ptr<ManagedObject>> savedObjects;
    QHash<QString, std::shared_ptr<ManagedObject>> unsavedObjects;
};

// One row of the table. The arguments are made by a function because an object argument differs
// between the two contexts: the function gets a lookup by record name and is called once for each
// set of objects.
struct PredicateCase {
    QString entity;
    QString format;
    std::function<QVariantList(const std::function<QVariant(const QString &)> &object)> arguments;
    QStringList expected;
};

// For predicates without placeholders.
QVariantList none(const std::function<QVariant(const QString &)> &)
{
    return {};
}

// Both ways of evaluating are compared with a written-out list and not just with each other, so an
// error common to both is found too.
TEST_F(FetchTest, SqlAndInMemoryEvaluationAgreeOnOneTableOfPredicates)
{
    const QString note = QStringLiteral("Note");
    // The longest path goes from annotation over group, note and folder to the root: parent four
    // times. With `boundy1 >= 5` and `boundy1 < 20` the values 0, 10 and 20 leave only 10, which
    // is A.N1.1.
    const QString annotation = QStringLiteral("Annotation");
    // Wraps a fixed list as an arguments function that ignores the lookup, for values that are the
    // same in both contexts.
    auto values = [](QVariantList list) { return [list](const auto &) { return list; }; };
    // Nil is where SQL and memory part most easily. N4 has no folder and still satisfies
    // `parent.recordName != 'F1'`. NOT (deletedDate <= kT1) keeps N1, N3 and N4, which have no
    // such date: the inner comparison is false for nil and NOT makes it true, whereas bare SQL
    // would yield NULL and drop the rows. In the text cases, [c] ignores letter case only, so 'al'
    // finds "Alpha"; [cd] ignores diacritics as well and also finds "Ålpha".
    const QList<PredicateCase> cases = {
        {note, QStringLiteral("recordName = %@"), values({QStringLiteral("N1")}), {QStringLiteral("N1")}},
        {note, QStringLiteral("recordName =  %@"), values({QStringLiteral("N2")}), {QStringLiteral("N2")}},
        {note, QStringLiteral("parent.recordName = %@"), values({QStringLiteral("F1")}), {QStringLiteral("N1"), QStringLiteral("N2")}},
        {note, QStringLiteral("parent = %@"), [](const auto &object) { return QVariantList{object(QStringLiteral("F2"))}; }, {QStringLiteral("N3")}},
        {note, QStringLiteral("parent IN %@"),
         [](const auto &object) { return QVariantList{QVariant(QVariantList{object(QStringLiteral("F2")), object(QStringLiteral("R"))})}; },
         {QStringLiteral("N3")}},
        {note, QStringLiteral("parent == nil"), none, {QStringLiteral("N4")}},
        {note, QStringLiteral("parent.recordName != %@"), values({QStringLiteral("F1")}), {QStringLiteral("N3"), QStringLiteral("N4")}},
        {note, QStringLiteral("parent.parent == nil OR parent.parent.recordName != %@"), values({QStringLiteral("R")}), {QStringLiteral("N4")}},
        {note, QStringLiteral("name BEGINSWITH %@"), values({QStringLiteral("Al")}), {QStringLiteral("N1")}},
        {note, QStringLiteral("name BEGINSWITH[c] %@"), values({QStringLiteral("al")}), {QStringLiteral("N1")}},
        {note, QStringLiteral("name BEGINSWITH[cd] %@"), values({QStringLiteral("al")}), {QStringLiteral("N1"), QStringLiteral("N3")}},
        {note, QStringLiteral("name CONTAINS[c] %@"), values({QStringLiteral("ET")}), {QStringLiteral("N2")}},
        {note, QStringLiteral("name ENDSWITH %@"), values({QStringLiteral("pha")}), {QStringLiteral("N1"), QStringLiteral("N3")}},
        {note, QStringLiteral("isNotebook = 0"), none, {QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N4")}},
        {note, QStringLiteral("isNotebook == %@"), values({true}), {QStringLiteral("N1")}},
        {note, QStringLiteral("pagecount > %@"), values({1}), {QStringLiteral("N1")}},
        {note, QStringLiteral("deletedDate <= %@"), values({kT1}), {QStringLiteral("N2")}},
        {note, QStringLiteral("lastUpdate > %@"), values({kT0}), {QStringLiteral("N1")}},
        {note, QStringLiteral("%K = %@ AND %K = %@"),
         values({QStringLiteral("isNotebook"), false, QStringLiteral("name"), QStringLiteral("gamma")}), {QStringLiteral("N4")}},
        {note, QStringLiteral("%K BEGINSWITH %@"), values({QStringLiteral("recordName"), QStringLiteral("N")}),
         {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N4")}},
        {note, QStringLiteral("recordName IN %@"), values({QStringList{QStringLiteral("N2"), QStringLiteral("N4"), QStringLiteral("X")}}),
         {QStringLiteral("N2"), QStringLiteral("N4")}},
        {note, QStringLiteral("NOT (deletedDate <= %@)"), values({kT1}), {QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N4")}},
        {note, QStringLiteral("(isNotebook == %@ || pagecount == %@) && name != %@"), values({true, 1, QStringLiteral("beta")}),
         {QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N4")}},
        {note, QStringLiteral("token = %@"), values({kToken}), {QStringLiteral("N1")}},
        {note, QStringLiteral("token = %@"), values({QStringLiteral("6f1c2a4e-0b7d-4c3e-9a51-2d8e7f0a1b2c")}), {QStringLiteral("N1")}},
        {note, QStringLiteral("token == %@"), values({QStringLiteral("{6F1C2A4E-0B7D-4C3E-9A51-2D8E7F0A1B2C}")}), {QStringLiteral("N1")}},
        {note, QStringLiteral("token = '6F1C2A4E-0B7D-4C3E-9A51-2D8E7F0A1B2C'"), none, {QStringLiteral("N1")}},
        {note, QStringLiteral("token != %@"), values({QStringLiteral("{6f1c2a4e-0b7d-4c3e-9a51-2d8e7f0a1b2c}")}),
         {QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N4")}},
        {note, QStringLiteral("token IN %@"),
         values({QStringList{QStringLiteral("00000000-0000-0000-0000-000000000001"), QStringLiteral("{6f1c2a4e-0b7d-4c3e-9a51-2d8e7f0a1b2c}")}}),
         {QStringLiteral("N1")}},
        {annotation, QStringLiteral("parent.parent.recordName = %@ && boundy1 >= %@ AND boundy1 < %@"),
         values({QStringLiteral("N1"), 5, 20}), {QStringLiteral("A.N1.1")}},
        {annotation, QStringLiteral("parent.parent.recordName = %@ and type IN %@"),
         values({QStringLiteral("N3"), QStringList{QStringLiteral("/Ink")}}), {QStringLiteral("A.N3.0")}},
        {annotation, QStringLiteral("parent.parent.parent.parent.recordName = %@ AND boundy1 == 20"), values({QStringLiteral("R")}),
         {QStringLiteral("A.N1.2"), QStringLiteral("A.N2.2"), QStringLiteral("A.N3.2")}},
        {annotation, QStringLiteral("parent.parent.parent.parent == nil AND boundy1 = 0"), none, {QStringLiteral("A.N4.0")}},
    };
    for (const PredicateCase &c : cases) {
        // Each context needs arguments made from its own objects; the folder F2 of one coordinator
        // is not the F2 of the other.
        auto savedArguments = c.arguments([&](const QString &name) { return predicateArgument(savedObjects.value(name)); });
        auto unsavedArguments = c.arguments([&](const QString &name) { return predicateArgument(unsavedObjects.value(name)); });
        EXPECT_EQ(fetchNames(main, c.entity, c.format, savedArguments), c.expected) << "SQL: " << c.format.toStdString();
        EXPECT_EQ(fetchNames(unsaved, c.entity, c.format, unsavedArguments), c.expected) << "memory: " << c.format.toStdString();
    }
}

// The notes and annotations fetched here are unchanged; only folders on their key paths are.
// Stored rows alone would give the wrong answer, so the unsaved folders have to be taken into
// account, in the context that holds them and in its child.
TEST_F(FetchTest, KeyPathsFollowUnsavedChangesOfTheObjectsOnTheWay)
{
    const QString underRoot = QStringLiteral("parent.parent.recordName = %@");
    auto f1 = std::static_pointer_cast<Folder>(savedObjects.value(QStringLiteral("F1")));
    auto f2 = std::static_pointer_cast<Folder>(savedObjects.value(QStringLiteral("F2")));
    // Cuts F1 off from R, so N1 and N2 are no longer under R, which leaves N3.
    f1->setParent(std::shared_ptr<Folder>());
    f2->setRecordName(QStringLiteral("E2"));
    auto child = newPrivateChild(main);
    for (const auto &context : {main, child}) {
        // The child runs on a private queue, so its objects are fetched and read inside the block.
        context->performAndWait([&] {
            SCOPED_TRACE(context == main ? "the context that made the changes" : "its child");
            EXPECT_EQ(fetchNames(context, QStringLiteral("Note"), underRoot, {QStringLiteral("R")}), QStringList{QStringLiteral("N3")});
            EXPECT_EQ(countOf(context, QStringLiteral("Note"), underRoot, {QStringLiteral("R")}), 1);
            // Three notes with three annotations each: N4 has no folder, and N1 and N2 are in F1,
            // which now has no parent.
            EXPECT_EQ(countOf(context, QStringLiteral("Annotation"), QStringLiteral("parent.parent.parent.parent == nil")), 9)
                << "N1, N2 and N4's annotations";
            EXPECT_EQ(fetchNames(context, QStringLiteral("Note"), QStringLiteral("parent.recordName = %@"), {QStringLiteral("E2")}),
                      QStringList{QStringLiteral("N3")}) << "a row the stores do not match";
            // The stored row of the folder still says F2, so SQL alone would find N3 here.
            EXPECT_TRUE(fetchNames(context, QStringLiteral("Note"), QStringLiteral("parent.recordName = 'F2'"), {}).isEmpty());

            FetchRequest<Note> byFolder;
            byFolder.predicate = makePredicate(QStringLiteral("parent != nil")).value();
            // With the unsaved name the order is E2 (N3), then F1 (N1, N2), and the limit of 2
            // keeps N3 and N1. By the stored names F1 comes before F2, which would give N1 and N2.
            byFolder.sortDescriptors = {{QStringLiteral("parent.recordName"), true}, {QStringLiteral("recordName"), true}};
            byFolder.fetchLimit = 2;
            auto sorted = context->execute(byFolder);
            ASSERT_TRUE(sorted.ok());
            QStringList order;
            for (const auto &note : sorted.value())
                order << note->recordName();
            EXPECT_EQ(order, (QStringList{QStringLiteral("N3"), QStringLiteral("N1")})) << "sorted by the unsaved name";
        });
    }
    // With the changes discarded the stored answer returns, all three notes under R.
    main->rollback();
    EXPECT_EQ(fetchNames(main, QStringLiteral("Note"), underRoot, {QStringLiteral("R")}),
              (QStringList{QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")}));
}

// One unsaved change of the main context and a fetch it matters to: with includesPendingChanges the
// chain's view, without it exactly the stored rows, decided by their stored values.
struct PendingChangeCase {
    const char *name;
    // Gets the context to change and the map of its saved objects. It is run on `main` only and
    // does not save.
    std::function<void(const std::shared_ptr<ManagedObjectContext> &, QHash<QString, std::shared_ptr<ManagedObject>> &)> change;
    QString format;
    QStringList withPending;
    QStringList storedOnly;
};

// Each change is looked at in four ways: in the context and in its child, with pending changes and
// without. Objects, IDs and count are separate kinds of fetch and have to agree in all of them.
TEST_F(FetchTest, IncludesPendingChangesFalseGivesExactlyTheStoredRows)
{
    auto folderOf = [](QHash<QString, std::shared_ptr<ManagedObject>> &objects, const char *name) {
        return std::static_pointer_cast<Folder>(objects.value(QString::fromLatin1(name)));
    };
    // Several changes come twice, once with the predicate that matched before and once with the
    // one that matches after. Renaming F2 to E2 takes N3 away from 'F2' when pending changes count
    // and leaves it there when they do not; for 'E2' it is the other way round.
    const std::vector<PendingChangeCase> cases = {
        {"a folder on the key path renamed",
         [&](auto &, auto &objects) { folderOf(objects, "F2")->setRecordName(QStringLiteral("E2")); },
         QStringLiteral("parent.recordName = 'F2'"), {}, {QStringLiteral("N3")}},
        {"a folder on the key path renamed, matched by the new name",
         [&](auto &, auto &objects) { folderOf(objects, "F2")->setRecordName(QStringLiteral("E2")); },
         QStringLiteral("parent.recordName = 'E2'"), {QStringLiteral("N3")}, {}},
        {"a folder on the key path moved",
         [&](auto &, auto &objects) { folderOf(objects, "F1")->setParent(std::shared_ptr<Folder>()); },
         QStringLiteral("parent.parent.recordName = 'R'"), {QStringLiteral("N3")},
         {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")}},
        {"a note inserted",
         [&](auto &context, auto &objects) {
             // The type of `context` is deduced here, so `template` is needed; without it the
             // compiler would read the `<` as a comparison.
             auto note = context->template insertNewObject<Note>();
             note->setRecordName(QStringLiteral("N5"));
             note->setParent(folderOf(objects, "F1"));
         },
         QStringLiteral("parent.recordName = 'F1'"), {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N5")},
         {QStringLiteral("N1"), QStringLiteral("N2")}},
        {"a note deleted",
         [&](auto &context, auto &objects) { context->deleteObject(objects.value(QStringLiteral("N2"))); },
         QStringLiteral("parent.recordName = 'F1'"), {QStringLiteral("N1")}, {QStringLiteral("N1"), QStringLiteral("N2")}},
        {"a note's own value updated away from the predicate",
         [&](auto &, auto &objects) { EXPECT_TRUE(objects.value(QStringLiteral("N4"))->setValue(QStringLiteral("name"), QStringLiteral("delta")).ok()); },
         QStringLiteral("name = 'gamma'"), {}, {QStringLiteral("N4")}},
        {"a note's own value updated into the predicate",
         [&](auto &, auto &objects) { EXPECT_TRUE(objects.value(QStringLiteral("N4"))->setValue(QStringLiteral("name"), QStringLiteral("delta")).ok()); },
         QStringLiteral("name = 'delta'"), {QStringLiteral("N4")}, {}},
    };
    for (const PendingChangeCase &test : cases) {
        // Made in `main` before the child is created, so to the child it is an unsaved change of
        // its parent.
        test.change(main, savedObjects);
        auto child = newPrivateChild(main);
        for (const auto &context : {main, child}) {
            for (const bool includesPendingChanges : {true, false}) {
                SCOPED_TRACE(testing::Message() << test.name << (context == main ? ", in the context" : ", in its child")
                                                << ", includesPendingChanges " << includesPendingChanges);
                context->performAndWait([&] {
                    FetchRequest<> request(QStringLiteral("Note"));
                    request.predicate = makePredicate(test.format).value();
                    request.includesPendingChanges = includesPendingChanges;
                    // The child is held to the same lists as `main`: leaving out pending changes
                    // leaves out those of its parent as well.
                    const QStringList expected = includesPendingChanges ? test.withPending : test.storedOnly;
                    auto objects = context->executeFetch(request);
                    ASSERT_TRUE(objects.ok());
                    QStringList names;
                    QSet<ObjectID> objectIDs;
                    for (const auto &object : objects.value()) {
                        // No case changes the recordName of a stored note, so the name identifies
                        // the row in both modes even where an object shows unsaved values.
                        names << object->value(QStringLiteral("recordName")).toString();
                        objectIDs.insert(object->objectID());
                    }
                    names.sort();
                    EXPECT_EQ(names, expected) << "objects";
                    auto ids = context->executeForObjectIDs(request);
                    ASSERT_TRUE(ids.ok());
                    // The request has no sort descriptors, so the two kinds of fetch are compared
                    // as sets, without regard to order.
                    EXPECT_EQ(QSet<ObjectID>(ids.value().begin(), ids.value().end()), objectIDs) << "IDs";
                    EXPECT_EQ(context->count(request).value(), expected.size()) << "count";
                });
            }
        }
        child.reset();
        // The cases change the same objects again, F2 and N4 among them, so each has to start from
        // the stored values.
        main->rollback();
    }
}

// The folder exists only in the context and no note refers to it. As an argument it must give an
// empty result, not an error, which fetchNames would record.
TEST_F(FetchTest, AnObjectArgumentOfAnotherStoreOrUnsavedMatchesNoRow)
{
    auto unsavedFolder = main->insertNewObject<Folder>();
    EXPECT_TRUE(fetchNames(main, QStringLiteral("Note"), QStringLiteral("parent = %@"), {predicateArgument(unsavedFolder)}).isEmpty());
}

TEST_F(FetchTest, SortingByKeysAndKeyPathsWithLimitAndOffsetInBothPaths)
{
    // The same request and the same expected order for both contexts, so sorting in SQL and
    // sorting in memory are tied to each other.
    for (const auto &context : {main, unsaved}) {
        FetchRequest<Annotation> request;
        request.sortDescriptors = {{QStringLiteral("boundy1"), false}, {QStringLiteral("parent.parent.name"), true}};
        // In full order the four annotations at 20 come first, starting with A.N1.2, then those at
        // 10, starting with A.N1.1. The offset skips A.N1.2 and the limit of 4 takes the other
        // three at 20 and then A.N1.1, so the window crosses from one value of the first key to
        // the next.
        request.fetchOffset = 1;
        request.fetchLimit = 4;
        auto result = context->execute(request);
        ASSERT_TRUE(result.ok());
        QStringList names;
        for (const auto &a : result.value())
            names << a->recordName();
        // boundy1 20 first; among equal bounds by note name: "Alpha" < "beta" < "gamma" < "Ålpha" (code points).
        EXPECT_EQ(names, (QStringList{QStringLiteral("A.N2.2"), QStringLiteral("A.N4.2"), QStringLiteral("A.N3.2"),
                                      QStringLiteral("A.N1.1")}));
    }
}

TEST_F(FetchTest, ObjectIdsCountsAndDistinctDictionaries)
{
    FetchRequest<> request(QStringLiteral("Annotation"));
    request.predicate = makePredicate(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("N1")}).value();
    auto ids = main->executeForObjectIDs(request);
    ASSERT_TRUE(ids.ok());
    EXPECT_EQ(ids.value().size(), 3);
    for (const ObjectID &id : ids.value())
        EXPECT_EQ(id.entityName(), QStringLiteral("Annotation"));
    EXPECT_EQ(main->count(request).value(), 3);

    FetchRequest<> types(QStringLiteral("Annotation"));
    // A dictionary can hold values reached through key paths, keyed by the whole path.
    types.propertiesToFetch = {QStringLiteral("type"), QStringLiteral("parent.parent.parent.recordName")};
    // The 12 annotations shrink to 6 rows, two types for each of no folder, F1 and F2. N1 and N2
    // are both in F1, so their rows coincide.
    types.returnsDistinctResults = true;
    types.sortDescriptors = {{QStringLiteral("type"), true}, {QStringLiteral("parent.parent.parent.recordName"), true}};
    auto rows = main->executeForDictionaries(types);
    ASSERT_TRUE(rows.ok());
    QStringList flattened;
    // A note without a folder leaves the part after '@' empty; as nil sorts first when ascending,
    // that row leads each type.
    for (const QVariantMap &row : rows.value())
        flattened << row.value(QStringLiteral("type")).toString() + QLatin1Char('@')
                         + row.value(QStringLiteral("parent.parent.parent.recordName")).toString();
    EXPECT_EQ(flattened, (QStringList{QStringLiteral("/FreeText@"), QStringLiteral("/FreeText@F1"), QStringLiteral("/FreeText@F2"),
                                      QStringLiteral("/Ink@"), QStringLiteral("/Ink@F1"), QStringLiteral("/Ink@F2")}));

    FetchRequest<> parents(QStringLiteral("Note"));
    // A to-one relationship is given as the ObjectID of its target, not as an object.
    parents.propertiesToFetch = {QStringLiteral("parent")};
    parents.predicate = makePredicate(QStringLiteral("recordName = %@"), {QStringLiteral("N3")}).value();
    auto parentRows = main->executeForDictionaries(parents);
    ASSERT_TRUE(parentRows.ok());
    EXPECT_EQ(parentRows.value().first().value(QStringLiteral("parent")).value<ObjectID>(), savedObjects.value(QStringLiteral("F2"))->objectID());
}

TEST_F(FetchTest, GroupedDictionariesCountTheRowsOfEachGroup)
{
    FetchRequest<> all(QStringLiteral("Annotation"));
    // An ordinary count of all annotations, against which the sum over the groups is checked.
    const int total = main->count(all).value();

    FetchRequest<> grouped(QStringLiteral("Annotation"));
    grouped.propertiesToFetch = {QStringLiteral("type"), QString::fromLatin1(kCountProperty)};
    grouped.propertiesToGroupBy = {QStringLiteral("type")};
    grouped.sortDescriptors = {{QStringLiteral("type"), true}};
    auto rows = main->executeForDictionaries(grouped);
    ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
    int counted = 0;
    QStringList types;
    for (const QVariantMap &row : rows.value()) {
        types << row.value(QStringLiteral("type")).toString();
        // 8 for "/FreeText" and 4 for "/Ink" add up to the 12 annotations; a row missed or counted
        // twice would show in the sum.
        counted += row.value(QString::fromLatin1(kCountProperty)).toInt();
    }
    EXPECT_EQ(types, (QStringList{QStringLiteral("/FreeText"), QStringLiteral("/Ink")})) << "one row per group";
    EXPECT_EQ(counted, total) << "every row counted once";

    // The three requests that follow are refused with an error instead of giving rows that could
    // mislead.
    FetchRequest<> notFetched(QStringLiteral("Annotation"));
    notFetched.propertiesToFetch = {QString::fromLatin1(kCountProperty)};
    notFetched.propertiesToGroupBy = {QStringLiteral("type")};
    EXPECT_FALSE(main->executeForDictionaries(notFetched).ok()) << "a group key must be fetched";
    FetchRequest<> ungrouped(QStringLiteral("Annotation"));
    ungrouped.propertiesToFetch = {QString::fromLatin1(kCountProperty)};
    EXPECT_FALSE(main->executeForDictionaries(ungrouped).ok()) << "a count needs groups";
    FetchRequest<> byRelation(QStringLiteral("Annotation"));
    byRelation.propertiesToFetch = {QStringLiteral("parent"), QString::fromLatin1(kCountProperty)};
    byRelation.propertiesToGroupBy = {QStringLiteral("parent")};
    EXPECT_FALSE(main->executeForDictionaries(byRelation).ok()) << "groups are of stored attributes";
}

TEST_F(FetchTest, DictionariesCarryTheRowsOwnObjectIDWhenAsked)
{
    FetchRequest<> request(QStringLiteral("Annotation"));
    request.predicate = makePredicate(QStringLiteral("parent.parent.recordName = %@"), {QStringLiteral("N1")}).value();
    request.propertiesToFetch = {QString::fromLatin1(kObjectIDProperty), QStringLiteral("recordName")};
    // The sort key is not among the properties fetched; it orders the rows without appearing in
    // them. Descending with a limit of 2 gives the annotations at 20 and 10.
    request.sortDescriptors = {{QStringLiteral("boundy1"), false}};
    request.fetchLimit = 2;
    auto rows = main->executeForDictionaries(request);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), 2);
    for (const QVariantMap &row : rows.value()) {
        const ObjectID id = row.value(QString::fromLatin1(kObjectIDProperty)).value<ObjectID>();
        // The name fetched with the row leads to the object saved for it, so the ID is checked
        // against the very row it came with.
        const auto object = savedObjects.value(row.value(QStringLiteral("recordName")).toString());
        ASSERT_TRUE(object);
        EXPECT_EQ(id, object->objectID());
        EXPECT_EQ(id.persistentStore(), object->objectID().persistentStore());
    }
    EXPECT_EQ(rows.value()[0].value(QStringLiteral("recordName")).toString(), QStringLiteral("A.N1.2"));
    // Rows from several stores keep the key of their own store.
    auto sharedNote = makeNote(main, QStringLiteral("N.shared"), 0, shared);
    // Saved before its ID is read below, so that the expected set holds the ID of the stored row.
    ASSERT_TRUE(main->save().ok());
    FetchRequest<> notes(QStringLiteral("Note"));
    notes.propertiesToFetch = {QString::fromLatin1(kObjectIDProperty)};
    notes.predicate = makePredicate(QStringLiteral("recordName IN %@"),
                                    {QStringList{QStringLiteral("N1"), QStringLiteral("N.shared")}}).value();
    // The notes lie in two stores, whose primary keys may coincide; the IDs have to tell the rows
    // apart by store as well.
    QSet<ObjectID> expected{savedObjects.value(QStringLiteral("N1"))->objectID(), sharedNote->objectID()};
    QSet<ObjectID> fetched;
    const auto noteRows = main->executeForDictionaries(notes);
    ASSERT_TRUE(noteRows.ok());
    for (const QVariantMap &row : noteRows.value())
        fetched << row.value(QString::fromLatin1(kObjectIDProperty)).value<ObjectID>();
    EXPECT_EQ(fetched, expected);
}

TEST_F(FetchTest, AFetchLimitedToOneStoreIgnoresTheOthers)
{
    // A fifth note, the only one in the shared store.
    auto sharedNote = makeNote(main, QStringLiteral("N.shared"), 0, shared);
    ASSERT_TRUE(main->save().ok());
    FetchRequest<Note> request;
    request.affectedStores = {shared};
    EXPECT_EQ(recordNames(main->execute(request).value()), QStringList{QStringLiteral("N.shared")});
    request.affectedStores = {local};  // holds no notes
    EXPECT_TRUE(main->execute(request).value().isEmpty());
    FetchRequest<Note> all;
    // The four notes of populate() and the shared one: without affectedStores every store is
    // searched.
    EXPECT_EQ(main->execute(all).value().size(), 5);
}

TEST_F(FetchTest, BadRequestsAreErrors)
{
    // An empty `sortKey` means the request is not sorted, and the fault then lies in the entity,
    // the predicate or its arguments.
    struct Case {
        QString entity;
        QString format;
        QVariantList arguments;
        QString sortKey;
    };
    // All these predicates are well formed; what is wrong shows only against the model, such as an
    // unknown entity, key or sort key, or a path that goes on past an attribute. The last two
    // compare the token with text that is not accepted as a UUID: it is an error, not a comparison
    // that matches nothing, and 32 hex digits without hyphens count as such text even inside an IN
    // list.
    const QList<Case> cases = {
        {QStringLiteral("Nope"), QStringLiteral("TRUEPREDICATE"), {}, {}},
        {QStringLiteral("Note"), QStringLiteral("noSuchKey = 1"), {}, {}},
        {QStringLiteral("Note"), QStringLiteral("parent.noSuchKey = 1"), {}, {}},
        {QStringLiteral("Note"), QStringLiteral("name.length = 1"), {}, {}},
        {QStringLiteral("Note"), QStringLiteral("scratch = 'x'"), {}, {}},
        {QStringLiteral("Note"), QStringLiteral("TRUEPREDICATE"), {}, QStringLiteral("nope")},
        {QStringLiteral("Note"), QStringLiteral("token = %@"), {QStringLiteral("not a uuid")}, {}},
        {QStringLiteral("Note"), QStringLiteral("token IN %@"), {QStringList{QStringLiteral("6f1c2a4e0b7d4c3e9a512d8e7f0a1b2c")}}, {}},
    };
    for (const Case &c : cases) {
        FetchRequest<> request(c.entity);
        auto predicate = makePredicate(c.format, c.arguments);
        // Parsing has to succeed, or the failure expected below would not be that of the fetch.
        ASSERT_TRUE(predicate.ok()) << c.format.toStdString();
        request.predicate = predicate.value();
        if (!c.sortKey.isEmpty())
            request.sortDescriptors = {{c.sortKey, true}};
        // Both contexts have to refuse the request, so an error does not depend on whether any
        // rows are stored.
        for (const auto &context : {main, unsaved}) {
            EXPECT_FALSE(context->executeFetch(request).ok()) << c.format.toStdString();
            EXPECT_FALSE(context->count(request).ok()) << c.format.toStdString();
        }
    }
    // These fail while parsing, before any model is involved: a missing right-hand side, an open
    // parenthesis, a placeholder without an argument, an unknown operator and a string without its
    // end.
    for (const QString &malformed : {QStringLiteral("recordName = "), QStringLiteral("(a = 1"), QStringLiteral("a == %@"),
                                     QStringLiteral("a === 1"), QStringLiteral("'unterminated")})
        EXPECT_FALSE(makePredicate(malformed).ok()) << malformed.toStdString();
    FetchRequest<> dictionary(QStringLiteral("Note"));
    // A to-many relationship has no single value to put into a row, so it cannot be fetched into a
    // dictionary.
    dictionary.propertiesToFetch = {QStringLiteral("groups")};
    EXPECT_FALSE(main->executeForDictionaries(dictionary).ok());
}

TEST_F(FetchTest, FetchingReusesTheObjectsTheContextAlreadyHolds)
{
    auto held = std::static_pointer_cast<Note>(savedObjects.value(QStringLiteral("N1")));
    // Left unsaved: the store goes on holding "Alpha" while the object says "Edited".
    held->setName(QStringLiteral("Edited"));
    auto fetched = fetchAll<Note>(main, QStringLiteral("recordName = %@"), {QStringLiteral("N1")});
    ASSERT_EQ(fetched.size(), 1);
    // Compares pointers: the fetch returns the object already held and does not overwrite its
    // unsaved name with the stored one.
    EXPECT_EQ(fetched.first(), held);
    EXPECT_EQ(fetched.first()->name(), QStringLiteral("Edited"));
    // The stored row matches "Alpha" in SQL, so it has to be dropped by looking at the object in
    // the context.
    EXPECT_TRUE(fetchAll<Note>(main, QStringLiteral("name = %@"), {QStringLiteral("Alpha")}).isEmpty())
        << "the unsaved name decides, not the stored one";
}

}  // namespace

TEST_F(FetchTest, RowsOutOfKeyOrderBecomeOneRegisteredObjectEach)
{
    // Names run against the order of the keys, and every other note lies in a second store, so the rows
    // of each fetch below come out of key order.
    constexpr int kNotes = 600;
    QStringList names;
    for (int i = 0; i < kNotes; ++i) {
        auto note = main->insertNewObject<Note>();
        // 7919 and 600 have no common factor, so the 600 names are all different while jumping
        // about: i = 1 gives M0119, i = 2 gives M0238, i = 6 gives M0114. Padding to four digits
        // makes the order of the text that of the numbers.
        const QString name = QStringLiteral("M%1").arg((i * 7919) % kNotes, 4, 10, QLatin1Char('0'));
        note->setRecordName(name);
        // The store is chosen before the save, which then writes every second note to the shared
        // store.
        if (i % 2) {
            ASSERT_TRUE(main->assignObject(note, shared).ok());
        }
        names.append(name);
    }
    ASSERT_TRUE(main->save().ok());
    QStringList descending = names;
    std::sort(descending.begin(), descending.end(), std::greater<QString>());
    // A list over the size bound as one JSON array, one of numbered placeholders; each name given twice,
    // among names that match nothing.
    QStringList longList;
    QStringList shortList;
    for (int i = 0; i < 1200; ++i)
        longList << QStringLiteral("X%1").arg(i);
    // The long list ends up with 1200 unmatched names and 1200 real ones, the short list with 1200
    // real ones. as_const keeps the loop from detaching the shared list.
    for (const QString &name : std::as_const(descending)) {
        longList << name << name;
        shortList << name << name;
    }
    struct Case {
        const char *what;
        QString format;
        QVariantList arguments;
        bool sortedByName;
    };
    const Case cases[] = {
        {"sorted by name", QStringLiteral("recordName BEGINSWITH 'M'"), {}, true},
        {"long IN list", QStringLiteral("recordName IN %@"), {longList}, false},
        {"short IN list", QStringLiteral("recordName IN %@"), {shortList}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FetchRequest<Note> request;
        request.predicate = makePredicate(c.format, c.arguments).value();
        if (c.sortedByName)
            request.sortDescriptors = {SortDescriptor{QStringLiteral("recordName"), false}};
        const auto first = main->execute(request);
        ASSERT_TRUE(first.ok());
        // Each name is in the IN lists twice, yet each note may come only once: 600 objects, not
        // 1200.
        ASSERT_EQ(first.value().size(), kNotes);
        QStringList fetched;
        for (const auto &note : first.value())
            fetched << note->recordName();
        // Only the sorted request promises an order. The other results are sorted below before
        // they are compared, which checks that every note is there.
        if (c.sortedByName) {
            EXPECT_EQ(fetched, descending);
        }
        std::sort(fetched.begin(), fetched.end(), std::greater<QString>());
        EXPECT_EQ(fetched, descending);
        for (const auto &note : first.value()) {
            // Each object has to be the one registered under its own ID; a row paired with the
            // wrong key would show here.
            ASSERT_EQ(main->objectRegisteredForID(note->objectID()), note) << qPrintable(note->recordName());
        }
        // While the objects are held, the same fetch hands out the same objects in the same order.
        const auto second = main->execute(request);
        ASSERT_TRUE(second.ok());
        // `first` keeps the objects alive, and the lists compare pointers position by position, so
        // both identity and order have to repeat, even for the unsorted requests.
        EXPECT_EQ(second.value(), first.value());
    }
}
