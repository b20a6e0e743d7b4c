// The upload screen in the pane's side panel: Publish shows its progress and closes the panel; the same
// note published again asks Replace, Add or Cancel, and Replace leaves one public copy.
#include "CommunityScreensFixture.h"
#include "community/CommunityQueries.h"
#include "community/screens/NotePublisher.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialUploadViewController.h"
#include "platform/cloud/QueryOperation.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <mutex>

namespace communitytest {
namespace {

using community::screens::NotePublisher;
using community::screens::SocialMainViewController;

// Synthetic input as a person gives it: a press and release at the button's centre, a key per character.
void click(QWidget *button)
{
    const QPointF centre = QRectF(button->rect()).center();
    // A mouse event carries the position twice, in the widget's coordinates and in the screen's,
    // so the centre is mapped once and used for both events.
    const QPointF global = button->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    // The release names the left button as the one that changed, but reports no button as still
    // held, as a real release does.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

void type(QWidget *field, const QString &text)
{
    for (const QChar key : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        // sendEvent delivers at once, so the whole text is in the field when this function returns
        // and the caller may press Publish straight away.
        QApplication::sendEvent(field, &press);
    }
}

class UploadWindowTest : public CommunityScreensFixture {
protected:
    // Asks the service itself how many public copies of `original` the viewer has, instead of
    // trusting what the screen shows. It blocks until the query has finished, so it belongs after
    // a wait for the publisher's stage.
    qsizetype uploadsOf(const QString &original)
    {
        // The counter is atomic and shared because the block may be called on another thread, and
        // the block's own reference keeps the counter alive for as long as the operation holds the
        // block.
        auto count = std::make_shared<std::atomic<qsizetype>>(0);
        auto operation = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public,
                                                                 community::queries::uploadsOf(m_viewer->userRecordName, original));
        operation->recordFetchedBlock = [count](const cloud::Record &) { ++*count; };
        m_queue.addOperation(operation);
        // The count is complete only once the operation is done; reading it earlier could miss
        // records.
        operation->waitUntilFinished();
        return *count;
    }
};

TEST_F(UploadWindowTest, PublishingTwiceAsksAndReplaceKeepsOnePublicCopy)
{
    seed(1, 1);
    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 800);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    const QString original = QStringLiteral("Note.LIBRARY-NOTE");

    // Opens the panel, fills it in and presses Publish, but does not wait for the outcome; each
    // caller waits for the stage it expects. It returns a value, so it cannot use the ASSERT
    // macros and hands back null when there is no upload view.
    auto publishOnce = [&](const QString &description) {
        screen.showUploadPanel();
        auto *upload = screen.uploadView();
        EXPECT_NE(upload, nullptr);
        if (!upload)
            return upload;
        // Each call passes the same `original` with a different description. That shared name
        // makes the later uploads count as the same note.
        upload->prepareUpload(QStringLiteral("Ring theory, lecture 3"), noteRecordsWithPage(m_viewer->userRecordName, QStringLiteral("Rings")), original);
        EXPECT_EQ(upload->titleLabel()->text(), QStringLiteral("Ring theory, lecture 3"));
        upload->descriptionField()->setFocus();
        type(upload->descriptionField(), description);
        EXPECT_TRUE(upload->publishButton()->isEnabled());
        click(upload->publishButton());
        // Checked right after the click with no event loop in between, so the click itself has to
        // show the bar.
        EXPECT_TRUE(upload->progressBar()->isVisible()) << "progress shows while publishing";
        return upload;
    };

    auto *upload = publishOnce(QStringLiteral("Ideals and quotients #algebra #rings"));
    ASSERT_TRUE(upload);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_upload_publishing_") + suffix);
    });
    ASSERT_TRUE(waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::Published; }));
    EXPECT_FALSE(screen.panel()->isVisible()) << "a published note closes the panel";
    EXPECT_EQ(uploadsOf(original), 1);

    upload = publishOnce(QStringLiteral("Second take #rings"));
    // The first copy is on the service by now, so this publish has to stop and ask instead of
    // finishing.
    ASSERT_TRUE(waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::AwaitingChoice; }));
    EXPECT_TRUE(upload->questionBox()->isVisible());
    EXPECT_FALSE(upload->publishButton()->isEnabled());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_upload_replace_or_add_") + suffix);
    });
    // Cancel answers only the question: the panel stays open, and Publish, disabled while the
    // question was up, can be pressed again.
    click(upload->cancelChoiceButton());
    EXPECT_FALSE(upload->questionBox()->isVisible());
    EXPECT_TRUE(screen.panel()->isVisible()) << "Cancel keeps the panel";
    EXPECT_TRUE(upload->publishButton()->isEnabled());

    click(upload->publishButton());
    // The first copy is still there after the Cancel, so the same question comes again.
    ASSERT_TRUE(waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::AwaitingChoice; }));
    click(upload->replaceButton());
    ASSERT_TRUE(waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::Published; }));
    // Two publishes have completed by now, yet the service holds one copy: the second took the
    // first one's place.
    EXPECT_EQ(uploadsOf(original), 1);

    // The service away: the panel says so and stays open. It goes before Publish is pressed: its look-up
    // of the earlier upload could otherwise be answered first and ask Replace or Add.
    stopService();
    upload = publishOnce(QStringLiteral("Third"));
    // With no service to answer, the publish must end in Failed rather than in a question. The
    // stage is printed as a number so that a timeout shows where it got stuck.
    ASSERT_TRUE(waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::Failed; }))
        << "stage " << int(screen.publisher()->stage());
    EXPECT_TRUE(upload->problemLabel()->isVisible());
    EXPECT_TRUE(screen.panel()->isVisible());
    EXPECT_TRUE(upload->publishButton()->isEnabled()) << "Publish may be pressed again";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_upload_service_away_") + suffix);
    });
}

}  // namespace
}  // namespace communitytest
