/*
 * Exercises undo history from end to end: edits in the main context are saved, the saves write
 * History rows, and undo and redo are then judged by the objects and rows found in the store. The
 * fixture runs a PersistenceManager with a HistoryManager as its recorder over a temporary
 * directory, and can close and reopen both on the same data. Saves finish through the event loop,
 * so tests wait in save() or waitForSteps() before they look at results. Some tests write rows by
 * hand instead, to control times or contents, and pass them to HistoryApplier or to the target
 * search.
 */
#include "persistence/ValueArchives.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryApplier.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/history/HistoryRowFormat.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/WaitHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace persistence;

namespace {

// After reopen() the manager and its main context are new, so objects fetched earlier belong to
// the old ones. Tests that reopen therefore keep record names and fetch again.
class HistoryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        open();
    }
    void TearDown() override { close(); }

    // The order matters: the history must exist before the manager, which takes it as its
    // recorder, and can be attached only once the manager has been created.
    void open()
    {
        history = std::make_shared<HistoryManager>();
        PersistenceManager::Dependencies dependencies;
        dependencies.historyRecorder = history;
        dependencies.isUndoEnabled = [] { return true; };
        auto created = PersistenceManager::create(dir.path(), dependencies);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        history->attach(*manager);
    }
    void close()
    {
        // The condition is constantly false, so this simply runs the event loop for about 30 ms
        // and lets queued work finish while both managers still exist.
        spin([] { return false; }, 30);
        manager.reset();
        history.reset();
        QCoreApplication::processEvents();
    }
    void reopen()
    {
        close();
        open();
    }

    // Runs the event loop until the condition holds or the time is up. The condition is tested
    // once more at the end, so one that comes true during the last pass still counts as met.
    static bool spin(const std::function<bool()> &done, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            test::waitForEvents(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::shared_ptr<store::ManagedObjectContext> main() { return manager->mainThreadManagedObjectContext(); }

    // Waits for the completion and also for the private saves to reach zero, so the store is
    // settled when the test goes on. Passing false stores starting data without a history row,
    // which keeps later row counts and undo targets limited to the changes under test.
    void save(bool addHistory = true)
    {
        std::optional<Result<void>> outcome;
        manager->saveBackgroundManagedObjectContext(main(), addHistory, {}, {},
                                                    [&](const Result<void> &r) { outcome = r; });
        ASSERT_TRUE(spin([&] { return outcome.has_value() && manager->isPrivateObjectSaving() == 0; }));
        ASSERT_TRUE(outcome->ok()) << outcome->errorMessage().toStdString();
    }
    // A completion for an undo or redo; waitForSteps waits until every one handed out has run, so no
    // step's save is still queued when the test goes on (or closes the managers).
    std::function<void()> stepSaved()
    {
        // Counted when the completion is handed out, not when the step starts. An undo that is
        // refused must therefore run its completion too, or waitForSteps() would time out.
        ++unfinishedSteps;
        return [this] { --unfinishedSteps; };
    }
    void waitForSteps()
    {
        EXPECT_TRUE(spin([&] { return unfinishedSteps == 0 && manager->isPrivateObjectSaving() == 0; }))
            << "an undo or redo was never saved";
    }

    // The note is stored before anything else happens because a save that inserts the note itself
    // writes no row. Changes saved afterwards are then recorded.
    std::shared_ptr<Note> makeNote()
    {
        auto note = manager->factories().createNote(nullptr, *main(), false);
        save(false);
        return note;
    }
    std::shared_ptr<AnnotationGroup> group(const std::shared_ptr<Note> &note)
    {
        return manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
    }
    // Takes the rows of all the note's history groups, as a row's parent is a group and the
    // group's parent is the note. They come oldest first, so last() is the newest change or
    // marker.
    QList<std::shared_ptr<History>> rows(const QString &note)
    {
        return fetchSortedObjects<History>(predicateFor(QStringLiteral("parent.parent.recordName = %@"), {note}),
                                           store::SortDescriptor{QStringLiteral("added"), true}, *main());
    }
    // Gives null when no such annotation is found, which tests use to check that an entry made
    // nothing.
    std::shared_ptr<Annotation> annotationNamed(const QString &name)
    {
        return std::dynamic_pointer_cast<Annotation>(fetchObjectByRecordName(QStringLiteral("Annotation"), name, *main()));
    }
    // No row gives an empty name, meaning there is nothing to undo or redo. A row that lacks a
    // record name gives "?" instead, so the two cannot be confused.
    QString targetName(const std::shared_ptr<History> &row) { return row ? row->recordName().value_or("?") : QString(); }

    // Declared before the managers, so it is destroyed after them, and kept through reopen() so
    // that the new manager finds the old data.
    QTemporaryDir dir;
    int unfinishedSteps = 0;
    std::shared_ptr<HistoryManager> history;
    std::shared_ptr<PersistenceManager> manager;
};

}  // namespace

