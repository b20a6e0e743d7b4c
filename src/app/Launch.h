#pragma once

#include "persistence/manager/PersistenceManager.h"
#include "persistence/model/PersistenceError.h"

#include <QString>

#include <memory>

namespace foundation {
class UserDefaults;
class WorkScheduler;
}
namespace persistence {
class PersistenceManager;
}

namespace app {

// The program's own folders. Only the temporary folder and the note-cache folder are ever swept.
struct LaunchFolders {
    QString data;        // the three stores
    QString temporary;   // our own temporary files (record assets and the like)
    QString noteCaches;  // caches of notes, named by the note's record name
    QString fonts;       // fonts extracted from PDFs

    // The folders below the standard data and cache locations of the running flavour.
    static LaunchFolders standard();
};

// Opens the stores and makes the contexts with the given save-path parts (history recorder, save-failure
// alerts, ...; each must outlive the manager); publishes the manager as the process-wide one. A store
// that cannot be loaded gives its error (naming the file) and leaves every file as it was.
persistence::Result<std::shared_ptr<persistence::PersistenceManager>>
openPersistence(const LaunchFolders &folders, persistence::PersistenceManager::Dependencies dependencies = {});

// The rest of the launch, once the stores are open: notes whose import was cut short marked as failed
// imports, leftover temporary files removed, the sync flag cleared, the extracted fonts registered with the application's font database, the caches of deleted
// notes removed (in the background). Call on the main thread with a GUI application running.
void finishLaunching(persistence::PersistenceManager &manager, const LaunchFolders &folders,
                     foundation::UserDefaults &defaults);

// Fills the application's font database (fontconfig's fonts, and the fallbacks of the application's
// font) on a worker of the scheduler: the window's first text would otherwise wait on the main thread
// while they are read. Call once a GUI application runs; the database is thread-safe, and a text that
// needs it sooner waits for it.
void fillFontDatabaseAhead(foundation::WorkScheduler &scheduler);

// The end of a run, once the window is gone and before the program's statics are destroyed: the
// scheduler's work is cancelled and the work already running waited for. Running work may be inside qpdf
// or poppler, whose own statics are destroyed at exit before the shared scheduler waits for its workers.
// Main thread; no running work may wait for the main thread.
void finishBackgroundWork(foundation::WorkScheduler &scheduler);

// Registers every ".ttf" and ".otf" file of the folder; returns how many were accepted.
int registerExtractedFonts(const QString &fontsFolder);

}  // namespace app
