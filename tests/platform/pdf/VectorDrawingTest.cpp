/*
 * Paints with an ordinary QPainter onto a pdf::VectorDrawing, takes its parts out, and judges them
 * in three ways: by pixels that Poppler renders, by the structure qpdf reads back, and by the
 * exact path operators in the content bytes. The first tests go through drawn() and rendered(),
 * which hide the parts and keep only the finished PDF. The later ones hold the drawing themselves,
 * because they look at the parts before or after packing. In both, the painter is ended before the
 * parts are taken.
 */
#include "platform/pdf/VectorDrawing.h"

#include "PdfChecks.h"

#include <QPainter>
#include <QPainterPath>

#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What one painting run left behind. An empty pdf means that the drawing gave no parts, which the
// test of unsupported content expects together with supported being false.
struct Drawn {
    bool supported = false;
    QByteArray pdf;
};

Drawn drawn(const QSizeF &size, const std::function<void(QPainter &)> &draw)
{
    pdf::VectorDrawing drawing(size);
    QPainter painter(&drawing);
    draw(painter);
    // Ended by hand because the painter would otherwise stay active until the function returns,
    // and the parts would be taken from a drawing still being painted on.
    painter.end();
    std::optional<pdf::VectorDrawingParts> parts = drawing.takeParts();
    // Support is asked for after the parts were taken, so the answer has to outlast takeParts().
    // Missing parts become an empty array instead of a read from an empty optional.
    return {drawing.isSupported(), parts ? parts->pdf() : QByteArray()};
}

// Returns a null image when Poppler cannot load the bytes. The callers assert the image size
// before they look up pixels, so a failed load ends the test there.
QImage rendered(const QByteArray &bytes)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        return {};
    // At 72 dots per inch one point is one pixel, so the coordinates used for painting serve
    // unchanged for looking up pixels.
    return document->page(0)->renderToImage(72, 72);
}

}  // namespace

TEST(VectorDrawing, PathsInSolidColoursLandWhereThePainterPutThem)
{
    const Drawn result = drawn(QSizeF(200, 100), [](QPainter &painter) {
        // A painter counts y downwards and a PDF page upwards. Without the flip this rectangle
        // would cover y 60 to 90 of the 100-point page, and the pixel at (30, 25) would be white.
        painter.fillRect(QRectF(10, 10, 40, 30), Qt::red);  // upper left
        painter.save();
        painter.translate(150, 70);
        // The circle looks the same however it is turned, so the rotation only tests the order of
        // the transformations. Applied the wrong way round, they would put the centre at (-70,
        // 150), off the page.
        painter.rotate(90);
        QPainterPath path;
        path.addEllipse(QRectF(-15, -15, 30, 30));
        painter.fillPath(path, QColor(0, 0, 255));  // centred on (150, 70)
        // The line and the last rectangle are given in page coordinates, so the moved and turned
        // system has to end here.
        painter.restore();
        // Six points wide around y 90, the line covers y 87 to 93. That makes (50, 90) black and
        // leaves (50, 80) white.
        painter.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 90), QPointF(90, 90));
        painter.setOpacity(0.5);
        painter.fillRect(QRectF(100, 5, 40, 20), Qt::black);
    });
    ASSERT_TRUE(result.supported);
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(result.pdf);
    EXPECT_TRUE(check.clean()) << check.output;
    const QImage image = rendered(result.pdf);
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(150, 70), QColor(Qt::blue));
    // With a radius of 15 the circle begins at y 55, three pixels below this one. A shape drawn
    // too large, or filled as a bigger box, would colour it.
    EXPECT_EQ(image.pixelColor(150, 52), QColor(Qt::white)) << "outside the circle";
    EXPECT_EQ(image.pixelColor(50, 90), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 80), QColor(Qt::white));
    const QColor half = image.pixelColor(120, 15);
    // Black at half opacity over white gives 255 * 0.5, about 128; the tolerance of 3 leaves room
    // for rounding in the renderer.
    EXPECT_NEAR(half.red(), 128, 3) << "half opacity over white";
}

