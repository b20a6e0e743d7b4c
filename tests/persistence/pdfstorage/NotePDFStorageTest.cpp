/*
 * Exercises how NotePDFStorage cuts a PDF into slices, keeps them sorted by a numeric order, and
 * assembles them into one document again. Most tests save a document into a new note, change it
 * through the storage, then compare page ids, page counts per slice and slice orders. The note's
 * pdftoken ties these steps together: edits that change pages give it a new value, refused or
 * empty edits leave it alone, and the cache is looked up by record name and token. Later tests
 * cover annotations moving when a page turns, page frames, and assembly on another thread.
 */
#include "StorageFixture.h"
#include "SliceFixtures.h"
#include "platform/pdf/DocumentNavigation.h"
#include "platform/pdf/NavigationFixtures.h"
#include "platform/pdf/PdfFixtures.h"

#include "persistence/fetch/FetchHelpers.h"
#include "persistence/pdfstorage/DocumentNoteRegistry.h"
#include "persistence/pdfstorage/SliceFilling.h"

#include <thread>

#include <poppler/qt6/poppler-qt6.h>

using persistence::NotePDFStorage;

namespace {

class NotePDFStorageTest : public StorageFixture {};

// Builds three pages that differ in size and rotation, each with its own text and one square
// annotation. Swapped pages, a lost rotation or a surviving annotation can thus be told apart
// after a round trip.
QByteArray makeTextPdf()
{
    QPDF pdf;
    pdf.emptyPDF();
    const struct {
        double w, h;
        int rotation;
    } pages[] = {{612, 792, 0}, {842, 595, 90}, {300, 400, 180}};
    int n = 0;
    for (const auto &p : pages) {
        QPDFObjectHandle page = QPDFObjectHandle::parse(
            "<< /Type /Page /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, p.w, p.h)));
        if (p.rotation)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(p.rotation));
        // The number is raised before use, so the texts run from 1 to 3 while page indexes run
        // from 0 to 2.
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                         &pdf, "BT /F1 24 Tf 50 100 Td (Page number " + std::to_string(++n) + ") Tj ET\n"));
        QPDFObjectHandle annotation = QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /F 4 >>");
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        annots.appendItem(pdf.makeIndirectObject(annotation));
        page.replaceKey("/Annots", annots);
        // The false argument appends the page at the end, which keeps the pages in the order of
        // the table.
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    return fixtures::writePdf(pdf);
}

}  // namespace

// A slice takes pages while the sum of their single encoded sizes stays below 1,048,576. Two pages
// of 524,287 bytes sum to 1,048,574 and share a slice, whereas two of 524,288 hit the limit
// exactly and are separated. A page that is too big by itself still gets a slice, and the small
// pages after it start a new one.
TEST_F(NotePDFStorageTest, PacksPagesBySingleEncodingSize)
{
    const struct {
        const char *name;
        QByteArray pdf;
        QList<int> pagecounts;
    } cases[] = {
        {"400,000-byte pages: two fit, a third would pass the limit", fixtures::makeSizedPdf(5, 400000), {2, 2, 1}},
        {"524,288-byte pages: two sum to 1,048,576", fixtures::makeSizedPdf(3, 524288), {1, 1, 1}},
        {"524,287-byte pages: two sum to 1,048,574", fixtures::makeSizedPdf(3, 524287), {2, 1}},
        {"a 3,000,000-byte page stands alone",
         fixtures::makePayloadPdf({{0, fixtures::payloadFor(3000000)}, {1, 1000}, {2, 1000}}), {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto note = newNote();
        ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(c.pdf), 0, true).ok());
        EXPECT_EQ(pagecounts(*note), c.pagecounts);
        QList<double> expectedOrders;
        // Fresh slices are numbered in steps of 100, so three slices get 0, 100 and 200. The gaps
        // leave room for slices inserted later.
        for (int k = 0; k < c.pagecounts.size(); ++k)
            expectedOrders << k * 100.0;
        EXPECT_EQ(orders(*note), expectedOrders);
        // The page count kept on the slice must agree with the PDF in its data. A missing count
        // becomes -1, which no document can match.
        for (const auto &slice : NotePDFStorage::sortedPDFSlices(*note))
            EXPECT_EQ(openPdf(*slice->data()).pageCount(), slice->pagecount().value_or(-1));
    }
    // The boundary cases above mean something only if the fixture hits the requested encoded size
    // to the byte, so that is confirmed here.
    EXPECT_EQ(fixtures::singlePageSize(fixtures::makeSizedPdf(1, 524288)), 524288);
}

