#include "AnnotationFixture.h"

#include "GoldenImage.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/GroupGeometry.h"
#include "annotations/ImageData.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "platform/text/TextAttributes.h"
#include "values/RecordAngles.h"

#include <QFontDatabase>
#include <QPainter>

#include <numbers>

using namespace annotations;

namespace {

QImage page()
{
    QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Pixels that are not white.
int inkedPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return count;
}

// Text is drawn in the one font every machine that runs the tests has, whatever font the records ask
// for, so that the pictures agree with their references.
const QString kTestFont = QStringLiteral("DejaVu Sans");

const char *const kShapeNames[] = {
    "line",  "line-arrow",   "curve",   "rectangle", "round-rect", "circle",  "triangle", "right-triangle",
    "arrow", "double-arrow", "diamond", "bubble",    "callout",    "polygon", "star",     "pen"};
const char *const kLineEndNames[] = {"flat",        "arrow",  "dot",    "diamond", "open-arrow",
                                     "swept-arrow", "square", "flared", "block"};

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

    // The record drawn on a white page; with a name, compared with its reference picture.
    QImage draw(const persistence::Annotation &a, DrawOptions options = {}, const QString &name = {},
                goldens::Tolerance tolerance = {})
    {
        QImage image = page();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(QFont(kTestFont, 12));
        const QTransform before = painter.transform();
        drawInContext(a, painter, options);
        EXPECT_EQ(painter.transform(), before) << "the painter's state is restored";
        painter.end();
        if (!name.isEmpty()) {
            EXPECT_TRUE(goldens::matchesGolden(image, name, tolerance));
        }
        return image;
    }

    std::shared_ptr<persistence::Annotation> stroke(const QString &brush, const QColor &color, double width)
    {
        auto a = annotation(kinds::BeautyInk, {20, 20, 200, 120});
        QList<ink::LinePoint> samples;
        for (int i = 0; i <= 40; ++i) {
            ink::LinePoint p;
            p.x = p.avx = i * 5;
            p.y = p.avy = 60 + 40 * std::sin(i / 6.0);
            p.size = p.avsize = width;
            samples.append(p);
        }
        a->setDrawpoints(ink::drawPointsFromSamples(samples));
        a->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
        a->setColor(values::stringFromColor(color));
        a->setDrawbrushname(brush);
        return a;
    }

    std::shared_ptr<persistence::Annotation> widget(const QString &field, int control, const QString &value)
    {
        auto a = annotation(kinds::Widget, {20, 50, 200, 40});
        a->setWidgetFieldType(field);
        a->setWidgetControlType(control);
        a->setWidgetStringValue(value);
        a->setLinewidth(1.0f);
        a->setOverlaycolor(values::stringFromColor(QColor(200, 220, 255)));
        a->setFontName(kTestFont);
        return a;
    }
};

TEST_F(DrawingGoldenTest, InkAndHighlighter)
{
    const QImage ink = draw(*stroke("Pen", Qt::darkBlue, 4), {}, "ink");
    EXPECT_GT(inkedPixels(ink, QRect(20, 20, 200, 120)), 400);
    auto marker = stroke("HighlighterMarker", QColor(255, 255, 100), 20);
    marker->setOpacity(0.5f);
    const QImage highlighter = draw(*marker, {}, "highlighter");
    EXPECT_GT(inkedPixels(highlighter, QRect(20, 20, 200, 120)), 2000);

    // A stroke imported from a PDF: its outline stroked with round ends.
    auto imported = stroke("Pen", Qt::darkRed, 6);
    imported->setType(kinds::Ink);
    imported->setContents(QByteArray("imported"));
    imported->setLinewidth(1.5f);
    EXPECT_GT(inkedPixels(draw(*imported, {}, "pdf-ink"), QRect(20, 20, 200, 120)), 400);
}

TEST_F(DrawingGoldenTest, TurnedScaledInkMatchesItsPathInThePlacedPainter)
{
    auto stroke = this->stroke("Pen", Qt::darkGreen, 5);
    stroke->setBoundy1(830.0f);
    stroke->setRotateAngle(20.0f);
    stroke->setScalex(0.8f);
    stroke->setScaley(0.6f);
    stroke->setOpacity(0.7f);
    const QImage drawn = draw(*stroke, DrawOptions{false, false, 800, {}}, "ink-turned");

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
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
            differing += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b))}) > 8;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inkedPixels(drawn, drawn.rect()), 300);
}

