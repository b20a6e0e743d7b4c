#include "AnnotationFixture.h"

#include "FontMeasures.h"
#include "GoldenFixtures.h"
#include "GoldenImage.h"
#include "InkBounds.h"
#include "annotations/DrawInContext.h"
#include "annotations/StampLook.h"
#include "platform/text/PageTextDrawing.h"
#include "forms/StampPath.h"
#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>
#include <QPainter>

using namespace annotations;

namespace {

// Stamp pictures are drawn at four pixels per page unit, so that a unit's worth of error shows.
constexpr double kStampScale = 4;

QImage stampPicture(const persistence::Annotation &a)
{
    QImage image(QSize(150, 64) * int(kStampScale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kStampScale, kStampScale);
    drawInContext(a, painter, {});
    painter.end();
    return image;
}

// The bounds of the pixels covered at least half by the stamp's colour (its red is 50 of 255; the tinted
// inside has 214), in page units.
QRectF strongInkBounds(const QImage &image)
{
    return testsupport::inkBounds(image, kStampScale, [](QRgb pixel) { return qRed(pixel) < 153; });
}

}  // namespace

class StampLookTest : public AnnotationFixture {
public:
    void SetUp() override
    {
        AnnotationFixture::SetUp();
        ASSERT_TRUE(QFontDatabase::hasFamily(goldens::kTestFont)) << "scripts/bootstrap installs fonts-dejavu-core";
        QFont::insertSubstitution(QStringLiteral("Helvetica"), goldens::kTestFont);
    }
    void TearDown() override
    {
        QFont::removeSubstitutions(QStringLiteral("Helvetica"));
        AnnotationFixture::TearDown();
    }

