/*
 * Runs the page operations of pdf::Document (copying, removing, turning, measuring, reducing and
 * merging) and judges their results mainly by the bytes the document writes. Those bytes are
 * opened again by the class itself, by qpdf for the object structure, or by poppler for
 * annotations, form fields and rendering, so a change that exists only in memory does not pass.
 * Fixtures come from shared helpers or are built here object by object with qpdf where a test
 * needs a certain structure. Pages are mostly recognised by the width of their media box, so the
 * widths in a test are chosen to differ. Failures are expected as results with an error code and,
 * for damaged input, a message for the reader.
 */
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"

#include "FormFixtures.h"
#include "DocumentHelpers.h"
#include "PdfFixtures.h"

#include <qpdf/Buffer.hh>

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

using fixtures::FixturePage;
using fixtures::makePdf;

using fixtures::openDocument;

namespace {

// Page widths identify the pages of these fixtures.
QList<double> widths(const pdf::Document &document)
{
    // The media box is taken as stored, before any turn, so rotating a page does not change how it
    // is recognised here.
    QList<double> result;
    for (int i = 0; i < document.pageCount(); ++i)
        result << document.pageGeometry(i).value().mediaBox.width();
    return result;
}

// Checks on this copy see what was really written, not what the open document remembers.
pdf::Document reread(const pdf::Document &document)
{
    return openDocument(document.toBytes().value());
}

// Counted by poppler, independently of the class under test. A file poppler cannot open gives -1,
// which no expected count equals, so it is not mistaken for a page without annotations. The page
// index must exist in the file.
int annotationCount(const QByteArray &bytes, int page)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    return document ? int(document->page(page)->annotations().size()) : -1;
}

}  // namespace

TEST(PageOperations, InsertsCopiesOfForeignPagesAtAnIndexOrAtTheEnd)
{
    pdf::Document target = openDocument(makePdf({{QRectF(0, 0, 100, 100)}, {QRectF(0, 0, 200, 100)}}));
    const pdf::Document source = openDocument(makePdf({{QRectF(0, 0, 300, 100), 90}, {QRectF(0, 0, 400, 100)}}));

    // The index names the place the copy takes. Widths go from 100, 200 to 100, 300, 200; then the
    // page count, 3, as index appends 400; then the document's own first page goes in front,
    // giving 100, 100, 300, 200, 400.
    ASSERT_TRUE(target.insertPageCopy(source, 0, 1).ok());
    ASSERT_TRUE(target.insertPageCopy(source, 1, target.pageCount()).ok());
    // Source and target are the same document here, so the page has to become a second page and
    // not another mention of the first.
    ASSERT_TRUE(target.insertPageCopy(target, 0, 0).ok());  // a page of the document itself

    const pdf::Document written = reread(target);
    EXPECT_EQ(widths(written), (QList<double>{100, 100, 300, 200, 400}));
    // The turned source page has moved to index 2, because the last insertion pushed it one place
    // on.
    EXPECT_EQ(written.pageGeometry(2).value().rotation, 90);
}

TEST(PageOperations, CarriesInheritedAttributesAndAnnotationsWithTheCopy)
{
    fixtures::FixturePage annotated(QRectF(0, 0, 100, 100));
    annotated.squareAnnotation = true;
    // The rotation is given through the fixture's options and reaches the page by inheritance. The
    // target has a page tree of its own without it, so the copy must carry the value itself or it
    // would be read back as unturned.
    const pdf::Document source = openDocument(makePdf({annotated}, fixtures::FixtureOptions(270)));
    pdf::Document target = pdf::Document::createEmpty();
    ASSERT_TRUE(target.insertPageCopy(source, 0, 0).ok());
    const QByteArray bytes = target.toBytes().value();
    EXPECT_EQ(openDocument(bytes).pageGeometry(0).value().rotation, 270);
    EXPECT_EQ(annotationCount(bytes, 0), 1);
}

