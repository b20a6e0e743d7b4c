/*
 * Gives entity tests a private-queue context over the real stores and helpers that fill it with
 * typed objects. make is the basis: it inserts an object, names it and can assign it to a store;
 * folderIn and noteIn use it to file an object under a folder. Nothing is written until a test
 * calls save.
 */
#pragma once

#include "RealStoresFixture.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/model/StoreLoader.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output for attribute values.
inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << (value.isValid() ? value.toString().left(60).toStdString() + " (" + value.typeName() + ")"
                            : "nil");
}

// The three stores of the real schema in a temporary folder and one private root context, used inside
// performAndWait blocks.
class EntityFixture : public RealStoresFixture {
public:
    EntityFixture() : RealStoresFixture(ConcurrencyType::PrivateQueue) {}

    // A new named object, assigned to `store` when one is given.
    template <typename T> std::shared_ptr<T> make(store::PersistentStore *store = nullptr)
    {
        auto object = context->insertNewObject<T>();
        EXPECT_TRUE(object) << T::entityName().toStdString();
        if (!object)
            return nullptr;
        // Decided at compile time, because a type outside CoreObject need not have a setRecordName
        // to call.
        if constexpr (std::is_base_of_v<persistence::CoreObject, T>)
            object->setRecordName(foundation::newRecordName(T::entityName()));
        // Without a store the object stays unassigned, as for the annotations that tests only hang
        // under a parent.
        if (store) {
            EXPECT_TRUE(context->assignObject(object, store).ok());
        }
        return object;
    }

    // A folder in `store` filed under `parentFolder` (through a folder group), or at the top.
    std::shared_ptr<persistence::Folder>
    folderIn(store::PersistentStore *store,
             const std::shared_ptr<persistence::Folder> &parentFolder = nullptr)
    {
        // A parent folder is recorded twice, through the group's relationship and by name in
        // parenttag, and the two must agree. With no parent folder the group's parent is null and
        // parenttag stays unset.
        auto group = make<persistence::FolderGroup>(store);
        group->setParent(parentFolder);
        auto folder = make<persistence::Folder>(store);
        folder->setParent(group);
        if (parentFolder)
            folder->setParenttag(parentFolder->recordName());
        return folder;
    }

    std::shared_ptr<persistence::Note>
    noteIn(store::PersistentStore *store, const std::shared_ptr<persistence::Folder> &parentFolder = nullptr)
    {
        auto group = make<persistence::FolderGroup>(store);
        group->setParent(parentFolder);
        auto note = make<persistence::Note>(store);
        note->setParent(group);
        if (parentFolder)
            note->setParenttag(parentFolder->recordName());
        return note;
    }

    void save()
    {
        // A failed ASSERT leaves only this function, so the calling test runs on after a failed
        // save.
        auto saved = context->save();
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    }

};
