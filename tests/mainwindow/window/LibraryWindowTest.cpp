// Both flavours' windows on a real X server, driven by xdotool's synthetic mouse and keys under openbox:
// start on an empty library, import three PDFs (two dragged in from another window, one through File ›
// Open), open one from the library, close it with Ctrl+W, rename, make a folder, move a document into
// it, move one to the Trash and recover it, quit with Ctrl+Q and start again over the same stores:
// everything is where it was. Screenshots of the real screen in both themes.
//
// The PDF flavour's grid is used through its own cells, menus and dialogs. The notes flavour's list has
// no rename, folder or Trash commands of its own yet: there the library's commands are called directly
// and the window is checked to show their result.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "mainwindow/ImportFixture.h"

#include "Screenshot.h"
#include "XSession.h"
#include "environment/Flavour.h"
#include "library/GridCommands.h"
#include "library/GridDrops.h"
#include "library/GridTrash.h"
#include "library/IconGridModel.h"
#include "library/IconViewController.h"
#include "library/LibraryGridView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/history/HistoryManager.h"
#include "support/UndoingManager.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/PdfFixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// Another window the files are dragged out of, as from a file manager: a press and a move start a drag
// of the files' URLs.
class FileDragSource : public QLabel {
public:
    QList<QUrl> urls;

protected:
    void mousePressEvent(QMouseEvent *) override { m_pressed = true; }
    void mouseReleaseEvent(QMouseEvent *) override { m_pressed = false; }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton))
            return;
        m_pressed = false;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls(urls);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    bool m_pressed = false;
};

// Where each document and folder was: names, folders, Trash.
struct LibrarySnapshot {
    QStringList notes;    // "name | folder name | trashed"
    QStringList folders;  // names
    bool operator==(const LibrarySnapshot &) const = default;
};

class LibraryWindowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (const QString why = testsupport::xSessionUnavailableReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(dir.isValid());
        windowManager.emplace();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("library-window-test"), dir.path());
        // The Trash's "don't show again" lives in the standard defaults: ask every time here.
        foundation::UserDefaults::standard().setBool(QStringLiteral("donotshowdeletenote"), false);
    }
    void TearDown() override
    {
        window.reset();
        manager.reset();
        source.reset();
        QCoreApplication::processEvents();
        windowManager.reset();
    }

    void start(const app::Flavour &flavour)
    {
        history = std::make_shared<persistence::HistoryManager>();
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), history);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(flavour, *manager, *defaults, std::move(factories));
        WindowPrompts prompts;
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        prompts.question = [](const QString &, const QStringList &, std::function<void(int)> answer) { answer(0); };
        prompts.pickFiles = [this] { return std::exchange(picked, {}); };
        window->setPrompts(prompts);
        QObject::connect(window.get(), &MainWindow::importFinished, window.get(),
                         [this](const ImportOutcome &) { ++imports; });
        QObject::connect(window.get(), &MainWindow::noteOpened, window.get(),
                         [this](const QString &name) { opened = name; });
        window->resize(1100, 820);
        window->move(20, 20);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
        test::spinFor(300);
        focusWindow();
    }

    // Presses at `from`, moves to `to` in steps and releases, while the application keeps running: a drag
    // runs its own event loop until the release.
    void dragWithMouse(const QPoint &from, const QPoint &to)
    {
        QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                              QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                      << QString::number(at.x()) << QString::number(at.y());
        }
        // Released well within a second over the target: a folder held under a drag for a second opens.
        arguments << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mousemove")
                  << QString::number(to.x() + 3) << QString::number(to.y() + 3) << QStringLiteral("sleep")
                  << QStringLiteral("0.2") << QStringLiteral("mouseup") << QStringLiteral("1");
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(test::spinUntil([&] { return process.state() == QProcess::NotRunning; }));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        test::spinFor(300);
    }
    void click(const QPoint &global)
    {
        xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())}, 100);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }
    void clickWidget(QWidget *widget) { click(widget->mapToGlobal(widget->rect().center())); }
    void key(const QString &keys, int settleMs = 400) { xdo({QStringLiteral("key"), keys}, settleMs); }
    void type(const QString &text) { xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}, 300); }
    void focusWindow()
    {
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())}, 300);
    }

    template <typename T>
    T *shownPopup()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<T *>(top); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Clicks the entry of the menu that is shown.
    void chooseFromMenu(const QString &title)
    {
        QMenu *menu = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (menu = shownPopup<QMenu>()) != nullptr; })) << "no menu for " << title.toStdString();
        for (QAction *action : menu->actions())
            if (action->text() == title) {
                click(menu->mapToGlobal(menu->actionGeometry(action).center()));
                return;
            }
        FAIL() << "no menu entry " << title.toStdString();
    }
    // Types a name into the name dialog that is shown and confirms it.
    void answerNameDialog(const QString &name)
    {
        QInputDialog *dialog = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (dialog = shownPopup<QInputDialog>()) != nullptr; }));
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog->winId())}, 200);
        key(QStringLiteral("ctrl+a"), 100);
        type(name);
        key(QStringLiteral("Return"));
    }
    // Clicks the button with the text in whichever shown window has one.
    void clickButton(const QString &text)
    {
        QAbstractButton *button = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                for (QAbstractButton *candidate : top->findChildren<QAbstractButton *>())
                    if (candidate->isVisible() && candidate->text() == text && candidate->window() != window.get())
                        button = candidate;
            }
            return button != nullptr;
        })) << "no button " << text.toStdString();
        clickWidget(button);
    }

    QString writePdf(const QString &name, int pages)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        fixtures::FixturePage page;
        page.squareAnnotation = true;
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(size_t(pages), page)));
        return path;
    }

    library::IconViewController *grid() const { return window->findChild<library::IconViewController *>(); }
    QListWidget *documentList() const { return window->findChild<QListWidget *>(QStringLiteral("documents")); }
    // The grid's entry titled `title`, -1 when none.
    int gridIndex(const QString &title) const
    {
        const auto &items = grid()->model().items();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->title == title)
                return i;
        return -1;
    }
    QPoint gridPoint(int index, bool menuButton = false) const
    {
        library::LibraryGridView &view = grid()->gridView();
        const QRectF rect = menuButton ? view.menuButtonRect(index) : view.cellRect(index);
        return view.viewport()->mapToGlobal(rect.center().toPoint());
    }
    QStringList listed() const
    {
        QStringList titles;
        if (auto *g = grid()) {
            for (const auto &item : g->model().items())
                titles.append(item->title);
        } else if (auto *list = documentList()) {
            for (int i = 0; i < list->count(); ++i)
                titles.append(list->item(i)->text().section(QLatin1Char('\n'), 0, 0));
        }
        return titles;
    }

    std::shared_ptr<persistence::Note> note(const QString &name)
    {
        auto notes = persistence::fetchObjects<persistence::Note>(store::Predicate::withValue(true),
                                                                 *manager->mainThreadManagedObjectContext());
        for (const auto &found : notes)
            if (!found->isDeleted() && found->name() == name)
                return found;
        return nullptr;
    }
    std::shared_ptr<persistence::Folder> folder(const QString &name)
    {
        auto folders = persistence::fetchObjects<persistence::Folder>(store::Predicate::withValue(true),
                                                                     *manager->mainThreadManagedObjectContext());
        for (const auto &found : folders)
            if (!found->isDeleted() && found->name() == name)
                return found;
        return nullptr;
    }
    LibrarySnapshot snapshot()
    {
        LibrarySnapshot shot;
        auto context = manager->mainThreadManagedObjectContext();
        QHash<QString, QString> folderNames;
        for (const auto &found : persistence::fetchObjects<persistence::Folder>(store::Predicate::withValue(true), *context)) {
            // The Trash folder (the notes flavour's "Recently Deleted") is not one of the user's.
            if (found->isDeleted() || !found->name() || found->recordName() == QLatin1String(persistence::kTrashRecordName))
                continue;
            folderNames.insert(found->recordName().value_or(QString()), *found->name());
            shot.folders.append(*found->name());
        }
        for (const auto &found : persistence::fetchObjects<persistence::Note>(store::Predicate::withValue(true), *context)) {
            if (found->isDeleted())
                continue;
            shot.notes.append(QStringLiteral("%1 | %2 | %3")
                                  .arg(found->name().value_or(QString()),
                                       folderNames.value(found->parenttag().value_or(QString())),
                                       found->deletedDate() ? QStringLiteral("trashed") : QStringLiteral("filed")));
        }
        shot.notes.sort();
        shot.folders.sort();
        return shot;
    }

    void screenshot(const QString &flavour, const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(400);
            const QRect frame = window->frameGeometry();
            const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("librarywindow-%1-%2-%3").arg(flavour, name, theme)).isEmpty());
        });
    }

    // Both flavours: an empty start, three imports (a drag from another window and File › Open), a
    // document opened from the library and closed with Ctrl+W.
    void importThreeAndOpenOne(const app::Flavour &flavour)
    {
        const QString name = flavour.executableName;
        EXPECT_TRUE(listed().isEmpty()) << listed().join(", ").toStdString();
        EXPECT_EQ(window->windowTitle(), flavour.productName);
        screenshot(name, QStringLiteral("empty"));

        // Two files dragged in from another window.
        source = std::make_unique<FileDragSource>();
        source->setText(QStringLiteral("Alpha.pdf\nBeta.pdf"));
        source->setAlignment(Qt::AlignCenter);
        source->urls = {QUrl::fromLocalFile(writePdf(QStringLiteral("Alpha.pdf"), 2)),
                        QUrl::fromLocalFile(writePdf(QStringLiteral("Beta.pdf"), 1))};
        source->resize(150, 120);
        source->move(1180, 60);
        source->show();
        ASSERT_TRUE(test::spinUntil([&] { return source->windowHandle() && source->windowHandle()->isExposed(); }));
        test::spinFor(300);
        dragWithMouse(source->mapToGlobal(source->rect().center()), window->mapToGlobal(window->rect().center()));
        ASSERT_TRUE(test::spinUntil([&] { return imports >= 2 && window->pendingImports() == 0; }))
            << "imports after the drop: " << imports;
        source->hide();
        EXPECT_TRUE(test::spinUntil([&] { return window->isDocumentShown(); })) << "the last dropped file opens";
        focusWindow();
        key(QStringLiteral("ctrl+w"));
        window->paneStack().animationFinished();
        EXPECT_FALSE(window->isDocumentShown());

        // File › Open (Ctrl+O): the file chooser's answer is imported and opened.
        picked = {writePdf(QStringLiteral("Gamma.pdf"), 3)};
        opened.clear();
        key(QStringLiteral("ctrl+o"));
        ASSERT_TRUE(test::spinUntil([&] { return imports >= 3 && window->pendingImports() == 0 && !opened.isEmpty(); }));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Gamma — %1").arg(flavour.productName));
        EXPECT_EQ(window->recentFiles().value(0), dir.filePath(QStringLiteral("Gamma.pdf")));
        window->paneStack().animationFinished();
        screenshot(name, QStringLiteral("open"));
        key(QStringLiteral("ctrl+w"));
        window->paneStack().animationFinished();
        EXPECT_FALSE(window->isDocumentShown());
        EXPECT_EQ(window->windowTitle(), flavour.productName);
        ASSERT_TRUE(test::spinUntil([&] { return listed().size() == 3; })) << listed().join(", ").toStdString();

        // A click on a document in the library opens it; Ctrl+W closes it again.
        opened.clear();
        if (grid()) {
            click(gridPoint(gridIndex(QStringLiteral("Alpha"))));
        } else {
            QListWidget *list = documentList();
            int row = -1;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(QStringLiteral("Alpha")))
                    row = i;
            ASSERT_GE(row, 0);
            // A row opens when activated: a double click on this desktop.
            const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
            xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}, 100);
            xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")}, 400);
        }
        ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
        EXPECT_EQ(opened, note(QStringLiteral("Alpha"))->recordName().value_or(QString()));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Alpha — %1").arg(flavour.productName));
        focusWindow();
        key(QStringLiteral("ctrl+w"));
        window->paneStack().animationFinished();
        EXPECT_FALSE(window->isDocumentShown());
    }

    // Ctrl+Q: the window goes once every save is written; a new start over the same stores shows the same.
    void quitAndStartAgain(const app::Flavour &flavour, const LibrarySnapshot &before)
    {
        focusWindow();
        key(QStringLiteral("ctrl+q"));
        ASSERT_TRUE(test::spinUntil([&] { return window->isQuitting() && !window->isVisible(); }));
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
        start(flavour);
        EXPECT_EQ(snapshot(), before) << snapshot().notes.join("; ").toStdString();
        screenshot(flavour.executableName, QStringLiteral("restarted"));
    }

    QTemporaryDir dir;
    std::optional<testsupport::WindowManager> windowManager;
    std::shared_ptr<persistence::HistoryManager> history;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<FileDragSource> source;
    QStringList alerts;
    QStringList picked;
    QString opened;
    int imports = 0;
};

