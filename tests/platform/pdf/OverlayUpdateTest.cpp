/*
 * Checks drawings laid over a written PDF as an appended revision against the same drawings laid
 * straight into the document. The comparing tests open one set of bytes twice, give both sides the
 * same drawing and geometry page by page, and then compare the rendered pages pixel by pixel. An
 * update is first written from a document, then given its pages, then written out to a device;
 * pages can still be added after a writing. Fixtures are edited as qpdf objects, or by hand as raw
 * bytes, to give the update page structures where a careless edit would lose content. The last
 * test covers the documents for which no update is given, and there the whole document is written
 * instead.
 */
#include "platform/pdf/OverlayUpdate.h"

#include "platform/pdf/Document.h"
#include "platform/pdf/VectorDrawing.h"

#include <QBuffer>
#include <QPainter>

#include "DocumentHelpers.h"
#include "PdfChecks.h"
#include "PdfFixtures.h"
#include "PixelProbe.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using fixtures::FixturePage;
using fixtures::Ink;
using fixtures::inkAt;
using fixtures::makePdf;
using fixtures::openDocument;
using fixtures::renderQuarter;

namespace {

// A blue square near the lower-left corner of the page as shown and a half-transparent black one near
// the upper right (a graphics state of the drawing's own), packed as an export packs them.
// Without `transparent`, the black square is opaque and the drawing has no graphics state of its own.
pdf::VectorDrawingParts packedCornerDrawing(const QSizeF &shown, bool packed = true, bool transparent = true)
{
    // The drawing takes the size of the page as shown, after any turn, so the fractions below mean
    // the same place to the viewer on a turned page as on an upright one.
    pdf::VectorDrawing drawing(shown);
    drawing.setPathNumbers(pdf::VectorDrawing::PathNumbers::Later);
    {
        // The block ends the painter, and with it the painting, before the parts are taken from
        // the drawing.
        QPainter painter(&drawing);
        // QPainter counts y downwards, so 0.85 of the height lies near the bottom. The square runs
        // from 0.05 to 0.15 across and 0.85 to 0.95 down, which puts its centre at (0.1, 0.9), the
        // point the tests probe for blue. Move one and the other has to follow.
        painter.fillRect(QRectF(0.05 * shown.width(), 0.85 * shown.height(), 0.1 * shown.width(), 0.1 * shown.height()),
                         Qt::blue);
        // Set after the blue square is painted, so the opacity reaches the black one alone and the
        // probed blue stays pure.
        if (transparent)
            painter.setOpacity(0.5);
        painter.fillRect(QRectF(0.8 * shown.width(), 0.05 * shown.height(), 0.15 * shown.width(), 0.1 * shown.height()),
                         Qt::black);
    }
    // Taking the parts can fail, hence the optional; a failure is recorded against the test that
    // asked for the drawing.
    std::optional<pdf::VectorDrawingParts> parts = drawing.takeParts();
    EXPECT_TRUE(parts);
    if (packed) {
        EXPECT_TRUE(parts->compress());
    }
    return parts ? std::move(*parts) : pdf::VectorDrawingParts{};
}

// The PDF qpdf writes after `change` has edited the fixture `bytes` (as QPDF objects).
QByteArray editedFixture(const QByteArray &bytes, const std::function<void(QPDF &)> &change,
                  qpdf_object_stream_e streams = qpdf_o_disable)
{
    QPDF pdf;
    // qpdf reads from this memory without copying it, so the bytes must stay alive and unchanged
    // for as long as the QPDF object is used.
    pdf.processMemoryFile("fixture", bytes.constData(), size_t(bytes.size()));
    change(pdf);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // With object streams disabled the fixture gets a plain cross-reference table. Generated
    // object streams need a cross-reference stream instead, which the last test relies on.
    writer.setObjectStreamMode(streams);
    writer.write();
    // The shared pointer keeps the writer's memory alive until QByteArray has made its own copy.
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// The handle refers to the page inside the given QPDF, so a key replaced through it changes the
// file later written. The page list must not be empty, since at(0) throws then.
QPDFObjectHandle firstFixturePage(QPDF &pdf)
{
    return QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
}

// A red square over the upper-left quarter of a letter page, drawn through a form named /Mark.
QPDFObjectHandle redQuarterForm(QPDF &pdf)
{
    // PDF counts y upwards from the lower edge: x 0 to 306 and y 396 to 792 is half of 612 by half
    // of 792, at the top left. That leaves the blue probe near the bottom uncovered.
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, "1 0 0 rg 0 396 306 396 re f\n");
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", fixtures::fixtureRectangle(QRectF(0, 0, 612, 792)));
    return form;
}

// The names of the forms and pictures page `index` of `bytes` draws from, as its resources list them.
std::set<std::string> xobjectNames(const QByteArray &bytes, int index)
{
    QPDF pdf;
    pdf.processMemoryFile("written", bytes.constData(), size_t(bytes.size()));
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(size_t(index));
    // The lookup climbs the page tree, so resources a page inherits are listed like its own. False
    // asks qpdf not to copy a shared dictionary, as nothing is changed here.
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    // A page without resources, or whose resources hold no forms or pictures, gives the empty set
    // instead of an error.
    QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
    return xobjects.isDictionary() ? xobjects.getKeys() : std::set<std::string>();
}

QByteArray updatedBytes(const pdf::OverlayUpdate &update)
{
    // Writing leaves the update usable: it is taken by const reference, and one test writes the
    // same update twice with a page laid over in between.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(update.writeTo(buffer).ok());
    return bytes;
}

}  // namespace