TEST_F(HistoryTest, AGroupSavedWithItsAnnotationsIsOneRowGroupFirst)
{
    auto note = makeNote();
    auto g = group(note);
    g->setIsGroup(true);
    manager->factories().createAnnotation(g, *main(), false);
    manager->factories().createAnnotation(g, *main(), false);
    save();
    auto written = rows(*note->recordName());
    ASSERT_EQ(written.size(), 1);
    // "$a%" separates the entries of a row. The first of the three inserts is the group, so a
    // replay from the front has the container before the annotations that need it.
    EXPECT_EQ(*written[0]->actions(), "insert$a%insert$a%insert");
    const HistoryRow row = readHistoryRow(*written[0]);
    EXPECT_EQ(row.recordnames.value(0), *g->recordName());

    // Deleting the group (its annotations go with it): annotations first, the group's data holds them.
    main()->deleteObject(g);
    save();
    written = rows(*note->recordName());
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(*written[1]->actions(), "delete$a%delete$a%delete");
    const HistoryRow deletion = readHistoryRow(*written[1]);
    EXPECT_EQ(deletion.recordnames.value(2), *g->recordName());
    // Entry 2 is the group, the last of the three deletions. Its previous data carries an
    // "annotations" value, itself an archived list with one item for each annotation deleted with
    // it.
    const auto values = decodeValueArchive(deletion.prevdatas.value(2));
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(unarchiveDataArray(values->value(QStringLiteral("annotations")).toBytes()).value().size(), 2);

    // Undo brings the group back with both annotations, each entry then finding its annotation present.
    ASSERT_TRUE(history->undo(*note->recordName(), main(), stepSaved()));
    waitForSteps();
    auto restored = fetchObjectByRecordName(QStringLiteral("AnnotationGroup"), *g->recordName(), *main());
    ASSERT_TRUE(restored);
    EXPECT_EQ(std::dynamic_pointer_cast<AnnotationGroup>(restored)->annotations().size(), 2);
}

// One save touching many annotations of two notes: each change is written to the row of the note its
// annotation belongs to now, also for an annotation that moved to the other note's group in that save.
TEST_F(HistoryTest, ChangesOfSeveralNotesInOneSaveGoToEachAnnotationsOwnNote)
{
    auto first = makeNote();
    auto second = makeNote();
    auto firstGroup = group(first);
    auto secondGroup = group(second);
    QList<std::shared_ptr<Annotation>> ofFirst;
    QList<std::shared_ptr<Annotation>> ofSecond;
    for (int k = 0; k < 5; ++k) {
        ofFirst << manager->factories().createAnnotation(firstGroup, *main(), false);
        ofSecond << manager->factories().createAnnotation(secondGroup, *main(), false);
    }
    // Saved without history, so the rows checked below hold only the changes that follow and not
    // the ten insertions.
    save(false);

    for (const auto &annotation : ofFirst + ofSecond)
        annotation->setBoundx1(42);
    ofFirst[2]->setParent(secondGroup);
    save();

    // Names are sorted because the order of entries within the row is not at issue here. The row
    // count uses EXPECT, since ASSERT cannot be used in a lambda that returns a value, and the
    // isEmpty() check then keeps written[0] from being read on an empty list.
    const auto namesIn = [&](const std::shared_ptr<Note> &note) {
        const QList<std::shared_ptr<History>> written = rows(*note->recordName());
        EXPECT_EQ(written.size(), 1);
        QStringList names = written.isEmpty() ? QStringList() : readHistoryRow(*written[0]).recordnames;
        names.sort();
        return names;
    };
    QStringList expectedFirst;
    QStringList expectedSecond;
    // The moved annotation is expected under the second note, which gives four names for the first
    // note and six for the second.
    for (const auto &annotation : ofFirst)
        (annotation == ofFirst[2] ? expectedSecond : expectedFirst) << *annotation->recordName();
    for (const auto &annotation : ofSecond)
        expectedSecond << *annotation->recordName();
    expectedFirst.sort();
    expectedSecond.sort();
    EXPECT_EQ(namesIn(first), expectedFirst);
    EXPECT_EQ(namesIn(second), expectedSecond);
}

