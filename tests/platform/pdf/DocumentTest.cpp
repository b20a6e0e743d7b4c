/*
 * Exercises pdf::Document on PDFs made in memory: opening whole, damaged and protected files,
 * reading page geometry, copying and redrawing pages, and writing to bytes or to a device. Most
 * tests follow one path, from fixture bytes through a Document to written bytes, which are then
 * opened again, rendered or searched for known byte runs. Failures are checked on three levels:
 * the error code, the plain message for the user and the library's detail for the log. The later
 * tests rely on streams that cannot be decoded, which show whether a copy passed the stored bytes
 * on or tried to decode them.
 */
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/VectorDrawing.h"

#include "DocumentHelpers.h"
#include "PdfFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cmath>

using fixtures::FixtureOptions;
using fixtures::FixturePage;
using fixtures::makePdf;

using fixtures::openDocument;

namespace {

// A failed read is recorded as a test failure but does not stop the caller, which goes on with a
// default geometry instead of reading the value of a failed result.
pdf::PageGeometry geometryOf(const pdf::Document &document, int index)
{
    pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(index);
    EXPECT_TRUE(geometry.ok());
    return geometry.ok() ? geometry.value() : pdf::PageGeometry{};
}

// A valid file whose cross-reference offset points nowhere: readers must rebuild the table.
QByteArray withBrokenCrossReference(QByteArray bytes)
{
    // The search runs from the end to find the final startxref, and the number on the line after
    // it is replaced. The objects lie before that point, so their own offsets stay right and only
    // the pointer to the table is wrong. The bytes come in by value, so the caller's array is
    // unchanged.
    const qsizetype at = bytes.lastIndexOf("startxref");
    const qsizetype numberStart = bytes.indexOf('\n', at) + 1;
    const qsizetype numberEnd = bytes.indexOf('\n', numberStart);
    bytes.replace(numberStart, numberEnd - numberStart, "9999999");
    return bytes;
}

}  // namespace

// One page as it is written into the file, with the values expected when it is read. The two
// differ where the reader normalises: a rotation written as -90 is expected as 270.
struct GeometryCase {
    // Also becomes the suffix of the test's name, so it must be unique and use only letters,
    // digits and underscores.
    const char *name;
    FixturePage page;
    FixtureOptions options;
    QRectF mediaBox;
    QRectF cropBox;
    int rotation;
    // The size of the media box as shown, with its sides swapped at 90 and 270 degrees. The crop
    // box has no part in it: the case cropped to 100 by 200 still expects 600 by 800.
    QSizeF displayed;
};

class PageGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

// Rotations are expected in the range 0 to 270 in quarter turns: 450 reads as 90, and 45, which is
// no quarter turn, reads as 0.
TEST_P(PageGeometryTest, ReadsBoxesAndRotation)
{
    const GeometryCase &c = GetParam();
    const pdf::Document document = openDocument(makePdf({c.page}, c.options));
    ASSERT_EQ(document.pageCount(), 1);
    const pdf::PageGeometry geometry = geometryOf(document, 0);
    EXPECT_EQ(geometry.mediaBox, c.mediaBox);
    EXPECT_EQ(geometry.cropBox, c.cropBox);
    EXPECT_EQ(geometry.rotation, c.rotation);
    EXPECT_EQ(geometry.displayedMediaSize(), c.displayed);
}

