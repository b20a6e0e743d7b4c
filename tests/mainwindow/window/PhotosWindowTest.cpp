// The photo pane and the full-screen viewer reached from the Pagewright window on a real X server:
// pictures placed on a note's pages are listed by View › Photos (its key), a click on a thumbnail opens
// the viewer full screen, the arrow key pages, a click hides the bars, Escape closes, and "Show in Note"
// opens the note again. xdotool's synthetic input under openbox; screenshots in both themes.

#include "PagewrightWindowFixture.h"
#include "platform/pdf/PdfFixtures.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/ImageData.h"
#include "media/viewer/HeaderView.h"
#include "media/viewer/PhotosController.h"
#include "media/viewer/ViewerController.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace mainwindow {
namespace {

// Each picture can be told from the others in a screenshot by its hue and number: n = 0, 1, 2 give
// hues 0, 95 and 190 and the figures 1, 2 and 3. The 900 by 600 size matters to the test, which
// compares the viewer's picture with it to know that the full image is shown.
QImage photoPicture(int n)
{
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 95) % 360, 150, 210));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 12));
    painter.drawEllipse(QRect(300, 150, 300, 300));
    QFont font = painter.font();
    font.setPixelSize(160);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n + 1));
    return image;
}

class PhotosWindowTest : public PagewrightWindowFixture {
protected:
    // The skip and the assertions inside openWindow return only from openWindow itself, but
    // GoogleTest checks their outcome after SetUp and then leaves out the test body, so the body
    // can rely on a window and a manager.
    void SetUp() override { openWindow(QStringLiteral("photos-window-test"), QSize(1100, 780)); }

    // A one-page document with three pictures placed on it.
    QString importNoteWithPictures()
    {
        const QString path = dir.filePath(QStringLiteral("Holiday.pdf"));
        QFile file(path);
        // Checks in here are EXPECT, because the ASSERT macros return without a value and do not
        // compile in a function that returns a QString. An empty result tells the caller of
        // failure instead.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf({fixtures::FixturePage()}));
        // Closing flushes the buffered bytes to disk; the import reads the file by its path while
        // this object is still in scope.
        file.close();
        QString opened;
        const auto connection = QObject::connect(window.get(), &MainWindow::noteOpened, window.get(),
                                                 [&](const QString &name) { opened = name; });
        window->importPickedFiles({path}, QString());
        EXPECT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
        // The lambda writes to a local of this function, while the window lives on and reports an
        // opened note again later in the test, so the connection must end here.
        QObject::disconnect(connection);
        auto &context = *manager->mainThreadManagedObjectContext();
        // The predicate matches every note; the data folder is fresh, so the imported one is the
        // only one expected.
        const auto notes = persistence::fetchObjects<persistence::Note>(store::Predicate::withValue(true), context);
        EXPECT_EQ(notes.size(), 1);
        if (notes.isEmpty())
            return {};
        auto &factories = manager->factories();
        // The pictures stand side by side without overlapping: left edges at 60, 220 and 380 with
        // a width of 150 leave gaps of 10. Their orders run from 100 to 102.
        for (int i = 0; i < 3; ++i) {
            auto picture = factories.createAnnotation(
                factories.availableAnnotationGroup(notes.first(), context, false, false, false), context, false);
            picture->setType(annotations::kinds::Stamp);
            picture->setOrder(100 + i);
            picture->setBoundx1(60 + 160 * i);
            picture->setBoundy1(80);
            picture->setBoundw(150);
            picture->setBoundh(100);
            annotations::setImage(*picture, photoPicture(i));
        }
        bool saved = false;
        // Completion is reported through a callback, so the event loop is spun until it has run,
        // before the test goes on to list the pictures.
        manager->saveContext(manager->mainThreadManagedObjectContext(), [&](const auto &) { saved = true; });
        EXPECT_TRUE(test::spinUntil([&] { return saved; }));
        return *notes.first()->recordName();
    }

    // Takes a point in the widget's own coordinates, where the fixture's clickOn knows only the
    // middle, so that one thumbnail among several can be hit.
    void click(QWidget *widget, QPoint local)
    {
        testsupport::moveTo(widget->mapToGlobal(local));
        testsupport::xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }

    // Hides the fixture's shoot, which pictures the main window. `top` must be a top-level widget,
    // since only then is its frameGeometry in screen coordinates. The grab reads the screen
    // itself, so a window lying over `top` would be in the picture too.
    void shoot(QWidget *top, const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            const QRect frame = top->frameGeometry();
            const QImage shot = top->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("photos-%1-%2").arg(name, theme)).isEmpty());
        });
    }
};

