/*
 * Checks the import of a page's PDF annotations into records of a note. Each test builds a small
 * PDF from raw dictionaries, imports a page through the fixture and compares the records with
 * numbers worked out from the dictionaries. The import also changes the open document: what became
 * records is removed from the page, and what was declined must stay. The tests therefore often
 * write the document out and open it again to see what is left. Other tests cover how records are
 * spread over groups of limited capacity, damaged input, and the way back through the export.
 */
#include "ImportFixture.h"

#include "annotations/AnnotationValues.h"
#include "annotations/ImageData.h"
#include "annotations/pdf/PDFAnnotationExport.h"
#include "ink/StoredInk.h"
#include "values/ColorStrings.h"

#include <QtGlobal>

#include <algorithm>
#include <map>

using fixtures::AnnotatedPdf;
using namespace annotations;

namespace {

// Keeps the page's order, so a comparison also shows annotations that changed places.
QStringList subtypes(const std::vector<pdf::Annotation> &list)
{
    QStringList names;
    for (const pdf::Annotation &a : list)
        names << a.subtype;
    return names;
}

// Records hold colours as strings. Going through the same conversion keeps the string format out
// of the expectations.
QString colorString(const QColor &color)
{
    return values::stringFromColor(color);
}

// One page of every kind the import handles, and some it leaves alone, over a second page that links
// point to.
QByteArray everyKindPdf()
{
    AnnotatedPdf pdf({QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792)});
    QPDF &q = pdf.pdf();
    // The second page's reference as text, ready to be pasted into the destinations below.
    const std::string page1 = std::to_string(pdf.page(1).getObjectID()) + " 0 R";
    QPDFObjectHandle dests = QPDFObjectHandle::newDictionary();
    // A named destination that gives only a top edge. The link to it is expected to point to x = 0
    // and y = 500.
    dests.replaceKey("/Chapter", QPDFObjectHandle::parse(&q, "[" + page1 + " /FitH 500]"));
    q.getRoot().replaceKey("/Dests", dests);
    // Parsing with the document at hand lets references such as the one in page1 resolve. The
    // annotation becomes an indirect object, so the form's field list and the page can refer to
    // the same one.
    auto annotate = [&](const std::string &dictionary) {
        return pdf.annotate(0, pdf.indirect(QPDFObjectHandle::parse(&q, dictionary)));
    };

    annotate("<< /Subtype /Highlight /Rect [50 700 150 740] /C [1 1 0] "
             "/QuadPoints [50 740 150 740 50 700 150 700] >>");
    // Has no quad points, so the import has to fall back on the rectangle.
    annotate("<< /Subtype /Underline /Rect [50 650 150 670] /C [0 0 0] >>");
    annotate("<< /Subtype /StrikeOut /Rect [50 600 150 620] /C [1 0 0] >>");
    annotate("<< /Subtype /Link /Rect [200 700 300 720] /A << /S /URI /URI (https://a.example/) >> >>");
    annotate("<< /Subtype /Link /Rect [200 650 300 670] /A << /S /GoTo /D [" + page1 + " /XYZ 10 20 0] >> >>");
    annotate("<< /Subtype /Link /Rect [200 600 300 620] /A << /S /GoTo /D /Chapter >> >>");
    // A link without an action or destination leads nowhere. It is the one annotation among the
    // first seventeen that the import leaves on the page.
    annotate("<< /Subtype /Link /Rect [200 550 300 570] /Border [0 0 0] >>");
    annotate("<< /Subtype /Ink /Rect [50 400 150 500] /InkList [[60 410 100 450 140 490]] /BS << /W 2 >> "
             "/C [0 0 1] >>");
    // An ink annotation with no paths can still be shown by its appearance, so it is expected as a
    // picture and not as strokes.
    AnnotatedPdf::setNormalAppearance(annotate("<< /Subtype /Ink /Rect [200 400 240 440] /InkList [] >>"),
                                      pdf.blueForm(40, 40));
    AnnotatedPdf::setNormalAppearance(annotate("<< /Subtype /Stamp /Rect [300 400 340 440] >>"), pdf.blueForm(40, 40));
    annotate("<< /Subtype /Square /Rect [50 300 150 350] /C [1 0 0] /IC [0 1 0] /BS << /W 3 >> >>");
    annotate("<< /Subtype /Line /Rect [200 300 300 350] /L [210 310 290 340] /LE [/OpenArrow /ClosedArrow] "
             "/C [0 0 0] /BS << /W 2 >> >>");

