// What a feed row's buttons do against the service: like and unlike with the service's count, get a
// note into the library and open it there, and the menu of the owner and of an administrator.
#include "CommunityScreensFixture.h"
#include "community/PublishNoteOperation.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunityLibrary.h"
#include "community/screens/FeedRowActions.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "support/Screenshot.h"
#include "support/WaitHelpers.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUuid>

#include <atomic>

namespace communitytest {
namespace {

using community::screens::FeedRowActions;
using community::screens::NoteShowing;
using community::screens::SocialMainViewController;

// A library that keeps what it is given.
class MemoryLibrary : public community::screens::CommunityLibrary {
public:
    // The path is only handed back through assetFolder(), while saved notes are kept in memory as
    // counts. The tests declare the temporary directory before the library, so it is removed after
    // the library has gone.
    explicit MemoryLibrary(QString folder) : m_folder(std::move(folder)) {}
    bool hasNote(const QString &noteRecordName) const override { return m_saved.contains(noteRecordName); }
    // Nothing is opened here; the name asked for is kept in call order, so a test can tell an
    // original's name from a published one.
    void openNote(const QString &noteRecordName) override { opened.append(noteRecordName); }
    QString assetFolder() const override { return m_folder; }
    std::optional<QString> saveDownloadedNote(const QList<cloud::Record> &records) override
    {
        // The hook runs before the lock is taken, so a test that holds the save at this point does
        // not hold m_mutex as well.
        if (whileSaving)
            whileSaving();
        std::lock_guard lock(m_mutex);
        // A returned text means the save failed and nullopt means it succeeded. The check also
        // protects the first() below, which needs a list that is not empty.
        if (records.isEmpty())
            return QStringLiteral("nothing");
        // The first record's name becomes the key, so the note's own record has to lead the list.
        // A note saved with a slice group and a slice is kept as 3, and saving the same name again
        // replaces the count.
        m_saved.insert(records.first().recordID().recordName, int(records.size()));
        return std::nullopt;
    }
    // A name never saved gives 0, which the tests read as "not downloaded".
    int savedRecords(const QString &note) const { return m_saved.value(note); }
    QStringList opened;
    // Left empty, it is skipped. Whatever it touches is shared with the test's thread, which is
    // why the test that sets it uses atomics.
    std::function<void()> whileSaving;  // on the download's thread, before the save

private:
    QString m_folder;
    std::mutex m_mutex;
    QHash<QString, int> m_saved;
};

// Each test starts with one note by another user and one by the viewer, so a feed that has
// finished loading holds two rows unless the test publishes more.
class RowActionsTest : public CommunityScreensFixture {
protected:
    void SetUp() override
    {
        CommunityScreensFixture::SetUp();
        // Comes before the two publishes, which take m_users[0] and *m_viewer as their authors; a
        // later test publishes from m_users[1] too.
        seed(2, 0);
        m_othersNote = publishNoteWithPage(m_users[0], QStringLiteral("Tides"));
        m_ownNote = publishNoteWithPage(*m_viewer, QStringLiteral("My margins"));
    }
    // The note's counters as the service holds them.
    QJsonObject noteFields(const QString &note)
    {
        // The look-up goes through the seeder's own connection and not through the screen, so a
        // count read here is independent of what the feed shows for the row.
        const auto answer = m_seeder->http().post(
            QStringLiteral("/v1/public/records/lookup"),
            {{QStringLiteral("recordIDs"),
              QJsonArray{QJsonObject{{QStringLiteral("recordName"), note},
                                     {QStringLiteral("zoneID"), QJsonObject{{QStringLiteral("zoneName"), QStringLiteral("_defaultZone")},
                                                                            {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}}}}}}},
            m_viewer->token);
        // The fields sit at results[0].record.fields. Qt's JSON accessors give an empty object
        // when a step is absent, so a note the service no longer returns ends as empty fields; the
        // delete test relies on that.
        const QJsonObject record = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("results")).toArray().first().toObject();
        return record.value(QStringLiteral("record")).toObject().value(QStringLiteral("fields")).toObject();
    }
    qint64 counter(const QString &note, const char *key)
    {
        // The number may come as a JSON string or as a JSON number: "1" and 1 both give 1. A field
        // that is absent gives 0.
        const QJsonValue value = noteFields(note).value(QLatin1String(key)).toObject().value(QStringLiteral("value"));
        return value.isString() ? value.toString().toLongLong() : value.toInteger();
    }
    bool rowsComplete(const SocialMainViewController &screen, int rows)
    {
        // Both halves are needed: the rows may be there while a fetch still runs, and a feed that
        // has not begun to fetch is idle with no rows.
        return screen.feed().notes().size() == rows && !screen.feed().isFetching();
    }
    // feed().note() gives null for a note the feed does not hold, so call this only once the row
    // is known to be there. The tests look the row up afresh for each check and keep no reference
    // across a wait.
    const NoteShowing &row(const SocialMainViewController &screen, const QString &note) { return *screen.feed().note(note); }

