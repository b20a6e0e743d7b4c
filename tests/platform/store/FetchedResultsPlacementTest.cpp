/*
 * Drives three controllers over one request in the main context, differing only in their placement
 * limit, and expects the same reports and results from them after every random batch. A batch is
 * made and saved in the private root `writer`; draining main lets the automatic merge reach the
 * controllers, and each reports to its own recorder. The sorting controller is the reference: its
 * changes are replayed on the list taken before the batch, and the other two are compared with it.
 * A new fetch then confirms which objects belong.
 */
#include "ReplayChanges.h"
#include "TestModel.h"

#include "platform/store/FetchedResultsController.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <climits>

using namespace store;
using namespace storetest;

namespace {

// Every callback of a batch as one line, so that two controllers' reports compare as lists.
class PlacementRecorder : public FetchedResultsControllerDelegate {
public:
    void controllerWillChangeContent(FetchedResultsController &) override { lines << QStringLiteral("will"); }
    void controllerDidChangeObject(FetchedResultsController &, const std::shared_ptr<ManagedObject> &object,
                                   std::optional<IndexPath> from, FetchedResultsChangeType type,
                                   std::optional<IndexPath> to, const QStringList &keys) override
    {
        // A missing path becomes "-", which no real path can equal, so an insertion at 0.0 differs
        // from a change that came from 0.0.
        auto path = [](const std::optional<IndexPath> &p) {
            return p ? QStringLiteral("%1.%2").arg(p->section).arg(p->item) : QStringLiteral("-");
        };
        // A move of new1 after a new order reads "new1 3 0.2 0.5 [order]". Keys keep the order
        // they arrive in, so the same keys in another order count as a difference.
        lines << QStringLiteral("%1 %2 %3 %4 [%5]")
                     .arg(object->value(QStringLiteral("recordName")).toString())
                     .arg(int(type))
                     .arg(path(from), path(to), keys.join(QLatin1Char(',')));
        changes.append({type, object->value(QStringLiteral("recordName")).toString(), from, to});
    }
    void controllerDidChangeContent(FetchedResultsController &) override { lines << QStringLiteral("did"); }

    QStringList lines;
    QList<ReplayedChange> changes;
};

QStringList placementNames(const QList<std::shared_ptr<ManagedObject>> &objects)
{
    QStringList names;
    for (const auto &object : objects)
        names << object->value(QStringLiteral("recordName")).toString();
    return names;
}

struct PlacementCase {
    const char *name;
    QList<SortDescriptor> sort;
    int batchSize;  // objects touched per batch, at most
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase.
void PrintTo(const PlacementCase &placementCase, std::ostream *out)
{
    *out << placementCase.name;
}

// Annotations sorted by few distinct values (many ties), changed by random batches from a private root:
// a controller placing each changed object reports exactly what one sorting everything again reports.
class FetchedResultsPlacementTest : public StoreTest, public ::testing::WithParamInterface<PlacementCase> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Has to be on before a batch is saved: the controllers watch main and learn of the
        // writer's changes through this merge.
        main->setAutomaticallyMergesChangesFromParent(true);
        writer = newRoot();
        writer->performAndWait([&] {
            // Eighty annotations over the orders 0 to 7 put about ten on each value, so ties are
            // the normal case.
            auto note = makeNote(writer, QStringLiteral("P"), 80);
            group = note->groups().first();
            for (const auto &annotation : group->annotations()) {
                annotation->setType(QStringLiteral("ink"));
                annotation->setOrder(random.bounded(8));
            }
            ASSERT_TRUE(writer->save().ok());
        });
    }

    // Inserts, deletes, new orders (often equal to others), other changes and leaving the predicate.
    void randomBatch(int size)
    {
        writer->performAndWait([&] {
            // Fetched without the predicate, so hidden annotations stay in the draw and can return
            // to the results.
            auto annotations = fetchAll<Annotation>(writer);
            // A size of 4 gives one to four steps. Several steps may hit the same object.
            const int count = 1 + static_cast<int>(random.bounded(size));
            for (int i = 0; i < count; ++i) {
                const auto pick = annotations.isEmpty()
                                      ? nullptr
                                      : annotations[static_cast<int>(random.bounded(annotations.size()))];
                // With nothing to pick, bounded(1) yields 0 and the step inserts, so the other
                // cases can use `pick` without a null check.
                switch (random.bounded(pick ? 6 : 1)) {
                case 0: {
                    auto inserted = writer->insertNewObject<Annotation>();
                    inserted->setRecordName(QStringLiteral("new%1").arg(++inserts));
                    inserted->setType(QStringLiteral("ink"));
                    inserted->setOrder(random.bounded(8));
                    inserted->setParent(group);
                    annotations.append(inserted);
                    break;
                }
                case 1:
                    writer->deleteObject(pick);
                    // A later step of this batch must not draw the deleted object again.
                    annotations.removeOne(pick);
                    break;
                case 2:
                case 3:
                    pick->setOrder(random.bounded(8));
                    break;
                case 4:
                    pick->setBoundy1(random.bounded(5));
                    break;
                default:
                    // For the controllers this removes or adds a result, although the stored row
                    // is neither deleted nor inserted.
                    pick->setType(pick->type() == QStringLiteral("hidden") ? QStringLiteral("ink") : QStringLiteral("hidden"));
                    break;
                }
            }
            ASSERT_TRUE(writer->save().ok());
        });
        ASSERT_TRUE(drain(main));
    }

