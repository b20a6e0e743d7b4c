// Sharing from the library's own menus in real windows on an X server, two programs and one record
// service. The PDF flavour: a folder is shared through its grid cell's "Add People", the other account
// accepts and later leaves through its cell's "Leave Sharing", and the owner ends it with "Stop
// Sharing", after which the folder is private again and there once. The notes flavour: a note shared
// through its row's context menu, edited on both sides, and stopped from the same menu, which takes the
// other account's copy. Screenshots `sharingwindow-*`, light and dark.
#include "SharingWindowFixture.h"

#include "library/IconGridModel.h"
#include "library/IconViewController.h"
#include "library/LibraryGridView.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QListWidget>

namespace mainwindow {
namespace {

using namespace sharingwindow;

// Where a machine keeps the items named `name`: how many in its own store and how many in the shared one.
struct Placement {
    int own = 0;
    int shared = 0;
    bool operator==(const Placement &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Placement &placed)
{
    return out << "own " << placed.own << ", shared " << placed.shared;
}

Placement placementOf(AccountWindow &account, const QString &entity, const QString &name)
{
    Placement placed;
    account.read([&](store::ManagedObjectContext &context) {
        const auto predicate = persistence::predicateFor(QStringLiteral("name = %@"), {name});
        placed.own = int(persistence::fetchObjects(entity, predicate, context, account.manager->cloudPersistentStore()).size());
        placed.shared = int(persistence::fetchObjects(entity, predicate, context, account.manager->sharedPersistentStore()).size());
    });
    return placed;
}

class SharingGridMenusTest : public SharingWindowFixture {
protected:
    library::IconViewController *grid(AccountWindow &account) { return account.window->findChild<library::IconViewController *>(); }

    int gridIndex(AccountWindow &account, const QString &title)
    {
        const auto &items = grid(account)->model().items();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->title == title)
                return i;
        return -1;
    }

    // Opens the menu of the grid cell titled `title` with its menu button and chooses `entry`.
    void chooseFromCell(AccountWindow &account, const QString &title, const QString &entry)
    {
        int index = -1;
        ASSERT_TRUE(test::spinUntil([&] { return (index = gridIndex(account, title)) >= 0; }, 60000)) << "no cell " << title.toStdString();
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(account.window->winId())}, 300);
        library::LibraryGridView &view = grid(account)->gridView();
        chooseMenuEntrySoon(account.window.get(), entry);
        clickAt(view.viewport()->mapToGlobal(view.menuButtonRect(index).center().toPoint()));
        test::spinFor(1200);
    }
};

TEST_F(SharingGridMenusTest, AFolderIsSharedLeftAndStoppedFromTheGridsMenus)
{
    m_owner.write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner.manager->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("Trip"), context, false, QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_owner.manager->cloudPersistentStore()).ok());
        auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, m_owner.manager->cloudPersistentStore()), context, false);
        note->setName(QStringLiteral("Day 1"));
    });

    // "Add People" on the folder's cell: the sheet invites the other account, which accepts.
    chooseFromCell(m_owner, QStringLiteral("Trip"), QStringLiteral("Add People"));
    const QString invitation = inviteInOpenSheet(m_owner, m_participant.userName, true);
    ASSERT_FALSE(invitation.isEmpty());
    m_owner.window->peopleSharingAdapter()->openSheet()->close();
    EXPECT_EQ(placementOf(m_owner, QStringLiteral("Folder"), QStringLiteral("Trip")), (Placement{0, 1}));
    acceptInWindow(m_participant, invitation);
    EXPECT_TRUE(test::spinUntil([&] { return placementOf(m_participant, QStringLiteral("Note"), QStringLiteral("Day 1")) == Placement{0, 1}; }, 60000))
        << placementOf(m_participant, QStringLiteral("Note"), QStringLiteral("Day 1"));
    ASSERT_TRUE(test::spinUntil([&] { return gridIndex(m_participant, QStringLiteral("Trip")) >= 0; }, 20000));
    shoot(m_participant.window.get(), QStringLiteral("participant-grid"));

    // "Leave Sharing" on the participant's cell: its copy goes, the owner's folder and note stay shared.
    chooseFromCell(m_participant, QStringLiteral("Trip"), QStringLiteral("Leave Sharing"));
    EXPECT_TRUE(test::spinUntil([&] { return gridIndex(m_participant, QStringLiteral("Trip")) < 0; }, 60000));
    EXPECT_EQ(placementOf(m_participant, QStringLiteral("Note"), QStringLiteral("Day 1")), (Placement{0, 0}));
    EXPECT_TRUE(test::spinUntil([&] { return m_owner.idle(); }, 30000));
    EXPECT_EQ(placementOf(m_owner, QStringLiteral("Note"), QStringLiteral("Day 1")), (Placement{0, 1}));

    // "Stop Sharing" on the owner's cell: the folder is private again, once, with its note.
    chooseFromCell(m_owner, QStringLiteral("Trip"), QStringLiteral("Stop Sharing"));
    EXPECT_TRUE(test::spinUntil([&] { return placementOf(m_owner, QStringLiteral("Folder"), QStringLiteral("Trip")) == Placement{1, 0}; }, 60000))
        << placementOf(m_owner, QStringLiteral("Folder"), QStringLiteral("Trip"));
    EXPECT_TRUE(test::spinUntil([&] { return placementOf(m_owner, QStringLiteral("Note"), QStringLiteral("Day 1")) == Placement{1, 0}; }, 60000))
        << placementOf(m_owner, QStringLiteral("Note"), QStringLiteral("Day 1"));
    EXPECT_TRUE(m_owner.alerts.isEmpty()) << m_owner.alerts.join(u'\n').toStdString();
    test::spinFor(500);
    int cells = 0;
    for (const auto &item : grid(m_owner)->model().items())
        cells += item->title == QStringLiteral("Trip");
    EXPECT_EQ(cells, 1);
    shoot(m_owner.window.get(), QStringLiteral("owner-grid-stopped"));
}

