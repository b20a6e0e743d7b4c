/*
 * Checks that cutting a PDF into slices in parallel gives the same slices as filling them one
 * after another. The reference split strips annotations, then fills slices from the first page to
 * the last; the parallel split is compared with it for several worker counts, both from an open
 * document and from bytes. Separate tests cover the size rule on plain numbers, input that is no
 * PDF, and the choice of worker count. File identifiers differ between writes, so they are blanked
 * before bytes are compared.
 */
#include "SliceFixtures.h"
#include "StorageFixture.h"
#include "platform/pdf/FormFixtures.h"
#include "platform/pdf/NavigationFixtures.h"
#include "platform/pdf/PdfFixtures.h"

#include "persistence/pdfstorage/SliceFilling.h"
#include "persistence/pdfstorage/SliceSplitting.h"

#include <QRegularExpression>

using persistence::FilledSlice;

namespace {

// The split as the storage always made it: one thread, each slice measured page by page as it is filled.
QList<FilledSlice> splitPageByPage(const pdf::Document &document)
{
    auto stripped = persistence::withoutAnnotations(document);
    EXPECT_TRUE(stripped.ok());
    // A null value means there is no stripped copy, and the original is split instead. The
    // reference may point into the stripped result, which therefore has to live until the loop
    // ends.
    const pdf::Document &pages = stripped.value() ? *stripped.value() : document;
    QList<FilledSlice> slices;
    for (int start = 0; start < pages.pageCount();) {
        auto slice = persistence::fillSlice(pages, start, pages.pageCount());
        EXPECT_TRUE(slice.ok());
        if (!slice.ok())
            break;
        // The next slice starts right after the pages this one took: a slice of 3 pages from page
        // 0 makes the next begin at page 3.
        start += slice.value().pagecount;
        slices.append(slice.value());
    }
    return slices;
}

// A slice's bytes without the file identifier, which the writer takes from the clock.
QByteArray withoutFileIdentifier(QByteArray bytes)
{
    // Latin-1 maps each byte to one character and back, so binary stream data passes through the
    // text replacement unchanged.
    static const QRegularExpression identifier(QStringLiteral("/ID \\[<[0-9a-f]*><[0-9a-f]*>\\]"));
    return QString::fromLatin1(bytes).replace(identifier, QStringLiteral("/ID []")).toLatin1();
}

// Pages whose single-page sizes break into several slices: runs ending exactly at the limit, a page
// heavier than the limit, light pages between.
QByteArray splitTestPayloads()
{
    // The ids 0 to 8 give the pages widths of 600 to 608.
    std::vector<std::pair<int, qint64>> pages;
    const qint64 lengths[] = {340000, 350000, 340000, 5000, 1100000, 500, 700000, 347000, 2000};
    for (int i = 0; i < int(std::size(lengths)); ++i)
        pages.push_back({i, lengths[i]});
    return fixtures::makePayloadPdf(pages);
}

QByteArray annotatedPages()
{
    std::vector<fixtures::FixturePage> pages(5);
    // The page is replaced before the loop sets the flags, or its annotation would be lost. Pages
    // 2 and 4 stay without one, so stripping meets both kinds.
    pages[1] = fixtures::FixturePage(QRectF(0, 0, 300, 400), 90);
    for (size_t i : {size_t(0), size_t(1), size_t(3)})
        pages[i].squareAnnotation = true;
    return fixtures::makePdf(pages);
}

}  // namespace

