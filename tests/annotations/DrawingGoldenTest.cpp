#include "AnnotationFixture.h"

#include "GoldenFixtures.h"
#include "GoldenImage.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/GroupGeometry.h"
#include "annotations/ImageData.h"
#include "platform/text/PageTextDrawing.h"
#include "forms/WidgetLayout.h"
#include "ink/CentreLine.h"
#include "ink/StoredInk.h"
#include "values/ColorStrings.h"
#include "values/RecordAngles.h"
#include "support/InkBounds.h"
#include "support/Screenshot.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <numbers>
#include <thread>

using namespace annotations;

namespace {

using goldens::kTestFont;
using testsupport::inkedPixels;

QImage page()
{
    QImage image(goldens::kPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// A paint device that keeps curves, as PDF writers and the export's vector drawing do: it records
// what it is asked to fill.
class CurveKeepingEngine : public QPaintEngine {
public:
    CurveKeepingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &path) override { paths.append(path); }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++polygons; }
    Type type() const override { return QPaintEngine::User; }

    QList<QPainterPath> paths;
    int polygons = 0;
};

class CurveKeepingDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return goldens::kPictureSize.width();
        case PdmHeight:
            return goldens::kPictureSize.height();
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDevicePixelRatio:
        case PdmNumColors:
            return 1;
        case PdmDepth:
            return 32;
        default:
            return 72;
        }
    }

    mutable CurveKeepingEngine engine;
};

}  // namespace

class DrawingGoldenTest : public AnnotationFixture {
public:
    void SetUp() override
    {
        AnnotationFixture::SetUp();
        ASSERT_TRUE(QFontDatabase::hasFamily(kTestFont)) << "scripts/bootstrap installs fonts-dejavu-core";
        QFont::insertSubstitution(QStringLiteral("Helvetica"), kTestFont);
    }
    void TearDown() override
    {
        QFont::removeSubstitutions(QStringLiteral("Helvetica"));
        AnnotationFixture::TearDown();
    }

    // The record drawn on a white page whose top lies at pageTop in note space; with a name, compared with
    // its reference picture.
    QImage draw(const persistence::Annotation &a, DrawOptions options = {}, const QString &name = {},
                goldens::Tolerance tolerance = {}, double pageTop = 0)
    {
        QImage image = page();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(QFont(kTestFont, 12));
        painter.translate(0, -pageTop);
        const QTransform before = painter.transform();
        drawInContext(a, painter, options);
        EXPECT_EQ(painter.transform(), before) << "the painter's state is restored";
        painter.end();
        if (!name.isEmpty()) {
            EXPECT_TRUE(goldens::matchesGolden(image, name, tolerance));
        }
        return image;
    }

    // The record of the golden case of that name.
    std::shared_ptr<persistence::Annotation> record(const QString &name)
    {
        for (const goldens::GoldenCase &c : goldens::goldenCases())
            if (c.name == name) {
                auto a = annotation(c.type, c.bounds);
                c.fill(*a);
                return a;
            }
        ADD_FAILURE() << "no golden case " << name.toStdString();
        return annotation(kinds::Square, {});
    }
};

TEST_F(DrawingGoldenTest, EveryFixtureMatchesItsPicture)
{
    for (const goldens::GoldenCase &c : goldens::goldenCases()) {
        auto a = annotation(c.type, c.bounds);
        c.fill(*a);
        const QImage image = draw(*a, {}, c.name, {}, c.pageOffset);
        EXPECT_GT(inkedPixels(image, image.rect()), 100) << c.name.toStdString();
    }
}

TEST_F(DrawingGoldenTest, InkIsFilledAndKeptPDFInkStroked)
{
    EXPECT_GT(inkedPixels(draw(*record("ink")), QRect(20, 20, 200, 120)), 400);
    EXPECT_GT(inkedPixels(draw(*record("highlighter")), QRect(20, 20, 200, 120)), 2000);

    // Imported ink is a filled outline: the middle of the stroke is inked, not only its edges.
    const QImage imported = draw(*record("pdf-ink"));
    const auto samples = goldens::wavySamples(6);
    int inside = 0;
    for (const ink::LinePoint &p : samples)
        inside += imported.pixel(int(20 + p.x), int(20 + p.y)) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GE(inside, int(samples.size()) - 2) << "the stroke's centre line is covered";

    // A PDF ink record kept as it was: its stored outline stroked with round ends.
    auto kept = record("pdf-ink");
    kept->setType(kinds::Ink);
    kept->setContents(QByteArray("imported"));
    kept->setLinewidth(1.5f);
    EXPECT_GT(inkedPixels(draw(*kept), QRect(20, 20, 200, 120)), 400);
}

