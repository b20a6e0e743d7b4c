#pragma once

#include "SlowedHistory.h"
#include "UndoingManager.h"
#include "WaitHelpers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A persistence manager with undo history (which tests can slow) over fresh stores and one saved note with its container group.
// Derived fixtures that hold objects of the manager settle() and drop them before calling TearDown().
class NoteStoresFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        history = std::make_shared<testsupport::SlowedHistory>();
        auto created = testsupport::openManagerWithUndo(dir.path(), history);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        note = manager->factories().createNote(nullptr, *main(), false);
        group = manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
        save(false);
    }
    void TearDown() override
    {
        manager.reset();
        history.reset();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<store::ManagedObjectContext> main() const { return manager->mainThreadManagedObjectContext(); }
    QString noteName() const { return note->recordName().value_or(QString()); }

    // Saves the main context (and waits for the save and the private context's save to end).
    void save(bool addHistory = true) { saveAndWait(main(), addHistory); }
    // Saves `context` through the common save path, as a command does, and waits until it is stored.
    void saveAndWait(const std::shared_ptr<store::ManagedObjectContext> &context, bool addHistory = true)
    {
        std::optional<persistence::Result<void>> outcome;
        manager->saveBackgroundManagedObjectContext(context, addHistory, {}, {},
                                                    [&](const persistence::Result<void> &r) { outcome = r; });
        ASSERT_TRUE(test::spinUntil([&] { return outcome.has_value() && manager->isPrivateObjectSaving() == 0; }));
        ASSERT_TRUE(outcome->ok()) << outcome->errorMessage().toStdString();
    }
    // Lets saves started elsewhere (on other queues, without waiting) finish and reach the main context:
    // waits until no save has been going for a while.
    void settle()
    {
        QElapsedTimer quiet;
        quiet.start();
        test::spinUntil([&] {
            if (manager && (manager->pendingSaves() != 0 || manager->isPrivateObjectSaving() != 0))
                quiet.restart();
            return quiet.elapsed() > 200;
        });
    }

    std::shared_ptr<persistence::Annotation> stored(const QString &recordName)
    {
        return persistence::fetchObjectByRecordName<persistence::Annotation>(recordName, *main());
    }
    int historyRows()
    {
        return int(persistence::fetchObjects(
                       QStringLiteral("History"),
                       persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}),
                       *main())
                       .size());
    }

    QTemporaryDir dir;
    // Its pause is off unless a test asks for slow saves.
    std::shared_ptr<testsupport::SlowedHistory> history;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::shared_ptr<persistence::Note> note;
    std::shared_ptr<persistence::AnnotationGroup> group;
};