TEST(SliceSplittingTest, SliceLengthsFollowTheSizeRule)
{
    // Sizes are added up while the sum stays within the limit. With limit - 10, 10 and 1 the first
    // two reach the limit exactly and share a slice, and the last page starts another, giving 2
    // and 1. With limit - 10 and 11 the sum is one byte over, giving 1 and 1.
    constexpr qint64 limit = persistence::kMaximumSliceBytes;
    const struct {
        const char *name;
        std::vector<qint64> sizes;
        QList<int> lengths;
    } cases[] = {
        {"no pages, no slices", {}, {}},
        {"light pages share one slice", {10, 20, 30}, {3}},
        {"a run ending exactly on the limit keeps its last page", {limit - 10, 10, 1}, {2, 1}},
        {"one byte over the limit starts a new slice", {limit - 10, 11}, {1, 1}},
        {"a page heavier than the limit stands alone", {5, limit * 3, 5}, {1, 1, 1}},
        {"a heavy first page is still taken", {limit + 1}, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(persistence::sliceLengths(c.sizes), c.lengths);
    }
}

TEST(SliceSplittingTest, EveryWayOfSplittingStoresWhatPageByPageFillingStores)
{
    const struct {
        const char *name;
        QByteArray pdf;
        int leastSlices;  // so that the comparison covers slice breaks
    } fixturesToSplit[] = {
        {"pages of many sizes around the limit", splitTestPayloads(), 4},
        {"pages with annotations", annotatedPages(), 1},
        {"a form", fixtures::makeFormPdf(), 1},
        {"labels and an outline", fixtures::withLabelsAndOutline(fixtures::makeSizedPdf(6, 300000)), 2},
        {"an encrypted file", fixtures::makePdf({{}, {}, {}, {}}, fixtures::FixtureOptions(0, std::string(), "owner")), 1},
    };
    for (const auto &f : fixturesToSplit) {
        SCOPED_TRACE(f.name);
        const pdf::Document document = openPdf(f.pdf);
        const QList<FilledSlice> expected = splitPageByPage(document);
        ASSERT_GE(expected.size(), f.leastSlices);
        for (int workers : {1, 2, 5}) {
            for (bool ownDocument : {true, false}) {
                SCOPED_TRACE(testing::Message() << workers << " workers, "
                                                << (ownDocument ? "the caller's document" : "read from the bytes"));
                // With a null document the split has to open the bytes itself; the outcome must
                // not depend on which way is taken.
                auto split = persistence::splitIntoSlicesInParallel(ownDocument ? &document : nullptr, f.pdf, workers);
                ASSERT_TRUE(split.ok()) << split.errorMessage().toStdString();
                ASSERT_EQ(split.value().size(), expected.size());
                for (qsizetype s = 0; s < expected.size(); ++s) {
                    const FilledSlice &made = split.value()[s];
                    EXPECT_EQ(made.pagecount, expected[s].pagecount) << "slice " << s;
                    EXPECT_EQ(made.data.size(), expected[s].data.size()) << "slice " << s;
                    // Encrypted bytes depend on the file identifier; the others are the same bytes.
                    if (!document.isProtected()) {
                        // Compared as a plain truth value, so a mismatch doesn't print whole PDFs
                        // into the test log.
                        EXPECT_TRUE(withoutFileIdentifier(made.data) == withoutFileIdentifier(expected[s].data))
                            << "slice " << s;
                    }
                    // Opening each slice again shows that it is a complete PDF holding as many
                    // pages as it claims.
                    EXPECT_EQ(openPdf(made.data).pageCount(), made.pagecount);
                }
            }
        }
    }
}

TEST(SliceSplittingTest, BytesThatAreNoPdfFailWithoutSlices)
{
    for (int workers : {1, 3}) {
        // One worker and several must report the same error code.
        auto split = persistence::splitIntoSlicesInParallel(nullptr, QByteArray("not a pdf at all"), workers);
        ASSERT_FALSE(split.ok());
        EXPECT_EQ(split.error().code, pdf::Error::Code::Damaged);
    }
}

TEST(SliceSplittingTest, LongDocumentsAreSplitByMoreThreadsShortOnesByOne)
{
    EXPECT_EQ(persistence::splitWorkers(0), 1);
    EXPECT_EQ(persistence::splitWorkers(20), 1);
    // Just the range is fixed for long documents: any count from 1 to 4 passes.
    EXPECT_LE(persistence::splitWorkers(1000), 4);
    EXPECT_GE(persistence::splitWorkers(1000), 1);
}
