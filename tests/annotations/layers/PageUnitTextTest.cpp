#include "FontMeasures.h"
#include "GoldenImage.h"
#include "InkBounds.h"
#include "LayerFixture.h"
#include "Screenshot.h"

#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>

using namespace annotations;

namespace {

const QString kPageFont = QStringLiteral("DejaVu Sans");
// Page pictures here are drawn at four pixels per page unit, so a unit's worth of error shows.
constexpr double kScale = 4;
const QRectF kBox(20, 20, 200, 60);

using testsupport::designLineHeightFactor;

// The height of a capital's outline (H unless told) in a font `units` high.
double capitalHeight(const QString &family, double units, const QString &capital = QStringLiteral("H"))
{
    QFont large(family);
    large.setPixelSize(1000);
    QPainterPath path;
    path.addText(0, 0, large, capital);
    return path.boundingRect().height() * units / 1000;
}

text::AttributedString inFont(const QString &string, const QString &family, double points)
{
    text::TextAttributes attributes;
    attributes.font = text::Font{family, points, 400, false};
    return text::AttributedString(string, attributes);
}

QImage blankPicture(double scale = kScale)
{
    QImage image(QSize(240, 100) * int(scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The bounds of the pixels darker than mid grey, in page units.
QRectF inkBounds(const QImage &image)
{
    return testsupport::darkInkBounds(image, kScale);
}

// The height of a line of capital I's (upright bars) in page units, to a small fraction of a pixel: every
// pixel's darkness is the share of it the bars cover, so the whole ink over the ink of a row the bars cross
// entirely is their height.
double barHeight(const QImage &picture, double scale)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double ink = 0;
    double fullRow = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        double row = 0;
        for (int x = 0; x < image.width(); ++x)
            row += (255 - qGray(pixels[x])) / 255.0;
        ink += row;
        fullRow = std::max(fullRow, row);
    }
    return fullRow > 0 ? ink / fullRow / scale : 0;
}

}  // namespace

class PageUnitTextTest : public LayerFixture {
public:
    void SetUp() override
    {
        LayerFixture::SetUp();
        ASSERT_TRUE(QFontDatabase::hasFamily(kPageFont)) << "scripts/bootstrap installs fonts-dejavu-core";
    }

    std::shared_ptr<persistence::Annotation> textBox(const text::AttributedString &string, const QRectF &bounds = kBox)
    {
        auto record = annotation(kinds::FreeText, bounds);
        record->setContents(archivedAttributedText(string));
        return record;
    }

    std::unique_ptr<IAnnotLayer> shown(const std::shared_ptr<persistence::Annotation> &record)
    {
        auto layer = std::make_unique<IAnnotLayer>(environment());
        EXPECT_TRUE(layer->attachMediaOrCoverView(record, false, 1));
        scene.addItem(layer->view());
        return layer;
    }

