#include "SyncedMachine.h"
#include "mainwindow/SyncSetup.h"
#include "mainwindow/screens/SyncSettingsSection.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/WaitHelpers.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QUuid>

#include <map>
#include <random>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// One machine as the application runs it, signed in through the account as the Sync settings do. No
// restart between the steps: what arrives comes by push.
using Machine = mainwindowtest::SyncedMachine;

// What one machine's store shows of the test's folder and note, read into plain values.
struct LibraryView {
    bool folderThere = false;
    QString folderName;
    int foldersOfThatRecord = 0;
    bool noteThere = false;
    QString noteName;
    QStringList strokes;     // record names of the note's annotations
    QStringList paragraphs;  // the texts of its paragraphs
    bool operator==(const LibraryView &) const = default;
};

std::ostream &operator<<(std::ostream &out, const LibraryView &view)
{
    return out << "folder " << view.folderThere << " '" << view.folderName.toStdString() << "' x" << view.foldersOfThatRecord
               << ", note " << view.noteThere << " '" << view.noteName.toStdString() << "', strokes "
               << view.strokes.join(QLatin1Char(',')).toStdString() << ", paragraphs '"
               << view.paragraphs.join(QLatin1Char('|')).toStdString() << "'";
}

class LibrarySyncTwoMachinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startService();
        m_userName = QStringLiteral("u") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    }
    void TearDown() override
    {
        m_b.reset();
        m_a.reset();
        if (m_service)
            m_service->stop();
    }

    // Starts the service (again, on the same data folder and `port` when given).
    void startService(quint16 port = 0) { ASSERT_TRUE(m_service->start(port)) << m_service->output().toStdString(); }

    // A machine signed in (the first one signs the account up), its start-up sync done and its push
    // channel open.
    std::unique_ptr<Machine> signedInMachine(const QString &name, bool signUp)
    {
        auto machine = std::make_unique<Machine>();
        machine->ownLibrary = m_ownLibrary;
        EXPECT_TRUE(machine->open(name));
        signIn(*machine, signUp);
        return machine;
    }
    void signIn(Machine &machine, bool signUp) { EXPECT_TRUE(machine.signIn(*m_service, m_userName, signUp)); }

    LibraryView view(Machine &machine)
    {
        LibraryView seen;
        machine.read([&](store::ManagedObjectContext &context) {
            const auto folders = persistence::fetchObjects(QStringLiteral("Folder"),
                                                           persistence::predicateFor(QStringLiteral("recordName = %@"), {m_folder}),
                                                           context, machine.documents());
            seen.foldersOfThatRecord = int(folders.size());
            if (auto folder = machine.find<persistence::Folder>(context, m_folder)) {
                seen.folderThere = true;
                seen.folderName = folder->name().value_or(QString());
            }
            auto note = machine.find<persistence::Note>(context, m_note);
            if (!note)
                return;
            seen.noteThere = true;
            seen.noteName = note->name().value_or(QString());
            for (const auto &group : note->annotationgroups())
                for (const auto &annotation : group->annotations())
                    seen.strokes << annotation->recordName().value_or(QString());
            for (const auto &block : note->blocks())
                for (const auto &column : block->columns())
                    for (const auto &paragraph : column->sortedParagraphs())
                        seen.paragraphs << paragraph->attributedText().string();
        });
        seen.strokes.sort();
        return seen;
    }

    // Waits until the machine shows `expected` and its sync is idle.
    ::testing::AssertionResult showsEventually(Machine &machine, const LibraryView &expected, std::chrono::seconds most = 60s)
    {
        LibraryView last;
        const bool shown = test::waitUntil([&] {
            test::spinOnce();
            last = view(machine);
            return last == expected && machine.idle();
        }, most);
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows " << last << "\nexpected " << expected;
    }

    void renameNote(Machine &machine, const QString &name)
    {
        machine.write([&](store::ManagedObjectContext &context) {
            auto note = machine.find<persistence::Note>(context, m_note);
            ASSERT_TRUE(note);
            note->setName(name);
            note->setLastUpdate(QDateTime::currentDateTimeUtc());
        });
    }
    void renameFolder(Machine &machine, const QString &name)
    {
        machine.write([&](store::ManagedObjectContext &context) {
            auto folder = machine.find<persistence::Folder>(context, m_folder);
            ASSERT_TRUE(folder);
            folder->setName(name);
            folder->setLastUpdate(QDateTime::currentDateTimeUtc());
        });
    }

    // Every note of the test's folder on the machine: its name and its strokes' record names, by record
    // name; a note held twice shows as an entry with a count above one.
    struct NoteView {
        QString name;
        QStringList strokes;
        int copies = 0;
        bool operator==(const NoteView &) const = default;
    };
    std::map<QString, NoteView> notesOf(Machine &machine)
    {
        std::map<QString, NoteView> notes;
        machine.read([&](store::ManagedObjectContext &context) {
            const auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("parenttag = %@"), {m_folder}),
                                                         context, machine.persistence->sharedPersistentStore());
            for (const auto &object : found) {
                auto note = std::dynamic_pointer_cast<persistence::Note>(object);
                NoteView &seen = notes[note->recordName().value_or(QString())];
                seen.name = note->name().value_or(QString());
                ++seen.copies;
                for (const auto &group : note->annotationgroups())
                    for (const auto &annotation : group->annotations())
                        seen.strokes << annotation->recordName().value_or(QString());
                seen.strokes.sort();
            }
        });
        return notes;
    }

    // The journey of one library on two machines: what A saves appears on B by push; edits made on both
    // while the service is away meet once it is back, on both, with nothing doubled; a deletion on A is
    // a deletion on B.
    void journeyOfOneLibrary();

    bool m_ownLibrary = false;
    std::unique_ptr<cloudtest::LocalRecordService> m_service = std::make_unique<cloudtest::LocalRecordService>();
    QString m_userName;
    std::unique_ptr<Machine> m_a;
    std::unique_ptr<Machine> m_b;
    QString m_folder;
    QString m_note;
    QString m_stroke;
};

