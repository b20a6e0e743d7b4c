// The window's people sharing over the sync: "Add People" moves a note of the user's own store into the
// shared store and shares it; a sheet closed before its share exists moves the note back, and so does
// "Stop Sharing", each leaving one copy of the note, private again.
#include "SharingFixture.h"
#include "library/tree/DocumentRowTitle.h"
#include "mainwindow/sharing/PeopleSharingAdapter.h"
#include "mainwindow/sharing/SharingSheet.h"
#include "mainwindow/sharing/SharingSheetModel.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/foundation/RecordName.h"

#include <QPushButton>
#include <QWidget>

namespace {

using namespace sharingtest;

// Works mostly on the owner's account of the two. Its helpers find a note by record name, which
// changes with every move: NAME in the own store becomes NAME@S in the shared store and NAME@S@P
// once moved back.
class PeopleSharingAdapterTest : public TwoAccountsFixture {
protected:
    // A note at the top of the owner's library in its own store; its record name.
    QString privateNote(const QString &name)
    {
        // Returns the record name and not the note, since the note belongs to the context of this
        // write. The name passed in is only the title.
        QString recordName;
        m_owner->write([&](store::ManagedObjectContext &context) {
            auto &factories = m_owner->persistence->factories();
            auto note = factories.createNote(factories.availableFolderGroup(nullptr, context, false, m_owner->persistence->cloudPersistentStore()),
                                             context, false);
            note->setName(name);
            recordName = *note->recordName();
        });
        return recordName;
    }

    // Where the owner's copies of a note are: "cloud:NAME" or "shared:NAME" for each, sorted.
    QStringList copiesOf(const QString &baseName)
    {
        // Searches both stores by prefix, because a moved note keeps its old record name and gains
        // a suffix. An untouched note gives "cloud:", a shared one "shared:@S". A copy left behind
        // by a move would add a second entry, so comparing with a one-element list also proves
        // that there is no duplicate.
        QStringList copies;
        m_owner->read([&](store::ManagedObjectContext &context) {
            for (auto *store : {m_owner->persistence->cloudPersistentStore(), m_owner->persistence->sharedPersistentStore()}) {
                // Passing the store limits the fetch to it, which is how each result can be
                // labelled with its place.
                const auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName BEGINSWITH %@"), {baseName}),
                                                             context, store);
                for (const auto &object : found) {
                    const QString where = store == m_owner->persistence->cloudPersistentStore() ? QStringLiteral("cloud:") : QStringLiteral("shared:");
                    copies << where + std::dynamic_pointer_cast<persistence::CoreObject>(object)->recordName().value_or(QString()).mid(baseName.size());
                }
            }
        });
        copies.sort();
        return copies;
    }

    // Finds a note by its exact record name and gives null unless there is exactly one match, so
    // the name must include any suffix gained by moving.
    std::shared_ptr<persistence::Note> noteIn(store::PersistentStore *store, const QString &recordName)
    {
        std::shared_ptr<persistence::Note> note;
        auto context = m_owner->persistence->newWritingContext();
        context->performAndWait([&] {
            const auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}),
                                                         *context, store);
            if (found.size() == 1)
                note = std::dynamic_pointer_cast<persistence::Note>(found.first());
        });
        // The note is used after this method returns, so the fixture holds on to its context. Each
        // call replaces the one before, so fetch a note right before using it.
        m_keep = context;
        return note;
    }

    // Waits until the adapter has a sheet whose model is no longer busy. That says nothing about
    // success: a share that failed also ends the wait, so callers check ready(). On a timeout the
    // expectation fails and the last sheet seen, or null, is returned.
    mainwindow::SharingSheet *sheetOf(mainwindow::PeopleSharingAdapter &adapter)
    {
        mainwindow::SharingSheet *sheet = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            // Handles pending events on every poll; the sheet and its model need the event loop to
            // make progress.
            test::spinOnce();
            sheet = adapter.openSheet();
            return sheet && !sheet->findChild<mainwindow::SharingSheetModel *>()->busy();
        }, 60s));
        return sheet;
    }

    // Context of the note that noteIn() returned last.
    std::shared_ptr<store::ManagedObjectContext> m_keep;
    // Parent window for the adapters' sheets. As a member it outlives the adapters, which are
    // locals of the tests.
    QWidget m_window;
    // Texts of the alerts raised by the adapters on the owner's side, without their titles.
    QStringList m_alerts;
};

