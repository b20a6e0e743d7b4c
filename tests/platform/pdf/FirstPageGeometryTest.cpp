/*
 * Checks that geometry read directly from a PDF's bytes matches what the opened document reports
 * for page 0, down to both boxes and the rotation. The PDFs are assembled from hand-written
 * objects, so a case decides exactly which page-tree node carries a box or a turn. One table holds
 * trees that have a first page, the other holds inputs that must give an error.
 */
#include "platform/pdf/Document.h"
#include "platform/pdf/FirstPageGeometry.h"

#include "support/HandWrittenPdf.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

namespace {

// One line break ends the stream keyword's line and the next stands before endstream, so the data
// between them is the zero bytes that /Length states.
const QByteArray kContents = "<< /Length 0 >>\nstream\n\nendstream";

// Catalog (1), then the given page-tree objects numbered from 2, then one empty content stream.
QByteArray pdfOf(const QList<QByteArray> &tree)
{
    // The catalog points at object 2, so the first entry of the tree must be its root node. The
    // contents get number tree.size() + 2: three tree objects take 2 to 4, and their pages refer
    // to 5 0 R.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    objects += tree;
    objects.append(kContents);
    return testpdf::assemblePdf(objects);
}

TEST(FirstPageGeometry, readsTheFirstPageAsTheWholeDocumentDoes)
{
    struct Case {
        const char *name;
        QList<QByteArray> tree;
        QRectF mediaBox;
        QRectF cropBox;
        int rotation;
    };
    const QList<QByteArray> flat{"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Contents 5 0 R >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>"};
    // The boxes and turn inherited from two levels up, the crop box from the middle node.
    const QList<QByteArray> nested{
        "<< /Type /Pages /Kids [3 0 R] /Count 2 /MediaBox [0 0 842 595] /Rotate 90 >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /CropBox [10 20 500 400] >>",
        "<< /Type /Page /Parent 3 0 R /Contents 6 0 R >>",
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 100 100] /Contents 6 0 R >>"};
    // No media box anywhere: US Letter, as for every reader.
    const QList<QByteArray> bare{"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /Rotate 45 /Contents 4 0 R >>"};
    // PDF boxes give two corners while QRectF takes a size: [10 20 500 400] becomes 490 x 380 at
    // (10, 20). A /Rotate of 45 is no multiple of 90 and is expected to read as 0.
    const Case cases[] = {
        {"flat", flat, QRectF(0, 0, 595.276, 841.89), QRectF(0, 0, 595.276, 841.89), 0},
        {"nested", nested, QRectF(0, 0, 842, 595), QRectF(10, 20, 490, 380), 90},
        {"bare", bare, QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = pdfOf(c.tree);
        const pdf::Result<pdf::PageGeometry> first = pdf::firstPageGeometry(bytes);
        ASSERT_TRUE(first.ok()) << first.error().detail.toStdString();
        EXPECT_EQ(first.value().mediaBox, c.mediaBox);
        EXPECT_EQ(first.value().cropBox, c.cropBox);
        EXPECT_EQ(first.value().rotation, c.rotation);

        const pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
        ASSERT_TRUE(document.ok());
        const pdf::Result<pdf::PageGeometry> whole = document.value().pageGeometry(0);
        ASSERT_TRUE(whole.ok());
        EXPECT_EQ(whole.value().mediaBox, first.value().mediaBox);
        EXPECT_EQ(whole.value().cropBox, first.value().cropBox);
        EXPECT_EQ(whole.value().rotation, first.value().rotation);
    }
}

TEST(FirstPageGeometry, aFirstBranchWithoutAPageIsAnErrorNotAGuess)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // In "empty first branch" the second kid is a real page, yet it must not be passed off as the
    // first. In "loop" node 3 has its own parent as its kid, so the descent has to notice that it
    // never reaches a page.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a PDF", QByteArray("hello, this is not a document")},
        {"no pages", pdfOf({"<< /Type /Pages /Kids [] /Count 0 >>"})},
        {"empty first branch", pdfOf({"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>",
                                      "<< /Type /Pages /Parent 2 0 R /Kids [] /Count 0 >>",
                                      "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>"})},
        {"loop", pdfOf({"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"})},
        {"catalog without pages", testpdf::assemblePdf({"<< /Type /Catalog >>"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const pdf::Result<pdf::PageGeometry> first = pdf::firstPageGeometry(c.bytes);
        ASSERT_FALSE(first.ok());
        EXPECT_EQ(first.error().code, pdf::Error::Code::Damaged);
    }
}

}  // namespace
