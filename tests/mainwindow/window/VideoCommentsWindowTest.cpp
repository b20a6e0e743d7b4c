// A video link's comments from the Pagewright window on a real X server: the link on an opened note
// shows its comments badge, a click on it opens the comment screen, and a comment typed into the add row
// with xdotool's keys is stored. Screenshots in both themes.

#include "PagewrightWindowFixture.h"
#include "platform/pdf/PdfFixtures.h"

#include "annotations/AnnotationKinds.h"
#include "media/videolink/YoutubeTableCell.h"
#include "media/videolink/YoutubeViewController.h"
#include "overlay/VideoLinkView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace mainwindow {
namespace {

// Follows one video link from the store to the scene to a screen of its own. The test imports a
// one-page PDF, adds a video annotation to the main thread's context and saves it, then waits for
// the canvas to show an item for it. From there the pointer and keys do the work, and the result
// is read from the screen's rows and from the same annotation object. The waits between steps
// matter because a click goes to a point on the screen and hits whatever is there at that moment.
class VideoCommentsWindowTest : public PagewrightWindowFixture {
protected:
    // GoogleTest leaves the test body out when SetUp skips or fails fatally, so the body needs no
    // check of its own that the window opened.
    void SetUp() override { openWindow(QStringLiteral("video-comments-window-test"), QSize(1100, 780)); }
};

TEST_F(VideoCommentsWindowTest, TheBadgeOfAVideoLinkOpensItsCommentsAndATypedCommentIsStored)
{
    const QString path = dir.filePath(QStringLiteral("Lecture.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf({fixtures::FixturePage()}));
    }
    QString opened;
    // Connected before the import starts, so the signal can't come unheard.
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));

    auto &context = *manager->mainThreadManagedObjectContext();
    // The predicate holds for every note, so a count of 1 also proves that `notes.first()` below
    // is the imported one.
    const auto notes = persistence::fetchObjects<persistence::Note>(store::Predicate::withValue(true), context);
    ASSERT_EQ(notes.size(), 1);
    auto &factories = manager->factories();
    auto video = factories.createAnnotation(factories.availableAnnotationGroup(notes.first(), context, false, false, false),
                                            context, false);
    video->setType(annotations::kinds::YoutubeVideo);
    video->setVideoid(QStringLiteral("dQw4w9WgXcQ"));
    video->setBoundx1(100);
    video->setBoundy1(120);
    video->setBoundw(320);
    video->setBoundh(180);
    bool saved = false;
    manager->saveContext(manager->mainThreadManagedObjectContext(), [&](const auto &) { saved = true; });
    ASSERT_TRUE(test::spinUntil([&] { return saved; }));

    canvas::NoteCanvasView &view = controller().canvas();
    overlay::VideoLinkView *link = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // The item appears some time after the save, so the whole scene is searched again on each
        // try. Graphics items need not be QObjects, hence dynamic_cast.
        for (QGraphicsItem *item : view.scene()->items()) {
            if (auto *found = dynamic_cast<overlay::VideoLinkView *>(item); found && found->isVisible())
                link = found;
        }
        return link != nullptr;
    }, 10000));
    EXPECT_TRUE(link->offersComments());
    testsupport::xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    // Read once the link has its final size: the badge sits in its top right corner.
    const auto badge = overlay::videoCommentsBadgeRect(link->size());
    ASSERT_TRUE(badge);
    // The badge's centre is in the link's own coordinates; it goes to the scene's and then to the
    // screen's, where the pointer moves.
    testsupport::moveTo(globalOf(link->mapToScene(badge->center())));
    testsupport::xdo({QStringLiteral("click"), QStringLiteral("1")}, 600);

    auto *pane = static_cast<NoteCanvasPane *>(window->notePane());
    // Not polled: the screen must exist by the time the click's xdo call returns. A missing screen
    // and one of another class both give null here.
    auto *screen = qobject_cast<media::YoutubeViewController *>(pane->videoCommentsScreen());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(test::spinUntil([&] { return screen->isVisible() && screen->windowHandle()->isExposed(); }));
    // With no comment stored the add row stands alone, 0 + 1 = 1; after one comment the count is 1
    // + 1 = 2, which the wait below looks for.
    ASSERT_EQ(screen->rowCount(), 1);

    // Add Comment, type, Return: the comment is stored and a new add row follows it.
    QPushButton *add = screen->cellAt(0)->addButton();
    testsupport::moveTo(add->mapToGlobal(add->rect().center()));
    testsupport::xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    // xdotool types into whatever has the keyboard focus, so the click on the add button has to
    // come first.
    testsupport::xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Key idea here")}, 400);
    testsupport::xdo({QStringLiteral("key"), QStringLiteral("Return")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return screen->rowCount() == 2; }, 5000));
    ASSERT_EQ(video->comments().size(), 1);
    EXPECT_EQ(video->comments().first()->comment(), QStringLiteral("Key idea here"));
    EXPECT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000));

    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        test::spinFor(300);
        for (QWidget *top : {static_cast<QWidget *>(window.get()), static_cast<QWidget *>(screen)}) {
            const QRect frame = top->frameGeometry();
            // Window 0 means the whole screen, so the picture is cut from what the X server
            // displays, window frame included.
            const QImage shot = top->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            const QString name = top == screen ? QStringLiteral("screen") : QStringLiteral("note");
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("videocomments-%1-%2").arg(name, theme)).isEmpty());
        }
    });
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
