/*
 * Paints form fields on a small page of one strong colour and judges the result by counting
 * pixels, so no reference pictures are needed. A test sets up a look with lookOfKind, changes the
 * members it is about, and passes it to painted; pixelsNotPage then finds whatever was drawn, and
 * pixelsOf finds one exact colour. The last test paints nothing: it checks how a look is read from
 * a stored annotation. Areas and thresholds are tuned to 12 point text with rows about 14 points
 * high.
 */
#include "AnnotationFixture.h"

#include "annotations/FormFieldPainting.h"
#include "forms/WidgetLayout.h"
#include "platform/text/PageTextLayout.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace annotations;

namespace {

const QString kPaintingFont = QStringLiteral("DejaVu Sans");
const QColor kPage(250, 0, 0);  // stands for the page's own drawing under the field
// Compared for exact equality, so it has to match the colour that paintFormField gives the marked
// row; a change there must be repeated here.
const QColor kChosenRow(153, 193, 241);

FormFieldLook lookOfKind(WidgetFieldKind kind)
{
    FormFieldLook l;
    l.fieldKind = kind;
    l.fontName = kPaintingFont;
    l.font = forms::fieldFont(kPaintingFont, 12);
    l.fontSize = 12;
    return l;
}

// The field painted at R on a page coloured kPage.
QImage painted(const FormFieldLook &l, const QRectF &R, bool liveFields = false, bool markChosen = true)
{
    // The rectangles used by the tests must lie within these 200 by 200 pixels, because pixelColor
    // gives an invalid colour outside the image, and pixelsNotPage would count that as drawn.
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(kPage);
    QPainter painter(&image);
    paintFormField(painter, l, R, liveFields, markChosen);
    return image;
}

int pixelsNotPage(const QImage &image, const QRect &area)
{
    int count = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <=
    // here.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) != kPage;
    }
    return count;
}

int pixelsOf(const QImage &image, const QRect &area, const QColor &color)
{
    // Pixels blended at the edges of glyphs or lines do not equal the colour and are not counted,
    // so callers compare with a rough threshold instead of an exact area.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color;
    }
    return count;
}

}  // namespace

TEST(FormFieldPaintingTest, FieldsWithoutBackgroundLeaveThePageVisible)
{
    const QRectF R(20, 20, 160, 40);
    // Two pixels less on each side keep a border out of the count. What remains is 156 by 36, or
    // 5616 pixels.
    const QRect inside = R.toRect().adjusted(2, 2, -2, -2);
    const struct {
        const char *name;
        WidgetFieldKind kind;
        int controlType;
    } cases[] = {
        {"text", WidgetFieldKind::Text, -1},
        {"combo", WidgetFieldKind::Choice, -1},
        {"check box", WidgetFieldKind::Button, 2},
        {"push button", WidgetFieldKind::Button, 0},
    };
    for (const auto &c : cases) {
        FormFieldLook l = lookOfKind(c.kind);
        l.controlType = c.controlType;
        const QImage bare = painted(l, R);
        // At least 5054 of the 5616 pixels must still be page; the remaining tenth leaves room for
        // marks such as a box or an arrow.
        EXPECT_GT(pixelsOf(bare, inside, kPage), inside.width() * inside.height() * 9 / 10) << c.name;
        l.background = QColor(Qt::white);
        const QImage filled = painted(l, R);
        // A margin of 500 pixels shows that an area was filled, not that a few edge pixels
        // changed.
        EXPECT_LT(pixelsOf(filled, inside, kPage), pixelsOf(bare, inside, kPage) - 500) << c.name;
    }
}

TEST(FormFieldPaintingTest, PushButtonsShowTheirLabelNotTheirValue)
{
    FormFieldLook l = lookOfKind(WidgetFieldKind::Button);
    l.controlType = 0;
    // Wide letters, so that a value drawn by mistake would surely leave pixels in the middle.
    l.value = QStringLiteral("WWWWWWWW");
    l.hasValue = true;
    const QRectF R(20, 20, 160, 40);
    // Drawn well inside the button, so that its frame does not count as a label.
    const QRect middle = R.toRect().adjusted(6, 6, -6, -6);
    EXPECT_EQ(pixelsNotPage(painted(l, R), middle), 0) << "no label: the value is not drawn";
    l.caption = QStringLiteral("Send");
    EXPECT_GT(pixelsNotPage(painted(l, R), middle), 20);
}

