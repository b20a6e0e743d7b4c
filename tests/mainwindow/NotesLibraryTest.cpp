/*
 * Drives a real main window over a store in the test's directory through the widgets a user
 * touches, and checks both what they show and what the store then holds. Most tests put file paths
 * in `picked`, perform the add-PDF action, wait until `imports` has reached the number of files
 * and nothing is pending, then close the note and end the pane's slide before they use the list.
 * Saving, importing, opening and searching finish later, so the checks wait in `spinUntil`. Rows
 * are looked up anew after a change, because the sidebar rebuilds them. The prompts the window
 * would show are replaced by functions that read `picked` and write `alerts`.
 */
#include "ImportFixture.h"

#include "Screenshot.h"
#include "library/foldersheet/FolderSheet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/DocumentListPane.h"
#include "mainwindow/panes/DocumentListPaneSearch.h"
#include "mainwindow/panes/FolderTreePane.h"
#include "mainwindow/panes/FolderTreePaneView.h"
#include "mainwindow/services/CommunityUpload.h"
#include "mainwindow/services/PeopleSharing.h"
#include "library/tree/DeleteAllFinish.h"
#include "library/tree/OpenPageActivity.h"
#include "library/ThumbnailLoader.h"
#include "ui/components/alerts/Overlays.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/library/Filing.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/RecordName.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/pdf/TextFixtures.h"
#include "search/TagManager.h"
#include "support/MenuInk.h"
#include "toolbars/toolbar/views/ElidingLabel.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <optional>

namespace mainwindow {
namespace {

// The notes flavour's window over a library with folders and notes made by the test.
class NotesLibraryTest : public ManagerFixture {
public:
    // The settings live in the test's directory and outlast a window, so a test can destroy its
    // window and make another over the same settings and store.
    void SetUp() override
    {
        ManagerFixture::SetUp();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("notes-library-test"), dir.path());
    }
    // The window goes first, since it was built on the manager that the base fixture then takes
    // down.
    void TearDown() override
    {
        window.reset();
        ManagerFixture::TearDown();
    }

    // Called by the test and not by SetUp, so that a test can fill the store before the window
    // first reads it. It can be called again after `window.reset()`. The file prompt returns
    // `picked` as it stands when asked, so a test sets it before the action that imports.
    void makeWindow()
    {
        window = std::make_unique<MainWindow>(app::notesFlavour(), *manager, *defaults);
        WindowPrompts prompts;
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        prompts.pickFiles = [this] { return picked; };
        window->setPrompts(prompts);
        // One signal is counted per file. The count is not reset between imports, so a test with
        // several rounds compares against the value it noted before. The window is the
        // connection's context, which ends the connection when the window is destroyed.
        QObject::connect(window.get(), &MainWindow::importFinished, window.get(), [this](const ImportOutcome &) { ++imports; });
        window->resize(1200, 800);
        window->show();
        testsupport::settleLayout(window.get());
    }

    // Makes a top-level folder, marked by its empty `parenttag`, under a group of its own.
    // Siblings are listed from the highest order to the lowest: "Work" with 2 stands above "Home"
    // with 1. The record name is what notes and subfolders refer to. Nothing is saved here; the
    // caller calls `save()` before it expects the row in the sidebar.
    std::shared_ptr<persistence::Folder> makeFolder(const QString &name, double order)
    {
        auto &ctx = context();
        auto group = ctx.insertNewObject<persistence::FolderGroup>();
        group->setRecordName(foundation::newRecordName(persistence::FolderGroup::entityName()));
        auto folder = ctx.insertNewObject<persistence::Folder>();
        folder->setRecordName(foundation::newRecordName(persistence::Folder::entityName()));
        folder->setName(name);
        folder->setOrder(order);
        folder->setParenttag(QString());
        folder->setParent(group);
        return folder;
    }

    // `saved` stays empty until the callback has run, which tells "not finished" from "failed".
    // The wait also covers the private context's saves still under way. The value is read only if
    // the wait succeeded, so a timeout gives false without touching an empty optional.
    bool save()
    {
        std::optional<bool> saved;
        manager->saveBackgroundManagedObjectContext(manager->mainThreadManagedObjectContext(), false, {}, {},
                                                    [&](const persistence::Result<void> &r) { saved = r.ok(); });
        return test::spinUntil([&] { return saved.has_value() && manager->isPrivateObjectSaving() == 0; }) && *saved;
    }

    // The vector of two default pages makes a document of two pages, which the test that tags page
    // index 1 needs. Opening is checked with EXPECT because an ASSERT cannot be used in a function
    // that returns a value. The file is closed on return, before the caller hands the path to an
    // import.
    QString writePdf(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(2)));
        return path;
    }

    // Answers the open question of the library panes with the button of that text; returns the question's
    // message, or an empty text when no question was open.
    QString answer(const QString &button)
    {
        // Hidden boxes of the same name are passed over, so a question answered earlier is not
        // taken for the open one.
        QMessageBox *box = nullptr;
        for (auto *found : window->findChildren<QMessageBox *>(QStringLiteral("libraryQuestion"))) {
            if (found->isVisible())
                box = found;
        }
        if (!box)
            return {};
        // The text is copied before the click, because the click may end with the box being
        // deleted.
        const QString message = box->informativeText();
        // The pointer turns null when the box is deleted, and that is the sign the answer has been
        // dealt with. With a label that no button has, nothing is clicked, the wait runs out and
        // the message is still returned.
        QPointer<QMessageBox> guard = box;
        for (auto *candidate : box->buttons()) {
            if (candidate->text() == button)
                candidate->click();
        }
        test::spinUntil([&] { return guard.isNull(); });
        return message;
    }

    // The sheet may appear a moment after the command, hence the wait. The ASSERT leaves just this
    // helper; a test that calls it goes on and fails at its own wait for the new row.
    void nameNewFolder(const QString &name)
    {
        foldersheet::FolderSheet *sheet = nullptr;
        test::spinUntil([&] {
            for (auto *found : window->findChildren<foldersheet::FolderSheet *>(QStringLiteral("folderSheet")))
                if (found->isVisible())
                    sheet = found;
            return sheet != nullptr;
        });
        ASSERT_TRUE(sheet);
        sheet->nameField()->setText(name);
        sheet->doneButton()->click();
    }

    // Walks the rows from top to bottom as they are shown, so a folder inside a collapsed one is
    // not found. The first row with the name wins. The pointer holds until the tree is rebuilt, so
    // callers look the row up again after a change to the library.
    QTreeWidgetItem *folderRow(QTreeWidget *tree, const QString &name)
    {
        for (auto *row = tree->topLevelItem(0); row; row = tree->itemBelow(row)) {
            if (row->text(0) == name)
                return row;
        }
        return nullptr;
    }

    // A drag entering the tree, moving to the point and dropped there (Qt hands a drop only to the widget
    // that accepted the drag's entry).
    void dropOn(QTreeWidget *tree, QPoint at, QMimeData &mime)
    {
        // The three events go to the viewport, which receives a view's mouse and drag events, and
        // are handled before each call returns. `mime` stays the caller's and has to live until
        // the drop is done.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
    }

    // A plain left click (or with the modifiers) on the row, `x` points from the row's left edge.
    void clickRow(QListWidget *list, int row, int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The row's rectangle is in viewport coordinates, the same as the events' local position.
        // A caller that aims at the right end passes the row's width minus a distance: `width -
        // 15` is 15 points in from the right edge.
        const QRect rect = list->visualItemRect(list->item(row));
        const QPointF at(rect.left() + x, rect.center().y());
        const QPointF global = list->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(list->viewport(), &press);
        // On the release the left button is the one that changed, while the set of buttons still
        // held is empty.
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(list->viewport(), &release);
    }

    // Runs `show`, which opens a menu, and returns the texts of the menu's entries (closing it unused).
    QStringList menuShownBy(const std::function<void()> &show)
    {
        // Relies on `show` not returning before the menu is closed: the timer fires from within
        // the menu's own event loop, reads the entries and closes it. If `show` opens no menu, the
        // list comes back empty.
        QStringList texts;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (auto *action : menu->actions()) {
                if (!action->isSeparator())
                    texts << action->text();
            }
            menu->close();
        });
        closer.start();
        show();
        return texts;
    }

    // Runs `show`, which opens a menu, and chooses its entry with the title the way the keyboard does
    // (so the menu reports the choice); returns the titles the menu offered.
    QStringList chooseInMenu(const std::function<void()> &show, const QString &title)
    {
        // Works from inside the open menu like `menuShownBy`, but makes one entry active and sends
        // Return to it. With a title the menu does not have, no entry is made active here, and the
        // titles are returned all the same, so the caller's comparison shows what was offered.
        QStringList texts;
        QTimer chooser;
        chooser.setInterval(20);
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the entry is chosen, because its command may run an event loop of its
            // own, and another tick in there could act on a second popup.
            chooser.stop();
            for (auto *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                texts << action->text();
                if (action->text() == title)
                    menu->setActiveAction(action);
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &press);
            // Return normally closes the menu. If it is still up it is closed here, since `show`
            // would otherwise not return.
            if (menu->isVisible())
                menu->close();
        });
        chooser.start();
        show();
        return texts;
    }

    // The visible question of the library panes, or null.
    QMessageBox *shownQuestion()
    {
        // Just looks, without clicking, so a test can check that no question was asked or wait for
        // one that comes later.
        for (auto *found : window->findChildren<QMessageBox *>(QStringLiteral("libraryQuestion"))) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }

    // Declared before the window, so the settings are destroyed after it.
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    // Messages in the order they came, without their titles. Many tests end by checking that this
    // is empty, which catches a failure reported to the user that the other checks would pass
    // over.
    QStringList alerts;
    QStringList picked;
    int imports = 0;
};