    // Flag 8192 marks a password field. There is no /C entry, so the colour can come only from the
    // default appearance string.
    pdf.addField(annotate("<< /Subtype /Widget /Rect [50 200 150 220] /T (name) /FT /Tx /Ff 8192 /V (Ann) "
                          "/MaxLen 10 /DA (/Helv 10 Tf 0 0 1 rg) >>"));
    QPDFObjectHandle check = annotate("<< /Subtype /Widget /Rect [200 200 220 220] /T (agree) /FT /Btn /V /Yes "
                                      "/AS /Yes >>");
    // The on state of a check box is named by the key beside /Off, here Yes; /AS says which of the
    // two is showing.
    QPDFObjectHandle checkStates = QPDFObjectHandle::newDictionary();
    checkStates.replaceKey("/Yes", pdf.blueForm(20, 20));
    checkStates.replaceKey("/Off", pdf.blueForm(20, 20));
    AnnotatedPdf::setNormalAppearance(check, checkStates);
    pdf.addField(check);
    // The name, type and flags of the radio button sit on the parent, so the import has to look
    // them up there. Flags 49152 are 32768 for a radio button plus 16384 for one that cannot be
    // toggled off.
    QPDFObjectHandle group = pdf.indirect("<< /T (size) /FT /Btn /Ff 49152 /V /L >>");
    QPDFObjectHandle radio = annotate("<< /Subtype /Widget /Rect [250 200 270 220] /AS /L >>");
    radio.replaceKey("/Parent", group);
    QPDFObjectHandle radioStates = QPDFObjectHandle::newDictionary();
    radioStates.replaceKey("/L", pdf.blueForm(20, 20));
    radioStates.replaceKey("/Off", pdf.blueForm(20, 20));
    AnnotatedPdf::setNormalAppearance(radio, radioStates);
    group.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{radio}));
    pdf.addField(group);
    // Flag 131072 makes the choice field a pop-up menu instead of a list.
    pdf.addField(annotate("<< /Subtype /Widget /Rect [300 200 400 220] /T (color) /FT /Ch /Ff 131072 "
                          "/Opt [(Red) (Blue)] /V (Blue) /DA (/Helv 12 Tf 0 g) >>"));
    // Flag 65536 makes this a push button, which has a caption and an action but no state to keep.
    QPDFObjectHandle push = annotate("<< /Subtype /Widget /Rect [450 200 500 220] /T (send) /FT /Btn /Ff 65536 "
                                     "/MK << /CA (Send) >> /A << /S /URI /URI (https://send.example/) >> >>");
    AnnotatedPdf::setNormalAppearance(push, pdf.blueForm(50, 20));
    pdf.addField(push);

    // These three have no appearance, so there is nothing to take a picture of.
    annotate("<< /Subtype /Popup /Rect [400 600 500 700] >>");
    annotate("<< /Subtype /Text /Rect [400 550 420 570] /Contents (a note) >>");
    annotate("<< /Subtype /FileAttachment /Rect [400 500 420 520] >>");
    return pdf.bytes();
}

}  // namespace

