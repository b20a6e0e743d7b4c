/*
 * Checks that grid pictures carry the note's watermark on exactly the pages its settings name.
 * Each case fills a fresh four-page note, saves it and draws every page twice, once in a batch and
 * once alone. The mark's bounds in both pictures are then compared with those the page view gives
 * for the same page.
 */
#include "PagesFixture.h"
#include "WatermarkBounds.h"

#include "pages/GridThumbnails.h"

class GridThumbnailsTest : public PagesFixture {};

TEST_F(GridThumbnailsTest, ThePicturesOfTheGridAndTheStripShowTheNotesWatermarkOnItsPages)
{
    const QString mark = testsupport::redWatermark(QStringLiteral("Mark"), 50, 1);
    const struct {
        const char *name;
        // The page setting starts with an index counted from zero: 2 puts the mark on the third
        // page, as the list in shown says.
        std::optional<QString> all, pages;
        std::vector<bool> shown;  // by page
    } cases[] = {
        {"every page", mark, std::nullopt, {true, true, true, true}},
        {"the chosen page alone", std::nullopt, QStringLiteral("2$W$") + mark, {false, false, true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A slice for each page: each picture is drawn from its own slice.
        fillFreshNote(mixedPages(), true);
        note->setWatermarkAll(c.all);
        note->setWatermarkPages(c.pages);
        save(false);
        pages::NoteSlicePages slices = pages::NoteSlicePages::of(*note);
        const pdf::NoteLayout layout = slices.layout();

        // At scale 0.5, for screens of twice the points: one pixel a point.
        const std::vector<std::optional<QImage>> together = pages::gridThumbnails(*note, slices, layout, {0, 1, 2, 3});
        ASSERT_EQ(together.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const std::optional<QImage> alone = pages::gridThumbnail(*note, slices, layout, i);
            ASSERT_TRUE(alone && together[size_t(i)]);
            const QRectF drawn = testsupport::pageViewWatermarkBounds(*note, i, layout.pageRect(i).size());
            // Ties the reference itself to the table, so that a mark missing from page view and
            // pictures alike still fails.
            ASSERT_EQ(!drawn.isEmpty(), c.shown[size_t(i)]);
            for (const QImage &picture : {*alone, *together[size_t(i)]}) {
                const QRectF shown = testsupport::watermarkBounds(picture, 1);
                ASSERT_EQ(!shown.isEmpty(), c.shown[size_t(i)]);
                EXPECT_TRUE(testsupport::sameBounds(shown, drawn, 1.5));
            }
        }
    }
}
