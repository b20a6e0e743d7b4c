/*
 * Checks that a results controller on the main context keeps its rows right and tells its delegate
 * exactly what changed. Most tests follow one path: a separate writer context edits objects and
 * saves, the main context is drained so the merge arrives, and then the controller's rows and the
 * recorded delegate calls are compared with expected values. Merging must be switched on before
 * the writer saves, and the drain must come before the assertions. The first fixture uses notes
 * and hand-written expectations. The second runs a table of batches over annotations and also
 * replays the reported changes on the old order, which must give the new one.
 */
#include "ReplayChanges.h"
#include "TestModel.h"

#include "platform/store/FetchedResultsController.h"

using namespace store;
using namespace storetest;

namespace {

// One object report, kept by value so that it can be checked after the batch is over.
struct Recorded {
    FetchedResultsChangeType type;
    QString name;
    // Position in the results as they were before the batch, so it doesn't take the batch's other
    // changes into account.
    std::optional<IndexPath> from;
    // Position in the results as they are after the whole batch. In the first test N0 goes from
    // row 2 to row 1, the latter counted with N3 already above it.
    std::optional<IndexPath> to;
    // Names of the changed attributes, as the controller passed them.
    QStringList keys;
};

// Writes callbacks down in two forms: a flat list of strings for the order of calls, and
// structured records for the details of object changes.
class RecordingDelegate : public FetchedResultsControllerDelegate {
public:
    void controllerWillChangeContent(FetchedResultsController &) override { events << QStringLiteral("will"); }
    void controllerDidChangeSection(FetchedResultsController &, const FetchedResultsSection &section, int index,
                                    FetchedResultsChangeType type) override
    {
        // The change type goes in as its integer value, so an expected string must spell the
        // number, as in "section 2 1 Folder.N2".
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

    // Shows the bracketing of a batch: "will" is expected first and "did" last, with section and
    // object entries between them.
    QStringList events;
    // Grows over all batches until a test clears it, so a test with two batches has to empty it in
    // between.
    QList<Recorded> changes;
};

// Notes by lastUpdate, newest first, on the main context, changed by a private root.
class FetchedResultsControllerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Without this the writer's saves would not reach the main context's objects, and a
        // controller there would have nothing to report.
        main->setAutomaticallyMergesChangesFromParent(true);
        writer = newRoot();
        writer->performAndWait([&] {
            // N0, N1 and N2 get times one second apart, so the descending sort gives N2, N1, N0
            // with no ties.
            for (int i = 0; i < 3; ++i) {
                auto note = makeNote(writer, QStringLiteral("N%1").arg(i));
                note->setLastUpdate(kBase.addSecs(i));
            }
            ASSERT_TRUE(writer->save().ok());
        });
        // The false asks for descending order. Tests may alter this request before they build a
        // controller from it.
        request.sortDescriptors = {{QStringLiteral("lastUpdate"), false}};
    }

    // Runs one batch: all the edits in work share a single save, so the controller sees them
    // together. On return the main context has handled the merge, and delegate calls can be
    // checked at once.
    void change(const std::function<void()> &work)
    {
        writer->performAndWait([&] {
            work();
            // A failed assertion here leaves only the lambda, so the drain below still runs.
            ASSERT_TRUE(writer->save().ok());
        });
        // The save happens in the writer, while the merge into main is delivered through main's
        // own queue, which has to be emptied before results are read.
        ASSERT_TRUE(drain(main));
    }

    // Fetches the writer's own instance of a note, since objects of the main context must not be
    // edited through the writer. The name must exist, because first() requires a non-empty list.
    // Call it from inside the function given to change().
    std::shared_ptr<Note> writerNote(const QString &name)
    {
        return fetchAll<Note>(writer, QStringLiteral("recordName = %@"), {name}).first();
    }

    // Reduces the current rows to record names, in row order across all sections, for comparison
    // with a plain list.
    QStringList names(const FetchedResultsController &controller)
    {
        QStringList result;
        for (const auto &object : controller.fetchedObjects())
            result << object->value(QStringLiteral("recordName")).toString();
        return result;
    }

