/*
 * Checks how annotations are read, written, drawn and copied by building small PDFs in memory,
 * serialising them and opening the bytes as a pdf::Document. Entries are mostly given as raw PDF
 * dictionary text, so malformed input is as easy to supply as valid input. Tests that only read
 * usually go through annotationsOf(), or single() for one dictionary, while those that change,
 * draw or copy keep the Document open. An annotation is addressed by page and by its position in
 * that page's /Annots, so the order of the annotate() calls fixes the indices in the expectations.
 * The last test leaves a drawing running in the background and waits for it to end before it
 * returns.
 */
#include "platform/pdf/Document.h"

#include "AnnotationFixtures.h"

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-qt6.h>

#include "DocumentHelpers.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderTask.h"
#include "support/HandWrittenPdf.h"
#include "support/WaitHelpers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using fixtures::AnnotatedPdf;

using fixtures::openDocument;

namespace {

// A document that cannot be read is recorded as a non-fatal failure, because the fatal ASSERT
// macros need a function returning void. The caller then receives an empty list, so it has to
// assert the size before it indexes the result.
std::vector<pdf::Annotation> annotationsOf(const QByteArray &bytes, int page = 0)
{
    // The document is a temporary that ends with this statement; the result holds its own vector
    // of annotations and outlives it.
    const pdf::Result<std::vector<pdf::Annotation>> annotations = openDocument(bytes).annotations(page);
    if (!annotations)
        ADD_FAILURE() << annotations.error().message.toStdString();
    return annotations ? annotations.value() : std::vector<pdf::Annotation>{};
}

// The only annotation of a one-page fixture made from one dictionary.
pdf::Annotation single(const std::string &dictionary)
{
    AnnotatedPdf pdf;
    pdf.annotate(0, dictionary);
    const std::vector<pdf::Annotation> annotations = annotationsOf(pdf.bytes());
    // front() on an empty vector is undefined, so a wrong count has to return before it. The
    // caller then compares a default annotation, and the failures that follow are consequences of
    // this first one.
    if (annotations.size() != 1) {
        ADD_FAILURE() << "expected one annotation, got " << annotations.size();
        return {};
    }
    return annotations.front();
}

// A number far too large for a double: it reads as infinity.
const std::string kInfinite = "1" + std::string(400, '0') + ".0";

// Turns an optional colour into text, so that one string comparison covers all four channels and a
// missing colour. "none" means no colour was read, which differs from "0,0,0,0", a colour that is
// present and fully transparent.
QString rgba(const std::optional<QColor> &color)
{
    if (!color)
        return QStringLiteral("none");
    return QStringLiteral("%1,%2,%3,%4").arg(color->red()).arg(color->green()).arg(color->blue()).arg(color->alpha());
}

}  // namespace

TEST(AnnotationReading, ReadsTheCommonEntriesOfAMarkupAnnotation)
{
    const pdf::Annotation a = single(
        "<< /Type /Annot /Subtype /Highlight /Rect [50 700 150 740] /F 4 /C [1 1 0] /Contents (note) "
        "/NM (id-1) /QuadPoints [50 740 150 740 50 720 150 720 50 720 120 720 50 700 120 700] >>");
    EXPECT_EQ(a.subtype, "Highlight");
    // /Rect holds two corners while QRectF takes an origin and a size: 150 - 50 gives the width
    // 100 and 740 - 700 the height 40. The y axis is not flipped, so 700 remains the lower edge in
    // PDF coordinates.
    EXPECT_EQ(a.rect, QRectF(50, 700, 100, 40));
    EXPECT_EQ(a.flags, 4);
    // Components from 0 to 1 are scaled to 255. The alpha is 255 because the colour array carries
    // no opacity; that is read separately from /CA.
    EXPECT_EQ(rgba(a.color), "255,255,0,255");
    EXPECT_EQ(a.contents, "note");
    EXPECT_EQ(a.name, "id-1");
    // Sixteen numbers make two quads of four points each. The points keep the order of the file,
    // upper pair before lower pair, and are not rearranged into an outline.
    ASSERT_EQ(a.quadPoints.size(), 2u);
    EXPECT_EQ(a.quadPoints[1], QPolygonF({{50, 720}, {120, 720}, {50, 700}, {120, 700}}));
    EXPECT_EQ(a.indexOnPage, 0);
    EXPECT_FALSE(a.hasAppearanceStream);
    EXPECT_EQ(a.action.kind, pdf::AnnotationAction::Kind::None);
}

TEST(AnnotationReading, ReadsTheOpacityWithinItsRange)
{
    // A number outside 0 to 1 is clamped, so 3 reads as 1 and -1 as 0, while a missing entry or
    // one of the wrong type gives no opacity. An explicit 0 has to stay distinct from a missing
    // entry, which is why the field is optional.
    const struct {
        const char *entry;
        std::optional<double> opacity;
    } cases[] = {
        {"", std::nullopt},
        {"/CA 0.5", 0.5},
        {"/CA 0", 0.0},
        {"/CA 3", 1.0},
        {"/CA -1", 0.0},
        {"/CA (half)", std::nullopt},
    };
    for (const auto &c : cases) {
        const pdf::Annotation a =
            single(std::string("<< /Type /Annot /Subtype /Highlight /Rect [50 700 150 740] /C [1 1 0] ") + c.entry +
                   " >>");
        EXPECT_EQ(a.opacity, c.opacity) << c.entry;
    }
}

TEST(AnnotationReading, WritesTheOpacityBackAsItWasRead)
{
    AnnotatedPdf pdf;
    pdf::Document document = openDocument(pdf.bytes());
    pdf::Annotation highlight;
    highlight.subtype = QStringLiteral("Highlight");
    highlight.rect = QRectF(50, 700, 100, 40);
    highlight.color = QColor(255, 255, 0);
    highlight.opacity = 0.25;
    ASSERT_TRUE(document.addAnnotation(0, highlight));
    // Serialising and reopening makes the value pass through the file's own text, so writer and
    // reader are checked together rather than the object in memory.
    const std::vector<pdf::Annotation> read = annotationsOf(document.toBytes().value());
    ASSERT_FALSE(read.empty());
    // Dereferencing an empty optional is undefined, so its presence is asserted first. The
    // comparison allows 1e-4 because a real number may be rounded when it is written as decimal
    // text.
    ASSERT_TRUE(read.back().opacity);
    EXPECT_NEAR(*read.back().opacity, 0.25, 1e-4);
}

