/*
 * Adds annotations and form widgets to generated documents, writes them out, and judges the result
 * from the written bytes rather than from the document in memory. A test builds a pdf::Annotation
 * with make or widget, hands it to addAnnotation and serialises with bytesOf. Reread then exposes
 * the raw entries through qpdf, while Poppler stands in for a viewer and renders or toggles the
 * same bytes. Coordinates are PDF points with y up, so QRectF::top() is the lower edge, and a
 * rendering at 72 dpi has the point y at row 792 - y. Several tests find annotations by the order
 * they were added, so reordering a list means changing the indices too.
 */
#include "platform/pdf/Document.h"

#include "DrawingFixtures.h"
#include "PdfChecks.h"
#include "DocumentHelpers.h"
#include "PdfFixtures.h"

#include <QPainterPath>

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>

using fixtures::FixturePage;
using fixtures::makePdf;

using fixtures::openDocument;
using fixtures::bytesOf;

namespace {

// A written file read back with qpdf alone.
struct Reread {
    explicit Reread(QByteArray written) : bytes(std::move(written))
    {
        // qpdf reads from this buffer in place and does not copy it, so it must point at the
        // member, not at the argument that has been moved from.
        pdf.processMemoryFile("written", bytes.constData(), size_t(bytes.size()));
        pages = QPDFPageDocumentHelper(pdf).getAllPages();
    }
    // The page index is zero-based and unchecked. A page without /Annots yields a null object,
    // which is not an array, so the caller gets an empty vector and can test for "no annotations"
    // directly.
    std::vector<QPDFObjectHandle> annots(int page)
    {
        QPDFObjectHandle array = pages[size_t(page)].getObjectHandle().getKey("/Annots");
        return array.isArray() ? array.getArrayAsVector() : std::vector<QPDFObjectHandle>();
    }
    // Must stay declared before pdf: members are destroyed in reverse order, so the buffer
    // outlives the QPDF that reads objects from it on demand.
    QByteArray bytes;
    QPDF pdf;
    std::vector<QPDFPageObjectHelper> pages;
};

// Accepts integers and reals alike, so a number written as 50 or as 50.0 compares equal; the tests
// check values and not their spelling.
std::vector<double> numbers(QPDFObjectHandle array)
{
    std::vector<double> values;
    for (QPDFObjectHandle &item : array.getArrayAsVector())
        values.push_back(item.getNumericValue());
    return values;
}

std::vector<double> rectOf(QPDFObjectHandle annotation)
{
    return numbers(annotation.getKey("/Rect"));
}

// The result is a stream for an annotation with one look, but a dictionary of streams keyed by
// state name for check boxes and radio buttons, so callers test which one they got.
QPDFObjectHandle normalAppearance(QPDFObjectHandle annotation)
{
    return annotation.getKey("/AP").getKey("/N");
}

// The colour defaults to red so that a /C entry is expected unless a caller says otherwise;
// Qt::transparent asks for no visible colour.
pdf::Annotation make(const QString &subtype, const QRectF &rect, QColor color = Qt::red)
{
    pdf::Annotation a;
    a.subtype = subtype;
    a.rect = rect;
    a.color = color;
    return a;
}

// Corners go upper-left, upper-right, lower-left, lower-right, which is a Z and not a walk around
// the outline. With y up, bottom() is the upper edge: QRectF(150, 320, 200, 20) gives (150,340),
// (350,340), (150,320), (350,320).
QPolygonF quad(const QRectF &r)
{
    return QPolygonF({QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()), QPointF(r.left(), r.top()),
                      QPointF(r.right(), r.top())});
}