    // A fixed time in UTC keeps the sort order independent of when and where the test runs.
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
        // The time goes from 0 to 5 seconds, which lies between N3 at 10 and N2 at 2, so N0 climbs
        // past N2.
        writerNote(QStringLiteral("N0"))->setLastUpdate(kBase.addSecs(5));  // moves to below N3
        auto renamed = writerNote(QStringLiteral("N2"));
        renamed->setName(QStringLiteral("renamed"));
        // Setting the same attribute twice before one save must still give one report, with "name"
        // listed once.
        renamed->setName(QStringLiteral("renamed twice"));
    });
    EXPECT_EQ(names(controller), (QStringList{QStringLiteral("N3"), QStringLiteral("N0"), QStringLiteral("N2")}));
    EXPECT_EQ(delegate.events.first(), QStringLiteral("will"));
    EXPECT_EQ(delegate.events.last(), QStringLiteral("did"));
    ASSERT_EQ(delegate.changes.size(), 4) << "one per changed object";
    // The order of object reports within a batch is left open, so they are looked up by name. The
    // size check above matters, since a second report for a name would overwrite the first here.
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
    // N2 slides from row 0 to row 2, but only because N3 and N0 went above it. Its own sort value
    // is unchanged, so it counts as an update, not a move.
    EXPECT_EQ(byName.value(QStringLiteral("N2")).type, FetchedResultsChangeType::Update);
    EXPECT_EQ(byName.value(QStringLiteral("N2")).keys, QStringList{QStringLiteral("name")});
}

TEST_F(FetchedResultsControllerTest, AnUpdateThatLeavesOrEntersThePredicateIsADeleteOrInsert)
{
    request.predicate = makePredicate(QStringLiteral("isNotebook == %@"), {false}).value();
    FetchedResultsController controller(request, main);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    // N1 still exists in the store, but it no longer matches the predicate and so leaves the
    // results as a delete.
    change([&] { writerNote(QStringLiteral("N1"))->setIsNotebook(true); });
    ASSERT_EQ(delegate.changes.size(), 1);
    EXPECT_EQ(delegate.changes.first().type, FetchedResultsChangeType::Delete);
    // Drops the first batch's record so that the next size check counts the second batch alone.
    delegate.changes.clear();
    change([&] { writerNote(QStringLiteral("N1"))->setIsNotebook(false); });
    ASSERT_EQ(delegate.changes.size(), 1);
    EXPECT_EQ(delegate.changes.first().type, FetchedResultsChangeType::Insert);
    // The time of N1 never changed, so it returns to its old place between N2 and N0, which is row
    // 1.
    EXPECT_EQ(delegate.changes.first().to, (IndexPath{0, 1}));
}

TEST_F(FetchedResultsControllerTest, ChangesToOtherEntitiesAreNotReported)
{
    FetchedResultsController controller(request, main);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    change([&] { writer->insertNewObject<Setting>()->setKey(QStringLiteral("x")); });
    // Not even "will" and "did" may arrive when a batch leaves the results untouched.
    EXPECT_TRUE(delegate.events.isEmpty());
}

TEST_F(FetchedResultsControllerTest, SectionsFollowTheSectionKeyPath)
{
    // The section key must be the first sort key, so that notes of one folder lie next to each
    // other. The time only orders notes within a folder.
    request.sortDescriptors = {{QStringLiteral("parent.recordName"), true}, {QStringLiteral("lastUpdate"), false}};
    // N1 joins the folder of N0, leaving two folders in use: one with N1 and N0, the other with
    // N2. No controller exists yet, so nothing is recorded for this batch.
    change([&] { writerNote(QStringLiteral("N1"))->setParent(writerNote(QStringLiteral("N0"))->parent()); });
    FetchedResultsController controller(request, main, QStringLiteral("parent.recordName"));
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    ASSERT_EQ(controller.sections().size(), 2);
    EXPECT_EQ(controller.sections()[0].name, QStringLiteral("Folder.N0"));
    EXPECT_EQ(controller.sections()[0].count, 2);
    EXPECT_EQ(controller.objectAtIndexPath({1, 0})->value(QStringLiteral("recordName")).toString(), QStringLiteral("N2"));

    change([&] { writer->deleteObject(writerNote(QStringLiteral("N2"))); });
    // N2 was the only row of its section, so the section goes with it. The 1 is the index the
    // section had before the batch.
    EXPECT_TRUE(delegate.events.contains(QStringLiteral("section 2 1 Folder.N2")));
    ASSERT_EQ(controller.sections().size(), 1);
    // The remaining rows are N1 and then N0, newest first, so the last object sits at row 1 of
    // section 0.
    EXPECT_EQ(controller.indexPathForObject(controller.fetchedObjects().last()), (IndexPath{0, 1}));
}