// Gives "name=count" for the direct children of a top-level row, for example "Work=2". Subfolders
// are left out, so a folder dropped into another disappears from this list.
QStringList rowTexts(QTreeWidgetItem *top)
{
    QStringList texts;
    for (int i = 0; i < top->childCount(); ++i)
        texts << top->child(i)->text(0) + QLatin1Char('=') + top->child(i)->text(1);
    return texts;
}

// Follows three imported notes into two folders and from there through the sidebar: a folder's
// list, a row that opens its note, a reload with the note open, and a tag's list.
TEST_F(NotesLibraryTest, TheSidebarOpensFolderListsAndARowOpensItsNote)
{
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(tree && list);

    picked = {writePdf(QStringLiteral("Minutes.pdf")), writePdf(QStringLiteral("Budget.pdf")),
              writePdf(QStringLiteral("Recipes.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    // Both conditions are needed: the count shows that the three outcomes were reported, the
    // second that no work of an import is still running.
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 3 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    // Ends the slide at once, so the steps after it meet a pane stack at rest without waiting for
    // the animation.
    window->paneStack().animationFinished();

    // A tag on the second page of the budget, read by the sidebar at its next rebuild.
    for (const auto &note : allNotes()) {
        if (note->name().value_or(QString()).startsWith(QLatin1String("Budget")))
            defaults->setString(QStringLiteral("alltags"),
                                search::TagManager::serializeTags({{QStringLiteral("Urgent"), {{note->recordName().value(), 1}}}}));
    }

    auto work = makeFolder(QStringLiteral("Work"), 2);
    auto home = makeFolder(QStringLiteral("Home"), 1);
    ASSERT_TRUE(save());
    for (const auto &note : allNotes()) {
        const auto name = note->name().value_or(QString());
        // "Recipes" goes to Home and the other two to Work, which gives the counts 1 and 2 checked
        // below.
        const auto &target = name.startsWith(QLatin1String("Recipes")) ? home : work;
        persistence::moveToFolder(*manager, note, target, context());
    }
    ASSERT_TRUE(save());

    // The tree follows the store: counts by folder, "All Notes" the three documents.
    QTreeWidgetItem *folders = tree->topLevelItem(0);
    // Three rows: "All Notes", Work and Home. They can appear before the notes' new places are
    // counted, so a second wait follows for "Work=2".
    ASSERT_TRUE(test::spinUntil([&] { return folders->childCount() == 3; }));
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts(tree->topLevelItem(0)).contains(QStringLiteral("Work=2")); }));
    // Read again, because the row held before the wait may have been replaced by a rebuild.
    folders = tree->topLevelItem(0);
    EXPECT_EQ(rowTexts(folders), (QStringList{QStringLiteral("All Notes=3"), QStringLiteral("Work=2"), QStringLiteral("Home=1")}));
    EXPECT_TRUE(folders->child(0)->isSelected());
    EXPECT_EQ(list->count(), 3);

    // Selecting a folder lists its notes; a row opens its note through the window.
    tree->setCurrentItem(folders->child(1));
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsDragEnabled);
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    list->setCurrentRow(1);
    // The signal is emitted by hand in place of the platform's own way to activate an item.
    emit list->itemActivated(list->item(1));
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(window->isDocumentShown());
    const QString openedRow = list->item(1)->text();
    // The user role of a list item holds the record name of its note.
    EXPECT_EQ(opened, list->item(1)->data(Qt::UserRole).toString());

    // A reload keeps the open note's row selected, the sidebar keeps its folder.
    makeFolder(QStringLiteral("Archive"), 0);
    // With order 0 the new folder is listed last, so Work keeps index 1 and the check of
    // `child(1)` still means the same folder.
    ASSERT_TRUE(save());
    ASSERT_TRUE(test::spinUntil([&] { return tree->topLevelItem(0)->childCount() == 4; }));
    EXPECT_TRUE(tree->topLevelItem(0)->child(1)->isSelected());
    window->libraryPane()->reload();
    // Asserted first, because without a current row `currentItem()` is null and the next line
    // would crash.
    ASSERT_GE(list->currentRow(), 0);
    EXPECT_EQ(list->currentItem()->text(), openedRow);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();

    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();
    testsupport::settleLayout(window.get());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("inkwarden-folders-%1").arg(theme));
    });

    // The tag's row lists its page; the row opens the note there.
    QTreeWidgetItem *tags = tree->topLevelItem(1);
    ASSERT_EQ(rowTexts(tags), QStringList{QStringLiteral("Urgent=1")});
    tree->setCurrentItem(tags->child(0));
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("Budget"))) << list->item(0)->text().toStdString();
    // The tag stores a page index counted from 0 and the row shows it counted from 1: index 1
    // reads "At Page 2".
    EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("\nAt Page 2"))) << list->item(0)->text().toStdString();
    EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsDragEnabled) << "a tagged page is not dragged out";
    // Cleared because it still holds the note opened from the folder's list, which would end the
    // wait below at once.
    opened.clear();
    emit list->itemActivated(list->item(0));
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, list->item(0)->data(Qt::UserRole).toString());
}

// Clicks the button in an empty library, so the one note found afterwards must be the new
// notebook, and `opened` must name that same note.
TEST_F(NotesLibraryTest, NewNoteMakesANotebookOnOneBlankPageAndOpensIt)
{
    makeWindow();
    auto *button = window->findChild<QToolButton *>(QStringLiteral("newNote"));
    ASSERT_TRUE(button);
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    button->click();
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first()->isNotebook().value_or(false));
    EXPECT_EQ(opened, notes.first()->recordName().value_or(QString()));
    EXPECT_TRUE(window->isDocumentShown());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
    // Its row is selected a moment after it opened, though no row was selected before.
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1 && list->item(0)->isSelected(); }));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), opened);
    // Its row shows its first page (the blank paper) without waiting for a change of its annotations,
    // and the picture is kept as its thumbnail.
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1 && !list->item(0)->icon().isNull(); }));
    // The stored thumbnail is a separate step from the row's icon and can come later, so it has
    // its own wait.
    ASSERT_TRUE(test::spinUntil([&] { return !notes.first()->thumbnailImage().isNull(); }));
    testsupport::settleLayout(window.get());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("inkwarden-new-notebook-%1").arg(theme));
    });
}

// A notebook's cover saved by an older drawing (made before covers showed typed text) is drawn again the
// next time its row is shown, not only once the notebook changes.
TEST_F(NotesLibraryTest, ANotebooksCoverOfAnOlderDrawingIsDrawnAgainWhenItsRowIsShown)
{
    makeWindow();
    auto *button = window->findChild<QToolButton *>(QStringLiteral("newNote"));
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(test::spinUntil([&] { return allNotes().size() == 1 && window->pendingImports() == 0; }));
    const auto note = allNotes().first();
    // Waits for the notebook's own cover first. If it were still being drawn, it could be saved
    // over the old picture put in below and hide what is tested.
    ASSERT_TRUE(test::spinUntil([&] { return library::isCurrentCover(*note, note->thumbnailImage()); }));

    QImage older(153, 198, QImage::Format_RGB32);
    older.fill(Qt::white);
    note->saveThumbnail(older);
    ASSERT_TRUE(save());
    // Makes sure the plain white picture counts as out of date; otherwise the last check would
    // pass with nothing drawn.
    ASSERT_FALSE(library::isCurrentCover(*note, note->thumbnailImage()));
    // A new window over the same store shows the row afresh, while the notebook itself has not
    // changed since.
    window.reset();
    makeWindow();
    // Drawing and saving the page happen after the row is shown, hence the longer limit.
    EXPECT_TRUE(test::spinUntil([&] { return library::isCurrentCover(*note, note->thumbnailImage()); }, std::chrono::seconds(20)))
        << "the row drew the notebook's first page again";
}

// In a small window (a 1024 by 600 screen's) the list beside a closed note is narrow: its buttons keep
// their words whole and the title gives way, cut short.
TEST_F(NotesLibraryTest, TheListsButtonsKeepTheirWordsWholeWhenTheListIsNarrow)
{
    makeWindow();
    window->resize(770, 550);
    testsupport::settleLayout(window.get());
    auto *newNote = window->findChild<QToolButton *>(QStringLiteral("newNote"));
    ASSERT_TRUE(newNote);
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    newNote->click();
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    auto *close = window->findChild<QPushButton *>(QStringLiteral("closeNote"));
    ASSERT_TRUE(close);
    close->click();
    // Gives the closing note time to slide away, so that the list is measured where it comes to
    // rest.
    test::spinFor(std::chrono::milliseconds(800));
    testsupport::settleLayout(window.get());
    QWidget *pane = window->findChild<QWidget *>(QStringLiteral("libraryPane"));
    ASSERT_TRUE(pane);
    // A precondition: in a wide list the buttons would fit anyway and the checks below would prove
    // nothing.
    ASSERT_LT(pane->width(), 300) << "the list is not narrow here";
    for (const char *name : {"newNote", "openPdf", "searchButton"}) {
        SCOPED_TRACE(name);
        auto *button = pane->findChild<QToolButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        // The size hint is the width a button asks for to show its text, so anything narrower cuts
        // words off.
        EXPECT_GE(button->width(), button->sizeHint().width()) << "its words are cut off";
    }
}