// A document of two letter pages holding one annotation of every kind the writer knows.
std::vector<pdf::Annotation> everyKind()
{
    // The order is fixed: the first test reads entry 2 as the line, 3 as the ink, 4 as the
    // highlight, 5 as the underline, 7 and 8 as the links and 9 as the free text. Add new kinds at
    // the end.
    std::vector<pdf::Annotation> list;
    pdf::Annotation square = make("Square", QRectF(50, 600, 100, 80));
    square.borderWidth = 3;
    square.interiorColor = QColor(Qt::yellow);
    list.push_back(square);
    list.push_back(make("Circle", QRectF(200, 600, 80, 80), Qt::blue));
    pdf::Annotation line = make("Line", QRectF(300, 600, 150, 60));
    line.line = QLineF(310, 610, 440, 650);
    line.lineEndingStart = "ClosedArrow";
    line.lineEndingEnd = "OpenArrow";
    line.borderWidth = 2;
    list.push_back(line);
    pdf::Annotation ink = make("Ink", QRectF(50, 450, 120, 100), Qt::darkGreen);
    // The second stroke is a single point, which has no segment to draw; the test still expects
    // two entries in /InkList, so it must not be dropped.
    ink.inkList = {QPolygonF({QPointF(60, 460), QPointF(100, 530), QPointF(160, 470)}), QPolygonF({QPointF(70, 500)})};
    list.push_back(ink);
    pdf::Annotation highlight = make("Highlight", QRectF(50, 300, 300, 40), Qt::yellow);
    // The two quadrilaterals are staggered inside the rectangle: x 150 to 350 at y 320 to 340, and
    // x 50 to 230 at y 300 to 320. The point (100, 330) is therefore inside /Rect but in neither
    // of them, which the rendering test uses.
    highlight.quadPoints = {quad(QRectF(150, 320, 200, 20)), quad(QRectF(50, 300, 180, 20))};
    list.push_back(highlight);
    list.push_back(make("Underline", QRectF(50, 250, 200, 20), Qt::black));
    list.push_back(make("StrikeOut", QRectF(50, 220, 200, 20), Qt::black));
    pdf::Annotation uri = make("Link", QRectF(300, 250, 100, 20));
    uri.action.kind = pdf::AnnotationAction::Kind::URI;
    uri.action.uri = "https://example.org/a?b=c";
    list.push_back(uri);
    pdf::Annotation go = make("Link", QRectF(300, 220, 100, 20));
    go.action.kind = pdf::AnnotationAction::Kind::GoTo;
    // Refers to the second page, so a document given this list needs at least two pages for the
    // target to exist.
    go.action.pageIndex = 1;
    go.action.point = QPointF(30, 40);
    list.push_back(go);
    pdf::Annotation text = make("FreeText", QRectF(50, 100, 180, 30), Qt::transparent);
    // The non-ASCII letters make the test cover the text encoding as well; plain ASCII would pass
    // even if the encoding were lost.
    text.contents = QString::fromUtf8("Grüße, world");
    text.defaultAppearance = pdf::DefaultAppearance{"Helvetica", 14, QColor(Qt::blue)};
    text.quadding = 1;
    list.push_back(text);
    return list;
}

// Picks one entry that is telling for the subtype. Square and Circle fall through to /C, which
// works because both have a visible colour; FreeText needs its own case since its colour is
// transparent and /C is left out.
const char *expectedKey(const QString &subtype)
{
    if (subtype == "Line")
        return "/L";
    if (subtype == "Ink")
        return "/InkList";
    if (subtype == "Highlight" || subtype == "Underline" || subtype == "StrikeOut")
        return "/QuadPoints";
    if (subtype == "Link")
        return "/A";
    if (subtype == "FreeText")
        return "/DA";
    return "/C";
}

}  // namespace

