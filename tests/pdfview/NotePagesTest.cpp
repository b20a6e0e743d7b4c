/*
 * Checks what can be known about a note's pages from its slices, each a PDF with a token and
 * perhaps a stored page count. From the same slices come the total count, placeholder pages for
 * layout, and the sources of the first two pages. A missing or zero count makes the total unknown,
 * and then there are no placeholders, though the first page can still be found. A second test
 * compares placeholders with the geometry read from the PDFs themselves.
 */
#include "pdfview/NotePages.h"

#include "LongPdfFixture.h"

#include <gtest/gtest.h>

namespace pdfview {
namespace {

using Slices = std::vector<NotePages::SliceBytes>;

NotePages::SliceBytes slice(const QByteArray &bytes, int number, std::optional<int> pageCount)
{
    // The token carries the slice's number, which the table test reads back from its last
    // character. Numbers must therefore stay between 0 and 9.
    return NotePages::SliceBytes{bytes, QStringLiteral("slice%1").arg(number), pageCount};
}

TEST(NotePagesTest, OneReadOfTheSlicesServesTheCountThePlaceholdersAndTheFirstTwoPages)
{
    const QByteArray landscapeFirst = longpdf::makeLongPdf(3, 1);
    const QByteArray letter = longpdf::makeLongPdf(2);
    // The expected values separate "unknown" from "none": the total is 0 for a note without
    // slices, but empty when some slice has no usable count.
    struct Case {
        const char *name;
        Slices slices;
        std::optional<int> count;  // also the placeholders' page count (none: no placeholders)
        QSizeF placeholder;
        std::optional<int> firstCount;  // the first page source's page count
        const char *secondSlice;        // the second page source's slice and page in it (none: nullptr)
        int secondIndex;
    };
    // To find the second page, only the first slice's count is needed. With counts 1 and 2 it is
    // page 0 of slice1; with 2 and an unknown count it is page 1 of slice0, although the total is
    // unknown. If the first count is missing, it cannot be told whether the second page is in
    // slice0 or slice1.
    const Case cases[] = {
        {"two counted slices add up, in the first page's size", {slice(landscapeFirst, 0, 3), slice(letter, 1, 2)},
         5, QSizeF(842, 595), 3, "slice0", 1},
        {"a one-page first slice: the second page opens the next slice", {slice(letter, 0, 1), slice(letter, 1, 2)},
         3, QSizeF(612, 792), 1, "slice1", 0},
        {"a slice without a stored count: its pages must be read", {slice(letter, 0, 2), slice(letter, 1, {})},
         std::nullopt, {}, 2, "slice0", 1},
        {"no count before the second page: it is not known", {slice(letter, 0, {}), slice(letter, 1, 2)},
         std::nullopt, {}, std::nullopt, nullptr, 0},
        {"a stored count of zero is no count", {slice(letter, 0, 0)}, std::nullopt, {}, std::nullopt, nullptr, 0},
        {"a one-page note has no second page", {slice(letter, 0, 1)}, 1, QSizeF(612, 792), 1, nullptr, 0},
        {"no slices: no pages, nothing to draw first", {}, 0, {}, std::nullopt, nullptr, 0},
        {"unreadable bytes are placed in the unknown page size", {slice("not a pdf", 0, 4)}, 4,
         NotePages::placeholderGeometry().mediaBox.size(), 4, "slice0", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotePages::storedPageCount(c.slices), c.count);
        const std::optional<NotePages> placeholders = NotePages::placeholdersFromSlices(c.slices);
        // Placeholders exist exactly when the total is known. This includes a total of 0, which
        // gives a layout without pages.
        ASSERT_EQ(placeholders.has_value(), c.count.has_value());
        if (placeholders) {
            ASSERT_EQ(placeholders->pageCount(), *c.count);
            // An empty layout has no first or last rectangle to ask for. Otherwise both ends must
            // have the first page's size, even if the last page comes from a slice with another
            // size.
            if (*c.count > 0) {
                EXPECT_EQ(placeholders->layout().pageRect(0).size(), c.placeholder);
                EXPECT_EQ(placeholders->layout().pageRect(*c.count - 1).size(), c.placeholder);
            }
        }
        const std::optional<canvas::PageSource> first = NotePages::firstPageSource(c.slices);
        // The first page needs no count, only a slice, so this also holds for rows whose total is
        // unknown.
        ASSERT_EQ(first.has_value(), !c.slices.empty());
        if (first) {
            EXPECT_EQ(first->rendererToken, QStringLiteral("slice0"));
            EXPECT_EQ(first->index, 0);
            EXPECT_EQ(first->bytes, c.slices.front().bytes);
            EXPECT_EQ(first->qpdfPageCount, c.firstCount);
        }
        const std::optional<canvas::PageSource> second = NotePages::secondPageSource(c.slices);
        ASSERT_EQ(second.has_value(), c.secondSlice != nullptr);
        if (second) {
            EXPECT_EQ(second->rendererToken, QLatin1String(c.secondSlice));
            EXPECT_EQ(second->index, c.secondIndex);
            // Finds the slice the source claims to come from, so that its bytes and count can be
            // compared with that slice's own.
            const auto &holder = c.slices[size_t(second->rendererToken.back().digitValue())];
            EXPECT_EQ(second->bytes, holder.bytes);
            EXPECT_EQ(second->qpdfPageCount, holder.pageCount);
        }
    }
}

TEST(NotePagesTest, PlaceholdersOfTheSameSlicesMatchTheirReadGeometryWherePagesShareASize)
{
    const Slices uniform{slice(longpdf::makeLongPdf(4), 0, 4), slice(longpdf::makeLongPdf(3), 1, 3)};
    const std::optional<NotePages> placeholders = NotePages::placeholdersFromSlices(uniform);
    ASSERT_TRUE(placeholders);
    // All seven pages share one size, so laying them out in the first page's size gives the same
    // result as reading each page.
    EXPECT_TRUE(placeholders->sameGeometryAs(NotePages::fromSlices(uniform)));

    // Here one page differs in size from the first. The placeholders cannot know this, so the
    // geometries differ once the pages are read.
    const Slices mixed{slice(longpdf::makeLongPdf(4, 2), 0, 4)};
    const std::optional<NotePages> mixedPlaceholders = NotePages::placeholdersFromSlices(mixed);
    ASSERT_TRUE(mixedPlaceholders);
    EXPECT_FALSE(mixedPlaceholders->sameGeometryAs(NotePages::fromSlices(mixed)));
}

}  // namespace
}  // namespace pdfview
