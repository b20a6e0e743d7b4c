#pragma once

#include "noteexport/NoteExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/store/ObjectID.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class Note;
class PersistenceManager;
}

namespace mainwindow {

// The file names of a multi-document export, in the documents' order: each document's export name
// (noteexport::exportFileName), and for a name already taken the name followed by "_(2)", "_(3)" ...
// before the extension, so no two exports share a file. The documents' own names are not touched.
QStringList uniqueExportFileNames(const QList<std::optional<QString>> &documentNames);

// What an export produced: the file to hand on (one PDF, or "share.zip"), or why it failed.
struct ShareResult {
    QString filePath;
    QString error;
    QString warning;  // documents left out of an archive that was written
    bool cancelled = false;  // stopped by the user: nothing written, neither error nor file
    bool ok() const { return error.isEmpty() && !filePath.isEmpty() && !cancelled; }
};

// A document to share, as read on the main thread: its note and its name.
struct ShareSource {
    store::ObjectID note;
    std::optional<QString> name;
};

// How far a share has come (`document` is the index of the one being exported; pages as
// noteexport::ExportProgress counts them), and a flag that stops it between pages.
struct ShareProgress {
    std::function<void(int document, int pagesDone, int pagesTotal)> pages;
    const std::atomic<bool> *cancelled = nullptr;
};

// Writes the PDFs (`files`: file name and bytes) into `folder`: one document as its own file, several
// packed into "share.zip". Every file goes to a new name first and takes its place only once complete,
// so a failed write leaves no partial file and is reported, never an older file in its place.
ShareResult writeShareFiles(const QList<std::pair<QString, QByteArray>> &files, const QString &folder);

// `shareDocumentsAsZip`: the notes (saved, of the main context) exported with their annotations into a
// new folder of their own below the user's cache folder, then written as writeShareFiles does. A
// protected document's export keeps its encryption and owner's permissions unless `protection` says
// Remove. Blocks while drawing; call on the main thread (ShareJob runs it on a thread of its own).
ShareResult shareDocuments(persistence::PersistenceManager &manager,
                           const QList<std::shared_ptr<persistence::Note>> &notes,
                           noteexport::ExportProtection protection = noteexport::ExportProtection::Keep);

// The sources of the notes, read on their context's thread (the main one for the main context).
QList<ShareSource> shareSources(const QList<std::shared_ptr<persistence::Note>> &notes);

// The file name the save dialog offers for a share of `notes`: one document's title as the library's
// rows show it (librarytree::documentRowTitle: a new notebook, stored as "untitled", offers "Note " and
// its date), cleaned as its export's name is; none for several, whose archive keeps the name it was
// written under.
std::optional<QString> shareSaveName(const QList<std::shared_ptr<persistence::Note>> &notes);

// The work of shareDocuments, on any thread: the notes are read in a private child of the manager's
// privateObjectContext, and the files go to a new folder below `cacheFolder`. Once `progress.cancelled`
// is set it stops and returns a cancelled result, leaving no file or folder behind.
ShareResult exportShare(persistence::PersistenceManager &manager, const QList<ShareSource> &sources,
                        noteexport::ExportProtection protection, const QString &cacheFolder,
                        const ShareProgress &progress = {});

// Whether the document of any of the sources' saved notes is protected: encrypted, with the owner's
// permissions, which its export keeps unless the user chooses otherwise. Reads each whole document until
// it finds one, so it runs off the main thread (ShareJob's check), reading the notes as exportShare does;
// false once `cancelled` is set.
bool anySourceProtected(persistence::PersistenceManager &manager, const QList<ShareSource> &sources,
                        const std::atomic<bool> *cancelled = nullptr);

// What the window asks before sharing protected documents, and its buttons in order: keep the
// protection (the default), remove it, cancel.
QString protectedShareQuestion(int documents);
QStringList protectedShareButtons();

}  // namespace mainwindow
