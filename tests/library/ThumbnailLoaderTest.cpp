/*
 * Checks where a grid cell's thumbnail is taken from, and what the loader draws, saves and hands
 * back for watermarked PDFs and for notebooks. The loader tests share one path: a document is
 * built in the fixture's store and saved, a loader is asked for it by record name and object ID,
 * and the event loop is spun until the ready signal delivers an image. The save comes before the
 * request because the thumbnail work runs in a context of its own. The pictures are judged by
 * their pixels, as watermark bounds or as counts of dark pixels.
 */
#include "GridFixture.h"
#include "WatermarkBounds.h"

#include "library/IconItems.h"
#include "library/ThumbnailLoader.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/text/AttributedString.h"

class ThumbnailLoaderTest : public GridFixture {};

// A cell's picture gone stale is drawn again; a saved one is read, and drawn anew once per run unless
// it was saved just now.
TEST(ThumbnailSourceTest, ASavedThumbnailNotDrawnInThisRunIsShownAndThenDrawnAnew)
{
    // Left unfilled, since the table only separates a cell with a picture from one without, and a
    // QImage made with a size is already non-null.
    QImage picture(4, 4, QImage::Format_RGB32);
    // Rows one and two differ only in renderedThisRun, which drops the second, drawing step. The
    // last two differ only in savedJustNow, which turns Rendered into Saved.
    const struct {
        const char *name;
        bool holdsPicture, savedJustNow, renderedThisRun;
        library::ThumbnailSource expected;
    } cases[] = {
        {"a fresh entry", false, false, false, library::ThumbnailSource::SavedThenRendered},
        {"a fresh entry of a document drawn in this run", false, false, true, library::ThumbnailSource::Saved},
        {"a thumbnail saved just now", false, true, false, library::ThumbnailSource::Saved},
        {"a picture gone stale with the document", true, false, true, library::ThumbnailSource::Rendered},
        {"a picture replaced by one saved just now", true, true, true, library::ThumbnailSource::Saved},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        library::IconItem item;
        item.type = library::IconItem::Document;
        item.thumb = c.holdsPicture ? picture : QImage();
        item.thumbSaved = c.savedJustNow;
        EXPECT_EQ(library::thumbnailSource(item, c.renderedThisRun), c.expected);
    }
}

TEST_F(ThumbnailLoaderTest, ARenderedThumbnailShowsTheWatermarkOfTheNotesFirstPage)
{
    const QString mark = testsupport::redWatermark(QStringLiteral("Mark"), 50, 1);
    // A per-page entry opens with a zero-based page index before "$W$": 0 puts the mark on the
    // cover, 1 leaves the cover bare.
    const struct {
        const char *name;
        std::optional<QString> all, pages;
        bool shown;
    } cases[] = {
        {"on every page", mark, std::nullopt, true},
        {"on the first page alone", std::nullopt, QStringLiteral("0$W$") + mark, true},
        {"on another page alone", std::nullopt, QStringLiteral("1$W$") + mark, false},
    };
    // The fixture's own corner mark is turned off so that the page brings nothing that could be
    // mixed up with the watermark. The document gets two such pages, so that the mark of the third
    // case has a page to sit on.
    fixtures::FixturePage blank(QRectF(0, 0, 300, 400));
    blank.markUpperLeft = false;
    const pdf::Document document = pdf::Document::fromBytes(fixtures::makePdf({blank, blank})).value();
    const QSizeF firstPage = pdf::NoteLayout::of(document).pageRect(0).size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto made = pdf(QString::fromLatin1(c.name));
        ASSERT_TRUE(persistence::NotePDFStorage(manager->factories()).savePDFDocument(*made, document, 0, true).ok());
        // Both fields are set for each case, the unused one to nullopt, so exactly one source of
        // the watermark is tested at a time.
        made->setWatermarkAll(c.all);
        made->setWatermarkPages(c.pages);
        ASSERT_TRUE(save());

        library::ThumbnailLoader loader(*manager);
        // An optional tells "nothing has arrived yet" from an image that arrived null, so the wait
        // below ends on either kind of image.
        std::optional<QImage> arrived;
        QObject::connect(&loader, &library::ThumbnailLoader::thumbnailReady,
                         [&](const QString &, const QImage &image, const QImage &) { arrived = image; });
        // Asking for Rendered skips the saved picture, so the image that ends the wait is the
        // drawn one.
        loader.request(*made->recordName(), made->objectID(), library::ThumbnailSource::Rendered);
        ASSERT_TRUE(spinUntil([&] { return arrived.has_value(); }));

        // At the loader's scale of 0.5, for screens of twice the points: one pixel a point.
        const QRectF shown = testsupport::watermarkBounds(*arrived, 1);
        const QRectF drawn = testsupport::pageViewWatermarkBounds(*made, 0, firstPage);
        // Both pictures must agree with the case before their bounds are compared; two empty
        // rectangles would say nothing about a watermark that was lost.
        ASSERT_EQ(!shown.isEmpty(), c.shown);
        ASSERT_EQ(!drawn.isEmpty(), c.shown);
        EXPECT_TRUE(testsupport::sameBounds(shown, drawn, 1.5));
    }
}

