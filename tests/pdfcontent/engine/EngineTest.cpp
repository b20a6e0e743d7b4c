/*
 * Tests page editing from end to end: a fixture page is opened, its text and images are located,
 * words or pictures are cut, written, moved or replaced, and the resulting PDF is read back. Text
 * edits go through cutParagraphOfPage, writeParagraph and then replacePage, which puts the
 * finished page into the document; image edits go through OnePageEdit::open, one change and
 * toBytes. The helpers judge results from outside the editor, through poppler's text and word
 * boxes, the qpdf and pdftotext programs, the raw content stream and a rendered picture. Expected
 * numbers come from the fixture's 612 x 792 page, so a change to its content stream means changing
 * them here too.
 */
#include "EngineFixtures.h"

#include "pdfcontent/engine/OnePageEdit.h"
#include "pdfcontent/engine/PDFEditor_Clean.h"
#include "pdfcontent/engine/PageTextEdit.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pdfcontent;

namespace {

// Whitespace is collapsed, so a line break between two words reads as one space and callers can
// search for whole phrases. A file that does not load, or an index past the last page, gives an
// empty string. An empty result satisfies "does not contain" checks, which is why callers also
// look for words that must still be there.
QString pageText(const QByteArray &pdf, int index = 0)
{
    // poppler reads from the caller's buffer without copying it, so pdf has to outlive document.
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document || index >= document->pages())
        return {};
    std::unique_ptr<poppler::page> page(document->create_page(index));
    // The UTF-8 bytes come without a terminating zero, so the length must be passed along with the
    // pointer.
    const poppler::byte_array utf8 = page->text().to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).simplified();
}

// qpdf's own check of a file: its cross-reference table, stream lengths and content all read cleanly.
void expectQpdfCheckClean(const QByteArray &pdf)
{
    // The skip and the ASSERTs below return from this helper alone; the calling test carries on
    // with its remaining checks.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("page.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the buffered bytes to disk before the separate qpdf process opens the file.
    // The directory and the file go away when dir leaves scope.
    file.close();
    QProcess check;
    check.start(qpdf, {QStringLiteral("--check"), file.fileName()});
    ASSERT_TRUE(check.waitForFinished(30000));
    // qpdf ends with a nonzero code for warnings as well as errors, so zero demands a file it has
    // no complaint about at all.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString() << check.readAllStandardError().toStdString();
}

// What poppler's pdftotext reads off the page, as another reader does; empty when it is not installed.
QString pdftotext(const QByteArray &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("page.pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess run;
    // The "-" sends the text to standard output, from where it is read back.
    run.start(tool, {file.fileName(), QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput()).simplified();
}

// Scale 1 gives one pixel per point, so page coordinates turn into pixels by flipping y against
// the height of 792. A page that cannot be opened or drawn gives a null image.
QImage render(const QByteArray &pdf, double scale = 1)
{
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(pdf);
    if (!renderer.ok())
        return {};
    pdf::Result<QImage> image = renderer.value().render(0, scale);
    // A fixed format lets two renders be compared with ==, which takes the pixel format into
    // account.
    return image.ok() ? image.value().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The page's content stream as the page holds it (its stored bytes, still encoded).
QByteArray contentBytes(const QByteArray &pdf)
{
    QPDF qpdf;
    qpdf.processMemoryFile("page", pdf.constData(), size_t(pdf.size()));
    // Takes the first entry of /Kids as the page itself and /Contents as a single stream, not an
    // array of streams, as the fixture lays them out.
    QPDFObjectHandle contents = qpdf.getRoot().getKey("/Pages").getKey("/Kids").getArrayItem(0).getKey("/Contents");
    std::shared_ptr<Buffer> raw = contents.getRawStreamData();
    return QByteArray(reinterpret_cast<const char *>(raw->getBuffer()), qsizetype(raw->getSize()));
}

// The box poppler gives the first word `word` of the page (top-left origin, points), or an empty one.
QRectF wordBox(const QByteArray &pdf, const QString &word)
{
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document || document->pages() < 1)
        return {};
    std::unique_ptr<poppler::page> page(document->create_page(0));
    for (const poppler::text_box &box : page->text_list()) {
        const poppler::byte_array utf8 = box.text().to_utf8();
        // The comparison is with a whole word of poppler's list, so "Hell" would not find "Hello".
        if (QString::fromUtf8(utf8.data(), qsizetype(utf8.size())) == word) {
            const poppler::rectf r = box.bbox();
            return QRectF(r.x(), r.y(), r.width(), r.height());
        }
    }
    return {};
}

// A failed load is recorded with EXPECT, because gtest's ASSERT macros need a function returning
// void. An empty document is then returned, and the test stops at its own later checks.
pdf::Document documentOf(const QByteArray &bytes)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    EXPECT_TRUE(document.ok());
    return document ? std::move(document).value() : pdf::Document::createEmpty();
}

}  // namespace