TEST_F(LibrarySyncTwoMachinesTest, SavesEditsMadeOfflineAndADeletionReachTheOtherMachine)
{
    journeyOfOneLibrary();
}

// The same journey in the user's own library, saved where the application saves it.
TEST_F(LibrarySyncTwoMachinesTest, TheUsersOwnLibraryMakesTheSameJourney)
{
    m_ownLibrary = true;
    journeyOfOneLibrary();
    m_b->read([&](store::ManagedObjectContext &context) {
        EXPECT_FALSE(persistence::fetchObjects(QStringLiteral("Folder"), persistence::predicateFor(QStringLiteral("recordName = %@"), {m_folder}),
                                               context, m_b->persistence->sharedPersistentStore())
                         .size())
            << "the library stays in its own store";
    });
}

void LibrarySyncTwoMachinesTest::journeyOfOneLibrary()
{
    m_a = signedInMachine(QStringLiteral("machine-a"), true);
    m_b = signedInMachine(QStringLiteral("machine-b"), false);
    ASSERT_FALSE(HasFailure());

    // On A: a folder, a note in it with a stroke and a typed paragraph.
    m_a->write([&](store::ManagedObjectContext &context) {
        auto &factories = m_a->persistence->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("Physics"), context, false, QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_a->documents()).ok());
        m_folder = *folder->recordName();
        auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, m_a->documents()),
                                         context, false);
        note->setName(QStringLiteral("Lecture 1"));
        m_note = *note->recordName();
        auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(note, context, false, false, false), context, false);
        stroke->setType(QStringLiteral("/BeautyInk"));
        stroke->setColor(QStringLiteral("0.100@@0.200@@0.300@@1.000"));
        stroke->setBoundx1(12.5f);
        m_stroke = *stroke->recordName();
        auto block = context.insertNewObject<persistence::TBlock>();
        block->setRecordName(QStringLiteral("TBlock.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        block->setAdded(QDateTime::currentDateTimeUtc());
        block->setLastUpdate(QDateTime::currentDateTimeUtc());
        block->setParent(note);
        auto paragraph = factories.createParagraph(factories.createParagraphGroup(factories.createColumn(block)));
        paragraph->setAttributedText(text::AttributedString(QStringLiteral("Energy is conserved.")));
    });
    ASSERT_FALSE(m_folder.isEmpty());

    LibraryView saved{true, QStringLiteral("Physics"), 1, true, QStringLiteral("Lecture 1"), {m_stroke}, {QStringLiteral("Energy is conserved.")}};
    ASSERT_TRUE(showsEventually(*m_a, saved));
    EXPECT_TRUE(showsEventually(*m_b, saved)) << "by push, without a restart";

    // The service goes away: B renames the note, A the folder; both uploads fail and stay pending.
    const quint16 port = m_service->port();
    m_service->stop();
    renameNote(*m_b, QStringLiteral("Lecture 1 (B)"));
    renameFolder(*m_a, QStringLiteral("Physics (A)"));
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return m_a->idle() && m_b->idle();
    }, 30s));
    startService(port);
    ASSERT_FALSE(HasFailure());

    // The channels reopen, each machine syncs: both show both edits, each object once.
    LibraryView merged = saved;
    merged.folderName = QStringLiteral("Physics (A)");
    merged.noteName = QStringLiteral("Lecture 1 (B)");
    EXPECT_TRUE(showsEventually(*m_b, merged));
    EXPECT_TRUE(showsEventually(*m_a, merged));

    // A deletes the note: it goes on B, with its stroke and paragraph; the folder stays.
    m_a->write([&](store::ManagedObjectContext &context) {
        auto note = m_a->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        context.deleteObject(note);
    });
    LibraryView deleted{true, QStringLiteral("Physics (A)"), 1, false, {}, {}, {}};
    EXPECT_TRUE(showsEventually(*m_a, deleted));
    EXPECT_TRUE(showsEventually(*m_b, deleted));
    m_b->read([&](store::ManagedObjectContext &context) {
        EXPECT_FALSE(m_b->find<persistence::Annotation>(context, m_stroke)) << "the stroke went with its note";
    });
}

}  // namespace