TEST(AnnotationWriting, EveryKindIsWrittenWithItsEntriesAndAnAppearance)
{
    pdf::Document document = openDocument(makePdf({FixturePage(), FixturePage()}));
    const std::vector<pdf::Annotation> kinds = everyKind();
    for (const pdf::Annotation &a : kinds)
        ASSERT_TRUE(document.addAnnotation(0, a).ok()) << a.subtype.toStdString();

    Reread reread(bytesOf(document));
    std::vector<QPDFObjectHandle> annots = reread.annots(0);
    // Fatal on purpose: the loop and the fixed indices below would read past the end of the vector
    // if an annotation were missing.
    ASSERT_EQ(annots.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].subtype.toStdString());
        QPDFObjectHandle a = annots[i];
        EXPECT_EQ(a.getKey("/Subtype").getName(), "/" + kinds[i].subtype.toStdString());
        const QRectF r = kinds[i].rect;
        // /Rect is lower-left then upper-right, hence left, top, right, bottom in Qt's terms: the
        // square QRectF(50, 600, 100, 80) is written as 50 600 150 680.
        EXPECT_EQ(rectOf(a), (std::vector<double>{r.left(), r.top(), r.right(), r.bottom()}));
        EXPECT_TRUE(a.hasKey(expectedKey(kinds[i].subtype)));
        QPDFObjectHandle appearance = normalAppearance(a);
        ASSERT_TRUE(appearance.isStream());
        // The appearance has its own coordinate system starting at the origin, so the box has the
        // rectangle's size but not its position: 0 0 100 80 for the square.
        EXPECT_EQ(numbers(appearance.getDict().getKey("/BBox")), (std::vector<double>{0, 0, r.width(), r.height()}));
        EXPECT_EQ(a.getKey("/F").getIntValue(), 4) << "printed";
    }

    EXPECT_EQ(numbers(annots[2].getKey("/L")), (std::vector<double>{310, 610, 440, 650}));
    EXPECT_EQ(annots[2].getKey("/LE").unparse(), "[ /ClosedArrow /OpenArrow ]");
    EXPECT_EQ(annots[2].getKey("/BS").getKey("/W").getNumericValue(), 2);
    EXPECT_EQ(annots[3].getKey("/InkList").getArrayNItems(), 2);
    EXPECT_EQ(numbers(annots[3].getKey("/InkList").getArrayItem(0)),
              (std::vector<double>{60, 460, 100, 530, 160, 470}));
    EXPECT_EQ(numbers(annots[4].getKey("/QuadPoints")),
              (std::vector<double>{150, 340, 350, 340, 150, 320, 350, 320, 50, 320, 230, 320, 50, 300, 230, 300}))
        << "two lines keep two quadrilaterals, upper-left first";
    EXPECT_EQ(numbers(annots[5].getKey("/QuadPoints")),
              (std::vector<double>{50, 270, 250, 270, 50, 250, 250, 250}))
        << "markup without quadrilaterals covers its rectangle";
    EXPECT_EQ(annots[7].getKey("/A").getKey("/URI").getStringValue(), "https://example.org/a?b=c");
    QPDFObjectHandle destination = annots[8].getKey("/A").getKey("/D");
    // Compares object identity, not content: both pages come from the same default fixture, so
    // only the object number tells whether the link leads to the second one.
    EXPECT_EQ(destination.getArrayItem(0).getObjGen(), reread.pages[1].getObjectHandle().getObjGen());
    EXPECT_EQ(destination.getArrayItem(1).getName(), "/XYZ");
    EXPECT_EQ(destination.getArrayItem(2).getNumericValue(), 30);
    EXPECT_EQ(destination.getArrayItem(3).getNumericValue(), 40);
    EXPECT_EQ(annots[9].getKey("/Contents").getUTF8Value(), "Grüße, world");
    // The family name Helvetica becomes the resource name /Helv, followed by the size and the fill
    // colour as RGB from 0 to 1, so blue is 0 0 1.
    EXPECT_EQ(annots[9].getKey("/DA").getStringValue(), "/Helv 14 Tf 0 0 1 rg");
    EXPECT_EQ(annots[9].getKey("/Q").getIntValue(), 1);
    EXPECT_FALSE(annots[9].hasKey("/C")) << "a clear colour is not written";
}

// Puts the same list on the second page, so a writer that ignored the page index would fail here.
// qpdf checks the structure, Poppler must load it without a message, and a few pixels confirm that
// the appearances are really drawn.
TEST(AnnotationWriting, WrittenFilesPassQpdfsCheckAndPopplerShowsTheAppearances)
{
    pdf::Document document = openDocument(makePdf({FixturePage(), FixturePage()}));
    for (const pdf::Annotation &a : everyKind())
        ASSERT_TRUE(document.addAnnotation(1, a).ok());
    const QByteArray bytes = bytesOf(document);

    const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
    EXPECT_TRUE(check.clean()) << check.output;
    EXPECT_EQ(fixtures::qpdfReadWarnings(bytes), "");
    EXPECT_EQ(fixtures::popplerMessages(bytes).join("\n").toStdString(), "");

    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    ASSERT_TRUE(poppler);
    std::unique_ptr<Poppler::Page> page = poppler->page(1);
    EXPECT_EQ(page->annotations().size(), everyKind().size());
    // At 72 dpi one pixel is one point, so page coordinates can be used directly once y is
    // flipped: y 640 is row 152.
    const QImage image = page->renderToImage(72, 72);
    // The square's yellow interior at (100, 640), the highlight's second line at (100, 310).
    EXPECT_EQ(image.pixelColor(100, 792 - 640), QColor(Qt::yellow));
    // Only bounds are checked, strong red with little blue, so the highlight need not be one exact
    // yellow; white paper would fail the blue bound.
    const QColor highlighted = image.pixelColor(100, 792 - 310);
    EXPECT_GT(highlighted.red(), 200);
    EXPECT_LT(highlighted.blue(), 60);
    EXPECT_EQ(image.pixelColor(100, 792 - 330), QColor(Qt::white)) << "the gap between the two quadrilaterals";
}