// The sidebar at the window sizes people use: every row's name and count and both buttons read whole,
// and the list beside it leaves it uncovered. Only a name too long for any sidebar is elided, and its
// tooltip shows it whole.
TEST_F(NotesLibraryTest, TheSidebarsLabelsReadWholeAtTheCommonWindowSizes)
{
    const QString longName = QStringLiteral("Correspondence of the lighthouse keepers of the eastern coast, 1890 to 1930");
    makeWindow();
    makeFolder(QStringLiteral("Survey"), 1);
    makeFolder(QStringLiteral("Harbor inspections"), 2);
    makeFolder(longName, 3);
    ASSERT_TRUE(save());
    auto *tree = window->findChild<FolderTreePaneView *>(QStringLiteral("folderTree"));
    ASSERT_TRUE(tree);
    // "All Notes" and the three folders. The top-level item is tested first because it can be
    // absent at the start.
    ASSERT_TRUE(test::spinUntil([&] { return tree->topLevelItem(0) && tree->topLevelItem(0)->childCount() == 4; }));

    for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        testsupport::settleLayout(window.get());
        QWidget *sidebar = window->findChild<QWidget *>(QStringLiteral("folderPane"));
        QWidget *list = window->findChild<QWidget *>(QStringLiteral("libraryPane"));
        ASSERT_TRUE(sidebar && list);
        // Both edges are brought into the window's coordinates: the list must start at or after
        // the sidebar's right edge. With a sidebar 250 wide at x 0, a list starting at 240 would
        // cover 10 points of it.
        EXPECT_GE(list->mapTo(window.get(), QPoint(0, 0)).x(), sidebar->mapTo(window.get(), QPoint(sidebar->width(), 0)).x())
            << "the list covers the sidebar";

        int rows = 0;
        // The iterator visits hidden items too, and those are skipped because they draw no label
        // that could be cut. For the others the name may be elided for the long folder alone, the
        // count not at all.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->isHidden())
                continue;
            ++rows;
            const bool tooLong = (*it)->text(0) == longName;
            EXPECT_EQ(tree->isElided(*it, 0), tooLong) << (*it)->text(0).toStdString();
            EXPECT_FALSE(tree->isElided(*it, 1)) << "the count of " << (*it)->text(0).toStdString();
        }
        // Guards the loop above, which would pass without checking much if the tree were nearly
        // empty.
        EXPECT_GE(rows, 6) << "Folders, All Notes, the three folders and Tags";
        for (const char *name : {"newFolder", "trashButton"}) {
            auto *button = sidebar->findChild<QToolButton *>(QString::fromLatin1(name));
            ASSERT_TRUE(button);
            EXPECT_GE(button->width(), button->sizeHint().width()) << name << " is cut off";
        }

        // Tries one elided and one whole name: the tooltip repeats the long one and is empty for
        // "Survey", which can be read in its row.
        for (const QString &name : {longName, QStringLiteral("Survey")}) {
            const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(tree->toolTipAt(tree->visualItemRect(found.first()).center()), name == longName ? name : QString())
                << name.toStdString();
        }
    }
}

// The pixels of `picture` inside `box` that are drawn in `color` (give or take a little): text drawn there.
int pixelsOfColor(const QImage &picture, const QRect &box, const QColor &color)
{
    // The three channel differences are added up and must stay below 60: for black text a pixel of
    // (15, 15, 15) gives 45 and counts, one of (20, 20, 20) gives 60 and does not. The box is
    // clamped to the picture, so parts outside it are ignored and an empty box gives 0.
    int count = 0;
    for (int y = std::max(0, box.top()); y <= std::min(picture.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(picture.width() - 1, box.right()); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) + std::abs(pixel.blue() - color.blue()) < 60)
                ++count;
        }
    return count;
}

// With a note open over them, the sidebar and the list show only a strip of themselves: their rows end
// where the pane above begins, each name and title cut short there with an ellipsis (and told whole in
// the sidebar's tooltip), not running on under the pane above, cut mid-letter; so does the list's
// heading, the folder's name. Closing the note gives the rows and the heading back their whole width.
TEST_F(NotesLibraryTest, RowsOfThePanesANoteCoversInPartEndWhereTheyShow)
{
    // A name long enough to fit beside the list but not in the strip that stays visible once a
    // note is open.
    const QString name = QStringLiteral("Quarterly planning and research notes");
    makeWindow();
    window->resize(1280, 800);
    makeFolder(name, 1);
    ASSERT_TRUE(save());
    auto *tree = window->findChild<FolderTreePaneView *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(tree && list);
    ASSERT_TRUE(test::spinUntil([&] { return tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).size() == 1; }));
    // The rows are made again as the library changes.
    const auto folderRow = [&] { return tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0); };
    // The starting point: without it, an elided name later on could just as well come from a
    // sidebar that is too narrow anyway.
    EXPECT_FALSE(tree->isElided(folderRow(), 0)) << "the whole name shows beside the list";
    tree->setCurrentItem(folderRow());  // the list of the folder, headed by its name
    // `qobject_cast` accepts null, so a label that is not found and one of another type both end
    // at the ASSERT below.
    auto *heading = qobject_cast<toolbars::ElidingLabel *>(window->findChild<QLabel *>(QStringLiteral("listHeading")));
    ASSERT_TRUE(heading);
    ASSERT_TRUE(test::spinUntil([&] { return heading->text() == name; }));

    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &record) { opened = record; });
    window->findChild<QToolButton *>(QStringLiteral("newNote"))->click();
    // The new notebook is filed in the chosen folder, so its row is the single one in the list;
    // its selection matters below for the colour of its text.
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && list->count() == 1 && list->item(0)->isSelected(); }));
    test::spinFor(std::chrono::milliseconds(1200));  // the note pane slides in
    testsupport::settleLayout(window.get());

    QWidget *sidebar = window->findChild<QWidget *>(QStringLiteral("folderPane"));
    QWidget *listPane = window->findChild<QWidget *>(QStringLiteral("libraryPane"));
    ASSERT_TRUE(sidebar && listPane);
    // The panes are siblings under one parent, so their x positions can be compared directly.
    QWidget *stack = sidebar->parentWidget();
    QWidget *notePane = nullptr;
    // The note pane is found by where it lies: visible, neither of the two known panes, wider than
    // 300 and starting to the right of the list.
    for (QWidget *child : stack->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child != sidebar && child != listPane && child->width() > 300 &&
            child->x() > listPane->x())
            notePane = child;
    ASSERT_TRUE(notePane) << "no note pane beside the list";
    // One partly covered pane with the view in it. `shows` runs up to the left edge of the pane
    // above and `lines` says into how many bands the row's height is cut for the text check.
    struct Covered {
        const char *what;
        QWidget *pane;
        QAbstractItemView *view;
        int shows;  // pixels of the pane, from its left edge
        QModelIndex row;
        int lines;  // of text in the row
    };
    // The visible strip is the distance between two neighbours' left edges: with the sidebar at 0
    // and the list at 200, 200 pixels of the sidebar show, however wide it is.
    const Covered covered[] = {
        {"sidebar", sidebar, tree, listPane->x() - sidebar->x(), tree->indexFromItem(folderRow()), 1},
        {"list", listPane, list, notePane->x() - listPane->x(), list->model()->index(0, 0), 2},
    };
    for (const Covered &c : covered) {
        SCOPED_TRACE(c.what);
        // With the check below this makes sure there is a strip to read and a covered part to
        // inspect; otherwise the pixel counts would say nothing.
        ASSERT_GT(c.shows, 40);
        ASSERT_LT(c.shows, c.pane->width()) << "the pane above covers it in part";
        const QRect row = c.view->visualRect(c.row);
        const QPoint origin = c.view->viewport()->mapTo(c.pane, QPoint());
        // Moves the edge from the pane's coordinates into the viewport's: if 240 pixels of the
        // pane show and the viewport starts 4 in, the pane above begins at 236 of the viewport.
        const int edge = c.shows - origin.x();  // where the pane above begins, in the viewport
        // The row itself still extends under the pane above; what has to stop at the edge is its
        // drawing.
        ASSERT_GT(row.right(), edge) << "the row reaches under the pane above";
        // Grabbing renders the viewport by itself, without the sibling lying over it, so text
        // drawn under the note pane would be visible in this picture.
        const QImage picture = c.view->viewport()->grab().toImage();
        const bool selected = c.view->selectionModel()->isSelected(c.row);
        // A selected row is drawn in the highlighted text colour, and counting the ordinary one
        // there would miss its text.
        const QColor text = c.view->palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect band(row.left(), row.top(), row.width(), row.height());
        // Each line of it: the sidebar's name; the list's title and the line under it.
        // Right of the list's cover picture, whose paper reads as white text.
        const int textLeft = c.view == list ? row.left() + list->iconSize().width() + 8 : 0;
        // From the left edge of the text to where the pane above begins. For the list, starting
        // past the cover keeps light paper from being counted as light text.
        const QRect shown = band.intersected(QRect(textLeft, 0, edge - textLeft, picture.height()));
        for (int line = 0; line < c.lines; ++line) {
            // Cuts the row's height into equal bands: a list row 40 high gives lines starting at 0
            // and 20, the sidebar's single line takes the whole height.
            const int top = shown.top() + shown.height() * line / c.lines;
            const QRect part(shown.left(), top, shown.width(), shown.height() / c.lines);
            // More than a few stray pixels of the text colour are asked for, which smoothed edges
            // or a border could give.
            EXPECT_GT(pixelsOfColor(picture, part, text), 10) << "line " << line << " of its text shows in the strip";
        }
        // Under the pane above, nothing of the row: only the list's own ground, as at its right end.
        const QRect under = band.intersected(QRect(edge, 0, picture.width(), picture.height()));
        // Sampled at the far right and at half the row's height, where no text is expected, so it
        // has the colour of the empty ground there.
        const QColor ground = picture.pixelColor(picture.width() - 1, band.center().y());
        // The covered area minus its pixels in the ground colour leaves the pixels something was
        // drawn on, and there must be none. That catches a selection's background as well as
        // letters.
        EXPECT_EQ(under.width() * under.height() - pixelsOfColor(picture, under, ground), 0)
            << "the row runs on under the pane above";
    }
    EXPECT_TRUE(tree->isElided(folderRow(), 0));
    EXPECT_EQ(tree->toolTipAt(tree->visualItemRect(folderRow()).center()), name);

    // The heading: its start shows, with the ellipsis, left of the note pane; nothing of it is drawn under it.
    const QString ellipsis(QChar(0x2026));
    const int headingLeft = heading->mapTo(listPane, QPoint()).x();
    // The left edge of the note pane in the heading's own coordinates: with the note pane at 500,
    // the list at 200 and the heading 16 into the list, it is 284.
    const int headingEdge = notePane->x() - listPane->x() - headingLeft;  // in the heading
    ASSERT_GT(heading->width(), headingEdge) << "the note pane covers the heading in part";
    const QString shown = heading->shownText();
    // Without its last character, the ellipsis, the shown text must be the beginning of the
    // folder's name.
    EXPECT_TRUE(shown.endsWith(ellipsis) && name.startsWith(shown.chopped(1))) << shown.toStdString();
    // Three characters mean at least two letters before the ellipsis.
    EXPECT_GE(shown.size(), 3) << "its start is read";
    // Grabbed on its own like the viewports above, so its covered part can be examined too.
    const QImage headingPicture = heading->grab().toImage();
    const QColor headingText = heading->palette().color(heading->foregroundRole());
    const QRect headingBand(0, 0, heading->width(), heading->height());
    EXPECT_GT(pixelsOfColor(headingPicture, headingBand.intersected(QRect(0, 0, headingEdge, heading->height())), headingText), 10);
    // To the right of the edge not a single pixel in the heading's text colour is allowed.
    EXPECT_EQ(pixelsOfColor(headingPicture, headingBand.intersected(QRect(headingEdge, 0, heading->width(), heading->height())),
                            headingText),
              0)
        << "the heading runs on under the note pane";


    auto *close = window->findChild<QPushButton *>(QStringLiteral("closeNote"));
    ASSERT_TRUE(close);
    close->click();
    test::spinFor(std::chrono::milliseconds(800));
    testsupport::settleLayout(window.get());
    EXPECT_FALSE(tree->isElided(folderRow(), 0)) << "the whole name shows again once the note is closed";
    // Compared with the shortened text from before and not with the full name, since the list's
    // own width may still be too small for all of it.
    EXPECT_GT(heading->shownText().size(), shown.size()) << "the heading is given back the list's width";
}