// The page is placed at the note's top and 10 to the right, so an offset that is forgotten
// somewhere shows in the x values.
TEST_F(ImportFixture, ImportsEveryKindOfAPageToRecordsAndLeavesTheRestOnThePage)
{
    pdf::Document document = open(everyKindPdf());
    const PageImport imported = importPage(document, 0, {0, 10});

    // Writing and reopening checks the file a user would get, not just the state of the open
    // document.
    const pdf::Document written = open(document.toBytes().value());
    EXPECT_EQ(subtypes(written.annotations(0).value()),
              (QStringList{"Link", "Popup", "Text", "FileAttachment"}));
    // These are positions on the original page. Index 6, the link without an action, is skipped,
    // so from there on a record's index is one less than its annotation's.
    EXPECT_EQ(imported.takenOver, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

    const auto &r = imported.records;
    ASSERT_EQ(r.size(), 16u);
    QStringList types;
    for (const auto &record : r)
        types << record->type().value_or("");
    EXPECT_EQ(types, (QStringList{"/Highlight", "/Underline", "/StrikeOut", "/Link", "/Link", "/Link", "/BeautyInk",
                                  "/Stamp", "/Stamp", "/Square", "/Line", "/Widget", "/Widget", "/Widget",
                                  "/Widget", "/Widget"}));

    // Markup, moved right by the page's offset.
    EXPECT_EQ(boundRect(*r[0]), QRectF(60, 52, 100, 40));
    EXPECT_EQ(r[0]->color(), colorString(QColor(255, 255, 0)));
    // The upper edge at 620 becomes 792 - 620 = 172 from the page's top, and x = 50 becomes 60
    // through the offset.
    EXPECT_EQ(boundRect(*r[2]), QRectF(60, 172, 100, 20));
    EXPECT_EQ(r[2]->color(), colorString(QColor(255, 0, 0)));

    // Links.
    EXPECT_EQ(r[3]->linkURL(), "https://a.example/");
    EXPECT_EQ(r[4]->linkPage(), 1);
    // The point is taken over as the file states it: neither flipped nor moved by the importing
    // page's offset.
    EXPECT_EQ(r[4]->linkPoint(), "{10, 20}");
    EXPECT_EQ(r[5]->linkPage(), 1);
    EXPECT_EQ(r[5]->linkPoint(), "{0, 500}");

    // Ink: the path's box grown by half the width; samples relative to its top-left corner, y down.
    EXPECT_EQ(boundRect(*r[6]), QRectF(69, 301, 82, 82));
    // The path runs from (60, 410) to (140, 490), which is x from 70 to 150 and y from 302 to 382
    // in the note. Growing it by 1 gives a corner at (69, 301), so the first sample, at (70, 382),
    // is stored as (1, 81).
    const QList<ink::LinePoint> samples = ink::samplesFromDrawPoints(r[6]->drawpoints().value());
    ASSERT_EQ(samples.size(), 3);
    EXPECT_EQ(QPointF(samples[0].x, samples[0].y), QPointF(1, 81));
    // The file has one width for the whole path, so the sample carries that width as its size.
    EXPECT_EQ(samples[0].avsize, 2);
    EXPECT_EQ(r[6]->linewidth(), 2.0f);
    EXPECT_EQ(r[6]->drawbrushname(), "Pen");
    EXPECT_EQ(r[6]->overlaycolor(), r[6]->color());
    EXPECT_FALSE(r[6]->drawpaths().value_or(QByteArray()).isEmpty());

    // Pictures of the ink without paths and of the stamp.
    for (const auto &stamp : {r[7], r[8]}) {
        // One pixel per page unit: the 40 by 40 rectangle gives a picture of 40 by 40.
        const QImage picture = decodePicture(stamp->image().value_or(QByteArray()));
        EXPECT_EQ(picture.size(), QSize(40, 40));
        EXPECT_EQ(picture.pixelColor(20, 20), QColor(0, 0, 255));
    }

    // Shapes.
    EXPECT_EQ(r[9]->linewidth(), 3.0f);
    // The interior colour goes to the overlay colour, while for ink above the overlay repeats the
    // stroke's colour.
    EXPECT_EQ(r[9]->overlaycolor(), colorString(QColor(0, 255, 0)));
    const std::optional<MyCustomShape> square = customShape(*r[9]);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->shapeType, ShapeType::kRectangle);
    EXPECT_EQ(square->strokeSize, 3);
    // The shape inside the record is in note coordinates as well: x is 50 + 10 and y is 792 - 350
    // = 442.
    EXPECT_EQ(square->frame, QRectF(60, 442, 100, 50));
    const std::optional<MyCustomShape> line = customShape(*r[10]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->shapeType, ShapeType::kLine);
    // The two ends differ in the file, so endings that were swapped or copied from one end would
    // show.
    EXPECT_EQ(line->startType, 4);
    EXPECT_EQ(line->endType, 1);
    EXPECT_EQ(line->points, (QList<QPointF>{{220, 482}, {300, 452}})) << "the ends follow the page's offset";

    // Widgets.
    EXPECT_EQ(r[11]->widgetFieldType(), "/Tx");
    EXPECT_EQ(r[11]->fieldName(), "name");
    EXPECT_EQ(r[11]->widgetStringValue(), "Ann");
    EXPECT_EQ(r[11]->isPasswordField(), true);
    // The file names the font by its form resource, Helv; the record gets the font's real name.
    EXPECT_EQ(r[11]->fontName(), "Helvetica");
    EXPECT_EQ(r[11]->fontSize(), 10.0f);
    EXPECT_EQ(r[11]->color(), colorString(QColor(0, 0, 255))) << "the font colour stands in for /C";
    EXPECT_EQ(r[11]->maximumLength(), 10);
    // A text field is no button, so it gets -1 in place of one of the button types 0, 1 and 2.
    EXPECT_EQ(r[11]->widgetControlType(), -1);
    EXPECT_EQ(r[12]->widgetControlType(), 2);
    EXPECT_EQ(r[12]->buttonWidgetState(), 1);
    EXPECT_EQ(r[12]->buttonWidgetStateString(), "Yes");
    EXPECT_EQ(r[13]->widgetControlType(), 1);
    // This name is found only on the parent field, as the widget itself has none.
    EXPECT_EQ(r[13]->fieldName(), "size");
    EXPECT_EQ(r[13]->buttonWidgetStateString(), "L");
    EXPECT_EQ(r[13]->allowsToggleToOff(), false);
    // The options are joined into one string with the separator that the export splits at.
    EXPECT_EQ(r[14]->choices(), "Red%#&$Blue");
    EXPECT_EQ(r[14]->isListChoice(), false);
    EXPECT_EQ(r[14]->fontSize(), 9.0f) << "a pop-up menu's font is 3 points smaller";
    EXPECT_EQ(r[15]->widgetControlType(), 0);
    EXPECT_EQ(r[15]->caption(), "Send");
    EXPECT_EQ(r[15]->actionType(), "url");
    EXPECT_EQ(r[15]->linkURL(), "https://send.example/");
    // A button's picture has four pixels per unit, 50 by 20 becoming 200 by 80, unlike the stamps'
    // one.
    EXPECT_EQ(decodePicture(r[15]->image().value_or(QByteArray())).size(), QSize(200, 80));
    // The record also keeps a small PDF of its own, with the widget as the only annotation on its
    // page.
    const pdf::Document button = open(r[15]->pdfAnnotData().value_or(QByteArray()));
    EXPECT_EQ(subtypes(button.annotations(0).value()), QStringList{"Widget"});

    // The removed widgets left the form; nothing else was deleted from the records' context.
    QPDF form;
    // QPDF reads from this buffer without copying it, so the bytes need a variable that lives
    // while the form is read.
    const QByteArray bytes = document.toBytes().value();
    form.processMemoryFile("imported", bytes.constData(), size_t(bytes.size()));
    // The radio button's parent field must go too, not just the widget below it, or the count
    // would be 1.
    EXPECT_EQ(form.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayNItems(), 0);
}

