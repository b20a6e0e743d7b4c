/*
 * Exports records to a PDF, imports that PDF and exports the result again, to show that a trip
 * through the file loses nothing the export writes. The test class builds one set of records,
 * writes them to page 0 of a new document and reads annotations back from the bytes. The main test
 * compares the annotations of the two files in order, so records, imports and read-back must keep
 * the same sequence. Outside PDF readers also check the first file, since agreement between our
 * own export and import would not prove it well formed.
 */
#include "ImportFixture.h"
#include "RecordFixtures.h"

#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "annotations/pdf/PDFAnnotationExport.h"
#include "platform/pdf/PdfChecks.h"
#include "platform/pdf/PdfFixtures.h"

#include <gtest/gtest.h>

using namespace annotations;

namespace {

// The second page is there as a target: one exported link jumps to page index 1.
pdf::Document twoPages()
{
    return pdf::Document::fromBytes(fixtures::makePdf({fixtures::FixturePage(), fixtures::FixturePage()})).value();
}

// Rectangles and line ends get a tolerance of 0.001, because coordinates are flipped and written
// as decimal text on the way. The other values must match exactly.
void expectSameValues(const pdf::Annotation &a, const pdf::Annotation &b)
{
    SCOPED_TRACE(a.subtype.toStdString());
    EXPECT_EQ(a.subtype, b.subtype);
    EXPECT_NEAR(a.rect.x(), b.rect.x(), 1e-3);
    EXPECT_NEAR(a.rect.y(), b.rect.y(), 1e-3);
    EXPECT_NEAR(a.rect.width(), b.rect.width(), 1e-3);
    EXPECT_NEAR(a.rect.height(), b.rect.height(), 1e-3);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.interiorColor, b.interiorColor);
    EXPECT_EQ(a.borderWidth, b.borderWidth);
    EXPECT_EQ(a.contents, b.contents);
    EXPECT_EQ(a.defaultAppearance, b.defaultAppearance);
    EXPECT_EQ(a.quadding, b.quadding);
    // This stops the helper when only one side has a line, since the lines are dereferenced just
    // below.
    ASSERT_EQ(a.line.has_value(), b.line.has_value());
    if (a.line) {
        EXPECT_NEAR(a.line->x1(), b.line->x1(), 1e-3);
        EXPECT_NEAR(a.line->y1(), b.line->y1(), 1e-3);
        EXPECT_NEAR(a.line->x2(), b.line->x2(), 1e-3);
        EXPECT_NEAR(a.line->y2(), b.line->y2(), 1e-3);
    }
    EXPECT_EQ(a.lineEndingStart, b.lineEndingStart);
    EXPECT_EQ(a.lineEndingEnd, b.lineEndingEnd);
    EXPECT_EQ(a.quadPoints, b.quadPoints);
    EXPECT_EQ(a.action, b.action);
    EXPECT_EQ(a.widget, b.widget);
}

}  // namespace

class ExportRoundTripTest : public ImportFixture {
public:
    // The records exported onto page 0 of a new two-page document, as written and read back.
    QByteArray exportAll(const std::vector<std::shared_ptr<persistence::Annotation>> &records)
    {
        pdf::Document document = twoPages();
        for (const auto &record : records) {
            // A record that cannot be exported is reported and skipped, so the remaining records
            // are still tried and one run shows every failure.
            std::optional<pdf::Annotation> a = makePDFAnnotation(*record, document, 0, 0, 792);
            EXPECT_TRUE(a) << record->type().value_or("?").toStdString();
            if (a) {
                EXPECT_TRUE(document.addAnnotation(0, *a).ok()) << record->type().value_or("?").toStdString();
            }
        }
        return document.toBytes().value();
    }

    std::vector<pdf::Annotation> readBack(const QByteArray &bytes)
    {
        pdf::Result<std::vector<pdf::Annotation>> read = open(bytes).annotations(0);
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value() : std::vector<pdf::Annotation>();
    }