TEST(VectorDrawing, MultiplyLetsWhatIsBelowShowThroughDarkened)
{
    // A black bar, yellow multiplied over it and the white around it, then a blue square drawn
    // normally again over the yellow.
    const Drawn result = drawn(QSizeF(100, 100), [](QPainter &painter) {
        painter.fillRect(QRectF(40, 0, 20, 100), Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        // Opacity changes twice while the multiply mode stays on, so both settings must hold side
        // by side in the written graphics state. Losing the mode on an opacity change would paint
        // the second band over the bar.
        painter.setOpacity(0.5);
        painter.fillRect(QRectF(0, 10, 100, 20), Qt::yellow);
        painter.setOpacity(1);
        painter.fillRect(QRectF(0, 40, 100, 20), Qt::yellow);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The square lies inside the opaque yellow band. Were multiply still in force, blue times
        // yellow would give black, so a blue pixel at (10, 50) proves the return to normal
        // drawing.
        painter.fillRect(QRectF(5, 45, 10, 10), Qt::blue);
    });
    ASSERT_TRUE(result.supported);
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(result.pdf);
    EXPECT_TRUE(check.clean()) << check.output;
    const QImage image = rendered(result.pdf);
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black)) << "the bar shows through the yellow";
    EXPECT_EQ(image.pixelColor(80, 50), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(10, 50), QColor(Qt::blue)) << "normal drawing covers again";
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::black)) << "half-transparent multiply keeps the bar";
    const QColor faint = image.pixelColor(80, 20);
    EXPECT_GT(faint.red(), 240);
    // Yellow multiplied with white is (255, 255, 0); mixed half and half with the white below it
    // becomes about (255, 255, 128). Red therefore stays high while blue drops to the middle.
    EXPECT_NEAR(faint.blue(), 128, 3) << "and tints the white by half";
}

TEST(VectorDrawing, AFractionalPageKeepsItsSize)
{
    const Drawn result = drawn(QSizeF(100.5, 40.25), [](QPainter &painter) { painter.fillRect(QRectF(0, 0, 10, 10), Qt::red); });
    QPDF pdf;
    // qpdf reads from this memory without copying it, so the bytes must outlive the QPDF object.
    // They do, since result is declared first.
    pdf.processMemoryFile("drawing", result.pdf.constData(), size_t(result.pdf.size()));
    // Comparing the box as text pins down both the values and their spelling. A size rounded to
    // whole points would show at once.
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().at(0).getMediaBox().unparse(), "[ 0 0 100.5 40.25 ]");
}

TEST(VectorDrawing, WhatItCannotDrawMarksTheDrawingUnsupported)
{
    // Where it can, a case differs in one respect from something the tests above accept: a plain
    // red fill, a solid pen, multiply. The refusal then comes from the clip, the dashes or the
    // other mode, not from the shape drawn.
    const std::vector<std::pair<const char *, std::function<void(QPainter &)>>> cases = {
        {"text", [](QPainter &p) { p.drawText(QPointF(10, 20), "Hello"); }},
        {"a picture",
         [](QPainter &p) {
             QImage image(4, 4, QImage::Format_RGB32);
             image.fill(Qt::green);
             p.drawImage(QRectF(0, 0, 10, 10), image);
         }},
        {"a clip",
         [](QPainter &p) {
             p.setClipRect(QRectF(0, 0, 20, 20));
             p.fillRect(QRectF(0, 0, 50, 50), Qt::red);
         }},
        {"a dashed pen",
         [](QPainter &p) {
             p.setPen(QPen(Qt::black, 2, Qt::DashLine));
             p.drawLine(QPointF(0, 0), QPointF(50, 50));
         }},
        {"a gradient", [](QPainter &p) { p.fillRect(QRectF(0, 0, 50, 50), QLinearGradient(0, 0, 50, 50)); }},
        {"another composition",
         [](QPainter &p) {
             p.setCompositionMode(QPainter::CompositionMode_Screen);
             p.fillRect(QRectF(0, 0, 50, 50), Qt::red);
         }},
    };
    // Every case gets a fresh drawing through drawn(), so a mark left by one cannot colour the
    // next. The checks do not stop the loop, and the name printed tells which case failed.
    for (const auto &[why, draw] : cases) {
        const Drawn result = drawn(QSizeF(100, 100), draw);
        EXPECT_FALSE(result.supported) << why;
        EXPECT_TRUE(result.pdf.isEmpty()) << why;
    }
}