TEST_F(HistoryTest, InsertingANoteWritesNoRow)
{
    auto note = manager->factories().createNote(nullptr, *main(), false);
    auto g = group(note);
    manager->factories().createAnnotation(g, *main(), false);
    // History is on for this save, yet no row may appear: the group and annotation arrive together
    // with their new note, so there is no earlier state of the note to go back to.
    save();
    EXPECT_TRUE(rows(*note->recordName()).isEmpty());
}

TEST_F(HistoryTest, NumbersComeBackExact)
{
    // Each number is lost if it passes through a narrower type. 9007199254740993 is 2^53 + 1 and
    // would become ...992 as a double, 16777217 is 2^24 + 1 and would become 16777216 as a float,
    // and floats near 812345 are 0.0625 apart.
    const struct {
        const char *name;
        store::AttributeType type;
        QVariant value;
    } cases[] = {
        {"an order near 8 x 10^5", store::AttributeType::Double, QVariant(812345.123456789)},
        {"a 64-bit integer above 2^53", store::AttributeType::Integer64, QVariant(qint64(9007199254740993LL))},
        {"a 32-bit integer above 2^24", store::AttributeType::Integer32, QVariant(qint64(16777217))},
        {"a float", store::AttributeType::Float, QVariant(0.1f)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The round trip wraps the value according to its attribute type, encodes it under a
        // single key, decodes it and unwraps it with the same type.
        const QByteArray archive =
            encodeValueArchive({{QStringLiteral("v"), archiveAttributeValue(c.type, c.value)}});
        const auto back = attributeValueFromArchive(c.type, decodeValueArchive(archive)->value(QStringLiteral("v")));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.value);
    }

    // Through a stored row: an annotation's order changed and undone.
    auto note = makeNote();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    annotation->setOrder(812345.123456789);
    save();
    annotation->setOrder(1);
    save();
    ASSERT_TRUE(history->undo(*note->recordName(), main(), stepSaved()));
    waitForSteps();
    EXPECT_EQ(annotation->order(), 812345.123456789);
}

TEST_F(HistoryTest, UndoAndRedoTargetsFollowTheMarkersAcrossRestarts)
{
    auto note = makeNote();
    const QString noteName = *note->recordName();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    const QString annotationName = *annotation->recordName();
    save(false);
    // Makes one recorded change and returns the name of the row it wrote, which is the newest. The
    // annotation is looked up by name each time because the test reopens the store between
    // changes.
    auto change = [&](const QString &color) {
        annotationNamed(annotationName)->setColor(color);
        save();
        return rows(noteName).last()->recordName().value();
    };
    const QString a = change("A");
    const QString b = change("B");
    auto expectTargets = [&](const QString &undo, const QString &redo, const char *when) {
        SCOPED_TRACE(when);
        const auto targets = history->undoRedoTargets(noteName, *main());
        EXPECT_EQ(targetName(targets.undo), undo);
        EXPECT_EQ(targetName(targets.redo), redo);
    };
    expectTargets(b, "", "after A, B");
    ASSERT_TRUE(history->undo(noteName, main(), stepSaved()));
    waitForSteps();
    EXPECT_EQ(*annotationNamed(annotationName)->color(), "A");
    expectTargets(a, b, "after one undo");
    // Nothing held in memory survives this, so the same targets afterwards must come from the
    // stored rows and their markers.
    reopen();
    expectTargets(a, b, "after one undo, reopened");
    ASSERT_TRUE(history->undo(noteName, main(), stepSaved()));
    waitForSteps();
    // The colour was unset before change A, so undoing A empties it instead of leaving some
    // default.
    EXPECT_FALSE(annotationNamed(annotationName)->color().has_value());
    expectTargets("", a, "after two undos");
    reopen();
    ASSERT_TRUE(history->redo(noteName, main(), stepSaved()));
    waitForSteps();
    EXPECT_EQ(*annotationNamed(annotationName)->color(), "A");
    expectTargets(a, b, "after redo");
    const QString c = change("C");
    // A new change ends the redo branch: B had been undone and could be redone until C was saved,
    // and after that there is nothing to redo.
    expectTargets(c, "", "after a new change C");
    reopen();
    expectTargets(c, "", "after C, reopened");
}