// Kinds without a record model of their own that draw themselves come in as the pictures their files
// draw, at the opacity the file gives them; what has no drawing of its own, and pop-ups, stay out.
TEST_F(ImportFixture, TakesOverKindsThatDrawThemselvesAsTheirPicturesAtTheirOpacity)
{
    AnnotatedPdf pdf;
    // Adds an annotation and gives it an appearance, which is what decides here whether a kind can
    // be taken over.
    const auto drawn = [&](const std::string &dictionary, QPDFObjectHandle appearance) {
        QPDFObjectHandle annotation = pdf.annotate(0, dictionary);
        AnnotatedPdf::setNormalAppearance(annotation, appearance);
    };
    drawn("<< /Subtype /Text /Name /Comment /F 28 /Rect [50 700 90 740] /Contents (Look) >>", pdf.blueForm(40, 40));
    drawn("<< /Subtype /Watermark /F 4 /Rect [100 700 140 740] >>", pdf.blueForm(40, 40));
    drawn("<< /Subtype /FileAttachment /Rect [150 700 190 740] >>", pdf.blueForm(40, 40));
    // The appearance itself paints opaque black; the quarter opacity stands only in the
    // annotation's dictionary.
    drawn("<< /Subtype /Stamp /CA 0.25 /Rect [200 700 240 740] >>",
          pdf.form("0 g 0 0 40 40 re f\n", QRectF(0, 0, 40, 40)));
    // The pop-up has an appearance and the last text note has none. The two are declined for
    // different reasons.
    drawn("<< /Subtype /Popup /Rect [250 700 290 740] >>", pdf.blueForm(40, 40));
    pdf.annotate(0, "<< /Subtype /Text /Rect [300 700 340 740] /Contents (no drawing) >>");
    pdf::Document document = open(pdf.bytes());

    const PageImport imported = importPage(document);
    EXPECT_EQ(imported.takenOver, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(subtypes(open(document.toBytes().value()).annotations(0).value()), (QStringList{"Popup", "Text"}));
    ASSERT_EQ(imported.records.size(), 4u);
    // The first three stand 50 apart, at x = 50, 100 and 150, and share the upper edge 792 - 740 =
    // 52. The fourth is see-through and is checked by itself.
    for (size_t i = 0; i < 3; ++i) {
        const auto &record = imported.records[i];
        EXPECT_EQ(record->type(), kinds::Stamp) << i;
        EXPECT_EQ(boundRect(*record), QRectF(50 + 50 * double(i), 52, 40, 40)) << i;
        const QImage picture = decodePicture(record->image().value_or(QByteArray()));
        EXPECT_EQ(picture.pixelColor(20, 20), QColor(0, 0, 255)) << i;
        // The file's own drawing goes along for both exports.
        const pdf::Document copy = open(record->pdfAnnotData().value_or(QByteArray()));
        EXPECT_EQ(copy.annotations(0).value().size(), 1u) << i;
    }
    // Black at a quarter: the page shows a light grey through it, not black.
    const QColor seeThrough = decodePicture(imported.records[3]->image().value_or(QByteArray())).pixelColor(20, 20);
    // The opacity has to end up in the picture's alpha while the colour stays pure black. A
    // picture blended onto white would be an opaque grey and fail both checks.
    EXPECT_NEAR(seeThrough.alphaF(), 0.25, 0.02);
    EXPECT_EQ(seeThrough.rgb() & 0xffffff, 0u);
}

// Form fields can hold private input, so the test catches everything logged during an import and
// looks for the text field's value.
TEST_F(ImportFixture, NeverWritesFieldValuesToTheLog)
{
    // A lambda used as a message handler cannot capture anything, so the list has to be static. It
    // is cleared first because it outlives a single run of the test.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { messages << message; });
    pdf::Document document = open(everyKindPdf());
    importPage(document);
    // The earlier handler comes back before the check, so that later output is not swallowed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.filter("Ann").isEmpty()) << messages.join('\n').toStdString();
}

// Calls the import of a single annotation directly, with the page's top in the note at 800 and a
// page height of 792. The upper edge at 740 lies 52 below the page's top, which gives y = 852.
TEST_F(ImportFixture, PlacesAHighlightBelowThePageTop)
{
    pdf::Annotation highlight;
    highlight.subtype = "Highlight";
    highlight.rect = QRectF(50, 700, 100, 40);
    highlight.color = QColor(255, 255, 0);
    const auto record = newRecord();
    EXPECT_TRUE(importPDFAnnotation(*record, highlight, 800, 792));
    EXPECT_EQ(record->boundx1(), 50.0f);
    EXPECT_EQ(record->boundy1(), 852.0f);
    EXPECT_EQ(record->boundw(), 100.0f);
    EXPECT_EQ(record->boundh(), 40.0f);
    EXPECT_EQ(record->color(), colorString(QColor(255, 255, 0)));
}

// One annotation can give several records: one for each quad of a markup and one for each path of
// an ink annotation.
TEST_F(ImportFixture, KeepsEachLineOfAMarkupAndEachInkPathAsARecordOfItsOwn)
{
    AnnotatedPdf pdf;
    // The rectangle is larger than both quads, so bounds taken from it by mistake would differ.
    // The second quad's top at 715 gives y = 77, and its width is 120 - 50 = 70.
    pdf.annotate(0, "<< /Subtype /Highlight /Rect [40 690 210 745] /C [1 1 0] /QuadPoints "
                    "[50 740 200 740 50 720 200 720  50 715 120 715 50 695 120 695] >>");
    pdf.annotate(0, "<< /Subtype /StrikeOut /Rect [40 590 210 645] /QuadPoints [50 640 200 640 50 620 200 620] >>");
    // The empty path in the middle must give no record and must not stop the one after it. There
    // is no border style, so the width is 1 and each box grows by 0.5.
    pdf.annotate(0, "<< /Subtype /Ink /Rect [0 0 300 300] /InkList [[10 10 20 20] [] [100 100 150 120]] >>");
    pdf::Document document = open(pdf.bytes());
    const PageImport imported = importPage(document, 0, {0, 0});
    ASSERT_EQ(imported.records.size(), 5u);
    EXPECT_EQ(boundRect(*imported.records[0]), QRectF(50, 52, 150, 20));
    EXPECT_EQ(boundRect(*imported.records[1]), QRectF(50, 77, 70, 20));
    EXPECT_EQ(imported.records[2]->type(), "/StrikeOut") << "strike-outs are taken over like underlines";
    EXPECT_EQ(boundRect(*imported.records[2]), QRectF(50, 152, 150, 20));
    EXPECT_EQ(boundRect(*imported.records[3]), QRectF(9.5, 771.5, 11, 11));
    EXPECT_EQ(boundRect(*imported.records[4]), QRectF(99.5, 671.5, 51, 21));
    // An annotation is listed once however many records it gave, so five records stand against
    // three entries.
    EXPECT_EQ(imported.takenOver, (std::vector<int>{0, 1, 2}));
}

// A record has no opacity of its own in these checks: it is looked for in the alpha of the colour
// string.
TEST_F(ImportFixture, SeeThroughHighlightsAndHighlighterInkKeepTheirOpacity)
{
    AnnotatedPdf pdf;
    pdf.annotate(0, "<< /Subtype /Highlight /Rect [40 690 210 745] /C [1 1 0] /CA 0.5 /QuadPoints "
                    "[50 740 200 740 50 720 200 720] >>");
    pdf.annotate(0, "<< /Subtype /Ink /Rect [0 0 300 300] /C [0 0 1] /CA 0.3 /InkList [[10 10 20 20]] >>");
    pdf.annotate(0, "<< /Subtype /Underline /Rect [40 590 210 645] /C [1 0 0] /QuadPoints "
                    "[50 640 200 640 50 620 200 620] >>");
    // Without a colour: its file paints nothing, so neither may the record.
    pdf.annotate(0, "<< /Subtype /Highlight /Rect [40 490 210 545] /QuadPoints "
                    "[50 540 200 540 50 520 200 520] >>");
    pdf::Document document = open(pdf.bytes());
    const PageImport imported = importPage(document, 0, {0, 0});
    ASSERT_EQ(imported.records.size(), 4u);
    // In the page's order, which is also the order of the records. A missing /CA means fully
    // opaque, and a missing colour is expected as alpha 0.
    const struct {
        const char *name;
        double alpha;
    } expected[] = {{"highlight", 0.5}, {"highlighter ink", 0.3}, {"opaque underline", 1.0}, {"uncoloured highlight", 0.0}};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<QColor> color = values::colorFromString(imported.records[i]->color().value_or(""));
        ASSERT_TRUE(color) << expected[i].name;
        EXPECT_NEAR(color->alphaF(), expected[i].alpha, 0.01) << expected[i].name;
    }
    // Both colours of the ink need the same alpha, not just the main one.
    EXPECT_EQ(imported.records[1]->overlaycolor(), imported.records[1]->color());
}