// The crop box cases fix three rules. A box inside the media box stays as it is. One that reaches
// over the edge is cut: -50 to 150 on both axes becomes 0 to 150. One that lies wholly outside is
// dropped in favour of the media box. A media box that is missing, or has no width, reads as 612
// by 792, and corners given in reverse order are put right. An origin away from zero is kept.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageGeometryTest,
    ::testing::Values(
        GeometryCase{"Letter", {}, {}, QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792), 0, QSizeF(612, 792)},
        GeometryCase{"QuarterTurn",
                     {QRectF(0, 0, 842, 595), 90},
                     {},
                     QRectF(0, 0, 842, 595),
                     QRectF(0, 0, 842, 595),
                     90,
                     QSizeF(595, 842)},
        GeometryCase{"NegativeQuarterTurn",
                     {QRectF(0, 0, 500, 900), -90},
                     {},
                     QRectF(0, 0, 500, 900),
                     QRectF(0, 0, 500, 900),
                     270,
                     QSizeF(900, 500)},
        GeometryCase{"MoreThanAFullTurn",
                     {QRectF(0, 0, 100, 200), 450},
                     {},
                     QRectF(0, 0, 100, 200),
                     QRectF(0, 0, 100, 200),
                     90,
                     QSizeF(200, 100)},
        GeometryCase{"HalfTurn",
                     {QRectF(0, 0, 100, 200), 180},
                     {},
                     QRectF(0, 0, 100, 200),
                     QRectF(0, 0, 100, 200),
                     180,
                     QSizeF(100, 200)},
        GeometryCase{"RotationNotAQuarterTurn",
                     {QRectF(0, 0, 100, 200), 45},
                     {},
                     QRectF(0, 0, 100, 200),
                     QRectF(0, 0, 100, 200),
                     0,
                     QSizeF(100, 200)},
        GeometryCase{"InheritedRotation",
                     {QRectF(0, 0, 100, 200)},
                     {90},
                     QRectF(0, 0, 100, 200),
                     QRectF(0, 0, 100, 200),
                     90,
                     QSizeF(200, 100)},
        GeometryCase{"ReversedCorners",
                     {QRectF(QPointF(300, 400), QPointF(0, 0))},
                     {},
                     QRectF(0, 0, 300, 400),
                     QRectF(0, 0, 300, 400),
                     0,
                     QSizeF(300, 400)},
        GeometryCase{"OffsetOrigin",
                     {QRectF(100, 200, 300, 400)},
                     {},
                     QRectF(100, 200, 300, 400),
                     QRectF(100, 200, 300, 400),
                     0,
                     QSizeF(300, 400)},
        GeometryCase{"MissingMediaBoxReadsAsLetter",
                     {QRectF()},
                     {},
                     QRectF(0, 0, 612, 792),
                     QRectF(0, 0, 612, 792),
                     0,
                     QSizeF(612, 792)},
        GeometryCase{"EmptyMediaBoxReadsAsLetter",
                     {QRectF(0, 0, 0, 300)},
                     {},
                     QRectF(0, 0, 612, 792),
                     QRectF(0, 0, 612, 792),
                     0,
                     QSizeF(612, 792)},
        GeometryCase{"CropBoxInside",
                     {QRectF(0, 0, 600, 800), 0, QRectF(50, 60, 100, 200)},
                     {},
                     QRectF(0, 0, 600, 800),
                     QRectF(50, 60, 100, 200),
                     0,
                     QSizeF(600, 800)},
        GeometryCase{"CropBoxClippedToMediaBox",
                     {QRectF(0, 0, 600, 800), 0, QRectF(-50, -50, 200, 200)},
                     {},
                     QRectF(0, 0, 600, 800),
                     QRectF(0, 0, 150, 150),
                     0,
                     QSizeF(600, 800)},
        GeometryCase{"CropBoxOutsideMediaBox",
                     {QRectF(0, 0, 600, 800), 0, QRectF(700, 900, 10, 10)},
                     {},
                     QRectF(0, 0, 600, 800),
                     QRectF(0, 0, 600, 800),
                     0,
                     QSizeF(600, 800)}),
    [](const ::testing::TestParamInfo<GeometryCase> &info) { return std::string(info.param.name); });