TEST_F(HistoryTest, TargetsDeepInALongHistoryAreFoundWhateverTheGroupsAndStores)
{
    // Runs once with the note left where the context puts it and once with the note assigned to
    // the shared store before its first save.
    for (store::PersistentStore *place : {static_cast<store::PersistentStore *>(nullptr), manager->sharedPersistentStore()}) {
        auto note = manager->factories().createNote(nullptr, *main(), false);
        if (place) {
            ASSERT_TRUE(main()->assignObject(note, place).ok());
        }
        save(false);
        const QString noteName = *note->recordName();
        // 1000 changes in two groups (so their rows interleave in time), then 900 undo markers, one redo:
        // the undo target is change 100, far below the newest rows; redo would apply change 101.
        auto first = manager->factories().availableHistoryGroup(note, *main(), false);
        auto newGroup = main()->insertNewObject<HistoryGroup>();
        newGroup->setRecordName(foundation::newRecordName(QStringLiteral("HistoryGroup")));
        newGroup->setOwnername(note->ownername());
        newGroup->setParent(note);
        newGroup->setRecordID(false);
        QStringList changes;
        const qint64 t0 = 1'700'000'000'000LL;
        // Sets the time by hand, so the order of the rows depends on the given milliseconds and
        // not on how fast the loop runs.
        auto addRow = [&](const std::shared_ptr<HistoryGroup> &group, const QString &actions, qint64 at) {
            auto row = manager->factories().createHistory(group, *main(), false);
            row->setActions(actions);
            row->setAdded(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
            return *row->recordName();
        };
        for (int i = 0; i < 1000; ++i)
            changes << addRow(i % 2 ? newGroup : first, QStringLiteral("update"), t0 + i);
        // The undo markers take back changes 999 down to 100, which leaves change 99 as the undo
        // target. The redo after them applies change 100 again, so undo now points at 100 and redo
        // at 101.
        for (int i = 0; i < 900; ++i)
            addRow(i % 2 ? newGroup : first, QStringLiteral("undo"), t0 + 1000 + i);
        addRow(first, QStringLiteral("redo"), t0 + 1900);
        save(false);

        const auto targets = history->undoRedoTargets(noteName, *main());
        EXPECT_EQ(targetName(targets.undo), changes[100]);
        EXPECT_EQ(targetName(targets.redo), changes[101]);
        // Rows of one millisecond keep the order they were stored in.
        const QString last = addRow(first, QStringLiteral("update"), t0 + 2000);
        // Same millisecond as the row before but in the other group, so neither the time nor the
        // group can decide; the row stored later must be the undo target.
        const QString tied = addRow(newGroup, QStringLiteral("update"), t0 + 2000);
        save(false);
        EXPECT_EQ(targetName(history->undoRedoTargets(noteName, *main()).undo), tied);
        EXPECT_NE(last, tied);
    }
}

TEST_F(HistoryTest, ASecondUndoBeforeTheFirstIsSavedIsRefused)
{
    auto note = makeNote();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    save(false);
    annotation->setLinewidth(1);
    save();
    annotation->setLinewidth(2);
    save();
    ASSERT_TRUE(history->undo(*note->recordName(), main(), stepSaved()));
    // The first undo has been accepted but its save has not completed. Letting a second one
    // through would choose its target from rows that do not yet include the first marker.
    EXPECT_FALSE(history->undo(*note->recordName(), main(), stepSaved()));
    waitForSteps();
    // Only one step was taken back: the width is 1, the value before the second change, and not
    // the value from before both.
    EXPECT_EQ(annotation->linewidth(), 1.0f);
    EXPECT_EQ(rows(*note->recordName()).size(), 3);  // two changes, one marker
}

// The save of an undo completes on a later turn of the main queue; closing the history before then
// must neither touch the closed manager nor lose the caller's completion.
TEST_F(HistoryTest, AnUndoStillSavingWhenTheHistoryIsClosedCompletesWithoutIt)
{
    auto note = makeNote();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    save(false);
    const std::optional<float> before = annotation->linewidth();
    annotation->setLinewidth(3);
    save();
    ASSERT_TRUE(history->undo(*note->recordName(), main(), stepSaved()));
    // Guards the test itself: if the completion had already run, closing the history here would
    // prove nothing.
    ASSERT_EQ(unfinishedSteps, 1) << "the undo's save is still queued";
    history.reset();
    waitForSteps();
    EXPECT_EQ(annotation->linewidth(), before);
    EXPECT_FALSE(main()->hasChanges()) << "the undo was saved";

    // A new history over the same store works the stacks out from the saved rows.
    history = std::make_shared<HistoryManager>();
    history->attach(*manager);
    // The only change was undone, so its row, the oldest of the note, must be offered for redo.
    EXPECT_EQ(targetName(history->undoRedoTargets(*note->recordName(), *main()).redo),
              targetName(rows(*note->recordName()).first()));
}

TEST_F(HistoryTest, RedoOfAnEmptiedAttributeEmptiesItAgain)
{
    auto note = makeNote();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    annotation->setColor(QStringLiteral("red"));
    save(false);
    // Emptying an attribute is a change of its own. The row must keep "now empty" apart from "not
    // mentioned", or the redo below would leave the colour red.
    annotation->setColor(std::nullopt);
    save();
    ASSERT_TRUE(history->undo(*note->recordName(), main(), stepSaved()));
    waitForSteps();
    EXPECT_EQ(annotation->color(), QStringLiteral("red"));
    ASSERT_TRUE(history->redo(*note->recordName(), main(), stepSaved()));
    waitForSteps();
    EXPECT_FALSE(annotation->color().has_value());
}

// Objects changed and then deleted in one save: the undo gives back what was saved before it, not the
// values of the change (an annotation moved into another container, a group whose member was moved).
TEST_F(HistoryTest, UndoOfObjectsChangedThenDeletedInOneSaveRestoresTheirSavedValues)
{
    auto note = makeNote();
    auto home = group(note);
    auto loose = manager->factories().createAnnotation(home, *main(), false);
    loose->setBoundy1(100);
    loose->setColor(QStringLiteral("red"));
    auto userGroup = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    userGroup->setParent(note);
    userGroup->setBoundy1(200);
    auto member = manager->factories().createAnnotation(userGroup, *main(), false);
    member->setBoundy1(210);
    save(false);
    const QString looseName = *loose->recordName();
    const QString groupName = *userGroup->recordName();
    const QString memberName = *member->recordName();
    const QString homeName = *home->recordName();

    auto other = manager->factories().availableAnnotationGroup(note, *main(), false, false, true);
    // The move below means something only if the second group is a different container; otherwise
    // the parent check after the undo would pass without testing anything.
    ASSERT_NE(other->recordName(), home->recordName());
    loose->setBoundy1(900);
    loose->setColor(std::nullopt);
    loose->setParent(other);
    member->setBoundy1(910);
    userGroup->setBoundy1(900);
    main()->deleteObject(loose);
    // Deletes the member along with its group, so its saved position of 210, and not the 910 set
    // in this save, has to come back through the same undo.
    main()->deleteObject(userGroup);
    save();
    // Drops the test's own references, so the checks below look at objects fetched after the undo
    // and not at the deleted ones.
    loose.reset();
    member.reset();
    userGroup.reset();

    ASSERT_TRUE(history->undo(*note->recordName(), main(), stepSaved()));
    waitForSteps();
    const auto restored = annotationNamed(looseName);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->boundy1(), 100.0f);
    EXPECT_EQ(restored->color(), QStringLiteral("red"));
    ASSERT_TRUE(restored->parent());
    // The annotation returns to the group it was saved in, not to the one it was moved to just
    // before it was deleted.
    EXPECT_EQ(restored->parent()->recordName(), homeName);
    const auto restoredGroup =
        std::dynamic_pointer_cast<AnnotationGroup>(fetchObjectByRecordName(QStringLiteral("AnnotationGroup"), groupName, *main()));
    ASSERT_TRUE(restoredGroup);
    EXPECT_EQ(restoredGroup->boundy1(), 200.0f);
    const auto restoredMember = annotationNamed(memberName);
    ASSERT_TRUE(restoredMember);
    EXPECT_EQ(restoredMember->boundy1(), 210.0f);
}

