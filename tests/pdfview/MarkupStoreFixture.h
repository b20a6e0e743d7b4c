/*
 * Builds a new store in a temporary directory for each test, with one saved note and an annotation
 * group to hang records on. A test adds records with addRecord, saves them with saveMain and reads
 * them back with records. Calls on the editor take done() as their completion and are followed by
 * waitForSave. Both waits run the event loop until the manager reports no private save in
 * progress.
 */
#pragma once

// A note in a throwaway store, with helpers to add markup records and wait for saves, for the markup,
// link and mirror tests of the page view.

#include "annotations/AnnotationKinds.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/RecordEditor.h"
#include "support/WaitHelpers.h"
#include "values/ColorStrings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace test {

class MarkupStoreFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        persistence::PersistenceManager::Dependencies dependencies;
        // With undo switched off, the saves in these tests do not depend on undo handling.
        dependencies.isUndoEnabled = [] { return false; };
        auto created = persistence::PersistenceManager::create(dir.path(), dependencies);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        // The editor is built on a reference to the manager, so it is created after it and
        // released before it in TearDown.
        editor = std::make_unique<persistence::RecordEditor>(*manager);
        note = manager->factories().createNote(nullptr, *main(), false);
        group = manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
        // The note and its group are saved before a test starts, so a test's own save holds just
        // the records it made.
        saveMain();
    }
    void TearDown() override
    {
        // Lets running saves finish while the manager still exists; only then are the editor and
        // the manager released. The last call handles events that were already queued for this
        // thread.
        test::spinUntil([&] { return manager->pendingSaves() == 0 && manager->isPrivateObjectSaving() == 0; });
        editor.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<store::ManagedObjectContext> main() { return manager->mainThreadManagedObjectContext(); }
    QString noteName() { return *note->recordName(); }

    // Takes a rectangle in note space, with y downwards across all pages, and files the record
    // under this note unless another owner is given. The record is only in the main context until
    // saveMain is called, so several can be added and saved together.
    std::shared_ptr<persistence::Annotation> addRecord(const QString &type, const QRectF &noteRect,
                                                       const QColor &colour = QColor(255, 255, 0),
                                                       const std::shared_ptr<persistence::Note> &owner = nullptr)
    {
        auto ownerGroup = owner ? manager->factories().availableAnnotationGroup(owner, *main(), false, false, false) : group;
        auto record = manager->factories().createAnnotation(ownerGroup, *main(), false);
        record->setType(type);
        record->setColor(values::stringFromColor(colour));
        // Bounds are stored as floats, so a rectangle with fractions comes back slightly rounded.
        // Tests that compare computed positions therefore allow 0.01.
        record->setBoundx1(float(noteRect.x()));
        record->setBoundy1(float(noteRect.y()));
        record->setBoundw(float(noteRect.width()));
        record->setBoundh(float(noteRect.height()));
        return record;
    }
    void saveMain()
    {
        // The completion writes into this local through a reference, so the function waits for it
        // before returning. An empty value means the completion has not run yet.
        std::optional<persistence::Result<void>> outcome;
        manager->saveBackgroundManagedObjectContext(main(), false, {}, {},
                                                    [&](const persistence::Result<void> &r) { outcome = r; });
        ASSERT_TRUE(test::spinUntil([&] { return outcome && manager->isPrivateObjectSaving() == 0; }));
        ASSERT_TRUE(outcome->ok());
    }
    // The completion of an editor call; waitForSave() returns once it ran and the main context has it.
    persistence::RecordEditor::Completion done()
    {
        // The flag is cleared while the arguments of the editor call are evaluated, before that
        // call starts. There is one flag per fixture, so finish one call with waitForSave before
        // asking for the next completion.
        finished = false;
        return [this](const persistence::Result<void> &r) {
            EXPECT_TRUE(r.ok()) << r.errorMessage().toStdString();
            finished = true;
        };
    }
    void waitForSave()
    {
        ASSERT_TRUE(test::spinUntil([&] { return finished && manager->isPrivateObjectSaving() == 0; }));
        test::spinFor(std::chrono::milliseconds(20));
    }
    QList<std::shared_ptr<persistence::Annotation>> records(const QString &type)
    {
        // A record's parent is its group and the group's parent is the note, so marks of other
        // notes are left out. Sorting is by x only; tests with several lines must order them by y
        // themselves.
        return persistence::fetchSortedObjects<persistence::Annotation>(
            persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ AND type = %@"), {noteName(), type}),
            store::SortDescriptor{QStringLiteral("boundx1"), true}, *main());
    }
    static QRectF rectOf(const persistence::Annotation &record)
    {
        // A bound that was not stored reads as 0.
        return QRectF(record.boundx1().value_or(0), record.boundy1().value_or(0), record.boundw().value_or(0),
                      record.boundh().value_or(0));
    }

    // Declared first and so destroyed last: the directory is removed after the other members are
    // gone.
    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<persistence::RecordEditor> editor;
    std::shared_ptr<persistence::Note> note;
    std::shared_ptr<persistence::AnnotationGroup> group;
    bool finished = false;
};

}  // namespace test