// The import has to count a group's existing records, including unsaved ones, and move on to a new
// group exactly when the capacity is reached.
TEST_F(ImportFixture, FillsEachAnnotationGroupToItsCapacityOnACrowdedPage)
{
    // The note already holds records: the groups' counts start from what is there.
    for (int i = 0; i < 100; ++i)
        newRecord();
    AnnotatedPdf pdf;
    for (int i = 0; i < 800; ++i) {
        // Fifty links to a row and sixteen rows, which reach x = 508 and y = 320. They have to
        // stay on the page, since the import declines what lies off it.
        const int x = 10 + (i % 50) * 10, y = 10 + (i / 50) * 20;
        pdf.annotate(0, "<< /Subtype /Link /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(x + 8) + " " + std::to_string(y + 10) +
                            "] /A << /S /URI /URI (https://a.example/) >> >>");
    }
    pdf::Document document = open(pdf.bytes());
    const PageImport imported = importPage(document, 0, {0, 0});
    ASSERT_EQ(imported.records.size(), 800u);
    // Counts the imported records alone; the 100 made beforehand are not in here.
    std::map<QString, int> perGroup;
    for (const auto &record : imported.records)
        ++perGroup[record->parent()->recordName().value_or("")];
    const int capacity = persistence::kContainerCapacity;
    ASSERT_EQ(perGroup.size(), 2u) << "100 + 800 records fill one group and start a second";
    std::vector<int> counts;
    for (const auto &[group, count] : perGroup)
        counts.push_back(count);
    std::sort(counts.begin(), counts.end());
    // The first group had room for capacity - 100, and the second takes the rest of the 900. The
    // two are sorted because group names say nothing about which was filled first.
    EXPECT_EQ(counts, (std::vector<int>{100 + 800 - capacity, capacity - 100}));
}

