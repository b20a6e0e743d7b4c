#include "mainwindow/DocumentSharing.h"

#include "annotations/WatermarkPage.h"
#include "noteexport/NoteExport.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/NoteLayout.h"
#include "textnotes/NotebookPageText.h"
#include "library/tree/DocumentRowTitle.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <minizip/zip.h>

#include <algorithm>

namespace mainwindow {

QStringList uniqueExportFileNames(const QList<std::optional<QString>> &documentNames)
{
    QStringList chosen;
    QSet<QString> taken;
    for (const auto &name : documentNames) {
        const QString file = noteexport::exportFileName(name);
        const QString base = file.chopped(4);  // ".pdf"
        QString candidate = file;
        for (int i = 2; taken.contains(candidate.toLower()); ++i)
            candidate = QStringLiteral("%1_(%2).pdf").arg(base).arg(i);
        taken.insert(candidate.toLower());
        chosen.append(candidate);
    }
    return chosen;
}

namespace {

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("The file %1 could not be written: %2").arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    return true;
}

bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &files, QString &error)
{
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    zipFile zip = zipOpen(QFile::encodeName(partial).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        error = QStringLiteral("The archive share.zip could not be created.");
        return false;
    }
    bool ok = true;
    for (const auto &[name, bytes] : files) {
        const QByteArray entry = name.toUtf8();
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip(zip, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok)
            break;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (ok) {
        QFile::remove(path);
        ok = QFile::rename(partial, path);
    }
    if (!ok) {
        QFile::remove(partial);
        error = QStringLiteral("The archive share.zip could not be written.");
    }
    return ok;
}

}  // namespace

ShareResult writeShareFiles(const QList<std::pair<QString, QByteArray>> &files, const QString &folder)
{
    ShareResult result;
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return result;
    }
    QDir dir(folder);
    if (files.size() == 1) {
        const QString path = dir.filePath(files.first().first);
        if (writeFile(path, files.first().second, result.error))
            result.filePath = path;
        return result;
    }
    const QString path = dir.filePath(QStringLiteral("share.zip"));
    if (writeZip(path, files, result.error))
        result.filePath = path;
    return result;
}

QString protectedShareQuestion(int documents)
{
    return documents == 1
               ? QStringLiteral("This document is protected by its owner: it is encrypted, and may not allow "
                                "printing, copying or changes. Keep this protection in the shared file?")
               : QStringLiteral("Some of these documents are protected by their owners: they are encrypted, and may "
                                "not allow printing, copying or changes. Keep this protection in the shared files?");
}

QStringList protectedShareButtons()
{
    return {QStringLiteral("Keep Protection"), QStringLiteral("Remove Protection"), QStringLiteral("Cancel")};
}

QList<ShareSource> shareSources(const QList<std::shared_ptr<persistence::Note>> &notes)
{
    QList<ShareSource> sources;
    for (const auto &note : notes)
        sources.append({note->objectID(), note->name()});
    return sources;
}

std::optional<QString> shareSaveName(const QList<std::shared_ptr<persistence::Note>> &notes)
{
    if (notes.size() != 1 || !notes.first())
        return std::nullopt;
    return noteexport::exportFileName(librarytree::documentRowTitle(*notes.first()));
}