TEST_F(FetchedResultsControllerTest, SavesOfTheControllersOwnContextAreReportedToo)
{
    FetchedResultsController controller(request, main);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.performFetch().ok());
    auto note = makeNote(main, QStringLiteral("N9"));
    note->setLastUpdate(kBase.addSecs(-1));
    // There is no writer and no drain here: the report must have arrived by the time save()
    // returns.
    ASSERT_TRUE(main->save().ok());
    ASSERT_EQ(delegate.changes.size(), 1);
    EXPECT_EQ(delegate.changes.first().type, FetchedResultsChangeType::Insert);
    // One second before the base time is older than N0, so N9 lands after the three existing rows.
    EXPECT_EQ(delegate.changes.first().to, (IndexPath{0, 3}));
}

TEST_F(FetchedResultsControllerTest, ResultsTakenFromAnEarlierFetchAreThoseTheStoresWouldGive)
{
    // A tie with N1, a notebook, a note only the main context has and one it changed without saving.
    change([&] {
        // Same time as N1, so the sort descriptor can't decide between them. Both ways of filling
        // a controller must still settle on the same order.
        makeNote(writer, QStringLiteral("N3"))->setLastUpdate(kBase.addSecs(1));
        auto notebook = makeNote(writer, QStringLiteral("N4"));
        notebook->setLastUpdate(kBase.addSecs(4));
        notebook->setIsNotebook(true);
    });
    // Not saved on purpose, as is the change to N0 below: these two make results with pending
    // changes differ from results based on stored values.
    makeNote(main, QStringLiteral("N5"))->setLastUpdate(kBase.addSecs(5));
    fetchAll<Note>(main, QStringLiteral("recordName = %@"), {QStringLiteral("N0")})
        .first()
        ->setIsNotebook(true);

    // One request setting to compare. The name only labels failures; pending goes into
    // includesPendingChanges.
    struct Case {
        const char *name;
        QString predicate;
        int limit;
        bool pending;
    };
    // With pending changes, the notebooks are N4 and N0, and the newest two notes are N5 and N4.
    // With stored values only, N0 still passes as no notebook and N5 is absent.
    const Case cases[] = {
        {"every note", QStringLiteral("TRUEPREDICATE"), 0, true},
        {"not notebooks", QStringLiteral("isNotebook == NO"), 0, true},
        {"notebooks, the unsaved change decided", QStringLiteral("isNotebook == YES"), 0, true},
        {"the newest two", QStringLiteral("TRUEPREDICATE"), 2, true},
        {"stored values only", QStringLiteral("isNotebook == NO"), 0, false},
    };
    // What an earlier fetch gave: every note, with an object of another entity among them.
    auto everyNote = main->executeFetch(FetchRequest<Note>());
    ASSERT_TRUE(everyNote.ok());
    QList<std::shared_ptr<ManagedObject>> among = everyNote.value();
    // The given list may hold objects the request doesn't ask for, and a Setting must be skipped
    // rather than end up among the notes.
    among.prepend(main->insertNewObject<Setting>());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        request.predicate = makePredicate(c.predicate).value();
        request.fetchLimit = c.limit;
        request.includesPendingChanges = c.pending;
        // The reference result comes from a normal fetch with the same request, so no expected
        // names have to be spelled out.
        FetchedResultsController fetched(request, main);
        ASSERT_TRUE(fetched.performFetch().ok());
        FetchedResultsController taken(request, main);
        ASSERT_TRUE(taken.performFetch(among).ok());
        EXPECT_EQ(names(taken), names(fetched));
        // Two empty lists would also be equal, so this makes sure the case compares something.
        EXPECT_FALSE(names(taken).isEmpty());
    }

    // Kept up to date from then on, as after a fetch.
    request.predicate = makePredicate(QStringLiteral("isNotebook == NO")).value();
    // The loop left the last case's settings on the shared request, with pending changes off, so
    // the fields are set again.
    request.fetchLimit = 0;
    request.includesPendingChanges = true;
    FetchedResultsController taken(request, main);
    taken.setDelegate(&delegate);
    ASSERT_TRUE(taken.performFetch(among).ok());
    change([&] { makeNote(writer, QStringLiteral("N6"))->setLastUpdate(kBase.addSecs(9)); });
    ASSERT_EQ(delegate.changes.size(), 1);
    EXPECT_EQ(delegate.changes.first().type, FetchedResultsChangeType::Insert);
    // At 9 seconds N6 is newer than the unsaved N5 at 5, which puts it in row 0.
    EXPECT_EQ(delegate.changes.first().to, (IndexPath{0, 0}));
}

