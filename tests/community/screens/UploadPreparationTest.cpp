// Preparing a library note for publishing happens on a worker while the window goes on: the upload screen
// shows the note's title at once, the progress with a Cancel, and takes the prepared note when it is
// there; nothing can be published before. A cancelled or failed preparation publishes nothing.
#include "LibraryNoteFixture.h"
#include "community/PublicNoteRecords.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/NotePublisher.h"
#include "community/screens/PageThumbnailView.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialUploadViewController.h"
#include "community/screens/UploadPreparation.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/HeldWorkers.h"
#include "support/Screenshot.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace communitytest {
namespace {

using namespace community::screens;

class UploadPreparationTest : public LibraryNoteFixture {
protected:
    // A saved notebook with ink and typed text.
    std::shared_ptr<persistence::Note> writtenNotebook()
    {
        auto note = notebook();
        writeStroke(note);
        type(note);
        EXPECT_TRUE(m_manager->mainThreadManagedObjectContext()->save().ok());
        return note;
    }

    std::unique_ptr<UploadPreparation> preparationOf(const std::shared_ptr<persistence::Note> &note, const QString &assetFolder = {})
    {
        return std::make_unique<UploadPreparation>(m_manager, note->objectID(), QStringLiteral("Tides"), QStringLiteral("device-1"),
                                                   assetFolder.isEmpty() ? m_data.path() : assetFolder);
    }

    // The community pane with its upload panel open, for the viewer.
    std::unique_ptr<SocialMainViewController> screenWithUploadPanel()
    {
        auto screen = std::make_unique<SocialMainViewController>(m_transport, m_queue);
        screen->resize(1100, 800);
        screen->show();
        screen->setViewerUserRecordName(m_viewer->userRecordName);
        screen->showList(SocialMainViewController::NoteDisplayState::latest);
        screen->showUploadPanel();
        return screen;
    }