TEST_F(NotePDFStorageTest, AssembledDocumentEqualsTheOriginalWithoutItsAnnotations)
{
    const QByteArray original = makeTextPdf();
    auto note = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(original), 0, true).ok());
    for (const auto &slice : NotePDFStorage::sortedPDFSlices(*note)) {
        // The slices are read from their stored bytes, which shows that annotations are removed on
        // saving and not just hidden on assembly.
        std::unique_ptr<Poppler::Document> stored = Poppler::Document::loadFromData(*slice->data());
        for (int i = 0; i < stored->numPages(); ++i)
            EXPECT_TRUE(stored->page(i)->annotations().empty());
    }
    const pdf::Document assembled = storage->pdfDocument(*note).value();
    const pdf::Document source = openPdf(original);
    ASSERT_EQ(assembled.pageCount(), source.pageCount());
    std::unique_ptr<Poppler::Document> text = Poppler::Document::loadFromData(assembled.toBytes().value());
    for (int i = 0; i < source.pageCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(assembled.pageGeometry(i).value().mediaBox, source.pageGeometry(i).value().mediaBox);
        EXPECT_EQ(assembled.pageGeometry(i).value().rotation, source.pageGeometry(i).value().rotation);
        // An empty rectangle asks Poppler for the text of the whole page.
        EXPECT_TRUE(text->page(i)->text(QRectF()).contains(QStringLiteral("Page number %1").arg(i + 1)));
    }
    // Once saved, a read under the same token is served from the cache.
    ASSERT_TRUE(context().save().ok());
    // The read above took place before the save and put nothing into the cache. The next read, now
    // that the note is saved, is the one that fills it.
    EXPECT_FALSE(cache.find(*note->recordName(), *note->pdftoken()).has_value());
    EXPECT_EQ(storage->pdfDocument(*note).value().pageCount(), 3);
    EXPECT_TRUE(cache.find(*note->recordName(), *note->pdftoken()).has_value());
    EXPECT_EQ(storage->pdfDocument(*note).value().pageCount(), 3);
    EXPECT_EQ(storage->firstPDFPage(*note)->pageGeometry(0).value().mediaBox.width(), 612);
}

TEST_F(NotePDFStorageTest, ManySlicesAssembleInTheirOrderAndDamagedOnesAreLeftOut)
{
    // More slices than are read ahead at once, so that reads start while earlier slices are copied.
    constexpr int kSlices = 12;
    auto note = newNote();
    // Two pages of 600,000 bytes would exceed the slice limit, so every page gets a slice and
    // slice indexes equal page ids.
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(fixtures::makeSizedPdf(kSlices, 600000)), 0, true).ok());
    const QList<std::shared_ptr<persistence::PDFSlice>> slices = NotePDFStorage::sortedPDFSlices(*note);
    ASSERT_EQ(slices.size(), kSlices);
    QList<int> all;
    for (int i = 0; i < kSlices; ++i)
        all << i;
    EXPECT_EQ(pageIds(*note), all);

    // The first slice, one in the middle and the last are not PDFs any more.
    for (int damaged : {0, 5, kSlices - 1})
        slices[damaged]->setData(QByteArray("not a PDF"));
    QList<int> kept = all;
    // Removes from the highest index down, because each removal shifts what follows. Going
    // upwards, index 5 would already hold page 6 after page 0 is gone.
    for (int damaged : {kSlices - 1, 5, 0})
        kept.removeAt(damaged);
    // Damaged slices do not make the read fail; the nine remaining pages come back in their old
    // order.
    EXPECT_EQ(pageIds(*note), kept);
}

