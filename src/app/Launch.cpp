/*
 * Carries the program from start to end around its stores. openPersistence() yields the manager
 * that finishLaunching() then works on, both taking a LaunchFolders, while fillFontDatabaseAhead()
 * and finishBackgroundWork() deal only with the scheduler's work.
 */
#include "app/Launch.h"

#include "persistence/housekeeping/LocalManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WorkScheduler.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStandardPaths>

namespace app {

LaunchFolders LaunchFolders::standard()
{
    // Qt derives both locations from the application's name, so that must be set before this runs.
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            caches + QStringLiteral("/tmp"), caches + QStringLiteral("/notes"),
            caches + QStringLiteral("/fonts")};
}

persistence::Result<std::shared_ptr<persistence::PersistenceManager>>
openPersistence(const LaunchFolders &folders, persistence::PersistenceManager::Dependencies dependencies)
{
    if (!QDir().mkpath(folders.data))
        return persistence::PersistenceError{
            persistence::PersistenceError::Code::StoreLoadFailed,
            QStringLiteral("Could not load persistent stores. Cannot create the folder %1")
                .arg(QDir::toNativeSeparators(folders.data))};
    auto created = persistence::PersistenceManager::create(folders.data, std::move(dependencies));
    // Only the raw pointer is published: the returned shared_ptr keeps ownership, so the caller
    // must hold it for as long as the shared manager is used. After a failure nothing is
    // published.
    if (created.ok())
        persistence::PersistenceManager::setShared(created.value().get());
    return created;
}

int registerExtractedFonts(const QString &fontsFolder)
{
    int registered = 0;
    const QDir folder(fontsFolder);
    for (const QString &name :
         folder.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        // addApplicationFont() gives -1 for a file it cannot load, so an id of 0 already counts as
        // accepted.
        if (QFontDatabase::addApplicationFont(folder.filePath(name)) >= 0)
            ++registered;
    }
    return registered;
}

void finishLaunching(persistence::PersistenceManager &manager, const LaunchFolders &folders,
                     foundation::UserDefaults &defaults)
{
    const std::shared_ptr<store::ManagedObjectContext> &main = manager.mainThreadManagedObjectContext();
    if (persistence::markInterruptedImports(*main) > 0)
        manager.saveContext(main);
    QDir().mkpath(folders.temporary);
    QDir().mkpath(folders.noteCaches);
    persistence::removeTemporaryFiles(folders.temporary);
    // Set only when it differs: every change rewrites the defaults file, and this one is the same at
    // nearly every start.
    const QString syncFlag = QStringLiteral("cloudsyncflag-1");
    if (defaults.integerIfPresent(syncFlag) != 0)
        defaults.setInteger(syncFlag, 0);
    registerExtractedFonts(folders.fonts);
    persistence::removeCachesOfDeletedNotes(manager, folders.noteCaches);
}

void fillFontDatabaseAhead(foundation::WorkScheduler &scheduler)
{
    scheduler.run(foundation::WorkPriority::Visible, QStringLiteral("launch-fonts"),
                  [](const std::atomic<bool> &cancelled) {
                      // The height itself is dropped; asking for it is what makes Qt load the
                      // font. The flag is read once, so a cancel stops this only before the
                      // measuring begins.
                      if (!cancelled)
                          QFontMetrics(QGuiApplication::font()).height();
                  });
}

void finishBackgroundWork(foundation::WorkScheduler &scheduler)
{
    // Cancelling first keeps the wait to the work that is already running.
    scheduler.cancelAll();
    scheduler.waitUntilAllFinished();
}

}  // namespace app
