// Profile photos: a chosen picture made square and small, sent with the profile through the service,
// and shown on the profile, on the rows of the user's notes and beside their comments; removed again.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityComments.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunityProfile.h"
#include "community/screens/ProfilePhoto.h"
#include "community/screens/SocialCommentsViewController.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialProfileViewController.h"
#include "support/Screenshot.h"
#include "ui/components/views/CircleImageView.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace communitytest {
namespace {

using namespace community::screens;

// Tests the picture helpers by themselves first, then one photo's whole life through a window and
// the service. The plain test feeds generated images to the functions that square, encode, decode
// and read pictures. The fixture test drives the window's edit form with a picker that returns a
// path, and waits for the profile to be loaded and idle before it reads the fields. Its steps
// build on each other: the note published at the start carries the row and the comment where the
// photo is later looked for, and the removal needs the photo saved before it.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Scaling and JPEG encoding shift colours a little, so each channel may differ by up to 23. A red
// of 220 read back as 200 passes, read back as 196 it does not.
bool nearly(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

TEST(ProfilePhotoPictures, PicturesAreMadeSquareAndOnlyReadWithinTheBound)
{
    // A wide picture, left half red and right half blue: the square keeps its middle.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int x = 200; x < 400; ++x)
        for (int y = 0; y < 100; ++y)
            wide.setPixelColor(x, y, Qt::blue);
    const QImage square = aspectFilledPhoto(wide);
    ASSERT_EQ(square.size(), QSize(kProfilePhotoSide, kProfilePhotoSide));
    // A centred square of the 400 by 100 picture covers columns 150 to 249, with the change of
    // colour at 200 in its middle. A point near the left edge is then red and one near the right
    // edge blue; a square cut from the left end would be red at both.
    EXPECT_TRUE(nearly(square.pixelColor(10, 128), Qt::red));
    EXPECT_TRUE(nearly(square.pixelColor(245, 128), Qt::blue));

    const QByteArray jpeg = profilePhotoJpeg(square);
    // A JPEG stream begins with the bytes FF D8, so the format is checked apart from our own
    // decoder.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_EQ(decodeProfilePhoto(jpeg).size(), QSize(kProfilePhotoSide, kProfilePhotoSide));

    struct Case {
        const char *what;
        QByteArray bytes;
        bool decodes;
    };
    // The tall picture shows that decoding does not ask for a square. The last case is a valid PNG
    // that breaks the bound by one pixel of width alone; at 2 pixels high it stays cheap to make.
    const Case cases[] = {
        {"a small tall picture", pngOf(filled({20, 60}, Qt::green)), true},
        {"no picture", QByteArray("not a picture at all"), false},
        {"nothing", QByteArray(), false},
        {"wider than the bound", pngOf(filled({kLargestPhotoSide + 1, 2}, Qt::green)), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!decodeProfilePhoto(c.bytes).isNull(), c.decodes) << c.what;

    QString problem;
    // A failed read is told twice: by the null image and by a sentence left in the out parameter.
    EXPECT_TRUE(readProfilePhotoFile(QStringLiteral("/nonexistent/photo.png"), &problem).isNull());
    EXPECT_EQ(problem, QStringLiteral("The picture cannot be read."));
}

class ProfilePhotoTest : public CommunityScreensFixture {};

TEST_F(ProfilePhotoTest, AChosenPhotoIsSentWithTheProfileAndShownOnItsRowsAndCommentsThenRemoved)
{
    seed(1, 0);
    // Published before any photo is saved, so a photo seen on this note's row later cannot have
    // come with the publishing.
    const QString note = publishNoteWithPage(*m_viewer, QStringLiteral("Orbits"));
    const QString picture = m_data.filePath(QStringLiteral("me.png"));
    ASSERT_TRUE(filled({300, 200}, QColor(220, 40, 40)).save(picture));

    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 760);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.toolOwnProfile()->click();
    auto *view = screen.profileView();
    ASSERT_TRUE(waitFor([&] { return screen.profile()->isLoaded() && !screen.profile()->isBusy(); }));
    EXPECT_TRUE(screen.profile()->fields().photo.isNull()) << "no photo yet: initials are shown";
    // The view has an image even while the field is null, so only the field tells whether a photo
    // is set.
    EXPECT_FALSE(view->photoView()->image().isNull());

    view->editButton()->click();
    EXPECT_EQ(view->choosePhotoButton()->text(), QStringLiteral("Choose Profile Photo…"));
    EXPECT_FALSE(view->removePhotoButton()->isVisible());
    // A file that is no picture is refused and said so; the photo stays as it was.
    const QString notPicture = m_data.filePath(QStringLiteral("notes.txt"));
    {
        // The inner scope closes the file, which flushes its bytes before the picker hands the
        // path on.
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain words");
    }
    // The picker returns at once, so click() runs the whole choice and the label can be checked
    // without waiting.
    view->setPhotoPicker([&](QWidget *) { return notPicture; });
    view->choosePhotoButton()->click();
    // The label changes once a picture is taken, so the old text shows that nothing was kept from
    // the text file.
    EXPECT_EQ(view->choosePhotoButton()->text(), QStringLiteral("Choose Profile Photo…"));
    view->setPhotoPicker([&](QWidget *) { return picture; });
    view->choosePhotoButton()->click();
    EXPECT_EQ(view->choosePhotoButton()->text(), QStringLiteral("Change Profile Photo"));
    EXPECT_TRUE(view->removePhotoButton()->isVisible());
    view->saveButton()->click();
    // The closed form alone is not enough: the photo is read from the profile, which must be
    // loaded and idle again after the save.
    ASSERT_TRUE(waitFor([&] { return !view->editForm()->isVisible() && screen.profile()->isLoaded() && !screen.profile()->isBusy(); }));
    EXPECT_TRUE(view->problemLabel()->text().isEmpty()) << view->problemLabel()->text().toStdString();
    const QImage stored = screen.profile()->fields().photo;
    // The chosen file was 300 by 200, so a square here shows it was converted on the way.
    ASSERT_EQ(stored.size(), QSize(kProfilePhotoSide, kProfilePhotoSide)) << "read back from the service";
    EXPECT_TRUE(nearly(stored.pixelColor(128, 128), QColor(220, 40, 40)));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_profile_photo_") + suffix);
    });