TEST(AnnotationReading, ReadsTheBlendModeTheAppearancePaintsWith)
{
    // The first case has two graphics states and only the second names a blend mode, so the search
    // must go past a state without one. /Normal and a value that is not a name both read as an
    // empty string, the same as having no graphics states.
    const struct {
        const char *name;
        std::string states;
        bool onState;  // the appearance sits under /N /On, chosen by /AS
        QString expected;
    } cases[] = {
        {"multiply", "<< /GS0 << /CA 1 >> /GS1 << /BM /Multiply >> >>", false, "Multiply"},
        {"the first of a list", "<< /GS0 << /BM [/Darken /Normal] >> >>", false, "Darken"},
        {"the current state's appearance", "<< /GS0 << /BM /Multiply >> >>", true, "Multiply"},
        {"normal is no blend mode", "<< /GS0 << /BM /Normal >> >>", false, ""},
        {"no graphics states", "", false, ""},
        {"not a name", "<< /GS0 << /BM 4 >> >>", false, ""},
    };
    for (const auto &c : cases) {
        AnnotatedPdf pdf;
        // The content never selects a graphics state with the gs operator. The expected modes
        // therefore come from the form's /ExtGState resources and not from following the drawing
        // operators.
        QPDFObjectHandle form = pdf.form("1 1 0 rg 0 0 10 10 re f\n", QRectF(0, 0, 10, 10));
        if (!c.states.empty())
            form.getDict().replaceKey("/Resources", AnnotatedPdf::object("<< /ExtGState " + c.states + " >>"));
        // Each case carries /AS /On, but it only has something to choose from when /N is a
        // dictionary of states. With a single stream under /N the mode must be found regardless of
        // it.
        QPDFObjectHandle annotation = pdf.annotate(0, "<< /Subtype /Stamp /Rect [0 0 10 10] /AS /On >>");
        if (c.onState) {
            QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
            states.replaceKey("/On", form);
            AnnotatedPdf::setNormalAppearance(annotation, states);
        } else {
            AnnotatedPdf::setNormalAppearance(annotation, form);
        }
        const std::vector<pdf::Annotation> a = annotationsOf(pdf.bytes());
        ASSERT_EQ(a.size(), 1u) << c.name;
        EXPECT_EQ(a[0].blendMode, c.expected) << c.name;
    }
}

TEST(AnnotationReading, NormalisesRectanglesAndEmptiesThoseThatAreNotGeometry)
{
    // One unusable coordinate empties the whole rectangle instead of being replaced. The limit is
    // checked just past its edge: 1000001 is refused although it is an ordinary finite number.
    const struct {
        const char *name;
        std::string rect;
        QRectF expected;
    } cases[] = {
        {"inverted corners are swapped", "[150 740 50 700]", QRectF(50, 700, 100, 40)},
        {"a coordinate that is not finite", "[0 0 " + kInfinite + " 10]", QRectF()},
        {"a coordinate beyond a million points", "[0 0 1000001 10]", QRectF()},
        {"three numbers", "[0 0 10]", QRectF()},
        {"a string among the numbers", "[0 0 (10) 10]", QRectF()},
        {"no array", "(0 0 10 10)", QRectF()},
    };
    for (const auto &c : cases) {
        const pdf::Annotation a = single("<< /Subtype /Square /Rect " + c.rect + " >>");
        EXPECT_EQ(a.rect, c.expected) << c.name;
        // A bad rectangle costs only the rectangle: the annotation is still listed and its other
        // entries are still read.
        EXPECT_EQ(a.subtype, "Square") << c.name;
    }
}

TEST(AnnotationReading, ReadsColoursOfEachSpaceAndRefusesMalformedOnes)
{
    // The number of components selects the colour space: none is transparent, one is gray, three
    // are RGB and four are CMYK; two fit no space and give no colour. For gray, 0.5 * 255 = 127.5
    // rounds to 128. Out-of-range components are clamped one by one, so [2 -1 0] becomes pure red.
    const struct {
        const char *name;
        const char *array;
        const char *expected;
    } cases[] = {
        {"gray", "[0.5]", "128,128,128,255"},
        {"RGB", "[0 0 1]", "0,0,255,255"},
        {"CMYK red", "[0 1 1 0]", "255,0,0,255"},
        {"components beyond 1 are clamped", "[2 -1 0]", "255,0,0,255"},
        {"an empty array is transparent", "[]", "0,0,0,0"},
        {"two components", "[1 0]", "none"},
        {"a name among the numbers", "[1 /a 0]", "none"},
    };
    for (const auto &c : cases) {
        // The same array goes into /C and /IC, so the outline and interior colours are held to the
        // same rules by one table.
        const pdf::Annotation a = single(std::string("<< /Subtype /Square /Rect [0 0 10 10] /C ") + c.array +
                                         " /IC " + c.array + " >>");
        EXPECT_EQ(rgba(a.color), c.expected) << c.name;
        EXPECT_EQ(rgba(a.interiorColor), c.expected) << c.name;
    }
}

TEST(AnnotationReading, TakesTheBorderWidthFromTheBorderStyleBeforeTheBorderArray)
{
    // A /BS dictionary takes precedence over /Border, even when it has no /W, in which case the
    // width is 1. A negative width or an array without its third number yields no width, which is
    // distinct from a width of 0.
    const struct {
        const char *name;
        const char *entries;
        std::optional<double> expected;
    } cases[] = {
        {"border style width", "/BS << /W 3 >> /Border [0 0 5]", 3.0},
        {"border style without width defaults to 1", "/BS << /S /D >>", 1.0},
        {"border array", "/Border [0 0 2.5]", 2.5},
        {"neither", "", std::nullopt},
        {"a negative width", "/BS << /W -1 >>", std::nullopt},
        {"a short border array", "/Border [0 0]", std::nullopt},
    };
    for (const auto &c : cases) {
        const pdf::Annotation a = single(std::string("<< /Subtype /Square /Rect [0 0 10 10] ") + c.entries + " >>");
        EXPECT_EQ(a.borderWidth, c.expected) << c.name;
    }
}

