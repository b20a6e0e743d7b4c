#include "TestModel.h"

#include "platform/store/FetchedResultsController.h"

using namespace store;
using namespace storetest;

namespace {

struct Recorded {
    FetchedResultsChangeType type;
    QString name;
    std::optional<IndexPath> from;
    std::optional<IndexPath> to;
    QStringList keys;
};

class RecordingDelegate : public FetchedResultsControllerDelegate {
public:
    void controllerWillChangeContent(FetchedResultsController &) override { events << QStringLiteral("will"); }
    void controllerDidChangeSection(FetchedResultsController &, const FetchedResultsSection &section, int index,
                                    FetchedResultsChangeType type) override
    {
        events << QStringLiteral("section %1 %2 %3").arg(int(type)).arg(index).arg(section.name);
    }
    void controllerDidChangeObject(FetchedResultsController &, const std::shared_ptr<ManagedObject> &object,
                                   std::optional<IndexPath> from, FetchedResultsChangeType type,
                                   std::optional<IndexPath> to, const QStringList &keys) override
    {
        changes.append({type, object->value(QStringLiteral("recordName")).toString(), from, to, keys});
        events << QStringLiteral("object");
    }
    void controllerDidChangeContent(FetchedResultsController &) override { events << QStringLiteral("did"); }

    QStringList events;
    QList<Recorded> changes;
};

// Notes by lastUpdate, newest first, on the main context, changed by a private root.
class FetchedResultsControllerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        main->setAutomaticallyMergesChangesFromParent(true);
        writer = newRoot();
        writer->performAndWait([&] {
            for (int i = 0; i < 3; ++i) {
                auto note = makeNote(writer, QStringLiteral("N%1").arg(i));
                note->setLastUpdate(kBase.addSecs(i));
            }
            ASSERT_TRUE(writer->save().ok());
        });
        request.sortDescriptors = {{QStringLiteral("lastUpdate"), false}};
    }

    void change(const std::function<void()> &work)
    {
        writer->performAndWait([&] {
            work();
            ASSERT_TRUE(writer->save().ok());
        });
        ASSERT_TRUE(drain(main));
    }

    std::shared_ptr<Note> writerNote(const QString &name)
    {
        return fetchAll<Note>(writer, QStringLiteral("recordName = %@"), {name}).first();
    }

    QStringList names(const FetchedResultsController &controller)
    {
        QStringList result;
        for (const auto &object : controller.fetchedObjects())
            result << object->value(QStringLiteral("recordName")).toString();
        return result;
    }

    const QDateTime kBase = QDateTime::fromMSecsSinceEpoch(1'000'000'000'000, Qt::UTC);
    std::shared_ptr<ManagedObjectContext> writer;
    FetchRequest<Note> request;
    RecordingDelegate delegate;
};

TEST_F(FetchedResultsControllerTest, InsertDeleteMoveAndUpdateAreEachReportedOnce)
{
    FetchedResultsController controller(request, main);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    EXPECT_EQ(names(controller), (QStringList{QStringLiteral("N2"), QStringLiteral("N1"), QStringLiteral("N0")}));

    change([&] {
        auto inserted = makeNote(writer, QStringLiteral("N3"));
        inserted->setLastUpdate(kBase.addSecs(10));
        writer->deleteObject(writerNote(QStringLiteral("N1")));
        writerNote(QStringLiteral("N0"))->setLastUpdate(kBase.addSecs(5));  // moves to below N3
        auto renamed = writerNote(QStringLiteral("N2"));
        renamed->setName(QStringLiteral("renamed"));
        renamed->setName(QStringLiteral("renamed twice"));
    });
    EXPECT_EQ(names(controller), (QStringList{QStringLiteral("N3"), QStringLiteral("N0"), QStringLiteral("N2")}));
    EXPECT_EQ(delegate.events.first(), QStringLiteral("will"));
    EXPECT_EQ(delegate.events.last(), QStringLiteral("did"));
    ASSERT_EQ(delegate.changes.size(), 4) << "one per changed object";
    QHash<QString, Recorded> byName;
    for (const Recorded &r : delegate.changes)
        byName.insert(r.name, r);
    EXPECT_EQ(byName.value(QStringLiteral("N1")).type, FetchedResultsChangeType::Delete);
    EXPECT_EQ(byName.value(QStringLiteral("N1")).from, (IndexPath{0, 1}));
    EXPECT_EQ(byName.value(QStringLiteral("N3")).type, FetchedResultsChangeType::Insert);
    EXPECT_EQ(byName.value(QStringLiteral("N3")).to, (IndexPath{0, 0}));
    EXPECT_EQ(byName.value(QStringLiteral("N0")).type, FetchedResultsChangeType::Move);
    EXPECT_EQ(byName.value(QStringLiteral("N0")).from, (IndexPath{0, 2}));
    EXPECT_EQ(byName.value(QStringLiteral("N0")).to, (IndexPath{0, 1}));
    EXPECT_EQ(byName.value(QStringLiteral("N0")).keys, QStringList{QStringLiteral("lastUpdate")});
    EXPECT_EQ(byName.value(QStringLiteral("N2")).type, FetchedResultsChangeType::Update);
    EXPECT_EQ(byName.value(QStringLiteral("N2")).keys, QStringList{QStringLiteral("name")});
}

