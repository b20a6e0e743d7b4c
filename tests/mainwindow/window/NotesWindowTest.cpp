// The Inkwarden (notes flavour) window on a real X server: from an empty library, folders are made,
// a notebook is made in one, PDFs are imported, notes are dragged from the list onto a folder row,
// the library is searched and a hit opened, a tag is shown, a note is trashed and recovered, and the
// window is quit and started again over the same stores; a notebook gets a shape and a picture file
// through the Edit menu's tool rows. Mouse and keys come from xdotool under
// openbox; screenshots of the real screen in both themes.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "CrispEdges.h"
#include "Screenshot.h"
#include "XSession.h"
#include "annotations/AnnotationKinds.h"
#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ParagraphEditorItem.h"
#include "textnotes/TextListLayer.h"
#include "environment/Environment.h"
#include "environment/Flavour.h"
#include "library/foldersheet/FolderSheet.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/ToolbarTextDataSource.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "support/UndoingManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/TextFixtures.h"
#include "search/TagManager.h"
#include "support/WaitHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QAbstractButton>
#include <QMenuBar>
#include <QCompleter>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace mainwindow {
namespace {

using testsupport::crispEdges;
using testsupport::moveTo;
using testsupport::xdo;

QByteArray notesWindowTextPdf(const QStringList &pageTexts)
{
    std::vector<fixtures::TextPage> pages;
    for (const QString &text : pageTexts)
        pages.push_back(fixtures::TextPage{{{QPointF(72, 120), text}}});
    return fixtures::makeTextPdf(pages, 18);
}

class NotesRealWindowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (const QString why = testsupport::xSessionUnavailableReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(dir.isValid());
        // The edition flags read the bundle identifier: the window's panes and toolbar are the notes
        // flavour's only under its identifier, as the inkwarden executable sets it.
        savedBundleIdentifier = app::currentBundleIdentifier();
        app::setCurrentBundleIdentifier(app::notesFlavour().bundleIdentifier);
        ASSERT_TRUE(app::isNoteEdition());
        windowManager.emplace();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("notes-window-test"), dir.path());
        start();
    }
    void TearDown() override
    {
        quit();
        windowManager.reset();
        if (savedBundleIdentifier)
            app::setCurrentBundleIdentifier(*savedBundleIdentifier);
    }

    // Opens the stores and the window, as a launch does.
    void start()
    {
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), historyOwner);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(app::notesFlavour(), *manager, *defaults, std::move(factories));
        WindowPrompts prompts;
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        prompts.pickFiles = [this] { return picked; };
        window->setPrompts(prompts);
        QObject::connect(window.get(), &MainWindow::importFinished, window.get(), [this](const ImportOutcome &) { ++imports; });
        QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [this](const QString &name) { opened = name; });
        window->resize(1200, 800);
        window->move(40, 40);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
        test::spinFor(300);
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
        tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
        list = window->findChild<QListWidget *>(QStringLiteral("documents"));
        ASSERT_TRUE(tree && list);
    }

    // Quits: the window first, then the stores, after pending saves ended.
    void quit()
    {
        if (!window)
            return;
        test::spinUntil([&] { return !manager || (manager->pendingSaves() == 0 && manager->isPrivateObjectSaving() == 0); });
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    void clickAt(const QPoint &global, int button = 1, int repeat = 1)
    {
        moveTo(global);
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat), QStringLiteral("--delay"),
             QStringLiteral("80"), QString::number(button)});
    }
    void click(QWidget *widget) { clickAt(widget->mapToGlobal(widget->rect().center())); }
    void typeText(const QString &text) { xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}); }
    void key(const QString &name) { xdo({QStringLiteral("key"), name}); }

    QTreeWidgetItem *row(const QString &text)
    {
        for (auto *item = tree->topLevelItem(0); item; item = tree->itemBelow(item))
            if (item->text(0) == text)
                return item;
        return nullptr;
    }
    QPoint centreOf(QTreeWidgetItem *item) { return tree->viewport()->mapToGlobal(tree->visualItemRect(item).center()); }
    QPoint centreOf(QListWidgetItem *item) { return list->viewport()->mapToGlobal(list->visualItemRect(item).center()); }
    QStringList rowTexts()
    {
        QStringList texts;
        for (auto *item = tree->topLevelItem(0); item; item = tree->itemBelow(item))
            if (item->parent())
                texts << item->text(0) + QLatin1Char('=') + item->text(1);
        return texts;
    }

    // Names a folder in the open name prompt by typing.
    foldersheet::FolderSheet *openSheet()
    {
        foldersheet::FolderSheet *sheet = nullptr;
        test::spinUntil([&] {
            for (auto *found : window->findChildren<foldersheet::FolderSheet *>(QStringLiteral("folderSheet")))
                if (found->isVisible() && found->windowHandle() && found->windowHandle()->isExposed())
                    sheet = found;
            return sheet != nullptr;
        });
        return sheet;
    }

    void sheetScreenshot(foldersheet::FolderSheet *sheet, const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            const QRect frame = sheet->frameGeometry();
            const QImage shot = sheet->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("noteswindow-%1-%2").arg(name, theme)).isEmpty());
        });
    }

    // Types a name into the folder sheet and takes it with Return.
    void typeFolderName(const QString &name)
    {
        foldersheet::FolderSheet *sheet = openSheet();
        ASSERT_TRUE(sheet);
        test::spinFor(200);
        click(sheet->nameField());
        typeText(name);
        key(QStringLiteral("Return"));
    }

    // Clicks the button of the open question; returns the question's message.
    QString answerByClicking(const QString &button)
    {
        QMessageBox *box = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            for (auto *found : window->findChildren<QMessageBox *>(QStringLiteral("libraryQuestion")))
                if (found->isVisible())
                    box = found;
            return box != nullptr;
        }));
        if (!box)
            return {};
        test::spinFor(200);
        const QString message = box->informativeText();
        QPointer<QMessageBox> guard = box;
        for (auto *candidate : box->buttons())
            if (candidate->text() == button)
                click(candidate);
        EXPECT_TRUE(test::spinUntil([&] { return guard.isNull() || !guard->isVisible(); }));
        return message;
    }

    // Clicks an entry of the context menu that is open (without waiting: the menu's loop is running). On a
    // loaded machine the menu may open after the timer that calls this: it looks again for up to 10 s.
    // With `shot` the open menu is photographed first, in both themes.
    void chooseMenuEntry(const QString &text, const QString &shot = {}, int attempt = 0)
    {
        QMenu *menu = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QMenu *>(widget); found && found->isVisible())
                menu = found;
        if (!menu && attempt < 100) {
            QTimer::singleShot(100, window.get(),
                               [this, text, shot, attempt] { chooseMenuEntry(text, shot, attempt + 1); });
            return;
        }
        ASSERT_TRUE(menu) << "no context menu is open";
        if (!shot.isEmpty())
            screenshot(shot);
        for (QAction *action : menu->actions())
            if (action->text() == text) {
                const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
                QProcess::startDetached(QStringLiteral("xdotool"),
                                        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                         QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                                         QStringLiteral("1")});
                return;
            }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    void screenshot(const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            const QRect frame = window->frameGeometry();
            const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("noteswindow-%1-%2").arg(name, theme)).isEmpty());
        });
    }

    void closeNote()
    {
        window->performAction(MenuAction::CloseDocument);
        window->paneStack().animationFinished();
        test::spinFor(300);
    }

    // Makes a new notebook from the list's button and waits until its one empty paragraph is shown.
    editor::NoteEditorController *openNewNotebook()
    {
        click(window->findChild<QToolButton *>(QStringLiteral("newNote")));
        EXPECT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
        auto *controller = window->findChild<editor::NoteEditorController *>();
        if (!controller) {
            ADD_FAILURE() << "no editor after a new note";
            return nullptr;
        }
        textnotes::ITextListViewController &textList = controller->textList();
        EXPECT_TRUE(test::spinUntil([&] { return textList.snapshot().main().size() == 1 && controller->canvas().isVisible(); }));
        test::spinFor(500);
        return controller;
    }

    QList<std::shared_ptr<persistence::Note>> notes()
    {
        return persistence::fetchObjects<persistence::Note>(store::Predicate::withValue(true),
                                                            *manager->mainThreadManagedObjectContext());
    }

    QTemporaryDir dir;
    std::optional<QString> savedBundleIdentifier;
    std::optional<testsupport::WindowManager> windowManager;
    std::shared_ptr<persistence::HistoryManager> historyOwner = std::make_shared<persistence::HistoryManager>();
    persistence::HistoryManager &history = *historyOwner;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    QTreeWidget *tree = nullptr;
    QListWidget *list = nullptr;
    QStringList alerts;
    QStringList picked;
    QString opened;
    int imports = 0;
};

