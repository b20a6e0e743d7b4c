/*
 * Checks that redrawing a PDF gives upright pages that look as the originals were shown, and that
 * the widest page is measured after rotation. Fixture pages are described by a media box and an
 * optional rotation, turned into bytes by makePdf and parsed by documentOf. Sizes are then read
 * back through mediaSize, while appearance is compared by rendering both documents. The last test
 * builds its damaged input with QPDF directly.
 */
#include "persistence/PdfHelpers.h"

#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/pdf/PixelProbe.h"

#include <gtest/gtest.h>

namespace persistence {

using fixtures::FixturePage;
using fixtures::makePdf;

namespace {

pdf::Document documentOf(const std::vector<FixturePage> &pages)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(makePdf(pages));
    if (!document.ok())
        ADD_FAILURE() << document.error().message.toStdString();
    return std::move(document).value();
}

// A failed lookup gives a default QSizeF, whose sides are -1, so it can never equal an expected
// page size.
QSizeF mediaSize(const pdf::Document &document, int index)
{
    const pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(index);
    return geometry.ok() ? geometry.value().mediaBox.size() : QSizeF();
}

// The document is serialized and opened again by the renderer, so the image shows what a written
// file would contain. A failure at any step comes back as a null image.
QImage render(const pdf::Document &document, int index)
{
    const pdf::Result<QByteArray> bytes = document.toBytes();
    if (!bytes.ok())
        return {};
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes.value());
    if (!renderer.ok())
        return {};
    pdf::Result<QImage> image = renderer.value().render(index, 0.2);
    return image.ok() ? image.value() : QImage();
}

}  // namespace

TEST(RedrawnPDFDocument, DrawsTheFirstPageOrEveryPage)
{
    // Quarter turns in either direction swap the sides: 612 by 792 at 90 becomes 792 by 612, and
    // 500 by 900 at -90 becomes 900 by 500. The unrotated middle page keeps its size.
    const pdf::Document document =
        documentOf({{QRectF(0, 0, 612, 792), 90}, {QRectF(0, 0, 842, 595)}, {QRectF(0, 0, 500, 900), -90}});

    pdf::Result<pdf::Document> first = redrawnPDFDocument(document, false);
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(first.value().pageCount(), 1);
    EXPECT_EQ(mediaSize(first.value(), 0), QSizeF(792, 612));

    pdf::Result<pdf::Document> all = redrawnPDFDocument(document, true);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.value().pageCount(), 3);
    const QSizeF expected[] = {{792, 612}, {842, 595}, {900, 500}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mediaSize(all.value(), i), expected[i]);
        // The turn has to be drawn into the content, so no rotation entry may remain, or a viewer
        // would turn the page a second time.
        EXPECT_EQ(all.value().pageGeometry(i).value().rotation, 0);
        EXPECT_EQ(all.value().pageGeometry(i).value().mediaBox.topLeft(), QPointF(0, 0));
    }
}

TEST(RedrawnPDFDocument, PagesLookAsTheyWereShown)
{
    // All four quarter turns are covered, and two media boxes start away from the origin, so both
    // the rotation and the shift to (0, 0) have to be right for the images to agree.
    const pdf::Document document = documentOf({{QRectF(0, 0, 300, 200), 0},
                                               {QRectF(20, 40, 300, 200), 90},
                                               {QRectF(0, 0, 300, 200), 180},
                                               {QRectF(-10, 0, 300, 200), 270}});
    pdf::Result<pdf::Document> redrawn = redrawnPDFDocument(document, true);
    ASSERT_TRUE(redrawn.ok());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QImage before = render(document, i), after = render(redrawn.value(), i);
        // Only the redrawn image needs this check. A null original has size 0 by 0 and would fail
        // the size comparison that follows.
        ASSERT_FALSE(after.isNull());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(fixtures::quadrantsOf(after), fixtures::quadrantsOf(before));
    }
}

TEST(RedrawnPDFDocument, DocumentWithoutPagesGivesOneWithoutPages)
{
    pdf::Result<pdf::Document> redrawn = redrawnPDFDocument(pdf::Document::createEmpty(), false);
    ASSERT_TRUE(redrawn.ok());
    EXPECT_EQ(redrawn.value().pageCount(), 0);
}

TEST(MaximumPageWidth, TakesTheWidestPageAsShown)
{
    // The width is the side that lies horizontally once the page is turned. A 500 by 900 page
    // counts as 900 at 270 or -90, but as 500 at 180, where the 612 page wins. For the offset box
    // the result is its width of 700, not its right edge at 800.
    const struct {
        const char *name;
        std::vector<FixturePage> pages;
        double width;
    } cases[] = {
        {"quarter turn counts the height",
         {{QRectF(0, 0, 612, 792)}, {QRectF(0, 0, 842, 595)}, {QRectF(0, 0, 500, 900), 270}},
         900},
        {"negative quarter turn", {{QRectF(0, 0, 500, 900), -90}, {QRectF(0, 0, 612, 792)}}, 900},
        {"half turn keeps the width", {{QRectF(0, 0, 500, 900), 180}, {QRectF(0, 0, 612, 792)}}, 612},
        {"offset media box", {{QRectF(100, 100, 700, 300)}}, 700},
        {"single page", {{QRectF(0, 0, 595, 842)}}, 595},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(maximumPageWidth(documentOf(c.pages)), c.width) << c.name;
    // Without pages there is no widest one, and the result is 0.
    EXPECT_DOUBLE_EQ(maximumPageWidth(pdf::Document::createEmpty()), 0);
}

}  // namespace persistence

namespace persistence {

TEST(RedrawnPDFDocument, ReportsAPageThatCannotBeRedrawnAndKeepsTheOthersInPlace)
{
    // Page 1's content claims Flate compression but holds bytes that do not inflate.
    QPDF pdf;
    // The three widths differ, so a page that was dropped or moved would show in the sizes checked
    // at the end. QPDF reads from this buffer without copying it, so it must outlive the writing
    // below.
    const QByteArray good = makePdf({{QRectF(0, 0, 100, 100)}, {QRectF(0, 0, 200, 100)}, {QRectF(0, 0, 300, 100)}});
    pdf.processMemoryFile("fixture", good.constData(), size_t(good.size()));
    QPDFObjectHandle broken = QPDFObjectHandle::newStream(&pdf, std::string("not deflated at all"));
    broken.replaceDict(QPDFObjectHandle::parse("<< /Filter /FlateDecode >>"));
    QPDFPageDocumentHelper(pdf).getAllPages()[1].getObjectHandle().replaceKey("/Contents", broken);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // With decoding off, the writer passes stream data through and does not try to inflate the
    // broken content.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    pdf::Result<pdf::Document> damaged = pdf::Document::fromBytes(
        QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize())));
    // The damaged file still opens. The error only appears when the page content is read during
    // redrawing.
    ASSERT_TRUE(damaged.ok());

    QList<int> failed;
    pdf::Result<pdf::Document> redrawn = redrawnPDFDocument(damaged.value(), true, &failed);
    ASSERT_TRUE(redrawn.ok()) << redrawn.error().message.toStdString();
    // The call succeeds as a whole and reports the bad page by its zero-based index. That page
    // still takes its place with its size of 200 by 100, so page 2 keeps its index.
    EXPECT_EQ(failed, QList<int>{1});
    ASSERT_EQ(redrawn.value().pageCount(), 3);
    EXPECT_EQ(mediaSize(redrawn.value(), 1), QSizeF(200, 100));
    EXPECT_EQ(mediaSize(redrawn.value(), 2), QSizeF(300, 100));
}

}  // namespace persistence
