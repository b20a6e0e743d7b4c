/*
 * Builds PDF annotation values in memory, passes them to the import and compares the stored
 * record, or the shape built, with what is expected. Two helpers make a minimal annotation and a
 * form widget, and each test changes just the fields it is about. Real documents are opened only
 * where the import needs a page, namely for go-to targets and for stamps that must be drawn.
 * Import calls pass the page height, 792 or 300, because PDF measures y upwards while records
 * measure it downwards. A false result means the annotation is left out, so tests check that
 * result before they read the record.
 */
#include "ImportFixture.h"

#include "annotations/AnnotationValues.h"
#include "annotations/pdf/ActionImport.h"
#include "annotations/pdf/ShapeImport.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderTask.h"
#include "support/HandWrittenPdf.h"
#include "support/WaitHelpers.h"
#include "values/ColorStrings.h"

#include <QElapsedTimer>

using namespace annotations;

namespace {

// The rectangle is in PDF space, so the default spans y 500 to 520 from the bottom. On a page 792
// high its record form is (100, 272, 100, 20), since 792 - 520 = 272.
pdf::Annotation pdfAnnotation(const QString &subtype, const QRectF &rect = QRectF(100, 500, 100, 20))
{
    pdf::Annotation a;
    a.subtype = subtype;
    a.rect = rect;
    return a;
}

// The field type keeps its leading slash, as in "/Btn". The flags are the raw PDF field flags,
// whose bit positions count from 1, so 1 << 16 sets bit 17.
pdf::Annotation widget(const QString &fieldType, int flags = 0)
{
    pdf::Annotation a = pdfAnnotation("Widget");
    pdf::WidgetField field;
    field.fieldType = fieldType;
    field.fieldFlags = flags;
    a.widget = field;
    return a;
}

// Passing no page makes a go-to whose target is unresolved, which the import treats differently
// from a page index it can use.
pdf::AnnotationAction goTo(std::optional<int> page, QPointF point = {})
{
    pdf::AnnotationAction action;
    action.kind = pdf::AnnotationAction::Kind::GoTo;
    action.pageIndex = page;
    action.point = point;
    return action;
}

}  // namespace

TEST_F(ImportFixture, GrowsAFreeTextBoxByItsPaddingAndKeepsItsStyledText)
{
    pdf::Annotation freeText = pdfAnnotation("FreeText");
    freeText.contents = "Hello";
    freeText.defaultAppearance = pdf::DefaultAppearance{"Helvetica", 14, QColor(255, 0, 0)};
    // Quadding is PDF's alignment number: 0 left, 1 centred, 2 right. It has to arrive as a
    // paragraph style on the text.
    freeText.quadding = 1;
    const auto record = newRecord();
    ASSERT_TRUE(importPDFAnnotation(*record, freeText, 0, 792));
    // The rectangle is flipped to (100, 272, 100, 20) first, then grown by 10 on each side: 100 -
    // 10 = 90, 272 - 10 = 262, 100 + 20 = 120 and 20 + 20 = 40.
    EXPECT_EQ(boundRect(*record), QRectF(90, 262, 120, 40)) << "10 points of padding on every side";

    const text::AttributedString text = attributedText(*record);
    EXPECT_EQ(text.string(), "Hello");
    const text::TextAttributes attributes = text.attributesAt(0);
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(attributes.font->family, "Helvetica");
    EXPECT_EQ(attributes.font->pointSize, 14);
    EXPECT_EQ(attributes.foregroundColor, QColor(255, 0, 0));
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->alignment, text::TextAlignment::Center);

    // Without a default appearance or quadding only the font gets a fallback. Colour and paragraph
    // style stay unset, so absent values remain distinguishable from black or left-aligned ones.
    pdf::Annotation unstyled = pdfAnnotation("FreeText");
    unstyled.contents = "x";
    const auto plain = newRecord();
    ASSERT_TRUE(importPDFAnnotation(*plain, unstyled, 0, 792));
    const text::TextAttributes defaults = attributedText(*plain).attributesAt(0);
    EXPECT_EQ(defaults.font, (text::Font{"", 12, 400, false})) << "the system font of 12 points";
    EXPECT_FALSE(defaults.foregroundColor);
    EXPECT_FALSE(defaults.paragraphStyle);
}