TEST(AnnotationWriting, ADrawingBecomesTheAppearanceAndStaysVector)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    pdf::Annotation stamp = make("Stamp", QRectF(100, 100, 200, 100), Qt::transparent);
    // Leaves the annotation with no colour at all, which differs from holding a transparent one,
    // so only the drawing can put anything on the page.
    stamp.color.reset();
    // The drawing has the same size as the rectangle, so it maps one to one. The circle fills the
    // left half, putting its centre at (150, 150) on the page and leaving (250, 150) blank.
    stamp.appearanceDrawing = fixtures::drawingPdf(QSize(200, 100), [](QPainter &painter) {
        QPainterPath path;
        path.addEllipse(QRectF(0, 0, 100, 100));
        painter.fillPath(path, Qt::blue);
    });
    ASSERT_TRUE(document.addAnnotation(0, stamp).ok());
    const QByteArray bytes = bytesOf(document);
    EXPECT_TRUE(fixtures::qpdfCheck(bytes).clean()) << fixtures::qpdfCheck(bytes).output;

    Reread reread(bytes);
    QPDFObjectHandle appearance = normalAppearance(reread.annots(0).at(0));
    ASSERT_TRUE(appearance.isStream());
    EXPECT_EQ(appearance.getDict().getKey("/Subtype").getName(), "/Form");
    EXPECT_EQ(numbers(appearance.getDict().getKey("/BBox")), (std::vector<double>{0, 0, 200, 100}));
    const std::string content = appearance.getStreamData(qpdf_dl_generalized)->getSize() > 0
                                    ? std::string(reinterpret_cast<const char *>(
                                                      appearance.getStreamData(qpdf_dl_generalized)->getBuffer()),
                                                  appearance.getStreamData(qpdf_dl_generalized)->getSize())
                                    : std::string();
    // In a content stream c is the operator for a Bézier curve. The search runs on decoded data
    // and relies on the operator ending its line.
    EXPECT_NE(content.find(" c\n"), std::string::npos) << "the circle is drawn with curves, not as a picture";
    // Passes when /XObject is absent or empty. An entry there would mean that the drawing refers
    // to an image or a nested form instead of holding its paths directly.
    EXPECT_FALSE(appearance.getDict().getKey("/Resources").getKey("/XObject").isDictionary() &&
                 appearance.getDict().getKey("/Resources").getKey("/XObject").getKeys().size() > 0);

    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    const QImage image = poppler->page(0)->renderToImage(72, 72);
    EXPECT_EQ(image.pixelColor(150, 792 - 150), QColor(Qt::blue)) << "the circle's centre";
    EXPECT_EQ(image.pixelColor(250, 792 - 150), QColor(Qt::white)) << "right of the circle";
}

namespace {

// A dot in the name separates levels of the field tree: "login.secret" is written as the field
// "secret" under a parent "login". Callers set the remaining properties through a.widget, which is
// filled here.
pdf::Annotation widget(const QString &fieldType, const QString &name, const QRectF &rect)
{
    pdf::Annotation a;
    a.subtype = "Widget";
    a.rect = rect;
    pdf::WidgetField field;
    field.fieldType = fieldType;
    field.fullName = name;
    a.widget = field;
    a.defaultAppearance = pdf::DefaultAppearance{"Helvetica", 12, QColor(Qt::black)};
    return a;
}

// The writer keeps the field apart from its widget, so /T, /FT, /Ff, /V and /Opt are looked up on
// the parent, while /AP, /AS, /MK and /A stay on the annotation itself.
QPDFObjectHandle fieldOf(QPDFObjectHandle widget)
{
    return widget.getKey("/Parent");
}

// Returns the content after its filters are undone, so that text can be searched. The size is
// passed explicitly because the buffer is not a terminated string.
std::string streamText(QPDFObjectHandle stream)
{
    std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
}

}  // namespace