TEST(VectorDrawing, PathNumbersAreWrittenWithAtMostThreeDecimals)
{
    // Each point becomes the start of a path and so its "m" line. For instance 1234.0625 is
    // exactly 1234062.5 thousandths, a true half, and rounds away from zero to 1234.063. A value
    // that rounds to nothing is written as 0 without a minus sign, and 999.9996 grows a digit to
    // become 1000.
    const struct {
        const char *name;
        QPointF point;
        const char *written;
    } cases[] = {
        {"whole numbers", QPointF(12, 0), "12 0 m\n"},
        {"trailing zeros dropped", QPointF(0.5, 7.25), "0.5 7.25 m\n"},
        {"rounded to thousandths", QPointF(1234.0625, 0.0004), "1234.063 0 m\n"},
        {"negative, and a negative rounded to zero", QPointF(-3.125, -0.0004), "-3.125 0 m\n"},
        {"halves rounded away from zero", QPointF(-1234.0625, 2.0625), "-1234.063 2.063 m\n"},
        {"beyond a trillion, and not a number", QPointF(2e12, qQNaN()), "0 0 m\n"},
        {"thirteen digits", QPointF(999999999999.5, -999999999999.5), "999999999999.5 -999999999999.5 m\n"},
        {"one and two whole digits", QPointF(9.999, 10), "9.999 10 m\n"},
        {"two and three whole digits", QPointF(99.99, -100.01), "99.99 -100.01 m\n"},
        {"three and four whole digits", QPointF(999.9996, 1000.004), "1000 1000.004 m\n"},
        {"four and five whole digits", QPointF(9999.999, -10000.5), "9999.999 -10000.5 m\n"},
        {"zeros inside the number", QPointF(1005.007, 2000.05), "1005.007 2000.05 m\n"},
        {"a fraction rounding up to a whole", QPointF(0.9999, -0.0005), "1 -0.001 m\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::VectorDrawing drawing(QSizeF(100, 100));
        QPainter painter(&drawing);
        QPainterPath path(c.point);
        path.lineTo(1, 2);
        // The line and the curve are the same in every case, so the expected text also shows that
        // an odd start point does not disturb the numbers after it.
        path.cubicTo(QPointF(3, 4), QPointF(5.5, 6), QPointF(7, -8.75));
        painter.fillPath(path, Qt::black);
        painter.end();
        const std::optional<pdf::VectorDrawingParts> parts = drawing.takeParts();
        ASSERT_TRUE(parts);
        const QByteArray expected = QByteArray(c.written) + "1 2 l\n3 4 5.5 6 7 -8.75 c\n";
        // The expected run is searched for instead of comparing the whole content, so the test
        // does not depend on what is written around the path.
        EXPECT_TRUE(parts->content.contains(expected)) << parts->content.toStdString();
    }
}

TEST(VectorDrawing, ManyLongPathsAreWrittenWhole)
{
    // Paths of many elements one after another: each is written into room made for it at the end of
    // the content, which must be cut back to what it took, never leaving stray bytes between paths.
    pdf::VectorDrawing drawing(QSizeF(200, 200));
    QPainter painter(&drawing);
    for (int path = 0; path < 50; ++path) {
        QPainterPath wavy(QPointF(1, path));
        // All three points of a curve change with i, so the numbers differ in length from curve to
        // curve and the room needed cannot be a fixed size per element.
        for (int i = 0; i < 400; ++i)
            wavy.cubicTo(QPointF(i * 0.5, path + 0.25), QPointF(i * 0.5 + 0.125, path + 0.5), QPointF(i * 0.5 + 0.25, path));
        painter.fillPath(wavy, Qt::black);
    }
    painter.end();
    std::optional<pdf::VectorDrawingParts> parts = drawing.takeParts();
    ASSERT_TRUE(parts);
    // Each operator ends its line, so counting the line ends counts the elements: 20000 curves in
    // all. A path cut short would lower the number.
    EXPECT_EQ(parts->content.count(" c\n"), 50 * 400);
    EXPECT_EQ(parts->content.count(" m\n"), 50) << "one move a path";
    // Numbers and operators are plain text, so a zero byte could only come from reserved room that
    // was not cut back.
    EXPECT_FALSE(parts->content.contains('\0'));
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(parts->pdf());
    EXPECT_TRUE(check.clean()) << check.output;
}

TEST(VectorDrawing, PackedContentReadsBackAsDrawn)
{
    // The packed content is what /FlateDecode readers inflate: exactly the content drawn, from an empty
    // drawing to one far larger than a compressor's window.
    const struct {
        const char *name;
        int paths;
    } cases[] = {{"nothing drawn", 0}, {"one path", 1}, {"content of several hundred kilobytes", 400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::VectorDrawing drawing(QSizeF(300, 300));
        QPainter painter(&drawing);
        for (int path = 0; path < c.paths; ++path) {
            QPainterPath wavy(QPointF(path % 300, path / 3.0));
            for (int i = 0; i < 100; ++i)
                wavy.cubicTo(QPointF(i * 1.5, path + 0.25), QPointF(i * 1.5 + 0.125, path * 0.75), QPointF(i + 0.5, path));
            // A colour component must stay within 0 to 255, and the largest case has 400 paths;
            // hence the remainder.
            painter.fillPath(wavy, QColor(path % 256, 20, 200));
        }
        painter.end();
        std::optional<pdf::VectorDrawingParts> parts = drawing.takeParts();
        ASSERT_TRUE(parts);
        // Kept before compress(), which replaces the content in place; afterwards nothing would be
        // left to compare the inflated bytes with.
        const QByteArray drawn = parts->content;
        ASSERT_TRUE(parts->compress());
        EXPECT_TRUE(parts->compressed);
        const QByteArray bytes = parts->pdf();
        QPDF pdf;
        pdf.processMemoryFile("packed", bytes.constData(), size_t(bytes.size()));
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
        QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
        ASSERT_TRUE(contents.isStream());
        EXPECT_EQ(contents.getDict().getKey("/Filter").getName(), "/FlateDecode");
        // This decode level makes qpdf undo the Flate filter, so the buffer holds what an ordinary
        // reader would see.
        const std::shared_ptr<Buffer> inflated = contents.getStreamData(qpdf_dl_generalized);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(inflated->getBuffer()), qsizetype(inflated->getSize())),
                  drawn);
        // With nothing drawn there is nothing to halve, and a zlib stream needs its header and
        // checksum even for empty input.
        if (c.paths > 0) {
            EXPECT_LT(parts->content.size(), drawn.size() / 2) << "packed to less than half";
            // A thousand pages keep their packed drawings until the export is written.
            EXPECT_LE(parts->content.capacity(), parts->content.size() + 64) << "no room kept beyond the bytes";
        }
    }
}