TEST_F(ImportFixture, FillsTheGroupsWithRoomFirstThenNewOnesNoneOverCapacity)
{
    // The note has a full group, then one with room, then a user's own group (never handed out).
    const int capacity = persistence::kContainerCapacity;
    // The names of these groups are compared further down, so each group is kept in a variable of
    // its own.
    const auto full = factories->availableAnnotationGroup(note, *context, false, false, true);
    for (int i = 0; i < capacity; ++i)
        factories->createAnnotation(full, *context, false);
    const auto roomy = factories->availableAnnotationGroup(note, *context, false, false, true);
    for (int i = 0; i < 5; ++i)
        factories->createAnnotation(roomy, *context, false);
    const auto chosen = factories->availableAnnotationGroup(note, *context, true, false, false);
    factories->createAnnotation(chosen, *context, false);

    // Enough links for the group with room and more than two new groups.
    const int links = (capacity - 5) + 2 * capacity + 20;
    AnnotatedPdf pdf;
    for (int i = 0; i < links; ++i) {
        // A hundred small links to a row keep x below 510, however many rows the capacity asks
        // for.
        const int x = 10 + (i % 100) * 5, y = 10 + (i / 100) * 7;
        pdf.annotate(0, "<< /Subtype /Link /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(x + 4) + " " + std::to_string(y + 6) +
                            "] /A << /S /URI /URI (https://a.example/) >> >>");
    }
    pdf::Document document = open(pdf.bytes());
    const PageImport imported = importPage(document, 0, {0, 0});
    ASSERT_EQ(int(imported.records.size()), links);
    std::map<QString, int> perGroup;
    for (const auto &record : imported.records)
        ++perGroup[record->parent()->recordName().value_or("")];
    // Uses count because the map's index operator would add an entry for the group, which would
    // then turn up among the new groups below.
    EXPECT_EQ(perGroup.count(*full->recordName()), 0u) << "a full group gets nothing";
    EXPECT_EQ(perGroup.count(*chosen->recordName()), 0u) << "nor does a group the user made";
    EXPECT_EQ(perGroup[*roomy->recordName()], capacity - 5) << "the group with room is filled first";
    // Without the group that had room, only the new groups are left to compare.
    perGroup.erase(*roomy->recordName());
    std::vector<int> counts;
    for (const auto &[group, count] : perGroup)
        counts.push_back(count);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int>{20, capacity, capacity})) << "then new groups, each filled in turn";

    // A second page imported into the same unsaved note goes on in the last group with room.
    AnnotatedPdf second;
    // Ten links that may all share one rectangle: only the group they land in is checked.
    for (int i = 0; i < 10; ++i)
        second.annotate(0, "<< /Subtype /Link /Rect [10 10 20 20] /A << /S /URI /URI (https://b.example/) >> >>");
    pdf::Document secondDocument = open(second.bytes());
    const PageImport more = importPage(secondDocument, 0, {0, 0});
    ASSERT_EQ(more.records.size(), 10u);
    // The group holding 20 is the one begun last, and it has to be found by its count because the
    // map is ordered by name.
    const QString last = std::find_if(perGroup.begin(), perGroup.end(), [](const auto &entry) {
                             return entry.second == 20;
                         })->first;
    for (const auto &record : more.records)
        EXPECT_EQ(record->parent()->recordName().value_or(""), last);
}