    std::shared_ptr<persistence::Annotation> widget(const QString &fieldType, const QString &name, const QRectF &r)
    {
        auto a = annotation(kinds::Widget, r);
        a->setWidgetFieldType(fieldType);
        a->setFieldName(name);
        return a;
    }

    // The order matters: the last test looks up the line at index 2, the highlight at 3, the
    // password field at 7 and the menu at 8. New kinds belong at the end, or those indexes must
    // change too.
    std::vector<std::shared_ptr<persistence::Annotation>> everyExportedKind()
    {
        std::vector<std::shared_ptr<persistence::Annotation>> records;
        auto text = annotation(kinds::FreeText, {40, 100, 200, 50});
        fixtures::makeTextBox(*text, {40, 100, 200, 50}, "Hello");
        records.push_back(text);

        auto square = annotation(kinds::Square, {300, 100, 120, 60});
        setCustomShape(*square, MyCustomShape::initWithShapeType(ShapeType::kRectangle, {300, 100, 120, 60}));
        square->setLinewidth(2);
        square->setColor(values::stringFromColor(QColor(Qt::red)));
        square->setOverlaycolor(values::stringFromColor(QColor(Qt::yellow)));
        records.push_back(square);

        auto model = MyCustomShape::initWithShapeType(ShapeType::kLine, {40, 200, 140, 60});
        model.points = {QPointF(50, 250), QPointF(170, 210)};
        // Code 1 is written as ClosedArrow and code 4 as OpenArrow, the names the last test
        // expects.
        model.startType = 1;
        model.endType = 4;
        model.strokeSize = 2;
        // The path has to be built after the points, ends and stroke are set and before the next
        // line, which takes the record's bounds from it.
        model.buildPath();
        auto line = annotation(kinds::Line, model.shapePath.boundingRect());
        setCustomShape(*line, model);
        line->setLinewidth(2);
        records.push_back(line);

        auto highlight = annotation(kinds::Highlight, {40, 300, 200, 16});
        highlight->setColor(values::stringFromColor(QColor(Qt::yellow)));
        records.push_back(highlight);
        auto strike = annotation(kinds::StrikeOut, {40, 320, 200, 16});
        records.push_back(strike);

        auto web = annotation(kinds::Link, {300, 300, 100, 16});
        web->setLinkURL("https://example.org/page");
        records.push_back(web);
        auto jump = annotation(kinds::Link, {300, 320, 100, 16});
        // The page index counts from 0, so this is the second and last page of the exported
        // document.
        jump->setLinkPage(1);
        jump->setLinkPoint("{30, 700}");
        records.push_back(jump);

        auto secret = widget(kinds::WidgetText, "login.secret", {40, 400, 150, 24});
        secret->setIsPasswordField(true);
        secret->setWidgetStringValue("hunter2");
        secret->setMaximumLength(16);
        secret->setFontName("Helvetica");
        secret->setFontSize(12);
        records.push_back(secret);

        auto menu = widget(kinds::WidgetChoice, "colour", {40, 440, 150, 24});
        // Choices and values are parallel lists joined by "%#&$". The selected "g" is a value, so
        // it picks the second entry, shown as "Green".
        menu->setChoices("Red%#&$Green");
        menu->setValues("r%#&$g");
        menu->setWidgetStringValue("g");
        menu->setFontName("Helvetica");
        menu->setFontSize(9);
        records.push_back(menu);

        // Both radio buttons carry the field name "size", which makes them one group. Their state
        // strings tell them apart, and only "large" is on.
        for (const auto &[state, name, x] : {std::tuple{0, "small", 40.0}, std::tuple{1, "large", 80.0}}) {
            auto radio = widget(kinds::WidgetButton, "size", {x, 480, 20, 20});
            radio->setWidgetControlType(1);
            radio->setButtonWidgetStateString(name);
            radio->setButtonWidgetState(state);
            records.push_back(radio);
        }
        auto check = widget(kinds::WidgetButton, "agree", {120, 480, 20, 20});
        check->setWidgetControlType(2);
        check->setButtonWidgetState(1);
        records.push_back(check);

        auto push = widget(kinds::WidgetButton, "go", {200, 480, 80, 24});
        push->setWidgetControlType(0);
        push->setCaption("Go");
        push->setActionType("url");
        push->setLinkURL("https://example.org");
        records.push_back(push);

        auto ink = annotation(kinds::BeautyInk, {300, 400, 100, 80});
        fixtures::makeStroke(*ink, {300, 400, 100, 80}, Qt::darkGreen);
        records.push_back(ink);
        return records;
    }
};