TEST(AnnotationReading, ReadsGeometryOfInkLinesAndLineEndsDroppingPointsThatAreNotFinite)
{
    // Numbers are taken in pairs, here (10,10), (20,20), (30,infinite) and (40,40), and only the
    // third pair is dropped. The stroke therefore joins its remaining three points.
    const pdf::Annotation ink = single("<< /Subtype /Ink /Rect [0 0 100 100] /InkList [[10 10 20 20 30 " +
                                       kInfinite + " 40 40] [] [5]] >>");
    ASSERT_EQ(ink.inkList.size(), 3u);
    EXPECT_EQ(ink.inkList[0], QPolygonF({{10, 10}, {20, 20}, {40, 40}}));
    // Strokes without a usable point stay in the list as empty polygons, so the positions still
    // match those in /InkList. The single number in [5] forms no pair.
    EXPECT_TRUE(ink.inkList[1].isEmpty());
    EXPECT_TRUE(ink.inkList[2].isEmpty());

    const pdf::Annotation line =
        single("<< /Subtype /Line /Rect [0 0 100 100] /L [10 20 90 80] /LE [/None /OpenArrow] /Q 2 >>");
    EXPECT_EQ(line.line, QLineF(10, 20, 90, 80));
    // /None is reported as an empty string, the same as having no line ending, so callers need to
    // test for one case only.
    EXPECT_EQ(line.lineEndingStart, "");
    EXPECT_EQ(line.lineEndingEnd, "OpenArrow");
    EXPECT_EQ(line.quadding, 2);

    // A line needs both of its ends, so one infinite coordinate removes it altogether, unlike a
    // point of an ink stroke. A single name as /LE sets no end here, a /Q of 7 falls back to 0,
    // and three numbers are too few for a quad.
    const pdf::Annotation broken = single("<< /Subtype /Line /Rect [0 0 100 100] /L [10 20 " + kInfinite +
                                          " 80] /LE /Square /Q 7 /QuadPoints [1 2 3] >>");
    EXPECT_FALSE(broken.line);
    EXPECT_EQ(broken.lineEndingEnd, "");
    EXPECT_EQ(broken.quadding, 0);
    EXPECT_TRUE(broken.quadPoints.empty());
}

TEST(AnnotationReading, ParsesTheDefaultAppearanceAndNamesFontsThroughTheFormResources)
{
    AnnotatedPdf pdf;
    // /DR maps the resource name F1 to a font dictionary. The six capitals and plus sign in
    // /BaseFont mark an embedded subset and must not appear in the reported font name.
    pdf.acroForm().replaceKey("/DR", AnnotatedPdf::object(
                                         "<< /Font << /F1 << /Type /Font /BaseFont /ABCDEF+Georgia-Bold >> >> >>"));
    const char *das[] = {
        "/F1 9 Tf 0 0 1 rg",           // resource with a subset base font
        "0 g /Helv 0 Tf",              // standard abbreviation, automatic size
        "1 0 0 rg",                    // colour alone
        "/Unknown 12 Tf 0 1 1 0 k",    // unknown resource, CMYK
        "((( /F1 Tf ]] 3 rg -4 Tf",    // rubbish
    };
    // The string is set through newString() and not pasted into the dictionary text, because the
    // unbalanced parentheses of the rubbish case would otherwise break the parsing of the
    // dictionary itself.
    for (const char *da : das)
        pdf.annotate(0, "<< /Subtype /FreeText /Rect [0 0 10 10] >>").replaceKey("/DA", QPDFObjectHandle::newString(da));
    pdf.annotate(0, "<< /Subtype /FreeText /Rect [0 0 10 10] >>");
    const std::vector<pdf::Annotation> a = annotationsOf(pdf.bytes());
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].defaultAppearance, (pdf::DefaultAppearance{"Georgia-Bold", 9, QColor(0, 0, 255)}));
    EXPECT_EQ(a[1].defaultAppearance, (pdf::DefaultAppearance{"Helvetica", 0, QColor(0, 0, 0)}));
    EXPECT_EQ(a[2].defaultAppearance, (pdf::DefaultAppearance{"", 0, QColor(255, 0, 0)}));
    // A resource name that resolves to nothing is kept as the font name, so the information is not
    // lost. The CMYK operands 0 1 1 0 come out as red.
    EXPECT_EQ(a[3].defaultAppearance, (pdf::DefaultAppearance{"Unknown", 12, QColor(255, 0, 0)}));
    // An unusable /DA still gives a value, filled with defaults, whereas an annotation without /DA
    // gives an empty optional. The two cases must stay distinguishable.
    EXPECT_EQ(a[4].defaultAppearance, (pdf::DefaultAppearance{}));
    EXPECT_FALSE(a[5].defaultAppearance);
}

TEST(AnnotationReading, ResolvesActionsAndDestinations)
{
    AnnotatedPdf pdf({QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792)});
    // Destinations point to pages by object number, so the references are built from the fixture's
    // real page objects. Text with such references must be parsed with the owning QPDF, which the
    // parser needs to resolve them.
    const std::string page2 = std::to_string(pdf.page(2).getObjectID()) + " 0 R";
    // Named destinations live in two places, and both are filled. A name such as /Chapter is
    // looked up in the catalog's /Dests dictionary, a string such as (appendix) in the name tree
    // under /Names. The entries differ in form too: a bare array in one, a dictionary with /D in
    // the other.
    QPDFObjectHandle dests = QPDFObjectHandle::newDictionary();
    dests.replaceKey("/Chapter", QPDFObjectHandle::parse(&pdf.pdf(), "[" + page2 + " /FitH 500]"));
    pdf.pdf().getRoot().replaceKey("/Dests", dests);
    QPDFObjectHandle tree = QPDFObjectHandle::parse(&pdf.pdf(), "<< /Names [(appendix) << /D [" + page2 +
                                                                    " /XYZ 30 40 0] >>] >>");
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/Dests", tree);
    pdf.pdf().getRoot().replaceKey("/Names", names);

    const std::string actions[] = {
        "/A << /S /URI /URI (https://a.example/x) >>",
        "/A << /S /GoTo /D [" + std::to_string(pdf.page(1).getObjectID()) + " 0 R /XYZ 10 20 0] >>",
        "/A << /S /GoTo /D /Chapter >>",
        "/A << /S /GoTo /D (appendix) >>",
        "/A << /S /GoTo /D (nowhere) >>",
        "/Dest [" + page2 + " /Fit]",
        "/A << /S /ResetForm >>",
        "/A << /S /Named /N /NextPage >>",
        "/A << /S /Launch /F (a.exe) >>",
        "/A << /URI (https://a.example) >>",
        "",
    };
    // One link is added for each entry in order, so a[i] below belongs to actions[i].
    for (const std::string &action : actions)
        pdf.annotate(0, QPDFObjectHandle::parse(&pdf.pdf(), "<< /Subtype /Link /Rect [0 0 10 10] " + action + " >>"));

    using Kind = pdf::AnnotationAction::Kind;
    const std::vector<pdf::Annotation> a = annotationsOf(pdf.bytes());
    ASSERT_EQ(a.size(), std::size(actions));
    EXPECT_EQ(a[0].action, (pdf::AnnotationAction{Kind::URI, "https://a.example/x", {}, {}, {}, {}}));
    EXPECT_EQ(a[1].action, (pdf::AnnotationAction{Kind::GoTo, {}, 1, QPointF(10, 20), {}, {}}));
    // /FitH gives only a top coordinate, so x is filled in as 0 and y is 500.
    EXPECT_EQ(a[2].action, (pdf::AnnotationAction{Kind::GoTo, {}, 2, QPointF(0, 500), {}, {}}));
    EXPECT_EQ(a[3].action, (pdf::AnnotationAction{Kind::GoTo, {}, 2, QPointF(30, 40), {}, {}}));
    // A destination that cannot be resolved keeps its name and has no page or point, so it can
    // still be told from one that led to a page.
    EXPECT_EQ(a[4].action, (pdf::AnnotationAction{Kind::GoTo, {}, {}, {}, "nowhere", {}}));
    // /Fit has no coordinates, yet the point is present and equals (0, 0), unlike the unresolved
    // destination above, which has no point. A plain /Dest entry is reported in the same way as a
    // GoTo action.
    EXPECT_EQ(a[5].action, (pdf::AnnotationAction{Kind::GoTo, {}, 2, QPointF(), {}, {}}));
    EXPECT_EQ(a[6].action.kind, Kind::ResetForm);
    EXPECT_EQ(a[7].action, (pdf::AnnotationAction{Kind::Named, {}, {}, {}, {}, "NextPage"}));
    // A type without a kind of its own becomes Other and carries the type's name, here "Launch",
    // in the field that holds the action name for Named.
    EXPECT_EQ(a[8].action, (pdf::AnnotationAction{Kind::Other, {}, {}, {}, {}, "Launch"}));
    EXPECT_EQ(a[9].action.kind, Kind::None) << "an action without a type";
    EXPECT_EQ(a[10].action.kind, Kind::None);
}

