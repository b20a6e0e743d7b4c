/*
 * Opens the stores listed in kStoreFiles on one new coordinator. The folder is made first, then
 * each file is added in table order and the resulting store pointer goes to the matching field.
 * The first failure returns at once, and the partly filled result is dropped with its coordinator.
 */
#include "persistence/model/StoreLoader.h"

#include "persistence/model/StoreConfiguration.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDir>

namespace persistence {

namespace {

PersistenceError loadError(const QString &file, const QString &reason)
{
    return {PersistenceError::Code::StoreLoadFailed,
            QStringLiteral("Could not load persistent stores. %1: %2")
                .arg(QDir::toNativeSeparators(file), reason)};
}

}  // namespace

Result<LoadedStores> loadPersistentStores(std::shared_ptr<const store::Model> model, const QString &folder)
{
    const QDir directory(folder);
    // An empty path is refused before mkpath, because QDir would take it for the current working
    // directory.
    if (folder.isEmpty() || !directory.mkpath(QStringLiteral(".")))
        return loadError(folder, QStringLiteral("the data folder cannot be created"));

    LoadedStores loaded;
    loaded.coordinator = std::make_shared<store::PersistentStoreCoordinator>(std::move(model));
    for (const StoreFile &file : kStoreFiles) {
        const QString path = directory.filePath(QString::fromLatin1(file.fileName));
        auto added = loaded.coordinator->addPersistentStore(QString::fromLatin1(file.configuration), path);
        if (!added)
            return loadError(path, added.error().message);
        // Compares pointers, not text, which works because kStoreFiles is filled from these same
        // constants.
        if (file.configuration == kCloudConfiguration)
            loaded.cloud = added.value();
        else if (file.configuration == kSharedConfiguration)
            loaded.shared = added.value();
        else
            loaded.local = added.value();
    }
    return loaded;
}

}  // namespace persistence