TEST_F(DrawingGoldenTest, EveryShapeKindAndLineEnd)
{
    for (int raw = 0; raw <= 15; ++raw) {
        auto a = annotation(kinds::Square, {40, 30, 160, 100});
        auto shape = MyCustomShape::initWithShapeType(ShapeType(raw), {40, 30, 160, 100});
        if (shape.shapeType == ShapeType::kLine)
            shape.points = {QPointF(50, 120), QPointF(190, 40)};
        if (shape.shapeType == ShapeType::kPen)
            shape.points = {QPointF(0, 0), QPointF(0.3, 1), QPointF(0.6, 0.2), QPointF(1, 0.9)},
            shape.controlVals = {true, false, false, true};
        setCustomShape(*a, shape);
        a->setColor(values::stringFromColor(Qt::black));
        a->setOverlaycolor(values::stringFromColor(QColor(0, 121, 253)));
        a->setLinewidth(2.0f);
        const QImage image = draw(*a, {}, QStringLiteral("shape-") + kShapeNames[raw]);
        EXPECT_GT(inkedPixels(image, image.rect()), 100) << "kind " << raw;
    }
    for (int end = 0; end <= 8; ++end) {
        auto a = annotation(kinds::Line, {30, 40, 180, 80});
        auto shape = MyCustomShape::initWithShapeType(ShapeType::kLine, {30, 40, 180, 80});
        shape.points = {QPointF(40, 80), QPointF(200, 80)};
        shape.startType = end;
        shape.endType = end;
        shape.strokeSize = 4;
        setCustomShape(*a, shape);
        const QImage image = draw(*a, {}, QStringLiteral("line-end-") + kLineEndNames[end]);
        EXPECT_GT(inkedPixels(image, image.rect()), 300) << "end " << end;
    }
    auto dashed = annotation(kinds::Line, {30, 40, 180, 80});
    auto shape = MyCustomShape::initWithShapeType(ShapeType::kLine, {30, 40, 180, 80});
    shape.points = {QPointF(40, 110), QPointF(200, 50)};
    shape.startType = 2;
    shape.endType = 1;
    shape.lineType = 1;
    shape.strokeSize = 4;
    setCustomShape(*dashed, shape);
    dashed->setOverlaycolor(values::stringFromColor(Qt::darkMagenta));
    EXPECT_GT(inkedPixels(draw(*dashed, {}, "line-dashed"), QRect(0, 0, 240, 160)), 300);
}

TEST_F(DrawingGoldenTest, ImageStampAndTextBox)
{
    auto image = annotation(kinds::Stamp, {40, 30, 160, 100});
    // Quarters of four colours, so that a turned or mirrored picture shows.
    QImage picture(320, 200, QImage::Format_RGB32);
    {
        QPainter quarters(&picture);
        quarters.fillRect(0, 0, 160, 100, Qt::darkGreen);
        quarters.fillRect(160, 0, 160, 100, Qt::darkRed);
        quarters.fillRect(0, 100, 160, 100, Qt::darkBlue);
        quarters.fillRect(160, 100, 160, 100, Qt::darkYellow);
    }
    setImage(*image, picture);
    EXPECT_GT(inkedPixels(draw(*image, {}, "image"), QRect(40, 30, 160, 100)), 15000);

    auto stamp = annotation(kinds::CustomStamp, {30, 50, 180, 60});
    stamp->setCaption(QStringLiteral("Approved"));
    stamp->setBoxStyle(1);
    stamp->setFontSize(18.0f);
    EXPECT_GT(inkedPixels(draw(*stamp, {}, "stamp"), QRect(30, 50, 180, 60)), 500);

    auto box = annotation(kinds::FreeText, {20, 20, 200, 100});
    text::TextAttributes attributes;
    box->setContents(archivedAttributedText(text::AttributedString(QStringLiteral("A text box"), attributes)));
    box->setOverlaycolor(values::stringFromColor(QColor(255, 240, 200)));
    const QImage drawn = draw(*box, {}, "text-box");
    EXPECT_EQ(drawn.pixel(25, 25), qRgb(255, 255, 255)) << "the padding stays unfilled";
    EXPECT_NE(drawn.pixel(35, 100), qRgb(255, 255, 255)) << "the text area is filled";
}