ShareResult shareDocuments(persistence::PersistenceManager &manager,
                           const QList<std::shared_ptr<persistence::Note>> &notes,
                           noteexport::ExportProtection protection)
{
    return exportShare(manager, shareSources(notes), protection,
                       QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

namespace {

bool shareCancelled(const ShareProgress &progress)
{
    return progress.cancelled && progress.cancelled->load(std::memory_order_relaxed);
}

ShareResult cancelledShare()
{
    ShareResult result;
    result.cancelled = true;
    return result;
}

// The note of `id` in `context` (a private child of the manager's privateObjectContext), so the exporter
// may read it on this thread.
std::shared_ptr<persistence::Note> noteInContext(store::ManagedObjectContext &context, const store::ObjectID &id)
{
    std::shared_ptr<persistence::Note> note;
    context.performAndWait([&] { note = std::dynamic_pointer_cast<persistence::Note>(context.objectWithID(id)); });
    return note;
}

// A notebook's typed text goes onto the pages it lies over on the canvas, laid out at the width the
// editor gives its text list (the widest page). Other notes are left as they are.
pdf::Result<void> putNotebookText(store::ManagedObjectContext &context, const persistence::Note &note,
                                  pdf::Document &document)
{
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document);
    QList<QByteArray> drawings;
    context.performAndWait([&] {
        if (!note.isNotebook().value_or(false))
            return;
        const textnotes::NotebookPageText text(note, layout.widestWidth());
        for (int i = 0; i < layout.pageCount(); ++i)
            drawings.append(text.pageDrawing(layout.pageRect(i)));
    });
    for (int i = 0; i < drawings.size(); ++i) {
        if (drawings[i].isEmpty())
            continue;
        if (pdf::Result<void> drawn = document.overlayPage(i, drawings[i]); !drawn)
            return drawn;
    }
    return {};
}

}  // namespace

bool anySourceProtected(persistence::PersistenceManager &manager, const QList<ShareSource> &sources,
                        const std::atomic<bool> *cancelled)
{
    persistence::NotePDFStorage storage(manager.factories());
    auto lookup = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                      manager.privateObjectContext());
    for (const ShareSource &source : sources) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return false;
        bool isProtected = false;
        lookup->performAndWait([&] {
            auto note = std::dynamic_pointer_cast<persistence::Note>(lookup->objectWithID(source.note));
            if (!note)
                return;
            const pdf::Result<pdf::Document> document = storage.pdfDocument(*note);
            isProtected = document.ok() && document.value().isProtected();
        });
        if (isProtected)
            return true;
    }
    return false;
}

ShareResult exportShare(persistence::PersistenceManager &manager, const QList<ShareSource> &sources,
                        noteexport::ExportProtection protection, const QString &cacheFolder,
                        const ShareProgress &progress)
{
    QList<std::optional<QString>> names;
    for (const auto &source : sources)
        names.append(source.name);
    const QStringList fileNames = uniqueExportFileNames(names);

    persistence::NotePDFStorage storage(manager.factories());
    annotations::WatermarkPage watermark;
    noteexport::NoteExporter exporter(manager.privateObjectContext(), storage, &watermark);
    auto lookup = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                      manager.privateObjectContext());
    QList<std::pair<QString, QByteArray>> files;
    QStringList failed;
    for (int i = 0; i < sources.size(); ++i) {
        if (shareCancelled(progress))
            return cancelledShare();
        noteexport::ExportProgress pages;
        pages.cancelled = progress.cancelled;
        if (progress.pages) {
            progress.pages(i, 0, 0);
            pages.pagesDone = [&, i](int done, int total) { progress.pages(i, done, total); };
        }
        exporter.setProgress(pages);
        const std::shared_ptr<persistence::Note> note = noteInContext(*lookup, sources[i].note);
        auto document = note ? exporter.pdfDocumentWithAnnotations(*note, false, false)
                             : pdf::Result<pdf::Document>(pdf::Error{pdf::Error::Code::InvalidArgument, QString()});
        if (shareCancelled(progress))
            return cancelledShare();
        if (!document.ok() || !putNotebookText(*lookup, *note, document.value()).ok()) {
            failed.append(fileNames[i]);
            continue;
        }
        if (protection == noteexport::ExportProtection::Remove)
            document.value().removeProtection();
        auto bytes = document.value().toBytes();
        if (!bytes.ok()) {
            failed.append(fileNames[i]);
            continue;
        }
        files.append({fileNames[i], bytes.value()});
    }
    if (shareCancelled(progress))
        return cancelledShare();
    ShareResult result;
    if (files.isEmpty() || (sources.size() == 1 && !failed.isEmpty())) {
        result.error = sources.isEmpty() ? QStringLiteral("There is nothing to share.")
                                         : QStringLiteral("The PDF could not be made: %1").arg(failed.join(QStringLiteral(", ")));
        return result;
    }
    const QString folder =
        QDir(cacheFolder).filePath(QStringLiteral("exports/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    result = writeShareFiles(files, folder);
    // A cancel that came while the files were written still leaves nothing behind.
    if (shareCancelled(progress)) {
        QDir(folder).removeRecursively();
        return cancelledShare();
    }
    if (result.ok() && !failed.isEmpty())
        result.warning = QStringLiteral("These documents could not be exported and were left out: %1")
                           .arg(failed.join(QStringLiteral(", ")));
    return result;
}

}  // namespace mainwindow
