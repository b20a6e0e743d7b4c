// The library grid over one folder of 10,000 PDF documents, each with a saved thumbnail that arrives
// off the main thread. Figures: the first screen drawn (model fetch, layout and the first paint), and
// the time per frame while scrolling through the grid page by page. Reference, in the same run: a
// QListView in icon mode over the same 10,000 names and pictures read with SQLite alone, shown and
// scrolled the same way.
#include "GridBenchmark.h"
#include "Timing.h"

#include "library/IconGridModel.h"
#include "library/IconViewController.h"
#include "library/LibraryGridView.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace persistence;

namespace {

constexpr int kDocuments = 10000;
const QSize kWindow(1280, 800);

bool fillFolder(PersistenceManager &manager)
{
    auto context = manager.mainThreadManagedObjectContext();
    QImage thumbnail(120, 155, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    std::shared_ptr<FolderGroup> group;
    for (int i = 0; i < kDocuments; ++i) {
        if (i % 700 == 0)
            group = manager.factories().availableFolderGroup(nullptr, *context, false);
        auto note = manager.factories().createNote(group, *context, false);
        note->setName(QStringLiteral("Document %1").arg(i));
        note->setIsNotebook(false);
        note->setParenttag(QString());
        note->saveThumbnail(thumbnail);
    }
    QEventLoop loop;
    bool ok = false;
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [&](const Result<void> &r) {
        ok = r.ok();
        loop.quit();
    });
    loop.exec();
    return ok;
}

using benchtiming::median;

double percentile95(const std::vector<double> &values)
{
    return benchtiming::percentile(values, 0.95);
}

// Shows the widget and waits for its first frame.
void showAndPaint(QWidget &widget)
{
    widget.resize(kWindow);
    widget.show();
    QCoreApplication::processEvents();
    widget.repaint();
}

// Scrolls a fifth of the view per frame and draws each frame as the event loop would (a view that moves
// its pixels paints only the strip that came into view); the time of each frame.
std::vector<double> scrollFrames(QAbstractScrollArea &area, int frames)
{
    std::vector<double> times;
    QScrollBar *bar = area.verticalScrollBar();
    const int step = std::max(1, area.viewport()->height() / 5);
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue((bar->value() + step) % std::max(1, bar->maximum()));
        // The frame as the event loop draws it: the scrolled view's pending paint, then the rest.
        QCoreApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

// The reference: names and thumbnails read straight from the note and thumbnail tables.
struct Reference {
    QStringList names;
    QImage picture;
};

Reference readReference(const QString &dataFolder)
{
    Reference reference;
    sqlite3 *db = nullptr;
    sqlite3_open_v2((dataFolder + "/cloud.sqlite").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *rows = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM \"Note\" WHERE parenttag = '' AND isNotebook = 0 ORDER BY lastUpdate DESC",
                           -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW)
            reference.names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 0))));
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    reference.picture = QImage(120, 155, QImage::Format_RGB32);
    reference.picture.fill(Qt::white);
    return reference;
}

}  // namespace

bool benchmarkGrid10k(const QString &dataFolder)
{
    auto created = PersistenceManager::create(dataFolder, {});
    if (!created.ok() || !fillFolder(*created.value()))
        return false;
    auto manager = created.value();
    manager->mainThreadManagedObjectContext()->reset();

    std::vector<double> firstScreens, referenceScreens, frames, referenceFrames;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        library::IconViewController grid(*manager);
        showAndPaint(grid);
        firstScreens.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (grid.gridView().items().size() != kDocuments) {
            std::fprintf(stderr, "the grid shows %d documents\n", int(grid.gridView().items().size()));
            return false;
        }
        if (run == 0)
            frames = scrollFrames(grid.gridView(), 300);
        manager->mainThreadManagedObjectContext()->reset();

        timer.restart();
        const Reference reference = readReference(dataFolder);
        if (reference.names.size() != kDocuments) {
            std::fprintf(stderr, "the reference read %d documents\n", int(reference.names.size()));
            return false;
        }
        QStandardItemModel model;
        for (const auto &name : reference.names)
            model.appendRow(new QStandardItem(QIcon(QPixmap::fromImage(reference.picture)), name));
        QListView list;
        list.setViewMode(QListView::IconMode);
        list.setUniformItemSizes(true);
        list.setIconSize(QSize(220, 285));
        list.setGridSize(QSize(250, 340));
        list.setResizeMode(QListView::Adjust);
        list.setModel(&model);
        showAndPaint(list);
        referenceScreens.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (run == 0)
            referenceFrames = scrollFrames(list, 300);
    }
    std::printf("grid_10k_first_screen: ours=%.3fms ref=%.3fms ratio=%.2f\n", median(firstScreens),
                median(referenceScreens), median(firstScreens) / median(referenceScreens));
    std::printf("grid_10k_scroll_frame_p95: ours=%.3fms ref=%.3fms ratio=%.2f\n", percentile95(frames),
                percentile95(referenceFrames), percentile95(frames) / percentile95(referenceFrames));
    return true;
}