TEST(StreamCodec, RoundTripsAndRefusesWhatItCannotDecodeWhole)
{
    // A single byte, a long run that compresses very well, and ordinary page operators.
    for (const QByteArray &input : {QByteArray("q"), QByteArray(100000, 'x'), QByteArray("BT /F1 12 Tf (a) Tj ET")}) {
        pdf::Result<QByteArray> back = PDFEditor_Clean::decompressStream(PDFEditor_Clean::compressStream(input));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), input);
    }
    // One byte over the cap used below, so the two calls pin the limit exactly: 1001 bytes pass a
    // cap of 1001 and fail a cap of 1000.
    const QByteArray big = PDFEditor_Clean::compressStream(QByteArray(1001, 'a'));
    EXPECT_TRUE(PDFEditor_Clean::decompressStream(big, 1001).ok());
    EXPECT_FALSE(PDFEditor_Clean::decompressStream(big, 1000).ok()) << "a stream over the cap is refused, not cut";
    EXPECT_FALSE(PDFEditor_Clean::decompressStream(big.left(big.size() / 2)).ok()) << "short data is refused";
    EXPECT_FALSE(PDFEditor_Clean::decompressStream(QByteArray("not zlib at all")).ok());
}

TEST(StreamCodec, SplicesRangesAndRefusesOverlaps)
{
    // Ranges count bytes of the original text and leave out their end: [2, 3) is "b" and becomes
    // X, [6, 7) is "d" and vanishes. The second range still hits "d" whatever the length of the
    // first replacement.
    pdf::Result<QByteArray> out = PDFEditor_Clean::splice("a b c d", {{{2, 3}, "X"}, {{6, 7}, ""}});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.value(), QByteArray("a X c "));
    // [2, 5) and [4, 6) both claim byte 4, so there is no single right result.
    EXPECT_FALSE(PDFEditor_Clean::splice("a b c d", {{{2, 5}, ""}, {{4, 6}, ""}}).ok());
    // The range ends at 9 in a text of 3 bytes; it is refused, not clipped.
    EXPECT_FALSE(PDFEditor_Clean::splice("abc", {{{2, 9}, ""}}).ok());
}