TEST(FormFieldPaintingTest, ListBoxesStayInTheirRectangleAndShowTheChosenRow)
{
    FormFieldLook l = lookOfKind(WidgetFieldKind::Choice);
    l.isListChoice = true;
    for (int i = 0; i < 12; ++i)
        l.choices << QStringLiteral("Choice %1").arg(i);
    const QRectF R(20, 20, 160, 40);  // room for about two rows
    // The field's last pixel row is 59. Row 60 is left out as tolerance for its lower edge, and
    // the area ends at 190, still inside the image.
    const QRect below(20, 61, 160, 130);

    const QImage top = painted(l, R);
    EXPECT_EQ(pixelsNotPage(top, below), 0) << "the rows past the box are clipped";
    EXPECT_EQ(pixelsOf(top, R.toRect(), kChosenRow), 0) << "nothing chosen, nothing marked";

    // This is the tenth row: nine rows of about 14 points put it some 126 points down, far outside
    // a box 40 high unless the list scrolls.
    l.value = QStringLiteral("Choice 9");
    l.hasValue = true;
    const QImage chosen = painted(l, R);
    EXPECT_EQ(pixelsNotPage(chosen, below), 0);
    // A full row would be about 160 by 14 pixels, so 100 is passed even when the text covers part
    // of it or the row is cut.
    EXPECT_GT(pixelsOf(chosen, R.toRect(), kChosenRow), 100) << "a chosen row far down is scrolled into view";
    EXPECT_EQ(pixelsOf(painted(l, R, false, false), R.toRect(), kChosenRow), 0) << "unmarked when not asked";
}

TEST(FormFieldPaintingTest, ListBoxesStartAtTheirTopIndexAndMarkTheChosenRowByShownOrSentValue)
{
    FormFieldLook l = lookOfKind(WidgetFieldKind::Choice);
    l.isListChoice = true;
    for (int i = 0; i < 12; ++i) {
        l.choices << QStringLiteral("Choice %1").arg(i);
        // Runs parallel to choices: row i is shown as "Choice i" and exported as "vi", and either
        // string may name the chosen row.
        l.values << QStringLiteral("v%1").arg(i);
    }
    l.hasValue = true;
    const QRectF R(20, 20, 160, 40);  // room for about two rows
    const QRect box = R.toRect();
    // About two rows and a part of a third fit. From top index 5 that is rows 5 to 7, so 6 is in
    // view; from 0 row 9 is not, and from 8 row 2 is already above the box. A given index
    // therefore wins over the chosen row, which is scrolled to when there is none.
    const struct {
        const char *name;
        std::optional<int> topIndex;
        const char *value;
        bool marked;
    } cases[] = {
        {"chosen row below the top index", 5, "Choice 6", true},
        {"chosen by its export value", 5, "v5", true},
        {"top index kept though the chosen row lies below", 0, "Choice 9", false},
        {"chosen row above the top index", 8, "v2", false},
        {"top index past the end shows the last rows", 40, "Choice 11", true},
        {"no top index: scrolled to the chosen row", std::nullopt, "v9", true},
    };
    for (const auto &c : cases) {
        // The look is shared by the cases, so both members are set anew each time and nothing
        // carries over.
        l.topIndex = c.topIndex;
        l.value = QString::fromLatin1(c.value);
        const QImage image = painted(l, R);
        // Tests both ways at once: an unmarked case fails if more than 100 marked pixels appear.
        EXPECT_EQ(pixelsOf(image, box, kChosenRow) > 100, c.marked) << c.name;
        EXPECT_EQ(pixelsNotPage(image, QRect(20, 61, 160, 130)), 0) << c.name;
    }
}