namespace {

// A seeded random sequence of adds, renames, strokes and deletions of notes on both machines, in rounds,
// some with the service away: after each round both machines hold the same notes, each once, and no
// deleted note comes back. Both machines reconnect at once after an offline round, so one's deletion
// often lands between the other's fetch of the note and its save of an edit made on it.
TEST_F(LibrarySyncTwoMachinesTest, RandomEditsOnBothMachinesConvergeRoundByRound)
{
    const unsigned seed = 52;
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    m_a = signedInMachine(QStringLiteral("machine-a"), true);
    m_b = signedInMachine(QStringLiteral("machine-b"), false);
    ASSERT_FALSE(HasFailure());
    m_a->write([&](store::ManagedObjectContext &context) {
        auto folder = m_a->persistence->factories().createFolder(nullptr, QStringLiteral("Random"), context, false,
                                                                 QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_a->persistence->sharedPersistentStore()).ok());
        m_folder = *folder->recordName();
    });
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        bool there = false;
        m_b->read([&](store::ManagedObjectContext &context) { there = bool(m_b->find<persistence::Folder>(context, m_folder)); });
        return there && m_a->idle() && m_b->idle();
    }, 60s));

    QSet<QString> deleted;
    int serial = 0;
    auto someNote = [&](Machine &machine) -> QString {
        const auto notes = notesOf(machine);
        if (notes.empty())
            return {};
        auto it = notes.begin();
        std::advance(it, std::uniform_int_distribution<int>(0, int(notes.size()) - 1)(random));
        return it->first;
    };
    auto step = [&](Machine &machine) {
        const int kind = std::uniform_int_distribution<int>(0, 3)(random);
        const QString target = someNote(machine);
        machine.write([&](store::ManagedObjectContext &context) {
            auto &factories = machine.persistence->factories();
            auto note = target.isEmpty() ? nullptr : machine.find<persistence::Note>(context, target);
            if (kind == 0 || !note) {
                auto folder = machine.find<persistence::Folder>(context, m_folder);
                ASSERT_TRUE(folder);
                auto made = factories.createNote(factories.availableFolderGroup(folder, context, false, machine.persistence->sharedPersistentStore()),
                                                 context, false);
                made->setName(QStringLiteral("Note %1").arg(++serial));
                auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(made, context, false, false, false), context, false);
                stroke->setType(QStringLiteral("/BeautyInk"));
            } else if (kind == 1) {
                note->setName(QStringLiteral("Renamed %1").arg(++serial));
                note->setLastUpdate(QDateTime::currentDateTimeUtc());
            } else if (kind == 2) {
                auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(note, context, false, false, false), context, false);
                stroke->setType(QStringLiteral("/BeautyInk"));
                stroke->setBoundx1(float(++serial));
            } else {
                deleted.insert(target);
                context.deleteObject(note);
            }
        });
    };

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool offline = round % 2 == 1;
        const quint16 port = m_service->port();
        if (offline)
            m_service->stop();
        for (int i = 0; i < 4; ++i)
            step(std::uniform_int_distribution<int>(0, 1)(random) ? *m_a : *m_b);
        if (offline) {
            EXPECT_TRUE(test::waitUntil([&] {
                test::spinOnce();
                return m_a->idle() && m_b->idle();
            }, 30s));
            startService(port);
        }
        std::map<QString, NoteView> onA, onB;
        const bool converged = test::waitUntil([&] {
            test::spinOnce();
            if (!m_a->idle() || !m_b->idle())
                return false;
            onA = notesOf(*m_a);
            onB = notesOf(*m_b);
            return onA == onB;
        }, 60s);
        ASSERT_TRUE(converged) << "A holds " << onA.size() << " notes, B " << onB.size();
        for (const auto &[name, note] : onA) {
            EXPECT_EQ(note.copies, 1) << name.toStdString();
            EXPECT_FALSE(deleted.contains(name)) << name.toStdString() << " came back";
        }
    }

    // Each program starts again in turn: its start-up sync brings back nothing deleted, on either.
    const std::map<QString, NoteView> settled = notesOf(*m_a);
    for (Machine *machine : {m_b.get(), m_a.get()}) {
        ASSERT_TRUE(machine->restart());
        machine->sync->checkAccountAtLaunch();
        signIn(*machine, false);
        ASSERT_FALSE(HasFailure());
        for (Machine *seen : {m_a.get(), m_b.get()}) {
            std::map<QString, NoteView> now;
            EXPECT_TRUE(test::waitUntil([&] {
                test::spinOnce();
                now = notesOf(*seen);
                return seen->idle() && now == settled;
            }, 60s)) << "holds " << now.size() << " notes, " << settled.size() << " before the restart";
            for (const auto &[name, note] : now)
                EXPECT_FALSE(deleted.contains(name)) << name.toStdString() << " came back after a restart";
        }
    }
}

}  // namespace

