// The picture of its first page that a published note carries: made from the library note as its owner
// sees it, kept small, read back safely, and shown by the feed's rows, the users strip and the upload
// screen (the page drawn from the note's slices when there is none).
#include "LibraryNoteFixture.h"
#include "annotations/AnnotationKinds.h"
#include "community/PublicNoteRecords.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/LibraryFirstPage.h"
#include "community/screens/NotePublisher.h"
#include "community/screens/PageThumbnailView.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/SocialUploadViewController.h"
#include "community/screens/SocialUserViewController.h"
#include "community/screens/UploadPreparation.h"
#include "community/screens/UserStrip.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/AttributedString.h"
#include "support/Screenshot.h"
#include "ui/components/slider/PhotoSliderView.h"
#include "ui/components/views/ImageThumbView.h"
#include "values/ColorStrings.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRandomGenerator>

namespace communitytest {
namespace {

using namespace community::screens;

// Follows the picture of a note's first page from its making to the places that show it. Plain
// tests write pictures into single records and read them back, then try values that are no usable
// picture. Fixture tests publish library notes and read them through a feed, or drive a window
// through upload, row and strip. Colour tells the sources apart: a red top is the picture
// published with the note, a blue band the page drawn from slices. The helpers sample pixels with
// loose limits, since pictures are scaled and encoded on the way.
QByteArray pictureBytesIn(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage plainPicture(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Pixels darker than paper within a rectangle given in fractions of the picture.
int darkPixelsIn(const QImage &picture, const QRectF &fraction)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Fractions are cut down to whole pixels. In a picture 466 high, y 0.45 and height 0.1 give a
    // top of 209 and 46 rows, so rows 209 to 254 are counted. QRect's bottom() and right() are the
    // last pixel inside, which is why the loops use <=.
    const QRect area(int(fraction.x() * image.width()), int(fraction.y() * image.height()), int(fraction.width() * image.width()),
                     int(fraction.height() * image.height()));
    // Each comparison adds 0 or 1. The limit of 160 lies well below white paper at 255, so faint
    // marks left by encoding are not counted, while dark strokes still are.
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

// Limits instead of an exact match, as pure red comes back slightly changed. White paper fails on
// green and blue, black fails on red.
bool isRed(const QColor &colour)
{
    return colour.red() > 180 && colour.green() < 80 && colour.blue() < 80;
}

// The null test comes first, so a picture that could not be read gives false instead of a pixel
// read outside an image. One point in the centre is enough, as this is used on pictures of a
// single colour.
bool isMostlyRed(const QImage &image)
{
    return !image.isNull() && isRed(image.pixelColor(image.width() / 2, image.height() / 2));
}

// A page of paper with a red band over its top fifth.
QImage pageWithRedTop()
{
    QImage page = plainPicture(QSize(360, 466), Qt::white);
    QPainter painter(&page);
    // 93 of 466 rows is a fifth. The helper below samples row 46, inside the band, and row 233,
    // well under it.
    painter.fillRect(QRect(0, 0, 360, 93), Qt::red);
    return page;
}

// Needs both points: red a tenth of the way down and something else at half height. The second
// rules out a picture that is red all over or cut down to the band.
bool showsRedTop(const QImage &image)
{
    return !image.isNull() && isRed(image.pixelColor(image.width() / 2, image.height() / 10)) &&
           !isRed(image.pixelColor(image.width() / 2, image.height() / 2));
}

// The fixture's slice pages carry a blue band over their top third.
bool showsBlueBand(const QImage &image)
{
    if (image.isNull())
        return false;
    // A sixth of the height is the middle of a band over the top third, so small changes from
    // scaling do not move the sample out of it. White paper fails on its red channel.
    const QColor top = image.pixelColor(image.width() / 2, image.height() / 6);
    return top.blue() > 150 && top.red() < 100;
}

TEST(PublishedThumbnail, PagesOfEveryKindFitTheRecordAndReadBackNoWiderThanThePublishedWidth)
{
    // Noise leaves compression little to work with, so this case presses hardest on the byte
    // limit. How wide the result ends up is not fixed, hence the -1 in its row. The pixels differ
    // on each run, and only checks that hold for any of them are made.
    QImage noise(900, 1200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xff000000);
    QImage page = plainPicture(QSize(1224, 1584), Qt::white);
    {
        // The inner scope ends the painting before the page is copied into the cases.
        QPainter painter(&page);
        painter.setPen(QPen(Qt::black, 12));
        painter.drawLine(100, 800, 1100, 800);
    }
    QImage transparent(400, 500, QImage::Format_ARGB32);
    // These pixels have zero in all channels and would turn black if alpha were simply dropped.
    // The corner check below therefore fails unless the picture is laid on white.
    transparent.fill(Qt::transparent);
    const struct {
        const char *what;
        QImage picture;
        int width;  // -1: whatever fits
        bool whiteCorner;
    } cases[] = {
        {"a letter page with a stroke, at twice its points", page, kPublishedThumbnailWidth, true},
        {"a photograph of noise, which compresses badly", noise, -1, false},
        {"a picture narrower than the published width keeps its size", plainPicture(QSize(200, 260), Qt::gray), 200, false},
        {"a transparent picture becomes paper, not black", transparent, kPublishedThumbnailWidth, true},
    };
    for (const auto &c : cases) {
        // The bytes are made once by themselves to measure them against the limit; the record
        // below then goes through its own write and read.
        const QByteArray bytes = publishedThumbnailBytes(c.picture);
        ASSERT_FALSE(bytes.isEmpty()) << c.what;
        EXPECT_LE(bytes.size(), kMaximumThumbnailBytes) << c.what;
        cloud::Record note(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("Note.1"), cloud::RecordZoneID::defaultZone()});
        setPublishedThumbnail(note, c.picture);
        const QImage read = publishedThumbnailOf(note);
        ASSERT_FALSE(read.isNull()) << c.what;
        EXPECT_LE(read.width(), kPublishedThumbnailWidth) << c.what;
        if (c.width > 0) {
            EXPECT_EQ(read.width(), c.width) << c.what;
        }
        // Heights are whole pixels, so the proportion cannot be kept exactly. The letter page has
        // 1584 / 1224 = 1.294, and on a picture 360 wide one pixel of height changes that by about
        // 0.003, well within 0.02.
        EXPECT_NEAR(double(read.height()) / read.width(), double(c.picture.height()) / c.picture.width(), 0.02) << c.what;
        if (c.whiteCorner) {
            // Encoding may leave white a little under 255, so near white is accepted.
            EXPECT_GT(qGray(read.pixel(10, 10)), 240) << c.what;
        }
    }

    // A null picture leaves a record's earlier one out rather than keeping it.
    cloud::Record note(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("Note.2"), cloud::RecordZoneID::defaultZone()});
    setPublishedThumbnail(note, page);
    setPublishedThumbnail(note, QImage());
    EXPECT_FALSE(note.contains(QLatin1String(kThumbnailKey)));
}

TEST(PublishedThumbnail, ValuesThatAreNoPictureOfOursGiveNone)
{
    const QByteArray jpeg = publishedThumbnailBytes(plainPicture(QSize(300, 400), Qt::red));
    const struct {
        const char *what;
        // Without a value the field is never set, which is a different case from a field holding
        // empty bytes.
        std::optional<cloud::RecordValue> value;
    } cases[] = {
        {"no field", std::nullopt},
        {"text", cloud::RecordValue{cloud::RecordScalar{QStringLiteral("a picture")}}},
        {"a number", cloud::RecordValue{cloud::RecordScalar{cloud::RecordNumber{qint64(7)}}}},
        {"empty bytes", cloud::RecordValue{cloud::RecordScalar{QByteArray()}}},
        {"bytes that are no picture", cloud::RecordValue{cloud::RecordScalar{QByteArray("not a picture at all, only words")}}},
        {"a picture cut short after its header", cloud::RecordValue{cloud::RecordScalar{jpeg.left(200)}}},
        {"a picture wider than any of ours", cloud::RecordValue{cloud::RecordScalar{pictureBytesIn(plainPicture(QSize(kLargestThumbnailSide + 1, 8), Qt::red), "PNG")}}},
        {"a list of pictures", cloud::RecordValue{QList<cloud::RecordScalar>{cloud::RecordScalar{jpeg}}}},
    };
    for (const auto &c : cases) {
        cloud::Record note(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("Note.1"), cloud::RecordZoneID::defaultZone()});
        if (c.value)
            note.setValue(QLatin1String(kThumbnailKey), *c.value);
        EXPECT_TRUE(publishedThumbnailOf(note).isNull()) << c.what;
    }
    cloud::Record note(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("Note.1"), cloud::RecordZoneID::defaultZone()});
    // The same bytes under the same key, whole and as a single value, do read back. The nulls
    // above are thus due to the values and not to a wrong key.
    note.setValue(QLatin1String(kThumbnailKey), cloud::RecordScalar{jpeg});
    EXPECT_TRUE(isMostlyRed(publishedThumbnailOf(note))) << "the picture itself reads back";
}