TEST(VectorDrawing, PathNumbersWrittenLaterGiveTheSameContent)
{
    // Paths left unwritten until packing must land where they were drawn among what was written at
    // once (polygons, states, colours), and keep their shapes when the caller reuses its path object.
    const auto draw = [](QPainter &painter) {
        QPainterPath reused(QPointF(1.5, 2.25));
        reused.cubicTo(QPointF(10, 20), QPointF(30.125, 5), QPointF(40, 40));
        painter.fillPath(reused, Qt::red);
        painter.setPen(QPen(Qt::blue, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(0, 0), QPointF(50, 60), QPointF(70, 10)}));
        reused.clear();  // the same object, rebuilt as the next stroke
        reused.moveTo(100, 100);
        reused.lineTo(150.5, 120);
        reused.lineTo(120, 180);
        reused.closeSubpath();
        painter.setOpacity(0.5);
        painter.fillPath(reused, QColor(0, 128, 0));
        painter.setOpacity(1);
        painter.drawRect(QRectF(5, 5, 20, 10));
        painter.strokePath(reused, QPen(Qt::black, 1));
    };
    const auto parts = [&](pdf::VectorDrawing::PathNumbers when) {
        pdf::VectorDrawing drawing(QSizeF(200, 200));
        // Set before the painter begins, so that one mode governs every path of the drawing.
        drawing.setPathNumbers(when);
        QPainter painter(&drawing);
        draw(painter);
        painter.end();
        EXPECT_TRUE(drawing.isSupported());
        return drawing.takeParts().value();
    };
    const pdf::VectorDrawingParts now = parts(pdf::VectorDrawing::PathNumbers::Now);
    ASSERT_TRUE(now.unwritten.empty());

    pdf::VectorDrawingParts later = parts(pdf::VectorDrawing::PathNumbers::Later);
    EXPECT_FALSE(later.unwritten.empty());
    // The curve in the first fill is the only one drawn, so a single " c" line here would mean
    // that its numbers had been written at once.
    EXPECT_FALSE(later.content.contains(" c\n")) << "the curve is left for later";
    // Asked for while paths are still unwritten: each must be put back at its own place between
    // the polyline, colours and opacity changes for the bytes to match.
    EXPECT_EQ(later.writtenContent(), now.content);
    EXPECT_EQ(later.pdf(), now.pdf());

    // Works on a copy, so that `later` reaches compress() below without writePaths() having been
    // called on it.
    pdf::VectorDrawingParts written = later;
    written.writePaths();
    EXPECT_TRUE(written.unwritten.empty());
    EXPECT_EQ(written.content, now.content);

    pdf::VectorDrawingParts packedNow = now;
    ASSERT_TRUE(packedNow.compress());
    // Packing has to write the outstanding paths first. Equal packed bytes then show that none was
    // left out or put elsewhere.
    ASSERT_TRUE(later.compress());
    EXPECT_TRUE(later.unwritten.empty());
    EXPECT_EQ(later.content, packedNow.content) << "packed from the same bytes";
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(later.pdf());
    EXPECT_TRUE(check.clean()) << check.output;
}