TEST_F(HistoryTest, ForgedEntriesAreSkippedAndTheRestApplies)
{
    auto note = makeNote();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    annotation->setColor(QStringLiteral("red"));
    annotation->setBoundx1(5);
    save(false);

    auto row = manager->factories().createHistory(manager->factories().availableHistoryGroup(note, *main(), false),
                                                  *main(), false);
    const QString name = *annotation->recordName();
    // Three entries, matched by position across names, keys and data: a folder, which does not
    // belong to the note's content; the annotation with a text where a number belongs and a key it
    // does not have; and the same annotation with a proper colour. Only the last may take effect,
    // although the entry before it names the same object.
    row->setActions(QStringLiteral("update$a%update$a%update"));
    row->setRecordnames(QStringLiteral("Folder.Trash$a%") + name + QStringLiteral("$a%") + name);
    row->setKeys(QStringLiteral("name$a%boundx1$k%nonsense$a%color"));
    const ValueArchive wrongTypes{{QStringLiteral("boundx1"), foundation::ArchiveValue("not a number")},
                                  {QStringLiteral("nonsense"), foundation::ArchiveValue(1)}};
    const ValueArchive good{{QStringLiteral("color"), foundation::ArchiveValue("blue")}};
    const ValueArchive folder{{QStringLiteral("name"), foundation::ArchiveValue("x")}};
    row->setCurdatas(archiveDataArray({encodeValueArchive(folder), encodeValueArchive(wrongTypes), encodeValueArchive(good)}));
    // Both sides hold the same data, so the outcome does not depend on which of them the applier
    // reads.
    row->setPrevdatas(row->curdatas());

    HistoryApplier(manager->factories()).applyHistory(*row, false, *main());
    EXPECT_EQ(annotation->boundx1(), 5.0f);
    EXPECT_EQ(annotation->color(), QStringLiteral("blue"));
}

