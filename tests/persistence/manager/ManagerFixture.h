/*
 * Gives persistence tests a real manager over a temporary directory, with recording fakes where
 * the manager would reach the sync, history and alert parts. SetUp passes the fakes to the
 * manager, tests insert objects with make and save them with saveAndWait, and then read what the
 * fakes recorded. The fakes are members of the fixture and are handed over mostly as plain
 * pointers, so TearDown releases the manager while they still exist.
 */
#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/WaitHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace, where QString lives.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Records every hand-off.
class RecordingCollector : public persistence::SavedChangesCollector {
public:
    void addSavedChanges(const persistence::SavedChanges &changes) override
    {
        // The lock lets a hand-off arrive on one thread while a test reads on another.
        std::lock_guard lock(mutex);
        handOffs.append(changes);
    }
    // Returns the hand-offs and empties the list in one step under the lock, so each call gives
    // only what came since the previous one.
    QList<persistence::SavedChanges> taken()
    {
        std::lock_guard lock(mutex);
        return std::exchange(handOffs, {});
    }
    std::mutex mutex;
    QList<persistence::SavedChanges> handOffs;
};

class RecordingSyncState : public persistence::CloudSyncState {
public:
    void markPendingChanges(persistence::CloudDatabase database) override
    {
        std::lock_guard lock(mutex);
        // Repeated marks are kept, so a test can count them as well as see which database was
        // marked.
        marked.append(database);
    }
    QString deviceID() const override { return QStringLiteral("test-device"); }
    std::mutex mutex;
    QList<persistence::CloudDatabase> marked;
};

class RecordingPresenter : public persistence::SaveFailurePresenter {
public:
    void presentSaveFailure(const persistence::PersistenceError &error) override
    {
        alerts.append(error.message);
    }
    QStringList alerts;  // main thread only
};

class RecordingHistory : public persistence::HistoryRecorder {
public:
    void addHistories(store::ManagedObjectContext &, const std::optional<QDateTime> &date,
                      const std::optional<persistence::ViewState> &) override
    {
        ++calls;
        // Holds the date of the latest call only, and becomes empty again if that call passed
        // none.
        lastDate = date;
    }
    std::atomic<int> calls{0};
    std::optional<QDateTime> lastDate;
};

// A manager over three fresh stores, with recording fakes for the outside parts of the save path.
class ManagerFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        persistence::PersistenceManager::Dependencies dependencies;
        dependencies.collector = &collector;
        dependencies.syncState = &syncState;
        dependencies.historyRecorder = historyOwner;
        dependencies.failurePresenter = &presenter;
        // Read anew at each call, so a test can switch undo on or off after the manager has been
        // created.
        dependencies.isUndoEnabled = [this] { return undoEnabled.load(); };
        auto created = persistence::PersistenceManager::create(dir.path(), dependencies);
        // A failed ASSERT leaves only this function. A derived SetUp runs on unless it checks
        // HasFatalFailure(), and `manager` is still null then.
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
    }
    void TearDown() override
    {
        // Lets work that is still queued finish while the manager exists. The events processed
        // after the reset are those its destruction leaves behind.
        spinFor(20);
        manager.reset();
        QCoreApplication::processEvents();
    }

    static bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000)
    {
        return test::spinUntil(done, std::chrono::milliseconds(timeoutMs));
    }
    static void spinFor(int ms) { test::spinFor(std::chrono::milliseconds(ms)); }

    // Saves through the common entry and waits for the completion (and for the counter to come down).
    persistence::Result<void> saveAndWait(const std::shared_ptr<store::ManagedObjectContext> &context,
                                          bool addHistory = false)
    {
        std::optional<persistence::Result<void>> outcome;
        manager->saveBackgroundManagedObjectContext(
            context, addHistory, {}, {}, [&](const persistence::Result<void> &result) { outcome = result; });
        // The callback alone is not enough: waiting for the counter as well means the next save
        // starts from zero.
        EXPECT_TRUE(spinUntil([&] { return outcome.has_value() && manager->isPrivateObjectSaving() == 0; }));
        // Without a callback in time the caller gets a SaveFailed result, so a test that checks
        // ok() fails too.
        return outcome.value_or(persistence::PersistenceError{persistence::PersistenceError::Code::SaveFailed,
                                                              QStringLiteral("timed out")});
    }

    template <typename T>
    std::shared_ptr<T> make(const std::shared_ptr<store::ManagedObjectContext> &context,
                            store::PersistentStore *store = nullptr, const std::optional<QString> &owner = {})
    {
        auto object = context->insertNewObject<T>();
        // Types that are not CoreObjects skip this block at compile time and need no such setters.
        if constexpr (std::is_base_of_v<persistence::CoreObject, T>) {
            object->setRecordName(foundation::newRecordName(T::entityName()));
            // Set even when empty, which is how a test gets an object without an owner.
            object->setOwnername(owner);
        }
        if (store) {
            EXPECT_TRUE(context->assignObject(object, store).ok());
        }
        return object;
    }

    // Declared first and so destroyed last, after everything that may still use the directory.
    QTemporaryDir dir;
    RecordingCollector collector;
    RecordingSyncState syncState;
    RecordingPresenter presenter;
    std::shared_ptr<RecordingHistory> historyOwner = std::make_shared<RecordingHistory>();
    // Bound to the object the manager shares, so it must be declared after historyOwner.
    RecordingHistory &history = *historyOwner;
    std::atomic<bool> undoEnabled{true};
    std::shared_ptr<persistence::PersistenceManager> manager;
};