    std::shared_ptr<ManagedObjectContext> writer;
    std::shared_ptr<AnnotationGroup> group;
    // The fixed seed repeats the same batches on every run, so a failing batch number can be
    // reproduced.
    QRandomGenerator random{20261217};
    // Counts on across batches to keep names unique, since reports and replay tell objects apart
    // by name.
    int inserts = 0;
};

TEST_P(FetchedResultsPlacementTest, PlacingChangedObjectsReportsWhatSortingEverythingReports)
{
    FetchRequest<Annotation> request;
    request.predicate = makePredicate(QStringLiteral("type != 'hidden'")).value();
    request.sortDescriptors = GetParam().sort;
    FetchedResultsController sorting(request, main);
    FetchedResultsController placing(request, main);
    FetchedResultsController byDefault(request, main);
    sorting.setPlacementLimit(0);
    placing.setPlacementLimit(INT_MAX);
    PlacementRecorder sorted, placed, defaulted;
    sorting.setDelegate(&sorted);
    placing.setDelegate(&placed);
    byDefault.setDelegate(&defaulted);
    ASSERT_TRUE(sorting.performFetch().ok());
    ASSERT_TRUE(placing.performFetch().ok());
    ASSERT_TRUE(byDefault.performFetch().ok());
    ASSERT_EQ(placementNames(placing.fetchedObjects()), placementNames(sorting.fetchedObjects()));

    // Guards against a run that passes without a single move, the change type where placing and
    // sorting could differ most easily.
    bool moved = false;
    for (int batch = 0; batch < 60; ++batch) {
        SCOPED_TRACE(batch);
        sorted.lines.clear();
        placed.lines.clear();
        defaulted.lines.clear();
        sorted.changes.clear();
        // Taken before the batch, because the replay starts from the list the controller held
        // then.
        const QStringList before = placementNames(sorting.fetchedObjects());
        randomBatch(GetParam().batchSize);
        // A list view replaying the changes literally ends with the controller's results.
        const auto [replayed, problem] = replayChanges(before, sorted.changes);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_EQ(replayed, placementNames(sorting.fetchedObjects()));
        ASSERT_EQ(placed.lines, sorted.lines);
        ASSERT_EQ(defaulted.lines, sorted.lines);
        moved = moved || !sorted.lines.filter(QRegularExpression(QStringLiteral("^\\S+ 3 "))).isEmpty();
        ASSERT_EQ(placementNames(placing.fetchedObjects()), placementNames(sorting.fetchedObjects()));
        ASSERT_EQ(placementNames(byDefault.fetchedObjects()), placementNames(sorting.fetchedObjects()));

        // In order by the descriptors, and the same objects a new fetch finds.
        auto fetched = main->execute(request);
        ASSERT_TRUE(fetched.ok());
        const auto &objects = placing.fetchedObjects();
        // Equal sizes plus membership compare the sets only; the order is checked separately
        // below.
        ASSERT_EQ(objects.size(), fetched.value().size());
        for (const auto &object : fetched.value())
            ASSERT_TRUE(objects.contains(object));
        // Reads `order` by name, so each case has to sort by it first. Equal neighbours pass in
        // both directions.
        for (int i = 1; i < objects.size(); ++i) {
            const double previous = objects[i - 1]->value(QStringLiteral("order")).toDouble();
            const double current = objects[i]->value(QStringLiteral("order")).toDouble();
            ASSERT_TRUE(request.sortDescriptors.first().ascending ? previous <= current : previous >= current) << i;
        }
    }
    EXPECT_TRUE(moved) << "the batches moved no object";
}

// The case names become part of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Batches, FetchedResultsPlacementTest,
    ::testing::Values(PlacementCase{"OneOrderSmallBatches", {{QStringLiteral("order"), true}}, 4},
                      PlacementCase{"OneOrderLargeBatches", {{QStringLiteral("order"), true}}, 40},
                      PlacementCase{"TwoKeysDescending",
                                    {{QStringLiteral("order"), false}, {QStringLiteral("boundy1"), true}},
                                    6}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

}  // namespace
