#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class Folder;
class Note;

// The `pdftoken` of a note whose import stopped before its pages were written (the process ended
// while the token read "PDFLOADING"). Such a note is kept; opening it shows importFailureMessage.
inline constexpr const char *kPDFImportFailedToken = "PDFIMPORTFAILED";

// At launch, before any import runs: marks every note still waiting for its pages as a failed import.
// Runs on the context's queue, saves nothing; returns how many notes were marked.
int markInterruptedImports(store::ManagedObjectContext &context);

// What a note says when opened after a failed import; empty for every other note.
QString importFailureMessage(const Note &note);

// Runs `completion` once the note's pages are stored: at once for notebooks and for notes not being
// imported; otherwise on the main queue at the first check (every 200 ms) that finds the token changed
// or the note deleted (true), or when `timeout` has passed (false). Call on the main thread with a note
// of the main context; the note is held weakly, so the wait never keeps it alive.
void pdfSavedCallback(const std::shared_ptr<Note> &note, std::function<void(bool stored)> completion,
                      std::chrono::milliseconds timeout = std::chrono::minutes(10));

// Runs `completion` once no PDF document filed in the folder's tree (notesInFolderTree) is being
// imported: at once when none is (notebooks never count, whatever their token); otherwise on the main
// queue at the first check (every 200 ms) that finds every import done, its note deleted or taken out
// of its folder group (true), or when `timeout` has passed (false). A folder that is deleted or leaves
// its context while waiting ends the wait (true). Call on the main thread with a folder of the main
// context; the folder is held weakly.
void pdfSavedCallback(const std::shared_ptr<Folder> &folder, std::function<void(bool stored)> completion,
                      std::chrono::milliseconds timeout = std::chrono::minutes(10));

}  // namespace persistence