TEST(PageOperations, RefusesIndicesOutOfRangeAndLeavesTheDocumentAlone)
{
    pdf::Document document = openDocument(makePdf({{QRectF(0, 0, 100, 100)}}));
    const pdf::Document source = openDocument(makePdf({{QRectF(0, 0, 300, 100)}}));
    // The operations run while this table is built, one after another on the same document. All
    // the refusals have therefore happened before the loop looks at them, and the width check at
    // the end covers their combined effect.
    const struct {
        const char *name;
        // For an insertion into this one-page document 0 and 1 are valid, 1 meaning the end, so 2
        // is the first index refused. For the source page and for removal 1 is already too far.
        pdf::Result<void> result;
    } cases[] = {
        {"insert before a page past the end", document.insertPageCopy(source, 0, 2)},
        {"insert a source page that does not exist", document.insertPageCopy(source, 1, 0)},
        {"insert at a negative index", document.insertPageCopy(source, 0, -1)},
        {"remove past the end", document.removePage(1)},
        {"rotate a negative page", document.setPageRotation(-1, 90)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result.ok());
        EXPECT_EQ(c.result.error().code, pdf::Error::Code::PageOutOfRange);
    }
    // Still the one page of width 100: no refused call added, removed or replaced anything.
    EXPECT_EQ(widths(reread(document)), QList<double>{100});
}

TEST(PageOperations, RemovesPagesAndSetsRotationsInQuarterTurns)
{
    pdf::Document document = openDocument(makePdf({{QRectF(0, 0, 100, 100)}, {QRectF(0, 0, 200, 100)}}));
    // Leaves the page of width 200 at index 0, the one turned below.
    ASSERT_TRUE(document.removePage(0).ok());
    // Any multiple of 90 is accepted and stored as 0, 90, 180 or 270: -90 plus 360 gives 270, 450
    // minus 360 gives 90, and a full turn gives 0.
    const struct {
        int degrees;
        int stored;
    } cases[] = {{90, 90}, {-90, 270}, {360, 0}, {450, 90}, {-180, 180}};
    // The same page is turned again and again, which also shows that a rotation is set and not
    // added. After 90, adding -90 would give 0, while 270 is expected.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        ASSERT_TRUE(document.setPageRotation(0, c.degrees).ok());
        EXPECT_EQ(reread(document).pageGeometry(0).value().rotation, c.stored);
    }
    // Not a quarter turn, so it is refused as an argument and not rounded. The code differs from
    // that of a missing page.
    const pdf::Result<void> odd = document.setPageRotation(0, 45);
    ASSERT_FALSE(odd.ok());
    EXPECT_EQ(odd.error().code, pdf::Error::Code::InvalidArgument);
    EXPECT_EQ(widths(reread(document)), QList<double>{200});
}

TEST(PageOperations, SinglePageEncodingHoldsOnlyThatPage)
{
    const pdf::Document document = openDocument(makePdf({{QRectF(0, 0, 100, 100)}, {QRectF(0, 0, 200, 100)}}));
    const pdf::Result<QByteArray> single = document.singlePageBytes(1);
    ASSERT_TRUE(single.ok());
    EXPECT_EQ(widths(openDocument(single.value())), QList<double>{200});
    // The encoding is stable, so sizes measured twice agree.
    EXPECT_EQ(document.singlePageBytes(1).value().size(), single.value().size());
    // Two pages make 2 the first index past the end; the failure comes back as a result.
    EXPECT_FALSE(document.singlePageBytes(2).ok());
}