// Takes two notes through the life of a folder: made in the sheet, filled by a drop, nested,
// deleted with its contents, then the Trash with recovery, deletion and emptying. The steps build
// on each other, so their order matters.
TEST_F(NotesLibraryTest, FoldersAreMadeFilledByDropsMovedAndDeletedIntoTheTrash)
{
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(tree && list);
    picked = {writePdf(QStringLiteral("Minutes.pdf")), writePdf(QStringLiteral("Budget.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 2 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();

    // "New Folder" asks for the name; the newest folder is listed first.
    window->findChild<QToolButton *>(QStringLiteral("newFolder"))->click();
    nameNewFolder(QStringLiteral("Projects"));
    ASSERT_TRUE(test::spinUntil([&] { return folderRow(tree, QStringLiteral("Projects")); }));
    // The File menu's "New Folder" opens the same sheet.
    window->performAction(MenuAction::NewFolder);
    nameNewFolder(QStringLiteral("Archive"));
    ASSERT_TRUE(test::spinUntil([&] { return folderRow(tree, QStringLiteral("Archive")); }));
    EXPECT_EQ(rowTexts(tree->topLevelItem(0)),
              (QStringList{QStringLiteral("All Notes=2"), QStringLiteral("Archive=0"), QStringLiteral("Projects=0")}));

    // Notes dragged from the list are dropped on a folder row: they move there and count by `parenttag`.
    // Strings naming no note are skipped.
    QTreeWidgetItem *projects = folderRow(tree, QStringLiteral("Projects"));
    // The identifier role holds the folder's record name, the value notes and subfolders keep in
    // `parenttag`.
    const QString projectsName = projects->data(0, FolderTreePaneView::kIdentifierRole).toString();
    QStringList names;
    for (const auto &note : allNotes())
        names << note->recordName().value_or(QString());
    // The payload is plain text with one record name per line. The two invented names after the
    // real ones must not stop the real notes from being moved.
    QMimeData notes;
    notes.setText(names.join(QLatin1Char('\n')) + QStringLiteral("\nSection.nothing\nNote.nothing"));
    dropOn(tree, tree->visualItemRect(projects).center(), notes);
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts(tree->topLevelItem(0)).contains(QStringLiteral("Projects=2")); }));
    for (const auto &note : allNotes())
        EXPECT_EQ(note->parenttag(), projectsName);

    // A folder dragged just below "Projects", one level deeper, lands inside it.
    projects = folderRow(tree, QStringLiteral("Projects"));
    const QString archiveName = folderRow(tree, QStringLiteral("Archive"))->data(0, FolderTreePaneView::kIdentifierRole).toString();
    QMimeData folder;
    folder.setData(QString::fromLatin1(FolderTreePaneView::kFolderMimeType), archiveName.toUtf8());
    const QRect projectsRect = tree->visualItemRect(projects);
    // The horizontal position chooses the depth: with an indentation of 20, x is 42, two steps in.
    // Vertically it is just above the row's lower edge, so the drop reads as "after this row" and
    // not as "on it".
    dropOn(tree, QPoint(2 * tree->indentation() + 2, projectsRect.bottom() - 2), folder);
    ASSERT_TRUE(test::spinUntil([&] {
        auto *row = folderRow(tree, QStringLiteral("Projects"));
        return row && row->childCount() == 1;
    }));
    // The row shows the nesting; the next check reads the stored folder, so that a tree changed on
    // the surface alone would fail.
    EXPECT_EQ(folderRow(tree, QStringLiteral("Projects"))->child(0)->text(0), QStringLiteral("Archive"));
    EXPECT_EQ(persistence::fetchObjectByRecordName<persistence::Folder>(archiveName, context())->parenttag(), projectsName);

    // Deleting "Projects" with its notes asks, then moves the notes into the Trash and takes "Archive" too.
    tree->setCurrentItem(folderRow(tree, QStringLiteral("Projects")));
    tree->findChild<QAction *>(QStringLiteral("deleteFolderAction"))->trigger();
    // The action returned with its question still open, which is why it can be answered here. The
    // answer gives back the question's text, and an empty one would mean that nothing was asked.
    EXPECT_TRUE(answer(QStringLiteral("Delete Folder and Notes")).startsWith(QStringLiteral("Would you like")));
    ASSERT_TRUE(test::spinUntil([&] { return tree->topLevelItem(0)->childCount() == 1; }));
    // Notes in the Trash are not counted among all notes, and no row is left for either folder.
    EXPECT_EQ(rowTexts(tree->topLevelItem(0)), QStringList{QStringLiteral("All Notes=0")});
    for (const auto &note : allNotes()) {
        EXPECT_EQ(note->parenttag(), QString::fromLatin1(persistence::kTrashRecordName));
        // The folder the note came from is remembered apart from `parenttag`, which now names the
        // Trash.
        EXPECT_EQ(note->deletedFolderID(), projectsName);
    }

    // The Trash: recover one note, delete the other for good, which empties the Trash.
    window->findChild<QToolButton *>(QStringLiteral("trashButton"))->click();
    ASSERT_EQ(list->count(), 2);
    auto *emptyTrash = window->findChild<QToolButton *>(QStringLiteral("emptyTrash"));
    EXPECT_TRUE(emptyTrash->isVisible());
    // The actions work on the selected rows, so whatever is still selected is cleared before one
    // row is picked.
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->findChild<QAction *>(QStringLiteral("recoverAction"))->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));
    list->item(0)->setSelected(true);
    list->findChild<QAction *>(QStringLiteral("deleteAction"))->trigger();
    EXPECT_EQ(answer(QStringLiteral("OK")), QStringLiteral("Are you sure you want to permantely delete this note?"));
    // Deleting in the Trash removes the note from the store, so the one left is the note recovered
    // before. The button goes once the Trash is empty.
    ASSERT_TRUE(test::spinUntil([&] { return allNotes().size() == 1 && !emptyTrash->isVisible(); }));
    EXPECT_EQ(list->count(), 1) << "an emptied Trash gives way to all notes";
    // The folder it was deleted from is gone, so the recovered note comes back at the top level.
    EXPECT_EQ(allNotes().first()->parenttag().value_or(QString()), QString());

    // Outside the Trash a deletion asks once more, and not after "OK, don't show again".
    list->item(0)->setSelected(true);
    list->findChild<QAction *>(QStringLiteral("deleteAction"))->trigger();
    EXPECT_EQ(answer(QStringLiteral("OK, don't show again")),
              QStringLiteral("This note will be moved to the Trash and will automatically delete in 30 days."));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 0; }));
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("donotshowdeletenote")));
    // The note has left the list but not the store.
    EXPECT_EQ(allNotes().size(), 1);

    // Empty Trash asks, then deletes what the Trash lists.
    window->findChild<QToolButton *>(QStringLiteral("trashButton"))->click();
    // Just the note deleted a moment ago: the one deleted for good does not come back here.
    ASSERT_EQ(list->count(), 1);
    emptyTrash->click();
    EXPECT_TRUE(answer(QStringLiteral("OK")).startsWith(QStringLiteral("Are you sure you want to empty trash?")));
    ASSERT_TRUE(test::spinUntil([&] { return allNotes().isEmpty(); }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
}

// Goes through Delete All three times: cancelled, carried out with one document and one folder,
// and repeated when nothing is left to move.
TEST_F(NotesLibraryTest, DeleteAllAsksAndMovesTheUsersDocumentsIntoTheTrash)
{
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    picked = {writePdf(QStringLiteral("Minutes.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 1 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();
    makeFolder(QStringLiteral("Work"), 1);
    ASSERT_TRUE(save());
    ASSERT_TRUE(test::spinUntil([&] { return folderRow(tree, QStringLiteral("Work")); }));

    auto *deleteAll = tree->findChild<QAction *>(QStringLiteral("deleteAllAction"));
    deleteAll->trigger();
    EXPECT_FALSE(answer(QStringLiteral("Cancel")).isEmpty());
    // Leaves a moment in which a deletion started by mistake would show up.
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(folderRow(tree, QStringLiteral("Work"))) << "cancelled: nothing changes";

    // Under way, the sidebar is covered and takes no input; a second Delete All meanwhile asks nothing.
    // Once saved (and nothing is left to send), it says so and the sidebar takes input again.
    QWidget *sidebar = window->findChild<QWidget *>(QStringLiteral("folderPane"));
    ASSERT_TRUE(sidebar);
    deleteAll->trigger();
    answer(QStringLiteral("Delete All"));
    // Checked right after the answer, while the work is still under way: the overlay and the
    // disabled sidebar belong together and must both be gone at the end.
    EXPECT_TRUE(components::findOverlay(sidebar, components::kLoadingOverlayTag));
    EXPECT_FALSE(sidebar->isEnabled());
    deleteAll->trigger();
    EXPECT_FALSE(shownQuestion()) << "a Delete All runs already";
    // The box awaited here is the notice of completion, which is shown with the same object name
    // as the questions.
    ASSERT_TRUE(test::spinUntil([&] { return shownQuestion() != nullptr; }));
    // Here the heading is the one word "OK" and the message proper is the informative text, which
    // `answer` returns.
    EXPECT_EQ(shownQuestion()->text(), QStringLiteral("OK"));
    EXPECT_EQ(answer(QStringLiteral("OK")), QStringLiteral("Delete All finished"));
    EXPECT_FALSE(components::findOverlay(sidebar, components::kLoadingOverlayTag));
    EXPECT_TRUE(sidebar->isEnabled());
    ASSERT_TRUE(test::spinUntil([&] { return !folderRow(tree, QStringLiteral("Work")); }));
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1) << "moved into the Trash, not deleted";
    EXPECT_EQ(notes.first()->parenttag(), QString::fromLatin1(persistence::kTrashRecordName));

    // With nothing left of the user's it changes nothing: the overlay goes at once, nothing is said.
    deleteAll->trigger();
    answer(QStringLiteral("Delete All"));
    EXPECT_FALSE(components::findOverlay(sidebar, components::kLoadingOverlayTag));
    EXPECT_TRUE(sidebar->isEnabled());
    // Waits three ticks of the finishing timer, so a late "finished" notice would have had time to
    // appear.
    test::spinFor(std::chrono::milliseconds(3 * librarytree::DeleteAllFinish::kTickMilliseconds));
    EXPECT_FALSE(shownQuestion());

    // "New Note" while the Trash is shown makes the notebook among all notes, never in the Trash.
    window->findChild<QToolButton *>(QStringLiteral("trashButton"))->click();
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->findChild<QToolButton *>(QStringLiteral("newNote"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    auto made = persistence::fetchObjectByRecordName<persistence::Note>(opened, context());
    ASSERT_TRUE(made);
    // A note without a `parenttag` reads as an empty text, which also differs from the Trash's
    // name.
    EXPECT_NE(made->parenttag().value_or(QString()), QString::fromLatin1(persistence::kTrashRecordName));
    EXPECT_FALSE(made->deletedDate());
}

// The page holds "Straße" and the query is "STRASSE": ignoring case, ß equals ss, so the two
// match, and the result shows the document's own spelling.
TEST_F(NotesLibraryTest, SearchFindsPageTextAndAHitOpensItsNoteAtItsPage)
{
    makeWindow();
    const QString path = dir.filePath(QStringLiteral("Letters.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The word is on the second page alone, so the page given for the hit cannot be right by
        // accident.
        file.write(fixtures::makeTextPdf({fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("nothing here")}}},
                                           fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("Die Straße ist lang")}}}}));
    }
    picked = {path};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 1 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();

    auto *field = window->findChild<QLineEdit *>(QStringLiteral("searchField"));
    auto *results = window->findChild<QListWidget *>(QStringLiteral("searchResults"));
    auto *status = window->findChild<QLabel *>(QStringLiteral("searchStatus"));
    ASSERT_TRUE(field && results && status);
    field->setText(QStringLiteral("STRASSE"));
    emit field->returnPressed();
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 1; }, std::chrono::seconds(20)));
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Notes with Text"));
    // A row: its texts, and its document's first page drawn small at its left (made off the main thread).
    const auto rowPart = [&](const char *name) {
        // Looks the row's widget up on each call, because new results bring new widgets. An empty
        // list gives null, which lets the helpers below be polled at any time.
        QWidget *row = results->count() ? results->itemWidget(results->item(0)) : nullptr;
        return row ? row->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
    };
    const auto rowText = [&] { return rowPart("searchResultText") ? rowPart("searchResultText")->text() : QString(); };
    const auto thumbnailShown = [&] {
        QLabel *thumbnail = rowPart("searchResultThumbnail");
        return thumbnail && !thumbnail->pixmap().isNull();
    };
    EXPECT_TRUE(rowText().contains(QStringLiteral("<b><u>Straße</u></b>"))) << rowText().toStdString();
    ASSERT_TRUE(test::spinUntil(thumbnailShown, std::chrono::seconds(20)));
    const QImage firstPage = rowPart("searchResultThumbnail")->pixmap().toImage();
    EXPECT_LT(firstPage.width() * 1.0 / firstPage.height(), 1.0) << "a portrait page";
    // A pixel near the bottom in the middle, where this page has no text, must be almost white:
    // the page fills the picture and is not drawn on a dark or empty ground.
    EXPECT_GE(qGray(firstPage.pixel(firstPage.width() / 2, firstPage.height() - 2)), 245) << "a page's paper";

    // The document's hits, each with its page's picture, then the hit opens the note at its page.
    emit results->itemActivated(results->item(0));
    // Both lists have a single row, so the count alone would be satisfied by the first one. The
    // text starting with "Page 2" shows that the document's own hits have replaced it.
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 1 && results->item(0)->data(Qt::UserRole + 7) == 0
                                             && rowText().startsWith(QStringLiteral("<small>Page 2")); },
                                std::chrono::seconds(20)));
    ASSERT_TRUE(test::spinUntil(thumbnailShown, std::chrono::seconds(20)));
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    emit results->itemActivated(results->item(0));
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(window->isDocumentShown());

    // The history keeps the text; clearing the field shows the list again.
    EXPECT_EQ(defaults->object(QStringLiteral("searchhistories")).toStringList(), QStringList{QStringLiteral("STRASSE")});
    // An empty field ends the search, and the result list is hidden without any further command.
    field->clear();
    EXPECT_FALSE(results->isVisible());
}