TEST(AnnotationReading, MergesInheritedFieldEntriesIntoWidgets)
{
    AnnotatedPdf pdf;
    pdf.acroForm().replaceKey("/DA", AnnotatedPdf::object("(/Helv 10 Tf 0 g)"));
    // The field type, flags, values, length limit, /DA and /Q are set only on the parent, so
    // finding them on the widget shows that they are inherited. The widget itself supplies just
    // its part of the name and its look.
    QPDFObjectHandle parent = pdf.indirect(
        "<< /T (address) /FT /Tx /Ff 4096 /V (Main St) /DV (none) /MaxLen 40 /DA (/Cour 11 Tf 1 0 0 rg) /Q 1 >>");
    QPDFObjectHandle street = pdf.indirect("<< /Type /Annot /Subtype /Widget /Rect [0 0 100 20] /T (street) "
                                           "/MK << /CA (Go) /BG [1] /BC [0 0 1] >> >>");
    // The field tree is linked in both directions: reading a widget climbs through /Parent, and
    // walking down from the form goes through /Kids. Both links are needed for a well-formed
    // field.
    street.replaceKey("/Parent", parent);
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{street}));
    pdf.addField(parent);
    pdf.annotate(0, street);

    QPDFObjectHandle combo = pdf.annotate(0, "<< /Subtype /Widget /Rect [0 30 100 50] /T (size) /FT /Ch "
                                             "/Ff 131072 /Opt [(S) [(m) (Medium)]] /V (m) >>");
    pdf.addField(combo);

    const std::vector<pdf::Annotation> a = annotationsOf(pdf.bytes());
    ASSERT_EQ(a.size(), 2u);
    ASSERT_TRUE(a[0].widget);
    pdf::WidgetField expected;
    expected.fieldType = "/Tx";
    // The full name joins the partial names from the root down with dots, so "address" and
    // "street" give "address.street".
    expected.fullName = "address.street";
    expected.value = "Main St";
    expected.defaultValue = "none";
    expected.fieldFlags = 4096;
    expected.maxLength = 40;
    expected.caption = "Go";
    expected.backgroundColor = QColor(255, 255, 255);
    expected.borderColor = QColor(0, 0, 255);
    EXPECT_EQ(*a[0].widget, expected);
    // The flag comes from the parent's 4096, which is 2 to the power 12, the bit that marks a
    // multiline text field.
    EXPECT_TRUE(a[0].widget->isMultiline());
    // The nearest /DA wins: this widget takes its parent's Courier 11 over the form's Helvetica
    // 10. The combo box below has none on its field, so it falls back to the form's.
    EXPECT_EQ(a[0].defaultAppearance, (pdf::DefaultAppearance{"Courier", 11, QColor(255, 0, 0)}));
    EXPECT_EQ(a[0].quadding, 1);

    ASSERT_TRUE(a[1].widget);
    // An option may be one string, used both as shown text and as exported value, or a pair of
    // export value and shown text. [(m) (Medium)] thus shows "Medium" but exports "m", and the two
    // lists stay the same length.
    EXPECT_EQ(a[1].widget->choices, (QStringList{"S", "Medium"}));
    EXPECT_EQ(a[1].widget->exportValues, (QStringList{"S", "m"}));
    EXPECT_TRUE(a[1].widget->isCombo());
    EXPECT_EQ(a[1].defaultAppearance, (pdf::DefaultAppearance{"Helvetica", 10, QColor(0, 0, 0)}))
        << "the form's default appearance";
}

TEST(AnnotationReading, ReadsAListsTopIndexInheritedAndKeepsItInTheWidgetsCopy)
{
    AnnotatedPdf pdf;
    QPDFObjectHandle parent = pdf.indirect("<< /T (colour) /FT /Ch /Opt [(a) (b) (c) (d) (e)] /V (d) /TI 3 >>");
    QPDFObjectHandle list = pdf.indirect("<< /Subtype /Widget /Rect [0 0 100 20] >>");
    list.replaceKey("/Parent", parent);
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{list}));
    pdf.addField(parent);
    pdf.annotate(0, list);
    // This field has its own negative /TI, which must be read as no index and not clamped to 0.
    pdf.annotate(0, "<< /Subtype /Widget /Rect [0 30 100 50] /T (bad) /FT /Ch /Opt [(a)] /TI -2 >>");

    const pdf::Document document = openDocument(pdf.bytes());
    const std::vector<pdf::Annotation> a = document.annotations(0).value();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].widget->topIndex, 3);
    EXPECT_EQ(a[1].widget->topIndex, std::nullopt) << "a negative index is no index";

    // The index was inherited from the parent field, so the copy must carry the inherited value
    // along with the widget. Reopening the copied bytes shows that it does.
    const pdf::Document copy = openDocument(document.singleAnnotationBytes(0, 0).value());
    EXPECT_EQ(copy.annotations(0).value().at(0).widget->topIndex, 3);
}