TEST_F(ImportFixture, DeclinesKindsItCannotShowWithoutWritingAnything)
{
    const pdf::Annotation declined[] = {
        pdfAnnotation("Popup"), pdfAnnotation("Text"), pdfAnnotation("FileAttachment"), pdfAnnotation(""),
        pdfAnnotation("Link"),                       // no action
        pdfAnnotation("Stamp"),                      // no page to draw it from
        pdfAnnotation("Square", QRectF(0, 0, 0, 10)),  // no area
    };
    for (const pdf::Annotation &a : declined) {
        const auto record = newRecord();
        EXPECT_FALSE(importPDFAnnotation(*record, a, 0, 792)) << a.subtype.toStdString();
        // A rectangle counts as empty when either side is zero, so the Square of width 0 and
        // height 10 comes here along with the annotation that has no subtype. For both the record
        // must still lack a type.
        if (a.subtype.isEmpty() || a.rect.isEmpty()) {
            EXPECT_FALSE(record->type()) << "nothing written for " << a.subtype.toStdString();
        }
    }
}

TEST_F(ImportFixture, KeepsLinkTargetsAndRefusesGoTosOfCarriersOnNoPage)
{
    pdf::Document document = open(fixtures::AnnotatedPdf({QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100)}).bytes());
    // The import reaches the document through this pointer, so the document has to outlive the
    // page value.
    const PDFImportPage onPage{&document, 0, 0, {}};

    pdf::Annotation link = pdfAnnotation("Link");
    link.color = QColor(0, 0, 255);
    // The target page is index 1, which exists because the document above was made from two page
    // rectangles. The point is later stored as the text "{10, 20}".
    link.action = goTo(1, QPointF(10, 20));
    const auto onDocument = newRecord();
    ASSERT_TRUE(importPDFAnnotation(*onDocument, link, 0, 792, onPage));
    EXPECT_EQ(onDocument->linkPage(), 1);
    EXPECT_EQ(onDocument->linkPoint(), "{10, 20}");
    EXPECT_EQ(onDocument->color(), values::stringFromColor(QColor(0, 0, 255)));

    // The same link that was just accepted is refused once the page argument is dropped, so the
    // refusal comes from the missing page and not from the link.
    EXPECT_FALSE(importPDFAnnotation(*newRecord(), link, 0, 792)) << "a go-to from a carrier on no page";

    // A named destination that cannot be found yields no link page, yet the link is still imported
    // because its colour is worth keeping. A Link with neither colour nor action is declined.
    link.action = goTo(std::nullopt);
    link.action.namedDestination = "missing";
    const auto unresolved = newRecord();
    EXPECT_TRUE(importPDFAnnotation(*unresolved, link, 0, 792, onPage)) << "the colour alone is kept";
    EXPECT_FALSE(unresolved->linkPage());

    // The last member of the action holds its name. A kind the import has no record form for
    // leaves the link without a URL but does not reject it.
    link.action = pdf::AnnotationAction{pdf::AnnotationAction::Kind::Other, {}, {}, {}, {}, "Launch"};
    const auto launch = newRecord();
    EXPECT_TRUE(importPDFAnnotation(*launch, link, 0, 792, onPage));
    EXPECT_FALSE(launch->linkURL());
}

TEST_F(ImportFixture, WritesTheActionsOfWidgets)
{
    using Kind = pdf::AnnotationAction::Kind;
    // An empty actionType or actionName means the record must have no value there, which is
    // different from 0. A named action with an unknown name is still stored as "named" with code
    // 0, while a JavaScript action stores neither field.
    const struct {
        const char *name;
        pdf::AnnotationAction action;
        std::optional<QString> actionType;
        std::optional<int> actionName;
    } cases[] = {
        {"url", {Kind::URI, "https://a.example/", {}, {}, {}, {}}, "url", {}},
        {"go-to", goTo(0, QPointF(5, 6)), "goto", {}},
        {"reset", {Kind::ResetForm, {}, {}, {}, {}, {}}, "resetForm", {}},
        {"find", {Kind::Named, {}, {}, {}, {}, "Find"}, "named", 8},
        {"print", {Kind::Named, {}, {}, {}, {}, "Print"}, "named", 9},
        {"unknown name", {Kind::Named, {}, {}, {}, {}, "Sing"}, "named", 0},
        {"other", {Kind::Other, {}, {}, {}, {}, "JavaScript"}, {}, {}},
        {"none", {}, {}, {}},
    };
    pdf::Document document = open(fixtures::AnnotatedPdf().bytes());
    for (const auto &c : cases) {
        // Bit 17 marks the button as a push button. Each case starts from a new widget and a new
        // record, so no action carries over from the case before.
        pdf::Annotation button = widget("/Btn", 1 << 16);
        button.action = c.action;
        const auto record = newRecord();
        // The widget is imported whatever its action is, even for unsupported or absent ones. The
        // page is passed for the sake of the go-to case, which needs one.
        EXPECT_TRUE(importPDFAnnotation(*record, button, 0, 792, {&document, 0, 0, {}})) << c.name;
        EXPECT_EQ(record->actionType(), c.actionType) << c.name;
        EXPECT_EQ(record->pdfActionName(), c.actionName) << c.name;
    }
    // A widget follows the same rule as a link: a go-to without a page makes the import refuse the
    // whole annotation, not just drop the action.
    pdf::Annotation homeless = widget("/Btn", 1 << 16);
    homeless.action = goTo(0);
    EXPECT_FALSE(importPDFAnnotation(*newRecord(), homeless, 0, 792));
    // Name to code and back must give the same name, so that a named action survives being stored
    // as a number.
    EXPECT_EQ(namedActionName(namedActionCode("ZoomViewOut")), "ZoomViewOut");
}

