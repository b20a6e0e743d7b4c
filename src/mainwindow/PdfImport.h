#pragma once

#include "platform/store/ObjectID.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class Note;
class PersistenceManager;
}
namespace pdf {
class Document;
class NoteLayout;
}
namespace store {
class ManagedObjectContext;
}

namespace mainwindow {

// What an import tells its caller once the note can be opened (after the first save), or why there
// is no note. `title` and `message` are for an alert.
struct ImportOutcome {
    std::optional<store::ObjectID> noteID;
    QString recordName;
    QString title;
    QString message;
    bool folderWasMissing = false;  // the target folder was gone: the note went to the library root
};

struct ImportRequest {
    QByteArray data;
    QString sourcePath;          // gives the document its name; empty: "untitled"
    QString folderRecordName;    // the folder to file it in; empty: the library root
};

// Why bytes cannot be imported, before anything is stored, naming the file they came from
// (importedFileName): "Cannot open document." with what is wrong for anything that is not a PDF or is
// damaged, its own message for a document that needs a password or has no pages.
std::optional<ImportOutcome> importRefusal(const QByteArray &data, const QString &sourcePath = {});
// A file as messages name it: its name in quotation marks, or "This file" without a path.
QString importedFileName(const QString &sourcePath);

// Turns PDF bytes into a new note of the library (`importPDFData`): the bytes are read on the import's
// queue (the window never waits for a long file); the note is made in a private child context of privateObjectContext with its
// permissions and annotations (moved right to centre narrower pages in the widest page's column) and
// saved at once with `pdftoken` "PDFLOADING", so the library lists it at once and readers of its PDF get
// the document in memory (`preOpenedPDF` and its bytes, let go once the pages are stored); meanwhile
// another thread splits the pages into slices; then the thumbnail is drawn, and the slices (a new token)
// and the thumbnail are saved together. A failure to write the pages deletes the note again, so a failed
// import leaves nothing behind. Start on the main thread; `opened` runs on the main thread once, after the first save or on
// refusal (never before importPDFData returns); `finished` (optional) once the pages are stored (true)
// or the import failed (false); a note deleted before its pages were written gets none (true: nothing
// failed).
class PdfImporter {
public:
    explicit PdfImporter(persistence::PersistenceManager &manager);
    ~PdfImporter();

    void importPDFData(const ImportRequest &request, std::function<void(const ImportOutcome &)> opened,
                       std::function<void(bool stored)> finished = {});

    // Imports whose pages are still being written.
    int pendingImports() const;

    // Holds every import's pages back before they are stored until released, so that a document can be
    // looked at while it still imports however fast the machine is (the window tests).
    void holdPageWriting(bool held);

private:
    struct State;
    // The import's pages being split into slices on a thread of its own.
    struct SplitPages;
    // After the first save, on the import's queue: draws the thumbnail, writes the pages into slices and
    // saves both.
    static void writeImportedPages(const std::shared_ptr<State> &state,
                                   const std::shared_ptr<store::ManagedObjectContext> &context,
                                   const std::shared_ptr<persistence::Note> &note,
                                   const std::shared_ptr<pdf::Document> &document,
                                   const std::shared_ptr<const pdf::NoteLayout> &layout,
                                   const std::shared_ptr<SplitPages> &split,
                                   const std::function<void(bool)> &finished);
    std::shared_ptr<State> m_state;
};

// The name a note takes from its source file: the last path component without extension, else
// "untitled".
QString importedDocumentName(const QString &sourcePath);

}  // namespace mainwindow