// Three of the four pages hold the word in different case and the second does not. The hits are
// therefore on pages 1, 3 and 4, and the page shown for a hit differs from its place in the list.
TEST_F(NotesLibraryTest, SearchInTheOpenNoteListsMatchesWhileTypingAndStepsThroughItsHits)
{
    makeWindow();
    const QString path = dir.filePath(QStringLiteral("Tides.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makeTextPdf({fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("the tide comes in")}}},
                                           fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("nothing here")}}},
                                           fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("a Tide table")}}},
                                           fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("TIDE again")}}}}));
    }
    picked = {path};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 1 && window->pendingImports() == 0; }));
    ASSERT_TRUE(window->isDocumentShown()) << "the imported note is open";

    // "Search" from the open note: the screen slides up scoped to that note.
    window->performAction(MenuAction::Search);
    auto *screen = window->findChild<QWidget *>(QStringLiteral("searchScreen"));
    ASSERT_TRUE(screen);
    // The screen is visible while it is still sliding, so its y position has to reach 0 as well.
    ASSERT_TRUE(test::spinUntil([&] { return screen->isVisible() && screen->y() == 0; }));
    auto *thisNote = window->findChild<QToolButton *>(QStringLiteral("searchScope1"));
    ASSERT_TRUE(thisNote);
    // Opened from a note, the search starts limited to that note without the test choosing the
    // scope.
    EXPECT_TRUE(thisNote->isChecked());

    // Typing lists the matches at once, with their page.
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("searchField"));
    auto *results = window->findChild<QListWidget *>(QStringLiteral("searchResults"));
    field->setText(QStringLiteral("tide"));
    const auto rowText = [&](int row) {
        auto *label = qobject_cast<QLabel *>(results->itemWidget(results->item(row)));
        return label ? label->text() : QString();
    };
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 3; }, std::chrono::seconds(20)));
    EXPECT_TRUE(rowText(0).contains(QStringLiteral("Page:  1"))) << rowText(0).toStdString();
    // Row 2 stands for page 4: the number is the page's and not the row's.
    EXPECT_TRUE(rowText(2).contains(QStringLiteral("Page:  4"))) << rowText(2).toStdString();

    // Return lists the hits to step through: no wrapping, the count between the buttons.
    emit field->returnPressed();
    auto *previous = window->findChild<QToolButton *>(QStringLiteral("searchPrevious"));
    auto *next = window->findChild<QToolButton *>(QStringLiteral("searchNext"));
    auto *count = window->findChild<QLabel *>(QStringLiteral("searchCount"));
    // The list made while typing had three rows too, so the count label is what tells that the
    // hits to step through have arrived.
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 3 && count->text() == QStringLiteral("3"); },
                                std::chrono::seconds(20)));
    EXPECT_TRUE(previous->isVisible() && next->isVisible());
    EXPECT_FALSE(previous->isEnabled() || next->isEnabled()) << "until a hit is chosen";
    emit results->itemActivated(results->item(0));
    // At the first of three hits there is nothing before it, so just the button for the next one
    // works.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    next->click();
    EXPECT_EQ(results->currentRow(), 1);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    next->click();
    EXPECT_EQ(results->currentRow(), 2);
    EXPECT_FALSE(next->isEnabled()) << "the last hit";
    // The button is disabled at the last hit and a click on a disabled button does nothing, so the
    // row stays 2 and does not go round to 0.
    next->click();
    EXPECT_EQ(results->currentRow(), 2) << "no wrapping";
    // Two steps back, from row 2 through 1 to 0.
    previous->click();
    previous->click();
    EXPECT_EQ(results->currentRow(), 0);
    EXPECT_FALSE(previous->isEnabled());
    testsupport::settleLayout(window.get());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("inkwarden-search-hits-%1").arg(theme));
    });

    // Choosing a match of the list made while typing opens its page and closes the search.
    field->setText(QStringLiteral("tid"));
    // "tid" matches the same three pages, so the count is no sign of a new search; the text of row
    // 1, which names page 3, is awaited too.
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 3 && rowText(1).contains(QStringLiteral("Page:  3")); },
                                std::chrono::seconds(20)));
    emit results->itemActivated(results->item(1));
    ASSERT_TRUE(test::spinUntil([&] { return !screen->isVisible(); }));
    EXPECT_TRUE(window->isDocumentShown());
    // "tid" was typed and a match was chosen, but Return was not pressed for it, so "tide" is
    // still the single entry.
    EXPECT_EQ(defaults->object(QStringLiteral("searchhistories")).toStringList(), QStringList{QStringLiteral("tide")})
        << "only submitted texts are remembered";
}