TEST_F(FetchedResultsControllerTest, AnUpdateThatLeavesOrEntersThePredicateIsADeleteOrInsert)
{
    request.predicate = makePredicate(QStringLiteral("isNotebook == %@"), {false}).value();
    FetchedResultsController controller(request, main);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    change([&] { writerNote(QStringLiteral("N1"))->setIsNotebook(true); });
    ASSERT_EQ(delegate.changes.size(), 1);
    EXPECT_EQ(delegate.changes.first().type, FetchedResultsChangeType::Delete);
    delegate.changes.clear();
    change([&] { writerNote(QStringLiteral("N1"))->setIsNotebook(false); });
    ASSERT_EQ(delegate.changes.size(), 1);
    EXPECT_EQ(delegate.changes.first().type, FetchedResultsChangeType::Insert);
    EXPECT_EQ(delegate.changes.first().to, (IndexPath{0, 1}));
}

TEST_F(FetchedResultsControllerTest, ChangesToOtherEntitiesAreNotReported)
{
    FetchedResultsController controller(request, main);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    change([&] { writer->insertNewObject<Setting>()->setKey(QStringLiteral("x")); });
    EXPECT_TRUE(delegate.events.isEmpty());
}

TEST_F(FetchedResultsControllerTest, SectionsFollowTheSectionKeyPath)
{
    request.sortDescriptors = {{QStringLiteral("parent.recordName"), true}, {QStringLiteral("lastUpdate"), false}};
    change([&] { writerNote(QStringLiteral("N1"))->setParent(writerNote(QStringLiteral("N0"))->parent()); });
    FetchedResultsController controller(request, main, QStringLiteral("parent.recordName"));
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    ASSERT_EQ(controller.sections().size(), 2);
    EXPECT_EQ(controller.sections()[0].name, QStringLiteral("Folder.N0"));
    EXPECT_EQ(controller.sections()[0].count, 2);
    EXPECT_EQ(controller.objectAtIndexPath({1, 0})->value(QStringLiteral("recordName")).toString(), QStringLiteral("N2"));

    change([&] { writer->deleteObject(writerNote(QStringLiteral("N2"))); });
    EXPECT_TRUE(delegate.events.contains(QStringLiteral("section 2 1 Folder.N2")));
    ASSERT_EQ(controller.sections().size(), 1);
    EXPECT_EQ(controller.indexPathForObject(controller.fetchedObjects().last()), (IndexPath{0, 1}));
}

TEST_F(FetchedResultsControllerTest, SavesOfTheControllersOwnContextAreReportedToo)
{
    FetchedResultsController controller(request, main);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    auto note = makeNote(main, QStringLiteral("N9"));
    note->setLastUpdate(kBase.addSecs(-1));
    ASSERT_TRUE(main->save().ok());
    ASSERT_EQ(delegate.changes.size(), 1);
    EXPECT_EQ(delegate.changes.first().type, FetchedResultsChangeType::Insert);
    EXPECT_EQ(delegate.changes.first().to, (IndexPath{0, 3}));
}

}  // namespace
