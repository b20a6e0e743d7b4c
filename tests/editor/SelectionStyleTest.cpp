// The toolbar's style for a selection: which kind of selection decides, and which object of it gives the
// values.

#include "editor/SelectionStyle.h"
#include "textboxes/FontBase.h"
#include "values/ColorStrings.h"

#include <gtest/gtest.h>

using namespace editor;
using annotations::AnnotationKind;
using Kind = ToolbarSelectionStyle::Kind;

namespace {

// The optionals go through unchanged, so `{}` leaves a value absent and lets a test see the
// default that takes its place. With `contents` false the object keeps its kind and any values
// given, but counts as a shape without a stored model.
SelectedObjectStyle styledShape(AnnotationKind kind, std::optional<QString> color, std::optional<QString> fill,
                                std::optional<double> width, bool contents = true)
{
    SelectedObjectStyle o;
    o.kind = kind;
    o.hasContents = contents;
    o.color = std::move(color);
    o.overlayColor = std::move(fill);
    o.lineWidth = width;
    return o;
}

// Sets the kind alone, so the other fields keep the defaults of `SelectedObjectStyle`. That is
// enough where only the kind decides, and callers add colour, width or font where a test needs
// them.
SelectedObjectStyle styledObject(AnnotationKind kind)
{
    SelectedObjectStyle o;
    o.kind = kind;
    return o;
}

// The two sides get different colours, so the resulting sticky colour tells which side was read.
// No kind is set: the group and flash card flags are what mark the object as a card.
SelectedObjectStyle styledCard(bool front)
{
    SelectedObjectStyle o;
    o.isGroup = true;
    o.isFlashCard = true;
    o.isFrontShowing = front;
    o.frontStickyColor = values::stringFromColor(Qt::yellow);
    o.backStickyColor = values::stringFromColor(Qt::blue);
    return o;
}

}  // namespace

// Shapes of different kinds still count as one kind of selection, while a shape with a stroke, or
// a stroke with a text box, clears the style. The tool is checked beside the kind because the two
// must agree: in these rows a cleared style comes with the tool `None`.
TEST(SelectionStyleTest, TheKindOfTheWholeSelectionDecides)
{
    // Only the group flag is set here, to show that being a group is not enough for the flash card
    // style.
    SelectedObjectStyle userGroup;
    userGroup.isGroup = true;
    const struct {
        const char *why;
        QList<SelectedObjectStyle> selection;
        Kind kind;
        toolbars::AnnotationTool tool;
    } rows[] = {
        {"nothing selected", {}, Kind::Cleared, toolbars::AnnotationTool::None},
        {"two shapes of different kinds", {styledShape(AnnotationKind::Circle, {}, {}, {}), styledShape(AnnotationKind::Line, {}, {}, {})},
         Kind::Shape, toolbars::AnnotationTool::Shapes},
        {"strokes", {styledObject(AnnotationKind::BeautyInk)}, Kind::Ink, toolbars::AnnotationTool::Brush},
        {"a stroke and a text box", {styledObject(AnnotationKind::BeautyInk), styledObject(AnnotationKind::FreeText)},
         Kind::Cleared, toolbars::AnnotationTool::None},
        {"a shape and a stroke", {styledShape(AnnotationKind::Square, {}, {}, {}), styledObject(AnnotationKind::BeautyInk)},
         Kind::Cleared, toolbars::AnnotationTool::None},
        {"flash cards", {styledCard(true), styledCard(false)}, Kind::FlashCard, toolbars::AnnotationTool::Stamp},
        {"a group that is no flash card", {userGroup}, Kind::Cleared, toolbars::AnnotationTool::None},
        {"text boxes", {styledObject(AnnotationKind::FreeText)}, Kind::TextBox, toolbars::AnnotationTool::Text},
        {"an image", {styledObject(AnnotationKind::Stamp)}, Kind::Cleared, toolbars::AnnotationTool::None},
    };
    // `EXPECT_EQ` lets the remaining rows run after a mismatch, and `why` names the row that
    // failed.
    for (const auto &row : rows) {
        const ToolbarSelectionStyle style = toolbarStyleForSelection(row.selection);
        EXPECT_EQ(style.kind, row.kind) << row.why;
        EXPECT_EQ(style.tool, row.tool) << row.why;
    }
}