// While the open document's import still stores its pages, the search typed in the list reads the
// import's copy the editor shows, not the slices.
TEST_F(NotesLibraryTest, SearchInTheOpenNoteWhileItsPagesAreStoredReadsTheImportsCopy)
{
    makeWindow();
    const QString path = dir.filePath(QStringLiteral("Currents.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The stored document has one page without the word. A hit on page 2 can therefore come
        // from nowhere but the bytes set below.
        file.write(fixtures::makeTextPdf({fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("nothing here")}}}}));
    }
    picked = {path};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 1 && window->pendingImports() == 0; }));
    ASSERT_TRUE(window->openNoteRecordName());
    // `openNoteRecordName` is dereferenced after the ASSERT has shown that it holds a name.
    auto note = persistence::fetchObjectByRecordName<persistence::Note>(*window->openNoteRecordName(), context());
    ASSERT_TRUE(note);
    // The note as it stands while its import writes the slices: only the copy holds the tide.
    const std::optional<QString> storedToken = note->pdftoken();
    // Puts the note by hand into the state of an import under way: the loading token in place of
    // its own, and the bytes of a whole document held in memory.
    note->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    note->preOpenedPDFBytes = fixtures::makeTextPdf({fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("calm")}}},
                                                    fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("the tide turns")}}}});

    window->performAction(MenuAction::Search);
    auto *screen = window->findChild<QWidget *>(QStringLiteral("searchScreen"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(test::spinUntil([&] { return screen->isVisible() && screen->y() == 0; }));
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("searchField"));
    auto *results = window->findChild<QListWidget *>(QStringLiteral("searchResults"));
    field->setText(QStringLiteral("tide"));
    ASSERT_TRUE(test::spinUntil([&] { return results->count() == 1; }, std::chrono::seconds(20)));
    auto *label = qobject_cast<QLabel *>(results->itemWidget(results->item(0)));
    ASSERT_TRUE(label);
    // Page 2 exists in the copy alone, which settles which of the two documents was read.
    EXPECT_TRUE(label->text().contains(QStringLiteral("Page:  2"))) << label->text().toStdString();

    // The note gets its own token back and the copy is dropped, so the window is taken down over
    // an ordinary note.
    note->setPdftoken(storedToken);
    note->preOpenedPDFBytes.clear();
}

}  // namespace
}  // namespace mainwindow