// The service is stopped before people are added, so the note reaches the shared store but its
// share is never made. Closing the sheet must then undo the move.
TEST_F(PeopleSharingAdapterTest, ASheetClosedBeforeItsShareExistsMovesTheNoteBack)
{
    const QString name = privateNote(QStringLiteral("Draft"));
    mainwindow::PeopleSharingAdapter adapter(*m_owner->shares, *m_owner->persistence, &m_window,
                                             [this](const QString &, const QString &message) { m_alerts << message; });
    // The service goes away: the share cannot be made.
    m_service->stop();
    adapter.addPeople(noteIn(m_owner->persistence->cloudPersistentStore(), name));
    mainwindow::SharingSheet *sheet = sheetOf(adapter);
    ASSERT_TRUE(sheet);
    auto *model = sheet->findChild<mainwindow::SharingSheetModel *>();
    EXPECT_FALSE(model->ready());
    EXPECT_FALSE(model->status().isEmpty()) << "the failure is shown";
    // Moving between the stores needs no service, so the note is already in the shared store
    // although its share failed.
    EXPECT_EQ(copiesOf(name), QStringList{QStringLiteral("shared:@S")});
    // Rejecting the sheet while no share exists is what sends the note back.
    sheet->reject();
    // The move back finishes some time after the sheet has closed, so the stores are polled. The
    // note does not get its old record name again: it ends as NAME@S@P.
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return copiesOf(name) == QStringList{QStringLiteral("cloud:@S@P")};
    }, 20s)) << copiesOf(name).join(u' ').toStdString();
}

// A new notebook, whose first paragraph is still empty, is named in the sheet as its row in the list
// names it, not "Untitled".
TEST_F(PeopleSharingAdapterTest, TheSheetNamesANotebookWithoutTextAsItsRowDoes)
{
    QString name;
    m_owner->write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner->persistence->factories();
        auto note = factories.createNote(factories.availableFolderGroup(nullptr, context, false, m_owner->persistence->cloudPersistentStore()),
                                         context, false);
        note->setIsNotebook(true);
        // The notebook's text is built by hand: a block under the note, then a column, a paragraph
        // group and one paragraph without text.
        auto block = context.insertNewObject<persistence::TBlock>();
        block->setRecordName(foundation::newRecordName(persistence::TBlock::entityName()));
        // The block is put into the note's own store before it is linked to the note, so both ends
        // of the link lie in the same store.
        ASSERT_TRUE(context.assignObject(block, m_owner->persistence->cloudPersistentStore()).ok());
        block->setParent(note);
        factories.createParagraph(factories.createParagraphGroup(factories.createColumn(block)));  // empty
        name = *note->recordName();
    });
    m_service->stop();  // the sheet's title is made before the share is asked for
    mainwindow::PeopleSharingAdapter adapter(*m_owner->shares, *m_owner->persistence, &m_window,
                                             [this](const QString &, const QString &message) { m_alerts << message; });
    const auto note = noteIn(m_owner->persistence->cloudPersistentStore(), name);
    ASSERT_TRUE(note);
    // Without this the test could pass through the ordinary name and never reach the fallback.
    ASSERT_EQ(note->displayName(), QString()) << "the notebook has no text to be named by";
    // Taken before people are added, while the note is still where the list would show it.
    const QString rowTitle = librarytree::documentRowTitle(*note);
    ASSERT_FALSE(rowTitle.isEmpty());
    adapter.addPeople(note);
    mainwindow::SharingSheet *sheet = sheetOf(adapter);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Share “%1”").arg(rowTitle));
    sheet->reject();
}

// The full round trip with the service running: share, close the sheet, stop sharing. The note
// ends as a single copy in the owner's own store.
TEST_F(PeopleSharingAdapterTest, StopSharingMovesTheSharedNoteBack)
{
    const QString name = privateNote(QStringLiteral("Plans"));
    mainwindow::PeopleSharingAdapter adapter(*m_owner->shares, *m_owner->persistence, &m_window,
                                             [this](const QString &, const QString &message) { m_alerts << message; });
    adapter.addPeople(noteIn(m_owner->persistence->cloudPersistentStore(), name));
    mainwindow::SharingSheet *sheet = sheetOf(adapter);
    ASSERT_TRUE(sheet);
    auto *model = sheet->findChild<mainwindow::SharingSheetModel *>();
    // Shows the failure text of the model when the share was not made, since everything below
    // depends on it.
    ASSERT_TRUE(model->ready()) << model->status().toStdString();
    EXPECT_EQ(model->share()->rootRecordName, name + QStringLiteral("@S"));
    sheet->accept();  // closed with its share made: the note stays shared
    test::spinOnce();
    EXPECT_EQ(copiesOf(name), QStringList{QStringLiteral("shared:@S")});

    std::optional<bool> stopped;
    // The note has to be fetched anew under its shared name; the old record name no longer matches
    // anything in either store.
    adapter.stopSharing(noteIn(m_owner->persistence->sharedPersistentStore(), name + QStringLiteral("@S")), [&](bool ok) { stopped = ok; });
    // Waits for the callback and the stores together, so the test does not depend on which of them
    // is ready first.
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return stopped.has_value() && copiesOf(name) == QStringList{QStringLiteral("cloud:@S@P")};
    }, 60s)) << copiesOf(name).join(u' ').toStdString();
    EXPECT_EQ(stopped, std::optional<bool>(true));
}

