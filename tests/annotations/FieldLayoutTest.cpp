/*
 * Checks the geometry of form fields as numbers, without painting anything. The first test runs a
 * table of field sizes through buttonWidgetLayout and looks at the button's box and its caption.
 * The second builds looks with lookOfSize and asks the inset, frame, line and arrow functions for
 * their measures. The expected figures belong to DejaVu Sans, mostly at 12 points.
 */
#include "annotations/FormFieldPainting.h"
#include "forms/WidgetLayout.h"
#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace annotations;

namespace {

const QString kFieldFont = QStringLiteral("DejaVu Sans");

FormFieldLook lookOfSize(double fontSize)
{
    FormFieldLook l;
    l.fontName = kFieldFont;
    l.font = forms::fieldFont(kFieldFont, fontSize);
    l.fontSize = fontSize;
    return l;
}

}  // namespace

TEST(FieldLayoutTest, CheckBoxesGrowWithTheirFieldButFitIt)
{
    // Qt would quietly substitute another font, whose line height could differ, so the test stops
    // at once if this one is missing.
    ASSERT_TRUE(QFontDatabase::hasFamily(kFieldFont));
    const double line = text::pageFontMetrics(forms::fieldFont(kFieldFont, 12)).height();
    // With a caption beside it the side is 0.6 of the height, but not under a line height nor over
    // the field: 40 gives 24, 22 gives 13.2 and is raised to the line of about 14, 10 is held at
    // 10.
    struct Row {
        const char *name;
        QString caption;
        int location;
        QSizeF size;
        double side;
    } rows[] = {
        {"beside the caption in a tall field: 0.6 of the height", "Caption", 2, {200, 40}, 24},
        {"a low field keeps a box of a line height", "Caption", 2, {200, 22}, line},
        {"a field lower than a line: the box fits it", "Caption", 3, {200, 10}, 10},
        {"above the caption: the room left under it", "Caption", 0, {100, 80}, 0.6 * (80 - line - 2.4)},
        {"without a caption the box fills the smaller side", "", 2, {50, 30}, 30},
    };
    for (const Row &row : rows) {
        const auto layout = forms::buttonWidgetLayout(row.caption, kFieldFont, 12, row.location, row.size);
        EXPECT_NEAR(layout.side, row.side, 0.01) << row.name;
        const QRectF field(QPointF(0, 0), row.size);
        // The margin of 0.01 lets a box that fills the field exactly pass in spite of rounding.
        EXPECT_TRUE(field.adjusted(-0.01, -0.01, 0.01, 0.01).contains(layout.box)) << row.name;
        EXPECT_FALSE(layout.box.intersects(layout.caption)) << row.name;
    }
}

TEST(FieldLayoutTest, TextKeepsClearOfCaptionsBordersAndArrows)
{
    const FormFieldLook l12 = lookOfSize(12);
    // A quarter of the font size: 12 gives 3, while 4 would give 1 and is raised to 2.
    EXPECT_DOUBLE_EQ(fieldTextInset(l12), 3);
    EXPECT_DOUBLE_EQ(fieldTextInset(lookOfSize(4)), 2) << "never closer than 2 points";

    FormFieldLook captioned = l12;
    captioned.caption = QStringLiteral("Name");
    const TextFieldFrames frames = textFieldFrames(captioned, QRectF(10, 20, 200, 30));
    EXPECT_NEAR(frames.box.left() - frames.caption.right(), 6, 0.01) << "half the font size between them";
    EXPECT_EQ(frames.box.right(), 210);
    const QRectF line = fieldLineRect(captioned, frames.box);
    EXPECT_DOUBLE_EQ(line.left() - frames.box.left(), 3);
    EXPECT_DOUBLE_EQ(frames.box.right() - line.right(), 3);

    captioned.includeText = false;
    EXPECT_EQ(textFieldFrames(captioned, QRectF(10, 20, 200, 30)).box, QRectF(10, 20, 200, 30))
        << "a caption that is not shown takes no room";

    // 0.4 of a height of 40 is 16. At 14 that would be 5.6, so the font's 9.6 wins; at 8 the limit
    // is 0.8 of the height, 6.4.
    EXPECT_DOUBLE_EQ(comboArrowSize(l12, QRectF(0, 0, 200, 40)), 16) << "grows with the field";
    EXPECT_DOUBLE_EQ(comboArrowSize(l12, QRectF(0, 0, 200, 14)), 0.8 * 12) << "at least 0.8 of the font size";
    EXPECT_DOUBLE_EQ(comboArrowSize(l12, QRectF(0, 0, 200, 8)), 6.4) << "never taller than the field allows";
}