TEST(AnnotationReading, ReadsEveryChosenRowOfAListWithSeveralAndTheFirstAsItsValue)
{
    AnnotatedPdf pdf;
    // /V is an array with an empty string in the middle. The selection leaves it out and gives "b"
    // and "d", and the first chosen entry also serves as the plain value.
    pdf.annotate(0, "<< /Subtype /Widget /Rect [0 0 100 60] /T (many) /FT /Ch /Ff 2097152 "
                    "/Opt [(a) (b) (c) (d)] /V [(b) () (d)] >>");
    pdf.annotate(0, "<< /Subtype /Widget /Rect [0 70 100 90] /T (one) /FT /Ch /Opt [(a) (b)] /V (a) >>");
    const std::vector<pdf::Annotation> a = openDocument(pdf.bytes()).annotations(0).value();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].widget->value, "b");
    EXPECT_EQ(a[0].widget->selection, (QStringList{"b", "d"})) << "an empty entry chooses nothing";
    EXPECT_EQ(a[1].widget->value, "a");
    // selection is filled only from an array, so a reader of a single-choice list has to look at
    // value instead.
    EXPECT_TRUE(a[1].widget->selection.isEmpty()) << "a single value is no list";
}

TEST(AnnotationReading, TellsButtonKindsAndStatesFromFlagsAndAppearances)
{
    AnnotatedPdf pdf;
    // Each button gets an /Off appearance and one named Choice2. The name of the on state is not
    // fixed by the format, so it has to be found as the state that is not /Off.
    auto button = [&](const std::string &entries) {
        QPDFObjectHandle widget =
            pdf.annotate(0, "<< /Subtype /Widget /Rect [0 0 20 20] /FT /Btn " + entries + " >>");
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey("/Off", pdf.blueForm(20, 20));
        states.replaceKey("/Choice2", pdf.blueForm(20, 20));
        AnnotatedPdf::setNormalAppearance(widget, states);
    };
    button("/T (agree) /V /Choice2 /AS /Choice2");    // check box, on
    button("/T (agree2) /V /Choice2 /AS /Off");       // check box, off by its state
    // 49152 is 32768 + 16384, the flag for a radio button plus the one that forbids switching the
    // chosen button off. Both are checked below.
    button("/T (size) /Ff 49152 /V /Choice2");        // radio without /AS: on by its value
    pdf.annotate(0, "<< /Subtype /Widget /Rect [0 0 20 20] /FT /Btn /Ff 65536 /T (send) >>");
    pdf.annotate(0, "<< /Subtype /Widget /Rect [0 0 20 20] /FT /Tx /T (plain) >>");

    using Control = pdf::WidgetField::ControlType;
    const std::vector<pdf::Annotation> a = annotationsOf(pdf.bytes());
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].widget->controlType, Control::CheckBox);
    EXPECT_EQ(a[0].widget->onStateName, "Choice2");
    EXPECT_EQ(a[0].widget->buttonState, 1);
    EXPECT_EQ(a[0].widget->value, "Choice2");
    EXPECT_TRUE(a[0].hasAppearanceStream);
    // The value says on but /AS says /Off, and the state of the widget wins. Only when /AS is
    // missing, as for the radio button, does the value decide.
    EXPECT_EQ(a[1].widget->buttonState, 0);
    EXPECT_EQ(a[2].widget->controlType, Control::RadioButton);
    EXPECT_EQ(a[2].widget->buttonState, 1);
    EXPECT_TRUE(a[2].widget->noToggleToOff());
    EXPECT_EQ(a[3].widget->controlType, Control::PushButton);
    EXPECT_FALSE(a[3].hasAppearanceStream);
    // The control type separates kinds of button only, so a text field has Unknown here and is
    // recognised by its field type.
    EXPECT_EQ(a[4].widget->controlType, Control::Unknown);
}

TEST(AnnotationReading, SurvivesDamagedDictionariesAndFieldLoops)
{
    AnnotatedPdf pdf;
    // Two fields name each other as parent, so a climb that looks for an inherited field type
    // would never end without a check for visited fields. The name collects each part once, "a"
    // and then its parent "b", which gives "b.a".
    QPDFObjectHandle first = pdf.indirect("<< /T (a) >>");
    QPDFObjectHandle second = pdf.indirect("<< /T (b) /Parent null >>");
    first.replaceKey("/Parent", second);
    second.replaceKey("/Parent", first);  // a loop without any field type
    QPDFObjectHandle looped = pdf.annotate(0, "<< /Subtype /Widget /Rect [0 0 10 10] >>");
    looped.replaceKey("/Parent", first);
    pdf.annotate(0, pdf.indirect(AnnotatedPdf::object("42")));  // not a dictionary: skipped
    // Nearly every entry has the wrong type. Each must be ignored by itself, leaving the
    // annotation listed with its good parts intact.
    pdf.annotate(0, "<< /Subtype /Square /Rect [0 0 10 10] /C 5 /IC (x) /BS 3 /Border /x /InkList 7 "
                    "/A << /S /GoTo /D 7 >> /DA 5 /Opt 3 /AP 4 /F (x) >>");
    pdf.annotate(0, "<< /Subtype /Link /Rect [0 0 10 10] /Dest [99 /XYZ] >>");

    const std::vector<pdf::Annotation> a = annotationsOf(pdf.bytes());
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].widget->fullName, "b.a");
    EXPECT_EQ(a[0].widget->fieldType, "");
    // The skipped number still occupies position 1 of /Annots, so the square reports 2 although it
    // is second in the returned list. Later calls address the array by this index, not by the
    // position in the list.
    EXPECT_EQ(a[1].indexOnPage, 2);
    EXPECT_FALSE(a[1].color);
    EXPECT_FALSE(a[1].borderWidth);
    EXPECT_FALSE(a[1].hasAppearanceStream);
    // The action keeps its kind when its destination is unusable, so a GoTo does not imply a page
    // index; callers must test the optional first.
    EXPECT_EQ(a[1].action.kind, pdf::AnnotationAction::Kind::GoTo);
    EXPECT_FALSE(a[1].action.pageIndex);
    EXPECT_FALSE(a[2].action.pageIndex) << "a destination page that is not a page of the document";

    pdf::Document document = openDocument(pdf.bytes());
    EXPECT_EQ(document.annotations(1).error().code, pdf::Error::Code::PageOutOfRange);
}

