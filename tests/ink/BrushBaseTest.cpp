/*
 * Checks a brush's defaults, presets, equality and opacity, then the icon that previews it. The
 * icon tests do not compare whole pictures: they render at a known scale and look at single
 * pixels, or count those of a colour class within a rectangle. Positions are given in points and
 * scaled to pixels, so they read the same at any scale. The colour classes leave gaps between
 * them, which lets blended edge pixels count as neither light nor dark.
 */
#include "ink/BrushBase.h"
#include "Screenshot.h"

#include <QSizeF>

#include <functional>

#include <gtest/gtest.h>

using ink::BrushBase;
using ink::UseType;
using values::BrushName;

namespace {

// Each channel may be off by up to 39, which lets slight blending through. The pixel must also be
// nearly opaque, so clear background never counts, even for a dark ink.
bool isInk(QRgb pixel, const QColor &ink)
{
    return std::abs(qRed(pixel) - ink.red()) < 40 && std::abs(qGreen(pixel) - ink.green()) < 40 &&
           std::abs(qBlue(pixel) - ink.blue()) < 40 && qAlpha(pixel) > 200;
}

// All three channels must be high: the yellow (255, 255, 100) and the red (220, 0, 0) used below
// are not light.
bool isLight(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

bool isDark(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Pixels of the icon inside the square (x, y, side, side) of points that pass `test`.
int countIn(const QImage &icon, const QRectF &points, const std::function<bool(QRgb)> &test)
{
    // The rectangle is rounded outward to whole pixels and clipped to the image, so one outside it
    // counts 0. At scale 4 the square (9, 9, 12, 12) becomes 48 x 48 pixels starting at 36.
    const double scale = icon.devicePixelRatio();
    const QRect area = QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect() & icon.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(icon.pixel(x, y)) ? 1 : 0;
    return count;
}

}  // namespace

TEST(BrushBaseTest, DefaultsPresetsIdentityAndOpacity)
{
    const ink::BrushBase plain;
    EXPECT_EQ(plain.name, values::BrushName::FountainPen);
    EXPECT_EQ(plain.color.alpha(), 0);
    EXPECT_EQ(plain.defaultBrushSize, 10);
    EXPECT_TRUE(plain.splinePoints.isEmpty());
    EXPECT_EQ(ink::BrushBase::penPreset("_First")->customname, "Pen_First");
    EXPECT_EQ(ink::BrushBase::penPreset("")->customname, "Pen");

    ink::BrushBase named;
    named.recordName = "BrushStyle.1";
    ink::BrushBase other;
    // The sizes now differ, 99 against 10, and the brushes must still be equal: this setting takes
    // no part in the comparison.
    other.defaultBrushSize = 99;
    EXPECT_TRUE(plain == other) << "two absent record names are equal";
    EXPECT_FALSE(plain == named);

    ink::BrushBase force;
    force.opacityMode = ink::UseType::UseForce;
    force.brushOpacity = 1;
    struct Row {
        bool stylus;
        ink::UseType mode;
        double force, opacity;
    } rows[] = {{true, ink::UseType::UseForce, 0.2, 0.1},
                {true, ink::UseType::UseForce, 6, 1.0},
                {true, ink::UseType::UseForce, 2.5, 0.5},
                {true, ink::UseType::Fixed, 2.5, 0.3},
                {false, ink::UseType::UseForce, 2.5, 0.3}};
    // With a stylus in force mode the rows follow force / 5 held between 0.1 and 1: 2.5 gives 0.5,
    // 0.2 would give 0.04 and is raised to 0.1, 6 would give 1.2 and is cut to 1. Fixed mode, or
    // input without a stylus, gives 0.3 at the same force of 2.5.
    for (const Row &row : rows) {
        force.opacityMode = row.mode;
        EXPECT_NEAR(force.sampleOpacity(row.stylus, row.force), row.opacity, 1e-12);
    }
    EXPECT_FALSE(ink::useTypeFromRawValue(6));
}

TEST(BrushPreviewIconTest, IsASquareOfTheSmallerSideAtTheScale)
{
    const QImage icon = BrushBase::penPreset(QString())->previewIcon(QSizeF(40, 30), 2);
    // The smaller side, 30 points, times the scale 2 gives 60 pixels.
    EXPECT_EQ(icon.size(), QSize(60, 60));
    EXPECT_EQ(icon.devicePixelRatio(), 2);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "outside the ring stays clear";
    // A side or scale of zero, or a size too large to draw, has to give a null image.
    EXPECT_TRUE(BrushBase().previewIcon(QSizeF(0, 30), 2).isNull());
    EXPECT_TRUE(BrushBase().previewIcon(QSizeF(30, 30), 0).isNull());
    EXPECT_TRUE(BrushBase().previewIcon(QSizeF(1e12, 1e12), 2).isNull()) << "no side beyond 4096 pixels";
}

TEST(BrushPreviewIconTest, ShowsADotOfTheWidthAndTheWidthOnceItFillsTheIcon)
{
    // Icons of side 30: the dot is at most 28 points wide, and the number shows from a width of 25.
    const QColor red(220, 0, 0);
    struct Row {
        const char *why;
        double width;
        QList<double> inkAt;    // distances left of the centre, along the middle row, in points
        QList<double> clearAt;  // white fill there
        bool number;
    } rows[] = {{"a thin pen shows its width as a dot", 10, {4}, {6.5, 11}, false},
                {"a dot of the icon's inner size carries the number", 28, {11, 13}, {}, true},
                {"a wider brush keeps the dot at s - 2 and shows its true width", 60, {11, 13}, {}, true}};
    // The squares searched for the number lie wholly inside the dot, so white in them can only be
    // text. Corners of the 6 point square are about 4.2 from the centre, within the thin dot's
    // radius of 5; those of the 12 point square are about 8.5 away, within 14.
    for (const Row &row : rows) {
        auto pen = BrushBase::penPreset(QString());
        pen->color = red;
        pen->defaultBrushSize = row.width;
        const QImage icon = pen->previewIcon(QSizeF(40, 30), 4);
        testsupport::saveImage(icon, QStringLiteral("brush-icon-pen-%1").arg(row.width));
        // The centre is at 15 points, pixel 60. For the dot of width 10, d = 4 reads pixel 44
        // inside the radius of 5, and d = 6.5 reads pixel 34 outside it. The wide dots are read at
        // 11 and 13, out near the rim and away from the digits.
        for (double d : row.inkAt)
            EXPECT_TRUE(isInk(icon.pixel(int((15 - d) * 4), 60), red)) << row.why << ", at " << d;
        for (double d : row.clearAt)
            EXPECT_TRUE(isLight(icon.pixel(int((15 - d) * 4), 60))) << row.why << ", at " << d;
        // The number is written in white (red is dark) over the dot's middle.
        if (row.number)
            EXPECT_GT(countIn(icon, QRectF(9, 9, 12, 12), isLight), 20) << row.why;
        else
            EXPECT_EQ(countIn(icon, QRectF(12, 12, 6, 6), isLight), 0) << row.why;
    }
}

TEST(BrushPreviewIconTest, TextHighlighterLabelContrastsWithItsInk)
{
    auto highlighter = BrushBase::highlighterTextPreset(QString());
    const QRectF middle(7, 10, 16, 10);
    const QImage yellow = highlighter->previewIcon(QSizeF(30, 30), 4);
    testsupport::saveImage(yellow, QStringLiteral("brush-icon-text-highlighter"));
    EXPECT_GT(countIn(yellow, middle, isDark), 10) << "black text on yellow";
    // This patch ends at x = 5, left of `middle`, which starts at 7, so the label cannot hide the
    // fill.
    EXPECT_GT(countIn(yellow, QRectF(3, 14, 2, 2), [](QRgb p) { return isInk(p, QColor(255, 255, 100)); }), 0)
        << "a highlighter's ring is filled with its ink";

    // This ink's blue of 120 is above the dark limit of 60, so the fill itself never counts as
    // dark and any dark pixel found would be black text.
    highlighter->color = QColor(0, 0, 120);
    const QImage blue = highlighter->previewIcon(QSizeF(30, 30), 4);
    EXPECT_GT(countIn(blue, middle, isLight), 10) << "white text on dark blue";
    EXPECT_EQ(countIn(blue, middle, isDark), 0);
}

TEST(BrushPreviewIconTest, ConnectorShowsItsSampleLineAndEndMarks)
{
    BrushBase connector;
    connector.name = values::BrushName::Connector;
    connector.color = QColor(0, 0, 200);
    const auto inkIn = [&](const QImage &icon, const QRectF &area) {
        return countIn(icon, area, [&](QRgb p) { return isInk(p, connector.color); });
    };
    const QImage solid = connector.previewIcon(QSizeF(40, 40), 2);
    // The strip is 48 x 6 pixels at scale 2. More than 192 of those 288 must be ink, which is over
    // four full rows.
    EXPECT_GT(inkIn(solid, QRectF(8, 18.5, 24, 3)), 24 * 2 * 4) << "a solid line through the middle";
    EXPECT_EQ(inkIn(solid, QRectF(3, 13, 3, 3)), 0) << "no end mark";

    connector.connectorType = 1;
    const QImage dashed = connector.previewIcon(QSizeF(40, 40), 2);
    // A strip one point high stays within the line's thickness, so what is missing from it is gaps
    // between dashes and not the line's edge.
    EXPECT_LT(inkIn(dashed, QRectF(8, 19.5, 24, 1)), inkIn(solid, QRectF(8, 19.5, 24, 1)) * 3 / 4)
        << "dashes leave gaps";

    // Back to the solid line, so that the end marks are the one difference from the first icon.
    connector.connectorType = 0;
    connector.connectorEndType = 3;
    const QImage marked = connector.previewIcon(QSizeF(40, 40), 2);
    testsupport::saveImage(dashed, QStringLiteral("brush-icon-dashed-connector"));
    testsupport::saveImage(marked, QStringLiteral("brush-icon-connector-ends"));
    // Both strips lie outside the band from 18.5 to 21.5 that was searched for the line, so ink in
    // them belongs to the marks.
    EXPECT_GT(inkIn(marked, QRectF(5, 15.5, 6, 2)), 0) << "a mark at the start, 5 points above the line";
    EXPECT_GT(inkIn(marked, QRectF(29, 22.5, 6, 2)), 0) << "and one at the end, below it";
}