TEST_F(DrawingGoldenTest, TurnedScaledInkMatchesItsPathInThePlacedPainter)
{
    auto stroke = record("ink-turned");
    const QImage drawn = draw(*stroke, {}, {}, {}, 800);

    // The stroke's outline filled in a painter turned about the record's origin, then moved and scaled.
    QImage expected = page();
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF origin(20, 30);
        painter.translate(origin);
        painter.rotate(values::recordRadians(20.0) * 180 / std::numbers::pi);
        painter.translate(-origin);
        painter.translate(origin);
        painter.scale(0.8, 0.6);
        QColor color(Qt::darkGreen);
        color.setAlphaF(0.7f);
        painter.fillPath(*ink::bezierPathFromDrawPaths(*stroke->drawpaths()), color);
    }
    // On an image the outline is filled as a polygon within a fifth of a pixel of its curve, and the
    // painter flattens the path within about as much: edge pixels differ by a few levels, a misplaced
    // stroke by far more.
    EXPECT_TRUE(goldens::matchesPicture(drawn, expected, QStringLiteral("ink-turned-placed"), {40, 0}));
    EXPECT_GT(inkedPixels(drawn, drawn.rect()), 300);
}

TEST_F(DrawingGoldenTest, InkOnAnImageMatchesItsPathAtEveryZoom)
{
    // Thumbnails shrink the page and zoomed pictures grow it: the outline is flattened for the scale it
    // is drawn at, so it keeps to its path at each.
    auto stroke = record("ink");
    const auto path = ink::bezierPathFromDrawPaths(*stroke->drawpaths());
    ASSERT_TRUE(path);
    const QColor color = *values::colorFromString(*stroke->color());
    for (double zoom : {0.25, 1.0, 3.0}) {
        // About the middle of the picture, which the stroke crosses.
        const QTransform zoomed = QTransform::fromTranslate(-120, -80) * QTransform::fromScale(zoom, zoom)
                                  * QTransform::fromTranslate(120, 80);
        QImage drawn = page(), expected = page();
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(zoomed);
            drawInContext(*stroke, painter, {});
        }
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(zoomed);
            painter.translate(20, 20);
            painter.fillPath(*path, color);
        }
        EXPECT_TRUE(goldens::matchesPicture(drawn, expected, QStringLiteral("ink-zoomed"), {40, 0})) << zoom;
        EXPECT_GT(inkedPixels(drawn, drawn.rect()), 40) << zoom;
    }
}

TEST_F(DrawingGoldenTest, InkOnAnImageLeavesThePaintersPenBrushAndTransform)
{
    QImage image = page();
    QPainter painter(&image);
    const QPen pen(Qt::red, 3);
    const QBrush brush(Qt::blue, Qt::Dense4Pattern);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.translate(5, 7);
    drawInContext(*record("ink-turned"), painter, {});
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(5, 7));
}

TEST_F(DrawingGoldenTest, InkOnDevicesThatKeepCurvesIsStrokedAlongItsSamplesOrFilledAsItsPath)
{
    auto stroke = record("ink");
    const auto drawnPaths = [&] {
        CurveKeepingDevice device;
        QPainter painter(&device);
        drawInContext(*stroke, painter, {});
        EXPECT_EQ(device.engine.polygons, 0);
        EXPECT_EQ(painter.pen(), QPen()) << "the painter's pen is put back";
        return device.engine.paths;
    };
    ASSERT_TRUE(stroke->drawpoints());
    const auto centreLine = ink::centreLineOfStoredInk(*stroke->drawpoints(), *stroke->drawpaths());
    ASSERT_TRUE(centreLine);
    ASSERT_EQ(centreLine->size(), 1u);
    const QList<QPainterPath> stroked = drawnPaths();
    ASSERT_EQ(stroked.size(), 1);
    EXPECT_EQ(stroked.first(), centreLine->front().path) << "the samples' centre line, for a round pen";

    stroke->setDrawpoints(std::nullopt);
    const QList<QPainterPath> filled = drawnPaths();
    ASSERT_EQ(filled.size(), 1);
    EXPECT_EQ(filled.first(), *ink::bezierPathFromDrawPaths(*stroke->drawpaths())) << "without samples, the outline";
}

TEST_F(DrawingGoldenTest, ADotOfInkIsDrawnOnAnImage)
{
    // A stroke of one sample is stored as a circle, which is filled as its path.
    auto dot = record("ink");
    dot->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints({goldens::wavySamples(8).first()})));
    EXPECT_GT(inkedPixels(draw(*dot), QRect(20, 60, 20, 40)), 20);
}