TEST_F(PhotosWindowTest, ThePicturesOfANoteOpenFullScreenAndLeadBackToTheNote)
{
    const QString noteName = importNoteWithPictures();
    ASSERT_FALSE(noteName.isEmpty());
    // The import left the note open. With it closed, "Show in Note" has to open it again at the
    // end.
    window->closeNotePane();
    testsupport::xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    testsupport::xdo({QStringLiteral("key"), QStringLiteral("ctrl+alt+p")}, 600);
    auto *pane = window->findChild<media::PhotosController *>();
    ASSERT_TRUE(pane);
    // Visibility is asked first because windowHandle() can be null until the pane's native window
    // exists.
    ASSERT_TRUE(test::spinUntil([&] { return pane->isVisible() && pane->windowHandle()->isExposed(); }));
    EXPECT_EQ(pane->foundLabel()->text(), QStringLiteral("3 Found"));
    ASSERT_EQ(pane->grid()->count(), 3);
    shoot(pane, QStringLiteral("pane"));

    // A click on the second thumbnail opens the viewer on it, full screen.
    QListWidget *grid = pane->grid();
    // visualItemRect answers in the viewport's coordinates, so the viewport, not the list widget,
    // is the one to map from.
    click(grid->viewport(), grid->visualItemRect(grid->item(1)).center());
    media::ViewerController *viewer = pane->viewerController();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(test::spinUntil([&] { return viewer->isVisible() && viewer->windowHandle()->isExposed(); }));
    // The window manager may enlarge the window after it is first exposed, so the width is waited
    // for, with 2 pixels of tolerance.
    EXPECT_TRUE(test::spinUntil([&] { return viewer->width() >= viewer->screen()->geometry().width() - 2; }, 5000));
    // The index counts from zero and the title from one: row 1 reads "2 of 3".
    EXPECT_EQ(viewer->currentIndexPath(), (media::GridIndex{0, 1}));
    EXPECT_EQ(viewer->headerView()->titleLabel()->text(), QStringLiteral("2 of 3"));
    // The full picture replaced the thumbnail.
    EXPECT_EQ(viewer->currentController()->shownPicture().size(), QSize(900, 600));
    shoot(viewer, QStringLiteral("viewer"));

    testsupport::xdo({QStringLiteral("key"), QStringLiteral("Right")}, 600);
    EXPECT_TRUE(test::spinUntil([&] { return viewer->currentIndexPath().row == 2; }, 3000));
    EXPECT_EQ(viewer->headerView()->titleLabel()->text(), QStringLiteral("3 of 3"));
    // A click on the picture hides the bars; another shows them.
    click(viewer, viewer->rect().center());
    EXPECT_TRUE(test::spinUntil([&] { return !viewer->buttonsAreVisible(); }, 3000));
    shoot(viewer, QStringLiteral("viewer-bare"));
    click(viewer, viewer->rect().center());
    EXPECT_TRUE(test::spinUntil([&] { return viewer->buttonsAreVisible(); }, 3000));
    testsupport::xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 600);
    QPointer<media::ViewerController> closed = viewer;
    // Closed, the viewer goes away once its dismissal has run.
    EXPECT_TRUE(test::spinUntil([&] { return closed.isNull(); }, 3000));

    // "Show in Note" opens the note that holds the picture.
    click(grid->viewport(), grid->visualItemRect(grid->item(0)).center());
    // The viewer is asked for anew, as the earlier pointer belongs to the one that was closed.
    ASSERT_TRUE(test::spinUntil([&] { return pane->viewerController() && pane->viewerController()->isVisible(); }));
    viewer = pane->viewerController();
    EXPECT_EQ(viewer->currentIndexPath(), (media::GridIndex{0, 0}));
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    // Taken before the click, while the viewer still exists; it turns null by itself when the
    // viewer is deleted.
    QPointer<media::ViewerController> shown = viewer;
    QPushButton *showInNote = viewer->headerView()->showInNoteButton();
    ASSERT_TRUE(showInNote->isVisible());
    click(showInNote, showInNote->rect().center());
    EXPECT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }, 10000));
    // The signal only showed that some note was opened; this compares the record name with the
    // imported note's.
    EXPECT_EQ(window->openNoteRecordName(), noteName);
    EXPECT_TRUE(test::spinUntil([&] { return shown.isNull(); }, 3000));
    // The fixture's alert prompt records messages without blocking, so an alert raised anywhere
    // along the way shows up here.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