    // Another reader sees it on the rows of the user's notes and beside their comments.
    CommunityFeed feed(transportOf(m_users[0]), m_queue);
    feed.start();
    // The note is null until the feed has read it, so it is tested before its photo is looked at.
    ASSERT_TRUE(waitFor([&] { return feed.note(note) && feed.note(note)->userphoto; }));
    EXPECT_TRUE(nearly(feed.note(note)->userphoto->pixelColor(128, 128), QColor(220, 40, 40)));
    screen.showCommentsPanel(note);
    ASSERT_TRUE(waitFor([&] { return !screen.comments()->isBusy(); }));
    screen.commentsView()->textField()->setPlainText(QStringLiteral("Mine, with my face."));
    screen.commentsView()->sendButton()->click();
    ASSERT_TRUE(waitFor([&] {
        // The size is tested before first(), which must not be called on an empty list.
        return screen.comments()->comments().size() == 1 && !screen.comments()->comments().first().photo.isNull() && !screen.comments()->isBusy();
    }));
    ASSERT_EQ(screen.commentsView()->shownPhotos().size(), 1);
    EXPECT_TRUE(nearly(screen.commentsView()->shownPhotos().first()->image().pixelColor(128, 128), QColor(220, 40, 40)));

    // Removed: the profile has none again.
    screen.showProfilePanel(m_viewer->userRecordName);
    ASSERT_TRUE(waitFor([&] { return screen.profile()->isLoaded() && !screen.profile()->isBusy(); }));
    view->editButton()->click();
    view->removePhotoButton()->click();
    // The button goes as soon as removal is chosen, before anything is saved; the save below has
    // to carry the removal to the service.
    EXPECT_FALSE(view->removePhotoButton()->isVisible());
    view->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->editForm()->isVisible() && screen.profile()->isLoaded() && !screen.profile()->isBusy(); }));
    EXPECT_TRUE(screen.profile()->fields().photo.isNull());
}

}  // namespace
}  // namespace communitytest