TEST_F(DrawingGoldenTest, FormFieldsAndAMaskedPassword)
{
    struct Row {
        const char *name;
        QString field;
        int control;
    } rows[] = {{"text-field", kinds::WidgetText, -1}, {"push-button", kinds::WidgetButton, 0},
                {"radio", kinds::WidgetButton, 1},     {"check-box", kinds::WidgetButton, 2},
                {"combo-box", kinds::WidgetChoice, -1}};
    for (const Row &row : rows) {
        auto a = widget(row.field, row.control, QStringLiteral("Value"));
        a->setCaption(QStringLiteral("Caption"));
        a->setButtonWidgetState(1);
        a->setLocationOfText(2);
        EXPECT_GT(inkedPixels(draw(*a, {}, QString::fromLatin1(row.name)), QRect(20, 50, 200, 40)), 100) << row.name;
    }
    auto list = widget(kinds::WidgetChoice, -1, QString());
    list->setIsListChoice(true);
    list->setChoices(QStringLiteral("One%#&$Two%#&$Three"));
    list->setBoundh(70.0f);
    draw(*list, {}, "list-box");

    auto password = widget(kinds::WidgetText, -1, QStringLiteral("secret"));
    password->setIsPasswordField(true);
    auto dots = widget(kinds::WidgetText, -1, QString(6, QChar(0x2022)));
    const QImage masked = draw(*password, {}, "password");
    EXPECT_EQ(masked, draw(*dots)) << "the value is drawn as dots";
    EXPECT_NE(masked, draw(*widget(kinds::WidgetText, -1, QStringLiteral("secret"))));

    auto live = widget(kinds::WidgetText, -1, QStringLiteral("secret"));
    EXPECT_EQ(inkedPixels(draw(*live, DrawOptions{false, true, 0, {}}), QRect(0, 0, 240, 160)), 0)
        << "live fields leave box and value to their views";
}

TEST_F(DrawingGoldenTest, FlashCardFrontAndBack)
{
    auto card = make<persistence::AnnotationGroup>();
    card->setIsFlashCard(true);
    text::TextAttributes attributes;
    card->setFrontTextData(archivedAttributedText(text::AttributedString(QStringLiteral("Front side"), attributes)));
    card->setBackTextData(archivedAttributedText(text::AttributedString(QStringLiteral("Back side"), attributes)));
    EXPECT_EQ(frontText(*card).string(), QStringLiteral("Front side"));
    EXPECT_EQ(backText(*card).string(), QStringLiteral("Back side"));
    // A member drawn on each side's page picture.
    auto front = annotation(kinds::FreeText, {20, 20, 200, 100}, 0, card);
    front->setContents(card->frontTextData());
    front->setOverlaycolor(values::stringFromColor(QColor(255, 250, 180)));
    auto back = annotation(kinds::FreeText, {20, 20, 200, 100}, 0, card);
    back->setContents(card->backTextData());
    back->setOverlaycolor(values::stringFromColor(QColor(200, 240, 255)));
    EXPECT_NE(draw(*front, {}, "flash-card-front"), draw(*back, {}, "flash-card-back"));
}

TEST_F(DrawingGoldenTest, PageOffsetAndRotation)
{
    auto a = annotation(kinds::Square, {50, 850, 20, 20});
    setCustomShape(*a, MyCustomShape::initWithShapeType(ShapeType::kRectangle, {50, 850, 20, 20}));
    a->setOverlaycolor(values::stringFromColor(Qt::black));
    const QImage offset = draw(*a, DrawOptions{false, false, 800, {}});
    EXPECT_NE(offset.pixel(60, 60), qRgb(255, 255, 255)) << "drawn 800 points higher";
    a->setRotateAngle(90.0f);
    const QImage turned = draw(*a, DrawOptions{false, false, 800, {}});
    EXPECT_NE(turned.pixel(40, 60), qRgb(255, 255, 255)) << "turned about the top-left corner";
    EXPECT_EQ(turned.pixel(60, 60), qRgb(255, 255, 255));
}