TEST_F(DrawingGoldenTest, LineEndsAreFilledWhole)
{
    // A solid line with a dot at each end (stroke width 4, so dots 16 across, their centres 8 inside
    // the ends).
    const QImage dots = draw(*record("line-end-dot"));
    for (const QPoint &p : {QPoint(48, 80), QPoint(48, 74), QPoint(192, 86)})
        EXPECT_EQ(dots.pixel(p), qRgb(0, 0, 0)) << p.x() << ", " << p.y();
    // A dashed line starting with a dot: the second dash runs through the dot (2.5 widths along), where
    // the even-odd rule punched a hole.
    const QImage dashed = draw(*record("line-dashed"));
    const QPointF start(40, 110), direction = QPointF(160, -60) / std::hypot(160.0, 60.0);
    const QPointF inDot = start + 2.5 * 4 * direction;
    EXPECT_EQ(dashed.pixel(inDot.toPoint()), qRgb(0, 0, 0)) << "the dot stays whole where a dash crosses it";
}

TEST_F(DrawingGoldenTest, LinesAreSolidInTheirColour)
{
    auto line = record("shape-line");
    line->setType(kinds::Line);
    line->setColor(values::stringFromColor(Qt::darkRed));
    line->setOverlaycolor(values::stringFromColor(Qt::yellow));
    auto shape = *customShape(*line);
    shape.strokeSize = 8;
    setCustomShape(*line, shape);
    const QImage drawn = draw(*line);
    EXPECT_EQ(drawn.pixel(120, 80), QColor(Qt::darkRed).rgb()) << "the bar is filled in the line colour";
}

TEST_F(DrawingGoldenTest, ImageStampAndTextBox)
{
    EXPECT_GT(inkedPixels(draw(*record("image")), QRect(40, 30, 160, 100)), 15000);
    EXPECT_GT(inkedPixels(draw(*record("stamp")), QRect(30, 50, 180, 60)), 500);

    const QImage drawn = draw(*record("text-box"));
    EXPECT_EQ(drawn.pixel(25, 25), QColor(255, 240, 200).rgb()) << "the background fills the whole box";
    // The text starts inside the padding, not at the corner of the box: the padding above and left of
    // it holds nothing but the background.
    for (const QRect &padding : {QRect(20, 20, 200, 10), QRect(20, 20, 10, 100)})
        for (int y = padding.top(); y <= padding.bottom(); ++y)
            for (int x = padding.left(); x <= padding.right(); ++x)
                ASSERT_EQ(drawn.pixel(x, y), QColor(255, 240, 200).rgb()) << x << ", " << y;
}

// A text box's text of no colour of its own is black on the page, in the dark look of the window too
// (the page pictures, the replay and the export all draw it here).
TEST_F(DrawingGoldenTest, ATextBoxsTextIsBlackInBothLooks)
{
    const auto box = record("text-box");
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        SCOPED_TRACE(suffix.toStdString());
        const QImage drawn = draw(*box);
        int darkest = 255;
        for (int y = 20; y < 120; ++y)
            for (int x = 20; x < 220; ++x)
                darkest = std::min(darkest, QColor(drawn.pixel(x, y)).lightness());
        EXPECT_LT(darkest, 60) << "the text is hard to read on the page";
    });
}

TEST_F(DrawingGoldenTest, FormFieldsAndAMaskedPassword)
{
    for (const char *name : {"text-field", "push-button", "radio", "check-box", "combo-box", "list-box"})
        EXPECT_GT(inkedPixels(draw(*record(QString::fromLatin1(name))), QRect(20, 50, 200, 40)), 100) << name;

    auto password = record("password");
    auto dots = record("password");
    dots->setIsPasswordField(false);
    dots->setWidgetStringValue(QString(6, QChar(0x2022)));
    const QImage masked = draw(*password);
    EXPECT_EQ(masked, draw(*dots)) << "the value is drawn as dots";
    password->setIsPasswordField(false);
    EXPECT_NE(masked, draw(*password));

    auto live = record("password");
    live->setCaption(std::nullopt);
    EXPECT_EQ(inkedPixels(draw(*live, DrawOptions{false, true, {}, {}}), QRect(0, 0, 240, 160)), 0)
        << "live fields leave box and value to their views";
    EXPECT_EQ(inkedPixels(draw(*record("push-button"), DrawOptions{false, true, {}, {}}), QRect(0, 0, 240, 160)), 0)
        << "a live push button is left to its widget";
}