// Only the highlight survives. Its corners are given in reverse order and are sorted to x from 50
// to 150 and y from 700 to 740 before it is placed.
TEST_F(ImportFixture, NormalisesInvertedRectanglesAndDeclinesThoseWithoutAreaOrOverTheCap)
{
    AnnotatedPdf pdf;
    pdf.annotate(0, "<< /Subtype /Highlight /Rect [150 740 50 700] >>");
    AnnotatedPdf::setNormalAppearance(pdf.annotate(0, "<< /Subtype /Stamp /Rect [0 0 900000 900000] >>"),
                                      pdf.blueForm(10, 10));
    pdf.annotate(0, "<< /Subtype /Square /Rect [0 0 6000 6000] >>");
    pdf.annotate(0, "<< /Subtype /Square /Rect [10 10 10 50] >>");
    // PDF numbers have no exponent form, so the value is written out in full. With 400 zeros it is
    // beyond the range of a double.
    pdf.annotate(0, "<< /Subtype /Square /Rect [0 0 1" + std::string(400, '0') + ".0 50] >>");
    // Lies wholly to the right of the 612 wide page.
    pdf.annotate(0, "<< /Subtype /Square /Rect [700 0 800 50] >>");
    pdf::Document document = open(pdf.bytes());
    const PageImport imported = importPage(document);
    ASSERT_EQ(imported.records.size(), 1u);
    EXPECT_EQ(boundRect(*imported.records[0]), QRectF(50, 52, 100, 40));
    EXPECT_EQ(subtypes(open(document.toBytes().value()).annotations(0).value()),
              (QStringList{"Stamp", "Square", "Square", "Square", "Square"}))
        << "too large, no area, not finite, off the page: all stay in the PDF";
}

TEST_F(ImportFixture, PlacesAnnotationsOfATurnedPageAsThePageShows)
{
    // A page 200 wide and 100 high turned a quarter clockwise shows 100 wide and 200 high; its stored
    // lower-left corner shows at the top left.
    AnnotatedPdf pdf({QRectF(0, 0, 200, 100)}, 90);
    // On the shown page x is the stored y, and y counted down is the stored x. The highlight's
    // stored x of 0 to 40 and y of 80 to 100 thus become y of 0 to 40 and x of 80 to 100.
    pdf.annotate(0, "<< /Subtype /Highlight /Rect [0 80 40 100] >>");
    AnnotatedPdf::setNormalAppearance(pdf.annotate(0, "<< /Subtype /Stamp /Rect [100 0 140 20] >>"),
                                      pdf.form("0 0 1 rg 0 0 20 20 re f\n", QRectF(0, 0, 40, 20)));
    pdf::Document document = open(pdf.bytes());
    const PageImport imported = importPage(document);
    ASSERT_EQ(imported.records.size(), 2u);
    EXPECT_EQ(boundRect(*imported.records[0]), QRectF(80, 0, 20, 40));
    // Stored x from 100 to 140 becomes y from 100 to 140, and the 40 by 20 stamp stands 20 wide
    // and 40 high.
    EXPECT_EQ(boundRect(*imported.records[1]), QRectF(0, 100, 20, 40));
    // The blue left half of the stamp shows as its upper half once turned.
    const QImage picture = decodePicture(imported.records[1]->image().value_or(QByteArray()));
    EXPECT_EQ(picture.size(), QSize(20, 40));
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(0, 0, 255));
    // The half that the form leaves unpainted must be clear in the picture, not white.
    EXPECT_EQ(picture.pixelColor(10, 30).alpha(), 0);
}