    // Lets a preparation that was stopped come to its end, and its last word reach the main thread.
    static void letPreparationsEnd()
    {
        foundation::WorkScheduler::shared().waitForGroup(QStringLiteral("community upload"));
        waitFor([] { return false; }, 0.2);
    }
};

TEST_F(UploadPreparationTest, TheCopyTellsItsProgressAndStopsWhenCancelledLeavingTheLibraryAsItWas)
{
    auto note = writtenNotebook();
    auto main = m_manager->mainThreadManagedObjectContext();
    const auto notesBefore = persistence::fetchObjects(QStringLiteral("Note"), {}, *main).size();
    const struct {
        const char *what;
        int cancelAt;  // the record written when the cancel comes; -1: before the copy starts, 0: never
        bool copied;
    } cases[] = {
        {"left alone", 0, true},
        {"cancelled before it starts", -1, false},
        {"cancelled after the second record", 2, false},
    };
    for (const auto &c : cases) {
        std::atomic<bool> cancelled{c.cancelAt < 0};
        QList<std::pair<qsizetype, qsizetype>> heard;
        community::PublicCopyWatch watch;
        watch.cancelled = &cancelled;
        watch.progress = [&](qsizetype written, qsizetype total) {
            heard.append({written, total});
            if (c.cancelAt > 0 && written == c.cancelAt)
                cancelled = true;
        };
        const auto copy = preparedPublicCopy(*m_manager, note->objectID(), QStringLiteral("device-1"), m_data.path(), watch);
        EXPECT_EQ(copy.has_value(), c.copied) << c.what;
        if (copy) {
            ASSERT_FALSE(heard.isEmpty()) << c.what;
            EXPECT_EQ(heard.first(), std::make_pair(qsizetype(0), copy->records.size())) << c.what;
            EXPECT_EQ(heard.last(), std::make_pair(copy->records.size(), copy->records.size())) << c.what;
            for (qsizetype i = 1; i < heard.size(); ++i)
                EXPECT_EQ(heard[i].first, heard[i - 1].first + 1) << c.what << ": one record after another";
            EXPECT_FALSE(publishedThumbnailOf(copy->records.first()).isNull()) << c.what << ": the first page goes with it";
        } else if (c.cancelAt > 0) {
            EXPECT_EQ(heard.last().first, c.cancelAt) << c.what << ": no record is written after the cancel";
        }
        EXPECT_EQ(persistence::fetchObjects(QStringLiteral("Note"), {}, *main).size(), notesBefore) << c.what;
        EXPECT_FALSE(main->hasChanges()) << c.what;
    }
}

// The copy writes the note's large values (its PDF) into files of the asset folder as it goes. A
// preparation that is cancelled, at any point, or dropped before its copy is taken removes them again.
TEST_F(UploadPreparationTest, ACancelledOrDroppedPreparationLeavesNoFileBehind)
{
    auto note = writtenNotebook();
    QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    auto filesLeft = [&] { return QDir(assets.path()).entryList(QDir::Files | QDir::Hidden).size(); };
    {
        const auto copy = preparedPublicCopy(*m_manager, note->objectID(), QStringLiteral("device-1"), assets.path());
        ASSERT_TRUE(copy);
        ASSERT_GT(filesLeft(), 0) << "a prepared copy keeps the files it names until it is published";
        community::removePublicCopyFiles(copy->records, assets.path());
        ASSERT_EQ(filesLeft(), 0);
    }

    const struct {
        const char *what;
        bool atFirstFile;  // else once every record is written, before the first page is drawn
    } cancels[] = {{"cancelled as its first file is written", true}, {"cancelled after its last record", false}};
    for (const auto &c : cancels) {
        std::atomic<bool> cancelled{false};
        qsizetype stoppedAt = 0, total = 0;
        community::PublicCopyWatch watch;
        watch.cancelled = &cancelled;
        watch.progress = [&](qsizetype written, qsizetype all) {
            total = all;
            if (!cancelled && written > 0 && (c.atFirstFile ? filesLeft() > 0 : written == all)) {
                stoppedAt = written;
                cancelled = true;
            }
        };
        EXPECT_FALSE(preparedPublicCopy(*m_manager, note->objectID(), QStringLiteral("device-1"), assets.path(), watch)) << c.what;
        ASSERT_GT(stoppedAt, 0) << c.what;
        if (c.atFirstFile) {
            EXPECT_LT(stoppedAt, total) << c.what << ": stopped mid-way";
        }
        EXPECT_EQ(filesLeft(), 0) << c.what;
    }

    // The copy made on the worker, its answer not yet on the main thread, when the user cancels or
    // closes the panel.
    for (const bool destroyed : {false, true}) {
        auto preparation = preparationOf(note, assets.path());
        preparation->start();
        foundation::WorkScheduler::shared().waitForGroup(QStringLiteral("community upload"));
        ASSERT_GT(filesLeft(), 0) << "the worker wrote the copy's files";
        if (destroyed)
            preparation.reset();
        else
            preparation->cancel();
        letPreparationsEnd();
        EXPECT_EQ(filesLeft(), 0) << (destroyed ? "dropped" : "cancelled");
        if (preparation) {
            EXPECT_EQ(preparation->state(), UploadPreparation::State::Cancelled);
        }
    }
}

// A prepared copy's files go once the panel is done with it: once its publish is acknowledged, when
// the panel closes unpublished, when another preparation takes its place, and, let go of while it is
// still being sent, once the publish is done (it still reads them meanwhile).
TEST_F(UploadPreparationTest, APublishedOrDroppedCopyLeavesNoFileBehind)
{
    seed(1, 0);
    auto note = writtenNotebook();
    QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    auto files = [&] { return QDir(assets.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(); };
    const auto shown = screenWithUploadPanel();
    SocialMainViewController &screen = *shown;
    SocialUploadViewController *upload = screen.uploadView();
    ASSERT_TRUE(upload);
    auto prepared = [&] {
        screen.showUploadPanel();
        upload->prepareUpload(preparationOf(note, assets.path()));
        return waitFor([&] { return !upload->preparation() && upload->publishButton()->isEnabled(); });
    };
    auto published = [&] {
        return waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::Published; });
    };

    // Published.
    ASSERT_TRUE(prepared());
    ASSERT_FALSE(files().empty()) << "the prepared copy's files wait for the publish";
    upload->publishButton()->click();
    ASSERT_TRUE(published()) << screen.publisher()->problem().toStdString();
    EXPECT_EQ(files(), "") << "a published copy's files stay";

    // Closed unpublished.
    ASSERT_TRUE(prepared());
    ASSERT_FALSE(files().empty());
    upload->closeButton()->click();
    EXPECT_EQ(files(), "") << "a copy never published leaves its files";

    // Another preparation in its place: only the new copy's files are left.
    ASSERT_TRUE(prepared());
    const QStringList first = QDir(assets.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_TRUE(prepared());
    const std::string second = files();
    EXPECT_FALSE(second.empty());
    for (const QString &name : first)
        EXPECT_EQ(second.find(name.toStdString()), std::string::npos) << "the replaced copy's file " << name.toStdString() << " stays";

    // Closed while publishing (looking for an earlier upload of the note first): the files stay for the
    // upload, which publishes the whole note, and go once it is done.
    upload->publishButton()->click();
    ASSERT_TRUE(screen.publisher()->isBusy());
    upload->closeButton()->click();
    EXPECT_EQ(files(), second) << "removed while the upload still needed them";
    if (waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::AwaitingChoice; }, 5))
        screen.publisher()->addAnother();
    ASSERT_TRUE(published()) << screen.publisher()->problem().toStdString();
    EXPECT_EQ(files(), "");
}