TEST_F(ImportFixture, StoresWidgetFontsColoursAndFlags)
{
    // Bit 18 turns a choice field into a pop-up menu. The list below leaves it clear, and
    // isListChoice is the opposite of this bit.
    pdf::Annotation popUp = widget("/Ch", 1 << 17);
    const auto noFont = newRecord();
    ASSERT_TRUE(importPDFAnnotation(*noFont, popUp, 0, 792));
    // A pop-up's stored size is 3 points less than its PDF size, and 12 is assumed when no font is
    // given. An export has to add the 3 back.
    EXPECT_EQ(noFont->fontSize(), 9.0f) << "12 - 3 without a font";
    EXPECT_FALSE(noFont->fontName());
    EXPECT_FALSE(noFont->color()) << "no /C and no font colour";
    EXPECT_EQ(noFont->isListChoice(), false);

    pdf::Annotation list = widget("/Ch");
    // In PDF a font size of 0 asks the viewer to choose the size, so the record gets the font name
    // but no size.
    list.defaultAppearance = pdf::DefaultAppearance{"Courier", 0, QColor(0, 255, 0)};
    list.color = QColor(255, 0, 0);
    list.borderWidth = 2;
    list.widget->choices = QStringList{"A", "B"};
    list.widget->exportValues = QStringList{"a", "b"};
    const auto listRecord = newRecord();
    ASSERT_TRUE(importPDFAnnotation(*listRecord, list, 0, 792));
    EXPECT_EQ(listRecord->fontName(), "Courier");
    EXPECT_FALSE(listRecord->fontSize()) << "an automatic size is not stored";
    EXPECT_EQ(listRecord->color(), values::stringFromColor(QColor(255, 0, 0))) << "/C wins over the font colour";
    EXPECT_EQ(listRecord->isListChoice(), true);
    EXPECT_EQ(listRecord->linewidth(), 2.0f);
    // Lists are stored as one string joined by "%#&$". The stored values come from the export
    // values "a" and "b", not from the choices "A" and "B" that are shown.
    EXPECT_EQ(listRecord->values(), "a%#&$b");

    // Three independent flags are combined: bit 25 for comb, bit 13 for multiline and bit 1 for
    // read-only. Each must reach its own field of the record.
    pdf::Annotation comb = widget("/Tx", (1 << 24) | (1 << 12) | 1);
    comb.widget->maxLength = 6;
    comb.quadding = 2;
    const auto combRecord = newRecord();
    ASSERT_TRUE(importPDFAnnotation(*combRecord, comb, 0, 792));
    EXPECT_EQ(combRecord->hasComb(), true);
    EXPECT_EQ(combRecord->isMultiline(), true);
    EXPECT_EQ(combRecord->isReadOnly(), true);
    EXPECT_EQ(combRecord->alignment(), 2);
    EXPECT_EQ(combRecord->maximumLength(), 6);
    // A widget without a border width stores none, whereas a shape without one falls back to a
    // stroke of 1.
    EXPECT_FALSE(combRecord->linewidth()) << "no border";
    EXPECT_FALSE(combRecord->widgetStringValue());
}