namespace {

// Pages that share a font and an image, with contents of different lengths; `inherited` leaves the
// media box and resources on the page tree instead of the pages; `protectedFile` encrypts the file
// (anyone may open it), so the measured pages are written with its protection.
QByteArray sharedResourcePdf(bool inherited, bool protectedFile)
{
    QPDF pdf;
    pdf.emptyPDF();
    // An indirect object, so the pages refer to one font instead of each holding a copy.
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    // 50 by 20 pixels with three bytes each make exactly the 3000 bytes the image needs at 8 bits
    // per component.
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, std::string(3000, '\x5a'));
    image.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /Width 50 /Height 20 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
    // A direct dictionary: written into the pages it is repeated in each, while the font and image
    // inside it remain single shared objects. A page measured alone must count those shared
    // objects in full.
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
    resources.getKey("/Font").replaceKey("/F1", font);
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    resources.getKey("/XObject").replaceKey("/I1", image);
    for (int i = 0; i < 4; ++i) {
        std::string content = "q 50 0 0 20 10 10 cm /I1 Do Q BT /F1 12 Tf 72 700 Td";
        // Page i gets i * 7 + 1 lines, that is 1, 8, 15 and 22, so the contents differ in length
        // and one page's size cannot pass for another's.
        for (int line = 0; line <= i * 7; ++line)
            content += " (Line " + std::to_string(line) + " of page " + std::to_string(i + 1) + ") '";
        content += " ET\n";
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page >>");
        if (!inherited) {
            // Widths run from 600 to 603, which lets a test recognise the pages after they are put
            // in another order.
            page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 600 + i, 792)));
            page.replaceKey("/Resources", resources);
        }
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        // False appends at the end, so pages stay in the order of the loop.
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // Done after the pages are in. qpdf moves attributes it finds on the tree down into the pages
    // when pages are inserted, which would undo the inheritance this variant is meant to have.
    if (inherited) {
        QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
        tree.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 500, 700)));
        tree.replaceKey("/Resources", resources);
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // The last flag selects AES, which adds an initialisation vector and padding to each stream. A
    // measurement that left the encryption out would therefore not match the size of the page as
    // written.
    if (protectedFile)
        writer.setR4EncryptionParametersInsecure("", "owner", true, true, true, true, true, true,
                                                 qpdf_r3p_full, true, true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace

// Holds appendMeasuredPageCopy to its promise: the number it returns while appending equals the
// size of singlePageBytes for the same page, without regard to what has been appended before.
TEST(PageOperations, AnAppendedPageIsMeasuredAsItsSinglePageEncoding)
{
    const struct {
        const char *name;
        QByteArray pdf;
    } cases[] = {
        {"pages with their own resources", sharedResourcePdf(false, false)},
        {"resources and media box inherited from the page tree", sharedResourcePdf(true, false)},
        {"an encrypted file", sharedResourcePdf(false, true)},
        {"pages of a fixture", makePdf({{QRectF(0, 0, 100, 100)}, {QRectF(0, 0, 200, 100)}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const pdf::Document document = openDocument(c.pdf);
        // Out of order and again, so what earlier pages left in the document would show.
        std::vector<int> order;
        // For four pages the order becomes 3, 2, 1, 0, 0, 3, so page 0 comes twice in a row and
        // page 3 again after the others.
        for (int i = document.pageCount() - 1; i >= 0; --i)
            order.push_back(i);
        order.push_back(0);
        order.push_back(document.pageCount() - 1);
        // Pages measured as they are appended weigh the same, whatever the document already holds.
        pdf::Document assembled = pdf::Document::createEmpty();
        // One assembled document takes the pages in turn. Fonts and images copied with an earlier
        // page are already in it, yet must neither drop out of a later page's size nor be counted
        // twice.
        for (int index : order) {
            SCOPED_TRACE(index);
            const pdf::Result<qint64> measured = assembled.appendMeasuredPageCopy(document, index);
            ASSERT_TRUE(measured.ok()) << measured.errorMessage().toStdString();
            EXPECT_EQ(measured.value(), document.singlePageBytes(index).value().size());
        }
        // A refused page must leave the document intact; it is written and counted right after
        // this.
        const pdf::Result<qint64> missing = assembled.appendMeasuredPageCopy(document, document.pageCount());
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(missing.error().code, pdf::Error::Code::PageOutOfRange);
        // Its page tree is whole again: every page appended is written, in order.
        const pdf::Document reread = openDocument(assembled.toBytes().value());
        // Stops the test on a wrong count, because the loop below uses the page number as an index
        // into the order. The refused page must not be among them.
        ASSERT_EQ(reread.pageCount(), int(order.size()));
        for (int i = 0; i < reread.pageCount(); ++i)
            EXPECT_EQ(reread.pageGeometry(i).value().mediaBox, document.pageGeometry(order[size_t(i)]).value().mediaBox);
        // The assembled document started out empty, so in the encrypted case it has to take on the
        // protection of the document its pages come from.
        EXPECT_EQ(reread.isProtected(), document.isProtected());
    }
}

// Fields are looked for separately from annotations, since a form is also listed in the document's
// catalog and not just through the pages.
TEST(PageOperations, RemovesAnnotationsAndTheFormTheyCarry)
{
    pdf::Document document = openDocument(fixtures::makeFormPdf());
    // Confirms the fixture really has something to remove; otherwise the zero below would prove
    // nothing.
    ASSERT_EQ(annotationCount(document.toBytes().value(), 0), 2);
    ASSERT_TRUE(document.removeAnnotationsAndFormFields().ok());
    const QByteArray bytes = document.toBytes().value();
    EXPECT_EQ(annotationCount(bytes, 0), 0);
    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    EXPECT_TRUE(poppler->page(0)->formFields().empty());
}

TEST(PageOperations, ReportsWhatTheOwnerAllows)
{
    pdf::Document open_ = openDocument(makePdf({{}}));
    EXPECT_TRUE(open_.permissions().allowsChanges);
    EXPECT_TRUE(open_.permissions().allowsFormFieldEntry);

    // Restricted by an owner password only: opens without a password, with the restrictions.
    const QByteArray plain = makePdf({{}});
    QPDF pdf;
    pdf.processMemoryFile("fixture", plain.constData(), size_t(plain.size()));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // The three false flags withhold annotating, filling in form fields and other modification, in
    // that order. Reading and extracting remain allowed, so only the two permissions checked below
    // are affected.
    writer.setR6EncryptionParameters("", "owner", true, true, true, false, false, false, qpdf_r3p_full, true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const pdf::Document restricted =
        openDocument(QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize())));
    EXPECT_FALSE(restricted.permissions().allowsChanges);
    EXPECT_FALSE(restricted.permissions().allowsFormFieldEntry);
}

// Input that cannot be read has to end in an error with a code and a message, or in a document
// that was repaired and can be worked with. Which of the two qpdf arrives at may vary, so the loop
// accepts both.
TEST(PageOperations, DamagedInputGivesClearErrorsNeverACrash)
{
    const QByteArray good = makePdf({{}, {}});
    const struct {
        const char *name;
        QByteArray bytes;
        pdf::Error::Code code;
    } cases[] = {
        {"empty", QByteArray(), pdf::Error::Code::Damaged},
        {"not a PDF", QByteArray("hello world"), pdf::Error::Code::Damaged},
        {"encrypted", makePdf({{}}, fixtures::FixtureOptions(0, "user", "owner")), pdf::Error::Code::Encrypted},
        {"page tree loop", fixtures::makePageTreeLoopPdf(), pdf::Error::Code::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(c.bytes);
        // The expected code applies only when opening fails. A document that opened is put through
        // the operations instead.
        if (document.ok()) {
            // A file qpdf repairs must still survive every operation.
            pdf::Document target = pdf::Document::createEmpty();
            // The results are discarded on purpose: an operation on repaired input may fail, as
            // long as it returns.
            for (int i = 0; i < document.value().pageCount(); ++i)
                (void)target.insertPageCopy(document.value(), i, target.pageCount());
            (void)document.value().singlePageBytes(0);
            (void)document.value().removeAnnotationsAndFormFields();
            continue;
        }
        EXPECT_EQ(document.error().code, c.code);
        EXPECT_FALSE(document.error().message.isEmpty());
    }
    // The exact texts are compared because these messages are meant for the reader, and an empty
    // file is told apart from one of another kind although both carry the code Damaged.
    EXPECT_EQ(pdf::Document::fromBytes(QByteArray()).error().message, "The file is empty.");
    EXPECT_EQ(pdf::Document::fromBytes("hello world").error().message, "The file is not a PDF document.");
    // A loop in the page tree may be repaired or refused; the wording matters only when it is
    // refused.
    pdf::Result<pdf::Document> loop = pdf::Document::fromBytes(fixtures::makePageTreeLoopPdf());
    if (!loop.ok()) {
        EXPECT_TRUE(loop.error().message.contains("refers back to itself")) << loop.error().message.toStdString();
    }
    // A file cut off before its trailer is rebuilt by qpdf's repair.
    pdf::Result<pdf::Document> cut = pdf::Document::fromBytes(fixtures::makeTrailerlessPdf());
    ASSERT_TRUE(cut.ok()) << cut.error().message.toStdString();
    EXPECT_EQ(cut.value().pageCount(), 1);
    // A repaired file opens normally, so the warnings are the only sign to the caller that its
    // content was rebuilt.
    EXPECT_FALSE(cut.value().warnings().isEmpty());
    // Every truncation of a good file either opens or gives an error.
    for (int length = 0; length < good.size(); length += 37) {
        pdf::Result<pdf::Document> truncated = pdf::Document::fromBytes(good.left(length));
        if (truncated.ok())
            (void)truncated.value().singlePageBytes(0);
    }
}

namespace {

// The fixture's pages under an intermediate node of the page tree that gives them their media box and
// rotation, with a catalog and trailer that carry more than the pages: an outline, page labels, an
// information dictionary.
QByteArray nestedTreeWithExtras(const std::vector<FixturePage> &pages)
{
    const QByteArray flat = makePdf(pages);
    QPDF pdf;
    pdf.processMemoryFile("flat", flat.constData(), size_t(flat.size()));
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    // This handle refers to the array of pages itself. The array moves to the new node, and the
    // loop below goes on changing the pages through it.
    QPDFObjectHandle kids = root.getKey("/Kids");
    QPDFObjectHandle middle = QPDFObjectHandle::newDictionary();
    middle.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    middle.replaceKey("/Kids", kids);
    middle.replaceKey("/Count", QPDFObjectHandle::newInteger(kids.getArrayNItems()));
    // Matches no width the fixture pages are given, so a page read back as 250 wide must have
    // inherited it.
    middle.replaceKey("/MediaBox", fixtures::fixtureRectangle(QRectF(0, 0, 250, 100)));
    middle.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    middle.replaceKey("/Parent", root);
    // Made indirect before the pages refer to it. Node and pages point at each other, and such a
    // cycle can be written only through references.
    middle = pdf.makeIndirectObject(middle);
    for (int i = 0; i < kids.getArrayNItems(); ++i) {
        // Without its own media box a page falls back on the node's. Its rotation is left in
        // place, so a page that has one keeps it against the node's 90.
        kids.getArrayItem(i).removeKey("/MediaBox");
        kids.getArrayItem(i).replaceKey("/Parent", middle);
    }
    // The root gets a new array, since the old one now belongs to the node in between. Its /Count
    // can stay, because that counts the pages below it and not its direct children.
    root.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{middle}));
    QPDFObjectHandle outline = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 0 >>"));
    // Outline, page labels and information dictionary hang on the catalog and the trailer; no page
    // refers to them, so a copy of the pages alone leaves them behind.
    pdf.getRoot().replaceKey("/Outlines", outline);
    pdf.getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [ 0 << /S /r >> ] >>"));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Slice) >>")));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace

// Builds the same document in two ways, by copying each page into an empty one and by reducing the
// original in place, and puts both through the same checks.
TEST(PageOperations, KeepingPagesOnlyGivesTheDocumentACopyOfItsPagesWouldMake)
{
    FixturePage annotated(QRectF(0, 0, 100, 100));
    annotated.squareAnnotation = true;
    // The first page takes the rotation of 90 from the tree, the second has 180 of its own, so
    // inherited and overriding values are both covered.
    const QByteArray bytes = nestedTreeWithExtras({annotated, FixturePage(QRectF(0, 0, 200, 100), 180)});
    const pdf::Document source = openDocument(bytes);
    pdf::Document copied = pdf::Document::createEmpty();
    for (int i = 0; i < source.pageCount(); ++i)
        ASSERT_TRUE(copied.insertPageCopy(source, i, i).ok());

    pdf::Document kept = openDocument(bytes);
    const pdf::Result<bool> done = kept.keepPagesOnly();
    ASSERT_TRUE(done.ok());
    // True says the reduction was carried out. False, as for a protected document, is a success
    // too, but means that nothing was changed.
    EXPECT_TRUE(done.value());
    // Pages still go in after it, as into any assembled document.
    const pdf::Document more = openDocument(makePdf({FixturePage(QRectF(0, 0, 300, 100))}));
    // The same page is added to both documents, so the checks also cover a page list that is
    // extended after the reduction.
    ASSERT_TRUE(kept.insertPageCopy(more, 0, kept.pageCount()).ok());
    ASSERT_TRUE(copied.insertPageCopy(more, 0, copied.pageCount()).ok());

    for (const pdf::Document *document : {&copied, &kept}) {
        SCOPED_TRACE(document == &kept ? "kept" : "copied");
        const QByteArray written = document->toBytes().value();
        const pdf::Document back = openDocument(written);
        // The checks below address pages by index, so a wrong count ends the test here.
        ASSERT_EQ(back.pageCount(), 3);
        EXPECT_EQ(back.pageGeometry(0).value().mediaBox, QRectF(0, 0, 250, 100)) << "inherited from the tree";
        EXPECT_EQ(back.pageGeometry(0).value().rotation, 90);
        EXPECT_EQ(back.pageGeometry(1).value().rotation, 180) << "the page's own";
        EXPECT_EQ(back.pageGeometry(2).value().mediaBox.width(), 300);
        EXPECT_EQ(annotationCount(written, 0), 1);

        QPDF pdf;
        pdf.processMemoryFile("written", written.constData(), size_t(written.size()));
        std::vector<std::string> catalogKeys;
        // getKeys returns a sorted set, so the expected list can be compared in alphabetical
        // order. Two keys left mean that outline and page labels are gone.
        for (const std::string &key : pdf.getRoot().getKeys())
            catalogKeys.push_back(key);
        EXPECT_EQ(catalogKeys, (std::vector<std::string>{"/Pages", "/Type"}));
        EXPECT_FALSE(pdf.getTrailer().hasKey("/Info"));
        QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
        // The node in between is gone as well, so the values it handed down must have been moved
        // into the pages; the geometry checks above confirm it.
        EXPECT_EQ(tree.getKey("/Kids").getArrayNItems(), 3) << "every page directly under the root";
        EXPECT_FALSE(written.contains("(Slice)")) << "what no page reaches is not written";
    }
}

// Declining is not an error: the call succeeds with false, and the document is then written with
// its page and its protection unchanged.
TEST(PageOperations, KeepingPagesOnlyLeavesAProtectedDocumentAsItWas)
{
    const QByteArray bytes = makePdf({FixturePage(QRectF(0, 0, 100, 100))}, fixtures::FixtureOptions(0, "", "owner"));
    pdf::Document document = openDocument(bytes);
    ASSERT_TRUE(document.isProtected());
    const pdf::Result<bool> done = document.keepPagesOnly();
    ASSERT_TRUE(done.ok());
    EXPECT_FALSE(done.value());
    const pdf::Document back = openDocument(document.toBytes().value());
    EXPECT_TRUE(back.isProtected());
    EXPECT_EQ(back.pageCount(), 1);
}

namespace {

// One page of text in a font of its own whose file holds `fontFile`, written alone.
QByteArray pageWithOwnFont(const std::string &fontFile)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle descriptor = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /FontDescriptor /FontName /Own /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
        "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>"));
    // The bytes are stored as they come and need not be a working font, as the tests compare them
    // and do not draw the text.
    descriptor.replaceKey("/FontFile2", QPDFObjectHandle::newStream(&pdf, fontFile));
    QPDFObjectHandle font =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /TrueType /BaseFont /Own >>"));
    // Makes a chain of three objects, from font to descriptor to font file, that merging has to
    // follow to its end.
    font.replaceKey("/FontDescriptor", descriptor);
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << >> >> >>"));
    // The nested dictionaries are reached by handle, so this changes the page itself and not a
    // copy.
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "BT /F1 12 Tf 72 700 Td (x) Tj ET"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace

TEST(PageOperations, EqualCopiesOfAResourceMergeIntoOneAndOthersStayApart)
{
    // Pages 1 and 2 carry equal copies of one font; page 3 a font differing in its file's bytes alone.
    const std::string file(4000, 'a');
    std::string other = file;
    // Same length and same 3999 leading bytes; only the last one differs. A comparison by size or
    // by the beginning of the data would wrongly merge the two.
    other.back() = 'b';
    pdf::Document document = pdf::Document::createEmpty();
    for (const std::string &bytes : {file, file, other}) {
        // The source document is gone after each round, so the inserted page must stand on its
        // own. Each copy brings its own font, even where an equal one is already there.
        const pdf::Document page = openDocument(pageWithOwnFont(bytes));
        ASSERT_TRUE(document.insertPageCopy(page, 0, document.pageCount()).ok());
    }
    const pdf::Result<int> merged = document.mergeDuplicateResources();
    ASSERT_TRUE(merged.ok());
    // One set of three objects is given up. The third page's font and descriptor read just like
    // the others, but they lead to a different file and so may not be merged.
    EXPECT_EQ(merged.value(), 3) << "the second page's font, its descriptor and its file";

    const QByteArray bytes = document.toBytes().value();
    QPDF written;
    written.processMemoryFile("merged", bytes.constData(), size_t(bytes.size()));
    std::vector<QPDFObjGen> fonts;
    // Collects which object each page's font reference leads to. Equal identities mean one shared
    // object, which comparing the contents would not show.
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(written).getAllPages())
        fonts.push_back(page.getObjectHandle().getKey("/Resources").getKey("/Font").getKey("/F1").getObjGen());
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0], fonts[1]);
    EXPECT_NE(fonts[0], fonts[2]);
    QPDFObjectHandle otherFile = written.getObject(fonts[2]).getKey("/FontDescriptor").getKey("/FontFile2");
    // The data is decoded first, so the size is that of the original bytes however the stream was
    // compressed on writing.
    EXPECT_EQ(otherFile.getStreamData(qpdf_dl_all)->getSize(), other.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(otherFile.getStreamData(qpdf_dl_all)->getBuffer()), other.size()),
              other);
    int descriptors = 0;
    // Each comparison adds 0 or 1. The whole file is searched, so a merged descriptor left behind
    // without a user would be counted too.
    for (QPDFObjectHandle &object : written.getAllObjects())
        descriptors += object.isDictionary() && object.getKey("/Type").isNameAndEquals("/FontDescriptor");
    // One for the first two pages together and one for the third.
    EXPECT_EQ(descriptors, 2);
}