// The workers are held, so the preparation can only wait for one: the screen shows it under way, with
// the window free to take the description. Once the workers go, the note arrives and can be published.
TEST_F(UploadPreparationTest, TheScreenShowsThePreparationUnderWayAndPublishesOnlyThePreparedNote)
{
    seed(1, 0);
    auto note = writtenNotebook();
    const auto shown = screenWithUploadPanel();
    SocialMainViewController &screen = *shown;
    SocialUploadViewController *upload = screen.uploadView();
    ASSERT_TRUE(upload);

    auto held = std::make_unique<test::HeldWorkers>(foundation::WorkScheduler::shared());
    ASSERT_TRUE(held->allHeld());
    upload->prepareUpload(preparationOf(note));
    ASSERT_TRUE(upload->preparation());
    EXPECT_EQ(upload->preparation()->state(), UploadPreparation::State::Preparing) << "start returns before the work is done";
    EXPECT_EQ(upload->titleLabel()->text(), QStringLiteral("Tides"));
    EXPECT_TRUE(upload->progressBar()->isVisible());
    EXPECT_TRUE(upload->preparingLabel()->isVisible());
    EXPECT_TRUE(upload->cancelPreparationButton()->isVisible());
    EXPECT_FALSE(upload->publishButton()->isEnabled()) << "nothing is published before the note is prepared";
    EXPECT_FALSE(upload->preview()->hasImage());
    EXPECT_FALSE(upload->problemLabel()->isVisible());
    upload->descriptionField()->setPlainText(QStringLiteral("Spring and neap #tides"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_upload_preparing_") + suffix).isEmpty());
    });

    held.reset();
    ASSERT_TRUE(waitFor([&] { return !upload->preparation() && upload->publishButton()->isEnabled(); }));
    EXPECT_FALSE(upload->progressBar()->isVisible());
    EXPECT_FALSE(upload->preparingLabel()->isVisible());
    EXPECT_FALSE(upload->cancelPreparationButton()->isVisible());
    EXPECT_TRUE(upload->preview()->hasImage()) << "the first page drawn on the worker is previewed";
    EXPECT_EQ(upload->descriptionField()->toPlainText(), QStringLiteral("Spring and neap #tides")) << "what was typed meanwhile stays";
    const QImage previewed = upload->preview()->image();
    upload->publishButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::Published; }))
        << screen.publisher()->problem().toStdString();
    ASSERT_TRUE(waitFor([&] { return rowsDone(screen, 1); }));
    EXPECT_EQ(screen.feed().notes().first().firstPageThumbnail, previewed) << "the picture previewed is the one published";
}

TEST_F(UploadPreparationTest, ACancelledPreparationClosesThePanelAndAFailedOneSaysSo)
{
    seed(1, 0);
    auto note = writtenNotebook();
    const auto shown = screenWithUploadPanel();
    SocialMainViewController &screen = *shown;
    SocialUploadViewController *upload = screen.uploadView();
    ASSERT_TRUE(upload);
    int closed = 0;
    QObject::connect(upload, &SocialUploadViewController::closeRequested, upload, [&] { ++closed; });

    {
        test::HeldWorkers held(foundation::WorkScheduler::shared());
        ASSERT_TRUE(held.allHeld());
        upload->prepareUpload(preparationOf(note));
        upload->cancelPreparationButton()->click();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(screen.uploadView()) << "the panel closed";
        EXPECT_FALSE(upload->preparation());
        // A preparation the screen drops while it runs (the panel closed, another note chosen) is
        // stopped and forgotten too.
        auto dropped = preparationOf(note);
        dropped->start();
    }
    letPreparationsEnd();
    EXPECT_EQ(screen.publisher()->stage(), NotePublisher::Stage::Idle);
    EXPECT_FALSE(upload->publishButton()->isEnabled());
    EXPECT_FALSE(upload->preview()->hasImage());

    // A note gone from the library before it could be read.
    screen.showUploadPanel();
    auto main = m_manager->mainThreadManagedObjectContext();
    const store::ObjectID gone = note->objectID();
    main->deleteObject(note);
    ASSERT_TRUE(main->save().ok());
    upload->prepareUpload(std::make_unique<UploadPreparation>(m_manager, gone, QStringLiteral("Tides"), QStringLiteral("device-1"), m_data.path()));
    ASSERT_TRUE(waitFor([&] { return !upload->preparation(); }));
    EXPECT_TRUE(upload->problemLabel()->isVisible());
    EXPECT_EQ(upload->problemLabel()->text(), QString::fromLatin1(kNoteNotPreparedText));
    EXPECT_FALSE(upload->publishButton()->isEnabled());
    EXPECT_FALSE(upload->progressBar()->isVisible());
}

}  // namespace
}  // namespace communitytest