// A notebook's cover is its first page as the editor shows it, typed text included.
TEST_F(ThumbnailLoaderTest, ANotebooksRenderedThumbnailShowsItsTypedText)
{
    fixtures::FixturePage blank(QRectF(0, 0, 612, 792));
    blank.markUpperLeft = false;
    const pdf::Document paper = pdf::Document::fromBytes(fixtures::makePdf({blank})).value();
    // Counts the pixels darker than grey 160 in a band given as fractions of the height, so it
    // works at any image size. For a picture 792 pixels high, 0 to 0.25 covers rows 0 to 197 and
    // 0.7 to 1 covers rows 554 to 791. A null image counts as 0.
    const auto darkPixels = [](const QImage &picture, double top, double bottom) {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        for (int y = int(top * image.height()); y < int(bottom * image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        return dark;
    };
    // The blank case is the control: it shows that the dark pixels come from the typed text and
    // not from the paper or the drawing itself.
    const struct {
        const char *name;
        bool typed;
    } cases[] = {{"with typed text", true}, {"blank", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto book = pdf(QString::fromLatin1(c.name));
        book->setIsNotebook(true);
        ASSERT_TRUE(persistence::NotePDFStorage(manager->factories()).savePDFDocument(*book, paper, 0, true).ok());
        if (c.typed) {
            // Typed text hangs below the notebook in levels: a block, a column in it, a paragraph
            // group in that, and then the paragraphs, whose order is set by hand.
            auto block = context->insertNewObject<persistence::TBlock>();
            block->setParent(book);
            auto group = manager->factories().availableParagraphGroup(manager->factories().createColumn(block), *context, false);
            for (int i = 0; i < 3; ++i) {
                auto paragraph = manager->factories().createParagraph(group);
                paragraph->setOrder(i);
                paragraph->setAttributedText(text::AttributedString(QStringLiteral("Spring tides at the harbour mouth. WWWW MMMM")));
            }
        }
        ASSERT_TRUE(save());

        library::ThumbnailLoader loader(*manager);
        std::optional<QImage> arrived;
        QObject::connect(&loader, &library::ThumbnailLoader::thumbnailReady,
                         [&](const QString &, const QImage &image, const QImage &) { arrived = image; });
        loader.request(*book->recordName(), book->objectID(), library::ThumbnailSource::Rendered);
        ASSERT_TRUE(spinUntil([&] { return arrived.has_value(); }));
        // A null image has no dark pixels and would pass the blank case, so it is ruled out first.
        ASSERT_FALSE(arrived->isNull());
        // The threshold works both ways: typed text must give more than 40 dark pixels, and the
        // blank page must give 40 or fewer.
        EXPECT_EQ(darkPixels(*arrived, 0, 0.25) > 40, c.typed) << "the lines at the top of the page";
        EXPECT_EQ(darkPixels(*arrived, 0.7, 1), 0) << "the paper below stays blank";
        // The saved cover, which the list shows, is that picture.
        EXPECT_EQ(darkPixels(book->thumbnailImage(), 0, 0.25) > 40, c.typed);
    }
}

// A notebook's cover saved by an older drawing, before typed text was drawn on covers: it is shown at
// once, then drawn again with the text and saved as of today's drawing, so the next start reads it and
// draws nothing.
TEST_F(ThumbnailLoaderTest, ANotebooksCoverOfAnOlderDrawingIsDrawnAgainOnceWithItsText)
{
    fixtures::FixturePage blank(QRectF(0, 0, 612, 792));
    blank.markUpperLeft = false;
    const pdf::Document paper = pdf::Document::fromBytes(fixtures::makePdf({blank})).value();
    auto book = pdf(QStringLiteral("Tides"));
    book->setIsNotebook(true);
    ASSERT_TRUE(persistence::NotePDFStorage(manager->factories()).savePDFDocument(*book, paper, 0, true).ok());
    auto block = context->insertNewObject<persistence::TBlock>();
    block->setParent(book);
    auto group = manager->factories().availableParagraphGroup(manager->factories().createColumn(block), *context, false);
    auto paragraph = manager->factories().createParagraph(group);
    paragraph->setOrder(0);
    paragraph->setAttributedText(text::AttributedString(QStringLiteral("Spring tides at the harbour mouth. WWWW MMMM")));
    // The cover as the older drawing saved it: the blank paper alone, without a version.
    QImage older(306, 396, QImage::Format_RGB32);
    // A QImage made with a size starts with undefined pixels, so it has to be filled. Its 306 by
    // 396 is half the page's 612 by 792 in each direction.
    older.fill(Qt::white);
    book->saveThumbnail(older);
    ASSERT_TRUE(save());
    // If this cover already counted as current, the redraw expected below would have no cause.
    ASSERT_FALSE(library::isCurrentCover(*book, book->thumbnailImage()));

    // Runs one request through a new loader and returns, in order of arrival, whether each picture
    // was drawn (true) or read (false).
    const auto arrivals = [&] {
        library::ThumbnailLoader loader(*manager);
        QList<bool> rendered;
        // This slot takes the signal's fourth argument too; the tests above leave it off, which Qt
        // allows.
        QObject::connect(&loader, &library::ThumbnailLoader::thumbnailReady,
                         [&](const QString &, const QImage &, const QImage &, bool drawn) { rendered.append(drawn); });
        loader.request(*book->recordName(), book->objectID(), library::ThumbnailSource::Saved);
        // Once the thumbnail queue ran the request, everything it hands over is posted.
        manager->thumbObjectContext()->performAndWait([] {});
        // The condition never holds, so the loop is spun for the whole 200. Stopping at the first
        // arrival would miss a surplus drawing, which the second call below must rule out.
        spinUntil([] { return false; }, 200);
        return rendered;
    };
    EXPECT_EQ(arrivals(), (QList<bool>{false, true})) << "the older cover, then the page drawn";
    // Read from the notebook and not from the signal, so this checks that the new drawing was also
    // saved.
    const QImage saved = book->thumbnailImage();
    EXPECT_TRUE(library::isCurrentCover(*book, saved));
    const QImage gray = saved.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    // Only the top quarter is counted, where the paragraph falls. The older cover was solid white,
    // so the dark pixels can only come from the new drawing.
    for (int y = 0; y < gray.height() / 4; ++y)
        for (int x = 0; x < gray.width(); ++x)
            dark += qGray(gray.pixel(x, y)) < 160;
    EXPECT_GT(dark, 40) << "the saved cover shows the typed text";
    EXPECT_EQ(arrivals(), QList<bool>{false}) << "a cover of today's drawing is read, not drawn again";

    // Other documents' covers had nothing less on them; an empty picture is no cover.
    auto document = pdf(QStringLiteral("Report"));
    // The same white image without a version was refused for the notebook above; here it passes
    // because this document is not a notebook.
    EXPECT_TRUE(library::isCurrentCover(*document, older));
    EXPECT_FALSE(library::isCurrentCover(*document, QImage()));
}