// Each case is a way a page can hold its content or resources. The page object has to be replaced
// in the added revision without losing what it already refers to.
TEST(OverlayUpdate, DrawingsLaidInAsAnUpdateShowAsTheyDoLaidIntoTheDocument)
{
    const QByteArray plain = makePdf({FixturePage(), FixturePage()});
    const struct {
        const char *name;
        QByteArray original;
    } cases[] = {
        {"plain", plain},
        {"turned pages, one by its own turn and one by the page tree's",
         makePdf({FixturePage(QRectF(0, 0, 400, 600), 90), FixturePage(QRectF(-30, 70, 400, 600))}, {270})},
        {"a page without content", editedFixture(plain, [](QPDF &pdf) { firstFixturePage(pdf).removeKey("/Contents"); })},
        {"content in an array of streams",
         editedFixture(plain,
                [](QPDF &pdf) {
                    // The streams of a content array are read as one, in order, so the fill colour
                    // set in the first carries on into the page's old content. The update has to
                    // keep both entries and their order.
                    QPDFObjectHandle page = firstFixturePage(pdf);
                    QPDFObjectHandle contents = QPDFObjectHandle::newArray();
                    contents.appendItem(pdf.makeIndirectObject(QPDFObjectHandle::newStream(&pdf, "0 1 0 rg\n")));
                    contents.appendItem(page.getKey("/Contents"));
                    page.replaceKey("/Contents", contents);
                })},
        {"resources inherited from the page tree",
         editedFixture(plain,
                [](QPDF &pdf) {
                    // The form is reachable only through the page tree. An entry of the page's own
                    // hides the inherited one entirely, so new resources holding just the drawing
                    // would leave /Mark without a form and the red square would vanish.
                    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                    xobjects.replaceKey("/Mark", redQuarterForm(pdf));
                    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
                    resources.replaceKey("/XObject", xobjects);
                    pdf.getRoot().getKey("/Pages").replaceKey("/Resources", resources);
                    QPDFObjectHandle page = firstFixturePage(pdf);
                    page.removeKey("/Resources");
                    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/Mark Do\n"));
                })},
        {"resources of their own object, with a form named as the drawing's would be",
         editedFixture(plain,
                [](QPDF &pdf) {
                    // The page already draws a form called /Ov0. Storing the drawing under that
                    // name would replace the red square with it, so another name is needed.
                    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                    xobjects.replaceKey("/Ov0", redQuarterForm(pdf));
                    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
                    resources.replaceKey("/XObject", xobjects);
                    QPDFObjectHandle page = firstFixturePage(pdf);
                    // As an indirect object the resources appear in the page as a mere reference,
                    // which has to be followed before anything can be added to them.
                    page.replaceKey("/Resources", pdf.makeIndirectObject(resources));
                    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/Ov0 Do\n"));
                })},
        {"resources named with characters a name escapes",
         editedFixture(plain,
                [](QPDF &pdf) {
                    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                    // The key is given with its real characters; qpdf escapes them when it writes
                    // the name.
                    xobjects.replaceKey("/M a(rk)", redQuarterForm(pdf));
                    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
                    resources.replaceKey("/XObject", xobjects);
                    QPDFObjectHandle page = firstFixturePage(pdf);
                    page.replaceKey("/Resources", resources);
                    // In the content the same name is spelled with #20 for the space and #28 and
                    // #29 for the parentheses. Resources copied into the update must keep an
                    // equivalent spelling or this reference finds nothing.
                    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/M#20a#28rk#29 Do\n"));
                })},
        {"the drawing's first free names taken by resources of other kinds",
         editedFixture(plain,
                [](QPDF &pdf) {
                    // Names are looked up by kind, so a graphics state /Ov0 and a form /Ov0 could
                    // stand side by side. What counts here is that the update settles on the same
                    // names as the document does, which the comparison of form names below checks.
                    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
                    states.replaceKey("/Ov0", QPDFObjectHandle::parse("<< /Type /ExtGState /CA 1 >>"));
                    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                    xobjects.replaceKey("/Ov1", redQuarterForm(pdf));
                    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
                    resources.replaceKey("/ExtGState", states);
                    resources.replaceKey("/XObject", xobjects);
                    QPDFObjectHandle page = firstFixturePage(pdf);
                    page.replaceKey("/Resources", resources);
                    // Uses both entries, so losing either kind of resource would break the page's
                    // old content.
                    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/Ov0 gs /Ov1 Do\n"));
                })},
        {"a file with an update of its own already", [&] {
             // The second page's content replaced by an incremental update of the file.
             QPDF pdf;
             // The file is parsed only to learn object numbers and references; the revision itself
             // is then appended as text.
             pdf.processMemoryFile("plain", plain.constData(), size_t(plain.size()));
             const QPDFObjGen page = QPDFPageDocumentHelper(pdf).getAllPages().at(1).getObjectHandle().getObjGen();
             const qsizetype xref = plain.lastIndexOf("startxref");
             // Skips the 9 letters of the keyword and reads the first line after it. From
             // "startxref\n1234\n%%EOF" this takes 1234, the offset of the older table.
             const qsizetype previous = plain.mid(xref + 9, 20).trimmed().split('\n').value(0).toLongLong();
             // The next number after the objects in the file; it goes to the new content stream.
             const int size = int(pdf.getObjectCount()) + 1;
             QByteArray bytes = plain;
             // Offsets are noted just before each object is appended, because the table must point
             // at the object's first byte.
             const qsizetype streamAt = bytes.size();
             // These 28 bytes, with their line end, are what /Length states. The further line
             // break before endstream is not part of the data.
             const QByteArray content = "1 0 0 rg 0 396 306 396 re f\n";
             bytes += QByteArray::number(size) + " 0 obj\n<< /Length " + QByteArray::number(content.size()) +
                      " >>\nstream\n" + content + "\nendstream\nendobj\n";
             const qsizetype pageAt = bytes.size();
             // The page keeps its old number, so this later definition takes the place of the
             // earlier one. Nothing is merged from the old object, which is why the parent and the
             // media box are repeated.
             bytes += QByteArray::number(page.getObj()) + " 0 obj\n<< /Type /Page /Parent " +
                      QByteArray::fromStdString(QPDFPageDocumentHelper(pdf).getAllPages().at(1).getObjectHandle()
                                                    .getKey("/Parent").unparse()) +
                      " /MediaBox [0 0 612 792] /Resources << >> /Contents " + QByteArray::number(size) +
                      " 0 R >>\nendobj\n";
             const qsizetype updateXref = bytes.size();
             // Two sections of one entry each, in rising order, since the stream's number is above
             // the page's. An entry takes exactly 20 bytes: ten digits, a space, five digits, a
             // space, the letter, a space and a line feed. An offset of 1234 is padded to
             // 0000001234.
             bytes += "xref\n" + QByteArray::number(page.getObj()) + " 1\n" +
                      QByteArray::number(pageAt).rightJustified(10, '0') + " 00000 n \n" + QByteArray::number(size) +
                      " 1\n" + QByteArray::number(streamAt).rightJustified(10, '0') + " 00000 n \n";
             // /Size is one above the highest object number in use, and /Prev leads to the older
             // table, where the objects not repeated here are found.
             bytes += "trailer\n<< /Size " + QByteArray::number(size + 1) + " /Root " +
                      QByteArray::fromStdString(pdf.getTrailer().getKey("/Root").unparse()) + " /Prev " +
                      QByteArray::number(previous) + " >>\nstartxref\n" + QByteArray::number(updateXref) + "\n%%EOF\n";
             return bytes;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Two separate documents from the same bytes: one gets its drawings through the update,
        // the other directly, and serves as the measure.
        pdf::Document document = openDocument(c.original);
        pdf::Document reference = openDocument(c.original);
        ASSERT_EQ(document.pageCount(), 2);
        std::optional<pdf::OverlayUpdate> update = pdf::OverlayUpdate::write(document);
        ASSERT_TRUE(update);
        // The first page laid over packed, the second as drawn; the parts go before the bytes are written.
        for (int i = 0; i < 2; ++i) {
            // Both sides get the same geometry and the same parts, so a difference in the result
            // can come only from how they are laid in.
            const pdf::PageGeometry geometry = document.pageGeometry(i).value();
            const pdf::VectorDrawingParts drawing = packedCornerDrawing(geometry.displayedMediaSize(), i == 0);
            ASSERT_TRUE(update->overlayPage(i, drawing, geometry).ok());
            ASSERT_TRUE(reference.overlayPage(i, drawing, geometry).ok());
        }
        const QByteArray bytes = updatedBytes(*update);
        // The bytes are held in their own array, so the update can go before they are examined.
        update.reset();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        // Holds for the case that arrives with two revisions as well, so writing the document must
        // first fold those into one.
        EXPECT_EQ(bytes.count("startxref"), 2) << "one revision written, one added";
        const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
        EXPECT_TRUE(check.clean()) << check.output;
        EXPECT_TRUE(fixtures::popplerMessages(bytes).isEmpty()) << fixtures::popplerMessages(bytes).join('\n').toStdString();
        const QByteArray expected = reference.toBytes().value();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const QImage image = renderQuarter(bytes, i);
            ASSERT_FALSE(image.isNull());
            // Comparing with the reference alone would also pass if both sides drew nothing; the
            // blue shows that the drawing is there.
            EXPECT_EQ(inkAt(image, 0.1, 0.9), Ink::Blue);
            EXPECT_EQ(image, renderQuarter(expected, i));
            // The drawing's form goes in under the name the document gives it, beside the page's own.
            EXPECT_EQ(xobjectNames(bytes, i), xobjectNames(expected, i));
        }
    }
}

// Consecutive pages of one size with drawings of other graphics states, and of one size but placed
// apart, each show their own drawing where the document shows it.
TEST(OverlayUpdate, EachPageGetsItsOwnDrawingsStatesAndPlaceWhereTheLastOnesDiffer)
{
    // In each case the middle page differs from its neighbours in one respect and the third
    // returns to the first. Anything reused from the preceding page without noticing the
    // difference would show on the way in or on the way back. The turned page is square because
    // 612 by 612 keeps its shown size at 90 degrees, so size alone cannot tell the two placements
    // apart.
    const struct {
        const char *name;
        std::vector<FixturePage> pages;
        std::vector<bool> transparent;  // of each page's drawing
    } cases[] = {
        {"an opaque drawing, then one with a state of its own, then opaque again",
         {FixturePage(), FixturePage(), FixturePage()}, {false, true, false}},
        {"pages of one size, the middle one's media box moved",
         {FixturePage(), FixturePage(QRectF(-30, 70, 612, 792)), FixturePage()}, {true, true, true}},
        {"pages of one shown size, the middle one turned",
         {FixturePage(QRectF(0, 0, 612, 612)), FixturePage(QRectF(0, 0, 612, 612), 90), FixturePage(QRectF(0, 0, 612, 612))},
         {true, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray original = makePdf(c.pages);
        pdf::Document document = openDocument(original);
        pdf::Document reference = openDocument(original);
        std::optional<pdf::OverlayUpdate> update = pdf::OverlayUpdate::write(document);
        ASSERT_TRUE(update);
        const int count = int(c.pages.size());
        for (int i = 0; i < count; ++i) {
            const pdf::PageGeometry geometry = document.pageGeometry(i).value();
            // A new drawing is made for each page, even where it equals the last one.
            const pdf::VectorDrawingParts drawing =
                packedCornerDrawing(geometry.displayedMediaSize(), true, c.transparent[size_t(i)]);
            ASSERT_TRUE(update->overlayPage(i, drawing, geometry).ok());
            ASSERT_TRUE(reference.overlayPage(i, drawing, geometry).ok());
        }
        const QByteArray bytes = updatedBytes(*update);
        update.reset();
        const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
        EXPECT_TRUE(check.clean()) << check.output;
        EXPECT_TRUE(fixtures::popplerMessages(bytes).isEmpty()) << fixtures::popplerMessages(bytes).join('\n').toStdString();
        const QByteArray expected = reference.toBytes().value();
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const QImage image = renderQuarter(bytes, i);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(inkAt(image, 0.1, 0.9), Ink::Blue);
            // An exact match, so a drawing shifted by the -30 and 70 of a moved media box, or left
            // unturned, fails here.
            EXPECT_EQ(image, renderQuarter(expected, i));
        }
    }
}

// Goes through the refusals first and then a valid call on the same update, so a refused call must
// leave it fit for use.
TEST(OverlayUpdate, APageLaidOverOnlyAsItMayBeAndNothingLaidInLeavesTheDocumentAsWritten)
{
    pdf::Document document = openDocument(makePdf({FixturePage(), FixturePage()}));
    std::optional<pdf::OverlayUpdate> update = pdf::OverlayUpdate::write(document);
    ASSERT_TRUE(update);
    // With no page laid over there is no second revision: a single startxref, and the file is
    // complete as it stands.
    const QByteArray alone = updatedBytes(*update);
    EXPECT_EQ(alone.count("startxref"), 1);
    EXPECT_TRUE(fixtures::qpdfCheck(alone).clean());

    const pdf::PageGeometry geometry = document.pageGeometry(1).value();
    const pdf::VectorDrawingParts drawing = packedCornerDrawing(geometry.displayedMediaSize());
    // The document has pages 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(update->overlayPage(2, drawing, geometry).error().code, pdf::Error::Code::PageOutOfRange);
    EXPECT_EQ(update->overlayPage(-1, drawing, geometry).error().code, pdf::Error::Code::PageOutOfRange);
    EXPECT_EQ(update->overlayPage(1, pdf::VectorDrawingParts{}, geometry).error().code,
              pdf::Error::Code::InvalidArgument)
        << "no page size";
    // The earlier refusal for this same page must not have marked it as laid over.
    ASSERT_TRUE(update->overlayPage(1, drawing, geometry).ok());
    EXPECT_EQ(update->overlayPage(1, drawing, geometry).error().code, pdf::Error::Code::InvalidArgument)
        << "a page is laid over once";
    // Second writing of the same update, now with one page added.
    const QByteArray bytes = updatedBytes(*update);
    // An added revision leaves earlier bytes as they are, offsets included, so the first output
    // must be an exact prefix of the second.
    EXPECT_TRUE(bytes.startsWith(alone)) << "the update follows the bytes first written";
    EXPECT_TRUE(fixtures::qpdfCheck(bytes).clean());
    // The page not laid over stays white where the drawing would have its blue square.
    EXPECT_EQ(inkAt(renderQuarter(bytes, 0), 0.1, 0.9), Ink::White);
    EXPECT_EQ(inkAt(renderQuarter(bytes, 1), 0.1, 0.9), Ink::Blue);
}

// Each document here gets no update at all, which callers must expect and answer by writing the
// document whole.
TEST(OverlayUpdate, ADocumentNotWrittenAsOneRevisionWithATableIsLeftToTheWholeWriting)
{
    const QByteArray plain = makePdf({FixturePage()});
    const struct {
        const char *name;
        QByteArray original;
        bool removeProtection;
    } cases[] = {
        {"protected", makePdf({FixturePage()}, {0, "", "owner"}), false},
        {"protected, written without it", makePdf({FixturePage()}, {0, "", "owner"}), true},
        {"objects in object streams", editedFixture(plain, [](QPDF &) {}, qpdf_o_generate), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::Document document = openDocument(c.original);
        // Dropping the protection before the attempt does not make an update possible for a file
        // that was read protected.
        if (c.removeProtection)
            document.removeProtection();
        // The refusal comes as an empty optional, and the document must remain usable for the
        // steps that follow.
        EXPECT_FALSE(pdf::OverlayUpdate::write(document));
        // The whole writing still lays the drawing in.
        const pdf::PageGeometry geometry = document.pageGeometry(0).value();
        ASSERT_TRUE(document.overlayPage(0, packedCornerDrawing(geometry.displayedMediaSize()), geometry).ok());
        EXPECT_EQ(inkAt(renderQuarter(document.toBytes().value(), 0), 0.1, 0.9), Ink::Blue);
    }
}