TEST_F(LibraryWindowTest, ThePdfFlavourImportsOpensRenamesFilesTrashesAndRecoversAndKeepsItAll)
{
    const app::Flavour flavour = app::pdfFlavour();
    start(flavour);
    ASSERT_NE(grid(), nullptr);
    importThreeAndOpenOne(flavour);

    // Rename through the cell's menu.
    click(gridPoint(gridIndex(QStringLiteral("Alpha")), true));
    chooseFromMenu(QStringLiteral("Rename"));
    answerNameDialog(QStringLiteral("Alpha Renamed"));
    ASSERT_TRUE(test::spinUntil([&] { return gridIndex(QStringLiteral("Alpha Renamed")) >= 0; }))
        << listed().join(", ").toStdString();
    EXPECT_NE(note(QStringLiteral("Alpha Renamed")), nullptr);

    // A new folder (Ctrl+Shift+N), and Beta dragged onto it.
    focusWindow();
    key(QStringLiteral("ctrl+shift+n"));
    answerNameDialog(QStringLiteral("Projects"));
    ASSERT_TRUE(test::spinUntil([&] { return gridIndex(QStringLiteral("Projects")) >= 0; }));
    test::spinFor(300);
    dragWithMouse(gridPoint(gridIndex(QStringLiteral("Beta"))), gridPoint(gridIndex(QStringLiteral("Projects"))));
    ASSERT_TRUE(test::spinUntil([&] { return gridIndex(QStringLiteral("Beta")) < 0; })) << listed().join(", ").toStdString();
    EXPECT_FALSE(grid()->model().currentFolder()) << "still at the library root";
    EXPECT_EQ(note(QStringLiteral("Beta"))->parenttag(), folder(QStringLiteral("Projects"))->recordName());

    // Gamma into the Trash through its menu, then recovered from the Trash.
    click(gridPoint(gridIndex(QStringLiteral("Gamma")), true));
    chooseFromMenu(QStringLiteral("Delete"));
    clickButton(QStringLiteral("OK"));
    ASSERT_TRUE(test::spinUntil([&] { return gridIndex(QStringLiteral("Gamma")) < 0; }));
    EXPECT_TRUE(note(QStringLiteral("Gamma"))->deletedDate().has_value());
    QToolButton *trash = nullptr;
    for (QToolButton *button : grid()->findChildren<QToolButton *>())
        if (button->toolTip() == QStringLiteral("Trash"))
            trash = button;
    ASSERT_NE(trash, nullptr);
    clickWidget(trash);
    ASSERT_TRUE(test::spinUntil([&] { return grid()->model().inTrash() && gridIndex(QStringLiteral("Gamma")) >= 0; }));
    screenshot(flavour.executableName, QStringLiteral("trash"));
    click(gridPoint(gridIndex(QStringLiteral("Gamma")), true));
    chooseFromMenu(QStringLiteral("Recover"));
    ASSERT_TRUE(test::spinUntil([&] { return !grid()->model().inTrash() && gridIndex(QStringLiteral("Gamma")) >= 0; }))
        << "the emptied Trash leads back to the root";
    EXPECT_FALSE(note(QStringLiteral("Gamma"))->deletedDate().has_value());
    EXPECT_EQ(listed().size(), 3) << listed().join(", ").toStdString();
    // A folder with an icon of its own shows it before its name (set in the store, as the other flavour's
    // folder sheet leaves it).
    folder(QStringLiteral("Projects"))->setIcon_type(1);
    folder(QStringLiteral("Projects"))->setIcon_name(QStringLiteral("star.fill"));
    folder(QStringLiteral("Projects"))->setIcon_color(int(0xFFFF3B30u));
    grid()->gridView().viewport()->update();
    screenshot(flavour.executableName, QStringLiteral("library"));

    // Reached with Tab, the grid rings its focused cell: whole, also along the top of the first row.
    library::LibraryGridView &gridView = grid()->gridView();
    gridView.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return gridView.hasFocus(); }));
    test::spinFor(400);
    screenshot(flavour.executableName, QStringLiteral("focused"));
    {
        const QRect shown(gridView.viewport()->mapToGlobal(QPoint(0, 0)), gridView.viewport()->size());
        const QImage shot = window->screen()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height()).toImage();
        const QColor ring = gridView.palette().color(QPalette::Highlight);
        const QRectF cell = gridView.cellRect(0);
        const auto ringPixelsAt = [&](int y) {
            int count = 0, all = 0;
            for (int x = int(cell.left()) + 12; x < int(cell.right()) - 12; ++x, ++all) {
                const QColor seen = shot.pixelColor(x, y);
                count += std::abs(seen.red() - ring.red()) + std::abs(seen.green() - ring.green()) + std::abs(seen.blue() - ring.blue()) < 60;
            }
            return std::pair(count, all);
        };
        // The ring is drawn 3 pixels outside the picture, whose bottom is the title's top.
        const auto top = ringPixelsAt(qRound(cell.top()) - 3);
        const auto bottom = ringPixelsAt(qRound(cell.bottom() - 50) + 3);
        EXPECT_GT(bottom.first, bottom.second * 9 / 10) << "the ring's bottom edge";
        EXPECT_GT(top.first, top.second * 9 / 10) << "the ring's top edge: " << top.first << " of " << top.second;
    }

    // Search (Ctrl+F): a pane beside the grid with the keys in its field; a name is found, Cancel closes it.
    focusWindow();
    key(QStringLiteral("ctrl+f"));
    QWidget *searchPane = window->findChild<QWidget *>(QStringLiteral("gridSearchPane"));
    ASSERT_NE(searchPane, nullptr);
    auto *searchField = searchPane->findChild<QLineEdit *>(QStringLiteral("searchField"));
    ASSERT_TRUE(test::spinUntil([&] { return searchPane->isVisible() && searchField->hasFocus(); }));
    type(QStringLiteral("gamma"));
    key(QStringLiteral("Return"));
    auto *results = searchPane->findChild<QListWidget *>(QStringLiteral("searchResults"));
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 1; }, std::chrono::seconds(30)));
    EXPECT_GE(gridIndex(QStringLiteral("Gamma")), 0) << "the grid stays beside the search";
    screenshot(flavour.executableName, QStringLiteral("search"));
    clickWidget(searchPane->findChild<QPushButton *>(QStringLiteral("searchCancel")));
    window->paneStack().animationFinished();
    ASSERT_TRUE(test::spinUntil([&] { return window->paneStack().views().size() == 1; })) << "the search pane closes";
    // Escape in the field is its Cancel, as in a dialog.
    key(QStringLiteral("ctrl+f"));
    ASSERT_TRUE(test::spinUntil([&] { return searchPane->isVisible() && searchField->hasFocus(); }));
    type(QStringLiteral("beta"));
    key(QStringLiteral("Escape"));
    window->paneStack().animationFinished();
    ASSERT_TRUE(test::spinUntil([&] { return window->paneStack().views().size() == 1; })) << "Escape closes the search pane";
    EXPECT_TRUE(searchField->text().isEmpty());
    folder(QStringLiteral("Projects"))->setIcon_type(0);

    const LibrarySnapshot before = snapshot();
    EXPECT_EQ(before.folders, QStringList{QStringLiteral("Projects")});
    EXPECT_EQ(before.notes, (QStringList{QStringLiteral("Alpha Renamed |  | filed"), QStringLiteral("Beta | Projects | filed"),
                                         QStringLiteral("Gamma |  | filed")}));
    quitAndStartAgain(flavour, before);
    EXPECT_TRUE(test::spinUntil([&] { return listed().size() == 3; })) << listed().join(", ").toStdString();
    EXPECT_GE(gridIndex(QStringLiteral("Projects")), 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(LibraryWindowTest, TheNotesFlavourImportsOpensAndKeepsWhatTheLibraryCommandsDid)
{
    const app::Flavour flavour = app::notesFlavour();
    start(flavour);
    ASSERT_NE(documentList(), nullptr);
    importThreeAndOpenOne(flavour);

    // The library's commands: rename, new folder, a move into it, the Trash and back.
    bool done = false;
    const auto finished = [&](const persistence::Result<void> &) { done = true; };
    ASSERT_TRUE(library::renameDocument(*manager, note(QStringLiteral("Alpha"))->objectID(), QStringLiteral("Alpha Renamed"), finished));
    ASSERT_TRUE(test::spinUntil([&] { return std::exchange(done, false); }));
    library::addFolder(*manager, std::nullopt, QStringLiteral("Projects"), finished);
    ASSERT_TRUE(test::spinUntil([&] { return std::exchange(done, false); }));
    ASSERT_NE(folder(QStringLiteral("Projects")), nullptr);
    const auto moved = library::dropOnFolder(*manager, {note(QStringLiteral("Beta"))}, folder(QStringLiteral("Projects")),
                                             true, [](const QString &) {});
    EXPECT_TRUE(moved.refusals.isEmpty()) << moved.refusals.join('\n').toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return note(QStringLiteral("Beta"))->parenttag() == folder(QStringLiteral("Projects"))->recordName(); }));
    library::deleteNotes(*manager, {note(QStringLiteral("Gamma"))->objectID()}, false, [](const QString &) {}, finished);
    ASSERT_TRUE(test::spinUntil([&] { return std::exchange(done, false); }));
    ASSERT_TRUE(test::spinUntil([&] { return note(QStringLiteral("Gamma"))->deletedDate().has_value(); }));
    library::recoverNotes(*manager, {note(QStringLiteral("Gamma"))}, finished);
    ASSERT_TRUE(test::spinUntil([&] { return std::exchange(done, false); }));
    EXPECT_TRUE(test::spinUntil([&] { return listed().contains(QStringLiteral("Alpha Renamed")); }))
        << listed().join(", ").toStdString();
    screenshot(flavour.executableName, QStringLiteral("library"));

    const LibrarySnapshot before = snapshot();
    EXPECT_EQ(before.folders, QStringList{QStringLiteral("Projects")});
    EXPECT_EQ(before.notes, (QStringList{QStringLiteral("Alpha Renamed |  | filed"), QStringLiteral("Beta | Projects | filed"),
                                         QStringLiteral("Gamma |  | filed")}));
    quitAndStartAgain(flavour, before);
    EXPECT_TRUE(test::spinUntil([&] { return listed().size() == 3; })) << listed().join(", ").toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