namespace mainwindow {
namespace {

// Clicks at four places of a row. What a click does depends on its distance from the right edge,
// so the cases are written as the row's width minus a distance.
TEST_F(NotesLibraryTest, ARowOpensOnAClickLeftOfItsControlsStripAndItsMoreButtonOpensItsMenu)
{
    makeWindow();
    auto *pane = dynamic_cast<DocumentListPane *>(window->libraryPane());
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(pane && list);
    picked = {writePdf(QStringLiteral("Minutes.pdf")), writePdf(QStringLiteral("Budget.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 2 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 2; }));
    list->clearSelection();
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    // Distances from the right edge: 15 hits the more button, 55 the strip beside it, and 75 is
    // already the part that selects and opens.
    const int width = list->visualItemRect(list->item(1)).width();

    // The strip left of the more button: neither selected nor opened.
    clickRow(list, 1, width - 55);
    // Opening reports back later, so a short wait is needed before an empty `opened` means that
    // nothing was opened.
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // The more button: the row's commands (the notes flavour publishes to its community), the selection
    // left as it was, nothing opened.
    const QStringList entries = menuShownBy([&] { clickRow(list, 1, width - 15); });
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Upload"), QStringLiteral("Duplicate"), QStringLiteral("Delete")}));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // Just left of the strip the click selects the row and opens its note at its first page.
    clickRow(list, 1, width - 75);
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, list->item(1)->data(Qt::UserRole).toString());
    // The selection is checked as well as the opened note, since both come from the same click.
    EXPECT_TRUE(list->item(1)->isSelected());

    // Ctrl adds a row to the selection without opening it.
    opened.clear();
    clickRow(list, 0, 20, Qt::ControlModifier);
    test::spinFor(std::chrono::milliseconds(50));
    // Row 1 is still selected from the plain click, and Ctrl adds row 0 to it.
    EXPECT_EQ(list->selectedItems().size(), 2);
    EXPECT_TRUE(opened.isEmpty());

    // While the search screen covers the list a click opens nothing.
    pane->showSearch(false);
    clickRow(list, 0, 20);
    // The same click without a modifier would open the note if the search screen were not over the
    // list.
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(opened.isEmpty());
}

// After a PDF page's text of the menu font's pixel size was drawn, the style draws menu titles larger
// than the menu measured them: the list's row menu and the sidebar's menu are fitted and draw every
// title whole.
TEST_F(NotesLibraryTest, TheRowAndSidebarMenusDrawEveryTitleWholeWhenTheStyleDrawsLarger)
{
    // Set up before the window and its menus and kept for the whole test, so both menus are
    // measured and drawn under it.
    testsupport::LargerDrawnMenus larger(10.75);
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(tree && list);
    picked = {writePdf(QStringLiteral("Minutes.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 1 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));
    const QList<QTreeWidgetItem *> folders = tree->findItems(QStringLiteral("Folders"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(folders.isEmpty());

    // The two menus are opened through the views' own context-menu signal, with the centre of a
    // row as the position.
    const struct {
        const char *name;
        std::function<void()> show;
    } menus[] = {
        {"row", [&] { emit list->customContextMenuRequested(list->visualItemRect(list->item(0)).center()); }},
        {"sidebar", [&] { emit tree->customContextMenuRequested(tree->visualItemRect(folders.first()).center()); }},
    };
    for (const auto &menu : menus) {
        SCOPED_TRACE(menu.name);
        // Stays unset until a menu has been examined. That keeps "no menu came up" apart from an
        // empty list, which means that no title was cut.
        std::optional<QStringList> cut;
        bool larger = false;
        QTimer checker;
        checker.setInterval(20);
        // Runs from within the open menu's event loop and takes its readings before it closes the
        // menu, because `show` returns when the menu is gone.
        QObject::connect(&checker, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!shown || !shown->isVisible())
                return;
            larger = testsupport::LargerDrawnMenus::drawsLarger(*shown);
            cut = testsupport::cutMenuTitles(*shown);
            shown->close();
        });
        checker.start();
        menu.show();
        ASSERT_TRUE(cut.has_value());
        // Confirms that the style really drew larger in this menu; otherwise whole titles would
        // prove nothing about the fitting.
        EXPECT_TRUE(larger);
        EXPECT_EQ(*cut, QStringList());
    }
}

// The folder "Work" is empty and "All Notes" has one note, so the length of the list, 0 or 1,
// tells which of them is shown.
TEST_F(NotesLibraryTest, ChoosingAFolderWhileANoteIsOpenClosesTheNoteThenShowsTheFolder)
{
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(tree && list);
    makeFolder(QStringLiteral("Work"), 1);
    ASSERT_TRUE(save());
    ASSERT_TRUE(test::spinUntil([&] { return folderRow(tree, QStringLiteral("Work")); }));
    picked = {writePdf(QStringLiteral("Minutes.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 1 && window->pendingImports() == 0 && window->isDocumentShown(); }));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));
    // The tree, the list and the open note; two views are left once the note has gone.
    ASSERT_EQ(window->paneStack().views().size(), 3u);

    // The note slides away first; the folder's list shows once it has gone.
    tree->setCurrentItem(folderRow(tree, QStringLiteral("Work")));
    // Still the row of the list shown before, since the empty folder would give 0.
    EXPECT_EQ(list->count(), 1) << "not before the note pane has gone";
    ASSERT_TRUE(test::spinUntil([&] { return window->paneStack().views().size() == 2u; }));
    EXPECT_FALSE(window->isDocumentShown());
    EXPECT_EQ(list->count(), 0);

    // With the tree and the list alone, "All Notes" shows at once.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(window->paneStack().views().size(), 2u);

    // A second choice while the note still slides away is the one shown when it has gone.
    window->libraryPane()->reload();
    emit list->itemActivated(list->item(0));
    ASSERT_TRUE(test::spinUntil([&] { return window->isDocumentShown(); }));
    tree->setCurrentItem(folderRow(tree, QStringLiteral("Work")));
    // Chosen at once after "Work", before the event loop has run again, so the first choice is
    // still waiting for the note to leave.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    ASSERT_TRUE(test::spinUntil([&] { return window->paneStack().views().size() == 2u; }));
    // A while longer than the slide itself, so that a late display of the first choice, with its
    // empty list, would be caught.
    test::spinFor(std::chrono::milliseconds(400));
    EXPECT_EQ(list->count(), 1) << "all notes, chosen last";
    EXPECT_FALSE(window->isDocumentShown());
    EXPECT_FALSE(window->paneStack().isAnimating());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(NotesLibraryTest, AFileOpenedFromTheListHasItsRowSelectedAndTheListsLeftEdgeDragsThePane)
{
    makeWindow();
    auto *pane = dynamic_cast<DocumentListPane *>(window->libraryPane());
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(pane && list);
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    // Goes to the list pane directly and not through the window's menu action, the way used in
    // most of the other tests.
    pane->importFiles({writePdf(QStringLiteral("Minutes.pdf")), writePdf(QStringLiteral("Budget.pdf"))});
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    // The selection can follow a moment after the note has opened, so it is awaited together with
    // the two rows.
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 2 && !list->selectedItems().isEmpty(); }));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().first()->data(Qt::UserRole).toString(), opened);
    EXPECT_TRUE(list->selectedItems().first()->text().startsWith(QStringLiteral("Budget")))
        << "the last file picked is the one opened";

    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();
    PaneStack &stack = window->paneStack();
    ASSERT_EQ(stack.views().size(), 2u);
    // The resting left edge of the list's pane, from which the points of both drags are measured.
    const double left = stack.views()[1].leftValue;
    // A mostly vertical drag 10 points inside the list's left edge moves the pane; 200 points in it does not.
    for (const auto &[inside, moves] : {std::pair{10.0, true}, std::pair{200.0, false}}) {
        const QPointF from(left + inside, 300);
        stack.handlePan(PanPhase::Began, from, {2, 30});
        // The pointer goes 2 across and 30 down, so it is the starting point and not the direction
        // that decides whether the pane is taken along.
        stack.handlePan(PanPhase::Changed, from + QPointF(2, 30), {2, 30});
        EXPECT_EQ(stack.isDragging(), moves) << inside;
        // Cancelled and brought to rest, so the second round starts from the same position as the
        // first.
        stack.handlePan(PanPhase::Cancelled, from + QPointF(2, 30), {2, 30});
        stack.animationFinished();
    }
}

// Records what the window asks of sharing with other people.
class RecordingPeopleSharing : public PeopleSharingServices {
public:
    void addPeople(const std::shared_ptr<persistence::Note> &note) override
    {
        added << note->recordName().value_or(QString());
    }
    // Answers before it returns, with `stopWorks` as the result, so a test chooses between success
    // and failure without a real service.
    void stopSharing(const std::shared_ptr<persistence::Note> &note, std::function<void(bool)> done) override
    {
        stopped << note->recordName().value_or(QString());
        done(stopWorks);
    }
    QStringList added;
    QStringList stopped;
    // Set to false before the menu is used to take the failing path.
    bool stopWorks = true;
};

// Opens the same row menu in four situations: without a sharing service, with one, for a deletion,
// and in the Trash. The titles are compared in full, so an extra entry or another order fails too.
TEST_F(NotesLibraryTest, TheMoreButtonOffersTheNotesCommandsAndDuplicatesIntoItsFolder)
{
    RecordingPeopleSharing sharing;
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(tree && list);
    auto work = makeFolder(QStringLiteral("Work"), 1);
    ASSERT_TRUE(save());
    ASSERT_TRUE(test::spinUntil([&] { return folderRow(tree, QStringLiteral("Work")) != nullptr; }));
    tree->setCurrentItem(folderRow(tree, QStringLiteral("Work")));
    picked = {writePdf(QStringLiteral("Minutes.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 1 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));
    const QString original = list->item(0)->data(Qt::UserRole).toString();
    // Returns a function that clicks the more button. The row number is copied, since the
    // parameter is gone by then, and the row's width is read at the click, when the list may have
    // changed.
    const auto moreButton = [&](int row) {
        return [&, row] { clickRow(list, row, list->visualItemRect(list->item(row)).width() - 15); };
    };

    // Without a sharing service neither sharing entry is offered; Duplicate files a copy beside the note.
    EXPECT_EQ(chooseInMenu(moreButton(0), QStringLiteral("Duplicate")),
              (QStringList{QStringLiteral("Upload"), QStringLiteral("Duplicate"), QStringLiteral("Delete")}));
    // The copy's row can appear before its save has ended, so the pending saves are awaited before
    // the store is read.
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 2 && manager->pendingSaves() == 0; }));
    QStringList names;
    for (const auto &note : allNotes()) {
        names << note->recordName().value_or(QString());
        EXPECT_EQ(note->parenttag(), work->recordName()) << "the copy is filed in the same folder";
    }
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names.contains(original));
    // The copy's record name begins with the original's, a check the original itself passes
    // trivially.
    for (const QString &name : names)
        EXPECT_TRUE(name.startsWith(original)) << name.toStdString();
    // The copy has no saved thumbnail: its row draws the first page, which fills the cover as the
    // original's does (a page drawn for the screen once landed small in the cover's corner).
    ASSERT_TRUE(test::spinUntil([&] { return !list->item(0)->icon().isNull() && !list->item(1)->icon().isNull(); }));
    for (int row = 0; row < 2; ++row) {
        const QIcon icon = list->item(row)->icon();
        const QImage cover = icon.pixmap(icon.availableSizes().value(0)).toImage();
        // Four pixels in from the lower right corner. A page drawn small in the upper left corner
        // would leave this pixel off its paper, so it would not be near white.
        const QColor inside = cover.pixelColor(cover.width() - 4, cover.height() - 4);
        EXPECT_GT(inside.lightness(), 240) << "row " << row << ": the page fills its cover";
    }

    // With one, "Add People" is offered for every note and hands the note to the service.
    window->setPeopleSharingServices(&sharing);
    EXPECT_EQ(chooseInMenu(moreButton(0), QStringLiteral("Add People")),
              (QStringList{QStringLiteral("Add People"), QStringLiteral("Upload"), QStringLiteral("Duplicate"), QStringLiteral("Delete")}));
    ASSERT_TRUE(test::spinUntil([&] { return sharing.added.size() == 1; }));
    // Clicked in row 0 of a list that now holds two notes, and the service must be given that
    // row's note.
    EXPECT_EQ(sharing.added.first(), list->item(0)->data(Qt::UserRole).toString());

    // In the Trash: "Recover" instead of "Duplicate".
    defaults->setObject(QStringLiteral("donotshowdeletenote"), true);
    // The setting above turns the confirmation off, so the note is in the Trash without a question
    // to answer.
    chooseInMenu(moreButton(0), QStringLiteral("Delete"));
    window->findChild<QToolButton *>(QStringLiteral("trashButton"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));
    EXPECT_EQ(chooseInMenu(moreButton(0), QStringLiteral("Recover")),
              (QStringList{QStringLiteral("Add People"), QStringLiteral("Upload"), QStringLiteral("Recover"), QStringLiteral("Delete")}));
    ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0 && allNotes().size() == 2; }));
    // Both notes must be out of the Trash: the one recovered, and the one that was not deleted.
    for (const auto &note : allNotes())
        EXPECT_NE(note->parenttag(), QString::fromLatin1(persistence::kTrashRecordName));
    // `sharing` is a local of this test and the window lives on until TearDown, so the window's
    // pointer to it is taken back first.
    window->setPeopleSharingServices(nullptr);
}

// Makes a note that counts as a share owned by the user, so the menu has the extra entry, and lets
// the service fail so that the window has to tell the user.
TEST_F(NotesLibraryTest, StopSharingIsOfferedForTheUsersOwnShareAndReportsAFailure)
{
    RecordingPeopleSharing sharing;
    sharing.stopWorks = false;
    auto &ctx = context();
    auto shareRoot = ctx.insertNewObject<persistence::Note>();
    shareRoot->setRecordName(foundation::newRecordName(persistence::Note::entityName()));
    shareRoot->setName(QStringLiteral("Shared plan"));
    ASSERT_TRUE(ctx.assignObject(shareRoot, manager->sharedPersistentStore()).ok());
    shareRoot->setRecordID(false);
    ASSERT_TRUE(save());
    // A precondition: the entry looked for below depends on this state, and a wrong set-up would
    // otherwise look like a fault of the menu.
    ASSERT_EQ(shareRoot->sharingState(), persistence::SharingState::OwnedShareRoot);
    makeWindow();
    window->setPeopleSharingServices(&sharing);
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));