// A failed picture must undo the whole import of its annotation: no record, no entry in takenOver,
// and the annotation still on the page.
TEST_F(ImportFixture, LeavesAnAnnotationWholeWhenOneOfItsPiecesIsDeclined)
{
    AnnotatedPdf pdf;
    QPDFObjectHandle stamp = pdf.annotate(0, "<< /Subtype /Stamp /Rect [0 0 40 40] >>");
    QPDFObjectHandle form = pdf.blueForm(40, 40);
    // The stream claims to be compressed but its bytes are not, so the appearance cannot be
    // decoded for a picture.
    form.replaceStreamData("not flate", QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    AnnotatedPdf::setNormalAppearance(stamp, form);
    pdf::Document document = open(pdf.bytes());
    const PageImport imported = importPage(document);
    EXPECT_TRUE(imported.records.empty());
    EXPECT_TRUE(imported.takenOver.empty());
    EXPECT_EQ(open(document.toBytes().value()).annotations(0).value().size(), 1u);
    // Groups made for the import may remain in the context, so only annotation records are looked
    // for.
    for (const auto &object : context->insertedObjects())
        EXPECT_FALSE(std::dynamic_pointer_cast<persistence::Annotation>(object)) << "the declined record was deleted";
}

// Damages one spot at a time and runs the import on whatever still opens. Getting to the end is
// the main check, as a single damaged file may rightly give nothing.
TEST_F(ImportFixture, TakesOverWhatItCanFromDamagedFiles)
{
    const QByteArray whole = everyKindPdf();
    // Spreads about twenty spots over the file. The minimum of 1 keeps the loop moving even if the
    // file were shorter than twenty bytes.
    const qsizetype step = std::max<qsizetype>(1, whole.size() / 20);
    int imported = 0;
    for (qsizetype at = 0; at < whole.size(); at += step) {
        QByteArray bytes = whole;
        // Writes PDF delimiters over five bytes, which upsets the parsing near that spot. Away
        // from the end of the file its length is unchanged, so the offsets of later objects still
        // hold.
        bytes.replace(at, 5, "/>>[(");
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
        if (!document)
            continue;
        for (int page = 0; page < document.value().pageCount(); ++page) {
            // Calls the import directly because the fixture's importPage reports a page that
            // cannot be read as a failure, and here that is an accepted outcome.
            pdf::Result<PageImport> result = importPageAnnotations(document.value(), page, {0, 0}, note, *context,
                                                                   *factories, false);
            if (result)
                imported += int(result.value().records.size());
        }
    }
    // Keeps the test from passing when every damaged file was refused.
    EXPECT_GT(imported, 0);
}

// Imports and exports through two placements made from the same layout, which must cancel each
// other out.
TEST_F(ImportFixture, ANarrowerPageIsTakenOverAndWrittenBackThroughTheNotesLayout)
{
    // Page 1 is narrower than page 0: it lies from x = 115 in the note, below page 0's 595 points.
    AnnotatedPdf pdf({QRectF(0, 0, 842, 595), QRectF(0, 0, 612, 792)});
    pdf.annotate(1, "<< /Subtype /Square /Rect [50 700 150 750] /C [0 0 1] >>");
    pdf::Document document = open(pdf.bytes());
    const pdf::NoteLayout layout = pdf::NoteLayout::of(document);

    const PageImport imported = importPage(document, 1, NotePagePlacement::of(layout, 1));
    ASSERT_EQ(imported.records.size(), 1u);
    // The page is centred on the wider one, at (842 - 612) / 2 = 115, so x is 115 + 50 = 165. The
    // square's upper edge lies 792 - 750 = 42 below its page's top, which itself lies at 595.
    EXPECT_EQ(boundRect(*imported.records[0]), QRectF(165, 595 + 42, 100, 50));

    const std::optional<pdf::Annotation> written =
        makePDFAnnotation(*imported.records[0], document, PDFPagePlacement::of(layout, 1));
    ASSERT_TRUE(written);
    // Back at the rectangle the file started with, so an annotation does not drift when it is
    // imported and exported again.
    EXPECT_EQ(written->rect, QRectF(50, 700, 100, 50));
}
