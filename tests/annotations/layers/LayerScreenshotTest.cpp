/*
 * Puts one page of annotations of many kinds into a scene and saves a picture of it for each
 * theme. Each record is filled in, attached to its own layer, and the layer's back item, main item
 * and view are added where they exist. The image needs an extra round: one drawing starts the tile
 * cut, and the test waits for the tiles before the final pictures. Only attaching, cutting and
 * saving are asserted; how the page looks is left to whoever opens the pictures.
 */
#include "LayerFixture.h"

#include "Screenshot.h"
#include "annotations/AnnotationValues.h"
#include "annotations/ImageData.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WorkScheduler.h"

#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QPainter>
#include <QtMath>

using namespace annotations;

namespace {

QString colour(const QColor &c)
{
    return values::stringFromColor(c);
}

QImage landscape(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(90, 160, 230));
    sky.setColorAt(1, QColor(220, 240, 255));
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 210, 60));
    painter.setPen(Qt::NoPen);
    // Every position is a fraction of the size, so the scene keeps its composition at other sizes.
    // At 1200 × 900 the sun is centred at (900, 270) with a radius of 135.
    painter.drawEllipse(QPointF(width * 0.75, height * 0.3), height * 0.15, height * 0.15);
    QPainterPath hills;
    hills.moveTo(0, height);
    hills.cubicTo(width * 0.3, height * 0.4, width * 0.6, height * 0.9, width, height * 0.55);
    hills.lineTo(width, height);
    hills.closeSubpath();
    painter.fillPath(hills, QColor(60, 140, 70));
    return picture;
}

}  // namespace

class LayerScreenshotTest : public LayerFixture {
public:
    void SetUp() override
    {
        LayerFixture::SetUp();
        defaults =
            std::make_unique<foundation::UserDefaults>(QStringLiteral("tiles"), dir.filePath("defaults"));
        cache = std::make_unique<TileCache>(dir.filePath("caches"), *defaults);
        cutter = std::make_unique<ImageTileCutter>(*cache, &scheduler);
    }
    void TearDown() override
    {
        // Layers hold pointers to the cutter and the host, so they go before either does. The
        // cutter then finishes its running work before the base clears the scene and the stores.
        layers.clear();
        cutter->waitForDone();
        cutter.reset();
        LayerFixture::TearDown();
    }
    void show(const std::shared_ptr<persistence::Annotation> &record)
    {
        LayerEnvironment e = environment();
        e.tileCache = cache.get();
        e.tileCutter = cutter.get();
        auto layer = std::make_unique<IAnnotLayer>(e);
        // A failed assertion here leaves only this helper; the test body carries on with the next
        // record and is still reported as failed.
        ASSERT_TRUE(layer->attachMediaOrCoverView(record, false, 2)) << record->type()->toStdString();
        if (layer->backlayer())
            scene.addItem(layer->backlayer());
        if (layer->layer())
            scene.addItem(layer->layer());
        if (layer->view()) {
            scene.addItem(layer->view());
            // Lifts the view, such as a form field or text box, above layers added later, which
            // would otherwise cover it where they overlap.
            layer->view()->setZValue(1e9);
        }
        layers.push_back(std::move(layer));
    }
    std::shared_ptr<persistence::Annotation> shape(const QString &type, ShapeType kind, const QRectF &rect)
    {
        auto a = annotation(type, rect);
        // The shape model gets the same rectangle as the record, so outline and bounds agree.
        auto model = MyCustomShape::initWithShapeType(kind, rect);
        setCustomShape(*a, model);
        return a;
    }
    std::shared_ptr<persistence::Annotation> widget(const QString &fieldType, const QRectF &rect)
    {
        auto a = annotation(kinds::Widget, rect);
        a->setWidgetFieldType(fieldType);
        a->setLinewidth(1);
        return a;
    }

    foundation::WorkScheduler scheduler;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<TileCache> cache;
    std::unique_ptr<ImageTileCutter> cutter;
    std::vector<std::unique_ptr<IAnnotLayer>> layers;
};