TEST_F(NotePDFStorageTest, OrdersFollowSplitsOverflowsAndAppends)
{
    const QByteArray big = fixtures::makeSizedPdf(4, 524288, 10);  // pages 10 .. 13
    auto note = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(big), 0, true).ok());
    // Serves as the source for the inserts below, whose third argument picks a page here and whose
    // fourth is the position in the note.
    pdf::Document pages = openPdf(big);
    ASSERT_EQ(orders(*note), (QList<double>{0, 100, 200, 300}));

    auto threeSlices = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*threeSlices, openPdf(fixtures::makeSizedPdf(3, 524288)), 0, true).ok());
    // Page 10 joins page 1 in the slice with order 100, and together they reach the limit. Page 1
    // moves to a new slice halfway to the next order, (100 + 200) / 2 = 150.
    ASSERT_TRUE(storage->insertPage(*threeSlices, pages, 0, 1).ok());  // into slice 100: overflows behind it
    EXPECT_EQ(orders(*threeSlices), (QList<double>{0, 100, 150, 200}));
    ASSERT_TRUE(storage->insertPage(*threeSlices, pages, 1, 4).ok());  // index == page count appends
    // An appended slice takes the last order plus 100, here 200 + 100.
    EXPECT_EQ(orders(*threeSlices), (QList<double>{0, 100, 150, 200, 300}));
    EXPECT_EQ(pageIds(*threeSlices), (QList<int>{0, 10, 1, 2, 11}));

    auto empty = newNote();
    // With no slice to join, the page starts one at order 0.
    ASSERT_TRUE(storage->insertPage(*empty, pages, 2, 0).ok());
    EXPECT_EQ(orders(*empty), QList<double>{0});
    EXPECT_EQ(pagecounts(*empty), QList<int>{1});
}

TEST_F(NotePDFStorageTest, SlicesKeepTheLabelsAndOutlineEntriesOfTheirPages)
{
    // Pages of half the slice size: one page a slice.
    auto note = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(fixtures::withLabelsAndOutline(fixtures::makeSizedPdf(4, 524288))),
                                         0, true)
                    .ok());
    const auto slices = persistence::NotePDFStorage::sortedPDFSlices(*note);
    ASSERT_EQ(slices.size(), 4);
    // Label and outline title by page; the second page has no outline entry, so its title is
    // empty.
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("i"), QStringLiteral("Preface")},
        {QStringLiteral("ii"), QString()},
        {QStringLiteral("A-1"), QStringLiteral("Chapter 1")},
        {QStringLiteral("A-2"), QStringLiteral("Section 1.1")},
    };
    // Each slice holds one page, so its label and title are looked up at index 0. The second slice
    // must say "ii": numbering that restarted inside the slice would give "i".
    for (int i = 0; i < 4; ++i) {
        const auto read = pdf::readNavigation(slices[i]->data().value_or(QByteArray()));
        ASSERT_TRUE(read.ok()) << i;
        ASSERT_EQ(read.value().pageLabels.size(), 1u) << i;
        EXPECT_EQ(read.value().pageLabels[0], expected[i].first) << i;
        EXPECT_EQ(pdf::outlineTitleForPage(read.value().outline, 0), expected[i].second) << i;
    }
}