TEST_F(NotesRealWindowTest, TheLibraryIsUsedWithMouseAndKeysAndComesBackAfterARestart)
{
    // An empty library: "All Notes" with nothing in it.
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts() == QStringList{QStringLiteral("All Notes=0")}; }))
        << rowTexts().join(' ').toStdString();
    screenshot(QStringLiteral("empty"));

    // Two folders, named by typing.
    auto *newFolder = window->findChild<QToolButton *>(QStringLiteral("newFolder"));
    click(newFolder);
    typeFolderName(QStringLiteral("Work"));
    ASSERT_TRUE(test::spinUntil([&] { return row(QStringLiteral("Work")); }));
    // The second one gets an emoji and a colour from the folder sheet, by mouse.
    click(newFolder);
    foldersheet::FolderSheet *sheet = openSheet();
    ASSERT_TRUE(sheet);
    click(sheet->kindButton(foldersheet::IconKind::Emoji));
    ASSERT_TRUE(test::spinUntil([&] { return sheet->emojiGrid()->isVisible(); }));
    const QModelIndex emojiCell = sheet->emojiGrid()->model()->index(5, 0);
    clickAt(sheet->emojiGrid()->viewport()->mapToGlobal(sheet->emojiGrid()->visualRect(emojiCell).center()));
    ASSERT_TRUE(test::spinUntil([&] { return sheet->state().selectedEmoji() == sheet->state().emojis().at(5); }));
    auto *strip = sheet->colorStrip();
    clickAt(strip->mapToGlobal(strip->stripLayout().cellRect(5).center().toPoint()));
    ASSERT_TRUE(test::spinUntil([&] { return sheet->palette().selectedIndex() == 5; }));
    sheetScreenshot(sheet, QStringLiteral("folder-sheet"));
    typeFolderName(QStringLiteral("Home"));
    ASSERT_TRUE(test::spinUntil([&] { return row(QStringLiteral("Home")); }));
    EXPECT_FALSE(row(QStringLiteral("Home"))->icon(0).isNull()) << "the folder shows its emoji";
    const auto homeFolder = persistence::fetchObjects<persistence::Folder>(
        store::Predicate::withValue(true), *manager->mainThreadManagedObjectContext());
    bool homeHasEmoji = false;
    for (const auto &folder : homeFolder)
        homeHasEmoji |= folder->name() == QStringLiteral("Home") && folder->icon_type() == 2;
    EXPECT_TRUE(homeHasEmoji);

    // A new notebook in "Work": the folder's row is clicked, then "New Note".
    // Its row is selected once it opened; choosing another folder closes the note first, then lists it.
    clickAt(centreOf(row(QStringLiteral("Work"))));
    click(window->findChild<QToolButton *>(QStringLiteral("newNote")));
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1 && list->item(0)->isSelected(); }));
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), opened);
    screenshot(QStringLiteral("new-note-selected"));
    // The list and its shadow cover the tree's right part while a note is open: the row is clicked at its
    // icon, left of the shadow.
    const QRect home = tree->visualItemRect(row(QStringLiteral("Home")));
    const QPoint homeIcon = tree->viewport()->mapToGlobal(QPoint(40, home.center().y()));
    ASSERT_EQ(QApplication::widgetAt(homeIcon), tree->viewport()) << "the icon is not covered";
    clickAt(homeIcon);
    ASSERT_TRUE(test::spinUntil([&] { return !window->isDocumentShown() && list->count() == 0; }));
    EXPECT_EQ(window->paneStack().views().size(), 2u);
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts().contains(QStringLiteral("Work=1")); })) << rowTexts().join(' ').toStdString();

    // Two PDFs imported while "All Notes" is shown.
    clickAt(centreOf(row(QStringLiteral("All Notes"))));
    for (const auto &[name, texts] : {std::pair{QStringLiteral("Letters.pdf"), QStringList{QStringLiteral("Dear reader"), QStringLiteral("Die Straße ist lang")}},
                                      std::pair{QStringLiteral("Recipes.pdf"), QStringList{QStringLiteral("Bread and butter")}}}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(notesWindowTextPdf(texts));
        picked << file.fileName();
    }
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 3 && window->pendingImports() == 0; }, std::chrono::seconds(30)));
    closeNote();
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 3; }));
    EXPECT_EQ(rowTexts().first(), QStringLiteral("All Notes=3"));

    // The letters are dragged from the list onto "Home".
    QListWidgetItem *letters = nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QLatin1String("Letters")))
            letters = list->item(i);
    ASSERT_TRUE(letters);
    const QPoint from = centreOf(letters);
    const QPoint to = centreOf(row(QStringLiteral("Home")));
    // One xdotool run holds the whole gesture: the drag runs a loop of its own until the button is let go,
    // so the test only waits while it plays.
    moveTo(from);
    QStringList gesture{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3")};
    const auto moveStep = [&](QPoint point, const char *pause) {
        gesture << QStringLiteral("mousemove") << QString::number(point.x()) << QString::number(point.y())
                << QStringLiteral("sleep") << QString::fromLatin1(pause);
    };
    for (int step = 1; step <= 4; ++step)
        moveStep(from + QPoint(0, 5 * step), "0.12");
    const QPoint dragStart = from + QPoint(0, 20);
    for (int step = 1; step <= 20; ++step)
        moveStep(dragStart + (to - dragStart) * step / 20, "0.08");
    for (int wiggle = 0; wiggle < 4; ++wiggle)
        moveStep(to + QPoint(wiggle % 2 ? 3 : -3, 0), "0.15");
    gesture << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess dragGesture;
    dragGesture.start(QStringLiteral("xdotool"), gesture);
    ASSERT_TRUE(test::spinUntil([&] { return dragGesture.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts().contains(QStringLiteral("Home=1")); })) << rowTexts().join(' ').toStdString();
    // All notes still lists all three: the drop moved the note to a folder, not out of this list.
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text().section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(list->count(), 3) << listed.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(listed.filter(QStringLiteral("Letters")).size(), 1);
    EXPECT_EQ(listed.filter(QStringLiteral("Recipes")).size(), 1);
    screenshot(QStringLiteral("folders"));

    // Search: typed into the field, the hit's document shows, its page hit opens the note at page 2.
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("searchField"));
    auto *results = window->findChild<QListWidget *>(QStringLiteral("searchResults"));
    auto *searchScreen = window->findChild<QWidget *>(QStringLiteral("searchScreen"));
    click(window->findChild<QToolButton *>(QStringLiteral("searchButton")));
    ASSERT_TRUE(test::spinUntil([&] { return searchScreen->isVisible() && searchScreen->y() == 0; }));
    click(field);
    typeText(QStringLiteral("strasse"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 1; }, std::chrono::seconds(30)));
    EXPECT_TRUE(test::spinUntil([&] {
        auto *thumbnail = results->itemWidget(results->item(0))->findChild<QLabel *>(QStringLiteral("searchResultThumbnail"));
        return thumbnail && !thumbnail->pixmap().isNull();
    }, std::chrono::seconds(30))) << "the document's row shows its first page";
    screenshot(QStringLiteral("search"));
    clickAt(results->viewport()->mapToGlobal(results->visualItemRect(results->item(0)).center()), 1, 2);
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget *row = results->count() == 1 ? results->itemWidget(results->item(0)) : nullptr;
        auto *hit = row ? row->findChild<QLabel *>(QStringLiteral("searchResultText")) : nullptr;
        return hit && hit->text().contains(QStringLiteral("Page 2"));
    }, std::chrono::seconds(30)));
    // The hit's row shows its page small at its left.
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget *row = results->count() == 1 ? results->itemWidget(results->item(0)) : nullptr;
        auto *thumbnail = row ? row->findChild<QLabel *>(QStringLiteral("searchResultThumbnail")) : nullptr;
        return thumbnail && !thumbnail->pixmap().isNull();
    }, std::chrono::seconds(30)));
    // One hit: the step buttons have nowhere to go, the count between them says 1. The count is set when
    // the pass over the document ends, which can come after its first hit is listed.
    auto *count = window->findChild<QLabel *>(QStringLiteral("searchCount"));
    EXPECT_TRUE(test::spinUntil([&] { return count->text() == QStringLiteral("1"); })) << count->text().toStdString();
    EXPECT_FALSE(window->findChild<QToolButton *>(QStringLiteral("searchPrevious"))->isEnabled());
    EXPECT_FALSE(window->findChild<QToolButton *>(QStringLiteral("searchNext"))->isEnabled());
    screenshot(QStringLiteral("search-hits"));
    opened.clear();
    clickAt(results->viewport()->mapToGlobal(results->visualItemRect(results->item(0)).center()), 1, 2);
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened.startsWith(QLatin1String("Note.")));
    const QString lettersNote = opened;
    screenshot(QStringLiteral("hit-opened"));
    closeNote();
    click(field);
    key(QStringLiteral("ctrl+a"));
    key(QStringLiteral("BackSpace"));
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(window->findChild<QListWidget *>(QStringLiteral("searchHistory"))->isVisible()) << "the earlier searches";
    click(window->findChild<QPushButton *>(QStringLiteral("searchCancel")));
    ASSERT_TRUE(test::spinUntil([&] { return !searchScreen->isVisible(); })) << "the search slides away";
    // Ctrl+F from the list opens the search with the typing going into its field.
    clickAt(centreOf(list->item(0)));
    key(QStringLiteral("ctrl+f"));
    ASSERT_TRUE(test::spinUntil([&] { return searchScreen->isVisible() && searchScreen->y() == 0; }));
    typeText(QStringLiteral("bread"));
    EXPECT_TRUE(test::spinUntil([&] { return field->text() == QStringLiteral("bread"); }))
        << "the field holds: " << field->text().toStdString();
    screenshot(QStringLiteral("search-typed"));
    click(window->findChild<QPushButton *>(QStringLiteral("searchCancel")));
    ASSERT_TRUE(test::spinUntil([&] { return !searchScreen->isVisible(); }));
    // The row clicked to give the list the keys opened its note: closed, the sidebar shows whole again.
    closeNote();

    // A tag on the letters' second page (the tag store as another device left it) lists that page.
    defaults->setString(QStringLiteral("alltags"),
                        search::TagManager::serializeTags({{QStringLiteral("Urgent"), {{lettersNote, 1}}}}));
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(search::TagManager::kTagAddedNotification));
    ASSERT_TRUE(test::spinUntil([&] { return row(QStringLiteral("Urgent")); }));
    clickAt(centreOf(row(QStringLiteral("Urgent"))));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1 && list->item(0)->text().endsWith(QLatin1String("\nAt Page 2")); }));
    screenshot(QStringLiteral("tag"));

    // Trash: the recipes are deleted with the Delete key, then recovered from the Trash's menu.
    clickAt(centreOf(row(QStringLiteral("All Notes"))));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 3; }));
    QListWidgetItem *recipes = nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QLatin1String("Recipes")))
            recipes = list->item(i);
    ASSERT_TRUE(recipes);
    // A click on the row opens its note and leaves the keys with the list; its more button (the
    // rightmost points of the row) only opens the row's menu.
    opened.clear();
    const QString recipesNote = recipes->data(Qt::UserRole).toString();
    QStringList moreEntries;
    QTimer::singleShot(800, window.get(), [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible()) {
                for (QAction *action : menu->actions())
                    if (!action->isSeparator())
                        moreEntries << action->text();
                menu->close();
            }
    });
    const QRect recipesRect = list->visualItemRect(recipes);
    clickAt(list->viewport()->mapToGlobal(QPoint(recipesRect.right() - 15, recipesRect.center().y())));
    ASSERT_TRUE(test::spinUntil([&] { return !moreEntries.isEmpty(); }));
    EXPECT_EQ(moreEntries, (QStringList{QStringLiteral("Upload"), QStringLiteral("Duplicate"), QStringLiteral("Delete")}));
    EXPECT_TRUE(opened.isEmpty());
    clickAt(centreOf(recipes));
    ASSERT_TRUE(test::spinUntil([&] { return opened == recipesNote; }));
    EXPECT_TRUE(list->hasFocus());
    screenshot(QStringLiteral("row-opened"));
    key(QStringLiteral("Delete"));
    EXPECT_EQ(answerByClicking(QStringLiteral("OK")),
              QStringLiteral("This note will be moved to the Trash and will automatically delete in 30 days."));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 2; }));
    click(window->findChild<QToolButton *>(QStringLiteral("trashButton")));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));
    screenshot(QStringLiteral("trash"));
    // The context menu runs a loop of its own: the entry is clicked from a timer inside that loop.
    QTimer::singleShot(800, window.get(), [this] { chooseMenuEntry(QStringLiteral("Recover")); });
    clickAt(centreOf(list->item(0)), 3);
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 0; }));
    clickAt(centreOf(row(QStringLiteral("All Notes"))));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 3; }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    // "Duplicate" from a row's more button: a copy beside the note, listed at once.
    int recipesRow = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == recipesNote)
            recipesRow = i;
    ASSERT_GE(recipesRow, 0);
    QTimer::singleShot(800, window.get(), [this] { chooseMenuEntry(QStringLiteral("Duplicate")); });
    const QRect moreRect = list->visualItemRect(list->item(recipesRow));
    clickAt(list->viewport()->mapToGlobal(QPoint(moreRect.right() - 15, moreRect.center().y())));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 4; }));
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts().contains(QStringLiteral("All Notes=4")); }))
        << rowTexts().join(' ').toStdString();
    // The copy has no saved thumbnail: its first page is drawn for its row.
    ASSERT_TRUE(test::spinUntil([&] {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->icon().isNull())
                return false;
        return true;
    }));
    screenshot(QStringLiteral("duplicated"));

    // "Duplicate" from the row's context menu (a right click): one more copy, filed where the note is.
    recipesRow = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == recipesNote)
            recipesRow = i;
    ASSERT_GE(recipesRow, 0);
    QTimer::singleShot(800, window.get(), [this] {
        chooseMenuEntry(QStringLiteral("Duplicate"), QStringLiteral("row-context-menu"));
    });
    clickAt(centreOf(list->item(recipesRow)), 3);
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 5; }));
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts().contains(QStringLiteral("All Notes=5")); }))
        << rowTexts().join(' ').toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; }));
    store::ManagedObjectContext &mainContext = *manager->mainThreadManagedObjectContext();
    auto recipesStored = persistence::fetchObjectByRecordName<persistence::Note>(recipesNote, mainContext);
    ASSERT_TRUE(recipesStored);
    QStringList recipeCopies;
    for (const auto &note : notes()) {
        const QString name = note->recordName().value_or(QString());
        if (!name.startsWith(recipesNote))
            continue;
        recipeCopies << name;
        EXPECT_EQ(note->parenttag().value_or(QString()), QString()) << "filed at the top level, as the recipes are";
        EXPECT_EQ(note->name(), recipesStored->name());
        EXPECT_EQ(note->pdftoken(), recipesStored->pdftoken()) << "the same pages";
    }
    EXPECT_EQ(recipeCopies.size(), 3) << recipeCopies.join(' ').toStdString();
    screenshot(QStringLiteral("duplicated-from-context-menu"));

    // "Edit Folder…" from the folder's menu: the sheet shows the name, which is changed by typing.
    QTimer::singleShot(800, window.get(), [this] { chooseMenuEntry(QStringLiteral("Edit Folder…")); });
    clickAt(centreOf(row(QStringLiteral("Work"))), 3);
    foldersheet::FolderSheet *editSheet = openSheet();
    ASSERT_TRUE(editSheet);
    EXPECT_EQ(editSheet->nameField()->text(), QStringLiteral("Work"));
    sheetScreenshot(editSheet, QStringLiteral("folder-sheet-edit"));
    click(editSheet->nameField());
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("Office"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(test::spinUntil([&] { return row(QStringLiteral("Office")); })) << rowTexts().join(' ').toStdString();

    // Quit and start again: the folders, their notes and the tag are all there.
    quit();
    start();
    ASSERT_TRUE(test::spinUntil([&] {
        return rowTexts() == QStringList{QStringLiteral("All Notes=5"), QStringLiteral("Home=1"), QStringLiteral("Office=1"),
                                         QStringLiteral("Urgent=1")};
    })) << rowTexts().join(' ').toStdString();
    EXPECT_EQ(notes().size(), 5);
    screenshot(QStringLiteral("restarted"));
}