// Builds one form with text fields, a radio group, a check box, a choice and a push button, then
// follows each widget to its field. The form is checked as a whole too, since shared parents and
// default resources only show when several fields meet.
TEST(AnnotationWriting, WidgetsJoinTheFormWithTheirFlagsValuesAndAppearances)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    pdf::Annotation password = widget("/Tx", "login.secret", QRectF(50, 700, 200, 24));
    password.widget->fieldFlags = 1 << 13;
    password.widget->value = "hunter2";
    password.widget->maxLength = 12;
    pdf::Annotation name = widget("/Tx", "login.name", QRectF(50, 660, 200, 24));
    name.widget->value = "Ada";
    name.widget->defaultValue = "nobody";
    pdf::Annotation first = widget("/Btn", "size", QRectF(50, 600, 20, 20));
    first.widget->controlType = pdf::WidgetField::ControlType::RadioButton;
    first.widget->onStateName = "small";
    // The copy keeps the full name "size", and that shared name is what makes both buttons one
    // group. The position, on state and button state have to be changed after copying.
    pdf::Annotation second = first;
    second.rect.moveLeft(100);
    second.widget->onStateName = "large";
    second.widget->buttonState = 1;
    pdf::Annotation check = widget("/Btn", "agree", QRectF(50, 560, 20, 20));
    check.widget->controlType = pdf::WidgetField::ControlType::CheckBox;
    check.widget->buttonState = 0;
    pdf::Annotation choice = widget("/Ch", "colour", QRectF(50, 500, 150, 24));
    choice.widget->fieldFlags = 1 << 17;
    choice.widget->choices = QStringList{"Red", "Green"};
    // Paired with choices by index. Where the two differ, /Opt holds a pair of export value and
    // label, [ (r) (Red) ]; where they are equal, a single string is enough.
    choice.widget->exportValues = QStringList{"r", "Green"};
    choice.widget->value = "Green";
    choice.widget->backgroundColor = QColor(Qt::lightGray);
    choice.widget->borderColor = QColor(Qt::black);
    pdf::Annotation push = widget("/Btn", "go", QRectF(50, 440, 80, 30));
    push.widget->controlType = pdf::WidgetField::ControlType::PushButton;
    push.widget->caption = "Go";
    push.action.kind = pdf::AnnotationAction::Kind::ResetForm;
    // This order gives the indices used below: 0 password, 1 name, 2 and 3 the radio buttons, 4
    // the check box, 5 the choice, 6 the push button.
    for (const pdf::Annotation &a : {password, name, first, second, check, choice, push})
        ASSERT_TRUE(document.addAnnotation(0, a).ok()) << a.widget->fullName.toStdString();

    const QByteArray bytes = bytesOf(document);
    const fixtures::CheckOutcome check0 = fixtures::qpdfCheck(bytes);
    EXPECT_TRUE(check0.clean()) << check0.output;
    EXPECT_EQ(fixtures::qpdfReadWarnings(bytes), "");
    EXPECT_EQ(fixtures::popplerMessages(bytes).join("\n").toStdString(), "");

    Reread reread(bytes);
    std::vector<QPDFObjectHandle> annots = reread.annots(0);
    ASSERT_EQ(annots.size(), 7u);
    QPDFObjectHandle form = reread.pdf.getRoot().getKey("/AcroForm");
    ASSERT_TRUE(form.isDictionary());
    // The /DA strings name the font only as /Helv, so a viewer that rebuilds an appearance has to
    // find that name in the form's default resources.
    EXPECT_TRUE(form.getKey("/DR").getKey("/Font").getKey("/Helv").isDictionary());
    // Top level: "login" (with two kids), "size", "agree", "colour", "go".
    EXPECT_EQ(form.getKey("/Fields").getArrayNItems(), 5);

    QPDFObjectHandle secret = fieldOf(annots[0]);
    EXPECT_EQ(secret.getKey("/T").getUTF8Value(), "secret");
    EXPECT_EQ(secret.getKey("/Parent").getKey("/T").getUTF8Value(), "login");
    EXPECT_EQ(secret.getKey("/FT").getName(), "/Tx");
    EXPECT_TRUE(secret.getKey("/Ff").getIntValue() & (1 << 13)) << "the password flag is kept";
    EXPECT_EQ(secret.getKey("/MaxLen").getIntValue(), 12);
    const std::string secretLook = streamText(normalAppearance(annots[0]));
    EXPECT_EQ(secretLook.find("hunter2"), std::string::npos);
    // Seven stars, one for each character of "hunter2". The search would also accept a longer run.
    EXPECT_NE(secretLook.find("*******"), std::string::npos) << secretLook;
    // "login.secret" and "login.name" must hang under the same "login" object, not under two
    // fields that merely share a name.
    EXPECT_EQ(fieldOf(annots[1]).getKey("/Parent").getObjGen(), secret.getKey("/Parent").getObjGen());
    EXPECT_EQ(fieldOf(annots[1]).getKey("/V").getUTF8Value(), "Ada");
    EXPECT_EQ(fieldOf(annots[1]).getKey("/DV").getUTF8Value(), "nobody");
    EXPECT_NE(streamText(normalAppearance(annots[1])).find("Ada"), std::string::npos);

    QPDFObjectHandle radios = fieldOf(annots[2]);
    EXPECT_EQ(fieldOf(annots[3]).getObjGen(), radios.getObjGen()) << "one field for the group";
    EXPECT_EQ(radios.getKey("/Kids").getArrayNItems(), 2);
    // The test sets no fieldFlags for the radio buttons, so this bit has to come from controlType;
    // the push button's bit below works the same way.
    EXPECT_TRUE(radios.getKey("/Ff").getIntValue() & (1 << 15));
    // The group's value is the on state of the selected button. That button repeats it as /AS,
    // while the other shows /Off.
    EXPECT_EQ(radios.getKey("/V").getName(), "/large");
    EXPECT_EQ(annots[2].getKey("/AS").getName(), "/Off");
    EXPECT_EQ(annots[3].getKey("/AS").getName(), "/large");
    EXPECT_TRUE(normalAppearance(annots[2]).getKey("/small").isStream());
    EXPECT_TRUE(normalAppearance(annots[2]).getKey("/Off").isStream());

    EXPECT_EQ(fieldOf(annots[4]).getKey("/V").getName(), "/Off");
    // No onStateName was given for this check box, so the writer falls back to "Yes".
    EXPECT_TRUE(normalAppearance(annots[4]).getKey("/Yes").isStream());

    QPDFObjectHandle colour = fieldOf(annots[5]);
    EXPECT_EQ(colour.getKey("/Opt").unparse(), "[ [ (r) (Red) ] (Green) ]");
    EXPECT_TRUE(colour.getKey("/Ff").getIntValue() & (1 << 17));
    EXPECT_EQ(annots[5].getKey("/MK").getKey("/BG").getArrayNItems(), 3);
    EXPECT_TRUE(normalAppearance(annots[5]).isStream());

    EXPECT_TRUE(fieldOf(annots[6]).getKey("/Ff").getIntValue() & (1 << 16));
    EXPECT_EQ(annots[6].getKey("/MK").getKey("/CA").getUTF8Value(), "Go");
    EXPECT_EQ(annots[6].getKey("/A").getKey("/S").getName(), "/ResetForm");

    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    ASSERT_TRUE(poppler);
    // Poppler lists one form field per widget here, so the count is 7 although the form has only 5
    // top-level fields.
    EXPECT_EQ(poppler->page(0)->formFields().size(), 7u);
}