// Unlike insertPage, insertPages never merges new pages into an existing slice, even where
// 2,000-byte pages would easily fit. Inserting at index 2 of a four-page slice leaves pages 0 and
// 1 at order 0, puts the new pages at 100 and moves pages 2 and 3 to 200. Between orders 0 and 100
// the new slice gets 50, and before the first slice it gets 0 - 100 = -100.
TEST_F(NotePDFStorageTest, InsertedPagesGetSlicesOfTheirOwnAndSplitOnlyTheSliceTheyLandIn)
{
    const QByteArray small = fixtures::makeSizedPdf(4, 2000);       // one slice of pages 0 .. 3
    const QByteArray big = fixtures::makeSizedPdf(3, 524288);       // three slices of one page
    const struct {
        const char *name;
        QByteArray stored;    // empty: a note without slices
        QByteArray inserted;  // its pages are numbered from 10
        int index;
        QList<int> ids;
        QList<int> pagecounts;
        QList<double> orders;
    } cases[] = {
        {"inside a slice: split there, the new pages between its halves", small, fixtures::makeSizedPdf(2, 2000, 10), 2,
         {0, 1, 10, 11, 2, 3}, {2, 2, 2}, {0, 100, 200}},
        {"on a slice boundary: nothing split", big, fixtures::makeSizedPdf(1, 2000, 10), 1, {0, 10, 1, 2},
         {1, 1, 1, 1}, {0, 50, 100, 200}},
        {"before the first page", small, fixtures::makeSizedPdf(2, 2000, 10), 0, {10, 11, 0, 1, 2, 3}, {2, 4},
         {-100, 0}},
        {"a negative index counts as the first page", small, fixtures::makeSizedPdf(1, 2000, 10), -3,
         {10, 0, 1, 2, 3}, {1, 4}, {-100, 0}},
        {"past the last page: appended", small, fixtures::makeSizedPdf(2, 2000, 10), 99, {0, 1, 2, 3, 10, 11},
         {4, 2}, {0, 100}},
        {"new pages keep to the size rule among themselves", small, fixtures::makeSizedPdf(3, 524288, 10), 4,
         {0, 1, 2, 3, 10, 11, 12}, {4, 1, 1, 1}, {0, 100, 200, 300}},
        {"a note without slices", QByteArray(), fixtures::makeSizedPdf(2, 2000, 10), 0, {10, 11}, {2}, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto note = newNote();
        if (!c.stored.isEmpty()) {
            ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(c.stored), 0, true).ok());
        }
        // A note that has no slices may have no token either; the empty string then stands for its
        // state before the insert.
        const QString token = note->pdftoken().value_or(QString());
        ASSERT_TRUE(storage->insertPages(*note, openPdf(c.inserted), c.index).ok());
        EXPECT_EQ(pageIds(*note), c.ids);
        EXPECT_EQ(pagecounts(*note), c.pagecounts);
        EXPECT_EQ(orders(*note), c.orders);
        // The cache is keyed by the token, so a document cached before the insert would still be
        // found if the token stayed the same.
        EXPECT_NE(note->pdftoken().value_or(QString()), token);
        for (const auto &slice : NotePDFStorage::sortedPDFSlices(*note))
            EXPECT_EQ(openPdf(*slice->data()).pageCount(), slice->pagecount().value_or(-1));
    }
    auto unchanged = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*unchanged, openPdf(small), 0, true).ok());
    const QString token = unchanged->pdftoken().value_or(QString());
    // Inserting an empty document succeeds without doing anything. The token is kept, so a cached
    // document stays valid.
    ASSERT_TRUE(storage->insertPages(*unchanged, pdf::Document::createEmpty(), 1).ok());
    EXPECT_EQ(unchanged->pdftoken().value_or(QString()), token) << "no pages, no change";
}

TEST_F(NotePDFStorageTest, ManyInsertsIntoOneGapKeepThePageOrder)
{
    auto note = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(fixtures::makeSizedPdf(3, 524288)), 0, true).ok());
    // Page ids start at 3, directly after the ids 0 to 2 already in the note.
    const pdf::Document pages = openPdf(fixtures::makeSizedPdf(60, 524288, 3));
    // Each insert goes before page 1 into slice 100 and pushes the page it displaces into a new slice
    // right behind it: the gap after order 100 halves every time, below the precision of a double
    // near 100 after about 45 inserts.
    QList<int> expected{0, 1, 2};
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(storage->insertPage(*note, pages, i, 1).ok());
        // Each new page lands in front of the previous one: after two inserts the order is 0, 4,
        // 3, 1, 2.
        expected.insert(1, 3 + i);
    }
    const QList<double> sorted = orders(*note);
    // The comparison is strict because slices with equal orders could be sorted either way and
    // their pages would change places.
    for (int i = 1; i < sorted.size(); ++i)
        EXPECT_LT(sorted[i - 1], sorted[i]) << "slices " << i - 1 << " and " << i << " share an order";
    EXPECT_EQ(pageIds(*note), expected);
}

