/*
 * Copies a note in a fresh writing context, then hands that context to the manager to be saved.
 * The copying is synchronous, so the name is known on return, while success of the save is told
 * only through the callback.
 */
#include "library/tree/NoteDuplication.h"

#include "persistence/entities/Note.h"
#include "persistence/library/NoteDuplicate.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QUuid>

namespace librarytree {

std::optional<QString> duplicateNote(persistence::PersistenceManager &manager, const store::ObjectID &note,
                                     std::function<void(bool saved)> saved)
{
    auto context = manager.newWritingContext();
    std::optional<QString> copyName;
    context->performAndWait([&] {
        auto found = context->existingObjectWithID(note);
        auto source = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
        // Leaving copyName empty is the signal to skip the save. A failed copy, or one without a
        // record name, ends the same way, and `saved` is then never called.
        if (!source)
            return;
        const QString suffix = QStringLiteral("_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (auto copy = persistence::duplicate(*source, manager.factories(), true, false, suffix))
            copyName = copy->recordName();
    });
    if (!copyName)
        return std::nullopt;
    manager.saveBackgroundManagedObjectContext(context, false, {}, {},
                                               [saved = std::move(saved)](const persistence::Result<void> &result) {
                                                   if (saved)
                                                       saved(result.ok());
                                               });
    return copyName;
}

}  // namespace librarytree
