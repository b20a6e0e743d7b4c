// The library's folder walks over 1,000 folders holding 10,000 notes, the grid of a folder of 10,000
// documents (GridBenchmark.cpp), and the launch from opening the
// stores to the first shown window with those notes in them. References, in the same run: the same
// walks as indexed queries on a hand-written SQLite table, and reading every row of the three store
// files with SQLite alone.
#include "GridBenchmark.h"
#include "Timing.h"
#include "WindowBenchmarks.h"

#include "app/Launch.h"
#include "app/PlaceholderMainWindow.h"
#include "app/WindowScene.h"
#include "environment/Flavour.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/RecordName.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace persistence;

namespace {

// These two constants set the size of both libraries, the stores filled by fillLibrary and the
// SQLite tables of ReferenceLibrary, so both walks meet the same tree. Their product, 10,000, is
// the note count main expects from each walk before it reports a figure.
constexpr int kFolders = 1000;
constexpr int kNotesPerFolder = 10;

// One string serves as a folder's record name and as the parent tag of what is filed in it, so the
// stores and the reference tables are linked by the same keys. folderName(0) is the root where
// both walks start.
QString folderName(int i)
{
    return QStringLiteral("Folder.%1").arg(i);
}

// Folder i > 0 is filed under folder (i - 1) / 10, each in a group of its parent.
bool fillLibrary(PersistenceManager &manager)
{
    auto context = manager.mainThreadManagedObjectContext();
    std::vector<std::shared_ptr<Folder>> folders;
    // A parent's index is lower than its child's, so folders[(i - 1) / 10] is already filled when
    // it is read. Folders 1 to 10 go under 0, folders 11 to 20 under 1, and folder 999 under 99,
    // which puts the deepest folders three levels below the root.
    for (int i = 0; i < kFolders; ++i) {
        auto group = manager.factories().availableFolderGroup(i == 0 ? nullptr : folders[(i - 1) / 10],
                                                              *context, false);
        auto folder = manager.factories().createFolder(group, QStringLiteral("F%1").arg(i), *context, false,
                                                       QString(), 0, 0);
        // The record name is set by hand because main later looks the root up by folderName(0),
        // and the children's tags have to match these names exactly.
        folder->setRecordName(folderName(i));
        folder->setParenttag(i == 0 ? QString() : folderName((i - 1) / 10));
        folders.push_back(folder);
        auto noteGroup = manager.factories().availableFolderGroup(folder, *context, false);
        for (int n = 0; n < kNotesPerFolder; ++n)
            manager.factories().createNote(noteGroup, *context, false);
    }
    QEventLoop loop;
    bool ok = false;
    // The callback writes to ok and loop by reference, so this function must not return before it
    // has run. The nested event loop keeps the frame alive until then, and ok stays false if the
    // save fails.
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [&](const Result<void> &r) {
        ok = r.ok();
        loop.quit();
    });
    loop.exec();
    return ok;
}

// An in-memory copy of the same tree, keyed by indexed parent tags. It owns the connection and one
// prepared statement for each of its two queries, which every step of walk reuses.
struct ReferenceLibrary {
    sqlite3 *db = nullptr;
    sqlite3_stmt *notes = nullptr;
    sqlite3_stmt *folders = nullptr;

    ReferenceLibrary()
    {
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db,
                     "CREATE TABLE folder(name TEXT, parenttag TEXT); CREATE INDEX fp ON folder(parenttag);"
                     "CREATE TABLE note(name TEXT, parenttag TEXT); CREATE INDEX np ON note(parenttag);",
                     nullptr, nullptr, nullptr);
        // One transaction spans all 11,000 inserts. Without it each insert would be a transaction
        // of its own and filling the tables would take longer.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kFolders; ++i) {
            const QByteArray parent = i == 0 ? QByteArray() : folderName((i - 1) / 10).toUtf8();
            const QByteArray folder =
                "INSERT INTO folder VALUES('" + folderName(i).toUtf8() + "','" + parent + "')";
            sqlite3_exec(db, folder.constData(), nullptr, nullptr, nullptr);
            for (int n = 0; n < kNotesPerFolder; ++n) {
                // The factor 100 keeps note names distinct as long as a folder holds at most 100
                // notes: note 3 of folder 12 becomes Note.1203.
                const QByteArray note = "INSERT INTO note VALUES('Note." + QByteArray::number(i * 100 + n) +
                                        "','" + folderName(i).toUtf8() + "')";
                sqlite3_exec(db, note.constData(), nullptr, nullptr, nullptr);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT name FROM note WHERE parenttag = ?", -1, &notes, nullptr);
        sqlite3_prepare_v2(db, "SELECT name FROM folder WHERE parenttag = ?", -1, &folders, nullptr);
    }
    ~ReferenceLibrary()
    {
        // Both statements are finalized before the connection is closed, since sqlite3_close
        // refuses to close a connection that still has prepared statements.
        sqlite3_finalize(notes);
        sqlite3_finalize(folders);
        sqlite3_close(db);
    }