// A notebook in the window: paragraphs typed with the keys, then the last one dragged by its marker room
// (the 20 points left of its text) above the first; the store keeps the new order.
TEST_F(NotesRealWindowTest, ANotebooksParagraphIsDraggedByItsMarkerToANewPlace)
{
    editor::NoteEditorController *controller = openNewNotebook();
    ASSERT_TRUE(controller && !HasFailure());
    textnotes::ITextListViewController &textList = controller->textList();
    const auto cellOf = [&](int item) {
        return textList.frames().cellFrames.value(textList.paragraphAt(item)->recordName().value_or(QString()));
    };
    const auto globalOf = [&](const QPointF &notePoint) {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        return controller->canvas().viewport()->mapToGlobal(at.toPoint());
    };

    // Three paragraphs typed after a click into the empty one.
    const QRectF first = cellOf(0);
    clickAt(globalOf(first.topLeft() + QPointF(60, first.height() / 2)));
    ASSERT_TRUE(test::spinUntil([&] { return controller->textListLayer().isEditing(); }));
    typeText(QStringLiteral("alpha"));
    key(QStringLiteral("Return"));
    typeText(QStringLiteral("beta"));
    key(QStringLiteral("Return"));
    typeText(QStringLiteral("gamma"));
    const auto shownTexts = [&] {
        QStringList texts;
        for (const auto &paragraph : textList.snapshot().main())
            texts << paragraph->attributedText().string();
        return texts;
    };
    ASSERT_TRUE(test::spinUntil([&] { return shownTexts() == QStringList({"alpha", "beta", "gamma"}); }))
        << shownTexts().join(' ').toStdString();
    key(QStringLiteral("Escape"));
    controller->flushPendingSaves();
    test::spinFor(300);
    screenshot(QStringLiteral("notebook-typed"));

    // "gamma" is dragged by its marker room onto the top edge of "alpha". One xdotool run holds the whole
    // gesture: the drag runs a loop of its own until the button is let go.
    const QRectF gamma = cellOf(2);
    const QRectF alpha = cellOf(0);
    const QPoint from = globalOf(QPointF(gamma.left() + textList.param().cvToggleLeftInset / 2, gamma.center().y()));
    const QPoint to = globalOf(QPointF(alpha.left() + 60, alpha.top() + 2));
    moveTo(from);
    QStringList gesture{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3")};
    const auto moveStep = [&](QPoint point, const char *pause) {
        gesture << QStringLiteral("mousemove") << QString::number(point.x()) << QString::number(point.y())
                << QStringLiteral("sleep") << QString::fromLatin1(pause);
    };
    for (int step = 1; step <= 4; ++step)
        moveStep(from + QPoint(step * 2, -3 * step), "0.12");
    const QPoint dragStart = from + QPoint(8, -12);
    for (int step = 1; step <= 15; ++step)
        moveStep(dragStart + (to - dragStart) * step / 15, "0.08");
    for (int wiggle = 0; wiggle < 4; ++wiggle)
        moveStep(to + QPoint(wiggle % 2 ? 2 : -2, 0), "0.15");
    gesture << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess dragGesture;
    dragGesture.start(QStringLiteral("xdotool"), gesture);
    ASSERT_TRUE(test::spinUntil([&] { return dragGesture.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
    ASSERT_TRUE(test::spinUntil([&] { return shownTexts() == QStringList({"gamma", "alpha", "beta"}); }))
        << shownTexts().join(' ').toStdString();
    screenshot(QStringLiteral("notebook-dragged"));

    // The store holds the new order, also read back from the file after a restart.
    const QString name = opened;
    quit();
    start();
    const auto stored = persistence::fetchObjectByRecordName<persistence::Note>(name, *manager->mainThreadManagedObjectContext());
    ASSERT_TRUE(stored);
    QStringList storedTexts;
    for (const auto &paragraph : stored->allParagraphs())
        storedTexts << paragraph->attributedText().string();
    EXPECT_EQ(storedTexts, QStringList({"gamma", "alpha", "beta"}));
}

// A notebook in the window: its empty paragraph, clicked, invites typing in grey where the text will
// start; made a toggle with nothing under it, it shows the empty toggle's line, whose click adds an empty
// paragraph one level deeper and types there.
TEST_F(NotesRealWindowTest, AnEmptyParagraphAndAnEmptyToggleInviteTheirText)
{
    editor::NoteEditorController *controller = openNewNotebook();
    ASSERT_TRUE(controller && !HasFailure());
    textnotes::ITextListViewController &textList = controller->textList();
    auto &canvas = controller->canvas();
    const auto cellOf = [&](int item) {
        return textList.frames().cellFrames.value(textList.paragraphAt(item)->recordName().value_or(QString()));
    };
    const auto globalOf = [&](const QPointF &notePoint) {
        return canvas.viewport()->mapToGlobal(canvas.noteViewport().viewPointOf(notePoint).toPoint());
    };
    auto &editorItem = controller->textListLayer().editor();

    const QRectF first = cellOf(0);
    clickAt(globalOf(first.topLeft() + QPointF(60, first.height() / 2)));
    ASSERT_TRUE(test::spinUntil([&] { return controller->textListLayer().isEditing(); }));
    EXPECT_TRUE(editorItem.showsPlaceholder());
    EXPECT_EQ(editorItem.textCursor().position(), 0);
    screenshot(QStringLiteral("notebook-empty-paragraph"));
    // The notebook's cover in the list, as the paper and what lies on it: the darkness of its top quarter.
    const QString notebookName = controller->note()->recordName().value_or(QString());
    const auto coverTopDarkness = [&]() -> std::optional<qint64> {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString() != notebookName || list->item(i)->icon().isNull())
                continue;
            const QImage cover = list->item(i)->icon().pixmap(QSize(200, 260)).toImage().convertToFormat(QImage::Format_RGB32);
            qint64 darkness = 0;
            for (int y = 2; y < cover.height() / 4; ++y)
                for (int x = 2; x < cover.width() - 2; ++x)
                    darkness += 255 - qGray(cover.pixel(x, y));
            return darkness;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(test::spinUntil([&] { return coverTopDarkness().has_value(); }));
    const qint64 paper = *coverTopDarkness();
    typeText(QStringLiteral("Packing list for the hills"));
    ASSERT_TRUE(test::spinUntil([&] { return textList.paragraphAt(0)->attributedText().string() == QStringLiteral("Packing list for the hills"); }));
    EXPECT_FALSE(editorItem.showsPlaceholder());
    // Once the text is saved the cover is drawn again, with the line typed on it.
    EXPECT_TRUE(test::spinUntil([&] { return coverTopDarkness().value_or(0) > paper + 200; }))
        << paper << " " << coverTopDarkness().value_or(-1);

    textList.setToggleTypeOfParagraph(0, persistence::TToggleType::Toggle);
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(test::spinUntil([&] { return !controller->textListLayer().isEditing(); }));
    screenshot(QStringLiteral("notebook-empty-toggle"));

    // The line lies 40 points in, at the bottom of the toggle's cell.
    const QRectF toggle = cellOf(0);
    const QPointF line(toggle.left() + 80, toggle.bottom() - textList.param().cvParagraphHeightGap - 6);
    clickAt(globalOf(line));
    ASSERT_TRUE(test::spinUntil([&] { return textList.snapshot().main().size() == 2; }));
    EXPECT_EQ(textList.paragraphAt(1)->indentLevelValue(), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->textListLayer().isEditing(); }));
    EXPECT_EQ(editorItem.paragraph(), textList.paragraphAt(1));
    EXPECT_TRUE(editorItem.showsPlaceholder());
    EXPECT_LT(cellOf(0).height(), toggle.height()) << "the toggle has a child now: its line is gone";
    screenshot(QStringLiteral("notebook-toggle-child"));
}

// A notebook in the window: paragraphs typed and indented with Tab under a toggle; a click on the
// toggle's triangle hides its deeper paragraphs and a second brings them back; Ctrl+wheel zooms and the
// cells are drawn again at the new scale, as sharp as the scene's own picture at that scale.
TEST_F(NotesRealWindowTest, ANotebooksParagraphsAreIndentedToggledAndZoomed)
{
    editor::NoteEditorController *controller = openNewNotebook();
    ASSERT_TRUE(controller && !HasFailure());
    textnotes::ITextListViewController &textList = controller->textList();
    auto &canvas = controller->canvas();
    const auto cellOf = [&](int item) {
        return textList.frames().cellFrames.value(textList.paragraphAt(item)->recordName().value_or(QString()));
    };
    const auto globalOf = [&](const QPointF &notePoint) {
        const QPointF at = canvas.noteViewport().viewPointOf(notePoint);
        return canvas.viewport()->mapToGlobal(at.toPoint());
    };
    const auto shownTexts = [&] {
        QStringList texts;
        for (const auto &paragraph : textList.snapshot().main())
            texts << paragraph->attributedText().string();
        return texts;
    };
    const auto shownLevels = [&] {
        QList<int> levels;
        for (const auto &paragraph : textList.snapshot().main())
            levels << paragraph->indentLevelValue();
        return levels;
    };

    // Three paragraphs; Tab indents the second once and the third twice.
    const QRectF first = cellOf(0);
    clickAt(globalOf(first.topLeft() + QPointF(60, first.height() / 2)));
    ASSERT_TRUE(test::spinUntil([&] { return controller->textListLayer().isEditing(); }));
    typeText(QStringLiteral("alpha"));
    key(QStringLiteral("Return"));
    key(QStringLiteral("Tab"));
    typeText(QStringLiteral("beta"));
    key(QStringLiteral("Return"));
    key(QStringLiteral("Tab"));
    typeText(QStringLiteral("gamma"));
    ASSERT_TRUE(test::spinUntil([&] { return shownTexts() == QStringList({"alpha", "beta", "gamma"}); }))
        << shownTexts().join(' ').toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return shownLevels() == QList<int>({0, 1, 2}); }))
        << "levels " << shownLevels().size();
    EXPECT_GT(cellOf(1).left(), cellOf(0).left());
    EXPECT_GT(cellOf(2).left(), cellOf(1).left());
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(test::spinUntil([&] { return !controller->textListLayer().isEditing(); }));
    screenshot(QStringLiteral("notebook-indented"));

    // The first becomes a toggle (what the paragraph's list style does); a click on its triangle closes
    // it: what lies deeper under it hides, and a second click shows it again.
    textList.setToggleTypeOfParagraph(0, persistence::TToggleType::Toggle);
    ASSERT_EQ(textList.paragraphAt(0)->toggleTypeValue(), persistence::TToggleType::Toggle);
    ASSERT_TRUE(textList.paragraphAt(0)->isExpandedValue());
    test::spinFor(300);
    const auto clickTriangle = [&] {
        const QRectF toggle = cellOf(0);
        clickAt(globalOf(QPointF(toggle.left() + textList.param().cvToggleLeftInset / 2, toggle.top() + 8)));
    };
    clickTriangle();
    ASSERT_TRUE(test::spinUntil([&] { return shownTexts() == QStringList({"alpha"}); }))
        << shownTexts().join(' ').toStdString();
    EXPECT_FALSE(textList.paragraphAt(0)->isExpandedValue());
    screenshot(QStringLiteral("notebook-toggle-closed"));
    test::spinFor(300);
    clickTriangle();
    ASSERT_TRUE(test::spinUntil([&] { return shownTexts() == QStringList({"alpha", "beta", "gamma"}); }))
        << shownTexts().join(' ').toStdString();
    EXPECT_EQ(shownLevels(), QList<int>({0, 1, 2}));
    screenshot(QStringLiteral("notebook-toggle-open"));

    // Ctrl+wheel up with the pointer over the text: three notches. The cells keep their frames in the note and are drawn
    // at the new scale: the text has the edges of the scene's own picture at that scale, clearly more
    // than the picture before the zoom stretched.
    const QRectF beta = cellOf(1);
    const double zoomBefore = canvas.noteViewport().zoomScale();
    const auto sceneShot = [&](const QRectF &noteRect, double scale) {
        QImage picture((noteRect.size() * scale).toSize(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        canvas.scene()->render(&painter, QRectF(QPointF(), picture.size()), noteRect, Qt::IgnoreAspectRatio);
        return picture;
    };
    moveTo(globalOf(QPointF(beta.left() + 40, beta.center().y())), 50);
    xdo({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("--repeat"),
         QStringLiteral("3"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("4"),
         QStringLiteral("keyup"), QStringLiteral("ctrl")},
        50);
    ASSERT_TRUE(test::spinUntil([&] { return canvas.noteViewport().zoomScale() > zoomBefore * 1.5; }))
        << canvas.noteViewport().zoomScale();
    ASSERT_TRUE(test::spinUntil([&] { return canvas.isSharp(); }, std::chrono::seconds(20)))
        << "the paper is drawn at the new scale";
    const double zoom = canvas.noteViewport().zoomScale();
    EXPECT_EQ(cellOf(1), beta) << "the frames are the note's, whatever the zoom";
    // The start of the cell, where its text is, well inside the view.
    const QRectF text(beta.topLeft(), QSizeF(std::min(beta.width(), 150.0), beta.height()));
    const QPoint topLeft = globalOf(text.topLeft());
    const QSize size = (text.size() * zoom).toSize();
    const QImage sharp = sceneShot(text, zoom);
    const QImage soft = sceneShot(text, zoomBefore).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharpEdges = crispEdges(sharp);
    const double softEdges = crispEdges(soft);
    ASSERT_GT(sharpEdges, softEdges * 1.2) << "the stretched picture is softer";
    double shown = 0;
    EXPECT_TRUE(test::spinUntil(
        [&] {
            shown = crispEdges(window->screen()->grabWindow(0, topLeft.x(), topLeft.y(), size.width(), size.height()).toImage());
            return shown > (sharpEdges + softEdges) / 2;
        },
        std::chrono::seconds(10)))
        << shown << " shown against " << sharpEdges << " sharp and " << softEdges << " stretched";
    screenshot(QStringLiteral("notebook-zoomed"));
}

// A notebook's paragraph styled from the toolbar's text strip while it is typed in: a preset picked at the
// caret styles what is typed next; a word selected with a double click takes the "Title" preset. The
// typing before each pick is an undo step of its own, so Ctrl+Z takes back the restyle, a second Ctrl+Z
// the typing before it, and Ctrl+Shift+Z brings both again.
TEST_F(NotesRealWindowTest, ARestyleFromTheTextStripWhileTypingIsUndoneAndRedoneByTheKeys)
{
    editor::NoteEditorController *controller = openNewNotebook();
    ASSERT_TRUE(controller && !HasFailure());
    textnotes::ITextListViewController &textList = controller->textList();
    auto *strips = window->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_TRUE(strips && strips->textStrip());
    toolbars::SwatchStrip *styles = strips->textStrip()->mFontCollectionView;
    // The notes flavour's row of strips under the pane's bar shows the text styles whatever the tool.
    ASSERT_TRUE(test::spinUntil([&] { return styles->isVisible() && styles->count() == 5; }));
    const auto globalOf = [&](const QPointF &notePoint) {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        return controller->canvas().viewport()->mapToGlobal(at.toPoint());
    };
    const auto clickPreset = [&](int row) {
        ASSERT_NE(styles->markedRow(), row) << "a marked preset would open its menu instead";
        clickAt(styles->mapToGlobal(styles->stripLayout().cellRect(row).center().toPoint()));
        test::spinFor(500);
    };
    const auto stored = [&] { return textList.paragraphAt(0)->attributedText(); };
    const auto sizeAt = [&](int position) {
        const std::optional<text::Font> font = stored().attributesAt(position).font;
        return font ? font->pointSize : 0.0;
    };

    // "Header" (Helvetica 18) picked at the caret: the typed text stays, what is typed next takes it.
    const QRectF cell = textList.frames().cellFrames.value(textList.paragraphAt(0)->recordName().value_or(QString()));
    clickAt(globalOf(cell.topLeft() + QPointF(60, cell.height() / 2)));
    ASSERT_TRUE(test::spinUntil([&] { return controller->textListLayer().isEditing(); }));
    typeText(QStringLiteral("Plain"));
    ASSERT_TRUE(test::spinUntil([&] { return stored().string() == QStringLiteral("Plain"); }));
    const text::AttributedString plain = stored();
    clickPreset(1);
    EXPECT_EQ(controller->currentMode(), editor::CASENAME::TEXTEDITING) << "typing goes on";
    EXPECT_EQ(stored(), plain) << "a caret restyles no text";
    typeText(QStringLiteral(" Styled"));
    ASSERT_TRUE(test::spinUntil([&] { return stored().string() == QStringLiteral("Plain Styled"); }));
    EXPECT_EQ(sizeAt(8), 18) << "the preset's size, not the 12 point fallback";
    EXPECT_NE(sizeAt(2), 18);
    screenshot(QStringLiteral("notebook-typing-attributes"));
    const text::AttributedString typed = stored();

    // "Title" (22) over the word "Styled" selected with a double click.
    textnotes::ParagraphEditorItem &editorItem = controller->textListLayer().editor();
    const QTextBlock block = editorItem.document()->begin();
    const QTextLine line = block.layout()->lineForTextPosition(8);
    const QPointF inItem = editorItem.document()->documentLayout()->blockBoundingRect(block).topLeft() +
                           QPointF((line.cursorToX(8) + line.cursorToX(9)) / 2, line.y() + line.height() / 2);
    clickAt(globalOf(editorItem.mapToScene(inItem)), 1, 2);
    ASSERT_EQ(editorItem.textCursor().selectedText(), QStringLiteral("Styled"));
    clickPreset(0);
    EXPECT_EQ(controller->currentMode(), editor::CASENAME::TEXTEDITING) << "typing goes on";
    EXPECT_EQ(editorItem.textCursor().selectedText(), QStringLiteral("Styled")) << "the word stays selected";
    ASSERT_TRUE(test::spinUntil([&] { return sizeAt(8) == 22; }));
    EXPECT_EQ(sizeAt(6), 22);
    EXPECT_EQ(sizeAt(11), 22);
    EXPECT_NE(sizeAt(2), 22) << "the word before is left alone";
    const text::AttributedString restyled = stored();
    ASSERT_EQ(restyled.string(), QStringLiteral("Plain Styled"));
    screenshot(QStringLiteral("notebook-restyled"));

    key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(test::spinUntil([&] { return stored() == typed; })) << "the restyle is undone first";
    screenshot(QStringLiteral("notebook-restyle-undone"));
    key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(test::spinUntil([&] { return stored() == plain; })) << "then the typing before it";
    key(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(test::spinUntil([&] { return stored() == typed; }));
    key(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(test::spinUntil([&] { return stored() == restyled; })) << "redo restyles again";
    screenshot(QStringLiteral("notebook-restyle-redone"));

    // The file holds the restyle after a restart.
    const QString name = opened;
    quit();
    start();
    const auto note = persistence::fetchObjectByRecordName<persistence::Note>(name, *manager->mainThreadManagedObjectContext());
    ASSERT_TRUE(note);
    const auto paragraphs = note->allParagraphs();
    ASSERT_EQ(paragraphs.size(), 1);
    EXPECT_EQ(paragraphs.front()->attributedText(), restyled);
}

// The notes flavour's bar has no tool buttons for shapes and pictures: the Edit menu's "Shapes" (by
// mouse) and "Photos" (Ctrl+5) show their rows under the bar, whose items place a rectangle and insert
// a picture file chosen through "Add a picture" and "Choose a File".
TEST_F(NotesRealWindowTest, AShapeAndAPictureFileGoOnANotebookThroughTheEditMenusToolRows)
{
    editor::NoteEditorController *controller = openNewNotebook();
    ASSERT_TRUE(controller && !HasFailure());
    auto *pane = static_cast<NoteCanvasPane *>(window->notePane());
    toolbars::IPadToolbarController &toolbar = pane->toolbar();
    EXPECT_FALSE(toolbar.isVisible()) << "no tool row is asked for yet";
    overlay::FloatingView &overlay = controller->floatingView();
    const auto recordsOf = [&](const std::function<bool(annotations::AnnotationKind)> &kind) {
        int count = 0;
        for (const overlay::IndexedRecord *record : overlay.index().tapCandidates())
            if (kind(record->kind))
                ++count;
        return count;
    };

    // Edit › Shapes by mouse: the shape row shows; its rectangle goes on the page in view.
    QMenuBar *bar = window->menuBar();
    QAction *editTitle = nullptr;
    for (QAction *action : bar->actions())
        if (action->text() == QStringLiteral("&Edit"))
            editTitle = action;
    ASSERT_TRUE(editTitle);
    clickAt(bar->mapToGlobal(bar->actionGeometry(editTitle).center()));
    QMenu *editMenu = editTitle->menu();
    ASSERT_TRUE(editMenu && test::spinUntil([&] { return editMenu->isVisible(); }));
    QAction *shapes = nullptr;
    for (QAction *action : editMenu->actions())
        if (action->text() == QStringLiteral("Shapes"))
            shapes = action;
    ASSERT_TRUE(shapes && shapes->isEnabled());
    clickAt(editMenu->mapToGlobal(editMenu->actionGeometry(shapes).center()));
    ASSERT_TRUE(test::spinUntil([&] {
        QAbstractButton *rectangle = toolbar.button(toolbars::ToolbarItem::Shape0);
        return toolbar.isVisible() && rectangle && rectangle->isVisible();
    }));
    EXPECT_EQ(controller->actions().currentTool(), toolbars::AnnotationTool::Shapes);
    click(toolbar.button(toolbars::ToolbarItem::Shape0));
    EXPECT_TRUE(test::spinUntil([&] { return recordsOf(annotations::isShapeKind) == 1; })) << "a rectangle is placed";
    screenshot(QStringLiteral("notebook-shape"));
    key(QStringLiteral("Escape"));

    // Ctrl+5: the picture row; "Add a picture", "Choose a File", and the file typed into the file dialog.
    const QString picturePath = dir.filePath(QStringLiteral("harbour.png"));
    {
        QImage picture(160, 100, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        ASSERT_TRUE(picture.save(picturePath));
    }
    key(QStringLiteral("ctrl+5"));
    ASSERT_TRUE(test::spinUntil([&] {
        QAbstractButton *add = toolbar.button(toolbars::ToolbarItem::ImageSeeAllPhotos);
        return toolbar.isVisible() && add && add->isVisible();
    }));
    EXPECT_EQ(controller->actions().currentTool(), toolbars::AnnotationTool::Image);
    // The question and the file dialog run their own loops: they are answered from timers.
    // "Choose a File" is clicked once the question stands where it was placed (the window manager may
    // still move it as it maps), and again should a click have missed it.
    int clickedAt = -1;
    std::function<void(int)> chooseAFile = [&](int attempt) {
        QMessageBox *question = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget);
                box && box->isVisible() && box->text() == QStringLiteral("Where is the photo file?"))
                question = box;
        if (!question && clickedAt >= 0)
            return;  // answered
        QAbstractButton *file = nullptr;
        for (QAbstractButton *button : question ? question->buttons() : QList<QAbstractButton *>())
            if (button->text() == QStringLiteral("Choose a File"))
                file = button;
        const QPoint at = file ? file->mapToGlobal(file->rect().center()) : QPoint();
        const bool ready = file && question->windowHandle() && question->windowHandle()->isExposed() &&
                           question->isActiveWindow() && QApplication::widgetAt(at) == file;
        if (ready && (clickedAt < 0 || attempt - clickedAt > 20)) {
            clickedAt = attempt;
            QProcess::startDetached(QStringLiteral("xdotool"),
                                    {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                                     QStringLiteral("1")});
        }
        if (attempt < 200) {
            QTimer::singleShot(100, window.get(), [&, attempt] { chooseAFile(attempt + 1); });
            return;
        }
        ADD_FAILURE() << (question ? "the question where the picture is was not answered"
                                   : "the question where the picture is never came");
        if (question)
            question->reject();
    };
    // The path is typed into the file name. The completer's list it may open is closed with one Escape,
    // and once it has gone one Return opens the file; each key is sent once and its effect waited for (a
    // second Escape would close the dialog). A Return the list took instead is followed by another.
    enum class Typing { Waiting, Typed, ClosingList, Opening };
    Typing typing = Typing::Waiting;
    int keySentAt = 0;
    const auto sendKey = [&](const QString &key, int attempt) {
        keySentAt = attempt;
        QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    };
    std::function<void(int)> typeThePath = [&](int attempt) {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) {
            if (typing == Typing::Opening)
                return;  // the file was taken
            if (typing != Typing::Waiting) {
                ADD_FAILURE() << "the file dialog closed before it took the file";
                return;
            }
        } else {
            const QWidget *list = name->completer() ? name->completer()->popup() : nullptr;
            const bool listShown = list && list->isVisible();
            if (typing == Typing::Waiting && dialog->isActiveWindow() && name->hasFocus()) {
                typing = Typing::Typed;
                QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                                    QStringLiteral("20"), picturePath});
            } else if (typing == Typing::Typed && name->text() == picturePath) {
                typing = listShown ? Typing::ClosingList : Typing::Opening;
                sendKey(listShown ? QStringLiteral("Escape") : QStringLiteral("Return"), attempt);
            } else if (typing == Typing::ClosingList && !listShown) {
                typing = Typing::Opening;
                sendKey(QStringLiteral("Return"), attempt);
            } else if (typing == Typing::Opening && attempt - keySentAt > 20) {
                typing = Typing::Typed;  // the list took the Return: look again
            }
        }
        if (attempt < 400) {
            QTimer::singleShot(100, window.get(), [&, attempt] { typeThePath(attempt + 1); });
            return;
        }
        ADD_FAILURE() << "the file dialog was not answered";
        if (dialog)
            dialog->reject();  // the test goes on to report it
    };
    QTimer::singleShot(100, window.get(), [&] { chooseAFile(0); });
    QTimer::singleShot(100, window.get(), [&] { typeThePath(0); });
    click(toolbar.button(toolbars::ToolbarItem::ImageSeeAllPhotos));
    ASSERT_TRUE(test::spinUntil([&] { return recordsOf([](annotations::AnnotationKind kind) {
                                         return kind == annotations::AnnotationKind::Stamp;
                                     }) == 1; }))
        << "the picture is on the page";
    EXPECT_EQ(recordsOf(annotations::isShapeKind), 1) << "the rectangle stays";
    screenshot(QStringLiteral("notebook-picture"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