TEST(AnnotationReading, ReadsPagesWithoutAnnotationArraysAsEmpty)
{
    AnnotatedPdf pdf({QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100)});
    // A dictionary stands where an array belongs. The page must read as empty and not as an error
    // or as a single annotation.
    pdf.page(1).replaceKey("/Annots", AnnotatedPdf::object("<< /Subtype /Link >>"));
    const pdf::Document document = openDocument(pdf.bytes());
    EXPECT_TRUE(document.annotations(0).value().empty());
    EXPECT_TRUE(document.annotations(1).value().empty());
}

namespace {

// Counts field nodes at every depth, so a group and each of its widgets count separately. It
// recurses only where /Kids is an array and expects a tree without loops, since nothing else ends
// the recursion.
int fieldCount(QPDFObjectHandle fields)
{
    int count = 0;
    for (int i = 0; i < fields.getArrayNItems(); ++i) {
        ++count;
        QPDFObjectHandle kids = fields.getArrayItem(i).getKey("/Kids");
        if (kids.isArray())
            count += fieldCount(kids);
    }
    return count;
}

}  // namespace

TEST(AnnotationReading, RemovesChosenAnnotationsAndTheFieldsOfRemovedWidgets)
{
    AnnotatedPdf pdf({QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100)});
    // Two radio buttons share this parent, so removing one widget must leave the group in place
    // and removing the second must take the group with it.
    QPDFObjectHandle parent = pdf.indirect("<< /T (group) /FT /Btn /Ff 49152 >>");
    std::vector<QPDFObjectHandle> kids;
    for (int i = 0; i < 2; ++i) {
        QPDFObjectHandle kid = pdf.indirect("<< /Subtype /Widget /Rect [0 0 10 10] >>");
        kid.replaceKey("/Parent", parent);
        kids.push_back(kid);
    }
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    pdf.addField(parent);
    QPDFObjectHandle text = pdf.indirect("<< /Subtype /Widget /Rect [0 0 10 10] /T (name) /FT /Tx >>");
    pdf.addField(text);
    // Page 1 shares page 0's /Annots array.
    QPDFObjectHandle shared = pdf.indirect(QPDFObjectHandle::newArray());
    // The array is an indirect object, so both pages refer to one and the same array, and what is
    // annotated on page 0 afterwards shows up on page 1 as well.
    pdf.page(0).replaceKey("/Annots", shared);
    pdf.page(1).replaceKey("/Annots", shared);
    pdf.annotate(0, kids[0]);
    pdf.annotate(0, "<< /Subtype /Highlight /Rect [0 0 10 10] >>");
    pdf.annotate(0, kids[1]);
    pdf.annotate(0, text);

    pdf::Document document = openDocument(pdf.bytes());
    // The indices refer to the array as it stands before the call: 0 is the first radio button and
    // 3 the text field. Removing one must not shift the meaning of the next, and 17 and -1 match
    // nothing without causing a failure.
    ASSERT_TRUE(document.removeAnnotations(0, {0, 3, 17, -1}).ok());
    pdf::Document once = openDocument(document.toBytes().value());
    const std::vector<pdf::Annotation> left = once.annotations(0).value();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].subtype, "Highlight");
    // After saving and reopening, the remaining radio button has moved from index 2 to 1, so
    // indices held from before a removal are no longer valid.
    EXPECT_EQ(left[1].indexOnPage, 1);
    EXPECT_EQ(once.annotations(1).value().size(), 4u) << "the other page keeps the shared array";

    ASSERT_TRUE(once.removeAnnotations(0, {1}).ok());
    QPDF written;
    const QByteArray bytes = once.toBytes().value();
    // The fields are counted with QPDF directly, because a field left without a widget would not
    // show in any page's annotations. QPDF reads from this buffer and does not copy it, so the
    // bytes are kept in a variable while the count runs.
    written.processMemoryFile("removed", bytes.constData(), size_t(bytes.size()));
    EXPECT_EQ(fieldCount(written.getRoot().getKey("/AcroForm").getKey("/Fields")), 0)
        << "a group whose last widget goes goes too";
}

TEST(AnnotationReading, DrawsTheNormalAppearanceAloneOnTransparentPaper)
{
    AnnotatedPdf pdf;
    // The appearance paints its left half blue in a 20 x 10 box, turned a quarter by its matrix: the
    // turned box is 10 x 20 and is fitted to the 40 x 80 rectangle, so the blue lands in one half.
    QPDFObjectHandle annotation = pdf.annotate(0, "<< /Subtype /Stamp /Rect [100 100 140 180] >>");
    AnnotatedPdf::setNormalAppearance(
        annotation, pdf.form("0 0 1 rg 0 0 10 10 re f\n", QRectF(0, 0, 20, 10), "0 1 -1 0 0 0"));
    // The second annotation has no appearance at all, and the third has a huge rectangle with a
    // number for its appearance. They give the two different refusals checked below.
    pdf.annotate(0, "<< /Subtype /Stamp /Rect [100 100 140 180] >>");
    pdf.annotate(0, "<< /Subtype /Stamp /Rect [0 0 900000 900000] /AP << /N 7 >> >>");

    const pdf::Document document = openDocument(pdf.bytes());
    const pdf::Result<QImage> picture = document.renderAnnotationAppearance(0, 0, 2, 1 << 20);
    ASSERT_TRUE(picture.ok()) << picture.error().message.toStdString();
    const QImage image = picture.value();
    // The 40 x 80 rectangle at scale 2 gives 80 x 160. That is 12800 pixels, well below the limit
    // of 1 << 20 but above the 1000 used in the refused call.
    EXPECT_EQ(image.size(), QSize(80, 160));
    EXPECT_TRUE(image.hasAlphaChannel());
    // A quarter turn anticlockwise takes the box's left half to its lower half.
    EXPECT_EQ(image.pixelColor(40, 130), QColor(0, 0, 255));
    // Image rows count downwards, so row 30 lies in the upper half, which the appearance leaves
    // unpainted. An alpha of 0 shows that no white paper was drawn beneath it.
    EXPECT_EQ(image.pixelColor(40, 30).alpha(), 0);

    EXPECT_EQ(document.renderAnnotationAppearance(0, 0, 2, 1000).error().code, pdf::Error::Code::InvalidArgument);
    // A missing appearance is a failure to draw, whereas an index without an annotation, a scale
    // that is not a number and a picture over the limit are invalid arguments.
    EXPECT_EQ(document.renderAnnotationAppearance(0, 1, 1, 1 << 20).error().code, pdf::Error::Code::RenderFailed);
    EXPECT_EQ(document.renderAnnotationAppearance(0, 2, 1, 1 << 25).error().code, pdf::Error::Code::InvalidArgument)
        << "refused from its numbers, before anything is drawn";
    EXPECT_EQ(document.renderAnnotationAppearance(0, 9, 1, 1 << 20).error().code, pdf::Error::Code::InvalidArgument);
    EXPECT_EQ(document.renderAnnotationAppearance(0, 0, std::nan(""), 1 << 20).error().code,
              pdf::Error::Code::InvalidArgument);
}

