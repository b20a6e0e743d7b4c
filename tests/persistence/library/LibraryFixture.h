/*
 * Provides the setup shared by the library tests: a manager over a temporary folder, its main
 * context, and builders for folders and notes in a chosen store. Builders only insert objects, so
 * a test calls save() when it needs them stored. Folders and notes are linked to a parent folder
 * through a group between them, and the parent's record name is repeated in their tag. Teardown
 * lets the event loop run before the context and then the manager are released.
 */
#pragma once

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/WaitHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print a QString as readable text in failure messages. It is inline because the
// header may be included in several test sources.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A manager over three fresh stores; tests work in the main context on the main thread.
class LibraryFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        context = manager->mainThreadManagedObjectContext();
    }
    void TearDown() override
    {
        spinFor(20);
        // The context came from the manager, so the fixture gives up its reference to it first.
        context.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    static bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000)
    {
        return test::spinUntil(done, std::chrono::milliseconds(timeoutMs));
    }
    static void spinFor(int ms) { test::spinFor(std::chrono::milliseconds(ms)); }

    // Saves the main context and blocks until the result is in and the private save has finished.
    // A timeout without a result counts as failure.
    bool save()
    {
        std::optional<bool> saved;
        manager->saveBackgroundManagedObjectContext(
            context, false, {}, {}, [&](const persistence::Result<void> &r) { saved = r.ok(); });
        spinUntil([&] { return saved.has_value() && manager->isPrivateObjectSaving() == 0; });
        return saved.value_or(false);
    }

    // Inserts an object with a new record name. A null store leaves it unassigned, and an owner
    // that is not given leaves the owner name empty.
    template <typename T>
    std::shared_ptr<T> make(store::PersistentStore *store, const std::optional<QString> &owner = {})
    {
        auto object = context->insertNewObject<T>();
        object->setRecordName(foundation::newRecordName(T::entityName()));
        object->setOwnername(owner);
        if (store) {
            EXPECT_TRUE(context->assignObject(object, store).ok());
        }
        // Done last, when the name, owner and store are already set.
        object->setRecordID(false);
        return object;
    }

    // A folder in a group of its own (or of `in`), filed under `in` when given.
    std::shared_ptr<persistence::Folder> folder(store::PersistentStore *store,
                                                const std::shared_ptr<persistence::Folder> &in = nullptr,
                                                const std::optional<QString> &owner = {})
    {
        auto group = make<persistence::FolderGroup>(store, owner);
        // A null parent leaves the group, and so the folder in it, at the top level.
        group->setParent(in);
        auto folder = make<persistence::Folder>(store, owner);
        folder->setParent(group);
        if (in)
            folder->setParenttag(in->recordName());
        return folder;
    }

    // Like folder(), gives each note a group of its own, so two notes in one folder lie in two
    // groups under it.
    std::shared_ptr<persistence::Note> note(store::PersistentStore *store,
                                            const std::shared_ptr<persistence::Folder> &in = nullptr,
                                            const std::optional<QString> &owner = {})
    {
        auto group = make<persistence::FolderGroup>(store, owner);
        group->setParent(in);
        auto note = make<persistence::Note>(store, owner);
        note->setParent(group);
        if (in)
            note->setParenttag(in->recordName());
        return note;
    }

    store::PersistentStore *cloud() const { return manager->cloudPersistentStore(); }
    store::PersistentStore *shared() const { return manager->sharedPersistentStore(); }

    template <typename T> int countOf()
    {
        return persistence::fetchObjects<T>(store::Predicate(), *context).size();
    }

    // Declared first and so destroyed last: the files are removed only after the members that may
    // use them.
    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::shared_ptr<store::ManagedObjectContext> context;
};