// A record name ends where its characters end: an entry for a name with a line break or a NUL after it
// makes no object, while the same entry with a plain name does.
TEST_F(HistoryTest, EntriesForNamesWithALineBreakOrANulAfterThemAreSkipped)
{
    auto note = makeNote();
    const QString parent = *group(note)->recordName();
    save(false);
    const QString plain = QStringLiteral("Annotation.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList names{plain + u'\n', plain + QStringLiteral("\r\n"), plain + QChar(u'\0'), plain};

    auto row = manager->factories().createHistory(manager->factories().availableHistoryGroup(note, *main(), false),
                                                  *main(), false);
    // The lists run in parallel: the action, name, keys and archive at one index make up one
    // entry. "$a%" separates entries and "$k%" the keys within an entry.
    QStringList actions, keys;
    QList<QByteArray> archives;
    for (qsizetype i = 0; i < names.size(); ++i) {
        actions << QStringLiteral("insert");
        keys << QStringLiteral("parent$k%color");
        archives << encodeValueArchive(ValueArchive{{QStringLiteral("parent"), foundation::ArchiveValue(parent)},
                                                    {QStringLiteral("color"), foundation::ArchiveValue("green")}});
    }
    row->setActions(actions.join(QStringLiteral("$a%")));
    row->setRecordnames(names.join(QStringLiteral("$a%")));
    row->setKeys(keys.join(QStringLiteral("$a%")));
    row->setPrevdatas(archiveDataArray(archives));
    row->setCurdatas(row->prevdatas());

    HistoryApplier(manager->factories()).applyHistory(*row, false, *main());
    // The name is printed as hex because the characters that set these names apart would not show
    // in a failure message.
    for (const QString &name : names.first(3))
        EXPECT_FALSE(annotationNamed(name)) << qPrintable(name.toUtf8().toHex());
    // The control case: this entry has the same keys and data as the other three, so their
    // rejection can only be due to the name.
    ASSERT_TRUE(annotationNamed(plain)) << "the plain entry makes its annotation";
    EXPECT_EQ(annotationNamed(plain)->color(), QStringLiteral("green"));
}

TEST_F(HistoryTest, UndoingABlockDeletionRestoresItsParagraphs)
{
    auto note = makeNote();
    // Builds a chain of four levels: a block, its column, a paragraph group and two paragraphs.
    // Only the block is deleted below, so the single undo has to rebuild everything beneath it as
    // well.
    auto block = main()->insertNewObject<TBlock>();
    block->setRecordName(foundation::newRecordName(QStringLiteral("TBlock")));
    block->setOwnername(note->ownername());
    block->setParent(note);
    block->setRecordID(false);
    auto column = manager->factories().createColumn(block);
    auto paragraphs = manager->factories().createParagraphGroup(column);
    for (int i = 0; i < 2; ++i)
        manager->factories().createParagraph(paragraphs)->setOrder(i);
    save(false);
    const QString blockName = *block->recordName();

    main()->deleteObject(block);
    save();
    ASSERT_FALSE(fetchObjectByRecordName(QStringLiteral("TBlock"), blockName, *main()));
    ASSERT_TRUE(history->undo(*note->recordName(), main(), stepSaved()));
    waitForSteps();
    auto restored = std::dynamic_pointer_cast<TBlock>(fetchObjectByRecordName(QStringLiteral("TBlock"), blockName, *main()));
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->columns().size(), 1);
    ASSERT_EQ(restored->columns()[0]->paragraphgroups().size(), 1);
    EXPECT_EQ(restored->columns()[0]->paragraphgroups()[0]->paragraphs().size(), 2);
}

