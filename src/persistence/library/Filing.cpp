#include "persistence/library/Filing.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/library/ParentTags.h"
#include "persistence/library/StoreMoves.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

namespace persistence {

namespace {

void setParentOf(CoreObject &object, const std::shared_ptr<FolderGroup> &group)
{
    if (auto *folder = dynamic_cast<Folder *>(&object))
        folder->setParent(group);
    else if (auto *note = dynamic_cast<Note *>(&object))
        note->setParent(group);
}

void setParenttagOf(CoreObject &object, const QString &tag)
{
    if (auto *folder = dynamic_cast<Folder *>(&object))
        folder->setParenttag(tag);
    else if (auto *note = dynamic_cast<Note *>(&object))
        note->setParenttag(tag);
}

}  // namespace

bool isFolderInside(const CoreObject &folder, const CoreObject &ancestor)
{
    QSet<const store::ManagedObject *> visited;
    std::shared_ptr<const CoreObject> current =
        std::static_pointer_cast<const CoreObject>(folder.shared_from_this());
    while (current && !visited.contains(current.get())) {
        if (current.get() == &ancestor)
            return true;
        const auto name = current->recordName();
        if (name && name == ancestor.recordName())
            return true;
        visited.insert(current.get());
        current = current->logicalParent();
    }
    return false;
}

std::shared_ptr<CoreObject> moveToFolder(PersistenceManager &manager,
                                         const std::shared_ptr<CoreObject> &object,
                                         const std::shared_ptr<Folder> &target,
                                         store::ManagedObjectContext &context)
{
    if (!object || (!dynamic_cast<Folder *>(object.get()) && !dynamic_cast<Note *>(object.get())))
        return object;
    const auto objectName = object->recordName();
    const auto targetName = target ? target->recordName() : std::nullopt;
    if (target && (objectName == targetName || isFolderInside(*target, *object)))
        return object;

    const auto group = manager.factories().availableFolderGroup(target, context, false);
    store::PersistentStore *groupStore = group ? reportedStore(*group) : nullptr;
    store::PersistentStore *objectStore = reportedStore(*object);
    const bool wasShareRoot = object->isShareRoot();

    std::shared_ptr<CoreObject> filed = object;
    if (groupStore == objectStore) {
        setParentOf(*filed, group);
    } else {
        const QString objectConfiguration = reportedConfiguration(*object);
        const bool fromCloud =
            objectConfiguration.isEmpty() || objectConfiguration == QLatin1String(kCloudConfiguration);
        if (fromCloud && target && reportedConfiguration(*target) == QLatin1String(kSharedConfiguration)) {
            filed = moveToStore(manager, object, QString::fromLatin1(kSharedConfiguration),
                                QStringLiteral("@S"), group);
        } else if (wasShareRoot) {
            setParentOf(*filed, nullptr);
        } else {
            filed = moveToStore(manager, object, QString::fromLatin1(kCloudConfiguration),
                                QStringLiteral("@P"), group);
        }
        if (filed != object && filed)
            setParentOf(*filed, group);
    }
    if (!filed)
        return object;
    setParenttagOf(*filed, targetName.value_or(QString()));
    if (filed->isShareRoot() && objectName)
        setParentTag(targetName, *objectName, context);
    return filed;
}

}  // namespace persistence