class SharingNotesFlavourTest : public SharingWindowFixture {
protected:
    app::Flavour flavour() const override { return app::notesFlavour(); }

    QListWidget *list(AccountWindow &account) { return account.window->findChild<QListWidget *>(QStringLiteral("documents")); }

    QListWidgetItem *row(AccountWindow &account, const QString &recordName)
    {
        QListWidget *documents = list(account);
        for (int i = 0; documents && i < documents->count(); ++i)
            if (documents->item(i)->data(Qt::UserRole).toString() == recordName)
                return documents->item(i);
        return nullptr;
    }

    // A right click on the note's row and `entry` of its context menu.
    void chooseFromRow(AccountWindow &account, const QString &recordName, const QString &entry)
    {
        QListWidgetItem *item = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (item = row(account, recordName)) != nullptr; }, 60000)) << "no row " << recordName.toStdString();
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(account.window->winId())}, 300);
        QListWidget *documents = list(account);
        chooseMenuEntrySoon(account.window.get(), entry);
        clickAt(documents->viewport()->mapToGlobal(documents->visualItemRect(item).center()), 3);
        test::spinFor(1200);
    }

    QStringList strokes(AccountWindow &account, const QString &recordName)
    {
        QStringList seen;
        account.read([&](store::ManagedObjectContext &context) {
            if (auto note = account.note(context, recordName))
                for (const auto &group : note->annotationgroups())
                    for (const auto &annotation : group->annotations())
                        seen << annotation->recordName().value_or(QString());
        });
        seen.sort();
        return seen;
    }

    QString addStroke(AccountWindow &account, const QString &recordName)
    {
        QString made;
        account.write([&](store::ManagedObjectContext &context) {
            auto note = account.note(context, recordName);
            ASSERT_TRUE(note);
            auto &factories = account.manager->factories();
            auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(note, context, false, false, false), context, false);
            stroke->setType(QStringLiteral("/BeautyInk"));
            stroke->setColor(QStringLiteral("0.100@@0.200@@0.300@@1.000"));
            made = *stroke->recordName();
        });
        return made;
    }
};

TEST_F(SharingNotesFlavourTest, ANoteIsSharedEditedOnBothSidesAndStoppedFromItsRowMenu)
{
    QString noteName;
    m_owner.write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner.manager->factories();
        auto note = factories.createNote(factories.availableFolderGroup(nullptr, context, false, m_owner.manager->cloudPersistentStore()), context, false);
        note->setName(QStringLiteral("Day 1"));
        noteName = *note->recordName();
    });
    const QString sharedName = noteName + QStringLiteral("@S");

    chooseFromRow(m_owner, noteName, QStringLiteral("Add People"));
    const QString invitation = inviteInOpenSheet(m_owner, m_participant.userName, true);
    ASSERT_FALSE(invitation.isEmpty());
    shoot(m_owner.window->peopleSharingAdapter()->openSheet(), QStringLiteral("notes-owner-sheet"));
    m_owner.window->peopleSharingAdapter()->openSheet()->close();
    acceptInWindow(m_participant, invitation);
    ASSERT_TRUE(test::spinUntil([&] { return row(m_participant, sharedName) != nullptr; }, 60000)) << "the shared note is not listed";
    shoot(m_participant.window.get(), QStringLiteral("notes-participant-list"));

    // Both edit; each sees the other's stroke by push.
    const QString participantStroke = addStroke(m_participant, sharedName);
    EXPECT_TRUE(test::spinUntil([&] { return strokes(m_owner, sharedName) == QStringList{participantStroke}; }, 60000))
        << strokes(m_owner, sharedName).join(u',').toStdString();
    const QString ownerStroke = addStroke(m_owner, sharedName);
    QStringList both{participantStroke, ownerStroke};
    both.sort();
    EXPECT_TRUE(test::spinUntil([&] { return strokes(m_participant, sharedName) == both; }, 60000))
        << strokes(m_participant, sharedName).join(u',').toStdString();

    // "Stop Sharing" from the owner's row: the other account's copy goes; the owner's note is private
    // again, once, with both strokes.
    chooseFromRow(m_owner, sharedName, QStringLiteral("Stop Sharing"));
    EXPECT_TRUE(test::spinUntil([&] { return placementOf(m_participant, QStringLiteral("Note"), QStringLiteral("Day 1")) == Placement{}; }, 60000))
        << placementOf(m_participant, QStringLiteral("Note"), QStringLiteral("Day 1"));
    EXPECT_TRUE(test::spinUntil([&] { return row(m_participant, sharedName) == nullptr; }, 20000));
    EXPECT_TRUE(test::spinUntil([&] { return placementOf(m_owner, QStringLiteral("Note"), QStringLiteral("Day 1")) == Placement{1, 0}; }, 60000))
        << placementOf(m_owner, QStringLiteral("Note"), QStringLiteral("Day 1"));
    EXPECT_TRUE(m_owner.alerts.isEmpty()) << m_owner.alerts.join(u'\n').toStdString();
    shoot(m_owner.window.get(), QStringLiteral("notes-owner-stopped"));
}

}  // namespace
}  // namespace mainwindow