TEST(SelectionStyleTest, TheLastShapeWithAModelGivesTheStyleAndAbsentValuesTakeTheDefaults)
{
    // A red square of 2.7 points without a fill: index 0, red, clear, 2.
    ToolbarSelectionStyle style =
        toolbarStyleForSelection({styledShape(AnnotationKind::Square, values::stringFromColor(Qt::red), {}, 2.7)});
    // The shape values below mean something only for a shape style, so a wrong kind ends the test
    // here.
    ASSERT_EQ(style.kind, Kind::Shape);
    EXPECT_EQ(style.shapeIndex, 0);
    EXPECT_EQ(style.shapeBorder, QColor(Qt::red));
    // Only the alpha is compared: an absent fill has to be fully transparent, whatever its colour
    // channels hold.
    EXPECT_EQ(style.shapeFill.alpha(), 0);
    // The width is cut to a whole number, not rounded; rounding 2.7 would give 3.
    EXPECT_EQ(style.shapeBorderSize, 2);

    // The later bubble wins; its missing colour and width fall back to black and 1.
    style = toolbarStyleForSelection({styledShape(AnnotationKind::Square, values::stringFromColor(Qt::red), {}, 4),
                                      styledShape(AnnotationKind::Bubble, {}, values::stringFromColor(Qt::green), {})});
    // All values come from one object. The square's red and its width of 4 do not fill the
    // bubble's gaps, which is why the border is black and the size 1.
    EXPECT_EQ(style.shapeIndex, 5);
    EXPECT_EQ(style.shapeBorder, QColor(Qt::black));
    EXPECT_EQ(style.shapeFill, QColor(Qt::green));
    EXPECT_EQ(style.shapeBorderSize, 1);

    // A shape without its stored model is passed over: the earlier one stays the source.
    style = toolbarStyleForSelection({styledShape(AnnotationKind::Triangle, {}, {}, 9),
                                      styledShape(AnnotationKind::Circle, {}, {}, 3, false)});
    // Had the circle been the source, the index would be 2 and the size 3; 4 and 9 are the
    // triangle's.
    EXPECT_EQ(style.shapeIndex, 4);
    EXPECT_EQ(style.shapeBorderSize, 9);
    style = toolbarStyleForSelection({styledShape(AnnotationKind::Circle, {}, {}, 3, false)});
    // The kind follows from what is selected, even when no object can supply values.
    EXPECT_EQ(style.kind, Kind::Shape);
    EXPECT_FALSE(style.shapeIndex) << "no model: the row keeps its kind";
}

// The two kinds read opposite ends of the selection: the last stroke, but the first card.
TEST(SelectionStyleTest, StrokesShowTheLastStrokeAndCardsTheSideTheFirstShows)
{
    SelectedObjectStyle pen = styledObject(AnnotationKind::BeautyInk);
    pen.color = values::stringFromColor(Qt::red);
    pen.lineWidth = 4;
    pen.brushName = QStringLiteral("not a brush");
    SelectedObjectStyle plain = styledObject(AnnotationKind::BeautyInk);
    // `pen` comes first, so its red and its 4 must not show through. Unlike a shape's border, a
    // missing ink colour stays absent and does not become black, while a missing width still
    // becomes 1.
    ToolbarSelectionStyle style = toolbarStyleForSelection({pen, plain});
    EXPECT_FALSE(style.inkColor) << "the later stroke has no colour";
    EXPECT_EQ(style.inkWidth, 1);
    style = toolbarStyleForSelection({plain, pen});
    EXPECT_EQ(style.inkColor, QColor(Qt::red));
    EXPECT_EQ(style.inkWidth, 4);
    EXPECT_FALSE(style.brush) << "an unknown brush name is no brush";

    // The first card shows its back, so blue is expected although the second card shows its yellow
    // front.
    EXPECT_EQ(toolbarStyleForSelection({styledCard(false), styledCard(true)}).stickyColor, QColor(Qt::blue));
    EXPECT_EQ(toolbarStyleForSelection({styledCard(true)}).stickyColor, QColor(Qt::yellow));
}

TEST(SelectionStyleTest, OnlyTheSixToolbarShapesHaveAnIndex)
{
    const std::pair<AnnotationKind, std::optional<int>> rows[] = {
        {AnnotationKind::Square, 0}, {AnnotationKind::RoundRect, 1}, {AnnotationKind::Circle, 2},
        {AnnotationKind::Line, 3},   {AnnotationKind::Triangle, 4},  {AnnotationKind::Bubble, 5},
        {AnnotationKind::Ink, std::nullopt}, {AnnotationKind::FreeText, std::nullopt},
    };
    // The kind is printed as a number, which identifies the failing row without a text column.
    for (const auto &[kind, index] : rows)
        EXPECT_EQ(toolbarShapeIndex(kind), index) << int(kind);
}

TEST(SelectionStyleTest, TextBoxesShowTheFirstBoxsLastRunOrTheFontItsRecordNames)
{
    text::TextAttributes mono;
    mono.font = text::Font{QStringLiteral("Mono"), 10};
    text::TextAttributes title;
    title.font = text::Font{QStringLiteral("Title"), 22};
    SelectedObjectStyle runs = styledObject(AnnotationKind::FreeText);
    // Two runs with different fonts make the first and last run distinguishable. The record's own
    // font name is set as well, to show that it is not used while the box has text.
    runs.text = text::AttributedString(QStringLiteral("ab"), mono);
    runs.text->append(text::AttributedString(QStringLiteral("cd"), title));
    runs.fontName = QStringLiteral("Ignored");
    // The text is left unset here, so the record's font name and size are the only source.
    SelectedObjectStyle empty = styledObject(AnnotationKind::FreeText);
    empty.fontName = QStringLiteral("Body");
    empty.fontSize = 12;
    const struct {
        const char *why;
        QList<SelectedObjectStyle> selection;
        QString name;
        double size;
    } rows[] = {
        {"the last run of the first box", {runs, empty}, "Title", 22},
        {"an empty box: the record's font", {empty, runs}, "Body", 12},
        {"an empty box without a font: nothing to match", {styledObject(AnnotationKind::FreeText)}, "", 0},
    };
    for (const auto &row : rows) {
        const ToolbarSelectionStyle style = toolbarStyleForSelection(row.selection);
        // The font must be present before it is dereferenced. This holds for the third row too,
        // where it exists with an empty name and size 0.
        ASSERT_TRUE(style.font) << row.why;
        EXPECT_EQ(style.font->mFontName, row.name) << row.why;
        EXPECT_EQ(style.font->mFontSize, row.size) << row.why;
    }
}