TEST(AnnotationReading, GivesEachStateOfATogglesAppearanceWhicheverItShows)
{
    AnnotatedPdf pdf;
    // A check box showing its off state: blue when on, red when off.
    QPDFObjectHandle box = pdf.annotate(0, "<< /Subtype /Widget /Rect [100 100 120 120] /FT /Btn /T (agree) "
                                           "/V /Off /AS /Off >>");
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/Choice2", pdf.blueForm(20, 20));
    states.replaceKey("/Off", pdf.form("1 0 0 rg 0 0 20 20 re f\n", QRectF(0, 0, 20, 20)));
    AnnotatedPdf::setNormalAppearance(box, states);
    // A stamp with one appearance for every state.
    QPDFObjectHandle stamp = pdf.annotate(0, "<< /Subtype /Stamp /Rect [0 0 20 20] >>");
    AnnotatedPdf::setNormalAppearance(stamp, pdf.blueForm(20, 20));
    const pdf::Document document = openDocument(pdf.bytes());

    // Draws the first page of the returned PDF at scale 1 and picks the pixel in the middle of the
    // 20 x 20 appearance. A failure gives an invalid QColor, which equals neither blue nor red, so
    // the comparison fails instead of crashing.
    const auto centre = [](const QByteArray &page) {
        const pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(page);
        if (!renderer)
            return QColor();
        const pdf::Result<QImage> image = renderer.value().render(0, 1);
        return image ? image.value().pixelColor(10, 10) : QColor();
    };
    const pdf::Result<QByteArray> on =
        document.annotationStateAppearanceBytes(0, 0, QStringLiteral("Choice2"));
    ASSERT_TRUE(on.ok()) << on.error().message.toStdString();
    EXPECT_EQ(centre(on.value()), QColor(0, 0, 255)) << "the state not shown";
    const pdf::Result<QByteArray> off = document.annotationStateAppearanceBytes(0, 0, QStringLiteral("Off"));
    ASSERT_TRUE(off.ok()) << off.error().message.toStdString();
    EXPECT_EQ(centre(off.value()), QColor(255, 0, 0)) << "the state shown";
    // Without a state the call follows /AS, which is /Off here, so the result is red like the
    // state asked for by name.
    EXPECT_EQ(centre(document.annotationAppearanceBytes(0, 0).value()), QColor(255, 0, 0));

    // Asking for a state needs a dictionary of states that contains it. The stamp has a single
    // stream, so even "Off" is refused there and the one appearance is not handed out in its
    // place.
    const struct {
        const char *why;
        int index;
        QString state;
    } refused[] = {
        {"no such state", 0, QStringLiteral("Yes")},
        {"no state named", 0, QString()},
        {"one appearance for every state", 1, QStringLiteral("Off")},
    };
    for (const auto &r : refused) {
        const pdf::Result<QByteArray> bytes = document.annotationStateAppearanceBytes(0, r.index, r.state);
        ASSERT_FALSE(bytes.ok()) << r.why;
        EXPECT_EQ(bytes.error().code, pdf::Error::Code::RenderFailed) << r.why;
    }
    // An index past the last annotation is an invalid argument, while an existing annotation
    // without the wanted state is a failure to render.
    EXPECT_EQ(document.annotationStateAppearanceBytes(0, 9, QStringLiteral("Off")).error().code,
              pdf::Error::Code::InvalidArgument);
}

TEST(AnnotationReading, RefusesAppearancesWhoseStreamDoesNotDecode)
{
    AnnotatedPdf pdf;
    QPDFObjectHandle annotation = pdf.annotate(0, "<< /Subtype /Stamp /Rect [0 0 40 40] >>");
    QPDFObjectHandle form = pdf.blueForm(40, 40);
    // The data is stored as it is and merely labelled as Flate, so the file opens normally and the
    // error appears only when the stream is decoded. The test expects that to be reported as
    // damage and not as a blank picture.
    form.replaceStreamData("not flate data", QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    AnnotatedPdf::setNormalAppearance(annotation, form);
    const pdf::Document document = openDocument(pdf.bytes());
    const pdf::Result<QImage> picture = document.renderAnnotationAppearance(0, 0, 1, 1 << 20);
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error().code, pdf::Error::Code::Damaged);
}

TEST(AnnotationReading, CopiesOneWidgetWithItsFieldOntoAnEmptyPage)
{
    AnnotatedPdf pdf;
    QPDFObjectHandle parent = pdf.indirect("<< /T (order) /FT /Btn /Ff 65536 >>");
    QPDFObjectHandle button = pdf.indirect("<< /Subtype /Widget /Rect [10 10 60 30] /T (send) >>");
    button.replaceKey("/Parent", parent);
    // The action points back to the source page. A copy that simply followed every reference would
    // bring that page along, so this link makes the checks for a single page and for absent page
    // content meaningful.
    button.replaceKey("/A", QPDFObjectHandle::parse(&pdf.pdf(), "<< /S /GoTo /D [" +
                                                                    std::to_string(pdf.page(0).getObjectID()) +
                                                                    " 0 R /Fit] >>"));
    AnnotatedPdf::setNormalAppearance(button, pdf.blueForm(50, 20));
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{button}));
    pdf.addField(parent);
    // The highlight comes first so that the button has index 1, which shows that the index is
    // respected and that the neighbour is not copied.
    pdf.annotate(0, "<< /Subtype /Highlight /Rect [0 0 10 10] >>");
    pdf.annotate(0, button);

    const pdf::Document document = openDocument(pdf.bytes());
    const pdf::Result<QByteArray> bytes = document.singleAnnotationBytes(0, 1);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message.toStdString();
    const pdf::Document copy = openDocument(bytes.value());
    ASSERT_EQ(copy.pageCount(), 1);
    const std::vector<pdf::Annotation> annotations = copy.annotations(0).value();
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(annotations[0].rect, QRectF(10, 10, 50, 20));
    // The name "order.send" needs the parent field, and the push button type comes from the flags
    // set on that parent. Both show that the field was copied along with its widget.
    EXPECT_EQ(annotations[0].widget->fullName, "order.send");
    EXPECT_EQ(annotations[0].widget->controlType, pdf::WidgetField::ControlType::PushButton);
    EXPECT_TRUE(annotations[0].hasAppearanceStream);

    // A second, independent reader has to find exactly one form field. That requires the copy to
    // register the field in its own form and not merely place the widget on the page.
    std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes.value());
    ASSERT_TRUE(poppler);
    EXPECT_EQ(poppler->page(0)->formFields().size(), 1u);
    EXPECT_FALSE(bytes.value().contains("0 0 1 1 re f")) << "the source page's content stays behind";
    EXPECT_EQ(document.singleAnnotationBytes(0, 5).error().code, pdf::Error::Code::InvalidArgument);
}