// The colleague's week: a note filed in a folder of the owner's own library is shared read-write, the
// participant adds a stroke and a page, and the owner's "Stop Sharing" (which files the note back into
// the owner's library) tells the participant, whose copy goes without a tombstone.
TEST_F(PeopleSharingAdapterTest, StopSharingAfterTheParticipantsEditsTellsTheParticipant)
{
    QString name;
    m_owner->write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner->persistence->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("Soundings"), context, false, QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_owner->persistence->cloudPersistentStore()).ok());
        // Filed in a folder of the owner's, unlike the notes above, so sharing has to take the
        // note out of a folder and not just from the top of the library.
        auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, m_owner->persistence->cloudPersistentStore()),
                                         context, false);
        note->setName(QStringLiteral("untitled"));  // a notebook is listed by its text, or as handwritten
        note->setIsNotebook(true);
        name = *note->recordName();
    });
    mainwindow::PeopleSharingAdapter owner(*m_owner->shares, *m_owner->persistence, &m_window,
                                           [this](const QString &, const QString &message) { m_alerts << message; });
    // Alerts shown to the participant, each as "title|message", kept apart from the owner's.
    QStringList told;
    QWidget participantWindow;
    // No method of this adapter is called. It has to exist because it is what turns the end of the
    // sharing into an alert for the participant.
    mainwindow::PeopleSharingAdapter participant(*m_participant->shares, *m_participant->persistence, &participantWindow,
                                                 [&](const QString &title, const QString &message) { told << title + u'|' + message; });
    owner.addPeople(noteIn(m_owner->persistence->cloudPersistentStore(), name));
    mainwindow::SharingSheet *sheet = sheetOf(owner);
    ASSERT_TRUE(sheet);
    auto *model = sheet->findChild<mainwindow::SharingSheetModel *>();
    ASSERT_TRUE(model->ready()) << model->status().toStdString();
    // The name of the shared copy, by which the note is found on both accounts from here on.
    const QString shared = model->share()->rootRecordName;
    const TokenAnswer invitation = invite(model->share()->shareName, cloud::SharePermission::ReadWrite);
    ASSERT_TRUE(invitation.error.isEmpty()) << invitation.error.toStdString();
    sheet->accept();
    const ShareAnswer accepted = accept(*m_participant, invitation.token);
    ASSERT_TRUE(accepted.error.isEmpty()) << accepted.error.toStdString();
    // Counts every note in the participant's shared store without a filter; the account starts
    // with none, so 1 means arrived and 0 means removed.
    auto participantHolds = [&] {
        int notes = 0;
        m_participant->read([&](store::ManagedObjectContext &context) {
            notes = int(persistence::fetchObjects(QStringLiteral("Note"), {}, context, m_participant->persistence->sharedPersistentStore()).size());
        });
        return notes;
    };
    // Waiting for idle as well lets the participant's edits start from a finished sync.
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return participantHolds() == 1 && m_participant->idle();
    }, 60s));

    // The participant's stroke and page reach the owner.
    QString stroke;
    m_participant->write([&](store::ManagedObjectContext &context) {
        auto note = m_participant->find<persistence::Note>(context, shared);
        ASSERT_TRUE(note);
        stroke = addStroke(*m_participant, context, note);
        auto &factories = m_participant->persistence->factories();
        auto slice = factories.createPDFSlice(factories.availablePDFSliceGroup(note, context, false, false), context, false);
        // These bytes only have to travel with the slice; nothing in this test opens them as a
        // PDF.
        slice->setData(QByteArray("%PDF-1.4 a blank page\n"));
        slice->setPagecount(1);
        slice->setOrder(1);
    });
    // The stroke is looked for on the owner's side, while the page is covered by the participant
    // being idle, with nothing left to send. Stopping earlier would test a different case, with
    // edits still on their way.
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        bool there = false;
        m_owner->read([&](store::ManagedObjectContext &context) {
            there = bool(m_owner->find<persistence::Annotation>(context, stroke));
        });
        return there && m_participant->idle();
    }, 60s));

    std::optional<bool> stopped;
    owner.stopSharing(noteIn(m_owner->persistence->sharedPersistentStore(), shared), [&](bool ok) { stopped = ok; });
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        // One reading: the owner's stores change between two reads while the note moves back.
        const QStringList copies = copiesOf(name);
        // Only the store is checked here, not the suffix: one copy, and that one in the owner's
        // own store.
        return stopped.has_value() && copies.size() == 1 && copies.first().startsWith(QStringLiteral("cloud:"));
    }, 60s)) << copiesOf(name).join(u' ').toStdString();
    EXPECT_EQ(stopped, std::optional<bool>(true));
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return participantHolds() == 0 && !told.isEmpty();
    }, 30s)) << "the participant holds " << participantHolds() << " notes, told " << told.join(u' ').toStdString();
    // Comparing the whole list proves that the participant is told exactly once. The title is
    // "Handwritten Note" because the note is a notebook without text, named "untitled".
    EXPECT_EQ(told, QStringList{QStringLiteral("Sharing ended|“Handwritten Note” is no longer shared with you, and its copy was removed from this library.")});
    EXPECT_EQ(recordTraces(*m_participant), "tags 0, unsent 0");
    // A tombstone would record the removal as a deletion made by the participant; the copy has to
    // go without one.
    EXPECT_EQ(m_participant->tombstones(), 0);
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'|').toStdString();
}