TEST_F(ExportRoundTripTest, AFreeTextBoxComesBackWithItsOwnRectangle)
{
    auto text = annotation(kinds::FreeText, {40, 100, 200, 50});
    fixtures::makeTextBox(*text, {40, 100, 200, 50}, "Hello");
    pdf::Document document = open(exportAll({text}));
    const PageImport imported = importPage(document);
    ASSERT_EQ(imported.records.size(), 1u);
    // Import grows a free text box by 10 points on every side, so export has to shrink it by as
    // much. This box is (50, 652, 180, 30) in the file, where 652 is 792 - 140; without the
    // shrinking it would grow on each trip.
    EXPECT_EQ(boundRect(*imported.records[0]), QRectF(40, 100, 200, 50));
    EXPECT_EQ(attributedText(*imported.records[0]).string(), "Hello");
}

TEST_F(ExportRoundTripTest, ASecondExportOfWhatTheFirstImportedChangesNothing)
{
    const std::vector<std::shared_ptr<persistence::Annotation>> records = everyExportedKind();
    const QByteArray first = exportAll(records);
    // qpdf checks the structure and poppler reports what it stumbles on while reading, so both
    // must stay silent.
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(first);
    EXPECT_TRUE(check.clean()) << check.output;
    EXPECT_EQ(fixtures::qpdfReadWarnings(first), "");
    EXPECT_EQ(fixtures::popplerMessages(first).join("\n").toStdString(), "");

    pdf::Document document = open(first);
    const PageImport imported = importPage(document);
    // An assertion and not an expectation, because records 0 and 8 are indexed further down.
    ASSERT_EQ(imported.records.size(), records.size()) << "every exported annotation is taken over";
    EXPECT_EQ(boundRect(*imported.records[0]), QRectF(40, 100, 200, 50));
    // The imported records go through the same export as the originals, again into a new document,
    // so differences can only come from what import stored.
    const QByteArray second = exportAll(imported.records);

    const std::vector<pdf::Annotation> before = readBack(first);
    const std::vector<pdf::Annotation> after = readBack(second);
    ASSERT_EQ(before.size(), after.size());
    // Annotations are paired by position, which is why the counts are asserted equal first.
    for (size_t i = 0; i < before.size(); ++i)
        expectSameValues(before[i], after[i]);

    // What was asked for on the way: quadrilaterals, line ends, the password flag.
    EXPECT_EQ(before[3].quadPoints.size(), 1u);
    // Comparing two exports would also pass if both left a value out, so these lines check that
    // the first file really contains it.
    EXPECT_TRUE(before[2].line);
    EXPECT_EQ(before[2].lineEndingStart, "ClosedArrow");
    EXPECT_EQ(before[2].lineEndingEnd, "OpenArrow");
    ASSERT_TRUE(before[7].widget);
    EXPECT_TRUE(before[7].widget->isPassword());
    // The menu's record held 9, export wrote 9 + 3 = 12, and import took the 3 off again.
    EXPECT_EQ(before[8].defaultAppearance->fontSize, 12) << "the pop-up's font as the file has it";
    EXPECT_EQ(imported.records[8]->fontSize(), 9.0f) << "and as the record keeps it";
}