class PublishedThumbnailTest : public LibraryNoteFixture {
protected:
    // Publishes the library note as the window prepares it: a public copy, with its first page drawn.
    QString publishAsTheWindowDoes(const std::shared_ptr<persistence::Note> &note)
    {
        auto copy = preparedPublicCopy(*m_manager, note->objectID(), QStringLiteral("device-1"), m_data.path());
        // The ASSERT macros work only in functions returning void, so a failure is recorded here
        // and an empty name returned, on which the caller stops.
        EXPECT_TRUE(copy);
        if (!copy)
            return {};
        // The publisher lives only for this call, so its work must be over before the function
        // returns.
        NotePublisher publisher(m_transport, m_queue, m_viewer->userRecordName);
        publisher.publish(copy->records, copy->originalRecordName, QStringLiteral("Tides"));
        EXPECT_TRUE(waitFor([&] { return !publisher.isBusy(); }));
        EXPECT_EQ(publisher.stage(), NotePublisher::Stage::Published) << publisher.problem().toStdString();
        return publisher.publishedRecordName();
    }
};

// Ink and typed text are records of the note, not PDF content: the page its slices hold is blank
// paper, and only the picture published with the note shows them.
TEST_F(PublishedThumbnailTest, ANotebookOfInkOrOfTypedTextIsListedWithWhatIsWrittenOnItsFirstPage)
{
    seed(1, 0);
    const struct {
        const char *what;
        bool ink, typed;
        QRectF written;  // where it lies on the picture, in fractions of it
    } cases[] = {
        {"ink alone", true, false, QRectF(0.2, 0.45, 0.6, 0.1)},
        {"typed text alone", false, true, QRectF(0, 0, 1, 0.25)},
    };
    for (const auto &c : cases) {
        // A new notebook for each case, so the ink of the first cannot show up on the page that
        // should hold typed text alone.
        auto note = notebook();
        if (c.ink)
            writeStroke(note);
        if (c.typed)
            type(note);
        // The copy is made from the object ID, so the strokes and text are saved before it is
        // asked for.
        ASSERT_TRUE(m_manager->mainThreadManagedObjectContext()->save().ok()) << c.what;
        const QString published = publishAsTheWindowDoes(note);
        ASSERT_FALSE(published.isEmpty()) << c.what;

        CommunityFeed feed(m_transport, m_queue);
        // By the second case the service holds both published notes. Limiting the feed to one
        // makes first() the note just published.
        feed.setOneNote(published);
        feed.start();
        // A note can be listed before its parts have arrived, so the wait asks for a complete one.
        // The size test stands before first().
        ASSERT_TRUE(waitFor([&] { return !feed.isFetching() && feed.notes().size() == 1 && feed.notes().first().isComplete(); })) << c.what;
        const QImage page = feed.notes().first().firstPageThumbnail;
        ASSERT_FALSE(page.isNull()) << c.what;
        EXPECT_EQ(page.width(), kPublishedThumbnailWidth) << c.what << ": the published picture, not the slices' drawing";
        EXPECT_GT(page.height(), page.width()) << c.what << ": a letter page stands upright";
        // More than 40 dark pixels are wanted, so a stray speck does not pass for writing.
        EXPECT_GT(darkPixelsIn(page, c.written), 40) << c.what << ": what is written shows";
        // The lowest three tenths lie clear of both written areas, which end at 0.55 and 0.25.
        // Zero can be demanded because faint encoding marks stay above the limit for dark.
        EXPECT_EQ(darkPixelsIn(page, QRectF(0, 0.7, 1, 0.3)), 0) << c.what << ": the paper below stays blank";
        testsupport::saveImage(page, QStringLiteral("community_published_first_page_") + QLatin1String(c.ink ? "ink" : "typed"));
    }
}

