// The record editor with the real undo history: every call is one history row and one save, and undo
// takes the whole call back.

#include "persistence/manager/RecordEditor.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/history/HistoryRowFormat.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/WaitHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace persistence;

namespace {

// Counts the save notifications a manager sends out. The counter is atomic, so an increment from
// another thread would not race with the test reading it.
class CountingCollector : public SavedChangesCollector {
public:
    void addSavedChanges(const SavedChanges &) override { ++saves; }
    std::atomic<int> saves{0};
};

class RecordEditorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        history = std::make_shared<HistoryManager>();
        PersistenceManager::Dependencies dependencies;
        dependencies.historyRecorder = history;
        dependencies.collector = &collector;
        dependencies.isUndoEnabled = [] { return true; };
        auto created = PersistenceManager::create(dir.path(), dependencies);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        // The manager takes the history as its recorder when it is created, so the history has to
        // exist first and can be given the manager only here.
        history->attach(*manager);
        // The callback reads the scroll member each time it is called, so a test can clear the
        // position after the editor is built.
        editor = std::make_unique<RecordEditor>(*manager, [this] { return scroll; });

        note = manager->factories().createNote(nullptr, *main(), false);
        group = manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
        // Red and green are the colours the tests expect to find again after an undo.
        first = annotation("red");
        second = annotation("green");
        saveMain();
        // Zeroed after the fixture's own save, so a test that expects 1 counts just its own editor
        // call.
        collector.saves = 0;
    }
    void TearDown() override
    {
        // Saves still under way need the manager, so they are waited for before anything is torn
        // down. The editor was built on the manager and goes before it.
        test::spinUntil([&] { return manager->pendingSaves() == 0 && manager->isPrivateObjectSaving() == 0; });
        editor.reset();
        manager.reset();
        history.reset();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<store::ManagedObjectContext> main() { return manager->mainThreadManagedObjectContext(); }
    QString noteName() { return *note->recordName(); }

    // Creates the annotation in the main context without saving it; the caller runs saveMain()
    // when the record has to be in the store.
    std::shared_ptr<Annotation> annotation(const QString &color)
    {
        auto a = manager->factories().createAnnotation(group, *main(), false);
        a->setColor(color);
        return a;
    }
    void saveMain()
    {
        std::optional<Result<void>> outcome;
        // The completion writes to a local variable by reference, so this method has to wait for
        // it before returning.
        manager->saveBackgroundManagedObjectContext(main(), false, {}, {},
                                                    [&](const Result<void> &r) { outcome = r; });
        ASSERT_TRUE(test::spinUntil([&] { return outcome && manager->isPrivateObjectSaving() == 0; }));
        ASSERT_TRUE(outcome->ok());
    }
    // The completion of an editor call, and what the main context sees once the save is in.
    SaveCompletion done()
    {
        // Cleared while the arguments of the editor call are being evaluated, before the call
        // itself starts. A flag left over from an earlier call therefore cannot satisfy
        // waitForSave().
        finished = false;
        return [this](const Result<void> &r) {
            EXPECT_TRUE(r.ok()) << r.errorMessage().toStdString();
            finished = true;
        };
    }
    void waitForSave()
    {
        ASSERT_TRUE(test::spinUntil([&] { return finished && manager->isPrivateObjectSaving() == 0; }));
        // Both conditions already hold here; the extra 20 ms leaves time for work queued behind
        // the save before the tests read the main context.
        test::spinFor(std::chrono::milliseconds(20));
    }
    void undo()
    {
        // The flag is shared with the completion, so it stays valid even if the wait below gives
        // up and this method returns first.
        auto saved = std::make_shared<bool>(false);
        ASSERT_TRUE(history->undo(noteName(), main(), [saved] { *saved = true; }));
        ASSERT_TRUE(test::spinUntil([&] { return *saved && manager->isPrivateObjectSaving() == 0; }));
    }
    // Fetches the history rows of this test's note only, going from row to group to note. They are
    // sorted by ascending time of adding, so last() is the newest row.
    QList<std::shared_ptr<History>> rows()
    {
        return fetchSortedObjects<History>(
            predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}),
            store::SortDescriptor{QStringLiteral("added"), true}, *main());
    }
    // Gives null when no record has the name, which the tests use to check that a record is gone.
    std::shared_ptr<Annotation> stored(const QString &recordName)
    {
        return fetchObjectByRecordName<Annotation>(recordName, *main());
    }

    QTemporaryDir dir;
    CountingCollector collector;
    std::shared_ptr<HistoryManager> history;
    std::shared_ptr<PersistenceManager> manager;
    std::unique_ptr<RecordEditor> editor;
    // Position and zoom that the editor's callback hands out. The edit test expects the zoom of
    // 2.0 in its history row; an empty value stands for no position.
    std::optional<ViewState> scroll = ViewState{QPointF(12, 340), 2.0};
    std::shared_ptr<Note> note;
    std::shared_ptr<AnnotationGroup> group;
    std::shared_ptr<Annotation> first, second;
    bool finished = false;
};

}  // namespace