// One batch over annotations A..E of one note, sorted by order: what the batch does, the results after
// it, and how each touched or displaced annotation is reported ("-" for not reported).
struct MoveCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QList<double> orders;  // of A, B, C, ... before the batch
    // Gets a lookup by record name and the writer context. It only edits; the test saves
    // afterwards, so the edits form one batch.
    std::function<void(const std::function<std::shared_ptr<Annotation>(const QString &)> &,
                       const std::shared_ptr<ManagedObjectContext> &)>
        batch;
    QStringList expected;
    // Compared as a whole, so an annotation that was merely pushed along must be left out, and a
    // report for it fails the case.
    QHash<QString, FetchedResultsChangeType> reported;
};

// GoogleTest finds this by argument type and prints the case name on failure instead of the raw
// bytes of the struct. It has to stay in the same namespace as MoveCase.
void PrintTo(const MoveCase &moveCase, std::ostream *out)
{
    *out << moveCase.name;
}

class FetchedResultsMovesTest : public StoreTest, public ::testing::WithParamInterface<MoveCase> {};

// Checks three things for a batch: the new order, that the reports alone lead from the old order
// to it, and that each report has the expected type.
TEST_P(FetchedResultsMovesTest, ReplayingTheReportedChangesGivesTheNewOrder)
{
    const MoveCase &moveCase = GetParam();
    main->setAutomaticallyMergesChangesFromParent(true);
    auto writer = newRoot();
    writer->performAndWait([&] {
        auto note = makeNote(writer, QStringLiteral("M"), 0);
        for (int i = 0; i < moveCase.orders.size(); ++i) {
            auto annotation = writer->insertNewObject<Annotation>();
            // Index 0 gives "A", 1 gives "B" and so on, which ties the positions in orders to the
            // names used by the cases.
            annotation->setRecordName(QString(QChar(u'A' + i)));
            annotation->setOrder(moveCase.orders[i]);
            annotation->setParent(note->groups().first());
        }
        ASSERT_TRUE(writer->save().ok());
    });
    // The starting rows must have reached main before the controller fetches, or their arrival
    // could be mixed up with the batch under test.
    ASSERT_TRUE(drain(main));
    FetchRequest<Annotation> request;
    request.sortDescriptors = {{QStringLiteral("order"), true}};
    FetchedResultsController controller(request, main);
    // Records every change with its type, as the replay needs.
    class Recorder : public FetchedResultsControllerDelegate {
    public:
        void controllerDidChangeObject(FetchedResultsController &, const std::shared_ptr<ManagedObject> &object,
                                       std::optional<IndexPath> from, FetchedResultsChangeType type,
                                       std::optional<IndexPath> to, const QStringList &) override
        {
            changes.append({type, object->value(QStringLiteral("recordName")).toString(), from, to});
        }
        QList<ReplayedChange> changes;
    } recorder;
    controller.setDelegate(&recorder);
    ASSERT_TRUE(controller.performFetch().ok());
    // Names are copied now because the controller updates its rows during the batch, and the
    // replay needs the old order as its starting point.
    QStringList before;
    for (const auto &object : controller.fetchedObjects())
        before << object->value(QStringLiteral("recordName")).toString();

    writer->performAndWait([&] {
        auto named = [&](const QString &name) {
            // value(0) gives a null pointer when no annotation has that name, so a case may only
            // use names that exist at that moment.
            return fetchAll<Annotation>(writer, QStringLiteral("recordName = %@"), {name}).value(0);
        };
        moveCase.batch(named, writer);
        ASSERT_TRUE(writer->save().ok());
    });
    ASSERT_TRUE(drain(main));

    QStringList after;
    for (const auto &object : controller.fetchedObjects())
        after << object->value(QStringLiteral("recordName")).toString();
    EXPECT_EQ(after, moveCase.expected);
    // Applies the recorded changes to the old names. The result has to match the controller's
    // rows, and problem has to be empty, so a right order reached through inconsistent changes
    // still fails.
    const auto [replayed, problem] = replayChanges(before, recorder.changes);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(replayed, after);
    QHash<QString, FetchedResultsChangeType> reported;
    for (const ReplayedChange &change : std::as_const(recorder.changes)) {
        // Checked before the insert, because the hash would silently replace an earlier report of
        // the same name.
        EXPECT_FALSE(reported.contains(change.name)) << "reported twice: " << change.name.toStdString();
        reported.insert(change.name, change.type);
    }
    EXPECT_EQ(reported, moveCase.reported);
}

