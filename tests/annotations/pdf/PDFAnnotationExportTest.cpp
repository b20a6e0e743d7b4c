/*
 * Checks how stored annotation records become PDF annotations: which subtype each gets, where its
 * rectangle lands and what it carries along. Records lie in note coordinates with y downwards, and
 * the export moves them by the page's place in the note and flips them into the page's own space
 * with y upwards. The tests build records through the fixture, export them with makePDFAnnotation
 * and compare the resulting fields. The last test goes on to write the results into a document,
 * which qpdf and poppler must read without complaint.
 */
#include "ExportFixture.h"

#include "Screenshot.h"

#include "annotations/MyCustomShape.h"
#include "annotations/pdf/PDFAnnotationExport.h"
#include "platform/pdf/PdfChecks.h"

#include <poppler/qt6/poppler-qt6.h>

#include <gtest/gtest.h>

using namespace annotations;

namespace {

// Compares within a thousandth of a point, which leaves room for rounding when a rectangle is
// turned or flipped.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
}

}  // namespace

// The document has two pages, so a link to page index 1 has a target and one to index 2 has none.
class PDFAnnotationExportTest : public ExportFixture {
public:
    pdf::Document document = letterPages(2);

    // The defaults place the record on a 792 point high page at the very top of the note. A
    // missing result is reported and replaced by an empty annotation, so the caller's checks go on
    // without reading an empty optional.
    pdf::Annotation exported(const persistence::Annotation &record, double xOffset = 0, double pageTop = 0,
                             double pageHeight = 792)
    {
        std::optional<pdf::Annotation> a = makePDFAnnotation(record, document, xOffset, pageTop, pageHeight);
        EXPECT_TRUE(a.has_value());
        return a.value_or(pdf::Annotation{});
    }
};