TEST_F(RecordEditorTest, EditIsOneStepOverTheRecordsFoundAndUndoRestoresThemAll)
{
    // The note's ID does not name an annotation and a deleted record's ID finds nothing: both skipped.
    auto gone = annotation("blue");
    saveMain();
    // The ID is taken while the record still exists, so that afterwards it names something that
    // was really deleted.
    const store::ObjectID goneID = gone->objectID();
    main()->deleteObject(gone);
    saveMain();
    collector.saves = 0;
    const int rowsBefore = int(rows().size());

    // Of the four IDs, one belongs to a note and one to a deleted record, so the closure runs for
    // first and second and the call returns 2.
    const int edited = editor->edit<Annotation>(
        {first->objectID(), note->objectID(), goneID, second->objectID()},
        [](Annotation &record, store::ManagedObjectContext &) { record.setColor(QStringLiteral("black")); },
        done());
    waitForSave();
    EXPECT_EQ(edited, 2);
    EXPECT_EQ(collector.saves, 1);
    const auto written = rows();
    ASSERT_EQ(written.size(), rowsBefore + 1);
    // Both edited records share the one new row, whose action text holds an update for each of
    // them.
    EXPECT_EQ(*written.last()->actions(), "update$a%update");
    EXPECT_TRUE(written.last()->scrollpos().has_value());
    EXPECT_EQ(written.last()->zoomscale(), 2.0f);
    EXPECT_EQ(*stored(*first->recordName())->color(), "black");
    EXPECT_EQ(*stored(*second->recordName())->color(), "black");

    // A single undo has to restore both colours, since the two edits were one step.
    undo();
    EXPECT_EQ(*stored(*first->recordName())->color(), "red");
    EXPECT_EQ(*stored(*second->recordName())->color(), "green");
}

TEST_F(RecordEditorTest, InsertReturnsPermanentIDsOfWhatItMadeAndUndoRemovesIt)
{
    const int rowsBefore = int(rows().size());
    QStringList names;
    const QList<store::ObjectID> inserted = editor->insert(
        [&](store::ManagedObjectContext &context) {
            // The fixture's group belongs to the main context, so its counterpart is looked up by
            // ID in the context the editor passes in, and the new records are attached to that
            // one.
            auto inContext =
                std::dynamic_pointer_cast<AnnotationGroup>(context.objectWithID(group->objectID()));
            ASSERT_TRUE(inContext);
            for (const char *color : {"cyan", "magenta"}) {
                auto made = manager->factories().createAnnotation(inContext, context, false);
                made->setColor(QString::fromLatin1(color));
                names << *made->recordName();
            }
            // A change to an existing record is part of the step but not returned.
            std::dynamic_pointer_cast<Annotation>(context.objectWithID(first->objectID()))
                ->setColor(QStringLiteral("white"));
        },
        done());
    waitForSave();
    // Three records were touched, but only the two new ones are returned.
    ASSERT_EQ(inserted.size(), 2);
    for (const store::ObjectID &id : inserted)
        EXPECT_FALSE(id.isTemporaryID());
    EXPECT_EQ(collector.saves, 1);
    ASSERT_EQ(rows().size(), rowsBefore + 1);
    for (const QString &name : names)
        EXPECT_TRUE(stored(name));
    // The IDs find the new records from another context.
    auto found = main()->existingObjectWithID(inserted[0]);
    ASSERT_TRUE(found.ok());
    // The IDs come back in the order of creation: the first one leads to the cyan annotation,
    // whose name was noted first.
    EXPECT_EQ(std::dynamic_pointer_cast<Annotation>(found.value())->recordName(), names[0]);

    undo();
    for (const QString &name : names)
        EXPECT_FALSE(stored(name)) << name.toStdString();
    // The undo also reverts the white set on the existing record, because that change was in the
    // same step.
    EXPECT_EQ(*stored(*first->recordName())->color(), "red");
}

