/*
 * Carries out the rename and new-folder commands of the grid. Each command takes a context from
 * `writingContext`, edits inside `performAndWait`, and hands that context to the manager's
 * background save. The block has ended when `performAndWait` returns, so the `changed` flag it
 * sets can be read straight afterwards. The renames skip the save when nothing changed, while
 * creating a folder saves in either case.
 */
#include "library/GridCommands.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/library/FolderNames.h"
#include "platform/store/ManagedObjectContext.h"

namespace library {

using persistence::Folder;
using persistence::Note;

namespace {

// Null stands both for an ID that yields no object and for an object of another type, so callers
// need a single check.
template <typename T>
std::shared_ptr<T> lookUp(store::ManagedObjectContext &context, const store::ObjectID &id)
{
    auto found = context.existingObjectWithID(id);
    return found ? std::dynamic_pointer_cast<T>(found.value()) : nullptr;
}

std::shared_ptr<store::ManagedObjectContext> writingContext(persistence::PersistenceManager &manager)
{
    auto context = manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(true);
    return context;
}

}  // namespace

bool renameFolder(persistence::PersistenceManager &manager, const store::ObjectID &id, const QString &name,
                  persistence::SaveCompletion done)
{
    if (name.isEmpty())
        return false;
    auto context = writingContext(manager);
    bool changed = false;
    context->performAndWait([&] {
        auto folder = lookUp<Folder>(*context, id);
        if (!folder || folder->name() == name)
            return;
        if (folder->sharingState() == persistence::SharingState::JoinedShareRoot) {
            // The local name is compared as well, so entering the display name already in use
            // writes nothing.
            if (persistence::folderNameForID(folder->recordName().value_or(QString()), *context) == name)
                return;
            persistence::setFolderNameForID(folder->recordName().value_or(QString()), name, *context);
        } else {
            folder->setName(name);
        }
        changed = true;
    });
    if (!changed)
        return false;
    // `done` is handed on only here. When the function returns false it is dropped uncalled, so a
    // caller must not wait for it.
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, std::move(done));
    return true;
}

bool renameDocument(persistence::PersistenceManager &manager, const store::ObjectID &id, const QString &name,
                    persistence::SaveCompletion done)
{
    if (name.isEmpty())
        return false;
    auto context = writingContext(manager);
    bool changed = false;
    context->performAndWait([&] {
        auto note = lookUp<Note>(*context, id);
        if (!note || note->name() == name)
            return;
        note->setName(name);
        changed = true;
    });
    if (!changed)
        return false;
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, std::move(done));
    return true;
}

void addFolder(persistence::PersistenceManager &manager, const std::optional<store::ObjectID> &openFolder,
               const QString &name, persistence::SaveCompletion done, const QString &iconName, int iconType,
               int iconColor)
{
    auto context = writingContext(manager);
    context->performAndWait([&] {
        // The parent is looked up in this context because the group and the new folder are made in
        // the same one.
        std::shared_ptr<Folder> parent = openFolder ? lookUp<Folder>(*context, *openFolder) : nullptr;
        auto group = manager.factories().availableFolderGroup(parent, *context, false);
        auto folder = manager.factories().createFolder(
            group, name.isEmpty() ? QString::fromLatin1(kUntitledFolderName) : name, *context, false, iconName,
            iconType, iconColor);
        // The factories may give no folder. The tag is then skipped, but the save below still runs
        // and still receives `done`.
        if (folder)
            folder->setParenttag(parent ? parent->recordName().value_or(QString()) : QString());
    });
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, std::move(done));
}

}  // namespace library