TEST_F(LayerScreenshotTest, LayersOfEveryKindOnAPage)
{
    auto *page = scene.addRect(QRectF(0, 0, 612, 560), QPen(QColor(180, 180, 180)), QBrush(Qt::white));
    page->setZValue(-1e12);

    // Ink: a drawn stroke and a PDF ink path.
    QList<ink::LinePoint> points;
    // The 41 points run from x 0 to 160 and swing between y 10 and 50, with sizes cycling from 2
    // to 8. With half the largest size, 4, added at the edges, the stroke still fits the record's
    // 170 × 60.
    for (int i = 0; i <= 40; ++i) {
        ink::LinePoint p;
        p.x = p.avx = i * 4.0;
        p.y = p.avy = 30 + 20 * std::sin(i / 5.0);
        p.size = p.avsize = 2 + i % 7;
        points.append(p);
    }
    auto stroke = annotation(kinds::BeautyInk, {30, 20, 170, 60});
    stroke->setDrawpaths(values::dataFromFloatArray(ink::outlineListFromPoints(points)));
    stroke->setColor(colour(QColor(30, 80, 200)));
    show(stroke);

    // Shapes, one turned and one scaled.
    auto square = shape(kinds::Square, ShapeType::kRectangle, {230, 20, 110, 70});
    square->setColor(colour(QColor(200, 40, 40)));
    square->setOverlaycolor(colour(QColor(255, 200, 200, 160)));
    square->setLinewidth(3);
    show(square);
    auto circle = shape(kinds::Circle, ShapeType::kCircle, {370, 20, 90, 70});
    circle->setColor(colour(QColor(20, 130, 60)));
    circle->setLinewidth(4);
    circle->setRotateAngle(20);
    show(circle);
    auto line = shape(kinds::Line, ShapeType::kLine, {480, 20, 100, 70});
    // This is a copy of the decoded model, so the changed line end has to be written back to the
    // record before it counts.
    auto arrow = *customShape(*line);
    arrow.endType = 1;
    setCustomShape(*line, arrow);
    line->setColor(colour(QColor(120, 60, 160)));
    line->setLinewidth(3);
    show(line);
    auto triangle = shape(kinds::Triangle, ShapeType::kTriangle, {30, 110, 80, 70});
    triangle->setColor(colour(Qt::black));
    triangle->setOverlaycolor(colour(QColor(255, 230, 120)));
    // The record's width stays 80; the layer's content is laid out 80 / 1.5, about 53 points wide,
    // and stretched to fill it.
    triangle->setScalex(1.5);
    show(triangle);
    auto bubble = shape(kinds::Bubble, ShapeType::kBubble, {180, 110, 130, 70});
    bubble->setColor(colour(QColor(0, 110, 200)));
    bubble->setOverlaycolor(colour(QColor(220, 240, 255)));
    bubble->setLinewidth(2);
    show(bubble);

    // A custom stamp, an image from its tiles, a covered group.
    auto stamp = annotation(kinds::CustomStamp, {340, 120, 120, 40});
    stamp->setCaption(QStringLiteral("Approved"));
    stamp->setRotateAngle(-12);
    show(stamp);
    auto image = annotation(kinds::Stamp, {470, 110, 120, 90});
    // Pixels and record are both 4:3, so nothing is distorted. With steps of 504 pixels the
    // picture needs three columns, the last 192 pixels wide, and two rows.
    setImage(*image, landscape(1200, 900));
    save();
    show(image);
    {
        // The first drawing asks for the tiles.
        QImage first(640, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&first);
        scene.render(&painter);
    }
    // Without this wait the saved pictures could show the thumbnail or the tiles, depending on how
    // fast the cut runs.
    ASSERT_TRUE(test::spinUntil([&] { return cache->hasCurrentImageTiles(*imageTileSnapshot(*image)); }));

    // A text box with a background colour.
    auto box = annotation(kinds::FreeText, {30, 220, 230, 60});
    text::TextAttributes attributes;
    text::Font font;
    font.pointSize = 16;
    attributes.font = font;
    attributes.foregroundColor = QColor(40, 40, 40);
    box->setContents(archivedAttributedText(
        text::AttributedString(QStringLiteral("A text box on the page, wrapped to its width."), attributes)));
    box->setOverlaycolor(colour(QColor(255, 250, 200)));
    show(box);

    // Form fields: text with caption, password, comb, check box, radios, drop-down and list.
    auto name = widget(kinds::WidgetText, {300, 220, 280, 24});
    name->setCaption(QStringLiteral("Name"));
    name->setWidgetStringValue(QStringLiteral("Ada Lovelace"));
    show(name);
    auto password = widget(kinds::WidgetText, {300, 255, 280, 24});
    password->setCaption(QStringLiteral("Password"));
    password->setWidgetStringValue(QStringLiteral("never shown"));
    password->setIsPasswordField(true);
    show(password);
    auto comb = widget(kinds::WidgetText, {300, 290, 160, 24});
    // Four characters in a comb of six leave the last two cells empty, so the picture also shows
    // unfilled cells.
    comb->setMaximumLength(6);
    comb->setHasComb(true);
    comb->setWidgetStringValue(QStringLiteral("12AB"));
    show(comb);
    auto check = widget(kinds::WidgetButton, {30, 320, 140, 24});
    // The control type selects the button: 2 is a check box, 1 a radio button and 0 a push button,
    // as the fields below use it. State 1 means switched on.
    check->setWidgetControlType(2);
    check->setCaption(QStringLiteral("Subscribe"));
    check->setLocationOfText(2);
    check->setButtonWidgetState(1);
    show(check);
    for (int i = 0; i < 2; ++i) {
        // The literal 30.0 makes the sum a double; an int computed from i would be a narrowing
        // conversion inside braces and would not compile. The two radios share a field name, and
        // only the first is on.
        auto radio = widget(kinds::WidgetButton, {30.0 + 110 * i, 355, 100, 24});
        radio->setWidgetControlType(1);
        radio->setFieldName(QStringLiteral("size"));
        radio->setCaption(i ? QStringLiteral("Large") : QStringLiteral("Small"));
        radio->setLocationOfText(2);
        radio->setButtonWidgetState(i == 0 ? 1 : 0);
        show(radio);
    }
    auto push = widget(kinds::WidgetButton, {30, 395, 120, 28});
    push->setWidgetControlType(0);
    push->setCaption(QStringLiteral("Submit"));
    push->setOverlaycolor(colour(QColor(200, 220, 255)));
    show(push);
    auto drop = widget(kinds::WidgetChoice, {300, 330, 200, 24});
    // The choices are one string with %#&$ between entries, here red, green and blue. The field's
    // value has to match an entry exactly to count as chosen.
    drop->setChoices(QStringLiteral("red%#&$green%#&$blue"));
    drop->setWidgetStringValue(QStringLiteral("green"));
    show(drop);
    auto list = widget(kinds::WidgetChoice, {300, 365, 200, 70});
    list->setChoices(QStringLiteral("one%#&$two%#&$three%#&$four"));
    list->setWidgetStringValue(QStringLiteral("two"));
    list->setIsListChoice(true);
    show(list);

    // Groups are not annotations, so show cannot take this one; its bounds are set by hand and its
    // layer is attached directly, then kept in layers until teardown.
    auto covered = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    covered->setIsCovered(true);
    covered->setBoundx1(30);
    covered->setBoundy1(450);
    covered->setBoundw(180);
    covered->setBoundh(90);
    layers.push_back(std::make_unique<IAnnotLayer>(environment()));
    ASSERT_TRUE(layers.back()->attachMediaOrCoverView(covered, false, 2));
    scene.addItem(layers.back()->layer());

    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        // A new view for each theme takes the current palette for its background, while the scene
        // and its items are shared. The scene rectangle leaves 10 points around the 612 × 560
        // page, so that background is visible.
        QGraphicsView view(&scene);
        view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        view.setSceneRect(QRectF(-10, -10, 632, 580));
        view.resize(660, 610);
        view.setBackgroundBrush(view.palette().window());
        view.show();
        // An empty result means that nothing was saved; the theme in the name keeps one picture
        // from replacing another.
        EXPECT_FALSE(
            testsupport::saveScreenshot(&view, QStringLiteral("annotation_layers_") + theme).isEmpty());
    });
}