    QString m_othersNote;
    QString m_ownNote;
};

// The steps build on each other: signed out, signed in, then three toggles that leave the note
// liked with a count of 1. That is the state the failed request at the end has to come back to.
TEST_F(RowActionsTest, LikeShowsAtOnceThenTheServicesCountAndOwnNotesAndSignedOutViewersAreNotCounted)
{
    SocialMainViewController screen(m_transport, m_queue);
    QStringList alerts;
    QObject::connect(&screen.rowActions(), &FeedRowActions::alertRequested, [&](const QString &text) { alerts << text; });
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    ASSERT_TRUE(waitFor([&] { return rowsComplete(screen, 2); }));

    // Signed out: asked to sign in, nothing sent.
    screen.rowActions().like(m_othersNote);
    // Comparing the whole list checks that exactly one alert came as well as its text.
    ASSERT_EQ(alerts, QStringList{QStringLiteral("Please sign in")});
    EXPECT_EQ(row(screen, m_othersNote).notelikescount, 0);

    screen.setViewerUserRecordName(m_viewer->userRecordName);
    // noteisLiked has no value until the viewer's like state is known. It is dereferenced next,
    // and a toggle needs a known state to start from.
    ASSERT_TRUE(waitFor([&] { return row(screen, m_othersNote).noteisLiked.has_value(); }));
    EXPECT_FALSE(*row(screen, m_othersNote).noteisLiked);
    const struct {
        bool liked;
        qint64 count;
    } steps[] = {{true, 1}, {false, 0}, {true, 1}};
    // Each like() flips the state, so from unliked and 0 the row goes to liked and 1, back to 0,
    // then to 1 again. An odd number of steps leaves the note liked for the part with the service
    // away.
    for (const auto &step : steps) {
        screen.rowActions().like(m_othersNote);
        // At once, before any answer.
        EXPECT_EQ(*row(screen, m_othersNote).noteisLiked, step.liked);
        // No wait lies between the call and this read, so the count must have been changed by
        // like() itself.
        EXPECT_EQ(row(screen, m_othersNote).notelikescount, step.count);
        ASSERT_TRUE(waitFor([&] { return !row(screen, m_othersNote).isLiking; }));
        // The answer must replace the count shown early and not add to it: after the first step
        // this is 1, not 2.
        EXPECT_EQ(row(screen, m_othersNote).notelikescount, step.count);
        EXPECT_EQ(counter(m_othersNote, "snlikescount"), step.count);
    }
    // One's own note is not liked.
    screen.rowActions().like(m_ownNote);
    // A request would have set isLiking before like() returned, so a false value here shows that
    // none was begun.
    EXPECT_FALSE(row(screen, m_ownNote).isLiking);
    EXPECT_EQ(row(screen, m_ownNote).notelikescount, 0);

    // The service away: the row goes back to what the service holds, and says why.
    stopService();
    // The list still holds the sign-in text; without clearing it the final size would be 2.
    alerts.clear();
    screen.rowActions().like(m_othersNote);
    ASSERT_TRUE(waitFor([&] { return !row(screen, m_othersNote).isLiking; }, 30));
    // The failed call first showed the note as unliked with a count of 0, so liked and 1 here
    // prove that the early change was undone.
    EXPECT_TRUE(*row(screen, m_othersNote).noteisLiked);
    EXPECT_EQ(row(screen, m_othersNote).notelikescount, 1);
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(RowActionsTest, GetDownloadsIntoTheLibraryOnceAndOpenOpensTheCopyWithoutAskingTheService)
{
    QTemporaryDir assets;
    MemoryLibrary library(assets.path());
    SocialMainViewController screen(m_transport, m_queue);
    screen.setLibrary(&library);
    QStringList alerts;
    QObject::connect(&screen.rowActions(), &FeedRowActions::alertRequested, [&](const QString &text) { alerts << text; });
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    ASSERT_TRUE(waitFor([&] { return rowsComplete(screen, 2); }));

    screen.rowActions().getOrOpen(m_othersNote);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("To download note, you should sign in.")});
    alerts.clear();

    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.rowActions().getOrOpen(m_othersNote);
    // The flag is set within the call. Checking it first gives the wait below its meaning, since a
    // download that never began would satisfy that wait at once.
    EXPECT_TRUE(row(screen, m_othersNote).isDownloading);
    ASSERT_TRUE(waitFor([&] { return !row(screen, m_othersNote).isDownloading; }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(row(screen, m_othersNote).isInLibrary);
    EXPECT_EQ(library.savedRecords(m_othersNote), 3);  // the note, its slice group and its slice
    // Read as soon as the row has ended its download, so the service must have counted the
    // download by then.
    EXPECT_EQ(counter(m_othersNote, "sndownloadcount"), 1);

    // Now Open: the copy opens, and the service counts nothing more.
    stopService();
    // The same call now takes the other path because the library has the note. With the service
    // stopped, a second download could not succeed, so one opened name and no alert show that the
    // copy was used.
    screen.rowActions().getOrOpen(m_othersNote);
    EXPECT_EQ(library.opened, QStringList{m_othersNote});
    EXPECT_TRUE(alerts.isEmpty());
}

// The feed's requests cancelled while a download's save is running (the community window closing over
// it): the row stops showing "downloading", shows the note as in the library since the save got it there,
// and nothing is said about a cancel nobody has to be told of.
TEST_F(RowActionsTest, ADownloadCancelledDuringItsSaveEndsItsRowWithoutAnAlert)
{
    QTemporaryDir assets;
    MemoryLibrary library(assets.path());
    // The two flags form a handshake between threads: the save sets the first and waits for the
    // second, while the test waits for the first, cancels, and then sets the second.
    std::atomic<bool> saving{false};
    std::atomic<bool> cancelled{false};
    library.whileSaving = [&] {
        saving = true;
        // The wait is bounded, so a test that fails before setting the flag does not hold the
        // download's thread for good.
        test::waitUntil([&] { return cancelled.load(); }, std::chrono::seconds(30));
    };
    SocialMainViewController screen(m_transport, m_queue);
    screen.setLibrary(&library);
    QStringList alerts;
    QObject::connect(&screen.rowActions(), &FeedRowActions::alertRequested, [&](const QString &text) { alerts << text; });
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    ASSERT_TRUE(waitFor([&] { return rowsComplete(screen, 2); }));
    screen.setViewerUserRecordName(m_viewer->userRecordName);

    screen.rowActions().getOrOpen(m_othersNote);
    // Cancelling any earlier could stop the download before its save, which is a different case.
    ASSERT_TRUE(waitFor([&] { return saving.load(); }));
    // The cancel has to come before the save is released; the other way round, the download could
    // finish normally before being cancelled.
    m_queue.cancelAllOperations();
    cancelled = true;
    ASSERT_TRUE(waitFor([&] { return !row(screen, m_othersNote).isDownloading; })) << "the row would show downloading for ever";
    EXPECT_TRUE(row(screen, m_othersNote).isInLibrary);
    // All three records arrived although the operation was cancelled, so the save ran to its end.
    EXPECT_EQ(library.savedRecords(m_othersNote), 3);
    (void)waitFor([] { return false; }, 0.2);  // an alert on its way would arrive meanwhile
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

// One's own note published from this library needs no download: its row opens the note it came from.
TEST_F(RowActionsTest, OnesOwnNotePublishedFromThisLibraryOpensItsOriginal)
{
    QTemporaryDir assets;
    MemoryLibrary library(assets.path());
    const QString original = QStringLiteral("Note.kept-here");
    cloud::Record kept(QStringLiteral("Note"), cloud::RecordID{original, cloud::RecordZoneID::defaultZone()});
    // No text returned means saved, hence ASSERT_FALSE. The library now holds the original's name,
    // which is what a published row is matched against.
    ASSERT_FALSE(library.saveDownloadedNote({kept}));
    // Published from a library note named `original` (another's library may hold a note of that name too).
    auto publishFrom = [&](const SeededUser &owner, const QString &title) {
        QList<cloud::Record> records = noteRecordsWithPage(owner.userRecordName, title);
        // This field on the note's record, the first of the list, links the published note to the
        // library note it came from. It has to be set before the records are handed to the
        // operation.
        records.first().setValue(QStringLiteral("snoriginalrecordname"), cloud::RecordScalar{original});
        auto publish = std::make_shared<community::PublishNoteOperation>(transportOf(owner), records, title);
        m_queue.addOperation(publish);
        publish->waitUntilFinished();
        // ASSERT_FALSE cannot stand here: it returns without a value, and this lambda returns a
        // string.
        EXPECT_FALSE(publish->error());
        return records.first().recordID().recordName;
    };
    const QString published = publishFrom(*m_viewer, QStringLiteral("Kept here"));
    const QString othersFromSameName = publishFrom(m_users[1], QStringLiteral("Theirs"));

    SocialMainViewController screen(m_transport, m_queue);
    screen.setLibrary(&library);
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.resize(700, 900);
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    // Two notes come from SetUp and two were published above.
    ASSERT_TRUE(waitFor([&] { return rowsComplete(screen, 4); }));
    // Ownership may be settled after the rows arrive, and the first case depends on it, so the
    // table is checked only afterwards.
    ASSERT_TRUE(waitFor([&] { return row(screen, published).isOwnNote; }));
    const struct {
        const char *what;
        QString note;
        bool inLibrary;
    } cases[] = {
        {"one's own note, its original here", published, true},
        {"one's own note published elsewhere", m_ownNote, false},
        {"another's note published from a note of the same name", othersFromSameName, false},
        {"another's note", m_othersNote, false},
    };
    // A row counts as in the library through its original only when the note is the viewer's own.
    // The third case carries the same original name as the first but has another owner, so it must
    // stay false.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(row(screen, c.note).isInLibrary, c.inLibrary);
    }
    screen.rowActions().getOrOpen(published);
    EXPECT_EQ(library.opened, QStringList{original}) << "opens the note it was published from";
    EXPECT_FALSE(row(screen, published).isDownloading) << "nothing is downloaded";
    // The library holds the original alone; a download would have stored records under the
    // published name.
    EXPECT_EQ(library.savedRecords(published), 0);
}

TEST_F(RowActionsTest, TheMenuOffersDeleteToTheOwnerAndOurFavsToAnAdministratorInAWindow)
{
    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1000, 900);
    // Qt reports a child as visible only when its window is shown, and the menu button checks
    // below read isVisible().
    screen.show();
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    // The feed and the view are both awaited because cellOf reads names from one and cells from
    // the other by the same index.
    ASSERT_TRUE(waitFor([&] { return rowsComplete(screen, 2) && screen.noteView()->rowCount() == 2; }));
    auto cellOf = [&](const QString &note) {
        for (int i = 0; i < screen.noteView()->rowCount(); ++i)
            if (screen.feed().notes().at(i).noterecordname == note)
                return screen.noteView()->cellAt(i);
        // The cast gives both returns of the lambda the same pointer type, which a lambda with a
        // deduced return type requires.
        return static_cast<community::screens::SocialNoteTableCell *>(nullptr);
    };
    // Someone else's note: nothing to offer, no menu button.
    EXPECT_FALSE(cellOf(m_othersNote)->menuButton()->isVisible());
    ASSERT_TRUE(cellOf(m_ownNote)->menuButton()->isVisible());

    // The like button clicked in the window.
    ASSERT_TRUE(waitFor([&] { return row(screen, m_othersNote).noteisLiked.has_value(); }));
    cellOf(m_othersNote)->likeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !row(screen, m_othersNote).isLiking; }));
    // The button shows the count beside its label, so the single like appears as "1".
    EXPECT_TRUE(cellOf(m_othersNote)->likeButton()->text().contains(QStringLiteral("1")));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_feed_row_actions_") + suffix);
    });

    // Delete on one's own note asks first; Delete removes the note here and at the service.
    cellOf(m_ownNote)->menuButton()->click();
    // The menu is already there when click() returns, so it must open without blocking; a menu run
    // in its own event loop would keep the test from going on.
    QMenu *menu = screen.noteView()->openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (QAction *action : menu->actions())
        offered << action->text();
    // The viewer is not an administrator yet, so the owner's entry is the only one expected.
    EXPECT_EQ(offered, QStringList{QStringLiteral("Delete")});
    menu->actions().first()->trigger();
    menu->close();
    QMessageBox *question = screen.noteView()->openQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->text().contains(QStringLiteral("cannot be undone")));
    // The button is found by its text because the order of a message box's buttons differs between
    // platforms.
    for (QAbstractButton *button : question->buttons())
        if (button->text() == QLatin1String("Delete"))
            button->click();
    ASSERT_TRUE(waitFor([&] { return screen.feed().note(m_ownNote) == nullptr; }));
    EXPECT_EQ(screen.noteView()->rowCount(), 1);
    // The row's disappearance shows only the feed's side; the empty look-up shows that the service
    // no longer returns the record.
    EXPECT_TRUE(noteFields(m_ownNote).isEmpty());

    // An administrator (granted by the operator) may mark another's note.
    QProcess grant;
    // The grant is made by the service's own program, run as a second process on the same data
    // folder, and names the account by its user name, not by its record name.
    grant.start(rsharness::binaryPath(), {QStringLiteral("--grant-admin"), m_viewer->userName, QStringLiteral("--data"), m_service->dataPath()});
    ASSERT_TRUE(grant.waitForFinished(30000));
    ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();
    // The grant alone tells the screen nothing; the second argument does. After it the menu button
    // appears on a note that is not the viewer's.
    screen.setViewerUserRecordName(m_viewer->userRecordName, true);
    ASSERT_TRUE(waitFor([&] { return cellOf(m_othersNote)->menuButton()->isVisible(); }));
    EXPECT_TRUE(screen.rowActions().canDelete(m_othersNote));
    screen.rowActions().markAsOurFavs(m_othersNote);
    ASSERT_TRUE(waitFor([&] { return row(screen, m_othersNote).isEditorsChoice; }));
    // Once the note is marked, the same administrator can no longer mark it, so the entry depends
    // on the note's state as well as on the viewer.
    EXPECT_FALSE(screen.rowActions().canMarkAsOurFavs(m_othersNote));
    // The like look-ups of the new viewer end before the service goes.
    ASSERT_TRUE(waitFor([&] { return m_queue.operationCount() == 0; }));
}

}  // namespace
}  // namespace communitytest