TEST(FormFieldPaintingTest, AListBoxWithSeveralChosenValuesMarksEachOfTheirRows)
{
    FormFieldLook l = lookOfKind(WidgetFieldKind::Choice);
    l.isListChoice = true;
    l.choices = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"), QStringLiteral("Grey")};
    l.values = {QStringLiteral("r"), QStringLiteral("g"), QStringLiteral("b"), QStringLiteral("y")};
    l.hasValue = true;
    l.value = QStringLiteral("Blue");
    // With no chosen values, l.value decides, which stays "Blue" throughout. Otherwise the rows
    // come out in list order: "Blue", "r", "Grey" are rows 2, 0, 3 and give 0, 2, 3. "Blue" and
    // "b" both name row 2, which is listed once, and "Pink" matches nothing.
    const struct {
        const char *name;
        QStringList chosen;
        QList<int> rows;
    } cases[] = {
        {"the value alone", {}, {2}},
        {"by shown and export values, in the list's order", {"Blue", "r", "Grey"}, {0, 2, 3}},
        {"a value the list lacks and a repeated row are left out", {"Blue", "Pink", "b"}, {2}},
    };
    for (const auto &c : cases) {
        l.chosenValues = c.chosen;
        EXPECT_EQ(l.chosenRows(), c.rows) << c.name;
    }

    // Four rows of about 14 points: every chosen row is marked where it lies.
    l.chosenValues = {QStringLiteral("Red"), QStringLiteral("Blue")};
    // Four rows need about 56 of the 70 points, so nothing is scrolled and row n lies n line
    // heights down.
    const QRectF R(20, 20, 160, 70);
    const QImage image = painted(l, R);
    const double t = text::pageFontMetrics(l.font).height();
    const auto rowMarked = [&](int row) {
        // Samples the middle of the row at x 150, to the right of these short words, so that a
        // glyph cannot hide the marking. Rows 0 and 2 are read near y 28 and 56.
        return image.pixelColor(150, int(R.y() + 1 + (row + 0.5) * t)) == kChosenRow;
    };
    EXPECT_TRUE(rowMarked(0));
    EXPECT_FALSE(rowMarked(1));
    EXPECT_TRUE(rowMarked(2));
    EXPECT_FALSE(rowMarked(3));
}

TEST(FormFieldPaintingTest, ComboTextIsCentredOnTheField)
{
    FormFieldLook l = lookOfKind(WidgetFieldKind::Choice);
    // Capital H has neither a descender nor a rounded overshoot, so its inked rows give a clear
    // middle.
    l.value = QStringLiteral("HHHH");
    l.hasValue = true;
    const QRectF R(20, 20, 160, 60);
    const QImage image = painted(l, R);
    int top = -1, bottom = -1;
    for (int y = 20; y < 80; ++y) {
        // The strip from x 26 to 85 stays clear of the left edge and of the arrow at the right.
        if (pixelsNotPage(image, QRect(26, y, 60, 1)) > 0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0);
    // Pixel row n covers n to n + 1, hence the added 1: ink in rows 44 to 55 has its middle at 50.
    // The tolerance takes up rounding to whole pixels.
    EXPECT_NEAR((top + bottom + 1) / 2.0, R.center().y(), 1.5);
}

TEST(FormFieldPaintingTest, MultilineValuesBreakAtEveryKindOfLineBreak)
{
    FormFieldLook l = lookOfKind(WidgetFieldKind::Text);
    l.isMultiline = true;
    l.hasValue = true;
    const QRectF R(20, 20, 160, 120);
    l.value = QStringLiteral("ab\ncd\nef");
    const QImage expected = painted(l, R);
    for (const QString &value : {QStringLiteral("ab\rcd\ref"), QStringLiteral("ab\r\ncd\r\nef")}) {
        FormFieldLook crLook = l;
        // The look is built by hand here, so the breaks are normalised by hand too. "\r\n" must
        // become one break, or blank lines would push the later text down and the pictures would
        // differ.
        crLook.value = normalisedLineBreaks(value);
        EXPECT_EQ(painted(crLook, R), expected) << value.toStdString();
    }
}

TEST_F(AnnotationFixture, AFieldsLookReadsLineBreaksOfFilesAsBreaksAndNoBackgroundAsNone)
{
    auto field = annotation(annotations::kinds::Widget, QRectF(0, 0, 100, 60));
    field->setWidgetFieldType(annotations::kinds::WidgetText);
    field->setIsMultiline(true);
    // Mixes all three kinds of break, with "\r\n" between two single ones, to show that
    // formFieldLook itself turns each into one "\n".
    field->setWidgetStringValue(QStringLiteral("ab\rcd\r\nef\ngh"));
    const FormFieldLook plain = formFieldLook(*field);
    EXPECT_EQ(plain.value, "ab\ncd\nef\ngh");
    EXPECT_FALSE(plain.background);
    field->setOverlaycolor(values::stringFromColor(Qt::white));
    // The look is read again because the earlier one was made before the overlay colour was set;
    // that colour is what supplies the background.
    EXPECT_TRUE(formFieldLook(*field).background);
}