TEST_F(DrawingGoldenTest, FieldTextKeepsClearOfTheBorders)
{
    // Text field: the box starts a gap after its caption, and the value a few points inside the box.
    const QImage field = draw(*record("text-field"));
    const int captionEnd =
        20 + int(std::ceil(text::pageTextAdvance(forms::fieldFont(kTestFont, 12), QStringLiteral("Caption"))));
    const auto firstDarkColumn = [](const QImage &image, int from, int to, int top, int bottom) {
        for (int x = from; x < to; ++x)
            for (int y = top; y <= bottom; ++y)
                if (qGray(image.pixel(x, y)) < 160)
                    return x;
        return -1;
    };
    const int border = firstDarkColumn(field, captionEnd, 140, 50, 52);
    ASSERT_GT(border, 0);
    EXPECT_GE(border - captionEnd, 4) << "a gap between the caption and its box";
    const int text = firstDarkColumn(field, border + 2, 200, 58, 82);
    ASSERT_GT(text, 0);
    EXPECT_GE(text - border, 3) << "no text against the left border";

    // Push button: the caption is its label, centred.
    const QImage button = draw(*record("push-button"));
    const int label = firstDarkColumn(button, 22, 200, 58, 82);
    ASSERT_GT(label, 0);
    EXPECT_GT(label, 60) << "the label is centred, not at the left border";

    // Check box: the box grows with the field.
    const QImage box = draw(*record("check-box"));
    int darkRows = 0;
    for (int y = 50; y < 90; ++y)
        darkRows += firstDarkColumn(box, 20, 95, y, y) >= 0 ? 1 : 0;
    EXPECT_GE(darkRows, 20) << "a box about 24 points high in a 40-point field";
}

TEST_F(DrawingGoldenTest, FlashCardTextsAreReadFromTheGroup)
{
    auto card = make<persistence::AnnotationGroup>();
    card->setIsFlashCard(true);
    text::TextAttributes attributes;
    card->setFrontTextData(archivedAttributedText(text::AttributedString(QStringLiteral("Front side"), attributes)));
    card->setBackTextData(archivedAttributedText(text::AttributedString(QStringLiteral("Back side"), attributes)));
    EXPECT_EQ(frontText(*card).string(), QStringLiteral("Front side"));
    EXPECT_EQ(backText(*card).string(), QStringLiteral("Back side"));
    // A member drawn on each side's page picture.
    auto front = record("flash-card-front");
    front->setParent(card);
    front->setContents(card->frontTextData());
    auto back = record("flash-card-back");
    back->setParent(card);
    back->setContents(card->backTextData());
    EXPECT_NE(draw(*front), draw(*back));
}

TEST_F(DrawingGoldenTest, PageOffsetAndRotation)
{
    auto a = annotation(kinds::Square, {50, 850, 20, 20});
    setCustomShape(*a, MyCustomShape::initWithShapeType(ShapeType::kRectangle, {50, 850, 20, 20}));
    a->setOverlaycolor(values::stringFromColor(Qt::black));
    const QImage offset = draw(*a, {}, {}, {}, 800);
    EXPECT_NE(offset.pixel(60, 60), qRgb(255, 255, 255)) << "drawn 800 points higher";
    a->setRotateAngle(90.0f);
    const QImage turned = draw(*a, {}, {}, {}, 800);
    EXPECT_NE(turned.pixel(40, 60), qRgb(255, 255, 255)) << "turned about the top-left corner";
    EXPECT_EQ(turned.pixel(60, 60), qRgb(255, 255, 255));
}

TEST_F(DrawingGoldenTest, DetachedDrawingsPaintWhatTheRecordDrawsWithoutIt)
{
    // The pen's strokes detach from their records; every other kind is drawn from its record.
    for (const goldens::GoldenCase &c : goldens::goldenCases()) {
        const std::string name = c.name.toStdString();
        auto a = annotation(c.type, c.bounds);
        c.fill(*a);
        for (const bool multiply : {false, true}) {
            DrawOptions options;
            options.multiply = multiply;
            const DetachedDrawing detached = detachedDrawing(*a, options);
            if (c.type != kinds::BeautyInk) {
                EXPECT_FALSE(detached) << name;
                continue;
            }
            ASSERT_TRUE(detached) << name;
            // On a tinted page, so that multiplying shows.
            auto paint = [&](const std::function<void(QPainter &)> &drawing) {
                QImage image = page();
                image.fill(QColor(180, 220, 255));
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(0, -c.pageOffset);
                const QTransform before = painter.transform();
                drawing(painter);
                EXPECT_EQ(painter.transform(), before) << name;
                EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver) << name;
                return image;
            };
            const QImage drawn = paint([&](QPainter &painter) { drawInContext(*a, painter, options); });
            // Painted on another thread, after the record changed: what the record held when detached.
            const std::optional<QString> color = a->color();
            a->setColor(values::stringFromColor(Qt::magenta));
            QImage elsewhere;
            std::thread([&] { elsewhere = paint(detached); }).join();
            EXPECT_EQ(elsewhere, drawn) << name << (multiply ? ", multiplied" : "");
            EXPECT_EQ(paint(detached), drawn) << name << ": painted again";
            a->setColor(color);
        }
    }
}