TEST_F(HistoryTest, RowsWrittenInOneMillisecondKeepTheirOrder)
{
    auto note = makeNote();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    save(false);
    for (int i = 0; i < 5; ++i) {
        annotation->setLinewidth(float(i + 1));
        // Records and saves directly, without the event loop in between, so several of the five
        // rows can fall within one millisecond.
        history->addHistories(*main(), std::nullopt, std::nullopt);
        ASSERT_TRUE(main()->save().ok());
    }
    const auto written = rows(*note->recordName());
    ASSERT_EQ(written.size(), 5);
    // The comparison is strict: equal times would fail, so the recorder has to give each row a
    // later time than the one before, even when the clock has not moved on.
    for (int i = 1; i < written.size(); ++i)
        EXPECT_LT(*written[i - 1]->added(), *written[i]->added());
}

TEST_F(HistoryTest, ReplayReadsTouchedRecordsAndWhereAnAnnotationStood)
{
    auto note = makeNote();
    auto annotation = manager->factories().createAnnotation(group(note), *main(), false);
    annotation->setBoundx1(10);
    annotation->setBoundy1(20);
    annotation->setBoundw(30);
    annotation->setBoundh(40);
    save(false);
    annotation->setBoundx1(11);
    annotation->setBoundy1(21);
    annotation->setBoundw(31);
    annotation->setBoundh(41);
    // Puts an entry for the note itself into the same row, which changedRecords must leave out.
    note->setName(QStringLiteral("renamed"));
    save();
    const auto row = rows(*note->recordName()).last();
    const auto touched = HistoryApplier::changedRecords(*row);
    ASSERT_EQ(touched.size(), 1) << "the note's own entry is not an annotation or text record";
    EXPECT_EQ(touched[0], qMakePair(*annotation->recordName(), QStringLiteral("update")));
    // With true, the bounds are those from before the change, 10, 20, 30, 40, and not the saved
    // 11, 21, 31, 41. A name that is not an annotation's gives no rectangle, even though the row
    // has an entry for it.
    EXPECT_EQ(HistoryApplier::changedAnnotationBounds(*row, *annotation->recordName(), true), QRectF(10, 20, 30, 40));
    EXPECT_FALSE(HistoryApplier::changedAnnotationBounds(*row, *note->recordName(), true).has_value());
}