TEST_F(NotePDFStorageTest, RemovingTheOnlyPageOfASharedSliceLeavesATombstone)
{
    // The note is created in the shared store, and the save below persists its slices before one
    // of them is removed.
    auto note = newNote(manager->sharedPersistentStore());
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(fixtures::makeSizedPdf(3, 524288)), 0, true).ok());
    ASSERT_TRUE(manager->mainThreadManagedObjectContext()->save().ok());
    const auto middle = NotePDFStorage::sortedPDFSlices(*note)[1];
    // Name and token are read before the removal, while the slice still exists and the token still
    // has its old value.
    const QString middleName = *middle->recordName();
    const QString token = *note->pdftoken();

    ASSERT_TRUE(storage->removePage(*note, 1).ok());
    // A slice that loses its only page is deleted and not kept with zero pages.
    EXPECT_TRUE(middle->isDeleted());
    EXPECT_EQ(pageIds(*note), (QList<int>{0, 2}));
    EXPECT_NE(*note->pdftoken(), token);
    const auto tombstones = persistence::fetchObjects<persistence::DeletedCloudKitObject>(
        persistence::predicateFor(QStringLiteral("recordName == %@"), {middleName}), context());
    EXPECT_EQ(tombstones.size(), 1);

    // A re-split tombstones every slice it replaces.
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(fixtures::makeSizedPdf(1, 1000)), 0, true).ok());
    const auto all = persistence::fetchObjects<persistence::DeletedCloudKitObject>(
        persistence::predicateFor(QStringLiteral("recordType == %@"), {QStringLiteral("PDFSlice")}), context());
    // One tombstone comes from the removed page and two from the slices that the new save
    // replaced.
    EXPECT_EQ(all.size(), 3);
}

TEST_F(NotePDFStorageTest, AnIndexNoSliceHoldsChangesNothing)
{
    auto note = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(fixtures::makeSizedPdf(2, 1000)), 0, true).ok());
    const QString token = *note->pdftoken();
    const pdf::Document document = openPdf(fixtures::makeSizedPdf(2, 1000));
    // With false as the last argument only the slice holding the given page is rewritten. No slice
    // holds page 5 of a two-page note, so the call reports PageOutOfRange.
    const pdf::Result<void> saved = storage->savePDFDocument(*note, document, 5, false);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, pdf::Error::Code::PageOutOfRange);
    EXPECT_FALSE(storage->removePage(*note, 2).ok());
    // Neither refused call may have touched the token, since the stored pages are still the same.
    EXPECT_EQ(*note->pdftoken(), token);

    // One changed page rewrites its slice; an oversized page spills into a slice behind it.
    const qint64 large = fixtures::payloadFor(600000);
    const pdf::Document changed = openPdf(fixtures::makePayloadPdf({{7, large}, {8, large}}));
    ASSERT_TRUE(storage->savePDFDocument(*note, changed, 1, false).ok());
    EXPECT_EQ(pagecounts(*note), (QList<int>{1, 1}));
    EXPECT_EQ(orders(*note), (QList<double>{0, 100}));
    // The index named page 1, yet page 0 has become 7 as well, because both pages shared the slice
    // and the whole slice is rewritten from the given document. Two pages of this size exceed the
    // limit together, hence the second slice at order 100.
    EXPECT_EQ(pageIds(*note), (QList<int>{7, 8}));
    EXPECT_NE(*note->pdftoken(), token);
}

