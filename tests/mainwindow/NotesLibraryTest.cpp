#include "ImportFixture.h"

#include "Screenshot.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/DocumentListPane.h"
#include "mainwindow/panes/FolderTreePane.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/library/Filing.h"
#include "platform/foundation/RecordName.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/PdfFixtures.h"
#include "search/TagManager.h"

#include <QFile>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace mainwindow {
namespace {

// The notes flavour's window over a library with folders and notes made by the test.
class NotesLibraryTest : public ManagerFixture {
public:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("notes-library-test"), dir.path());
    }
    void TearDown() override
    {
        window.reset();
        ManagerFixture::TearDown();
    }

    void makeWindow()
    {
        window = std::make_unique<MainWindow>(app::notesFlavour(), *manager, *defaults);
        WindowPrompts prompts;
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        prompts.pickFiles = [this] { return picked; };
        window->setPrompts(prompts);
        QObject::connect(window.get(), &MainWindow::importFinished, window.get(), [this](const ImportOutcome &) { ++imports; });
        window->resize(1200, 800);
        window->show();
        testsupport::settleLayout(window.get());
    }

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

    bool save()
    {
        std::optional<bool> saved;
        manager->saveBackgroundManagedObjectContext(manager->mainThreadManagedObjectContext(), false, {}, {},
                                                    [&](const persistence::Result<void> &r) { saved = r.ok(); });
        return test::spinUntil([&] { return saved.has_value() && manager->isPrivateObjectSaving() == 0; }) && *saved;
    }

    QString writePdf(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(2)));
        return path;
    }

    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    QStringList alerts;
    QStringList picked;
    int imports = 0;
};

QStringList rowTexts(QTreeWidgetItem *top)
{
    QStringList texts;
    for (int i = 0; i < top->childCount(); ++i)
        texts << top->child(i)->text(0) + QLatin1Char('=') + top->child(i)->text(1);
    return texts;
}

TEST_F(NotesLibraryTest, TheSidebarOpensFolderListsAndARowOpensItsNote)
{
    makeWindow();
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("folderTree"));
    auto *list = window->findChild<QListWidget *>(QStringLiteral("documents"));
    ASSERT_TRUE(tree && list);

    picked = {writePdf(QStringLiteral("Minutes.pdf")), writePdf(QStringLiteral("Budget.pdf")),
              writePdf(QStringLiteral("Recipes.pdf"))};
    window->performAction(MenuAction::BtnAddPDF);
    ASSERT_TRUE(test::spinUntil([&] { return imports >= 3 && window->pendingImports() == 0; }));
    window->performAction(MenuAction::CloseDocument);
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
        const auto &target = name.startsWith(QLatin1String("Recipes")) ? home : work;
        persistence::moveToFolder(*manager, note, target, context());
    }
    ASSERT_TRUE(save());

    // The tree follows the store: counts by folder, "All Notes" the three documents.
    QTreeWidgetItem *folders = tree->topLevelItem(0);
    ASSERT_TRUE(test::spinUntil([&] { return folders->childCount() == 3; }));
    ASSERT_TRUE(test::spinUntil([&] { return rowTexts(tree->topLevelItem(0)).contains(QStringLiteral("Work=2")); }));
    folders = tree->topLevelItem(0);
    EXPECT_EQ(rowTexts(folders), (QStringList{QStringLiteral("All Notes=3"), QStringLiteral("Work=2"), QStringLiteral("Home=1")}));
    EXPECT_TRUE(folders->child(0)->isSelected());
    EXPECT_EQ(list->count(), 3);

    // Selecting a folder lists its notes; a row opens its note through the window.
    tree->setCurrentItem(folders->child(1));
    EXPECT_EQ(list->count(), 2);
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    list->setCurrentRow(1);
    emit list->itemActivated(list->item(1));
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(window->isDocumentShown());
    const QString openedRow = list->item(1)->text();
    EXPECT_EQ(opened, list->item(1)->data(Qt::UserRole).toString());

    // A reload keeps the open note's row selected, the sidebar keeps its folder.
    makeFolder(QStringLiteral("Archive"), 0);
    ASSERT_TRUE(save());
    ASSERT_TRUE(test::spinUntil([&] { return tree->topLevelItem(0)->childCount() == 4; }));
    EXPECT_TRUE(tree->topLevelItem(0)->child(1)->isSelected());
    window->libraryPane()->reload();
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
    EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("page 2")));
    opened.clear();
    emit list->itemActivated(list->item(0));
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, list->item(0)->data(Qt::UserRole).toString());
}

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
    testsupport::settleLayout(window.get());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("inkwarden-new-notebook-%1").arg(theme));
    });
}

}  // namespace
}  // namespace mainwindow