TEST_F(RecordEditorTest, RemoveRunsThePreparationThenDeletesAndUndoBringsTheRecordBack)
{
    const int rowsBefore = int(rows().size());
    QStringList prepared;
    const int removed = editor->remove(
        {first->objectID(), first->objectID()},
        [&](store::ManagedObject &record, store::ManagedObjectContext &) {
            auto &a = dynamic_cast<Annotation &>(record);
            prepared << *a.recordName();
            // A change made to the record just before its deletion. The row checked below still
            // reads "delete" alone, with no update entry beside it.
            a.setLinkURL(std::nullopt);
        },
        done());
    waitForSave();
    EXPECT_EQ(removed, 1);  // the repeated ID finds a record already deleted in this step
    // One name in the list shows that the preparation was not run a second time for the repeated
    // ID.
    EXPECT_EQ(prepared, QStringList{*first->recordName()});
    EXPECT_EQ(collector.saves, 1);
    const auto written = rows();
    ASSERT_EQ(written.size(), rowsBefore + 1);
    EXPECT_EQ(*written.last()->actions(), "delete");
    EXPECT_FALSE(stored(*first->recordName()));

    undo();
    const auto back = stored(*first->recordName());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back->color(), "red");
}

TEST_F(RecordEditorTest, ABoundContextSavesWhatItAlreadyHeldInTheSameStep)
{
    // An overlay's background context, where typing was mirrored without saving.
    auto background = manager->newWritingContext();
    background->setAutomaticallyMergesChangesFromParent(true);
    // The change is made inside the background context's own block and left unsaved, so it is
    // still pending when the editor starts.
    background->performAndWait([&] {
        std::dynamic_pointer_cast<Annotation>(background->objectWithID(second->objectID()))
            ->setColor(QStringLiteral("typed"));
    });
    // With no value here the editor's callback returns nothing, which is why the row is expected
    // to have no scroll position.
    scroll.reset();
    const int rowsBefore = int(rows().size());
    editor->writingIn(background)
        .edit(
            {first->objectID()},
            [](store::ManagedObject &record, store::ManagedObjectContext &) {
                dynamic_cast<Annotation &>(record).setColor(QStringLiteral("saved"));
            },
            done());
    waitForSave();
    EXPECT_EQ(collector.saves, 1);
    const auto written = rows();
    ASSERT_EQ(written.size(), rowsBefore + 1);
    // One entry is for the pending "typed" on second and one for the "saved" that the closure sets
    // on first.
    EXPECT_EQ(readHistoryRow(*written.last()).entryCount(), 2);
    EXPECT_FALSE(written.last()->scrollpos().has_value());  // no reading position to keep
    EXPECT_EQ(*stored(*second->recordName())->color(), "typed");
    // Nothing may remain pending, or a later save of this context would write the same changes
    // again.
    background->performAndWait([&] { EXPECT_FALSE(background->hasChanges()); });
}