namespace {

// A one-page drawing filling a square of the side with the colour.
QByteArray filledDrawing(int side, QColor color)
{
    return fixtures::drawingPdf(QSize(side, side),
                                [=](QPainter &painter) { painter.fillRect(0, 0, side, side, color); });
}

// The colour poppler shows at a point of the page (y up), the page drawn with its fields.
QColor shownAt(Poppler::Page &page, QPointF point)
{
    // Renders afresh on every call, so a state changed between two calls is seen. The point (110,
    // 610) is read from pixel (110, 182).
    return page.renderToImage(72, 72).pixelColor(int(point.x()), int(792 - point.y()));
}

// Allows a difference of up to 15 in each of red, green and blue and ignores alpha, which absorbs
// rounding in the renderer while still telling the test's pure red and blue apart.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
           std::abs(a.blue() - b.blue()) < 16;
}

}  // namespace

// Check boxes and radio buttons given a drawing of each state carry both, under the on state's name and
// /Off, with the current one as /AS: a viewer shows the one the value names and switches to the other.
TEST(AnnotationWriting, ToggleStatesGivenAsDrawingsAreWrittenForViewersToSwitch)
{
    const QColor onColour(0, 0, 255), offColour(255, 0, 0);
    struct Case {
        const char *name;
        pdf::WidgetField::ControlType control;
        QString onStateName;
        int state;
        std::string writtenOn;
    };
    // An empty onStateName expects the default /Yes. The "off" case still expects that name among
    // the states, because both looks must be present whichever one is current.
    const std::vector<Case> cases = {
        {"check box on", pdf::WidgetField::ControlType::CheckBox, QString(), 1, "/Yes"},
        {"check box off", pdf::WidgetField::ControlType::CheckBox, QString(), 0, "/Yes"},
        {"radio button on", pdf::WidgetField::ControlType::RadioButton, "large", 1, "/large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::Document document = openDocument(makePdf({FixturePage()}));
        pdf::Annotation toggle = widget("/Btn", "choice", QRectF(100, 600, 20, 20));
        toggle.widget->controlType = c.control;
        toggle.widget->onStateName = c.onStateName;
        toggle.widget->buttonState = c.state;
        // The on drawing comes first and the off drawing second; swapped, the pixel checks below
        // would see the wrong colour.
        toggle.stateAppearances =
            pdf::StateAppearances{filledDrawing(20, onColour), filledDrawing(20, offColour)};
        ASSERT_TRUE(document.addAnnotation(0, toggle).ok());
        const QByteArray bytes = bytesOf(document);
        EXPECT_TRUE(fixtures::qpdfCheck(bytes).clean()) << fixtures::qpdfCheck(bytes).output;
        EXPECT_EQ(fixtures::popplerMessages(bytes).join("\n").toStdString(), "");

        Reread reread(bytes);
        QPDFObjectHandle written = reread.annots(0).at(0);
        const std::string shownState = c.state == 1 ? c.writtenOn : "/Off";
        EXPECT_EQ(written.getKey("/AS").getName(), shownState);
        QPDFObjectHandle states = normalAppearance(written);
        // A single stream would leave a viewer nothing to switch to; the states have to be
        // separate entries that /AS can select.
        ASSERT_TRUE(states.isDictionary() && !states.isStream());
        EXPECT_EQ(states.getKeys(), (std::set<std::string>{c.writtenOn, "/Off"}));

        std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
        ASSERT_TRUE(poppler);
        std::unique_ptr<Poppler::Page> page = poppler->page(0);
        const QPointF centre(110, 610);
        EXPECT_TRUE(near(shownAt(*page, centre), c.state == 1 ? onColour : offColour))
            << "the state of its value";
        std::vector<std::unique_ptr<Poppler::FormField>> fields = page->formFields();
        ASSERT_EQ(fields.size(), 1u);
        auto *button = dynamic_cast<Poppler::FormFieldButton *>(fields.front().get());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->state(), c.state == 1);
        // Changes only Poppler's loaded copy, not the written bytes. The next rendering must then
        // show the other drawing, which proves that the state not current at writing time is
        // usable as well.
        button->setState(c.state != 1);
        EXPECT_TRUE(near(shownAt(*page, centre), c.state == 1 ? offColour : onColour))
            << "switched by the viewer";
    }

    // Without drawings both states are the writer's own; a state drawing that is not a PDF is refused.
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    pdf::Annotation plain = widget("/Btn", "plain", QRectF(100, 600, 20, 20));
    plain.widget->controlType = pdf::WidgetField::ControlType::CheckBox;
    ASSERT_TRUE(document.addAnnotation(0, plain).ok());
    pdf::Annotation broken = plain;
    // A name of its own keeps this check box from joining the field of "plain", so the refusal can
    // only come from the drawing.
    broken.widget->fullName = "broken";
    // Only the off drawing is bad. The on drawing is valid and comes first, so the test also shows
    // that nothing of it remains once the second one is refused.
    broken.stateAppearances = pdf::StateAppearances{filledDrawing(20, onColour), "%PDF-1.4 not really"};
    const pdf::Result<void> refused = document.addAnnotation(0, broken);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, pdf::Error::Code::Damaged);
    Reread reread(bytesOf(document));
    ASSERT_EQ(reread.annots(0).size(), 1u) << "the refused one left nothing behind";
    EXPECT_TRUE(normalAppearance(reread.annots(0).at(0)).getKey("/Yes").isStream());
}