// A record keeps its own subtype while the PDF annotation can show it as it is, and otherwise
// becomes a stamp with a drawing. Turning makes a square or a text box a stamp, but not a true
// circle, which looks the same at 45 degrees, nor a line. An ellipse becomes a stamp even
// unturned.
TEST_F(PDFAnnotationExportTest, EachKindBecomesTheAnnotationItCanBe)
{
    struct Case {
        const char *why;
        QString type;
        QRectF bounds;
        float rotation;
        QString subtype;
        bool drawn;  // carries a drawing of its own
    };
    // The 0.005 case keeps a rotation too small to matter from costing the square its subtype.
    const std::vector<Case> cases = {
        {"free text", kinds::FreeText, {40, 100, 200, 50}, 0, "FreeText", true},
        {"turned free text", kinds::FreeText, {40, 100, 200, 50}, 20, "Stamp", true},
        {"a square turned by almost nothing", kinds::Square, {40, 100, 200, 50}, 0.005f, "Square", false},
        {"a turned square", kinds::Square, {40, 100, 200, 50}, 30, "Stamp", true},
        {"a turned true circle", kinds::Circle, {40, 100, 100, 100}, 45, "Circle", false},
        {"an ellipse", kinds::Circle, {40, 100, 100, 60}, 0, "Stamp", true},
        {"a line", kinds::Line, {40, 100, 100, 60}, 10, "Line", false},
        {"a highlight", kinds::Highlight, {40, 100, 100, 20}, 0, "Highlight", false},
        {"a strike-out", kinds::StrikeOut, {40, 100, 100, 20}, 0, "StrikeOut", false},
        {"a link", kinds::Link, {40, 100, 100, 20}, 0, "Link", false},
        {"ink", kinds::BeautyInk, {40, 100, 100, 60}, 0, "Stamp", true},
        {"a rounded rectangle", kinds::RoundRect, {40, 100, 100, 60}, 0, "Stamp", true},
        {"a text stamp", kinds::CustomStamp, {40, 100, 100, 30}, 0, "Stamp", true},
        {"a widget without field type", kinds::Widget, {40, 100, 100, 30}, 0, "Widget", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        auto record = annotation(c.type, c.bounds);
        // The angle is set for the turned cases alone, so the others also cover records whose
        // rotation the test never touched.
        if (c.rotation != 0)
            record->setRotateAngle(c.rotation);
        const pdf::Annotation a = exported(*record);
        EXPECT_EQ(a.subtype, c.subtype);
        EXPECT_EQ(!a.appearanceDrawing.isEmpty(), c.drawn);
        EXPECT_EQ(a.flags, 4) << "printed";
        // This holds for the widget case too: without a field type there is no field to describe.
        EXPECT_FALSE(a.widget.has_value());
    }
    // Without a type there is no subtype to choose, so the export gives nothing at all.
    auto untyped = make<persistence::Annotation>();
    EXPECT_FALSE(makePDFAnnotation(*untyped, document, 0, 0, 792).has_value());
}

// Covers the flip from y down to y up together with the adjustments that some kinds make to their
// rectangle.
TEST_F(PDFAnnotationExportTest, RectanglesTurnIntoThePagesSpace)
{
    // The page starts at 792 in the note, so the record's y of 900 lies 108 below the page's top.
    // Its lower edge is then at 792 - 108 - 50 = 634, and x is 40 - 20 = 20.
    auto square = annotation(kinds::Square, {40, 900, 200, 50});
    expectRect(exported(*square, -20, 792, 792).rect, QRectF(20, 792 - 108 - 50, 200, 50));

    // Free text loses the padding on every side: the import grows it back by as much.
    auto text = textBox({40, 100, 200, 50}, "Hello");
    // The padding is 10: x goes from 40 to 50, the width from 200 to 180 and the height from 50 to
    // 30. The lower edge is 792 - 110 - 30 = 652.
    const pdf::Annotation freeText = exported(*text);
    expectRect(freeText.rect, QRectF(50, 652, 180, 30));
    EXPECT_EQ(freeText.contents, "Hello");
    ASSERT_TRUE(freeText.defaultAppearance);
    EXPECT_EQ(freeText.defaultAppearance->fontName, "Helvetica");
    EXPECT_EQ(freeText.defaultAppearance->fontSize, 14);
    EXPECT_EQ(freeText.defaultAppearance->color, QColor(Qt::blue));
    EXPECT_FALSE(freeText.color) << "no background";

    // An image stamp covers the record turned about its origin, grown by half the line width.
    auto turned = annotation(kinds::BeautyInk, {10, 10, 100, 40});
    // A quarter turn about (10, 10) with y down swings the 40 high box to the left, to x from -30
    // to 10 and y from 10 to 110.
    turned->setRotateAngle(90);
    expectRect(exported(*turned).rect, QRectF(-30, 792 - 10 - 100, 40, 100));
    // Half of the width 4 is added on every side, which takes 40 by 100 to 44 by 104 and moves the
    // corner by 2 both ways.
    turned->setLinewidth(4);
    expectRect(exported(*turned).rect, QRectF(-32, 792 - 10 - 100 - 2, 44, 104));
}

// Uses the overload that takes a placement, which knows the page's rotation; the plain offsets of
// the other tests do not carry one.
TEST_F(PDFAnnotationExportTest, OnATurnedPageRectanglesAndMarkupFollowThePage)
{
    pdf::PageGeometry page;
    page.mediaBox = page.cropBox = QRectF(0, 0, 612, 792);
    page.rotation = 90;  // shown 792 wide, 612 high
    const PDFPagePlacement placement = PDFPagePlacement::of(pdf::NoteLayout({page}), 0);
    auto line = annotation(kinds::Highlight, {100, 50, 200, 20});
    const pdf::Annotation a = makePDFAnnotation(*line, document, placement).value();
    // Shown: x 100..300, y (up) 542..562. The page's own space turns that back by a quarter.
    expectRect(a.rect, QRectF(50, 100, 20, 200));
    // The corners are listed by how the line reads on the shown page, not by their place in the
    // page's own space. The text therefore runs up the stored page, from y = 100 to 300 at x = 50.
    ASSERT_EQ(a.quadPoints.size(), 1u);
    EXPECT_EQ(a.quadPoints[0][0], QPointF(50, 100)) << "the line's upper-left as shown";
    EXPECT_EQ(a.quadPoints[0][1], QPointF(50, 300)) << "its upper-right";
}

TEST_F(PDFAnnotationExportTest, LinesCarryTheirEndsAndEndings)
{
    auto shape = MyCustomShape::initWithShapeType(ShapeType::kLine, {40, 100, 140, 60});
    shape.points = {QPointF(50, 150), QPointF(170, 110)};
    shape.startType = 5;  // an arrow
    shape.endType = 2;    // a circle
    shape.strokeSize = 2;
    // The path has to be built from the points and endings before its bounding box can serve as
    // the record's bounds below.
    shape.buildPath();
    auto line = annotation(kinds::Line, shape.shapePath.boundingRect());
    setCustomShape(*line, shape);
    line->setLinewidth(2);
    line->setColor(values::stringFromColor(Qt::red));
    const pdf::Annotation a = exported(*line);
    ASSERT_TRUE(a.line);
    // The ends come from the shape's points, flipped by the page height: 792 - 150 = 642 and 792 -
    // 110 = 682. The record's bounds are not the ends, since they also take in the endings.
    EXPECT_NEAR(a.line->p1().x(), 50, 1e-3);
    EXPECT_NEAR(a.line->p1().y(), 792 - 150, 1e-3);
    EXPECT_NEAR(a.line->p2().x(), 170, 1e-3);
    EXPECT_NEAR(a.line->p2().y(), 792 - 110, 1e-3);
    EXPECT_EQ(a.lineEndingStart, "ClosedArrow");
    EXPECT_EQ(a.lineEndingEnd, "Circle");
    EXPECT_EQ(a.borderWidth, 2);
    EXPECT_EQ(a.color, QColor(Qt::red));
}

// Goes through the field types in turn, and changes one record step by step where two settings
// compete or exclude each other.
TEST_F(PDFAnnotationExportTest, WidgetsKeepTheirFieldAndActions)
{
    auto button = annotation(kinds::Widget, {40, 100, 100, 30});
    button->setWidgetFieldType(kinds::WidgetButton);
    // Control type 0 is a push button, and 1, used further down, is a radio button.
    button->setWidgetControlType(0);
    button->setFieldName("go");
    button->setCaption("Go");
    button->setActionType("url");
    button->setLinkURL("example.org/x");
    const pdf::Annotation push = exported(*button);
    ASSERT_TRUE(push.widget);
    EXPECT_EQ(push.widget->controlType, pdf::WidgetField::ControlType::PushButton);
    EXPECT_EQ(push.action.kind, pdf::AnnotationAction::Kind::URI);
    EXPECT_EQ(push.action.uri, "http://example.org/x") << "a push button's address gets a scheme";
    EXPECT_FALSE(push.appearanceDrawing.isEmpty()) << "the caption is drawn";

    auto link = annotation(kinds::Link, {40, 100, 100, 30});
    link->setLinkURL("example.org/x");
    link->setLinkPage(1);
    EXPECT_EQ(exported(*link).action.uri, "example.org/x") << "a link's address is taken as it is, before its page";
    // The address wins over the page while both are set, so it has to be removed before the page
    // link can show.
    link->setLinkURL(std::nullopt);
    link->setLinkPoint("{30, 40}");
    const pdf::Annotation goTo = exported(*link);
    EXPECT_EQ(goTo.action.kind, pdf::AnnotationAction::Kind::GoTo);
    EXPECT_EQ(goTo.action.pageIndex, 1);
    EXPECT_EQ(goTo.action.point, QPointF(30, 40));
    // Page indices start at 0, so 2 is just past the end of this two-page document.
    link->setLinkPage(2);
    EXPECT_EQ(exported(*link).action.kind, pdf::AnnotationAction::Kind::None) << "no such page";

    auto menu = annotation(kinds::Widget, {40, 100, 100, 30});
    menu->setWidgetFieldType(kinds::WidgetChoice);
    menu->setFieldName("colour");
    // The choices are one string joined by a separator. The record has no separate export values,
    // so the same list serves for both.
    menu->setChoices("Red%#&$Green");
    menu->setFontName("Helvetica");
    menu->setFontSize(9);
    const pdf::Annotation choice = exported(*menu);
    EXPECT_EQ(choice.widget->choices, QStringList({"Red", "Green"}));
    EXPECT_EQ(choice.widget->exportValues, QStringList({"Red", "Green"}));
    EXPECT_TRUE(choice.widget->isCombo());
    // A pop-up menu's stored size of 9 is written as 12, while the same record turned into a list
    // is written as 9.
    EXPECT_EQ(choice.defaultAppearance->fontSize, 12) << "the import's 3 points back";
    menu->setIsListChoice(true);
    EXPECT_EQ(exported(*menu).defaultAppearance->fontSize, 9) << "a list keeps its size";

    auto secret = annotation(kinds::Widget, {40, 100, 100, 30});
    secret->setWidgetFieldType(kinds::WidgetText);
    secret->setFieldName("pin");
    secret->setIsPasswordField(true);
    secret->setWidgetStringValue("1234");
    const pdf::Annotation password = exported(*secret);
    EXPECT_TRUE(password.widget->isPassword());
    EXPECT_EQ(password.widget->value, "1234");

    auto radio = annotation(kinds::Widget, {40, 100, 20, 20});
    radio->setWidgetFieldType(kinds::WidgetButton);
    radio->setWidgetControlType(1);
    radio->setFieldName("size");
    radio->setButtonWidgetStateString("large");
    radio->setButtonWidgetState(1);
    // The state's name and whether it is on are separate values. The test sets nothing about
    // toggling, and the radio button comes out as one that cannot be switched off by clicking it.
    const pdf::Annotation on = exported(*radio);
    EXPECT_EQ(on.widget->onStateName, "large");
    EXPECT_EQ(on.widget->buttonState, 1);
    EXPECT_TRUE(on.widget->noToggleToOff());
}

// Mixes annotations with and without drawings of their own, non-ASCII text, a form field and an
// empty text box in one file, so that their objects are checked together.
TEST_F(PDFAnnotationExportTest, ExportedRecordsOpenCleanlyInQpdfAndPoppler)
{
    std::vector<std::shared_ptr<persistence::Annotation>> records = {
        textBox({40, 100, 200, 50}, QString::fromUtf8("Grüße aus dem Export")),
        annotation(kinds::Square, {40, 200, 100, 60}),
        annotation(kinds::Highlight, {40, 300, 200, 20}),
        stroke({300, 100, 150, 150}, Qt::darkGreen),
        annotation(kinds::CustomStamp, {300, 300, 120, 40}),
    };
    records[4]->setCaption("Approved");
    auto field = annotation(kinds::Widget, {40, 400, 150, 24});
    field->setWidgetFieldType(kinds::WidgetText);
    field->setFieldName("name");
    field->setWidgetStringValue("Ada");
    records.push_back(field);
    records.push_back(annotation(kinds::FreeText, {300, 500, 100, 40}));  // no text
    for (const auto &record : records)
        ASSERT_TRUE(document.addAnnotation(0, exported(*record)).ok()) << record->type()->toStdString();
    const QByteArray bytes = document.toBytes().value();
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
    EXPECT_TRUE(check.clean()) << check.output;
    EXPECT_EQ(fixtures::qpdfReadWarnings(bytes), "");
    EXPECT_EQ(fixtures::popplerMessages(bytes).join("\n").toStdString(), "");
    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    ASSERT_TRUE(poppler);
    // Each record must arrive as one annotation that poppler recognises, the empty text box
    // included.
    EXPECT_EQ(poppler->page(0)->annotations().size(), records.size());
    // The stroke is drawn as vectors in its stamp: dark green on the diagonal of its box.
    const QImage image = poppler->page(0)->renderToImage(72, 72);
    testsupport::saveImage(image, QStringLiteral("exported-annotations"));
    // The stroke's box runs from (300, 100) to (450, 250), so this is its centre. Dark green is
    // (0, 128, 0): the limit on red rules out the white page, and the one on green rules out
    // black.
    const QColor onStroke = image.pixelColor(375, 175);
    EXPECT_LT(onStroke.red(), 60);
    EXPECT_GT(onStroke.green(), 80);
}
