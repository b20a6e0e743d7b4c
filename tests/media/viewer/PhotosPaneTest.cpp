// The photo pane over real stores: the pictures of every document by their order, each with its
// thumbnail and record name; the viewer it opens, its slideshow, and "Show in Note", which finds the
// note of a picture and leaves the viewer as it is when the picture is gone.

#include "WaitHelpers.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/ImageData.h"
#include "media/viewer/HeaderView.h"
#include "media/viewer/PhotoLibrary.h"
#include "media/viewer/PhotosController.h"
#include "media/viewer/SlideshowView.h"
#include "media/viewer/Viewable.h"
#include "media/viewer/ViewerController.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace media {
namespace {

// Each test builds its notes and pictures in a fresh store and opens the pane on the store's main
// context, so the pane sees them without a save.
class PhotosPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
    }
    void TearDown() override
    {
        // The pane works on the manager's context and so must go before it. The wait lets running
        // saves finish while the manager still exists.
        pane.reset();
        test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000);
        manager.reset();
    }
    std::shared_ptr<persistence::Note> note()
    {
        return manager->factories().createNote(nullptr, context(), false);
    }
    // Makes a 60 × 40 picture of one colour on the given note. The order is what the pane sorts
    // by, and another type makes a record that has an image but is no picture to the pane.
    std::shared_ptr<persistence::Annotation> picture(const std::shared_ptr<persistence::Note> &owner, double order,
                                                     QColor colour, const QString &type = annotations::kinds::Stamp)
    {
        auto &factories = manager->factories();
        auto record = factories.createAnnotation(factories.availableAnnotationGroup(owner, context(), false, false, false),
                                                 context(), false);
        record->setType(type);
        record->setOrder(order);
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(colour);
        annotations::setImage(*record, image);
        return record;
    }
    store::ManagedObjectContext &context() { return *manager->mainThreadManagedObjectContext(); }
    void makePane()
    {
        // "Show in Note" ends in this callback, and recording the note's ID lets a test see which
        // note was asked for, or that none was.
        pane = std::make_unique<PhotosController>(manager->mainThreadManagedObjectContext(),
                                                  [this](const store::ObjectID &note) { openedNotes.append(note); });
        pane->setViewerWindowed(true);
        pane->resize(400, 500);
    }

    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<PhotosController> pane;
    QList<store::ObjectID> openedNotes;
};

TEST_F(PhotosPaneTest, PicturesOfAllDocumentsAreListedByTheirOrder)
{
    // The pane is made while the store is still empty. It therefore shows the pictures added
    // afterwards only once reloadPhotos() is called.
    makePane();
    EXPECT_EQ(pane->foundLabel()->text(), QStringLiteral("0 Found"));
    EXPECT_EQ(pane->grid()->count(), 0);

    auto first = note();
    auto second = note();
    auto a = picture(first, 3, Qt::red);
    auto b = picture(second, 1, Qt::green);
    auto c = picture(first, 2, Qt::blue);
    // This record has the lowest order, 0, so if its type were ignored it would come first and the
    // count would be 4.
    picture(first, 0, Qt::black, annotations::kinds::Square);  // not a picture
    pane->reloadPhotos();
    ASSERT_EQ(pane->photos().size(), 3);
    EXPECT_EQ(pane->foundLabel()->text(), QStringLiteral("3 Found"));
    // The orders 1, 2 and 3 belong to b, c and a. The second note's picture comes before both of
    // the first note's, so the sorting runs across notes and not within each.
    EXPECT_EQ(pane->photos().at(0)->assetID(), b->recordName());
    EXPECT_EQ(pane->photos().at(1)->assetID(), c->recordName());
    EXPECT_EQ(pane->photos().at(2)->assetID(), a->recordName());
    // The id is the position in the list as text, while assetID is the record's name in the store.
    EXPECT_EQ(pane->photos().at(1)->id(), QStringLiteral("1"));
    const QColor thumb = pane->photos().at(1)->placeholder().pixelColor(5, 5);  // stored as JPEG: near blue
    EXPECT_GT(thumb.blue(), 240);
    EXPECT_LT(thumb.red() + thumb.green(), 20);
    EXPECT_EQ(noteOfPhoto(context(), *a->recordName()), first->objectID());
    // A name that no record has gives an empty result instead of a note.
    EXPECT_FALSE(noteOfPhoto(context(), QStringLiteral("Annotation.NOSUCH")));
}

TEST_F(PhotosPaneTest, ShowInNoteOpensTheNoteOrLeavesTheViewerWhenThePictureIsGone)
{
    auto owner = note();
    auto kept = picture(owner, 1, Qt::red);
    auto gone = picture(owner, 2, Qt::green);
    // Made after the pictures, so no reload is needed. By their orders, `kept` is item 0 and
    // `gone` is item 1.
    makePane();
    pane->show();
    ViewerController *viewer = pane->openViewer(1);
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_EQ(pane->openViewer(1), viewer);  // a second activation of the same click opens no other

    // Deleted while the viewer shows it: the viewer still has its item, but the record's note can
    // no longer be found.
    context().deleteObject(gone);
    viewer->headerView()->showInNoteButton()->click();
    EXPECT_TRUE(openedNotes.isEmpty());
    EXPECT_TRUE(viewer->isVisible());

    viewer->closeItem();
    // While a viewer is open, openViewer() returns that same one, as checked above. Its closing
    // must be complete before item 0 can be opened in its place.
    ASSERT_TRUE(test::spinUntil([&] { return pane->viewerController() == nullptr || !pane->viewerController()->isPresented(); }, 3000));
    viewer = pane->openViewer(0);
    ASSERT_TRUE(viewer);
    viewer->headerView()->showInNoteButton()->click();
    ASSERT_EQ(openedNotes.size(), 1);
    EXPECT_EQ(openedNotes.first(), owner->objectID());
    // Having found the note, the viewer closes, unlike in the case of the deleted picture.
    EXPECT_FALSE(viewer->isVisible());
    (void)kept;
}

TEST_F(PhotosPaneTest, TheSlideshowOpensOnTheChosenPicture)
{
    auto owner = note();
    for (int i = 0; i < 3; ++i)
        picture(owner, i, QColor::fromHsv(i * 100, 200, 200));
    makePane();
    pane->show();
    // The second argument starts the slideshow, on item 1 and not on the first.
    ViewerController *show = pane->openViewer(1, true);
    ASSERT_TRUE(show);
    ASSERT_TRUE(show->slideshowView());
    EXPECT_EQ(show->slideshowView()->currentPage(), 1);
    EXPECT_TRUE(show->slideshowView()->timer().isActive());
    // The full picture, not the thumbnail, is what a page shows.
    EXPECT_EQ(show->currentController()->shownPicture().size(), QSize(60, 40));
}

}  // namespace
}  // namespace media