namespace {

// A save made just before the program quit, inside the packager's countdown, reaches the other machine
// once the program starts again and signs in: the start-up sync sends what the change log still holds.
TEST_F(LibrarySyncTwoMachinesTest, ASaveInsideTheCountdownWhenTheProgramQuitsGoesAtTheNextStart)
{
    m_a = signedInMachine(QStringLiteral("machine-a"), true);
    m_b = signedInMachine(QStringLiteral("machine-b"), false);
    ASSERT_FALSE(HasFailure());
    m_a->sync->session()->pipeline().packager().setTickInterval(10s);
    m_a->write([&](store::ManagedObjectContext &context) {
        auto folder = m_a->persistence->factories().createFolder(nullptr, QStringLiteral("Saved at quit"), context, false,
                                                                 QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_a->persistence->sharedPersistentStore()).ok());
        m_folder = *folder->recordName();
    });
    ASSERT_TRUE(m_a->restart());
    m_a->sync->checkAccountAtLaunch();  // as the window does at start when a service address is set
    signIn(*m_a, false);  // the session was in the old run's keyring
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        bool there = false;
        m_b->read([&](store::ManagedObjectContext &context) {
            auto folder = m_b->find<persistence::Folder>(context, m_folder);
            there = folder && folder->name() == QStringLiteral("Saved at quit");
        });
        return there;
    }, 60s));
}

}  // namespace