TEST_F(NotePDFStorageTest, RotationTurnsAQuarterAndMovesAnnotationsBelow)
{
    fixtures::FixturePage first(QRectF(0, 0, 612, 792), 270);
    auto note = newNote();
    const QByteArray bytes = fixtures::makePayloadPdf({{12, 100}, {12, 100}});
    pdf::Document document = openPdf(bytes);
    // One page is turned by 270 and the other by -90, which is the same position written
    // differently. A further quarter turn has to bring either to exactly 0.
    ASSERT_TRUE(document.setPageRotation(0, 270).ok());
    ASSERT_TRUE(document.setPageRotation(1, -90).ok());
    ASSERT_TRUE(storage->savePDFDocument(*note, document, 0, true).ok());
    auto group = manager->factories().availableAnnotationGroup(note, context(), false, false, false);
    group->setIsGroup(false);
    // Page 0 is shown 612 high, so y = 100 lies on it and y = 700 lies on page 1. Only the second
    // annotation should move down when page 0 changes height.
    auto above = manager->factories().createAnnotation(group, context(), false);
    above->setBoundx1(10);
    above->setBoundy1(100);
    above->setBoundw(5);
    above->setBoundh(5);
    auto below = manager->factories().createAnnotation(group, context(), false);
    below->setBoundx1(10);
    below->setBoundy1(700);
    below->setBoundw(5);
    below->setBoundh(5);

    // Page 0 (612 x 792 turned 270: shown 792 x 612) becomes upright 612 x 792: taller by 180, and the
    // widest page stays 792 (page 1 is still turned).
    ASSERT_TRUE(storage->rotatePage(*note, 0, *geometry).ok());
    const pdf::Document after = storage->pdfDocument(*note).value();
    EXPECT_EQ(after.pageGeometry(0).value().rotation, 0);
    EXPECT_FLOAT_EQ(*above->boundy1(), 100);
    EXPECT_FLOAT_EQ(*below->boundy1(), 880);
    EXPECT_FLOAT_EQ(*below->boundx1(), 10);

    // Page 1 (-90) becomes 0 too; now the widest page is 612, 180 narrower: everything moves 90 left.
    ASSERT_TRUE(storage->rotatePage(*note, 1, *geometry).ok());
    EXPECT_EQ(storage->pdfDocument(*note).value().pageGeometry(1).value().rotation, 0);
    // The pages lose 180 in width and the annotations move by half of that, 10 - 90 = -80. The
    // annotation on page 0 is affected too, although page 1 was turned.
    EXPECT_FLOAT_EQ(*above->boundx1(), -80);
    // The note has pages 0 and 1 only, so index 2 is refused.
    EXPECT_FALSE(storage->rotatePage(*note, 2, *geometry).ok());
}

TEST_F(NotePDFStorageTest, AGroupBelowATurnedPageMovesWithItsMembers)
{
    auto note = newNote();
    pdf::Document document = openPdf(fixtures::makePayloadPdf({{12, 100}, {12, 100}}));
    ASSERT_TRUE(document.setPageRotation(0, 270).ok());
    ASSERT_TRUE(document.setPageRotation(1, -90).ok());
    ASSERT_TRUE(storage->savePDFDocument(*note, document, 0, true).ok());
    // A group the user made, on page 1 (page 0 is shown 792 x 612), and its member.
    auto group = manager->factories().availableAnnotationGroup(note, context(), true, false, true);
    group->setBoundx1(100);
    group->setBoundy1(700);
    group->setBoundw(50);
    group->setBoundh(50);
    // The member's position is absolute and not relative to its group: (110, 710) lies inside the
    // group's square from (100, 700) to (150, 750).
    auto member = manager->factories().createAnnotation(group, context(), false);
    member->setBoundx1(110);
    member->setBoundy1(710);
    member->setBoundw(5);
    member->setBoundh(5);

    // Page 0 becomes 180 taller and the widest page stays 792 (page 1 is still turned): down by 180.
    ASSERT_TRUE(storage->rotatePage(*note, 0, *geometry).ok());
    // Group and member each move down once by 180, from 700 to 880 and from 710 to 890. Shifting
    // the member a second time through its group would put it at 1070.
    EXPECT_FLOAT_EQ(*group->boundy1(), 880);
    EXPECT_FLOAT_EQ(*member->boundy1(), 890);
    EXPECT_FLOAT_EQ(*member->boundx1(), 110);
}