    std::shared_ptr<persistence::Annotation> stamp(const QString &caption, int boxStyle, bool capitalized,
                                                   double fontSize, const QSizeF &extent)
    {
        auto a = annotation(kinds::CustomStamp, QRectF(QPointF(10, 10), extent));
        a->setCaption(caption);
        a->setBoxStyle(boxStyle);
        a->setCapitalized(capitalized);
        a->setFontSize(float(fontSize));
        return a;
    }
};

TEST_F(StampLookTest, OutlineHeightFollowsTheCaptionsLineHeightInPageUnits)
{
    struct Row {
        const char *reason;
        QString caption;
        std::optional<int> boxStyle;
        double fontSize;
    };
    const Row rows[] = {
        {"the default size in a rounded box", QStringLiteral("Approved"), 0, 12},
        {"a small size, as a stamp added at a high zoom gets", QStringLiteral("Draft"), std::nullopt, 12 / 1.37},
        {"a large tag", QStringLiteral("OK"), 1, 36},
        {"a mirrored tag", QStringLiteral("Received"), 2, 18},
        {"a missing caption is measured as AAA", QString(), 0, 20},
    };
    const double factor = testsupport::designLineHeightFactor(QStringLiteral("DejaVu Sans"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason);
        const forms::StampPath stamp = forms::makeStampPath(
            row.caption.isNull() ? std::nullopt : std::optional<QString>(row.caption), row.boxStyle, std::nullopt,
            std::nullopt, row.fontSize);
        const QRectF b = stamp.path.boundingRect();
        const double height = b.bottom() + b.top();
        // The line height of the caption at the font size in page units, plus the font size around it; Qt
        // rounds ascent and descent to whole units.
        EXPECT_NEAR(height, row.fontSize * factor + row.fontSize, 1.0);
        EXPECT_NEAR(height - row.fontSize, text::pageFontMetrics(forms::stampFont(row.fontSize)).height(), 1e-9);
        const QString measured = forms::stampMeasuredText(row.caption.isNull() ? std::nullopt
                                                                               : std::optional<QString>(row.caption),
                                                          std::nullopt);
        const double tag = row.boxStyle == 1 || row.boxStyle == 2 ? row.fontSize : 0;
        EXPECT_NEAR(b.right() + b.left(),
                    text::pageTextAdvance(forms::stampFont(row.fontSize), measured) + row.fontSize + tag, 1e-9);
    }
}

// Extents stored by the earlier sizing, which measured captions at the screen's 96 dots per inch: the
// outline then was a third larger than the caption's page size asks for. Their drawings by that sizing are
// the reference pictures.
TEST_F(StampLookTest, StampsStoredByTheEarlierSizingLookAsBefore)
{
    struct Row {
        QString name;
        QString caption;
        int boxStyle;
        bool capitalized;
        double fontSize;
        QSizeF extent;
    };
    const Row rows[] = {
        {"stamp-stored-approved", QStringLiteral("Approved"), 1, true, 12, {121.875, 30.640625}},
        {"stamp-stored-draft", QStringLiteral("Draft"), 0, false, 12 / 1.37, {43.6653741, 22.7278741}},
        {"stamp-stored-ok", QStringLiteral("OK"), 2, true, 18, {74.984375, 45.9375}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const auto a = stamp(row.caption, row.boxStyle, row.capitalized, row.fontSize, row.extent);
        const QImage now = stampPicture(*a);
        // Read as it is, never rewritten with the drawing goldens: the earlier code drew it.
        QImage before(QStringLiteral(INKWARDEN_GOLDEN_DIR "/") + row.name + QStringLiteral(".png"));
        ASSERT_FALSE(before.isNull());
        before = before.convertToFormat(now.format());
        // The caption's glyph edges may differ by a fraction of a unit (the earlier drawing hinted its
        // glyphs for the screen); the outline may not differ at all.
        EXPECT_TRUE(goldens::matchesPicture(now, before, row.name, {40, 0.012}));
        const QRectF body = QRectF(QPointF(10, 10), row.extent).adjusted(row.fontSize / 2, row.fontSize / 2,
                                                                         -row.fontSize / 2, -row.fontSize / 2);
        const auto withoutCaption = [&](QImage image) {
            QPainter painter(&image);
            painter.scale(kStampScale, kStampScale);
            painter.fillRect(body, Qt::black);
            return image;
        };
        EXPECT_TRUE(
            goldens::matchesPicture(withoutCaption(now), withoutCaption(before), row.name + "-outline", {2, 0}));
    }
}

TEST_F(StampLookTest, NewStampsAreSizedFromTheirCaptionAsPageText)
{
    const double f = 12;
    const QRectF outline =
        forms::makeStampPath(QStringLiteral("Text"), 0, true, std::nullopt, f).path.boundingRect();
    const auto a = stamp(QStringLiteral("Text"), 0, true, f,
                         QSizeF(outline.right() + outline.left(), outline.bottom() + outline.top()));
    const StampLook look = stampLook(a->caption(), std::nullopt, true, 0, f,
                                     QSizeF(a->boundw().value_or(0), a->boundh().value_or(0)));
    EXPECT_NEAR(look.captionSize, f, 1e-4) << "a stamp sized from its caption draws it at its own size";
    EXPECT_NEAR(look.outline.boundingRect().width(), outline.width(), 1e-4);

    // The capitals (flat letters, so that no overshoot counts) are as high as the font's capitals at 12 units.
    QFont large = forms::stampFont(1);
    large.setPixelSize(1000);
    QPainterPath capital;
    capital.addText(0, 0, large, QStringLiteral("H"));
    const double capHeight = capital.boundingRect().height() * f / 1000;
    // The strongest ink is the border and the caption: the caption is what lies inside the border.
    const QImage picture = stampPicture(*a);
    const QRectF inside = outline.translated(10, 10).adjusted(2.5, 2.5, -2.5, -2.5);
    const QImage body = picture.copy(QRectF(inside.topLeft() * kStampScale, inside.size() * kStampScale).toRect());
    const QRectF caption = strongInkBounds(body);
    EXPECT_NEAR(caption.height(), capHeight, 0.5) << "capitals of a 12-point caption are 12-unit capitals";
}

TEST_F(StampLookTest, AStoredExtentIsFilledWhateverTheCaptionMeasures)
{
    struct Row {
        const char *reason;
        QSizeF extent;
        double captionSize;
    };
    const double f = 12;
    const QFont font = forms::stampFont(f);
    const double line = text::pageFontMetrics(font).height();
    const double advance = text::pageTextAdvance(font, QStringLiteral("OK"));
    // Line heights may be rounded to whole units where widths are not: the height allows a unit of slack
    // for each of ascent and descent.
    const double slack = 2;
    const Row rows[] = {
        {"twice the height and ample width: the height decides", {advance * 4 + f, 2 * line + f},
         f * (2 * line + slack) / line},
        {"twice the height but half as wide again: the width decides", {advance * 1.5 + f, 2 * line + f}, 1.5 * f},
        {"a third larger, as stored while captions were measured at 96 dots per inch",
         {advance * 4 / 3 + f, line * 4 / 3 + f}, f * 4 / 3},
        {"the caption's own measure", {advance + f, line + f}, f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason);
        const StampLook look = stampLook(QStringLiteral("OK"), std::nullopt, true, 0, f, row.extent);
        EXPECT_NEAR(look.captionSize, row.captionSize, 1e-6);
        const QRectF b = look.outline.boundingRect();
        EXPECT_NEAR(b.right() + b.left(), row.extent.width(), 1e-9) << "the outline fills the stored extent";
        EXPECT_NEAR(b.bottom() + b.top(), row.extent.height(), 1e-9);
    }
    EXPECT_NEAR(stampLook(QStringLiteral("OK"), std::nullopt, true, 0, f, QSizeF()).captionSize, f, 0)
        << "an empty extent is measured from the caption";
}