TEST(AnnotationReading, FailsCleanlyOnTruncatedAndOverwrittenFiles)
{
    AnnotatedPdf pdf({QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200)});
    const std::string page1 = std::to_string(pdf.page(1).getObjectID()) + " 0 R";
    // The file mixes an inherited field, a link to another page, ink, a stamp and free text, so
    // that damage at different places reaches different parts of the reader.
    QPDFObjectHandle parent = pdf.indirect("<< /T (group) /FT /Btn /Ff 49152 /DA (/Helv 9 Tf 0 g) >>");
    QPDFObjectHandle kid = pdf.annotate(0, "<< /Subtype /Widget /Rect [0 0 20 20] /AS /On >>");
    kid.replaceKey("/Parent", parent);
    parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{kid}));
    pdf.addField(parent);
    AnnotatedPdf::setNormalAppearance(kid, pdf.blueForm(20, 20));
    pdf.annotate(0, pdf.indirect(QPDFObjectHandle::parse(
                        &pdf.pdf(), "<< /Subtype /Link /Rect [0 50 80 70] /A << /S /GoTo /D [" + page1 +
                                        " /XYZ 1 2 0] >> /QuadPoints [0 70 80 70 0 50 80 50] >>")));
    pdf.annotate(0, "<< /Subtype /Ink /Rect [0 0 100 100] /InkList [[1 2 3 4 5 6]] /BS << /W 2 >> >>");
    AnnotatedPdf::setNormalAppearance(pdf.annotate(0, "<< /Subtype /Stamp /Rect [100 100 140 140] >>"),
                                      pdf.blueForm(40, 40));
    pdf.annotate(1, "<< /Subtype /FreeText /Rect [0 0 50 20] /DA (/Helv 12 Tf 1 0 0 rg) /Contents (t) >>");
    const QByteArray whole = pdf.bytes();

    int opened = 0;
    // Tries about 80 evenly spaced positions whatever the size: 8000 bytes give a step of 100 and
    // the positions 0 to 7900. The lower bound of 1 keeps the loop moving for a file shorter than
    // 80 bytes.
    const qsizetype step = std::max<qsizetype>(1, whole.size() / 80);
    for (qsizetype at = 0; at < whole.size(); at += step) {
        // Each position is tried twice, once cut off and once overwritten. Six bytes replace six,
        // so away from the very end the later bytes keep their offsets and the damage stays local,
        // while truncation loses everything after the position.
        for (const bool truncate : {true, false}) {
            QByteArray bytes = whole;
            if (truncate)
                bytes.truncate(at);
            else
                bytes.replace(at, 6, "]>>(/[");
            // Refusing a damaged file is an acceptable result, as is failing to list a page. What
            // must not happen is a crash or an escaping exception.
            pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
            if (!document)
                continue;
            ++opened;
            pdf::Document &d = document.value();
            for (int page = 0; page < d.pageCount(); ++page) {
                const pdf::Result<std::vector<pdf::Annotation>> annotations = d.annotations(page);
                if (!annotations)
                    continue;
                // Drawing and copying come before the removal, because the indices in this list
                // describe the array as it was read. Their results are discarded, since either
                // success or an error is allowed.
                for (const pdf::Annotation &a : annotations.value()) {
                    // Whatever the damage did, a rectangle is either null or has a finite width
                    // that is not negative, so code using it need not check again for inverted or
                    // infinite widths.
                    EXPECT_TRUE(a.rect.isNull() || (std::isfinite(a.rect.width()) && a.rect.width() >= 0));
                    (void)d.renderAnnotationAppearance(page, a.indexOnPage, 1, 1 << 20);
                    (void)d.singleAnnotationBytes(page, a.indexOnPage);
                }
                (void)d.removeAnnotations(page, {0, 2});
            }
            (void)d.toBytes();
        }
    }
    // If no damaged file could be opened, the loop would pass without having exercised any
    // reading, so at least one must get through.
    EXPECT_GT(opened, 0);
}

TEST(AnnotationReading, GivesUpAnAppearanceThatOverrunsItsBudgetWhilePopplerIsStillParsingIt)
{
    // Numbers without operators: poppler never asks whether to stop while it reads them, and takes
    // several times the budget and its allowance over them.
    const pdf::Document document =
        openDocument(testpdf::makeStampedPdf({testpdf::garbageContent(3'000'000), "0 0 1 rg 0 0 100 100 re f"}));
    const std::chrono::milliseconds budget(1000);
    QElapsedTimer timer;
    timer.start();
    // The clock starts just before this call, so building and opening the large file does not
    // count towards the measured wait.
    const pdf::Result<QImage> late = document.renderAnnotationAppearance(0, 0, 1, 1 << 20, budget);
    const qint64 waited = timer.elapsed();
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().code, pdf::Error::Code::TimedOut);
    // The bound is the budget, the allowance for overrunning it and 4 seconds of slack for a busy
    // machine. With a budget of 1000 ms that is 5000 ms plus the allowance, compared with
    // elapsed(), which counts in milliseconds.
    EXPECT_LT(waited, (budget + pdf::overrunAllowance(budget) + std::chrono::seconds(4)).count())
        << "given up from outside poppler";

    // The abandoned drawing may still be running at this point. It must not block the next one or
    // use up its budget, so the simple stamp has to come out in full within the same limit.
    const pdf::Result<QImage> plain = document.renderAnnotationAppearance(0, 1, 1, 1 << 20, budget);
    ASSERT_TRUE(plain.ok()) << plain.error().message.toStdString();
    EXPECT_EQ(plain.value().pixelColor(50, 50), QColor(0, 0, 255)) << "the next one draws meanwhile";

    // Poppler reports on the drawing given up until it ends: the next tests must not hear it.
    EXPECT_TRUE(test::waitUntil([] { return pdf::guardedDrawingsRunning() == 0; }, std::chrono::minutes(5)));
}