TEST(PageGeometry, UprightTransformMapsTheMediaBoxOntoTheShownPage)
{
    // Corners of the stored page and where they must land once the page is shown upright.
    const QRectF box(100, 200, 300, 400);  // left 100, bottom 200, right 400, top 600
    // Three corners that are not on one line determine an affine transform completely, so a
    // mirrored or wrongly shifted page cannot pass.
    const QPointF upperLeft(100, 600), lowerLeft(100, 200), lowerRight(400, 200);
    struct Case {
        int rotation;
        QPointF upperLeftAt, lowerLeftAt, lowerRightAt;  // in shown space, y up
    };
    // At 90 degrees a point (x, y) lands at (y - 200, 300 - (x - 100)). The upper left corner
    // (100, 600) therefore goes to (400, 300), and the lower right corner (400, 200) goes to (0,
    // 0).
    const Case cases[] = {
        {0, {0, 400}, {0, 0}, {300, 0}},
        {90, {400, 300}, {0, 300}, {0, 0}},  // turned clockwise: the top edge becomes the right edge
        {180, {300, 0}, {300, 400}, {0, 400}},
        {270, {0, 0}, {400, 0}, {400, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        const pdf::PageGeometry geometry{box, box, c.rotation};
        const QTransform t = geometry.uprightTransform();
        EXPECT_EQ(t.map(upperLeft), c.upperLeftAt);
        EXPECT_EQ(t.map(lowerLeft), c.lowerLeftAt);
        EXPECT_EQ(t.map(lowerRight), c.lowerRightAt);
        // The shown page starts at the origin although the stored box starts at (100, 200), and it
        // has the displayed size, 400 by 300 for the quarter turns.
        EXPECT_EQ(t.mapRect(box), QRectF(QPointF(0, 0), geometry.displayedMediaSize()));
    }
}

TEST(Document, TellsTheUserInPlainWordsAndKeepsTheLibrarysWordsForTheLog)
{
    const QByteArray twoPageFile = makePdf({{}, {}});
    const struct {
        const char *name;
        QByteArray bytes;
        pdf::Error::Code code;
        QString message;
        // Whether the error must carry a detail for the log. The damaged file has one; for the
        // locked file the plain message says everything and the detail stays empty.
        bool detail;
    } cases[] = {
        {"header only", QByteArray("%PDF-1.7\n"), pdf::Error::Code::Damaged,
         "The document is damaged and cannot be read.", true},
        {"locked", makePdf({{}}, {0, "user", "owner"}), pdf::Error::Code::Encrypted,
         "The document is protected by a password.", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const pdf::Result<pdf::Document> document = pdf::Document::fromBytes(c.bytes);
        ASSERT_FALSE(document.ok());
        EXPECT_EQ(document.error().code, c.code);
        EXPECT_EQ(document.error().message, c.message);
        EXPECT_EQ(!document.error().detail.isEmpty(), c.detail);
    }

    // Index 2 is the first one past the end of a two-page file, and the message turns it into page
    // number 3.
    const pdf::Document twoPages = openDocument(twoPageFile);
    EXPECT_EQ(twoPages.pageGeometry(2).error().message, "There is no page 3.") << "pages count from 1";
}

TEST(Document, OpensAFileWhoseAttachmentsAloneAreProtectedWithoutThem)
{
    // A plain one-page file with an embedded file, then, as an update, an encryption dictionary that
    // protects embedded files only (pages and strings as they are) under a password we do not know.
    const QByteArray plainBytes = makePdf({{}});
    QPDF plain;
    // qpdf reads from the caller's memory without copying it, so plainBytes has to outlive plain.
    plain.processMemoryFile("plain", plainBytes.constData(), size_t(plainBytes.size()));
    QPDFObjectHandle attachment = QPDFObjectHandle::newStream(&plain, std::string("secret bytes"));
    QPDFObjectHandle spec = QPDFObjectHandle::parse("<< /Type /Filespec /F (a.txt) >>");
    spec.replaceKey("/EF", QPDFObjectHandle::newDictionary());
    // Object handles share what they refer to, so changing the dictionary returned by getKey
    // changes the one inside spec.
    spec.getKey("/EF").replaceKey("/F", attachment);
    QPDFObjectHandle names = QPDFObjectHandle::parse("<< /EmbeddedFiles << /Names [(a.txt)] >> >>");
    // A name array alternates between keys and values, so the file specification goes right behind
    // its name (a.txt). It is made indirect first, as values in a name tree that are dictionaries
    // should be.
    names.getKey("/EmbeddedFiles").getKey("/Names").appendItem(plain.makeIndirectObject(spec));
    plain.getRoot().replaceKey("/Names", names);
    QPDFWriter writer(plain);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    QByteArray bytes(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    // The 9 skips the word startxref itself. The first line after it is the offset of the existing
    // table, which the update must name as /Prev so that readers still find the older objects.
    const QByteArray previous = bytes.mid(startxref + 9).trimmed().split('\n').first();
    // The object number of the added encryption dictionary, one above the object count of plain.
    // The new trailer then gives size + 1 as /Size, since that entry is the highest object number
    // plus one.
    const int size = plain.getObjectCount() + 1;
    // Placeholder key material of the right lengths: 48 characters become 96 hex digits, which is
    // 48 bytes for /O and /U. The cuts to 64 and 32 digits give 32 bytes for /OE and /UE and 16
    // bytes for /Perms.
    const QByteArray zeros = QByteArray(48, '0').toHex().left(96);
    // Taken before the object is appended, because the new cross-reference entry needs the
    // position of its first byte.
    const qsizetype offset = bytes.size();
    // The filter names decide what counts as encrypted: /Identity for streams and strings leaves
    // them as they are, while /EFF sends embedded files through /StdCF.
    bytes += QByteArray::number(size) + " 0 obj\n<< /Filter /Standard /V 5 /R 6 /Length 256 /P -4 /O <" + zeros +
             "> /U <" + zeros + "> /OE <" + zeros.left(64) + "> /UE <" + zeros.left(64) + "> /Perms <" +
             zeros.left(32) + "> /CF << /StdCF << /CFM /AESV3 /AuthEvent /EFOpen /Length 32 >> >> " +
             "/StmF /Identity /StrF /Identity /EFF /StdCF >>\nendobj\n";
    const qsizetype xref = bytes.size();
    // A cross-reference entry is exactly 20 bytes long: ten digits of offset, a space, five digits
    // of generation, a space, the letter n and a two-character line end. That is why the offset is
    // padded with zeros and a space stands before the line break.
    bytes += "xref\n" + QByteArray::number(size) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
             " 00000 n \ntrailer\n<< /Size " + QByteArray::number(size + 1) + " /Root " +
             QByteArray::number(plain.getRoot().getObjectID()) + " 0 R /Prev " + previous + " /Encrypt " +
             QByteArray::number(size) + " 0 R /ID [<00112233445566778899aabbccddeeff> "
             "<00112233445566778899aabbccddeeff>] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";

    const pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    EXPECT_EQ(document.value().pageCount(), 1);
    ASSERT_FALSE(document.value().warnings().isEmpty());
    EXPECT_EQ(document.value().warnings().first(),
              "The attachments of the document are protected by a password and were left out.");
    // Writing must work without the password, which it can do only if the attachment and the
    // settings that protect it are gone from the document.
    const QByteArray written = document.value().toBytes().value();
    EXPECT_FALSE(written.contains("/EmbeddedFiles")) << "the undecryptable attachment is not written";
    EXPECT_FALSE(written.contains("/EFF"));
    const QImage page = pdf::PageRenderer::fromBytes(written).value().render(0, 0.25).value();
    EXPECT_EQ(page.pixelColor(10, 10), QColor(Qt::red)) << "the page is drawn";

    // A file whose pages are protected too still needs its password.
    QByteArray locked = bytes;
    // The replacement is padded with three spaces to the 15 characters of the original, so the
    // offset of the table written behind it stays correct. Page contents now go through the
    // encrypted filter as well.
    locked.replace("/StmF /Identity", "/StmF /StdCF   ");
    const pdf::Result<pdf::Document> refused = pdf::Document::fromBytes(locked);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, pdf::Error::Code::Encrypted);
    EXPECT_EQ(refused.error().message, "The document is protected by a password.");
}

// Whatever the bytes are, the outcome is the same: code Damaged, a message for the user and
// nothing on stderr, where the library's own complaints would otherwise show up.
TEST(Document, RejectsInputThatIsNotAReadablePdf)
{
    const QByteArray valid = makePdf({{}});
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, this is not a PDF")},
        {"header only", QByteArray("%PDF-1.7\n")},
        {"first bytes of a valid file", valid.left(40)},
        {"binary noise", QByteArray(4096, '\xA5')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(c.bytes);
        // The capture is ended before the first ASSERT, which may leave the test. A capture still
        // open would make the next one fail.
        const std::string printed = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(document.ok());
        EXPECT_EQ(document.error().code, pdf::Error::Code::Damaged);
        EXPECT_FALSE(document.error().message.isEmpty());
        EXPECT_EQ(printed, "");
    }
}

TEST(Document, RepairsABrokenCrossReferenceQuietlyAndKeepsTheWarnings)
{
    // The second page differs from the default in size and rotation, so reading 90 from it below
    // shows that the rebuilt table leads to the right objects.
    const QByteArray damaged = withBrokenCrossReference(makePdf({{}, {QRectF(0, 0, 300, 300), 90}}));
    ::testing::internal::CaptureStderr();
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(damaged);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(document.value().pageCount(), 2);
    EXPECT_EQ(geometryOf(document.value(), 1).rotation, 90);
    // The repair is silent on stderr but not lost: the caller can still learn of it from the
    // document.
    EXPECT_FALSE(document.value().warnings().isEmpty());
}

TEST(Document, PasswordProtectionNeedsThePasswordOnlyWhenThereIsAUserPassword)
{
    const QByteArray locked = makePdf({{}}, {0, "user", "owner"});
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(locked);
    ASSERT_FALSE(document.ok());
    EXPECT_EQ(document.error().code, pdf::Error::Code::Encrypted);

    // Only an owner password: readable by anyone, as viewers open it.
    const QByteArray restricted = makePdf({{QRectF(0, 0, 200, 100)}}, {0, "", "owner"});
    // openDocument is given no password here. Reading the expected media box shows that the
    // contents are usable and the file was not merely accepted.
    const pdf::Document opened = openDocument(restricted);
    ASSERT_EQ(opened.pageCount(), 1);
    EXPECT_EQ(geometryOf(opened, 0).mediaBox, QRectF(0, 0, 200, 100));
}

TEST(Document, PageIndexOutsideTheDocumentIsAnError)
{
    const pdf::Document document = openDocument(makePdf({{}, {}}));
    // One index below the range, the first one above it, and one far beyond.
    for (int index : {-1, 2, 1000}) {
        pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(index);
        ASSERT_FALSE(geometry.ok()) << index;
        EXPECT_EQ(geometry.error().code, pdf::Error::Code::PageOutOfRange);
    }
}

// The three pages differ in box, rotation and crop, so a page that lost its attributes or changed
// places would be noticed. The comparison is between two reads, before and after writing.
TEST(Document, WritesBytesThatReadBackTheSame)
{
    const std::vector<FixturePage> pages = {
        {}, {QRectF(0, 0, 842, 595), 90}, {QRectF(10, 20, 300, 400), 270, QRectF(20, 30, 100, 100)}};
    const pdf::Document document = openDocument(makePdf(pages));
    pdf::Result<QByteArray> bytes = document.toBytes();
    ASSERT_TRUE(bytes.ok());
    const pdf::Document reread = openDocument(bytes.value());
    ASSERT_EQ(reread.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const pdf::PageGeometry before = geometryOf(document, i), after = geometryOf(reread, i);
        EXPECT_EQ(after.mediaBox, before.mediaBox) << i;
        EXPECT_EQ(after.cropBox, before.cropBox) << i;
        EXPECT_EQ(after.rotation, before.rotation) << i;
    }
}

namespace {

// A device that takes `room` bytes and then refuses more, as a full disk does.
class FullDevice : public QIODevice {
public:
    // Opens itself, so a test can hand it to writeTo at once.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    // Bytes accepted so far. It never exceeds m_room, because writeData checks before it counts.
    qint64 taken = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // A piece is taken whole or not at all. With room for 200 and 150 taken, a piece of 60 is
    // refused, since 210 is over the limit, and taken stays at 150. The error string set here is
    // what the test expects to find in the detail of the resulting error.
    qint64 writeData(const char *, qint64 length) override
    {
        if (taken + length > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        taken += length;
        return length;
    }

private:
    qint64 m_room;
};

}  // namespace

TEST(Document, AWriteTheDeviceRefusesIsReportedInOurWordsWithTheDevicesForTheLog)
{
    const pdf::Document document = openDocument(makePdf({{}, {}}));
    // With no room even the first byte is refused; with 200 bytes the device may take some pieces
    // before it fails. Both must end in the same error.
    for (qint64 room : {qint64(0), qint64(200)}) {
        SCOPED_TRACE(room);
        FullDevice device(room);
        const pdf::Result<void> written = document.writeTo(device);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().code, pdf::Error::Code::WriteFailed);
        EXPECT_EQ(written.error().message,
                  "The document could not be written: the disk did not take it (it may be full).");
        EXPECT_EQ(written.error().detail, "No space left on device");
        EXPECT_LE(device.taken, room);
    }
    // The counterpart to the failures above: the same document and the same kind of device, with
    // 2^30 bytes of room, so the errors come from the limit alone.
    FullDevice roomy(qint64(1) << 30);
    EXPECT_TRUE(document.writeTo(roomy).ok()) << "a device with room takes it all";
    EXPECT_GT(roomy.taken, 0);
}

TEST(Document, AWriteToADeviceGivesItTheWholeFile)
{
    // qpdf hands its output over in pieces of every size; the device must get all of it, in order,
    // also the last bytes, a stream large enough to go to the device past the gathered pieces (after
    // those gathered before it), and one larger than any piece gathered before a write.
    const auto numbers = [](int lines) {
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += QByteArray::number((i * 7919) % 6007) + ' ' + QByteArray::number((i * 104729) % 7001) + " l\n";
        return text;
    };
    struct Case {
        const char *name;
        int pages;
        int drawingLines;  // of a drawing over the first page, when not 0
        qsizetype largestStreamAtLeast;
        // An upper bound of 0 means that there is none. Both bounds are looked at only for cases
        // with a drawing.
        qsizetype largestStreamBelow;
    };
    // The bounds prove that a case tests what its name says. The first drawing must end up between
    // 16384 and 65535 bytes, the second at 131072 or more. If the stored size changed, the case
    // would fail here instead of quietly taking another path through the writer.
    const Case cases[] = {
        {"one page", 1, 0, 0, 0},
        {"many pages", 3000, 0, 0, 0},
        {"a drawing written past the gathering", 1, 4000, 16 * 1024, 64 * 1024},
        {"a drawing larger than a write", 1, 40000, 2 * 64 * 1024, 0},
    };
    static const QRegularExpression streamLength(QStringLiteral("/Length (\\d+)"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::Document document = openDocument(makePdf(std::vector<fixtures::FixturePage>(size_t(c.pages))));
        if (c.drawingLines > 0) {
            pdf::VectorDrawingParts drawing;
            drawing.pageSize = QSizeF(612, 792);
            // The text has to be a complete path: a starting point, the lines, then S to stroke
            // it.
            drawing.content = "0 0 m\n" + numbers(c.drawingLines) + "S\n";
            ASSERT_TRUE(document.overlayPage(0, drawing).ok());
        }
        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        ASSERT_TRUE(document.writeTo(device).ok());
        // The file's identifier is made anew at every write.
        static const QRegularExpression identifier(QStringLiteral("/ID \\[[^\\]]*\\]"));
        // Latin-1 turns each byte into exactly one character, so the binary file can be searched
        // and compared as a string without loss.
        const QString written = QString::fromLatin1(device.data()).remove(identifier);
        // Writing to memory serves as the reference. Apart from the identifier the two outputs
        // must match, so a piece that was lost, doubled or out of order shows up.
        EXPECT_EQ(written, QString::fromLatin1(fixtures::bytesOf(document)).remove(identifier));
        EXPECT_TRUE(device.data().endsWith("%%EOF\n"));
        if (c.drawingLines > 0) {
            // The file holds other streams besides the drawing, so the largest length found is the
            // one compared with the bounds.
            qsizetype largest = 0;
            for (const QRegularExpressionMatch &match : streamLength.globalMatch(written))
                largest = std::max(largest, qsizetype(match.captured(1).toLongLong()));
            EXPECT_GE(largest, c.largestStreamAtLeast);
            if (c.largestStreamBelow > 0) {
                EXPECT_LT(largest, c.largestStreamBelow);
            }
        }
        EXPECT_EQ(openDocument(device.data()).pageCount(), c.pages);
    }
}

// A document with no pages is a valid state, not an error: it can be written, and the result can
// be opened again.
TEST(Document, EmptyDocumentHasNoPagesAndWritesAReadableFile)
{
    const pdf::Document empty = pdf::Document::createEmpty();
    EXPECT_EQ(empty.pageCount(), 0);
    pdf::Result<QByteArray> bytes = empty.toBytes();
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes.value().startsWith("%PDF-"));
    EXPECT_EQ(openDocument(bytes.value()).pageCount(), 0);
}

// The identity belongs to the document's content holder, not to the variable: moving carries it
// along, while copy() makes a document with a new one.
TEST(Document, IdentitySurvivesAMoveAndIsNeverShared)
{
    pdf::Document original = openDocument(makePdf({{}}));
    const quint64 identity = original.identity();
    pdf::Document moved = std::move(original);
    EXPECT_EQ(moved.identity(), identity);
    pdf::Result<pdf::Document> copied = moved.copy();
    ASSERT_TRUE(copied.ok());
    EXPECT_NE(copied.value().identity(), identity);
    // The temporary is gone before the next document is made. An identity taken from a memory
    // address could come back at this point, so the comparison below requires numbers that are not
    // used again.
    const quint64 reread = openDocument(makePdf({{}})).identity();  // destroyed at once
    EXPECT_NE(pdf::Document::createEmpty().identity(), reread);
    EXPECT_NE(reread, identity);
}

TEST(Document, CopiesAStreamWithADamagedTailAsItStands)
{
    const QByteArray damaged = fixtures::makeDamagedFlatePdf();
    const pdf::Document source = openDocument(damaged);
    // Reports a failed write with its detail and returns empty bytes, so the table can still be
    // built and the ASSERT on isEmpty then stops at the case concerned.
    const auto written = [](const pdf::Result<QByteArray> &bytes) {
        EXPECT_TRUE(bytes.ok()) << bytes.errorMessage().toStdString() << " / " << bytes.error().detail.toStdString();
        return bytes.ok() ? bytes.value() : QByteArray();
    };

    pdf::Document assembled = pdf::Document::createEmpty();
    ASSERT_TRUE(assembled.insertPageCopy(source, 0, 0).ok());
    // The same page goes in twice, so one damaged stream has to survive being copied more than
    // once into the same document.
    ASSERT_TRUE(assembled.insertPageCopy(source, 0, 1).ok());
    pdf::Document redrawn = pdf::Document::createEmpty();
    const pdf::Result<void> appended = redrawn.appendRedrawnPage(source, 0, QSizeF(612, 792));
    EXPECT_TRUE(appended.ok()) << appended.errorMessage().toStdString() << " / "
                               << appended.error().detail.toStdString();
    const struct {
        const char *name;
        QByteArray bytes;
        bool raw;  // the page's stream is the file's, byte for byte: nothing was decoded and packed again
    } cases[] = {
        {"written again", written(source.toBytes()), true},
        {"its page copied", written(assembled.toBytes()), true},
        {"a copy of the document", written(source.copy().value().toBytes()), true},
        {"its page alone", written(source.singlePageBytes(0)), true},
        {"its page redrawn: what decodes of it", written(redrawn.toBytes()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_GE(openDocument(c.bytes).pageCount(), 1);
        // The run of 24 0xff bytes belongs to the damaged part of the stored stream. Finding it
        // means the stream was passed on undecoded. Redrawing has to decode the content, so there
        // the run must be missing.
        EXPECT_EQ(c.bytes.contains(QByteArray(24, '\xff')), c.raw);
        // The part that decodes is drawn: the red lower-left quarter.
        const QImage page = pdf::PageRenderer::fromBytes(c.bytes).value().render(0, 0.25).value();
        // Image rows count downwards, so the lower left of the page is near the last row.
        EXPECT_EQ(page.pixelColor(10, page.height() - 10), QColor(Qt::red));
    }
}

TEST(Document, PagesOfAProtectedDocumentKeepItsProtectionAndPermissionsWhereverTheyAreCopied)
{
    // Anyone may open the file; its owner does not allow changes.
    QPDF plain;
    const QByteArray plainBytes = makePdf({{}, {}});
    plain.processMemoryFile("plain", plainBytes.constData(), size_t(plainBytes.size()));
    QPDFWriter writer(plain);
    writer.setOutputMemory();
    // The flags allow accessibility, text extraction and full printing. They refuse assembling,
    // annotating, filling in forms and other changes, which is why allowsChanges is expected to be
    // false.
    writer.setR6EncryptionParameters("", "owner secret", true, true, false, false, false, false, qpdf_r3p_full,
                                     true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const QByteArray restricted(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));

    const pdf::Document source = openDocument(restricted);
    EXPECT_TRUE(source.isProtected());
    EXPECT_FALSE(source.permissions().allowsChanges);

    pdf::Document assembled = pdf::Document::createEmpty();
    EXPECT_FALSE(assembled.isProtected());
    // Protection travels with the page: the target was unprotected and empty before this call, and
    // takes on the protection and permissions of the source.
    ASSERT_TRUE(assembled.insertPageCopy(source, 1, 0).ok());
    EXPECT_TRUE(assembled.isProtected()) << "pages copied out of it bring its protection along";
    EXPECT_FALSE(assembled.permissions().allowsChanges);

    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"written again", source.toBytes().value()},
        {"its page alone", source.singlePageBytes(0).value()},
        {"assembled from its pages", assembled.toBytes().value()},
        {"a copy of the assembled document", assembled.copy().value().toBytes().value()},
    };
    // Each way of writing is checked twice: in the raw bytes, which must name an encryption
    // dictionary and must not show the owner password in the clear, and after reopening, where the
    // permissions must be those of the source.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.bytes.contains("/Encrypt"));
        EXPECT_FALSE(c.bytes.contains("owner secret"));
        const pdf::Document reread = openDocument(c.bytes);
        EXPECT_TRUE(reread.isProtected());
        EXPECT_FALSE(reread.permissions().allowsChanges);
        EXPECT_TRUE(reread.permissions().allowsFormFieldEntry == source.permissions().allowsFormFieldEntry);
    }

    // Changes only the assembled document. From here on it is written openly, and pages copied out
    // of it no longer carry a restriction.
    assembled.removeProtection();
    EXPECT_FALSE(assembled.isProtected());
    const pdf::Document open = openDocument(assembled.toBytes().value());
    EXPECT_FALSE(open.isProtected()) << "written without protection when asked";
    EXPECT_TRUE(open.permissions().allowsChanges);
    pdf::Document fromOpen = pdf::Document::createEmpty();
    ASSERT_TRUE(fromOpen.insertPageCopy(assembled, 0, 0).ok());
    EXPECT_FALSE(fromOpen.isProtected()) << "a document whose protection was removed passes none on";
}

TEST(Document, AStreamThatStopsDecodingHalfWayIsCopiedAsItStandsAndOnlyItsRedrawFails)
{
    const pdf::Document source = openDocument(fixtures::makeDamagedFlatePdf(fixtures::FlateDamage::Middle));
    pdf::Document assembled = pdf::Document::createEmpty();
    ASSERT_TRUE(assembled.insertPageCopy(source, 0, 0).ok());
    const pdf::Result<pdf::Document> copied = source.copy();
    ASSERT_TRUE(copied.ok()) << copied.error().detail.toStdString();
    const struct {
        const char *name;
        // Holds the result and not its bytes, so a failed write is reported in the loop under the
        // name of its case and with its detail.
        pdf::Result<QByteArray> bytes;
    } cases[] = {
        {"its page copied", assembled.toBytes()},
        {"its page alone", source.singlePageBytes(0)},
        {"a copy of the document", copied.value().toBytes()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bytes.ok()) << c.bytes.error().detail.toStdString();
        // Finding the raw run shows that the copies never depended on decoding the stream, which
        // fails half way through.
        EXPECT_TRUE(c.bytes.value().contains(QByteArray(24, '\xff'))) << "the stream's bytes as the file has them";
        EXPECT_TRUE(pdf::PageRenderer::fromBytes(c.bytes.value()).value().render(0, 0.25).ok())
            << "poppler draws what it can of the page";
    }
    // Redrawing the page needs its content decoded: that alone fails, and says the document is damaged.
    pdf::Document redrawn = pdf::Document::createEmpty();
    // Unlike the damaged tail tested earlier, damage in the middle does not leave enough for a
    // redraw, so the call fails and does not return part of a page.
    const pdf::Result<void> appended = redrawn.appendRedrawnPage(source, 0, QSizeF(612, 792));
    ASSERT_FALSE(appended.ok());
    EXPECT_EQ(appended.error().code, pdf::Error::Code::Damaged);
    EXPECT_EQ(appended.error().message, "The document is damaged and cannot be read.");
    EXPECT_FALSE(appended.error().detail.isEmpty());
}

// qpdf's own copy of such a file warns and keeps the stream as it stands; every write of a copy of its
// page does the same instead of failing as damaged.
TEST(Document, AStreamWhoseFilterCannotBeUndoneIsWrittenAsItStandsByEveryCopy)
{
    // The length is given explicitly so that exactly these 12 bytes are searched for in the
    // written files.
    const QByteArray lzw("\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4", 12);
    const pdf::Document source = openDocument(fixtures::makeDamagedLzwPdf());
    pdf::Document assembled = pdf::Document::createEmpty();
    ASSERT_TRUE(assembled.insertPageCopy(source, 0, 0).ok());
    pdf::Document measured = pdf::Document::createEmpty();
    // Appends the page and also returns a size, which must be larger than the 12 stream bytes
    // alone. The same document is written afterwards, to show that measuring leaves it fit for
    // writing.
    const pdf::Result<qint64> size = measured.appendMeasuredPageCopy(source, 0);
    ASSERT_TRUE(size.ok()) << size.error().detail.toStdString();
    EXPECT_GT(size.value(), lzw.size());

    QBuffer device;
    device.open(QIODevice::WriteOnly);
    pdf::Document streamed = pdf::Document::createEmpty();
    ASSERT_TRUE(streamed.insertPageCopy(source, 0, 0).ok());
    // The path through a device is tested apart from toBytes, because a stream that cannot be
    // decoded has to be passed on there too.
    const pdf::Result<void> written = streamed.writeTo(device);
    ASSERT_TRUE(written.ok()) << written.error().detail.toStdString();
    const struct {
        const char *name;
        pdf::Result<QByteArray> bytes;
    } cases[] = {
        {"its page copied", assembled.toBytes()},
        {"its page measured, then written", measured.toBytes()},
        {"its page written into a device", device.data()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bytes.ok()) << c.bytes.error().detail.toStdString();
        const pdf::Document read = openDocument(c.bytes.value());
        EXPECT_EQ(read.pageCount(), 1);
        EXPECT_TRUE(c.bytes.value().contains(lzw)) << "the stream's bytes as the file has them";
        // The bytes and the filter name belong together: raw bytes stored without the name would
        // be taken for plain content by a reader.
        EXPECT_TRUE(c.bytes.value().contains("/LZWDecode")) << "under the filter it names";
    }
}

TEST(Document, AnErrorsDetailNamesObjectsOfTheUsersFileAndNoneOfThisProgramsCopies)
{
    const QByteArray bytes = fixtures::makeDamagedFlatePdf(fixtures::FlateDamage::Middle);
    QPDF file;
    file.processMemoryFile("file", bytes.constData(), size_t(bytes.size()));
    // The object number is looked up with qpdf directly, independently of Document, so the
    // expected number comes from the file itself.
    const int contents = QPDFPageDocumentHelper(file).getAllPages().front().getObjectHandle().getKey("/Contents").getObjectID();

    const pdf::Document opened = openDocument(bytes);
    pdf::Document redrawn = pdf::Document::createEmpty();
    const pdf::Result<void> fromFile = redrawn.appendRedrawnPage(opened, 0, QSizeF(612, 792));
    ASSERT_FALSE(fromFile.ok());
    EXPECT_TRUE(fromFile.error().detail.contains(QStringLiteral("object %1 0").arg(contents)))
        << "the content stream's number in the user's file: " << fromFile.error().detail.toStdString();

    // The page as a stored slice holds it: copied into a document of its own and read back.
    pdf::Document slice = pdf::Document::createEmpty();
    ASSERT_TRUE(slice.insertPageCopy(opened, 0, 0).ok());
    // Origin::OwnCopy states that the bytes were written by the program. Object numbers in such a
    // file mean nothing to the user, so they must not appear in an error.
    const pdf::Document stored = pdf::Document::fromBytes(slice.toBytes().value(), pdf::Document::Origin::OwnCopy).value();
    const pdf::Result<pdf::Document> copied = opened.copy();
    ASSERT_TRUE(copied.ok());
    // Matches references such as "object 12 0" or "offset 345", the forms in which a number from
    // the copy could reach the detail.
    const QRegularExpression anyNumberedObject(QStringLiteral("object \\d+ \\d+|offset \\d+"));
    // One copy was read back from bytes with its origin given, the other came straight from
    // copy(); both must count as copies without further help from the caller.
    for (const pdf::Document *copy : {&stored, &copied.value()}) {
        const pdf::Result<void> fromCopy = redrawn.appendRedrawnPage(*copy, 0, QSizeF(612, 792));
        ASSERT_FALSE(fromCopy.ok());
        EXPECT_EQ(fromCopy.error().message, "The document is damaged and cannot be read.");
        const QString detail = fromCopy.error().detail;
        EXPECT_FALSE(detail.contains(anyNumberedObject)) << detail.toStdString();
        EXPECT_TRUE(detail.startsWith(QStringLiteral("in a copy of the document: "))) << detail.toStdString();
        // The prefix checked above is 27 characters long, so a detail of more than 30 must hold at
        // least four characters after it.
        EXPECT_GT(detail.size(), 30) << "qpdf's own words stay";
    }
}

TEST(Document, ACopyOfAStreamMarkedWithItsOriginNamesTheFilesObjectInAnError)
{
    const QByteArray bytes = fixtures::makeDamagedFlatePdf(fixtures::FlateDamage::Middle);
    QPDF file;
    file.processMemoryFile("file", bytes.constData(), size_t(bytes.size()));
    const int contents = QPDFPageDocumentHelper(file).getAllPages().front().getObjectHandle().getKey("/Contents").getObjectID();
    // The number in the opened file. It must come through unchanged although the copies number
    // their objects anew.
    const QString fileObject = QStringLiteral("object %1 0 of the file").arg(contents);

    pdf::Document marked = openDocument(bytes);
    // Has to happen before the page is copied, since the mark is attached to the streams and is
    // copied together with them.
    marked.markStreamOrigins();
    marked.markStreamOrigins();  // marking again changes nothing
    // A slice holding the page, read back, then a document assembled from that slice, read back too:
    // the copies are numbered afresh each time, the mark goes along.
    pdf::Document slice = pdf::Document::createEmpty();
    ASSERT_TRUE(slice.insertPageCopy(marked, 0, 0).ok());
    const pdf::Document stored =
        pdf::Document::fromBytes(slice.toBytes().value(), pdf::Document::Origin::OwnCopy).value();
    pdf::Document assembled = pdf::Document::createEmpty();
    // The blank page pushes the copied one to index 1, so in this document neither its position
    // nor its neighbours are those of the original file.
    ASSERT_TRUE(assembled.appendBlankPage(QSizeF(100, 100)).ok());
    ASSERT_TRUE(assembled.insertPageCopy(stored, 0, 1).ok());
    // copy() gives the third case: the mark has now passed through the slice, the assembled
    // document and one more copy.
    const pdf::Document reread = assembled.copy().value();
    const struct {
        const char *name;
        const pdf::Document *document;
        int page;
    } cases[] = {{"the stored slice", &stored, 0}, {"the assembled document in memory", &assembled, 1},
                 {"the assembled document read back", &reread, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::Document redrawn = pdf::Document::createEmpty();
        const pdf::Result<void> failed = redrawn.appendRedrawnPage(*c.document, c.page, QSizeF(612, 792));
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().message, "The document is damaged and cannot be read.");
        EXPECT_TRUE(failed.error().detail.contains(fileObject)) << failed.error().detail.toStdString();
        // The prefix is compared without a colon here, because the wording that follows can name
        // the object of the file.
        EXPECT_TRUE(failed.error().detail.startsWith(QStringLiteral("in a copy of the document"))) << failed.error().detail.toStdString();
    }

    // The page draws as before, and the stream's bytes are the file's.
    const QByteArray written = stored.toBytes().value();
    // Marking must not touch the content: the raw run is still in the written slice, and the page
    // still renders.
    EXPECT_TRUE(written.contains(QByteArray(24, '\xff')));
    EXPECT_TRUE(pdf::PageRenderer::fromBytes(written).value().render(0, 0.25).ok());

    // A document this program made is never marked: its numbers are not the file's.
    pdf::Document own = pdf::Document::fromBytes(bytes, pdf::Document::Origin::OwnCopy).value();
    // Here the call has no effect. A mark set on such a document would present the numbers of a
    // copy as those of the user's file, and the error would point to the wrong object.
    own.markStreamOrigins();
    pdf::Document redrawn = pdf::Document::createEmpty();
    const pdf::Result<void> fromOwn = redrawn.appendRedrawnPage(own, 0, QSizeF(612, 792));
    ASSERT_FALSE(fromOwn.ok());
    EXPECT_FALSE(fromOwn.error().detail.contains(QStringLiteral("of the file"))) << fromOwn.error().detail.toStdString();
}