TEST_F(PublishedThumbnailTest, AnEmptyLibraryNoteOrOneThatIsGoneGivesAPageOfPaperOrNothing)
{
    auto note = notebook();
    ASSERT_TRUE(m_manager->mainThreadManagedObjectContext()->save().ok());
    const QImage paper = libraryFirstPage(*m_manager, note->objectID(), kPublishedThumbnailWidth);
    ASSERT_FALSE(paper.isNull());
    EXPECT_EQ(darkPixelsIn(paper, QRectF(0, 0, 1, 1)), 0);
    // A width of zero gives no picture, though the same note has just given one at the published
    // width.
    EXPECT_TRUE(libraryFirstPage(*m_manager, note->objectID(), 0).isNull());

    auto main = m_manager->mainThreadManagedObjectContext();
    main->deleteObject(note);
    ASSERT_TRUE(main->save().ok());
    // The shared pointer keeps the deleted note's object alive, so its ID can still be asked for.
    // That ID now names nothing in the store, and the answer must be a null picture.
    EXPECT_TRUE(libraryFirstPage(*m_manager, note->objectID(), kPublishedThumbnailWidth).isNull());
}

// The upload screen, the rows and the strip's "Your Shares", offscreen: the picture prepared with the
// note is the one previewed, published and shown as its first page; a record without one, or with bytes
// that are no picture, has its page drawn from its slices.
TEST_F(PublishedThumbnailTest, TheUploadScreenTheRowsAndTheStripShowThePublishedFirstPage)
{
    seed(2, 0);
    const QString withNone = publishNoteWithPage(m_users[0], QStringLiteral("Without"));
    const QString withGarbage = publishNoteWithPage(m_users[1], QStringLiteral("Garbage"), QByteArray("no picture here"));

    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1200, 900);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    const auto *view = screen.noteView();
    // Finds a row by record name, so the test does not depend on the order of the list. It relies
    // on row i of the view showing note i of the feed. The result is null if the note is not
    // listed, and it should be looked up again after the list changes, since rows may move.
    const auto cellOf = [&](const QString &note) -> const SocialNoteTableCell * {
        for (int i = 0; i < screen.feed().notes().size(); ++i)
            if (screen.feed().notes()[i].noterecordname == note)
                return view->cellAt(i);
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return rowsDone(screen, 2); }));
    for (const QString &note : {withNone, withGarbage}) {
        const auto *cell = cellOf(note);
        ASSERT_TRUE(cell);
        // A row is whole before its page is drawn from the slices, which it then shows.
        ASSERT_TRUE(waitFor([&] { return cell->pageSlider()->isVisible(); })) << note.toStdString();
        EXPECT_TRUE(showsBlueBand(cell->pageSlider()->imageViews().first()->image())) << "the page drawn from the slices";
        // The page is shown whole: the band over its top third is on screen, not cut away by the wide slot.
        const QImage onScreen = cell->pageSlider()->imageViews().first()->grab().toImage();
        // The slider's image was checked above; this counts what the widget really paints, which
        // also depends on how the page is fitted into its slot.
        int blue = 0;
        for (int y = 0; y < onScreen.height(); ++y)
            for (int x = 0; x < onScreen.width(); ++x) {
                const QColor pixel = onScreen.pixelColor(x, y);
                // The limit on green keeps pale and cyan tints out of the count.
                blue += pixel.blue() > 150 && pixel.red() < 100 && pixel.green() < 150;
            }
        // At least a fiftieth of the view must be blue: for a grab of 200 by 100 pixels, more than
        // 400.
        EXPECT_GT(blue, onScreen.width() * onScreen.height() / 50);
    }

    screen.showUploadPanel();
    auto *upload = screen.uploadView();
    ASSERT_TRUE(upload);
    // Prepared once without a picture, to show that the preview then stays empty instead of
    // drawing the page from its slices.
    upload->prepareUpload(QStringLiteral("Tides"), noteRecordsWithPage(m_viewer->userRecordName, QStringLiteral("Tides")), QStringLiteral("Note.LIBRARY"));
    EXPECT_FALSE(upload->preview()->hasImage()) << "a note prepared without a picture shows none";
    QList<cloud::Record> records = noteRecordsWithPage(m_viewer->userRecordName, QStringLiteral("Tides"));
    // The picture goes on the first record, the note's own, before the records are handed over,
    // because the preview takes it from them.
    setPublishedThumbnail(records.first(), pageWithRedTop());
    upload->prepareUpload(QStringLiteral("Tides"), records, QStringLiteral("Note.LIBRARY"));
    EXPECT_TRUE(upload->preview()->isVisible());
    // Cut to the picture's own rectangle first: the helper samples at fractions of the height, and
    // any margin around the picture would shift those points.
    EXPECT_TRUE(showsRedTop(upload->preview()->grab().toImage().copy(upload->preview()->imageRect())))
        << "the preview shows the picture that is published";
    testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_upload_preview"));
    upload->publishButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen.publisher()->stage() == NotePublisher::Stage::Published; }))
        << screen.publisher()->problem().toStdString();

    // Nothing here asks for a reload; the third row has to appear as a result of the publishing.
    ASSERT_TRUE(waitFor([&] { return rowsDone(screen, 3); }));
    // Looked up only now, by the name the publisher got for the note, as the rows found earlier
    // belong to the other two.
    const auto *mine = cellOf(screen.publisher()->publishedRecordName());
    ASSERT_TRUE(mine);
    EXPECT_TRUE(showsRedTop(mine->pageSlider()->imageViews().first()->image())) << "the record's picture is the first page";
    UserStrip *strip = screen.userStrip();
    ASSERT_TRUE(strip);
    // A missing entry and an entry without its picture both give a null image, so the single wait
    // below covers both.
    const auto ownIcon = [&] {
        for (const UserPageItem &item : strip->users())
            if (item.kind == UserPageItem::Kind::OwnShares)
                return item.icon;
        return QImage();
    };
    ASSERT_TRUE(waitFor([&] { return strip->isSettled() && !ownIcon().isNull(); })) << "Your Shares shows the note just published";
    EXPECT_TRUE(showsRedTop(ownIcon()));
    // The strip keeps a smaller copy, so its width is bounded as well as its content checked.
    EXPECT_LE(ownIcon().width(), UserStrip::kIconWidth);
    // The strip's place is wider than a page: the page is cut to it from its top, where writing begins.
    auto *collection = screen.userView()->collectionView();
    // Stays -1 if the strip has no such entry, and the assertion below then stops the test before
    // a rectangle is asked for.
    int own = -1;
    for (int i = 0; i < strip->itemCount(); ++i)
        if (strip->itemAt(i)->kind == UserPageItem::Kind::OwnShares)
            own = i;
    ASSERT_GE(own, 0);
    const QRect place = collection->itemRect(own);
    const QImage drawn = collection->grab().toImage();
    // Sampled in the middle column, 8 pixels in from the top edge. The red band is the top fifth
    // of the page, so a cut taken around the page's middle could lose it.
    EXPECT_TRUE(isRed(drawn.pixelColor(place.center().x(), place.top() + 8))) << "the page's top is in its place";
    testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_published_row"));
}

}  // namespace
}  // namespace communitytest
