// The anchors' export tool: the note of the PDF flavour's library named on the command line, written
// with every annotation drawn into its pages (the flattened export), as a program of its own so that
// its run can be timed from process start like a peer's. It is built from what an export needs alone
// (see CMakeLists.txt): the libraries the application links for everything else would each be loaded
// at every start and never called.
//
//   bench_export NAME FOLDER   writes the note named NAME into FOLDER; prints the file's path
//
// The library is the flavour's own data folder, found as the application finds it (set XDG_DATA_HOME
// to use another). Exit code 0 on success, 1 on a failure (said on stderr), 2 on a usage error.
#include "FlavourProcess.h"

#include "noteexport/NoteExport.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "bench_export: %s\n", qPrintable(message));
    return 1;
}

int exportNote(const QString &name, const QString &folder)
{
    // The stores the application opens at its start, in its data folder.
    auto opened = persistence::PersistenceManager::create(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), {});
    if (!opened.ok())
        return fail(opened.error().message);
    persistence::PersistenceManager &manager = *opened.value();
    auto &context = *manager.mainThreadManagedObjectContext();
    const auto notes = persistence::fetchObjects<persistence::Note>(
        persistence::predicateFor(QStringLiteral("name == %@"), {name}), context);
    if (notes.isEmpty())
        return fail(QStringLiteral("no note is named %1").arg(name));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make %1").arg(folder));
    persistence::NotePDFStorage storage(manager.factories());
    noteexport::NoteExporter exporter(manager.privateObjectContext(), storage);
    const auto written = exporter.exportPDF(*notes.first(), true, false, folder);
    if (!written)
        return fail(QStringLiteral("the note %1 could not be exported").arg(name));
    std::printf("%s\n", qPrintable(written->toLocalFile()));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    anchors::startAsThePdfFlavour();
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench_export NAME FOLDER\n");
        return 2;
    }
    const int code = exportNote(arguments[1], arguments[2]);
    // The file is complete and the library closed. What is left to give back (the written document,
    // freed on a worker that the end of the process would wait for, and the application's own objects)
    // the system takes back at once: the user waits for the file, not for that.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