TEST(PageContentScan, FollowsMatricesTextPositioningAndForms)
{
    pdf::Result<OnePageEdit> edit = OnePageEdit::open(enginefixtures::editFixture());
    ASSERT_TRUE(edit.ok()) << edit.error().message.toStdString() << edit.error().detail.toStdString();
    const PageContentScan &scan = edit.value().scan();
    // Six show operators: two in the first text block, one for each of the fonts F2, F3 and F4,
    // and one inside the form.
    ASSERT_EQ(scan.texts.size(), 6u);
    struct Case { double x, y; const char *font; };
    // Origins are in page space with y upwards, in drawing order. The first is the cm shift of 72
    // added to Tm (0, 700); T* then drops by the leading of 14, giving 700 - 14 = 686. The last
    // starts at (0, 0) in the form and is carried to (72, 400) by the form's /Matrix.
    const Case cases[] = {{72, 700, "/F1"}, {72, 686, "/F1"}, {72, 600, "/F2"}, {72, 560, "/F3"},
                          {72, 500, "/F4"}, {72, 400, "/F1"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(scan.texts[i].origin.x(), cases[i].x, 1e-6) << i;
        EXPECT_NEAR(scan.texts[i].origin.y(), cases[i].y, 1e-6) << i;
        EXPECT_EQ(scan.texts[i].fontResource, cases[i].font) << i;
    }
    EXPECT_EQ(scan.texts[0].fillColor, QColor(0, 0, 255));
    ASSERT_EQ(scan.images.size(), 1u);
    // An image fills the unit square, so the matrix 200 0 0 100 300 300 stretches it to 200 x 100
    // with its lower-left corner at (300, 300).
    EXPECT_EQ(scan.images[0].bound, QRectF(300, 300, 200, 100));
    EXPECT_EQ(edit.value().imagesAtPoint({400, 350}), std::vector<int>{0});
    EXPECT_TRUE(edit.value().imagesAtPoint({500, 400}).empty()) << "the far edges are outside";

    const QImage decoded = decodeImageObject(scan.images[0].imageObject);
    ASSERT_EQ(decoded.size(), QSize(64, 32));
    // The fixture stores each row after the first as zero differences from the row above. Without
    // undoing the filter, row 20 would come out black.
    EXPECT_EQ(decoded.pixel(5, 20), qRgba(255, 0, 0, 255)) << "the predictor is undone";
    EXPECT_EQ(qAlpha(decoded.pixel(60, 20)), 128) << "the soft mask is applied";
    // Row 2 lies above the masked quarter and in the right half, where the picture is blue.
    EXPECT_EQ(qBlue(decoded.pixel(60, 2)), 255);
}

TEST(PageContentScan, RefusesDamagedContent)
{
    // A string that never closes, an array that never closes, and operands that end without an
    // operator. An edit rewrites parts of the stream by position, so content that cannot be read
    // whole must be refused at opening.
    for (const QByteArray &content : {QByteArray("BT /F1 12 Tf (unterminated Tj ET"), QByteArray("[ (a) (b) TJ"),
                                      QByteArray("BT 1 2 3")}) {
        pdf::Result<OnePageEdit> edit = OnePageEdit::open(testpdf::makeContentPdf({content}));
        ASSERT_FALSE(edit.ok()) << content.toStdString();
        EXPECT_FALSE(edit.error().message.isEmpty());
    }
}

TEST(ParagraphEdit, NewWordsReplaceOldOnesForEveryReader)
{
    for (int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        pdf::Document document = documentOf(enginefixtures::editFixture(rotation));
        EmbeddedFontRegistry fonts;
        // Page space, y upwards: the box runs from 684 to 714 and so holds both baselines, 700 and
        // 686. The same box is used for both rotations, since /Rotate changes how the page is
        // shown and not its coordinates.
        const QRectF paragraph(70, 684, 200, 30);
        pdf::Result<ParagraphCut> cut = cutParagraphOfPage(document, 0, paragraph, fonts, QStringLiteral("Goodbye"));
        ASSERT_TRUE(cut.ok()) << cut.error().message.toStdString();
        // The two runs are the Tj line and the kerned TJ line, cut together as one paragraph.
        EXPECT_EQ(cut.value().look.runCount, 2);
        EXPECT_EQ(cut.value().look.baseFont, QStringLiteral("Helvetica"));
        EXPECT_NEAR(cut.value().look.fontSize, 12, 1e-6);
        const QString cutText = pageText(cut.value().cutPage);
        EXPECT_FALSE(cutText.contains(QLatin1String("brave"))) << cutText.toStdString();
        // The cut must take only the paragraph; its neighbours on the page stay readable.
        EXPECT_TRUE(cutText.contains(QLatin1String("Truetype words here")));

        // Passing the cut's own displayedRect back puts the new words where the old ones stood.
        pdf::Result<QByteArray> written = writeParagraph(cut.value(), QStringLiteral("Goodbye gentle world"),
                                                         cut.value().displayedRect);
        ASSERT_TRUE(written.ok());
        expectQpdfCheckClean(written.value());
        ASSERT_TRUE(replacePage(document, 0, written.value()).ok());
        pdf::Result<QByteArray> page = document.singlePageBytes(0);
        const QString text = pageText(page.value());
        EXPECT_TRUE(text.contains(QLatin1String("Goodbye gentle world"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Hello"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("second line")));
        EXPECT_TRUE(text.contains(QLatin1String("Form words")));
        EXPECT_EQ(document.pageGeometry(0).value().rotation, rotation);
        // An empty answer also means the tool is not installed, in which case this second reader
        // is left out.
        if (const QString other = pdftotext(page.value()); !other.isEmpty()) {
            EXPECT_TRUE(other.contains(QLatin1String("Goodbye gentle world"))) << other.toStdString();
            EXPECT_FALSE(other.contains(QLatin1String("Hello")));
        }
    }
}

// The lowest row of ink (in points from the page's top) in the band of width `width` from `left` and
// between `top` and `bottom`, drawn at 4 pixels a point; -1 when the band is blank.
double inkBottom(const QByteArray &pdf, double left, double width, double top, double bottom)
{
    const double scale = 4;
    const QImage image = render(pdf, scale);
    // Rows are searched from the bottom up, so the first dark pixel found is the lowest ink. The
    // bounds tests let a band reach past the image, and a null image gives -1. The fixture's pure
    // blue text has a qGray of about 39, well under 128, while faint antialiased edges are passed
    // over. Adding 1 gives the lower edge of the pixel row: row 367 ends at 368 / 4 = 92 points.
    for (int y = int(bottom * scale); y >= int(top * scale); --y)
        for (int x = int(left * scale); x < int((left + width) * scale); ++x)
            if (y >= 0 && y < image.height() && x >= 0 && x < image.width() && qGray(image.pixel(x, y)) < 128)
                return (y + 1) / scale;
    return -1;
}

// The new words stand on the old first line's baseline: drawn in the desktop's stand-in for a standard
// font, whose ascent is larger than the standard metrics, they used to sink by a third of the font size.
TEST(ParagraphEdit, NewWordsKeepTheFirstLinesBaseline)
{
    pdf::Document document = documentOf(enginefixtures::editFixture());
    const QByteArray original = document.singlePageBytes(0).value();
    const QRectF hello = wordBox(original, QStringLiteral("Hello"));
    ASSERT_FALSE(hello.isEmpty());
    // "Hell" has no descender: its ink ends on the baseline (y 700 from the bottom, 92 from the top).
    const double baseline = inkBottom(original, hello.left(), 20, hello.top(), hello.bottom() + 4);
    // The tolerance of half a point is two pixel rows at this scale. Checking the original first
    // shows that the measurement is sound before new text is judged by it.
    ASSERT_NEAR(baseline, 92, 0.5);
    EmbeddedFontRegistry fonts;
    // The paragraph's box as the editor finds it, from the words' boxes: its top is the first word's.
    const QRectF paragraph(hello.left(), 792 - hello.top() - 30, 200, 30);
    pdf::Result<ParagraphCut> cut = cutParagraphOfPage(document, 0, paragraph, fonts, QStringLiteral("Hello"));
    ASSERT_TRUE(cut.ok()) << cut.error().message.toStdString();
    // Where the editor shows the paragraph, and moved 50 points right and down: the baseline follows the box.
    for (const QPointF shift : {QPointF(0, 0), QPointF(50, 50)}) {
        SCOPED_TRACE(shift.y());
        // One cut serves both positions; each write starts from the same cut page, so the first
        // paragraph is not present in the second result.
        pdf::Result<QByteArray> written = writeParagraph(cut.value(), QStringLiteral("Hello brave world"),
                                                         cut.value().displayedRect.translated(shift));
        ASSERT_TRUE(written.ok());
        // The band reaches 4 points above and 8 below the word's shifted box, so that words
        // standing too low are still measured and fail by their distance instead of being missed.
        EXPECT_NEAR(inkBottom(written.value(), hello.left() + shift.x(), 20, hello.top() + shift.y() - 4,
                              hello.bottom() + shift.y() + 8),
                    baseline + shift.y(), 0.5);
    }
}

TEST(ParagraphEdit, EmbeddedFontsTextInFormsAndDeletion)
{
    pdf::Document document = documentOf(enginefixtures::editFixture());
    EmbeddedFontRegistry fonts;
    // The embedded TrueType program is used while it has every glyph of the text.
    pdf::Result<ParagraphCut> trueType = cutParagraphOfPage(document, 0, QRectF(70, 596, 200, 20), fonts, QStringLiteral("Words"));
    ASSERT_TRUE(trueType.ok());
    EXPECT_TRUE(trueType.value().font.embedded);
    EXPECT_EQ(fonts.registeredCount(), 1);
    // The family asked for is the registered embedded one, but U+4E2D is a Chinese character with
    // no glyph in it.
    const FontChoice missing = chooseFont(QStringLiteral("DejaVuSans"), trueType.value().font.font.family(),
                                          QString(QChar(0x4E2D)), 12);
    EXPECT_FALSE(missing.embedded) << "a glyph the program lacks falls back to an installed face";
    EXPECT_TRUE(missing.substituted);

    // The CID font embeds the same program: it is registered once.
    pdf::Result<ParagraphCut> cid = cutParagraphOfPage(document, 0, QRectF(70, 556, 200, 20), fonts, QStringLiteral("M"));
    ASSERT_TRUE(cid.ok()) << cid.error().message.toStdString();
    EXPECT_TRUE(cid.value().font.embedded);
    // The two font descriptors use different names, ABCDEF+DejaVuSans and DejaVuSans, but point to
    // one font file; the count shows that the name does not decide what is registered.
    EXPECT_EQ(fonts.registeredCount(), 1);

    // Text inside a form XObject is cut out of the form's stream; an empty text deletes the paragraph.
    pdf::Result<ParagraphCut> form = cutParagraphOfPage(document, 0, QRectF(70, 396, 200, 20), fonts, {});
    ASSERT_TRUE(form.ok());
    pdf::Result<QByteArray> deleted = writeParagraph(form.value(), QString(), form.value().displayedRect);
    ASSERT_TRUE(deleted.ok());
    const QString text = pageText(deleted.value());
    EXPECT_FALSE(text.contains(QLatin1String("Form words")));
    // Only the form's stream loses text; the page's own stream keeps its words.
    EXPECT_TRUE(text.contains(QLatin1String("Hello brave world")));
    expectQpdfCheckClean(deleted.value());
}

TEST(ParagraphEdit, RefusalsLeaveThePageAsItWas)
{
    const QByteArray across = enginefixtures::editFixture(0);
    pdf::Document document = documentOf(across);
    // Taken before the attempts and in the same way as the bytes compared at the end, so a
    // difference could only come from the refused cuts.
    const QByteArray before = document.singlePageBytes(0).value();
    EmbeddedFontRegistry fonts;
    struct Case { QRectF rect; const char *message; };
    // The first box holds the line in the font without /Widths. The second runs from y 396 to 716
    // and takes in the form's text at 400 along with the page's own lines. It covers the line
    // without widths too, so the message about several streams has to win over the one about
    // widths. The third box holds no text.
    const Case cases[] = {
        {QRectF(70, 496, 200, 20), "The font of this text has no widths; it cannot be edited."},
        {QRectF(70, 396, 200, 320), "This paragraph is drawn by more than one content stream and cannot be edited."},
        {QRectF(10, 10, 20, 20), "Cannot edit this text."},
    };
    for (const Case &c : cases) {
        pdf::Result<ParagraphCut> cut = cutParagraphOfPage(document, 0, c.rect, fonts, {});
        ASSERT_FALSE(cut.ok());
        EXPECT_EQ(cut.error().message, QString::fromLatin1(c.message));
    }
    EXPECT_EQ(contentBytes(document.singlePageBytes(0).value()), contentBytes(before));
}

TEST(ImageEdit, MoveReplaceDeleteAndUndo)
{
    pdf::Document document = documentOf(enginefixtures::editFixture());
    // Each edit below opens these bytes afresh, so no edit builds on another, and they also serve
    // as the state to return to.
    const QByteArray original = document.singlePageBytes(0).value();
    const QImage before = render(original);

    pdf::Result<OnePageEdit> edit = OnePageEdit::open(original);
    ASSERT_TRUE(edit.ok());
    // The matrix replaces the image's placement and is not multiplied onto it: the unit square now
    // lands on (100, 100)-(300, 200), the same size as before.
    ASSERT_TRUE(edit.value().moveImage(0, QTransform(200, 0, 0, 100, 100, 100)).ok());
    pdf::Result<QByteArray> moved = edit.value().toBytes();
    ASSERT_TRUE(moved.ok());
    expectQpdfCheckClean(moved.value());
    const QImage after = render(moved.value());
    // Page space (300, 300)-(500, 400) is image rows 392..492 at scale 1; the move is 200 left, 200 down.
    const QRect oldPlace(300, 792 - 400, 200, 100), newPlace(100, 792 - 200, 200, 100);
    // Exact equality is possible because the size is unchanged and the shift is a whole number of
    // pixels, so both renders sample the picture alike.
    EXPECT_EQ(before.copy(oldPlace), after.copy(newPlace)) << "the moved image draws exactly as before";
    EXPECT_NE(after.copy(oldPlace), before.copy(oldPlace));

    pdf::Result<OnePageEdit> replacing = OnePageEdit::open(original);
    QImage green(40, 20, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(replacing.value().replaceImage(0, green).ok());
    const QImage replaced = render(replacing.value().toBytes().value());
    // The middle of the old box: page y 350 is pixel row 442. The 40 x 20 picture is stretched
    // over the same 200 x 100 points.
    EXPECT_EQ(replaced.pixelColor(400, 792 - 350), QColor(Qt::green));

    pdf::Result<OnePageEdit> removing = OnePageEdit::open(original);
    ASSERT_TRUE(removing.value().removeImage(0).ok());
    const QByteArray removed = removing.value().toBytes().value();
    EXPECT_EQ(render(removed).pixelColor(400, 792 - 350), QColor(Qt::white));
    // Opening the result again shows that the image is no longer drawn by the content, beyond
    // merely being invisible in the render.
    EXPECT_TRUE(OnePageEdit::open(removed).value().scan().images.empty());

    // Undo puts the page's content back byte for byte.
    ASSERT_TRUE(replacePage(document, 0, removed).ok());
    // Without this difference, the equality after the undo would prove nothing.
    EXPECT_NE(contentBytes(document.singlePageBytes(0).value()), contentBytes(original));
    ASSERT_TRUE(replacePage(document, 0, original).ok());
    EXPECT_EQ(contentBytes(document.singlePageBytes(0).value()), contentBytes(original));
    EXPECT_EQ(render(document.singlePageBytes(0).value()), before);
}