// Sharing a folder moves its contents along with it, and a participant who accepts receives both
// the folder and the note in it.
TEST_F(PeopleSharingAdapterTest, AddPeopleOnAFolderSharesItWithEverythingFiledInIt)
{
    QString folderName, noteName;
    m_owner->write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner->persistence->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("Holidays"), context, false, QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_owner->persistence->cloudPersistentStore()).ok());
        folderName = *folder->recordName();
        auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, m_owner->persistence->cloudPersistentStore()),
                                         context, false);
        note->setName(QStringLiteral("Packing list"));
        noteName = *note->recordName();
    });
    std::shared_ptr<persistence::Folder> folder;
    auto context = m_owner->persistence->newWritingContext();
    // noteIn() fetches notes only, so the folder is fetched here. The context is a local of the
    // test and so stays alive as long as the folder is used.
    context->performAndWait([&] {
        const auto found = persistence::fetchObjects(QStringLiteral("Folder"), persistence::predicateFor(QStringLiteral("recordName = %@"), {folderName}),
                                                     *context, m_owner->persistence->cloudPersistentStore());
        folder = found.size() == 1 ? std::dynamic_pointer_cast<persistence::Folder>(found.first()) : nullptr;
    });
    ASSERT_TRUE(folder);
    mainwindow::PeopleSharingAdapter adapter(*m_owner->shares, *m_owner->persistence, &m_window,
                                             [this](const QString &, const QString &message) { m_alerts << message; });
    adapter.addPeopleToFolder(folder);
    mainwindow::SharingSheet *sheet = sheetOf(adapter);
    ASSERT_TRUE(sheet);
    auto *model = sheet->findChild<mainwindow::SharingSheetModel *>();
    ASSERT_TRUE(model->ready()) << model->status().toStdString();
    const QString root = model->share()->rootRecordName;
    // The root of the share is the folder, under its old record name plus whatever the move
    // appended.
    EXPECT_TRUE(root.startsWith(folderName)) << root.toStdString();
    EXPECT_EQ(copiesOf(noteName).size(), 1);
    // value(0) gives an empty string for an empty list, so a missing note fails the check instead
    // of reading out of range.
    EXPECT_TRUE(copiesOf(noteName).value(0).startsWith(QStringLiteral("shared:"))) << "the folder's note went into the share with it";
    sheet->accept();

    // The participant, invited and accepting, has the folder and its note.
    const TokenAnswer invitation = invite(model->share()->shareName, cloud::SharePermission::ReadOnly);
    ASSERT_TRUE(invitation.error.isEmpty()) << invitation.error.toStdString();
    const ShareAnswer accepted = accept(*m_participant, invitation.token);
    ASSERT_TRUE(accepted.error.isEmpty()) << accepted.error.toStdString();
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        bool there = false;
        m_participant->read([&](store::ManagedObjectContext &reading) {
            // Searched by prefix, because the note's record name has changed since noteName was
            // taken.
            const auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName BEGINSWITH %@"), {noteName}),
                                                         reading, m_participant->persistence->sharedPersistentStore());
            // Folder and note can arrive separately, so the wait ends only when a single reading
            // finds both.
            there = found.size() == 1 && m_participant->find<persistence::Folder>(reading, root);
        });
        return there;
    }, 60s));
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'|').toStdString();
}

}  // namespace