using Type = FetchedResultsChangeType;

INSTANTIATE_TEST_SUITE_P(
    Batches, FetchedResultsMovesTest,
    ::testing::Values(
        // B's index stays 1, but C now comes before it: only a move puts it after C.
        MoveCase{"SameIndexAfterOthersShift",
                 {0, 1, 2, 3},
                 [](auto named, auto writer) {
                     writer->deleteObject(named(QStringLiteral("A")));
                     // The orders become C 2, B 2.5, D 3. B is at index 1 before and after, so
                     // comparing indexes alone would miss the move.
                     named(QStringLiteral("B"))->setOrder(2.5);
                 },
                 {QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D")},
                 {{QStringLiteral("A"), Type::Delete}, {QStringLiteral("B"), Type::Move}}},
        // A and C cross B, X comes first: B and D keep their place, A and C move.
        MoveCase{"InsertAndTwoCrossings",
                 {0, 1, 2, 3},
                 [](auto named, auto writer) {
                     named(QStringLiteral("A"))->setOrder(1.5);
                     named(QStringLiteral("C"))->setOrder(0.5);
                     // The writer's type is a template parameter of this generic lambda, so the
                     // template keyword is needed for the angle bracket to be read as a template
                     // argument.
                     auto inserted = writer->template insertNewObject<Annotation>();
                     inserted->setRecordName(QStringLiteral("X"));
                     // The final orders are X -1, C 0.5, B 1, A 1.5, D 3. B shifts from index 1 to
                     // 2 and D from 3 to 4 without any report.
                     inserted->setOrder(-1);
                     inserted->setParent(named(QStringLiteral("B"))->parent());
                 },
                 {QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("D")},
                 {{QStringLiteral("X"), Type::Insert}, {QStringLiteral("A"), Type::Move}, {QStringLiteral("C"), Type::Move}}},
        // A new order that passes no one is an update, and so is a change of another key.
        MoveCase{"NewOrderInPlace",
                 {0, 1, 2},
                 [](auto named, auto) {
                     // 1.5 still lies between A at 0 and C at 2, so the sort key changes while the
                     // place does not.
                     named(QStringLiteral("B"))->setOrder(1.5);
                     named(QStringLiteral("C"))->setBoundy1(7);
                 },
                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                 {{QStringLiteral("B"), Type::Update}, {QStringLiteral("C"), Type::Update}}},
        // Equal orders keep the old relative order: B stays before its new equal C.
        MoveCase{"TieKeepsTheOldOrder",
                 {0, 1, 2},
                 [](auto named, auto) { named(QStringLiteral("B"))->setOrder(2); },
                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                 {{QStringLiteral("B"), Type::Update}}},
        // Two that change places: both moved, whatever the replay keeps.
        MoveCase{"Exchange",
                 {0, 1, 2},
                 [](auto named, auto) {
                     // Both values change before the one save, so the controller never sees the
                     // moment when A and B are equal.
                     named(QStringLiteral("A"))->setOrder(1);
                     named(QStringLiteral("B"))->setOrder(0);
                 },
                 {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")},
                 {{QStringLiteral("A"), Type::Move}, {QStringLiteral("B"), Type::Move}}},
        // An update whose index shifts only because of a delete before it is an update.
        MoveCase{"ShiftedByADelete",
                 {0, 1, 2},
                 [](auto named, auto writer) {
                     writer->deleteObject(named(QStringLiteral("A")));
                     // C goes from index 2 to 1 because A is gone, and the edited attribute is not
                     // the sort key. B shifts too but was not edited, so it is not reported.
                     named(QStringLiteral("C"))->setBoundy1(3);
                 },
                 {QStringLiteral("B"), QStringLiteral("C")},
                 {{QStringLiteral("A"), Type::Delete}, {QStringLiteral("C"), Type::Update}}}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

}  // namespace