namespace {

// One page whose content draws a black box in a layer the file switches off, and a grey one in a layer
// it leaves on.
QByteArray pageWithLayers()
{
    QPDF pdf;
    pdf.emptyPDF();
    // Both layers have the same name and the same content, so only their object identity tells
    // them apart. Matching them by name, or merging equal objects, would switch both on or both
    // off.
    QPDFObjectHandle off = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Layer) >>"));
    QPDFObjectHandle on = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Layer) >>"));
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << /Properties << >> >> >>"));
    // The content names its layers /Off and /On; these entries connect the names to the layer
    // objects.
    page.getKey("/Resources").getKey("/Properties").replaceKey("/Off", off);
    page.getKey("/Resources").getKey("/Properties").replaceKey("/On", on);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/OC /Off BDC 0 g 0 0 100 200 re f EMC "
                                                                   "/OC /On BDC 0.5 g 100 0 100 200 re f EMC"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{off, on}));
    QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
    // Layers are on by default, so only the one to be hidden is listed. The setting belongs to the
    // catalog, not to the page, and does not come along merely by following the page's references.
    config.replaceKey("/OFF", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{off}));
    properties.replaceKey("/D", config);
    pdf.getRoot().replaceKey("/OCProperties", properties);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace

TEST(PageOperations, CopiedPagesKeepTheirLayersSwitchedAsTheirFileHasThem)
{
    // Two copies of the file read apart, as the parts a long document is stored in are, and one reduced
    // to its pages, as the first part is when they are put together again.
    const QByteArray file = pageWithLayers();
    // This document is then reduced to its pages, which clears the catalog of other entries; the
    // state of its layers has to outlast that.
    pdf::Document assembled = openDocument(file);
    ASSERT_TRUE(assembled.keepPagesOnly().value());
    const pdf::Document second = openDocument(file);
    // Brings in a second pair of layers that looks exactly like the first, and its switched-off
    // layer must be recorded as well.
    ASSERT_TRUE(assembled.insertPageCopy(second, 0, 1).ok());
    pdf::Document fresh = pdf::Document::createEmpty();
    // The source is a temporary that ends with this statement, so the empty target must by then
    // hold both the page and the state of its layers.
    ASSERT_TRUE(fresh.insertPageCopy(openDocument(file), 0, 0).ok());

    for (const pdf::Document *document : {&assembled, &fresh}) {
        const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(document->toBytes().value()).value();
        for (int page = 0; page < document->pageCount(); ++page) {
            SCOPED_TRACE(page);
            // Scale 1 draws the 200 by 200 page at one pixel per point, so x 50 and x 150 fall in
            // the middle of the two boxes.
            const QImage drawn = renderer.render(page, 1).value();
            // White paper is near 255 and the hidden box would be 0. The visible box is half grey,
            // about 128, so the limits of 200 and 160 leave room for small differences in
            // rendering.
            EXPECT_GT(qGray(drawn.pixel(50, 100)), 200) << "the layer switched off is not drawn";
            EXPECT_LT(qGray(drawn.pixel(150, 100)), 160) << "the one left on is";
        }
    }
}
