#include "persistence/library/FolderNames.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace persistence {

namespace {

std::shared_ptr<FolderNameMap> folderNameRowFor(const QString &folderID, store::ManagedObjectContext &context)
{
    const auto rows =
        fetchObjects<FolderNameMap>(predicateFor(QStringLiteral("folderid = %@"), {folderID}), context);
    return rows.isEmpty() ? nullptr : rows.first();
}

}  // namespace

std::optional<QString> folderNameForID(const QString &folderID, store::ManagedObjectContext &context)
{
    const auto row = folderNameRowFor(folderID, context);
    return row ? row->foldername() : std::nullopt;
}

void setFolderNameForID(const QString &folderID, const QString &name, store::ManagedObjectContext &context)
{
    auto row = folderNameRowFor(folderID, context);
    if (!row) {
        row = context.insertNewObject<FolderNameMap>();
        if (!row)
            return;
        if (store::PersistentStore *cloud =
                context.coordinator().persistentStore(QString::fromLatin1(kCloudConfiguration)))
            (void)context.assignObject(row, cloud);
        row->setFolderid(folderID);
    }
    row->setFoldername(name);
}

}  // namespace persistence