TEST_F(NotePDFStorageTest, PageFramesStackDisplayedSizesFromTheTop)
{
    auto note = newNote();
    pdf::Document document = openPdf(fixtures::makePdf({{}, {QRectF(0, 0, 612, 792), 90}, {}}));
    ASSERT_TRUE(storage->savePDFDocument(*note, document, 0, true).ok());
    // Heights add up as displayed: the turned page starts at 792 and is 612 high, so the third
    // starts at 1404. All frames begin at x = 0 and keep their page size whatever the 500 passed
    // in.
    EXPECT_EQ(geometry->pageFrames(*note, 500),
              (QList<QRectF>{{0, 0, 612, 792}, {0, 792, 792, 612}, {0, 1404, 612, 792}}));
    auto notebook = newNote();
    // Without a pdftoken the note counts as having no PDF, so there are no frames.
    notebook->setPdftoken(std::nullopt);
    EXPECT_TRUE(geometry->pageFrames(*notebook, 500).isEmpty());
}

TEST_F(NotePDFStorageTest, PagesReadOnTheQueueAssembleOnAnotherThreadAsPdfDocumentDoes)
{
    // Assembled on a thread of its own, as the export does while it reads the records.
    const auto assembledElsewhere = [&](NotePDFStorage::StoredPages pages) {
        std::optional<pdf::Result<pdf::Document>> result;
        std::thread([&] { result.emplace(storage->pdfDocument(std::move(pages))); }).join();
        return std::move(*result);
    };
    const auto pageSizes = [](const pdf::Document &document) {
        QList<QSizeF> sizes;
        for (int i = 0; i < document.pageCount(); ++i)
            sizes << document.pageGeometry(i).value().mediaBox.size();
        return sizes;
    };

    // Three slices, saved: the pages assembled elsewhere go into the cache as pdfDocument's do.
    auto note = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*note, openPdf(fixtures::makeSizedPdf(5, 400000)), 0, true).ok());
    ASSERT_EQ(NotePDFStorage::sortedPDFSlices(*note).size(), 3);
    ASSERT_TRUE(context().save().ok());
    // Collects the slices and the token on this thread, so that the assembly needs no access to
    // the note itself.
    NotePDFStorage::StoredPages stored = storage->storedPages(*note);
    EXPECT_EQ(stored.slices.size(), 3);
    EXPECT_EQ(stored.cacheToken, note->pdftoken());
    pdf::Result<pdf::Document> elsewhere = assembledElsewhere(std::move(stored));
    ASSERT_TRUE(elsewhere);
    // Checked before this thread calls pdfDocument for the note, so the entry can only come from
    // the other thread.
    EXPECT_TRUE(cache.find(*note->recordName(), *note->pdftoken()).has_value());
    const pdf::Document here = storage->pdfDocument(*note).value();
    EXPECT_EQ(pageSizes(elsewhere.value()), pageSizes(here));
    EXPECT_EQ(pageSizes(here).size(), 5);
    // The registry entry is made for documents assembled on another thread as well.
    EXPECT_EQ(persistence::documentNoteRegistry().noteRecordName(elsewhere.value()), note->recordName());

    // No slices: a copy of the document the import opened, else an empty document.
    auto opened = newNote();
    opened->preOpenedPDF = std::make_shared<pdf::Document>(openPdf(makeTextPdf()));
    pdf::Result<pdf::Document> copy = assembledElsewhere(storage->storedPages(*opened));
    ASSERT_TRUE(copy);
    // The import's own document can still be read afterwards, so it was copied and not moved from.
    EXPECT_EQ(pageSizes(copy.value()), pageSizes(*opened->preOpenedPDF));
    // The temporary note lives until the end of the statement, which includes the thread's join.
    pdf::Result<pdf::Document> empty = assembledElsewhere(storage->storedPages(*newNote()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.value().pageCount(), 0);
}