    // Reads the whole result into a list before returning. That is what lets walk recurse through
    // the same statement: a deeper call resets it, but the caller is already looping over a
    // finished list.
    QStringList select(sqlite3_stmt *statement, const QByteArray &tag)
    {
        QStringList names;
        // A statement that has been stepped must be reset before a new value can be bound to it.
        // SQLITE_TRANSIENT then makes SQLite take its own copy of the tag's bytes.
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, tag.constData(), int(tag.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.append(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        return names;
    }

    // Goes depth first, appending a folder's own notes and then those of each subfolder. Every
    // folder costs two queries, about 2,000 for the full tree, and the recursion ends because a
    // parent always has a lower index than its children.
    void walk(const QString &folder, QStringList &found)
    {
        found += select(notes, folder.toUtf8());
        for (const QString &sub : select(folders, folder.toUtf8()))
            walk(sub, found);
    }
};

// Medians of `runs` timings of each side, after one untimed run of each, alternating which side goes
// first, so that a busy machine slows both alike.
std::pair<double, double> alternatingMedians(const std::function<void()> &ours, const std::function<void()> &reference,
                                             int runs)
{
    ours();
    reference();
    std::vector<double> oursTimes;
    std::vector<double> referenceTimes;
    // With 15 runs our side goes first in the 8 even ones and the reference in the 7 odd ones.
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            oursTimes.push_back(benchtiming::millis(ours));
            referenceTimes.push_back(benchtiming::millis(reference));
        } else {
            referenceTimes.push_back(benchtiming::millis(reference));
            oursTimes.push_back(benchtiming::millis(ours));
        }
    }
    return {benchtiming::median(oursTimes), benchtiming::median(referenceTimes)};
}

void report(const char *name, double ours, double ref)
{
    // A ratio below 1 means our side was the faster one.
    std::printf("%s: ours=%.3fms ref=%.3fms ratio=%.2f\n", name, ours, ref, ours / ref);
}

// Returns the milliseconds needed to open the three store files and step through every row of
// every table. Opening and closing the connections is part of the time.
double readEveryRow(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (const char *file : {"cloud.sqlite", "shared.sqlite", "local.sqlite"}) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2((folder + "/" + file).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QStringList tables;
        sqlite3_stmt *list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 0))));
        sqlite3_finalize(list);
        for (const QString &table : tables) {
            sqlite3_stmt *rows = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").toUtf8().constData(), -1, &rows,
                               nullptr);
            // The body is empty on purpose: no column is turned into a Qt string, so the time is
            // that of SQLite alone.
            while (sqlite3_step(rows) == SQLITE_ROW) {
            }
            sqlite3_finalize(rows);
        }
        sqlite3_close(db);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A figure's name as the argument runs that figure alone (for profiling one of them).
    const QStringList only = application.arguments().mid(1);
    // The comparison is with a list of exactly one name, so no argument, or two of them, runs
    // everything. This figure needs none of the folders set up below.
    if (only == QStringList{QStringLiteral("import_pdf_1000")}) {
        benchmarkImportPdf1000();
        return 0;
    }
    QTemporaryDir home;
    if (only == QStringList{QStringLiteral("grid_10k")})
        return benchmarkGrid10k(home.filePath("grid")) ? 0 : 1;
    // The same folders are opened again for the launch figure, which therefore finds the library
    // that fillLibrary stored here.
    app::LaunchFolders folders{home.filePath("data"), home.filePath("tmp"), home.filePath("notes"),
                               home.filePath("fonts")};
    {
        auto opened = app::openPersistence(folders);
        if (!opened.ok() || !fillLibrary(*opened.value())) {
            std::fprintf(stderr, "could not build the library\n");
            return 1;
        }
        auto manager = opened.value();
        auto &context = *manager->mainThreadManagedObjectContext();
        context.reset();
        const auto root = fetchObjectByRecordName<Folder>(folderName(0), context);
        ReferenceLibrary reference;
        int found = 0;
        QStringList names;
        const auto [ours, ref] = alternatingMedians(
            [&] { found = int(notesInFolderTree(*root, context).size()); },
            [&] {
                // walk only appends, so without this the names of all 16 runs, the untimed one
                // included, would add up to 160,000.
                names.clear();
                reference.walk(folderName(0), names);
            },
            15);
        // Both walks must have found all 10,000 notes, otherwise the two times would stand for
        // different work.
        if (found != kFolders * kNotesPerFolder || names.size() != found) {
            std::fprintf(stderr, "walks found %d and %d notes\n", found, int(names.size()));
            return 1;
        }
        report("notes_in_folder_tree", ours, ref);
        // Starts at a value other than the expected one, so the check below passes only if
        // sharingState really returned NotShared.
        SharingState state = SharingState::OwnedShareRoot;
        const double sharing = alternatingMedians([&] { state = root->sharingState(); }, [] {}, 15).first;
        if (state != SharingState::NotShared)
            return 1;
        report("sharing_state", sharing, ref);
        PersistenceManager::setShared(nullptr);
    }
    if (only == QStringList{QStringLiteral("notes_in_folder_tree")})
        return 0;

    if (!benchmarkGrid10k(home.filePath("grid")))
        return 1;

    // Taken before the launch and on the same files, so both times cover the data written above.
    const double storesAlone = readEveryRow(folders.data);
    QElapsedTimer timer;
    timer.start();
    auto opened = app::openPersistence(folders);
    if (!opened.ok())
        return 1;
    foundation::UserDefaults defaults(QStringLiteral("bench"), home.filePath("settings"));
    app::finishLaunching(*opened.value(), folders, defaults);
    app::PlaceholderMainWindow window(app::notesFlavour());
    // The scene gets a plain pointer to the manager. opened is declared before the window and the
    // scene, so it is destroyed after them.
    app::WindowScene scene(window, defaults, opened.value().get());
    const QSizeF size = app::WindowScene::initialSize(defaults, QSizeF(1920, 1080));
    window.resize(size.toSize());
    scene.installRoot(size.width());
    window.show();
    while (!window.isVisible())
        QCoreApplication::processEvents();
    // One more pass handles events still queued once the window is visible, before the clock is
    // read.
    QCoreApplication::processEvents();
    const double launch = double(timer.nsecsElapsed()) / 1e6;
    report("launch_to_window_10000_notes", launch, storesAlone);
    PersistenceManager::setShared(nullptr);
    benchmarkStartToWindow(folders, home.filePath("settings"));
    benchmarkImportPdf1000();
    return 0;
}