    const QStringList offered = chooseInMenu(
        [&] { clickRow(list, 0, list->visualItemRect(list->item(0)).width() - 15); }, QStringLiteral("Stop Sharing"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Add People"), QStringLiteral("Stop Sharing"), QStringLiteral("Upload"),
                                    QStringLiteral("Duplicate"), QStringLiteral("Delete")}));
    ASSERT_TRUE(test::spinUntil([&] { return !sharing.stopped.isEmpty(); }));
    EXPECT_EQ(sharing.stopped, QStringList{*shareRoot->recordName()});
    // Exactly one message: the failure is neither passed over in silence nor reported twice.
    EXPECT_EQ(alerts, QStringList{QString::fromLatin1(kStopSharingFailedMessage)});
    window->setPeopleSharingServices(nullptr);
}

// Three ways to add a document while the list shows something that is no place for it: a new note
// from a tag, a file picked in the list pane from the Trash, and the window's own import from the
// Trash.
TEST_F(NotesLibraryTest, ANewNoteOrImportAskedForInTheTrashOrATagWaitsForAllNotes)
{
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    auto *pane = dynamic_cast<DocumentListPane *>(window->libraryPane());
    ASSERT_TRUE(tree && list && pane);
    // A function and not a pointer, because the row is replaced whenever the sidebar is rebuilt.
    auto allNotesRow = [&] { return tree->topLevelItem(0)->child(0); };
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });

    // From a tag list: all notes first, "All Notes" marked, the note made 0.3 s later among all notes.
    picked = {writePdf(QStringLiteral("Tagged.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports == 1 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();
    ASSERT_EQ(allNotes().size(), 1);
    defaults->setString(QStringLiteral("alltags"),
                        search::TagManager::serializeTags({{QStringLiteral("Urgent"), {{*allNotes().first()->recordName(), 0}}}}));
    // The folder plays no further part. Saving it changes the library, and the rebuild that
    // follows makes the sidebar read the tag set just above.
    makeFolder(QStringLiteral("Work"), 1);
    ASSERT_TRUE(save());
    ASSERT_TRUE(test::spinUntil([&] { return tree->topLevelItem(1) && tree->topLevelItem(1)->childCount() == 1; }));
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    ASSERT_TRUE(pane->model().isTagOpened());
    opened.clear();
    window->findChild<QToolButton *>(QStringLiteral("newNote"))->click();
    // The list switches within the click itself; just the making of the note is put off.
    EXPECT_FALSE(pane->model().isTagOpened());
    EXPECT_TRUE(allNotesRow()->isSelected());
    // Half of the 0.3 seconds, so the list has switched while the note does not exist yet.
    test::spinFor(std::chrono::milliseconds(150));
    EXPECT_EQ(allNotes().size(), 1) << "the note waits until the list has switched";
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    ASSERT_EQ(allNotes().size(), 2);
    auto made = persistence::fetchObjectByRecordName<persistence::Note>(opened, context());
    ASSERT_TRUE(made);
    // Neither the tag nor a folder has claimed it: the note is filed at the top level.
    EXPECT_EQ(made->parenttag().value_or(QString()), QString());
    window->performAction(MenuAction::CloseDocument);
    window->paneStack().animationFinished();

    // From the Trash a picked file waits the same way and lands among all notes.
    window->findChild<QToolButton *>(QStringLiteral("trashButton"))->click();
    ASSERT_TRUE(pane->model().isTrash());
    const int importsBefore = imports;
    pane->importFiles({writePdf(QStringLiteral("Minutes.pdf"))});
    EXPECT_FALSE(pane->model().isTrash());
    EXPECT_TRUE(allNotesRow()->isSelected());
    test::spinFor(std::chrono::milliseconds(150));
    // Compared with the number noted before, because `imports` still counts the file from the
    // first part.
    EXPECT_EQ(imports, importsBefore);
    EXPECT_EQ(allNotes().size(), 2);
    // The two notes from before and the picked file.
    ASSERT_TRUE(test::spinUntil([&] { return allNotes().size() == 3 && window->pendingImports() == 0; }));

    // A file the window imports while the Trash is shown (the menu, a drop) is never filed in the Trash.
    manager->factories().trashFolder(context());
    // The Trash folder is made and saved first, so there really is a folder the import could be
    // filed in by mistake.
    ASSERT_TRUE(save());
    window->findChild<QToolButton *>(QStringLiteral("trashButton"))->click();
    ASSERT_TRUE(pane->model().isTrash());
    picked = {writePdf(QStringLiteral("Budget.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return allNotes().size() == 4 && window->pendingImports() == 0; }));
    // Goes over all four notes, so the earlier ones are checked along with the last import.
    for (const auto &note : allNotes())
        EXPECT_NE(note->parenttag(), QString::fromLatin1(persistence::kTrashRecordName));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
}

// Takes the drag data straight from the list's model, without a real drag, for one row and then
// for two.
TEST_F(NotesLibraryTest, ADraggedRowCarriesItsRecordNameAndTheActivityThatOpensItsNote)
{
    makeWindow();
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(list);
    picked = {writePdf(QStringLiteral("Minutes.pdf")), writePdf(QStringLiteral("Budget.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 2 && window->pendingImports() == 0 && list->count() == 2; }));
    const QString first = list->item(0)->data(Qt::UserRole).toString();
    const QString second = list->item(1)->data(Qt::UserRole).toString();
    QAbstractItemModel *model = list->model();
    const QString activityType = QString::fromLatin1(librarytree::kOpenPageActivityMimeType);

    // `mimeData` hands over an object the caller owns, hence the smart pointer.
    std::unique_ptr<QMimeData> one(model->mimeData({model->index(0, 0)}));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text(), first);
    const auto activity = librarytree::decodeOpenPageActivity(one->data(activityType));
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->recordName, first);
    // The first page, counted from 0: a row of an ordinary list stands for the note from its
    // beginning.
    EXPECT_EQ(activity->index, 0);

    std::unique_ptr<QMimeData> both(model->mimeData({model->index(0, 0), model->index(1, 0)}));
    ASSERT_TRUE(both);
    // One record name per line, the same form in which the sidebar's tree takes notes dropped on a
    // folder.
    EXPECT_EQ(both->text(), first + QLatin1Char('\n') + second);
    EXPECT_FALSE(both->hasFormat(activityType)) << "several notes name no one page to open";
}
// The note is put straight into the store before the window is made, so its row comes from the
// first reading of the library and no import is needed.
TEST_F(NotesLibraryTest, UploadWhileSignedOutAsksToSignInAndOpensNoCommunity)
{
    auto &ctx = context();
    auto note = ctx.insertNewObject<persistence::Note>();
    note->setRecordName(foundation::newRecordName(persistence::Note::entityName()));
    note->setName(QStringLiteral("Lecture notes"));
    ASSERT_TRUE(ctx.assignObject(note, manager->sharedPersistentStore()).ok());
    note->setRecordID(false);
    ASSERT_TRUE(save());
    makeWindow();
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(test::spinUntil([&] { return list->count() == 1; }));

    chooseInMenu([&] { clickRow(list, 0, list->visualItemRect(list->item(0)).width() - 15); }, QStringLiteral("Upload"));
    ASSERT_TRUE(test::spinUntil([&] { return !alerts.isEmpty(); }));
    // The whole list of alerts is compared, so the request to sign in must be the only thing said.
    EXPECT_EQ(alerts, QStringList{QString::fromLatin1(kCommunitySignInMessage)});
    // The alert has already come, so a community window opened in the same course would be found
    // here.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("communitywindow")), nullptr);
}

}  // namespace
}  // namespace mainwindow