// A list with several rows chosen is written with all of them as /V and their rows as /I, as a list
// that lets several be chosen; one chosen row stays a plain value.
TEST(AnnotationWriting, AListWithSeveralRowsChosenIsWrittenWithEachOfThem)
{
    struct Case {
        const char *name;
        QString value;
        QStringList selection;
        std::string v;
        std::string i;  // empty: no /I
        bool multiSelect;
        QList<int> readerRows;
    };
    // Rows are zero-based. In the second case /V keeps the given order, x then a, while /I is
    // ascending: x is the export value of row 2 and a is row 0, giving [ 0 2 ]. In the last case z
    // matches no row, so /I is left out entirely rather than listing only b, yet /V and the
    // multiple-choice flag remain.
    const std::vector<Case> cases = {
        {"two rows", "b", {"b", "d"}, "[ (b) (d) ]", "[ 1 3 ]", true, {1, 3}},
        {"named by export value, out of order", "x", {"x", "a"}, "[ (x) (a) ]", "[ 0 2 ]", true, {0, 2}},
        {"one row", "d", {}, "(d)", "", false, {3}},
        {"a value no row has", "b", {"b", "z"}, "[ (b) (z) ]", "", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pdf::Document document = openDocument(makePdf({FixturePage()}));
        pdf::Annotation list = widget("/Ch", "letters", QRectF(100, 500, 100, 100));
        list.widget->choices = QStringList{"a", "b", "c", "d"};
        // Differs from the labels only in the third row, so a selection of "x" is found only if
        // export values are searched and not just labels.
        list.widget->exportValues = QStringList{"a", "b", "x", "d"};
        list.widget->value = c.value;
        list.widget->selection = c.selection;
        ASSERT_TRUE(document.addAnnotation(0, list).ok());
        const QByteArray bytes = bytesOf(document);
        EXPECT_TRUE(fixtures::qpdfCheck(bytes).clean()) << fixtures::qpdfCheck(bytes).output;
        EXPECT_EQ(fixtures::popplerMessages(bytes).join("\n").toStdString(), "");

        Reread reread(bytes);
        QPDFObjectHandle field = fieldOf(reread.annots(0).at(0));
        EXPECT_EQ(field.getKey("/V").unparse(), c.v);
        EXPECT_EQ(field.hasKey("/I") ? field.getKey("/I").unparse() : std::string(), c.i);
        EXPECT_EQ(bool(field.getKey("/Ff").getIntValue() & (1 << 21)), c.multiSelect);
        EXPECT_TRUE(normalAppearance(reread.annots(0).at(0)).isStream());

        const std::vector<pdf::Annotation> read = openDocument(bytes).annotations(0).value();
        ASSERT_EQ(read.size(), 1u);
        // Also covers the single row: its selection was empty when written and must come back
        // empty, not as a list of one.
        EXPECT_EQ(read.front().widget->selection, c.selection) << "read back as written";

        // The case with an unknown value ends here, after the checks on the file itself; what a
        // viewer makes of such a value is not tested.
        if (c.readerRows.isEmpty())
            continue;
        std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
        ASSERT_TRUE(poppler);
        std::vector<std::unique_ptr<Poppler::FormField>> fields = poppler->page(0)->formFields();
        ASSERT_EQ(fields.size(), 1u);
        auto *choice = dynamic_cast<Poppler::FormFieldChoice *>(fields.front().get());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->currentChoices(), c.readerRows) << "the rows a viewer shows chosen";
    }
}

