#include "persistence/housekeeping/LocalManager.h"

#include "persistence/entities/Note.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/WorkScheduler.h"

#include <QDir>
#include <QFile>

namespace persistence {

void removeTemporaryFiles(const QString &temporaryFolder)
{
    if (temporaryFolder.isEmpty())
        return;
    const QDir folder(temporaryFolder);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".bin")) ||
            name.endsWith(QLatin1String(".docx")))
            QFile::remove(folder.filePath(name));
    }
}

void deleteCachesExcept(const QString &noteCacheFolder, const QStringList &recordNames)
{
    if (noteCacheFolder.isEmpty())
        return;
    const QDir folder(noteCacheFolder);
    for (const QString &name : folder.entryList(QDir::Files)) {
        const bool kept = std::any_of(recordNames.begin(), recordNames.end(),
                                      [&](const QString &recordName) { return name.startsWith(recordName); });
        if (!kept)
            QFile::remove(folder.filePath(name));
    }
}

void removeCachesOfDeletedNotes(PersistenceManager &manager, const QString &noteCacheFolder,
                                std::function<void()> done)
{
    const auto &context = manager.mainThreadManagedObjectContext();
    if (!context)
        return;
    QStringList recordNames = allNoteRecordNames(*context);
    recordNames.removeAll(QString());
    foundation::WorkScheduler::shared().run(
        foundation::WorkPriority::Idle, QStringLiteral("housekeeping"),
        [noteCacheFolder, recordNames, done = std::move(done)](const std::atomic<bool> &) {
            deleteCachesExcept(noteCacheFolder, recordNames);
            if (done)
                done();
        });
}

}  // namespace persistence