TEST_F(ImportFixture, TakesTheAppearanceCaptionAsALabelOfPushButtonsOnly)
{
    using Control = pdf::WidgetField::ControlType;
    // PDF uses one caption entry for two purposes: the label of a push button and the mark drawn
    // in a check box or radio button. Storing a mark such as "4" as a label would show it as text.
    const struct {
        const char *name;
        Control control;
        QString mk;
        std::optional<QString> caption;
    } cases[] = {
        {"push button", Control::PushButton, "Send", QString("Send")},
        {"check box symbol", Control::CheckBox, "4", std::nullopt},
        {"radio symbol", Control::RadioButton, "l", std::nullopt},
        {"check box state name", Control::CheckBox, "Off", std::nullopt},
    };
    for (const auto &c : cases) {
        pdf::Annotation button = widget("/Btn");
        // The flags stay 0 here, so the control type is what tells the buttons apart.
        button.widget->controlType = c.control;
        button.widget->caption = c.mk;
        const auto record = newRecord();
        ASSERT_TRUE(importPDFAnnotation(*record, button, 0, 792)) << c.name;
        EXPECT_EQ(record->caption(), c.caption) << c.name;
    }
}

TEST_F(ImportFixture, BuildsShapesOfSquaresCirclesAndLinesWithTheirLineEnds)
{
    EXPECT_EQ(lineEndingType("ClosedArrow"), 1);
    EXPECT_EQ(lineEndingType("Square"), 6);
    // A line ending without a code of its own becomes 0, so "Butt" could not pass the name round
    // trip below.
    EXPECT_EQ(lineEndingType("Butt"), 0);
    for (const QString name : {"Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow"})
        EXPECT_EQ(lineEndingName(lineEndingType(name)), name);

    pdf::Annotation line = pdfAnnotation("Line");
    line.line = QLineF(110, 510, 190, 515);
    line.lineEndingStart = "ClosedArrow";
    line.lineEndingEnd = "Square";
    const std::optional<MyCustomShape> shape =
        customShapeFromPDFAnnotation(line, QRectF(100, 272, 100, 20), QTransform(1, 0, 0, -1, 0, 792));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->startType, 1);
    EXPECT_EQ(shape->endType, 6);
    // The transform maps y to 792 - y, so 510 becomes 282 and 515 becomes 277, while x is
    // unchanged.
    EXPECT_EQ(shape->points, (QList<QPointF>{{110, 282}, {190, 277}}));
    EXPECT_EQ(shape->strokeSize, 1) << "PDF's default border";

    pdf::Annotation circle = pdfAnnotation("Circle");
    circle.borderWidth = 2.7;
    const std::optional<MyCustomShape> ellipse = customShapeFromPDFAnnotation(circle, QRectF(0, 0, 10, 10), {});
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(ellipse->shapeType, ShapeType::kCircle);
    // The width is cut to a whole number, not rounded: 2.7 gives 2.
    EXPECT_EQ(ellipse->strokeSize, 2);
    EXPECT_EQ(ellipse->overlayColor.alpha(), 0) << "clear without an interior colour";
    EXPECT_FALSE(customShapeFromPDFAnnotation(pdfAnnotation("Polygon"), QRectF(0, 0, 10, 10), {}));
}

TEST_F(ImportFixture, AStampWhosePictureOverrunsItsBudgetIsLeftOutAndTheImportGoesOn)
{
    // Numbers without operators: poppler never asks whether to stop while it reads them, and takes
    // several times the budget and its allowance over them.
    pdf::Document document =
        open(testpdf::makeStampedPdf({testpdf::garbageContent(3'000'000), "0 0 1 rg 0 0 100 100 re f"}));
    // Both stamps must be listed in order, since the first is the slow one and the second the
    // quick one.
    const pdf::Result<std::vector<pdf::Annotation>> stamps = document.annotations(0);
    ASSERT_TRUE(stamps.ok());
    ASSERT_EQ(stamps.value().size(), 2u);
    PDFImportPage onPage{&document, 0, 0, {}};
    onPage.appearanceBudget = std::chrono::milliseconds(1000);

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(importPDFAnnotation(*newRecord(), stamps.value()[0], 0, 300, onPage))
        << "taken as a stamp whose drawing failed";
    // The bound is the budget of 1000 ms, plus the allowance computed from it, plus 4 seconds of
    // slack for busy machines. The sum is in milliseconds, the unit elapsed() returns.
    EXPECT_LT(timer.elapsed(), (onPage.appearanceBudget + pdf::overrunAllowance(onPage.appearanceBudget) +
                                std::chrono::seconds(4))
                                   .count());

    // Drawing the second stamp from the same document shows that giving up on the first does not
    // block later drawings.
    const auto drawn = newRecord();
    ASSERT_TRUE(importPDFAnnotation(*drawn, stamps.value()[1], 0, 300, onPage));
    EXPECT_EQ(drawn->type(), kinds::Stamp);

    // Poppler reports on the drawing given up until it ends: the next tests must not hear it.
    EXPECT_TRUE(test::waitUntil([] { return pdf::guardedDrawingsRunning() == 0; }, std::chrono::minutes(5)));
}