// Runs the refused calls one after another on a single document and inspects it once at the end,
// so a leftover from any of them would show up.
TEST(AnnotationWriting, RefusalsLeaveTheDocumentAsItWas)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *why;
        int page;
        pdf::Annotation annotation;
        pdf::Error::Code code;
    };
    pdf::Annotation broken = make("Stamp", QRectF(10, 10, 50, 50));
    broken.appearanceDrawing = "%PDF-1.4 not really";
    // The document has one page, so index 1 is the first one past the end. The other rows each
    // spoil one thing and leave the rest valid, so that the error code points at that cause.
    const std::vector<Case> cases = {
        {"no such page", 1, make("Square", QRectF(10, 10, 50, 50)), pdf::Error::Code::PageOutOfRange},
        {"negative page", -1, make("Square", QRectF(10, 10, 50, 50)), pdf::Error::Code::PageOutOfRange},
        {"not finite", 0, make("Square", QRectF(nan, 10, 50, 50)), pdf::Error::Code::InvalidArgument},
        {"no subtype", 0, make("", QRectF(10, 10, 50, 50)), pdf::Error::Code::InvalidArgument},
        {"a widget without field", 0, make("Widget", QRectF(10, 10, 50, 50)), pdf::Error::Code::InvalidArgument},
        {"a drawing that is not a PDF", 0, broken, pdf::Error::Code::Damaged},
    };
    for (const Case &c : cases) {
        pdf::Result<void> added = document.addAnnotation(c.page, c.annotation);
        ASSERT_FALSE(added.ok()) << c.why;
        EXPECT_EQ(added.error().code, c.code) << c.why;
    }
    Reread reread(bytesOf(document));
    EXPECT_TRUE(reread.annots(0).empty());
    // A widget was among the refused annotations; it must be turned down before a form is created
    // for it.
    EXPECT_FALSE(reread.pdf.getRoot().hasKey("/AcroForm"));
}

// Covers a highlight with explicit quadrilaterals and a strike-out that has only its rectangle,
// since both ways must end up invisible.
TEST(AnnotationWriting, MarkupThatPaintsNothingIsWrittenSeeThroughAndViewersDrawNothing)
{
    pdf::Document document = openDocument(makePdf({FixturePage()}));
    pdf::Annotation highlight = make("Highlight", QRectF(300, 100, 200, 100), Qt::transparent);
    highlight.quadPoints = {quad(QRectF(300, 100, 200, 100))};
    ASSERT_TRUE(document.addAnnotation(0, highlight).ok());
    ASSERT_TRUE(document.addAnnotation(0, make("StrikeOut", QRectF(300, 300, 200, 100), Qt::transparent)).ok());
    const QByteArray bytes = bytesOf(document);
    Reread reread(bytes);
    for (QPDFObjectHandle annotation : reread.annots(0)) {
        SCOPED_TRACE(annotation.getKey("/Subtype").getName());
        // Zero opacity is what hides the markup. /C is still written, unlike for the free text
        // with a clear colour, so a viewer that draws the markup itself finds both a colour and
        // the opacity to apply.
        EXPECT_EQ(annotation.getKey("/CA").getNumericValue(), 0);
        EXPECT_TRUE(annotation.getKey("/C").isArray());
    }
    // Poppler draws markup itself when its appearance is empty: in no colour of its own here.
    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
    ASSERT_TRUE(poppler);
    const QImage image = poppler->page(0)->renderToImage(72, 72);
    EXPECT_EQ(image.pixelColor(400, 792 - 150), QColor(Qt::white));
    // The middle of the strike-out's rectangle, y 300 to 400, which is where a line drawn by the
    // viewer would be expected to cross.
    EXPECT_EQ(image.pixelColor(400, 792 - 350), QColor(Qt::white));
}