namespace {

// After an upload failed, the next save does not just upload again: a full sync runs in its place (it
// fetches first, and marks the databases "uploadfailed…" until it gets through), and once the service
// is back, the change arrives on the other machine.
TEST_F(LibrarySyncTwoMachinesTest, TheSaveAfterAFailedUploadRunsAFullSyncInItsPlace)
{
    m_a = signedInMachine(QStringLiteral("machine-a"), true);
    m_b = signedInMachine(QStringLiteral("machine-b"), false);
    ASSERT_FALSE(HasFailure());
    const QString failedKey = QStringLiteral("uploadfailedprivate");
    ASSERT_FALSE(m_a->defaults->boolValue(failedKey));
    const quint16 port = m_service->port();
    m_service->stop();
    auto addFolder = [&](const QString &title) {
        QString name;
        m_a->write([&](store::ManagedObjectContext &context) {
            auto folder = m_a->persistence->factories().createFolder(nullptr, title, context, false, QStringLiteral("folder"), 1, 2);
            ASSERT_TRUE(context.assignObject(folder, m_a->persistence->sharedPersistentStore()).ok());
            name = *folder->recordName();
        });
        return name;
    };
    addFolder(QStringLiteral("First"));
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return m_a->sync->manager().uploadHasErrorPrivate.load() && m_a->idle();
    }, 30s)) << "the upload of the first save failed";
    EXPECT_FALSE(m_a->defaults->boolValue(failedKey)) << "an upload of saves sets no marker";

    m_folder = addFolder(QStringLiteral("Second"));
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return m_a->defaults->boolValue(failedKey);
    }, 30s)) << "a full sync ran in place of the upload";

    startService(port);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        bool there = false;
        m_b->read([&](store::ManagedObjectContext &context) { there = bool(m_b->find<persistence::Folder>(context, m_folder)); });
        return there && !m_a->defaults->boolValue(failedKey);
    }, 60s));
}

}  // namespace

namespace {

// What the Sync settings say while the library syncs, the service goes away and comes back, and the
// account signs out: in words, read from the sync's own status as it moves.
TEST_F(LibrarySyncTwoMachinesTest, TheSyncSettingsSayUpToDateNoConnectionAndSignedOutAsTheyHappen)
{
    m_a = signedInMachine(QStringLiteral("machine-a"), true);
    ASSERT_FALSE(HasFailure());
    mainwindow::SyncSettingsSection section(*m_a->defaults, m_a->sync->account());
    section.setMonitor(&m_a->sync->session()->monitor());
    auto says = [&](const QString &start, std::chrono::seconds most = 30s) {
        const bool said = test::waitUntil([&] {
            test::spinOnce();
            return section.statusLabel()->text().startsWith(start);
        }, most);
        return said ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << "says '" << section.statusLabel()->text().toStdString() << "'";
    };
    EXPECT_TRUE(says(QStringLiteral("Up to date.")));
    EXPECT_EQ(m_a->sync->session()->monitor().summaryStatus().value(), cloudsync::SyncSummaryStatus::Case::Succeeded);

    const quint16 port = m_service->port();
    m_service->stop();
    m_a->write([&](store::ManagedObjectContext &context) {
        auto folder = m_a->persistence->factories().createFolder(nullptr, QStringLiteral("Offline"), context, false,
                                                                 QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_a->persistence->sharedPersistentStore()).ok());
    });
    EXPECT_TRUE(says(QStringLiteral("No connection to the service: changes are kept here")));

    startService(port);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(says(QStringLiteral("Up to date."), 60s)) << "the channel reopens and the full sync sends the folder";

    m_a->sync->account().signOut();
    EXPECT_TRUE(says(QStringLiteral("Signed out: sign in to sync")));
}

}  // namespace