    QImage onCanvas(double scale = kScale)
    {
        QImage image = blankPicture(scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF page(0, 0, 240, 100);
        scene.render(&painter, QRectF(QPointF(0, 0), image.size()), page);
        return image;
    }

    static QImage drawn(const persistence::Annotation &record, double scale = kScale)
    {
        QImage image = blankPicture(scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        drawInContext(record, painter, DrawOptions{});
        return image;
    }
};

// A 12-point "H" is as high as the font's capital at 12 units, inset by the 10-unit padding, and the canvas
// and page pictures and export (drawInContext) draw it alike; at the desktop's 96 dpi it was a third taller.
TEST_F(PageUnitTextTest, TwelvePointTextIsTwelveUnitsOnTheCanvasAndInPagePicturesAlike)
{
    auto record = textBox(inFont(QStringLiteral("HHH"), kPageFont, 12));
    save();
    auto layer = shown(record);
    const QImage canvas = onCanvas();
    const QImage drawing = drawn(*record);
    testsupport::saveImage(canvas, QStringLiteral("page-unit-text-canvas"));
    testsupport::saveImage(drawing, QStringLiteral("page-unit-text-drawn"));

    const double cap = capitalHeight(kPageFont, 12);
    for (const auto &[name, image] : {std::pair{"canvas", canvas}, std::pair{"drawn", drawing}}) {
        const QRectF ink = inkBounds(image);
        EXPECT_NEAR(ink.height(), cap, 0.5) << name << ": the capital's height in page units";
        EXPECT_GE(ink.left(), kBox.left() + 10) << name << ": the padding stays 10 units";
        EXPECT_LE(ink.left(), kBox.left() + 10 + 1.5) << name << ": the H's side bearing is under 1.5 units";
        const double ascent = text::pageFontMetrics(QFont(kPageFont, 12)).ascent();
        EXPECT_NEAR(ink.bottom(), kBox.top() + 10 + ascent, 0.5) << name << ": the baseline is an ascent below";
    }
    EXPECT_TRUE(goldens::matchesPicture(canvas, drawing, QStringLiteral("page-unit-text"), {64, 0.002}));
}

// Setting up a box fits its height to its text: the padding twice and one line of the font's own height
// at 12 units.
TEST_F(PageUnitTextTest, AOneLineBoxFitsToTwelveUnitLinesInsideItsPadding)
{
    const struct {
        const char *name;
        QString family;
    } rows[] = {{"a TrueType font", kPageFont},
                {"the PostScript sans serif (Qt rounds its line metrics to whole units)", QStringLiteral("Helvetica")}};
    for (const auto &row : rows) {
        auto record = textBox(inFont(QStringLiteral("One line"), row.family, 12));
        save();
        auto layer = shown(record);
        const double line = 12 * designLineHeightFactor(row.family);
        EXPECT_NEAR(boundRect(*record).height(), 2 * 10 + line, 0.6) << row.name;
        FreeTextBoxItem *box = layer->freeTextBox();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->naturalSize().height(), 2 * 10 + line, 0.6) << row.name;
        const double advance =
            text::pageFontMetrics(text::Font{row.family, 12, 400, false}.toQFont()).horizontalAdvance(
                QStringLiteral("One line"));
        EXPECT_NEAR(box->naturalSize().width(), 2 * 10 + advance, 1) << row.name << ": widths in page units too";
        EXPECT_NEAR(box->fittingSize(60).height(), 2 * 10 + 2 * line, 1.2) << row.name << ": two lines at 60 wide";
    }
}

// Typing grows a one-line box to its text's natural size in page units, through fittingTextBoxSize.
TEST_F(PageUnitTextTest, TypingGrowsTheBoxByTheTextsWidthInPageUnits)
{
    auto record = textBox(inFont(QStringLiteral("a"), kPageFont, 12), QRectF(20, 20, 60, 40));
    save();
    auto layer = shown(record);
    FreeTextBoxItem *box = layer->freeTextBox();
    ASSERT_NE(box, nullptr);
    box->beginEditing();
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    const QString typed = QStringLiteral("bcdefghijklmnopqrstuvwxyz");
    for (const QChar c : typed)
        cursor.insertText(QString(c));
    box->setTextCursor(cursor);

    const QFont font = text::Font{kPageFont, 12, 400, false}.toQFont();
    const double advance = text::pageFontMetrics(font).horizontalAdvance(QStringLiteral("a") + typed);
    EXPECT_NEAR(boundRect(*record).width(), 2 * 10 + advance, 1);
    EXPECT_NEAR(boundRect(*record).height(), 2 * 10 + 12 * designLineHeightFactor(kPageFont), 0.6);
    box->endEditing();
}

// Typed text is stored without a font: the canvas showing a stored box, and page pictures and export,
// draw it in the record's font at the record's size, not in whatever font the painter or the text item
// happens to have.
TEST_F(PageUnitTextTest, TextWithoutAFontIsDrawnInTheRecordsFontEverywhere)
{
    auto record = textBox(text::AttributedString(QStringLiteral("HHH")));
    record->setFontName(kPageFont);
    record->setFontSize(20);
    save();
    auto layer = shown(record);
    const QImage canvas = onCanvas();
    QImage drawing = blankPicture();
    {
        QPainter painter(&drawing);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 7));
        painter.scale(kScale, kScale);
        drawInContext(*record, painter, DrawOptions{});
    }
    const double cap = capitalHeight(kPageFont, 20);
    EXPECT_NEAR(inkBounds(canvas).height(), cap, 0.5) << "canvas";
    EXPECT_NEAR(inkBounds(drawing).height(), cap, 0.5) << "drawn, whatever the painter's font";
    EXPECT_TRUE(goldens::matchesPicture(canvas, drawing, QStringLiteral("page-unit-text-record-font"), {64, 0.002}));
}

// Text boxes' fonts are not hinted. Hinting snapped a glyph's height to whole pixels where text is drawn
// unscaled (the canvas at zoom 1, pictures at one pixel a unit): 7 instead of 6.56 units for a 9-point I,
// 9 instead of 9.48 at 13 points. At a table of sizes and two zooms, on the canvas and in page pictures, in
// each font text can have: the record's, a run's own, and the one an empty box types in.
TEST_F(PageUnitTextTest, CapitalsAreTheFontsOwnHeightAtEverySize)
{
    enum class Source { RecordFont, RunFont, TypingFont };
    const QString bars = QStringLiteral("IIII");
    for (const double points : {9.0, 12.0, 13.0, 17.0, 24.0}) {
        for (const Source source : {Source::RecordFont, Source::RunFont, Source::TypingFont}) {
            SCOPED_TRACE(testing::Message() << points << " points, font source " << int(source));
            auto record = textBox(source == Source::RunFont ? inFont(bars, kPageFont, points)
                                  : source == Source::RecordFont ? text::AttributedString(bars)
                                                                 : text::AttributedString());
            if (source == Source::RecordFont) {
                record->setFontName(kPageFont);
                record->setFontSize(float(points));
            }
            save();
            auto layer = shown(record);
            if (source == Source::TypingFont) {
                FreeTextBoxItem *box = layer->freeTextBox();
                ASSERT_NE(box, nullptr);
                box->beginEditing();
                QFont typing(kPageFont);
                typing.setPointSizeF(points);
                box->setTypingAttributes(typing, Qt::black);
                box->textCursor().insertText(bars);
                box->endEditing();
            }
            const double expected = capitalHeight(kPageFont, points, QStringLiteral("I"));
            for (const double zoom : {1.0, 3.0}) {
                EXPECT_NEAR(barHeight(onCanvas(zoom), zoom), expected, 0.05) << "canvas at zoom " << zoom;
                if (source != Source::TypingFont) {
                    EXPECT_NEAR(barHeight(drawn(*record, zoom), zoom), expected, 0.05)
                        << "page picture at zoom " << zoom;
                }
            }
        }
    }
}
