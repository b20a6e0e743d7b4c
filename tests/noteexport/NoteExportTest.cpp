/*
 * Exports notes to PDF and checks the result by reading it back with qpdf, Poppler and the
 * renderer. A test stores pages, makes annotation records or imports them from a PDF built here,
 * saves, and exports either to a document in memory or to a file. Records lie in note coordinates,
 * where the pages are stacked downwards and y grows down, while PDF rectangles measure y up from
 * the bottom of their page; the many terms with 792 convert between the two. Flattened exports are
 * judged by pixels, the others mostly by the annotations they hold. Some tests repeat an export
 * with every scheduler worker blocked, to show that the result does not depend on who does the
 * work.
 */
#include "noteexport/DrawOrder.h"
#include "noteexport/NoteExport.h"
#include "noteexport/RecordRanges.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/PageDecoration.h"
#include "annotations/WatermarkPage.h"
#include "annotations/pdf/PageAnnotationImport.h"
#include "annotations/pdf/RecordFixtures.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/PdfChecks.h"
#include "platform/pdf/PdfFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include "BusyScheduler.h"
#include "WatermarkBounds.h"

using namespace noteexport;
using persistence::Annotation;
namespace kinds = annotations::kinds;

namespace {

// Pages without marks of their own: (width, height) each.
QByteArray blankPages(const std::vector<QSizeF> &sizes)
{
    std::vector<fixtures::FixturePage> pages;
    for (const QSizeF &size : sizes) {
        fixtures::FixturePage page(QRectF(QPointF(0, 0), size));
        page.markUpperLeft = false;
        pages.push_back(page);
    }
    return fixtures::makePdf(pages);
}

// The subtypes of each page's annotations, read back with qpdf alone.
std::vector<std::vector<std::string>> subtypesByPage(const QByteArray &bytes)
{
    QPDF pdf;
    // qpdf reads from this memory without copying it, so the bytes must outlive the QPDF object,
    // as the caller's array does here.
    pdf.processMemoryFile("export", bytes.constData(), size_t(bytes.size()));
    std::vector<std::vector<std::string>> result;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        std::vector<std::string> subtypes;
        for (QPDFAnnotationObjectHelper &annotation : page.getAnnotations())
            subtypes.push_back(annotation.getSubtype());
        // Added for a page without annotations too, so the result has one entry per page and an
        // empty list states that a page has none.
        result.push_back(subtypes);
    }
    return result;
}

// Whether a dark pixel lies within two pixels of (x, y).
bool inkedNear(const QImage &image, int x, int y)
{
    // Nothing is clipped, so (x, y) must lie at least two pixels inside the image. One gray value
    // below 128 among the 25 pixels is enough. Colours count by their gray: pure red gives 87 and
    // pure blue 39, so strokes in those colours are found as well as black ones.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (qGray(image.pixel(x + dx, y + dy)) < 128)
                return true;
    return false;
}

// The flag value 4 is Print alone. The field is therefore one that viewers show, unlike those with
// Hidden (2) or NoView (32) set.
const char *const kBlueTextField = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /F 4 "
                                   "/Rect [100 600 200 620] /DA (/Helv 12 Tf 0 g) >>";

// One letter page holding one widget (`field`, a dictionary) whose normal appearance draws in `bbox`:
// one drawing (under an empty name), or one per state ("/Yes", "/Off"), as toggles have them; none
// without drawings.
QByteArray pageWithWidget(const char *field, const std::string &bbox,
                          const std::vector<std::pair<std::string, std::string>> &drawings)
{
    QPDF pdf;
    pdf.emptyPDF();
    const auto form = [&](const std::string &drawing) {
        // The stream belongs to this QPDF object and is an indirect object from the start, so it
        // can be put into the appearance dictionary as it is.
        QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, drawing);
        appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse(bbox));
        return appearance;
    };
    // Made indirect because both the page's /Annots and the form's /Fields refer to it. As a
    // direct dictionary it would be written out twice, as two objects that no longer stand for one
    // field.
    QPDFObjectHandle widget = pdf.makeIndirectObject(QPDFObjectHandle::parse(field));
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    // One unnamed drawing becomes /N itself, as a stream. Otherwise /N is a dictionary from state
    // name to stream, and the names keep their slash because qpdf takes keys as PDF names.
    if (drawings.size() == 1 && drawings.front().first.empty()) {
        ap.replaceKey("/N", form(drawings.front().second));
    } else {
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        for (const auto &[state, drawing] : drawings)
            states.replaceKey(state, form(drawing));
        ap.replaceKey("/N", states);
    }
    // Without drawings the dictionary made above is dropped and the widget gets no /AP at all, so
    // there is no appearance of the file's own to keep.
    if (!drawings.empty())
        widget.replaceKey("/AP", ap);
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, std::string()));
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{widget}));
    // The page has to be indirect before the widget's /P can point back at it; with direct
    // dictionaries the page would have to contain itself.
    page = pdf.makeIndirectObject(page);
    widget.replaceKey("/P", page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFObjectHandle acroForm = QPDFObjectHandle::newDictionary();
    acroForm.replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{widget}));
    pdf.getRoot().replaceKey("/AcroForm", acroForm);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The array copies the bytes, so it stays valid after the writer and its buffer are gone.
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// One letter page holding a form field (by default a text field "name" of value "Ann" at
// [100 600 200 620]) whose own appearance is a blue box, as no field is drawn here.
QByteArray pageWithBlueField(const char *field = kBlueTextField)
{
    return pageWithWidget(field, "[0 0 100 20]", {{std::string(), "0 0 1 rg 0 0 100 20 re f\n"}});
}

// The share of pixels of `region` (page points, y up) where the page's picture, drawn at scale 1, and
// `expected` (the picture of that region alone, transparent where nothing is drawn) differ by more than
// 32 in a channel, the page being white.
double differingShare(const QImage &page, const QRectF &region, const QImage &expected)
{
    // Turns the region from y up to the image's y down. For a field at [100 600 200 620] the top
    // row is 792 - 620 = 172 and the size 100 by 20 pixels. This holds for an unrotated page 792
    // points high drawn at one pixel per point.
    const QRect pixels(int(region.x()), int(792 - region.bottom()), int(region.width()), int(region.height()));
    QImage reference(pixels.size(), QImage::Format_ARGB32);
    reference.fill(Qt::white);
    {
        // Drawn over white, so parts of the picture that are transparent compare as the blank page
        // does. The block ends the painter before the pixels are read.
        QPainter painter(&reference);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels.size())), expected);
    }
    int differing = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor a = page.pixelColor(pixels.x() + x, pixels.y() + y), b = reference.pixelColor(x, y);
            // The comparisons join into one truth value, so a pixel adds at most one however many
            // of its channels differ.
            differing += std::abs(a.red() - b.red()) > 32 || std::abs(a.green() - b.green()) > 32 ||
                         std::abs(a.blue() - b.blue()) > 32;
        }
    }
    // The lower bound of one avoids dividing by zero for an empty region, which gives a share of
    // 0.
    return double(differing) / double(std::max(1, pixels.width() * pixels.height()));
}

// One letter page drawing `pageContent` under one annotation (`annotation`, a dictionary) whose normal
// appearance draws `drawing` in `bbox` with the Multiply blend mode: what shows through is the page's.
QByteArray pageUnderMultiplyAnnotation(const std::string &annotation, const std::string &bbox,
                                       const std::string &drawing, const std::string &pageContent)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, drawing);
    appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse(bbox));
    // This only makes the blend mode available under a name. A drawing paints with it once it
    // selects it with "/GS0 gs", so every drawing passed in has to start that way.
    appearance.getDict().replaceKey("/Resources",
                                    QPDFObjectHandle::parse("<< /ExtGState << /GS0 << /BM /Multiply >> >> >>"));
    QPDFObjectHandle annot = pdf.makeIndirectObject(QPDFObjectHandle::parse(annotation));
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", appearance);
    annot.replaceKey("/AP", ap);
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>");
    // Multiplying keeps black black and turns white into the colour painted. A black bar in the
    // page content therefore stays visible under yellow when the blend mode is kept, and
    // disappears when the yellow is painted plainly.
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, pageContent));
    page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{annot}));
    page = pdf.makeIndirectObject(page);
    annot.replaceKey("/P", page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// A black bar across [100 600 200 610] under a stamp at [100 590 200 630] whose appearance fills its
// rectangle yellow: the bar shows through it.
QByteArray pageWithMultiplyStamp()
{
    // The box has the size of the rectangle, 100 by 40, so the drawing is placed without scaling.
    // At x 150, a height of 605 lies on the bar under the stamp and 620 on the stamp alone; the
    // test samples both points.
    return pageUnderMultiplyAnnotation("<< /Type /Annot /Subtype /Stamp /F 4 /Rect [100 590 200 630] >>",
                                       "[0 0 100 40]", "/GS0 gs 1 1 0 rg 0 0 100 40 re f\n",
                                       "0 g 100 600 100 10 re f\n");
}

// A black bar across [140 598 160 612] under yellow highlighter ink whose appearance strokes its paths
// 12 wide: the bar shows through. Its rectangle [90 560 210 630] is larger than the box around its
// strokes, as files often have it.
QByteArray pageWithMultiplyInk(const std::vector<double> &pathHeights)
{
    std::string paths, drawing = "/GS0 gs 1 1 0 RG 12 w 1 J 1 j\n";
    for (double y : pathHeights) {
        paths += "[100 " + std::to_string(y) + " 200 " + std::to_string(y) + "] ";
        drawing += "10 " + std::to_string(y - 560) + " m 110 " + std::to_string(y - 560) + " l S\n";
    }
    return pageUnderMultiplyAnnotation(
        "<< /Type /Annot /Subtype /Ink /F 4 /C [1 1 0] /BS << /W 12 >> /Rect [90 560 210 630] /InkList [" + paths +
            "] >>",
        "[0 0 120 70]", drawing, "0 g 140 598 20 14 re f\n");
}

bool blueAt(const QImage &image, int x, int y)
{
    // Looks at a single pixel with no margin around it, so callers pick a point well inside the
    // area they expect to be filled.
    const QColor c = image.pixelColor(x, y);
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

// Notes the index of each page it is asked to decorate, in the order of the calls, and paints a
// black square 20 points wide that makes the page differ from an undecorated one. The list is
// never cleared, so after several exports it holds the pages of all of them.
class CountingWatermark : public annotations::PageDecoration {
public:
    void decoratePage(const persistence::Note &, int pageIndex, QPainter &painter, const QSizeF &pageSize) override
    {
        pages.push_back(pageIndex);
        painter.fillRect(QRectF(0, pageSize.height() - 20, 20, 20), Qt::black);
    }
    std::vector<int> pages;
};

}  // namespace

// Gives each test a store in a temporary folder, a PDF storage, an exporter with the counting
// watermark and one new note. The note is not saved here: a test saves it along with its records,
// and one test depends on it being unsaved.
class NoteExportTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        storage = std::make_unique<persistence::NotePDFStorage>(manager->factories());
        exporter = std::make_unique<NoteExporter>(manager->privateObjectContext(), *storage, &watermark);
        note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(false);
    }
    void TearDown() override
    {
        // Goes from user to used: the exporter was given the storage, and both of them and the
        // note come from the manager, which goes last. Events still queued for this thread are
        // then handled before the next SetUp. Some tests call TearDown and SetUp themselves
        // between cases; the folder is not renewed then, so the next store is opened in the same
        // one.
        exporter.reset();
        storage.reset();
        note.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    // Tests make and change records in this context, while the exporter is given the private one.
    // That is why they save after changes and before an export.
    store::ManagedObjectContext &context() { return *manager->mainThreadManagedObjectContext(); }

    void setPages(const std::vector<QSizeF> &sizes)
    {
        const pdf::Document document = pdf::Document::fromBytes(blankPages(sizes)).value();
        ASSERT_TRUE(storage->savePDFDocument(*note, document, 0, true).ok());
    }

    // Makes a record with only its order set; the caller gives it a type and bounds. Orders may
    // repeat, in which case the record saved later is drawn on top. Records made in a user group
    // are left out of the export.
    std::shared_ptr<Annotation> add(double order, bool inUserGroup = false)
    {
        auto group = manager->factories().availableAnnotationGroup(note, context(), inUserGroup, false, false);
        auto a = manager->factories().createAnnotation(group, context(), false);
        a->setOrder(order);
        return a;
    }

    // The assertion ends this helper alone: after a failed save the test is marked as failed but
    // goes on.
    void save() { ASSERT_TRUE(context().save().ok()); }
    // A page holding one form field, imported into the note with its PDF stored: the field's record,
    // its rectangle and its own appearance as the file draws it (null for a field without one).
    struct ImportedField {
        // Null when the import made no record, so callers assert on it before using it.
        std::shared_ptr<Annotation> record;
        // In points of the PDF page with y up, which is the form differingShare() takes its region
        // in.
        QRectF rect;
        QImage own;
    };
    // Takes the rectangle and the picture from the file as built, before the import is handed the
    // document. The document is stored after the import, and the save at the end makes the record
    // visible to the exporter. Failures are recorded without stopping, as a function that returns
    // a value cannot use the fatal assertions.
    ImportedField importOneField(const QByteArray &page)
    {
        pdf::Document source = pdf::Document::fromBytes(page).value();
        const pdf::Annotation original = source.annotations(0).value().front();
        const auto own = source.renderAnnotationAppearance(0, original.indexOnPage, 1, 1 << 20);
        ImportedField field{nullptr, original.rect, own.ok() ? own.value() : QImage()};
        const auto imported =
            annotations::importPageAnnotations(source, 0, {0, 0}, note, context(), manager->factories(), false);
        EXPECT_TRUE(imported.ok());
        EXPECT_TRUE(imported.ok() && imported.value().records.size() == 1u);
        EXPECT_TRUE(storage->savePDFDocument(*note, source, 0, true).ok());
        if (imported.ok() && !imported.value().records.empty())
            field.record = imported.value().records.front();
        save();
        return field;
    }

    // Runs a whole new export on each call, so a test can change a record, save, and call it again
    // to compare. When the export fails, the failure is recorded and an empty array returned.
    QByteArray exported(bool flattenAll, bool asImages = false)
    {
        pdf::Result<pdf::Document> document = exporter->pdfDocumentWithAnnotations(*note, flattenAll, asImages);
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        return document.ok() ? document.value().toBytes().value() : QByteArray();
    }

    // Declared first and so destroyed last, after everything that may still use files in the
    // folder.
    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<persistence::NotePDFStorage> storage;
    // The exporter is given its address, so it is declared before the exporter and outlives it.
    CountingWatermark watermark;
    std::unique_ptr<NoteExporter> exporter;
    std::shared_ptr<persistence::Note> note;
};

TEST_F(NoteExportTest, AStrokeAcrossTwoPagesIsDrawnIntoBothAndAHighlightStaysAnAnnotation)
{
    setPages({{612, 792}, {612, 792}, {612, 792}});
    auto highlight = add(1);
    highlight->setType(kinds::Highlight);
    fixtures::setBounds(*highlight, {50, 100, 200, 20});
    highlight->setColor(values::stringFromColor(Qt::yellow));
    // The stroke runs along the diagonal of its box, from (100, 700) to (250, 900), and so crosses
    // the page edge at 792. A quarter along it is at (137, 750) on the first page. Three quarters
    // along it is at (212, 850), which is 850 - 792 = 58 down the second page.
    fixtures::makeStroke(*add(2), {100, 700, 150, 200}, Qt::black, 6);
    save();

    const QByteArray bytes = exported(false);
    // The third page is there to show that pages nothing is drawn on stay as they are. The stroke
    // is missing from all lists because it spans two pages; a stroke within one page would be
    // listed as a stamp.
    EXPECT_EQ(subtypesByPage(bytes), (std::vector<std::vector<std::string>>{{"/Highlight"}, {}, {}}));
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
    EXPECT_TRUE(check.clean()) << check.output;
    EXPECT_EQ(fixtures::qpdfReadWarnings(bytes), "");
    EXPECT_EQ(fixtures::popplerMessages(bytes).join("\n").toStdString(), "");

    // Poppler draws the pages without their annotations: the stroke is page content on both pages.
    const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytes).value();
    // At scale 1 a pixel is a point, so note coordinates on the first page serve as pixel
    // positions directly.
    const QImage first = renderer.render(0, 1).value();
    const QImage second = renderer.render(1, 1).value();
    EXPECT_TRUE(inkedNear(first, 137, 750)) << "a quarter along the stroke, on page 1";
    EXPECT_TRUE(inkedNear(second, 212, 850 - 792)) << "three quarters along, on page 2";
    EXPECT_FALSE(inkedNear(first, 137, 850 - 792)) << "nothing of page 2's part on page 1";
    EXPECT_FALSE(inkedNear(first, 60, 110)) << "the highlight is no page content";
    EXPECT_EQ(watermark.pages, std::vector<int>({0, 1, 2})) << "every page gets its watermark, objects drawn on it or not";
}

// Says every page is decorated and draws nothing: each page is then drawn on the exporting thread.
class EmptyDecoration : public annotations::PageDecoration {
public:
    void decoratePage(const persistence::Note &, int, QPainter &, const QSizeF &) override {}
};

TEST_F(NoteExportTest, PagesOfStrokesAloneAreDrawnElsewhereAndLookAsDrawnOnTheExportingThread)
{
    setPages({{612, 792}, {612, 792}, {612, 792}});
    // Page 1: strokes alone, a red one over a black one.
    fixtures::makeStroke(*add(1), {100, 100, 300, 200}, Qt::black, 14);
    // Narrower than the black stroke and on the same diagonal, so at the middle of the box the
    // colour tells which of the two was drawn last.
    fixtures::makeStroke(*add(2), {100, 100, 300, 200}, Qt::red, 6);
    // Page 2: a stroke under a text box, whose drawing reads its record.
    fixtures::makeStroke(*add(3), {100, 900, 300, 100}, Qt::blue, 8);
    fixtures::makeTextBox(*add(4), {150, 920, 200, 40}, QStringLiteral("Over the stroke"));
    // Across pages 2 and 3, and a turned, scaled, faded stroke on page 3.
    fixtures::makeStroke(*add(5), {100, 1500, 300, 200}, Qt::darkGreen, 6);
    // The third page starts at 2 * 792 = 1584, so this box begins 216 down that page. Rotation,
    // scale and opacity are set together, so that a mistake in combining them would show in the
    // comparison below.
    auto turned = add(6);
    fixtures::makeStroke(*turned, {200, 1800, 200, 100}, Qt::magenta, 10);
    turned->setRotateAngle(30.0f);
    turned->setScalex(0.7f);
    turned->setScaley(1.3f);
    turned->setOpacity(0.6f);
    save();

    // Two exporters over the same records: this one has no decoration, so pages with strokes alone
    // may be drawn away from this thread, while the other is told that each page is decorated and
    // serves as the reference.
    NoteExporter elsewhere(manager->privateObjectContext(), *storage);
    EmptyDecoration everyPage;
    NoteExporter here(manager->privateObjectContext(), *storage, &everyPage);
    pdf::Result<pdf::Document> drawnElsewhere = elsewhere.pdfDocumentWithAnnotations(*note, true, false);
    pdf::Result<pdf::Document> drawnHere = here.pdfDocumentWithAnnotations(*note, true, false);
    ASSERT_TRUE(drawnElsewhere.ok() && drawnHere.ok());
    const QByteArray bytes = drawnElsewhere.value().toBytes().value();
    const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
    EXPECT_TRUE(check.clean()) << check.output;

    const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytes).value();
    const pdf::PageRenderer reference = pdf::PageRenderer::fromBytes(drawnHere.value().toBytes().value()).value();
    for (int page = 0; page < 3; ++page) {
        const QImage image = renderer.render(page, 1).value();
        // Compared pixel for pixel with no tolerance, because where a page was drawn must not show
        // in it at all.
        EXPECT_EQ(image, reference.render(page, 1).value()) << "page " << page + 1;
        if (page == 0) {
            // The centre of the box from (100, 100) to (400, 300). Had the order been lost, the
            // wider black stroke would cover the red one here.
            const QColor middle = image.pixelColor(250, 200);
            EXPECT_TRUE(middle.red() > 200 && middle.green() < 60) << "the red stroke lies over the black one";
        }
    }
    EXPECT_EQ(subtypesByPage(bytes), (std::vector<std::vector<std::string>>{{}, {}, {}}));
}

namespace {

// The bytes with the trailers' file identifier, which the writer may make anew for every document,
// blanked (an update repeats it in its own trailer).
QByteArray withoutFileID(QByteArray bytes)
{
    // Latin-1 turns each byte into one character, so positions found in the string are positions
    // in the bytes. The pattern takes identifiers written as two hexadecimal strings.
    const QRegularExpression id(QStringLiteral("/ID *\\[ *<[0-9a-fA-F]*> *<[0-9a-fA-F]*> *\\]"));
    QRegularExpressionMatchIterator matches = id.globalMatch(QString::fromLatin1(bytes));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Filled with as many spaces as were matched. The matches refer to the text as it was at
        // the start, and their positions stay right only while the length does not change.
        bytes.replace(match.capturedStart(), match.capturedLength(), QByteArray(match.capturedLength(), ' '));
    }
    return bytes;
}

}  // namespace

// Pages whose drawings are all vectors are written ahead and the drawings added as an update of those
// bytes; anything else the export changes in the document (a drawing QPdfWriter makes, annotations)
// writes the document whole. Either way the file shows what the document built for it shows, whether a
// worker assembled the pages and started their writing while the records were read, or every worker
// was busy and the exporting thread did it all.
TEST_F(NoteExportTest, AFlattenedExportOfVectorsAddsThemToThePagesWrittenAheadAndAnythingElseWritesThemWhole)
{
    setPages({{612, 792}, {612, 792}, {400, 600}});
    fixtures::makeStroke(*add(1), {100, 100, 300, 200}, Qt::black, 14);
    fixtures::makeStroke(*add(2), {100, 1500, 300, 200}, Qt::darkGreen, 6);  // across pages 2 and 3
    save();
    // The file exported with workers free, and the same exported with every worker busy.
    const auto exportedFile = [&] {
        // Indexed by the flag of the loop below: entry 0 is the file made with workers free, entry
        // 1 the one made with all of them busy.
        QByteArray written[2];
        for (const bool workersBusy : {false, true}) {
            // Lives for one turn of the loop, so the workers stay blocked until the export has
            // finished and are released before anything else needs them.
            std::optional<noteexporttest::BusyScheduler> busy;
            if (workersBusy) {
                busy.emplace();
                EXPECT_TRUE(busy->allHeld());
            }
            const std::optional<QUrl> url = exporter->exportPDF(*note, true, false, dir.filePath("exports"));
            EXPECT_TRUE(url.has_value());
            QFile file(url ? url->toLocalFile() : QString());
            written[workersBusy] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        EXPECT_EQ(withoutFileID(written[0]), withoutFileID(written[1])) << "the same file whoever made it";
        return written[0];
    };
    // Compares the file with the document the exporter builds in memory for the same records. It
    // returns nothing, which lets it use a fatal assertion for the page count before it goes
    // through the pages.
    const auto showsAsBuilt = [&](const QByteArray &bytes) {
        const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
        EXPECT_TRUE(check.clean()) << check.output;
        const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytes).value();
        const pdf::PageRenderer reference = pdf::PageRenderer::fromBytes(exported(true)).value();
        ASSERT_EQ(renderer.pageCount(), 3);
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(renderer.render(page, 1).value(), reference.render(page, 1).value()) << "page " << page + 1;
    };

    const QByteArray strokes = exportedFile();
    // Each complete section of a PDF ends with one startxref. A file written whole has one of
    // them, and an update appended to earlier bytes brings a second.
    EXPECT_EQ(strokes.count("startxref"), 2) << "the pages as written, and the update with the strokes";
    showsAsBuilt(strokes);
    EXPECT_TRUE(inkedNear(pdf::PageRenderer::fromBytes(strokes).value().render(0, 1).value(), 250, 200));

    // Text is drawn by QPdfWriter, not as plain vectors.
    const std::shared_ptr<Annotation> text = add(3);
    fixtures::makeTextBox(*text, {150, 920, 200, 40}, QStringLiteral("Over the page"));
    save();
    const QByteArray withText = exportedFile();
    EXPECT_EQ(withText.count("startxref"), 1);
    showsAsBuilt(withText);

    auto highlight = add(4);
    highlight->setType(kinds::Highlight);
    fixtures::setBounds(*highlight, {50, 100, 200, 20});
    // The text goes again, so that the highlight alone is the reason for writing this file whole.
    context().deleteObject(text);
    save();
    const QByteArray withMarkup = exportedFile();
    EXPECT_EQ(withMarkup.count("startxref"), 1);
    showsAsBuilt(withMarkup);
    EXPECT_EQ(subtypesByPage(withMarkup), (std::vector<std::vector<std::string>>{{"/Highlight"}, {}, {}}));
}

// Strokes written into a page from their samples look as their filled outlines do.
TEST_F(NoteExportTest, FlattenedStrokesLookAsTheirFilledOutlinesInAFractionOfTheFile)
{
    // One way of drawing the ten strokes. The width is a function of the position t, from 0 at the
    // start of a stroke to 1 at its end, and the last member says which of the two ways of writing
    // the strokes is expected.
    struct Case {
        const char *name;
        double (*width)(double t);  // along the stroke
        float opacity;
        bool written;  // from the samples; otherwise filled as the outline is
    };
    // The pressure curve 1 + 4t(1 - t) is 1 at both ends and 2 in the middle. Pieces of differing
    // width have to overlap where they meet. At full opacity that does not show, but at 0.5 the
    // overlaps would come out darker, so that case has to keep to the filled outline.
    const Case cases[] = {
        {"one width", [](double) { return 1.41; }, 1, true},
        {"one width, faded", [](double) { return 3.0; }, 0.5f, true},
        {"pressure", [](double t) { return 1 + 4 * t * (1 - t); }, 1, true},
        {"pressure, faded: its pieces would overlap", [](double t) { return 1 + 4 * t * (1 - t); }, 0.5f, false},
    };
    setPages({{612, 792}});
    std::vector<std::shared_ptr<Annotation>> strokes;
    // The same ten records serve every case; each case sets their samples, outline, colour and
    // opacity anew.
    for (int s = 0; s < 10; ++s)
        strokes.push_back(add(s + 1));
    for (const Case &c : cases) {
        // Handwriting-like waves across the page, 50 samples each, as sparse as a quick pen gives them.
        for (int s = 0; s < 10; ++s) {
            QList<ink::LinePoint> samples;
            for (int i = 0; i < 50; ++i) {
                // Divided by 49, not 50, so that the last of the 50 samples lies at exactly t = 1.
                const double t = i / 49.0;
                ink::LinePoint p;
                p.x = p.avx = 10 + 200 * t + 3 * std::sin(i * 1.3 + s);
                p.y = p.avy = 20 + 14 * std::sin(i / 3.0 + s * 0.7) + 4 * std::cos(i * 0.9);
                p.size = p.avsize = c.width(t);
                samples.append(p);
            }
            Annotation &a = *strokes[size_t(s)];
            a.setType(kinds::BeautyInk);
            // Two columns starting at 60 and 320 and ten tops from 60 to 690, so the last box ends
            // at 740 and all lie inside the page. The samples stay within a box: their y is 20
            // plus or minus at most 18, in a height of 50.
            fixtures::setBounds(a, {60.0 + (s % 2) * 260, 60.0 + s * 70, 230, 50});
            // The record gets the samples and the outline made from the same samples. With both
            // present the export can choose, and the comparison below depends on the two
            // describing one shape.
            a.setDrawpoints(ink::drawPointsFromSamples(samples));
            a.setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
            a.setColor(values::stringFromColor(QColor(20, 40, 200)));
            a.setOpacity(c.opacity);
        }
        save();
        const QByteArray written = exported(true);
        // Without samples the outline is all that is left to draw, so the second export gives the
        // reference the first is measured against.
        for (const auto &a : strokes)
            a->setDrawpoints(std::nullopt);
        save();
        const QByteArray filled = exported(true);
        const QImage image = pdf::PageRenderer::fromBytes(written).value().render(0, 2).value();
        const QImage reference = pdf::PageRenderer::fromBytes(filled).value().render(0, 2).value();
        ASSERT_EQ(image.size(), reference.size());
        // Here both exports fill the same outline, so the pictures must be identical and the
        // tolerances below do not apply.
        if (!c.written) {
            EXPECT_EQ(image, reference) << c.name;
            continue;
        }
        // The saving in size is the point of writing strokes from samples: the file has to be less
        // than two thirds as large as the one with outlines.
        EXPECT_LT(written.size(), filled.size() * 2 / 3) << c.name;
        // Only edges move, by about a pixel at this size (half a point): a pixel lies within what the
        // outline's drawing has around it, and no more ink is drawn or left out than a sliver.
        qint64 inked = 0, differing = 0, inkHere = 0, inkThere = 0;
        // The outermost pixels are left out because each pixel is compared with its eight
        // neighbours in the reference.
        for (int y = 1; y + 1 < image.height(); ++y) {
            for (int x = 1; x + 1 < image.width(); ++x) {
                const int here = qGray(image.pixel(x, y)), there = qGray(reference.pixel(x, y));
                // Start at the opposite ends of the range, so the first pixel looked at replaces
                // both.
                int lightest = 0, darkest = 255;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int around = qGray(reference.pixel(x + dx, y + dy));
                        lightest = std::max(lightest, around);
                        darkest = std::min(darkest, around);
                    }
                }
                inked += there < 250 ? 1 : 0;
                // A pixel differs only if it is more than 64 outside the range of its
                // neighbourhood in the reference. With grays from 200 to 255 around it, one darker
                // than 136 counts. Next to an edge running from black to white no value does,
                // which is what lets edges shift by a pixel.
                differing += here < darkest - 64 || here > lightest + 64 ? 1 : 0;
                // Sums of darkness over the page. They catch strokes that are a little too thin or
                // too thick everywhere, which the check of single pixels lets through.
                inkHere += 255 - here;
                inkThere += 255 - there;
            }
        }
        // Guards the two checks after it: on a nearly blank page the number of differing pixels
        // would mean little, and the ratio could divide by zero.
        ASSERT_GT(inked, 5000) << c.name;
        EXPECT_LT(differing, inked / 100) << c.name;
        EXPECT_NEAR(double(inkHere) / double(inkThere), 1, 0.05) << c.name;
    }
}

TEST_F(NoteExportTest, FlatteningEverythingDrawsAllButMarkupIntoThePages)
{
    setPages({{612, 792}, {400, 600}});
    auto highlight = add(1);
    highlight->setType(kinds::Highlight);
    fixtures::setBounds(*highlight, {50, 100, 200, 20});
    // Inside the narrower second page, which is centred on the wider first: its x runs 106 .. 506.
    fixtures::makeStroke(*add(2), {206, 892, 100, 100}, Qt::black, 6);
    // The second page is (612 - 400) / 2 = 106 to the right in the note. The stroke's box at (206,
    // 892) is therefore at (100, 100) on that page, and its middle at (150, 150).
    save();

    EXPECT_EQ(subtypesByPage(exported(false)),
              (std::vector<std::vector<std::string>>{{"/Highlight"}, {"/Stamp"}}))
        << "a stroke inside one page is an annotation of that page";

    const QByteArray flattened = exported(true);
    EXPECT_EQ(subtypesByPage(flattened), (std::vector<std::vector<std::string>>{{"/Highlight"}, {}}))
        << "markup, which has no drawing, stays an annotation";
    const QImage second = pdf::PageRenderer::fromBytes(flattened).value().render(1, 1).value();
    EXPECT_TRUE(inkedNear(second, 100 + 50, 100 + 50)) << "the stroke's middle, moved onto the centred page";

    // Drawing as pictures must change neither which annotations remain nor where the stroke lands,
    // so the expectations are those of the vector export.
    const QByteArray pictures = exported(true, true);
    EXPECT_EQ(subtypesByPage(pictures), (std::vector<std::vector<std::string>>{{"/Highlight"}, {}}));
    EXPECT_TRUE(inkedNear(pdf::PageRenderer::fromBytes(pictures).value().render(1, 1).value(), 150, 150));
}

TEST_F(NoteExportTest, PDFAnnotationsLandOnThePageOfTheirTopAndGroupedObjectsAreLeftOut)
{
    setPages({{612, 792}, {612, 792}});
    auto square = add(1);
    square->setType(kinds::Square);
    // The top at 800 lies 8 below the edge between the pages, so the square belongs to the second
    // page.
    fixtures::setBounds(*square, {50, 800, 100, 50});
    auto linked = add(2);
    linked->setType(kinds::Circle);
    fixtures::setBounds(*linked, {300, 100, 50, 50});
    // A link on a shape becomes an annotation of its own, which the expected list has ahead of the
    // circle.
    linked->setLinkURL("https://example.org");
    // Made in a user group, and placed on the first page where it would add a second shape to the
    // expected list if it were exported.
    auto grouped = add(3, true);
    grouped->setType(kinds::Square);
    fixtures::setBounds(*grouped, {50, 50, 100, 50});
    save();
    EXPECT_EQ(subtypesByPage(exported(false)),
              (std::vector<std::vector<std::string>>{{"/Link", "/Circle"}, {"/Square"}}));
}

TEST_F(NoteExportTest, APageWhoseGeometryCannotBeReadBecomesABlankLetterPageInItsSlot)
{
    // Page 0 is a marked landscape page the layout cannot read; page 1 then starts at 792.
    fixtures::FixturePage plain(QRectF(0, 0, 612, 792));
    plain.markUpperLeft = false;
    pdf::Document document =
        pdf::Document::fromBytes(fixtures::makePdf({fixtures::FixturePage(QRectF(0, 0, 842, 595)), plain})).value();
    // Built by hand instead of being read from the document, with no geometry for the first page.
    // The slot of that page then counts as a letter page, 792 high, whatever size the page in the
    // file has.
    const pdf::NoteLayout layout({std::nullopt, document.pageGeometry(1).value()});
    fixtures::makeStroke(*add(1), {100, 700, 150, 200}, Qt::black, 6);
    auto square = add(2);
    square->setType(kinds::Square);
    fixtures::setBounds(*square, {50, 800, 100, 50});
    save();

    // Calls the step that puts annotations into a given document, as only this way can a layout
    // that disagrees with the document be passed in.
    const pdf::Result<void> put = exporter->putAnnotations(*note, document, layout, false, false);
    ASSERT_TRUE(put.ok()) << put.errorMessage().toStdString();

    ASSERT_EQ(document.pageCount(), 2);
    const pdf::PageGeometry blank = document.pageGeometry(0).value();
    EXPECT_EQ(blank.mediaBox, QRectF(0, 0, 612, 792));
    EXPECT_EQ(blank.rotation, 0);
    const QByteArray bytes = document.toBytes().value();
    EXPECT_EQ(subtypesByPage(bytes), (std::vector<std::vector<std::string>>{{}, {"/Square"}}));
    // The square starts 800 - 792 = 8 below the top of its page and is 50 high, so in PDF
    // coordinates its lower edge is at 792 - 8 - 50 = 734.
    EXPECT_EQ(document.annotations(1).value().at(0).rect, QRectF(50, 792 - 8 - 50, 100, 50));
    const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytes).value();
    const QImage first = renderer.render(0, 1).value();
    const QImage second = renderer.render(1, 1).value();
    // The first page had a mark and was 842 wide; after the export it is blank apart from the
    // stroke, so a point away from the stroke must be white.
    EXPECT_GT(qGray(first.pixel(100, 100)), 250) << "the page's own content is gone";
    EXPECT_TRUE(inkedNear(first, 137, 750)) << "a quarter along the stroke, in the slot";
    EXPECT_TRUE(inkedNear(second, 212, 850 - 792)) << "three quarters along, on the page below";
}

TEST_F(NoteExportTest, ANoteNeverSavedCannotBeExported)
{
    setPages({{612, 792}});
    // There is no save before this, on purpose: pages are stored, but the note itself exists only
    // in the context it was made in.
    pdf::Result<pdf::Document> document = exporter->pdfDocumentWithAnnotations(*note, false, false);
    EXPECT_FALSE(document.ok());
    // The two entry points report failure differently: the document comes back as a result with an
    // error, the file as an empty optional.
    EXPECT_FALSE(exporter->exportPDF(*note, false, false, dir.filePath("out")).has_value());
}

TEST_F(NoteExportTest, TheExportIsWrittenUnderTheNotesNameOrNothingIsReturned)
{
    setPages({{612, 792}});
    // Holds both characters that are replaced. Each becomes one hyphen and the space is kept,
    // which gives "Plans-2024- draft".
    note->setName("Plans/2024: draft");
    save();
    const QString folder = dir.filePath("exports");
    const std::optional<QUrl> url = exporter->exportPDF(*note, false, false, folder);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toLocalFile(), QDir(folder).filePath("Plans-2024- draft.pdf"));
    QFile written(url->toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Plans-2024- draft.pdf"}))
        << "no temporary file is left behind";

    // A folder that cannot be written: nothing, and no stale file is handed out.
    const QString blocked = dir.filePath("blocked");
    // A plain file sits where the export folder should be, so no folder of that name can be made
    // and nothing can be written into it.
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(exporter->exportPDF(*note, false, false, blocked).has_value());

}

TEST_F(NoteExportTest, AWriteThatFailsReturnsNothingAndLeavesNoTemporaryFile)
{
    setPages({{612, 792}});
    note->setName("Plans");
    save();
    // The file cannot take its place: a folder of that name is in the way.
    const QString crowded = dir.filePath("crowded");
    // Creates a folder that has the very name the export would give its file, so the failure comes
    // when the finished file is to be put in place.
    ASSERT_TRUE(QDir().mkpath(QDir(crowded).filePath("Plans.pdf")));
    EXPECT_FALSE(exporter->exportPDF(*note, false, false, crowded).has_value());
    // Only files are listed, so the folder in the way does not count. Hidden and system entries
    // are included because a temporary file might be either.
    EXPECT_EQ(QDir(crowded).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

TEST_F(NoteExportTest, AWriteThatFailsLeavesAnEarlierExportAsItWas)
{
    setPages({{612, 792}});
    note->setName("Plans");
    save();
    const QString folder = dir.filePath("exports");
    const std::optional<QUrl> url = exporter->exportPDF(*note, false, false, folder);
    ASSERT_TRUE(url);
    QFile earlier(url->toLocalFile());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    // Taking away the right to write to the folder prevents creating or replacing files in it,
    // while the earlier export itself stays as it is and readable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A superuser can still write here, so the failure the test needs would not happen. The rights
    // are given back before skipping, so that the temporary folder can be removed.
    if (QFileInfo(folder).isWritable()) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "needs a user whose rights follow file permissions";
    }
    // Makes the new export differ from the earlier one, so that a file overwritten after all would
    // be noticed when the bytes are compared.
    fixtures::makeStroke(*add(1), {100, 100, 100, 100}, Qt::black);
    save();
    EXPECT_FALSE(exporter->exportPDF(*note, true, false, folder).has_value());
    // Restored before the last checks, so that cleaning up works even if one of them ends the
    // test.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
}

TEST(ExportFileName, NameWithoutSlashesAndColons)
{
    EXPECT_EQ(exportFileName(QStringLiteral("a/b:c")), "a-b-c.pdf");
    EXPECT_EQ(exportFileName(std::nullopt), "share.pdf");
    EXPECT_EQ(exportFileName(QString()), "share.pdf");
    // The extension is simply added to the name: two dots and ".pdf" make three dots and "pdf",
    // which is an ordinary file name.
    EXPECT_EQ(exportFileName(QStringLiteral("..")), "...pdf") << "no separator, so no way out of the folder";
}

TEST_F(NoteExportTest, DrawOrderPutsTheRadioButtonThatIsOnFirst)
{
    // All records here have the same order value, so only their drawing class and, for radio
    // buttons, field and state can decide. Without a state given, the record is left with none
    // set.
    auto radio = [&](const QString &name, std::optional<int> state) {
        auto a = add(1);
        a->setType(kinds::Widget);
        a->setWidgetFieldType(kinds::WidgetButton);
        a->setWidgetControlType(1);
        a->setFieldName(name);
        if (state)
            a->setButtonWidgetState(*state);
        return a;
    };
    auto first = radio("size", 0);
    auto second = radio("size", 1);
    // Asked in both directions, since a comparison used for sorting must never say that each of
    // two records comes before the other.
    EXPECT_TRUE(annotationDrawOrder(second, first));
    EXPECT_FALSE(annotationDrawOrder(first, second));
    auto other = radio("colour", 1);
    EXPECT_FALSE(annotationDrawOrder(other, first)) << "another field: by drawing class only";

    auto text = add(1);
    text->setType(kinds::FreeText);
    auto ink = add(1);
    ink->setType(kinds::BeautyInk);
    auto marker = add(1);
    marker->setType(kinds::BeautyInk);
    marker->setDrawbrushname("HighlighterMarker");
    auto highlight = add(1);
    highlight->setType(kinds::Highlight);
    // Deliberately far from sorted. The result shows the classes from bottom to top: markup,
    // highlighter strokes, form fields, other ink, then text. Highlighter strokes have the same
    // type as other ink and are told apart by their brush name.
    QList<std::shared_ptr<Annotation>> list{text, first, ink, second, marker, highlight};
    stableSortBy<std::shared_ptr<Annotation>>(
        list, [](const auto &a, const auto &b) { return annotationDrawOrder(a, b); });
    EXPECT_EQ(list, (QList<std::shared_ptr<Annotation>>{highlight, marker, second, first, ink, text}));

    // Reading what the order needs of each record once sorts the same, radio buttons of two fields
    // among the rest included.
    const QList<std::shared_ptr<Annotation>> unsorted{text,  first, ink,       other, radio("colour", 0),
                                                      second, marker, highlight, radio("size", std::nullopt)};
    QList<std::shared_ptr<Annotation>> compared = unsorted;
    stableSortBy<std::shared_ptr<Annotation>>(
        compared, [](const auto &a, const auto &b) { return annotationDrawOrder(a, b); });
    QList<std::shared_ptr<Annotation>> keyed = unsorted;
    sortForDrawing(keyed);
    EXPECT_EQ(keyed, compared);
}

TEST_F(NoteExportTest, SortingForDrawingWithoutRadioButtonsKeepsTheOrderWithinEachClass)
{
    // Leaves the brush name unset when none is given, so such ink records fall into the class of
    // plain ink.
    const auto record = [&](const QString &type, const char *brush = nullptr) {
        auto a = add(1);
        a->setType(type);
        if (brush)
            a->setDrawbrushname(QString::fromLatin1(brush));
        return a;
    };
    const auto ink1 = record(kinds::BeautyInk), ink2 = record(kinds::BeautyInk), ink3 = record(kinds::BeautyInk);
    const auto marker1 = record(kinds::BeautyInk, "HighlighterMarker");
    const auto marker2 = record(kinds::BeautyInk, "HighlighterMarker");
    const auto text = record(kinds::FreeText), highlight = record(kinds::Highlight);
    using List = QList<std::shared_ptr<Annotation>>;
    // Besides mixed classes, the list covers inputs where a sort has nothing to do: one class,
    // classes already in order, a single record and none. In each of them equal records must keep
    // their places.
    const struct {
        const char *name;
        List list;
    } cases[] = {
        {"one class, kept as it is", {ink3, ink1, ink2}},
        {"in class order already", {highlight, marker2, marker1, ink2, ink1, text}},
        {"classes mixed, equals in their order", {text, ink2, marker2, ink1, highlight, marker1, ink3}},
        {"one record", {ink1}},
        {"none", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sorts work in place, so each gets a copy of its own of the same starting list.
        List expected = c.list;
        stableSortBy<std::shared_ptr<Annotation>>(
            expected, [](const auto &a, const auto &b) { return annotationDrawOrder(a, b); });
        List sorted = c.list;
        sortForDrawing(sorted);
        EXPECT_EQ(sorted, expected);
    }
}

TEST_F(NoteExportTest, AFieldAViewerLeavesOffTheScreenStaysInTheFileAsItIsThroughImportAndBothExports)
{
    struct Case {
        // The annotation flags of the PDF format, added up: 6 is 2 for Hidden plus 4 for Print,
        // and 36 is 32 for NoView plus 4. Print alone leaves the field visible on the screen.
        int flags;
        bool shown;
    } cases[] = {{4, true}, {6, false} /* Hidden, Print */, {36, false} /* NoView, Print */, {2, false} /* Hidden */};
    for (const Case &each : cases) {
        SCOPED_TRACE("flags " + std::to_string(each.flags));
        // A new note for each case, so that the page and record of the case before are not
        // exported along with it.
        note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(false);
        const std::string field = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /F " +
                                  std::to_string(each.flags) + " /Rect [100 600 200 620] /DA (/Helv 12 Tf 0 g) >>";
        pdf::Document source = pdf::Document::fromBytes(pageWithBlueField(field.c_str())).value();
        const auto imported =
            annotations::importPageAnnotations(source, 0, {0, 0}, note, context(), manager->factories(), false);
        ASSERT_TRUE(imported.ok());
        EXPECT_EQ(imported.value().records.size(), each.shown ? 1u : 0u)
            << "the canvas draws records: a field no viewer shows becomes none";
        ASSERT_TRUE(storage->savePDFDocument(*note, source, 0, true).ok());
        save();

        for (const bool flattenAll : {true, false}) {
            SCOPED_TRACE(flattenAll ? "flattened" : "as annotations");
            const QByteArray bytes = exported(flattenAll);
            QPDF pdf;
            pdf.processMemoryFile("export", bytes.constData(), size_t(bytes.size()));
            std::vector<int> flags;
            for (QPDFAnnotationObjectHelper &annotation : QPDFPageDocumentHelper(pdf).getAllPages().front().getAnnotations())
                flags.push_back(annotation.getFlags());
            QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
            // A file without a form counts as having no fields, so the check below fails with a
            // number instead of an error from qpdf.
            const int fields = form.isDictionary() ? form.getKey("/Fields").getArrayNItems() : 0;
            if (each.shown) {
                // A visible field is drawn into the page and gone as an annotation when flattened;
                // otherwise it is written back with the Print flag it came with.
                EXPECT_EQ(flags, flattenAll ? std::vector<int>{} : std::vector<int>{4});
            } else {
                // Expected in the flattened export as well: no record stands for the field, so
                // there is nothing to draw in its place and the original annotation has to stay.
                EXPECT_EQ(flags, std::vector<int>{each.flags}) << "kept with its own flags";
                EXPECT_EQ(fields, 1) << "and its field in the form";
            }
            const fixtures::CheckOutcome check = fixtures::qpdfCheck(bytes);
            EXPECT_TRUE(check.clean()) << check.output;
        }
    }
}

TEST_F(NoteExportTest, AFormFieldKeepsItsOwnAppearanceUntilItsValueChanges)
{
    pdf::Document source = pdf::Document::fromBytes(pageWithBlueField()).value();
    const auto imported =
        annotations::importPageAnnotations(source, 0, {0, 0}, note, context(), manager->factories(), false);
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().records.size(), 1u);
    ASSERT_TRUE(storage->savePDFDocument(*note, source, 0, true).ok());
    const std::shared_ptr<Annotation> field = imported.value().records.front();
    save();

    // Flattened, the field is page content; as annotations, its appearance stream is the file's.
    const auto shownBlue = [&](bool flatten) {
        const QByteArray bytes = exported(flatten);
        if (flatten)
            return blueAt(pdf::PageRenderer::fromBytes(bytes).value().render(0, 1).value(), 150, 792 - 610);
        const pdf::Document document = pdf::Document::fromBytes(bytes).value();
        const auto widgets = document.annotations(0);
        if (!widgets || widgets.value().size() != 1)
            return false;
        const auto appearance = document.renderAnnotationAppearance(0, widgets.value().front().indexOnPage, 1, 1 << 20);
        return appearance.ok() && blueAt(appearance.value(), 50, 10);
    };
    EXPECT_TRUE(shownBlue(true)) << "flattened: the file's own appearance, unchanged";
    EXPECT_TRUE(shownBlue(false)) << "as annotations: the file's own appearance, unchanged";

    // The new value no longer matches the file's appearance, which was drawn for the old one. Both
    // kinds of export have to notice this.
    field->setWidgetStringValue(QStringLiteral("Changed"));
    save();
    EXPECT_FALSE(shownBlue(true)) << "flattened: a changed field is drawn anew";
    EXPECT_FALSE(shownBlue(false)) << "as annotations: a changed field is drawn anew";
}

// The file's own appearance of each kind of field is what a flattened export draws while the field is
// as the file had it; once changed, the field is drawn anew.
TEST_F(NoteExportTest, EveryKindOfFieldKeepsItsFilesAppearanceUntilItChanges)
{
    // Drawings no field of ours looks like: filled boxes with bars in them.
    const std::string on = "1 0 1 rg 0 0 40 40 re f 0 g 4 4 12 32 re f\n";
    const std::string off = "0 1 0 rg 0 0 40 40 re f 0 0 1 rg 24 4 12 32 re f\n";
    // Four dividers make five cells, matching the field's /MaxLen of 5, with a blue box in each of
    // the first three for the three letters of its value.
    const std::string comb = "1 1 0 rg 0 0 100 20 re f 0 g 0.5 w 20 0 m 20 20 l S 40 0 m 40 20 l S 60 0 m 60 20 l "
                             "S 80 0 m 80 20 l S 0 0 1 rg 5 5 10 10 re f 25 5 10 10 re f 45 5 10 10 re f\n";
    const std::string button = "0 0.6 0.6 rg 0 0 100 30 re f 1 g 30 10 40 10 re f\n";
    // A field with the drawings its file gives it, and the edit that is to make the export drop
    // them. The box must match the size of the field's rectangle, so that drawing and picture line
    // up pixel by pixel.
    struct Case {
        const char *name;
        const char *field;
        std::string bbox;
        std::vector<std::pair<std::string, std::string>> drawings;
        std::function<void(Annotation &)> change;
    };
    // /FT and the /Ff flags together decide the kind of field: 49152 makes a button a radio
    // button, 65536 a push button, and 16777216 makes a text field a comb. Each edit changes what
    // the field shows: the state of a toggle, the text of a field or the label of a button.
    const std::vector<Case> cases = {
        {"check box on",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /F 4 /Rect [100 600 140 640] "
         "/MK << /CA (4) >> >>",
         "[0 0 40 40]", {{"/Yes", on}, {"/Off", off}}, [](Annotation &a) { a.setButtonWidgetState(0); }},
        {"check box off",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Off /AS /Off /F 4 /Rect [100 600 140 640] "
         "/MK << /CA (4) >> >>",
         "[0 0 40 40]", {{"/Yes", on}, {"/Off", off}}, [](Annotation &a) { a.setButtonWidgetState(1); }},
        {"radio button",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 49152 /T (size) /V /Yes /AS /Yes /F 4 "
         "/Rect [100 600 140 640] /MK << /CA (l) >> >>",
         "[0 0 40 40]", {{"/Yes", on}, {"/Off", off}}, [](Annotation &a) { a.setButtonWidgetState(0); }},
        {"comb field",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 16777216 /MaxLen 5 /T (code) /V (abc) /F 4 "
         "/Rect [100 600 200 620] /DA (/Helv 12 Tf 0 g) >>",
         "[0 0 100 20]", {{std::string(), comb}}, [](Annotation &a) { a.setWidgetStringValue(QStringLiteral("xyz")); }},
        {"push button",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (send) /F 4 /Rect [100 600 200 630] "
         "/MK << /CA (Send) >> /DA (/Helv 12 Tf 0 g) >>",
         "[0 0 100 30]", {{std::string(), button}}, [](Annotation &a) { a.setCaption(QStringLiteral("Stop")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts over by hand so that each case has a store and a note of its own. The calls stay
        // balanced, as the test framework made the first SetUp and will make the last TearDown.
        TearDown();
        SetUp();
        const ImportedField field = importOneField(pageWithWidget(c.field, c.bbox, c.drawings));
        ASSERT_NE(field.record, nullptr);

        // Exports again on each call, so it measures the record as last saved.
        const auto flattenedShare = [&] {
            return differingShare(pdf::PageRenderer::fromBytes(exported(true)).value().render(0, 1).value(),
                                  field.rect, field.own);
        };
        // Two percent leaves room for smoothed edges only: of the 1600 pixels of a check box,
        // fewer than 32 may differ.
        EXPECT_LT(flattenedShare(), 0.02) << "unchanged: the file's own appearance";
        c.change(*field.record);
        save();
        // The fixture's drawings use strong fills that cover the whole field, so drawing the field
        // anew changes far more than a quarter of its pixels.
        EXPECT_GT(flattenedShare(), 0.25) << "changed: drawn anew";
    }
}

// A push button as an annotation keeps its file's drawing, not a picture of it, while its label and
// size are the file's.
TEST_F(NoteExportTest, APushButtonKeepsItsFilesAppearanceAsAnAnnotationUntilItsLabelChanges)
{
    const ImportedField field = importOneField(
        pageWithWidget("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (send) /F 4 /Rect [100 600 200 630] "
                       "/MK << /CA (Send) >> /DA (/Helv 12 Tf 0 g) >>",
                       "[0 0 100 30]", {{std::string(), "0 0.6 0.6 rg 0 0 100 30 re f 1 g 30 10 40 10 re f\n"}}));
    const std::shared_ptr<Annotation> button = field.record;
    ASSERT_NE(button, nullptr);

    // Returns the appearance twice, as a picture to compare and as bytes to search. A pair of
    // empty values comes back if the page does not hold exactly one annotation.
    const auto written = [&] {
        const pdf::Document document = pdf::Document::fromBytes(exported(false)).value();
        const auto widgets = document.annotations(0);
        EXPECT_TRUE(widgets.ok() && widgets.value().size() == 1u);
        if (!widgets.ok() || widgets.value().size() != 1u)
            return std::pair<QImage, QByteArray>();
        const int index = widgets.value().front().indexOnPage;
        return std::pair(document.renderAnnotationAppearance(0, index, 1, 1 << 20).value(),
                         document.annotationAppearanceBytes(0, index).value());
    };
    const auto [shown, drawing] = written();
    // differingShare() expects the picture of a whole page, but an appearance is only as large as
    // its field. It is therefore drawn onto a white page at the field's place, whose top is 792 -
    // 630 = 162 down.
    QImage page(612, 792, QImage::Format_ARGB32);
    page.fill(Qt::white);
    // The painter is a temporary that ends with the statement, so the page is complete when it is
    // read next.
    QPainter(&page).drawImage(QPointF(100, 792 - 630), shown);
    EXPECT_LT(differingShare(page, field.rect, field.own), 0.02);
    EXPECT_FALSE(drawing.contains("/Image")) << "the file's vector drawing, no picture";
    EXPECT_TRUE(button->image().has_value()) << "the import's picture is still kept";

    button->setCaption(QStringLiteral("Stop"));
    save();
    const auto [relabelled, _] = written();
    // Cleared first, so that nothing of the earlier label remains under transparent parts of the
    // new one.
    page.fill(Qt::white);
    QPainter(&page).drawImage(QPointF(100, 792 - 630), relabelled);
    EXPECT_GT(differingShare(page, field.rect, field.own), 0.25) << "a relabelled button is drawn anew";
}

// Check boxes and radio buttons exported as annotations carry their file's drawing of each state while
// they are as the file had them: a viewer shows the one their value names and switches to the other.
// Once changed, both states are drawn anew.
TEST_F(NoteExportTest, AToggleKeepsItsFilesDrawingOfEachStateAsAnAnnotationUntilItChanges)
{
    const std::string on = "1 0 1 rg 0 0 40 40 re f 0 g 4 4 12 32 re f\n";
    const std::string off = "0 1 0 rg 0 0 40 40 re f 0 0 1 rg 24 4 12 32 re f\n";
    // The name of the on state is part of each case because files may choose it freely; the off
    // state is called /Off in all of them.
    struct Case {
        const char *name;
        const char *field;
        std::string onState;
        bool isOn;
    };
    const std::vector<Case> cases = {
        {"check box on",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /F 4 /Rect [100 600 140 640] "
         "/MK << /CA (4) >> >>",
         "/Yes", true},
        {"check box off",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Off /AS /Off /F 4 /Rect [100 600 140 640] "
         "/MK << /CA (4) >> >>",
         "/Yes", false},
        // Off, as a viewer turns on a radio button that cannot be turned off.
        {"radio button off",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 49152 /T (size) /V /Off /AS /Off /F 4 "
         "/Rect [100 600 140 640] /MK << /CA (l) >> >>",
         "/large", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The state name given here has to agree with /V and /AS in the field when the box is on,
        // as those name the drawing a viewer shows.
        const QByteArray file = pageWithWidget(c.field, "[0 0 40 40]", {{c.onState, on}, {"/Off", off}});
        const ImportedField field = importOneField(file);
        ASSERT_NE(field.record, nullptr);
        // The file's drawing of each state, on its own.
        const pdf::Document source = pdf::Document::fromBytes(file).value();
        // Takes the drawing of one state out of the file as a small document of its own and
        // renders it. The lookup wants the name without its slash, so "/Yes" is passed on as
        // "Yes".
        const auto fileState = [&](const std::string &state) {
            const QByteArray drawing =
                source.annotationStateAppearanceBytes(0, 0, QString::fromStdString(state).mid(1)).value();
            return pdf::PageRenderer::fromBytes(drawing).value().render(0, 1).value();
        };
        const QImage fileOn = fileState(c.onState), fileOff = fileState("/Off");

        // What a viewer shows of the exported field, then after switching it.
        const auto shownAndSwitched = [&] {
            const QByteArray bytes = exported(false);
            std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
            std::unique_ptr<Poppler::Page> page = poppler->page(0);
            const QImage shown = page->renderToImage(72, 72);
            std::vector<std::unique_ptr<Poppler::FormField>> fields = page->formFields();
            // The cast gives null for a field of another type, and so does a count other than one.
            // Both end in the check below.
            auto *button =
                fields.size() == 1 ? dynamic_cast<Poppler::FormFieldButton *>(fields.front().get()) : nullptr;
            EXPECT_NE(button, nullptr);
            if (!button)
                return std::pair(shown, QImage());
            button->setState(!button->state());
            return std::pair(shown, page->renderToImage(72, 72));
        };
        const auto [shown, switched] = shownAndSwitched();
        // The first picture must match the drawing of the state the field was in, the second the
        // opposite one. Together they show that both drawings were written, and under the right
        // names.
        EXPECT_LT(differingShare(shown, field.rect, c.isOn ? fileOn : fileOff), 0.02)
            << "the file's drawing of its state";
        EXPECT_LT(differingShare(switched, field.rect, c.isOn ? fileOff : fileOn), 0.02)
            << "the file's drawing of the other state";

        // Set to the opposite state, so a box that was on is now shown as off first. It is then
        // compared with the file's off drawing and, after the switch, with its on drawing. Both
        // must differ, or one state would still carry the file's picture.
        field.record->setButtonWidgetState(c.isOn ? 0 : 1);
        save();
        const auto [changed, changedSwitched] = shownAndSwitched();
        EXPECT_GT(differingShare(changed, field.rect, c.isOn ? fileOff : fileOn), 0.25)
            << "changed: drawn anew";
        EXPECT_GT(differingShare(changedSwitched, field.rect, c.isOn ? fileOn : fileOff), 0.25)
            << "changed: the other state drawn anew too";
    }
}

TEST_F(NoteExportTest, AListBoxWhoseValueChangedStartsAtItsFilesTopIndex)
{
    // Six choices, the file showing them from the fourth ("d") in a box of about two rows.
    const std::shared_ptr<Annotation> field =
        importOneField(pageWithBlueField("<< /Type /Annot /Subtype /Widget /FT /Ch /T (letter) /F 4 "
                                         "/Opt [(a) (b) (c) (d) (e) (f)] /V (d) /TI 3 "
                                         "/Rect [100 600 200 630] /DA (/Helv 12 Tf 0 g) >>"))
            .record;
    ASSERT_NE(field, nullptr);
    // The optional is empty when the record says nothing of the kind, which counts as no list
    // here.
    ASSERT_TRUE(field->isListChoice().value_or(false));

    // The chosen row is marked in a light blue; it shows only when it lies at or below the top index.
    const auto markedRowShown = [&](const char *value) {
        field->setWidgetStringValue(QString::fromLatin1(value));
        save();
        const QImage page = pdf::PageRenderer::fromBytes(exported(true)).value().render(0, 1).value();
        int marked = 0;
        for (int y = 792 - 630; y < 792 - 600; ++y) {
            for (int x = 100; x < 200; ++x) {
                const QColor c = page.pixelColor(x, y);
                // Counts the pixels within 7 of the marking colour in each channel, over the whole
                // rectangle of the field.
                marked += std::abs(c.red() - 153) < 8 && std::abs(c.green() - 193) < 8 && std::abs(c.blue() - 241) < 8;
            }
        }
        // The box is 100 pixels wide, so more than one full line has to be marked; a few stray
        // pixels of a similar colour are not enough.
        return marked > 100;
    };
    EXPECT_TRUE(markedRowShown("e")) << "the row after the top index";
    EXPECT_FALSE(markedRowShown("b")) << "a row above the top index stays out of view";
}

TEST_F(NoteExportTest, AListBoxMarksEveryRowItsFileChoseUntilItsValueChanges)
{
    // Six rows of which the file chose "b" and "d", in a box that shows them all; no appearance of its own.
    const std::shared_ptr<Annotation> field =
        importOneField(pageWithWidget("<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 2097152 /T (letters) /F 4 "
                                      "/Opt [(a) (b) (c) (d) (e) (f)] /V [(b) (d)] /Rect [100 500 200 640] "
                                      "/DA (/Helv 12 Tf 0 g) >>",
                                      "[0 0 100 140]", {}))
            .record;
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isListChoice().value_or(false));
    // A record holds a single value while the file chose two, so the export cannot learn of "d"
    // from the record's value and the two checks below show that it is not lost.
    EXPECT_EQ(field->widgetStringValue(), QStringLiteral("b")) << "the record keeps the first as its value";
    save();

    // The marked bands down the middle of the box, in a light blue.
    const auto markedBands = [&] {
        const QImage page = pdf::PageRenderer::fromBytes(exported(true)).value().render(0, 1).value();
        int bands = 0;
        bool inBand = false;
        for (int y = 792 - 640; y < 792 - 500; ++y) {
            const QColor c = page.pixelColor(150, y);
            const bool marked =
                std::abs(c.red() - 153) < 8 && std::abs(c.green() - 193) < 8 && std::abs(c.blue() - 241) < 8;
            bands += marked && !inBand;
            inBand = marked;
        }
        return bands;
    };
    // As an annotation the field's value holds every row chosen, as a viewer reads it.
    const auto writtenChoice = [&] {
        const QByteArray bytes = exported(false);
        QPDF pdf;
        pdf.processMemoryFile("export", bytes.constData(), size_t(bytes.size()));
        std::vector<QPDFAnnotationObjectHelper> widgets =
            QPDFPageDocumentHelper(pdf).getAllPages().front().getAnnotations("/Widget");
        EXPECT_EQ(widgets.size(), 1u);
        QPDFObjectHandle field = widgets.empty() ? QPDFObjectHandle::newNull()
                                                 : widgets.front().getObjectHandle().getKey("/Parent");
        std::unique_ptr<Poppler::Document> poppler = Poppler::Document::loadFromData(bytes);
        std::vector<std::unique_ptr<Poppler::FormField>> fields = poppler->page(0)->formFields();
        const auto *choice =
            fields.size() == 1 ? dynamic_cast<Poppler::FormFieldChoice *>(fields.front().get()) : nullptr;
        EXPECT_NE(choice, nullptr);
        return std::pair(field.getKey("/V").unparse(), choice ? choice->currentChoices() : QList<int>());
    };
    EXPECT_EQ(markedBands(), 2) << "both rows the file chose, apart";
    // Rows count from zero, so "b" and "d" are 1 and 3. With several rows chosen the value is an
    // array; after the edit below it is a single string and row 4.
    EXPECT_EQ(writtenChoice(), std::pair(std::string("[ (b) (d) ]"), QList<int>{1, 3}));
    field->setWidgetStringValue(QStringLiteral("e"));
    save();
    EXPECT_EQ(markedBands(), 1) << "a row picked since is the one chosen";
    EXPECT_EQ(writtenChoice(), std::pair(std::string("(e)"), QList<int>{4}));
}

TEST_F(NoteExportTest, AStampPaintingWithABlendModeKeepsItsFilesAppearanceWhileItKeepsItsSize)
{
    pdf::Document source = pdf::Document::fromBytes(pageWithMultiplyStamp()).value();
    const auto imported =
        annotations::importPageAnnotations(source, 0, {0, 0}, note, context(), manager->factories(), false);
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().records.size(), 1u);
    ASSERT_TRUE(storage->savePDFDocument(*note, source, 0, true).ok());
    const std::shared_ptr<Annotation> stamp = imported.value().records.front();
    ASSERT_EQ(annotations::annotationKind(*stamp), annotations::AnnotationKind::Stamp);
    save();

    // Samples two points under the stamp: one over the black bar and one over white page. The
    // second has to be yellow in every case, so that a stamp not drawn at all cannot pass for one
    // that lets the bar through.
    const auto barShowsThrough = [&] {
        const QImage page = pdf::PageRenderer::fromBytes(exported(true)).value().render(0, 1).value();
        const QColor bar = page.pixelColor(150, 792 - 605), rest = page.pixelColor(150, 792 - 620);
        EXPECT_TRUE(rest.red() > 200 && rest.green() > 200 && rest.blue() < 60) << "the stamp is drawn";
        return bar.red() < 40 && bar.green() < 40 && bar.blue() < 40;
    };
    EXPECT_TRUE(barShowsThrough()) << "flattened, the stamp multiplies with the page";
    const pdf::Document asAnnotations = pdf::Document::fromBytes(exported(false)).value();
    const auto written = asAnnotations.annotations(0);
    ASSERT_TRUE(written.ok());
    ASSERT_EQ(written.value().size(), 1u);
    EXPECT_EQ(written.value().front().blendMode, QStringLiteral("Multiply")) << "as an annotation, too";

    // Widens the stamp by 20 points. It still covers the sampled points, so only the way it is
    // drawn changes.
    annotations::setBounds(*stamp, false, annotations::boundRect(*stamp).adjusted(0, 0, 20, 0));
    save();
    // The picture is painted plainly, without the blend mode, so it covers the bar.
    EXPECT_FALSE(barShowsThrough()) << "a resized stamp is drawn from its picture";
}

TEST_F(NoteExportTest, HighlighterInkPaintingWithABlendModeKeepsItsFilesAppearanceWhileItIsAsItCameIn)
{
    pdf::Document source = pdf::Document::fromBytes(pageWithMultiplyInk({605})).value();
    const auto imported =
        annotations::importPageAnnotations(source, 0, {0, 0}, note, context(), manager->factories(), false);
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().records.size(), 1u);
    ASSERT_TRUE(storage->savePDFDocument(*note, source, 0, true).ok());
    const std::shared_ptr<Annotation> stroke = imported.value().records.front();
    ASSERT_EQ(annotations::annotationKind(*stroke), annotations::AnnotationKind::BeautyInk);
    save();

    // Flattened: whether the bar shows through the stroke, checking the stroke is drawn where it was.
    const auto barShowsThrough = [&] {
        const QImage page = pdf::PageRenderer::fromBytes(exported(true)).value().render(0, 1).value();
        const QColor bar = page.pixelColor(150, 792 - 605), stroke = page.pixelColor(120, 792 - 605),
                     above = page.pixelColor(120, 792 - 620), end = page.pixelColor(203, 792 - 605);
        EXPECT_TRUE(stroke.red() > 200 && stroke.green() > 200 && stroke.blue() < 60) << "the stroke is drawn";
        EXPECT_TRUE(end.red() > 200 && end.green() > 200 && end.blue() < 60) << "to its round end";
        EXPECT_GT(above.blue(), 200) << "and nothing above it";
        return bar.red() < 40 && bar.green() < 40 && bar.blue() < 40;
    };
    EXPECT_TRUE(barShowsThrough()) << "flattened, the stroke multiplies with the page";
    const pdf::Document asAnnotations = pdf::Document::fromBytes(exported(false)).value();
    const auto written = asAnnotations.annotations(0);
    ASSERT_TRUE(written.ok());
    ASSERT_EQ(written.value().size(), 1u);
    EXPECT_EQ(written.value().front().blendMode, QStringLiteral("Multiply")) << "as an annotation, too";
    // The file's rectangle is larger than the box around the ink, which covers 94 to 206 across
    // and 599 to 611 up. Keeping the appearance means keeping the rectangle it was made for.
    EXPECT_EQ(written.value().front().rect, QRectF(90, 560, 120, 70)) << "on the file's rectangle";

    // The colour the stroke came in with, written again. Setting a value equal to the old one must
    // not count as a change.
    stroke->setColor(values::stringFromColor(QColor(255, 255, 0)));
    save();
    EXPECT_TRUE(barShowsThrough()) << "the same colour again";
    // Cyan times black is still black, so after this change the bar tells whether the blend mode
    // survived and the point beside it shows the new colour.
    stroke->setColor(values::stringFromColor(QColor(0, 255, 255)));
    save();
    const QImage recoloured = pdf::PageRenderer::fromBytes(exported(true)).value().render(0, 1).value();
    const QColor ours = recoloured.pixelColor(120, 792 - 605), bar = recoloured.pixelColor(150, 792 - 605);
    EXPECT_TRUE(ours.red() < 60 && ours.green() > 200 && ours.blue() > 200)
        << "a stroke given another colour is drawn as a stroke of ours";
    EXPECT_TRUE(bar.red() < 40 && bar.green() < 40 && bar.blue() < 40) << "which still multiplies with the page";
}

TEST_F(NoteExportTest, HighlighterInkOfSeveralPathsIsDrawnAsStrokesOfOursThatStillMultiply)
{
    // Each path becomes a record of its own, and the file's appearance holds them all: drawing it for
    // each would paint every path as often as there are paths. Our strokes paint with the file's
    // blend mode instead, so the page still shows through them.
    pdf::Document source = pdf::Document::fromBytes(pageWithMultiplyInk({605, 580})).value();
    const auto imported =
        annotations::importPageAnnotations(source, 0, {0, 0}, note, context(), manager->factories(), false);
    ASSERT_TRUE(imported.ok());
    // One record for each path, although the file had a single annotation for both.
    ASSERT_EQ(imported.value().records.size(), 2u);
    ASSERT_TRUE(storage->savePDFDocument(*note, source, 0, true).ok());
    save();

    const QImage page = pdf::PageRenderer::fromBytes(exported(true)).value().render(0, 1).value();
    // The second path at height 580 is 12 wide and covers 574 to 586, clear of the first one and
    // of the bar, so each point belongs to one path alone.
    const QColor bar = page.pixelColor(150, 792 - 605), first = page.pixelColor(120, 792 - 605),
                 second = page.pixelColor(120, 792 - 580);
    EXPECT_TRUE(bar.red() < 40 && bar.green() < 40 && bar.blue() < 40) << "the bar shows through our stroke";
    EXPECT_TRUE(first.red() > 200 && first.green() > 200 && first.blue() < 60) << "the first path is drawn";
    EXPECT_TRUE(second.red() > 200 && second.green() > 200 && second.blue() < 60) << "the second path is drawn";
    // Not flattened, each path is a stamp of ours whose appearance still paints with Multiply.
    const pdf::Document asAnnotations = pdf::Document::fromBytes(exported(false)).value();
    // The single annotation of the file comes back as two, one for each record.
    const auto written = asAnnotations.annotations(0);
    ASSERT_TRUE(written.ok());
    ASSERT_EQ(written.value().size(), 2u);
    for (const pdf::Annotation &stamp : written.value()) {
        EXPECT_EQ(stamp.subtype, QStringLiteral("Stamp"));
        EXPECT_EQ(stamp.blendMode, QStringLiteral("Multiply")) << "each path's stamp multiplies with the page";
    }
}

TEST_F(NoteExportTest, AFlattenedExportKeepsTheProtectionOfItsDocumentUnlessAskedNotTo)
{
    // Anyone may open the file; its owner does not allow changes.
    const QByteArray plainBytes = fixtures::makePdf({{}});
    QPDF plain;
    plain.processMemoryFile("plain", plainBytes.constData(), size_t(plainBytes.size()));
    QPDFWriter writer(plain);
    writer.setOutputMemory();
    // The two true flags allow reading aloud and copying text; the four false ones refuse
    // assembling pages, annotating, filling in forms and other changes. Printing is allowed in
    // full.
    writer.setR6EncryptionParameters("", "owner secret", true, true, false, false, false, false, qpdf_r3p_full,
                                     true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const QByteArray restricted(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    pdf::Document source = pdf::Document::fromBytes(restricted).value();
    ASSERT_TRUE(storage->savePDFDocument(*note, source, 0, true).ok());
    fixtures::makeStroke(*add(1), {100, 100, 150, 150}, Qt::black, 6);
    save();

    // Passes the protection explicitly. The other tests that export a file leave it to its
    // default.
    const auto exportedFile = [&](ExportProtection protection) {
        const std::optional<QUrl> url = exporter->exportPDF(*note, true, false, dir.filePath("exports"), protection);
        EXPECT_TRUE(url);
        QFile written(url ? url->toLocalFile() : QString());
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };
    const QByteArray keptBytes = exportedFile(ExportProtection::Keep);
    EXPECT_FALSE(keptBytes.contains("owner secret"));
    // Opens without a password being given, so the export kept the file readable for anyone along
    // with its restrictions.
    const pdf::Document kept = pdf::Document::fromBytes(keptBytes).value();
    EXPECT_TRUE(kept.isProtected());
    // The stroke follows the diagonal of a box starting at (100, 100) with equal sides, so (125,
    // 125) lies on it.
    EXPECT_TRUE(inkedNear(pdf::PageRenderer::fromBytes(keptBytes).value().render(0, 1).value(), 125, 125))
        << "the stroke is drawn into the protected page";
    EXPECT_FALSE(kept.permissions().allowsChanges);
    const pdf::Document removed = pdf::Document::fromBytes(exportedFile(ExportProtection::Remove)).value();
    EXPECT_FALSE(removed.isProtected());
    EXPECT_TRUE(removed.permissions().allowsChanges);
}

namespace {

// `pages` pages of one line of text each in a font whose file (incompressible bytes, `fontBytes` of them)
// every page uses: stored, the pages fill several slices, each with its own copy of the font.
QByteArray pagesSharingAFont(int pages, int fontBytes)
{
    QPDF pdf;
    pdf.emptyPDF();
    QByteArray fontFile(fontBytes, Qt::Uninitialized);
    // A fixed start makes the same bytes in each run. The unsigned arithmetic wraps around by
    // definition, and the top byte is used because the low bits of such a generator repeat after a
    // short while. Bytes without a pattern do not shrink when streams are compressed, so copies of
    // the font show in the size of a file.
    quint32 seed = 12345;
    for (char &byte : fontFile) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    QPDFObjectHandle file = QPDFObjectHandle::newStream(&pdf, fontFile.toStdString());
    file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(fontBytes));
    // Descriptor and font are indirect objects, so that all pages refer to one font and do not
    // each carry a dictionary of their own.
    QPDFObjectHandle descriptor = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /FontDescriptor /FontName /Shared /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
        "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>"));
    descriptor.replaceKey("/FontFile2", file);
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /TrueType /BaseFont /Shared >>"));
    font.replaceKey("/FontDescriptor", descriptor);
    QPDFPageDocumentHelper helper(pdf);
    for (int i = 0; i < pages; ++i) {
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << >> >> >>"));
        // The handles returned for the nested dictionaries refer to the page's own objects, so the
        // change lands in the page without being written back.
        page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                         &pdf, "BT /F1 12 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET"));
        helper.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// How many objects of the file are of the dictionary type `type` (streams by their dictionary).
int objectsOfType(const QByteArray &bytes, const std::string &type)
{
    QPDF pdf;
    pdf.processMemoryFile("export", bytes.constData(), size_t(bytes.size()));
    int count = 0;
    // Goes through the numbered objects of the file. A dictionary written directly inside another
    // is not visited, so the count tells how many separate copies were stored.
    for (QPDFObjectHandle &object : pdf.getAllObjects()) {
        QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
        // The test for a dictionary comes first because objects can also be numbers, arrays or
        // names, which have no keys to look up.
        if (dictionary.isDictionary() && dictionary.getKey("/Type").isNameAndEquals(type))
            ++count;
    }
    return count;
}

}  // namespace

TEST_F(NoteExportTest, AFontEveryPageSharesIsWrittenOnceWhereverThePagesWereStoredOrDrawn)
{
    constexpr int kFontBytes = 200 * 1024;
    const QByteArray original = pagesSharingAFont(200, kFontBytes);
    ASSERT_TRUE(storage->savePDFDocument(*note, pdf::Document::fromBytes(original).value(), 0, true).ok());
    // A precondition of the test: if all pages fitted into one slice, there would be a single copy
    // of the font to begin with and nothing to merge.
    ASSERT_GT(persistence::NotePDFStorage::sortedPDFSlices(*note).size(), 3) << "the pages fill several slices";
    fixtures::makeStroke(*add(1), {100, 100, 150, 150}, Qt::black, 6);
    // Placed on page index 150, far from the first stroke, so that drawing touches pages that are
    // unlikely to have been stored together with the first one.
    fixtures::makeStroke(*add(2), {100, 792 * 150 + 100, 150, 150}, Qt::black, 6);
    save();

    for (const bool workersBusy : {false, true}) {
        SCOPED_TRACE(workersBusy ? "every worker busy: the exporting thread does it all" : "workers free");
        std::optional<noteexporttest::BusyScheduler> busy;
        if (workersBusy) {
            busy.emplace();
            ASSERT_TRUE(busy->allHeld());
        }
        const std::optional<QUrl> url = exporter->exportPDF(*note, true, false, dir.filePath("exports"));
        ASSERT_TRUE(url);
        QFile written(url->toLocalFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // Strokes and the fixture's watermark bring no fonts along, so one is the exact number to
        // expect.
        EXPECT_EQ(objectsOfType(bytes, "/Font"), 1);
        EXPECT_EQ(objectsOfType(bytes, "/FontDescriptor"), 1);
        // What was drawn (the strokes, the fixture's watermark on every page) weighs far less than the font.
        EXPECT_LT(bytes.size(), original.size() + kFontBytes / 2) << "the export grows by what was drawn alone";
        const pdf::Document reopened = pdf::Document::fromBytes(bytes).value();
        EXPECT_EQ(reopened.pageCount(), 200);
        EXPECT_TRUE(reopened.warnings().isEmpty());
    }
}

namespace {

// Pages of the given media boxes and rotations, without marks of their own.
QByteArray turnedPages(const std::vector<std::pair<QSizeF, int>> &sizes)
{
    std::vector<fixtures::FixturePage> pages;
    // The size is that of the page before it is turned: 400 by 600 with a rotation of 90 is shown
    // 600 wide and 400 high.
    for (const auto &[size, rotation] : sizes) {
        fixtures::FixturePage page(QRectF(QPointF(0, 0), size), rotation);
        page.markUpperLeft = false;
        pages.push_back(page);
    }
    return fixtures::makePdf(pages);
}

}  // namespace

// The export drawing the note's own watermark, as the application's export does.
class WatermarkExportTest : public NoteExportTest {
public:
    QByteArray exportedWith(annotations::PageDecoration *decoration)
    {
        // Builds an exporter of its own for the decoration under test, so the fixture's counting
        // watermark plays no part. A null decoration stands for none.
        NoteExporter withDecoration(manager->privateObjectContext(), *storage, decoration);
        pdf::Result<pdf::Document> document = withDecoration.pdfDocumentWithAnnotations(*note, false, false);
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        return document.ok() ? document.value().toBytes().value() : QByteArray();
    }

    // Each case on a note of its own.
    void startNote()
    {
        // Replaces the note of the fixture; the earlier one stays in the store but is no longer
        // exported.
        note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(false);
    }

    annotations::WatermarkPage watermarkPage;
};

TEST_F(WatermarkExportTest, TheWatermarkIsPageContentOfThePagesItIsForAsThePageViewDrawsIt)
{
    const QString mark = testsupport::redWatermark(QStringLiteral("Mark"), 60, 1);
    const QString upright = testsupport::redWatermark(QStringLiteral("Own"), 40);
    // The settings of single pages start with the page's index, counted from zero, before the
    // first "$W$". An entry for a page takes the place of the whole note's watermark there. It
    // does so even with too few fields to be drawn, which is why the first page of that case shows
    // nothing.
    const struct {
        const char *name;
        std::optional<QString> all, pages;
        std::vector<bool> shown;  // by page
        bool stroke;              // a stroke across pages 0 and 1, drawn into both
    } cases[] = {
        {"every page", mark, std::nullopt, {true, true, true}, false},
        {"the chosen page alone", std::nullopt, QStringLiteral("1$W$") + upright, {false, true, false}, false},
        {"a page's own entry beside the whole note's", mark, QStringLiteral("2$W$") + upright, {true, true, true},
         false},
        {"a short entry hides the whole note's on its page", mark, QStringLiteral("0$W$Own$W$20"), {false, true, true},
         false},
        {"under a drawn stroke, and not on the other page it is drawn on", std::nullopt,
         QStringLiteral("0$W$") + mark, {true, false, false}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startNote();
        // Pages of two sizes, one turned: the second is shown 600 wide and 400 high.
        const pdf::Document document =
            pdf::Document::fromBytes(turnedPages({{{612, 792}, 0}, {{400, 600}, 90}, {{612, 792}, 0}})).value();
        ASSERT_TRUE(storage->savePDFDocument(*note, document, 0, true).ok());
        if (c.stroke)
            fixtures::makeStroke(*add(1), {100, 700, 150, 200}, Qt::black, 6);
        // Either setting may be empty, and both are set in each case so that nothing depends on
        // what a new note starts with.
        note->setWatermarkAll(c.all);
        note->setWatermarkPages(c.pages);
        save();

        const QByteArray bytes = exportedWith(&watermarkPage);
        EXPECT_EQ(fixtures::popplerMessages(bytes).join("\n").toStdString(), "");
        const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytes).value();
        // The layout gives the size at which a page is shown, so the page view below draws the
        // turned page 600 by 400, just as the export has to.
        const pdf::NoteLayout layout = pdf::NoteLayout::of(document);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Poppler draws the pages without annotations: what shows is page content.
            const QImage page = renderer.render(i, 2).value();
            // The mark is red, which lets its extent be found next to a black stroke on the same
            // page. Export and page view are measured in the same way and at the same scale.
            const QRectF shown = testsupport::watermarkBounds(page, 2);
            const QRectF drawn = testsupport::pageViewWatermarkBounds(*note, i, layout.pageRect(i).size());
            // Both sides are checked for being empty first, so that a missing mark on one of them
            // is reported as such and not as a difference in position.
            ASSERT_EQ(!shown.isEmpty(), c.shown[size_t(i)]);
            ASSERT_EQ(!drawn.isEmpty(), c.shown[size_t(i)]);
            EXPECT_TRUE(testsupport::sameBounds(shown, drawn, 2))
                << "exported " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                << ", page view " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        }
        if (c.stroke) {
            const QImage first = renderer.render(0, 1).value();
            const QImage second = renderer.render(1, 1).value();
            EXPECT_TRUE(inkedNear(first, 137, 750)) << "the stroke on the watermarked page";
            // The second page is 600 wide, centred on the 612-wide first: its x is 6 less.
            EXPECT_TRUE(inkedNear(second, 212 - 6, 850 - 792)) << "and on the page below";
        }
    }
}

TEST_F(WatermarkExportTest, ANoteWithoutAWatermarkOnItsPagesExportsAsWithNoWatermarkAtAll)
{
    // Settings that are present but lead to nothing: an index past the three pages, too few
    // fields, an empty text and a size of zero. A note with any of them has to be treated like one
    // with no settings.
    const struct {
        const char *name;
        std::optional<QString> all, pages;
    } cases[] = {
        {"no settings", std::nullopt, std::nullopt},
        {"an entry for a page the note does not have", std::nullopt,
         QStringLiteral("7$W$") + testsupport::redWatermark(QStringLiteral("Far"), 40)},
        {"three fields", QStringLiteral("Mark$W$60$W$red"), std::nullopt},
        {"no text", testsupport::redWatermark(QString(), 60), std::nullopt},
        {"no size", testsupport::redWatermark(QStringLiteral("Mark"), 0), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startNote();
        setPages({{612, 792}, {612, 792}, {612, 792}});
        // The stroke crosses the first page edge and is drawn into two pages, and the highlight
        // stays an annotation on the third. The comparison therefore covers changed pages, not
        // just copied ones.
        fixtures::makeStroke(*add(1), {100, 700, 150, 200}, Qt::black, 6);
        auto highlight = add(2);
        highlight->setType(kinds::Highlight);
        fixtures::setBounds(*highlight, {50, 1700, 200, 20});
        note->setWatermarkAll(c.all);
        note->setWatermarkPages(c.pages);
        save();

        // Compares the bytes and not the look: had the decoration been run for a page and drawn
        // nothing, that could still have left its traces in the file. Only the file identifier may
        // differ.
        EXPECT_EQ(withoutFileID(exportedWith(&watermarkPage)), withoutFileID(exportedWith(nullptr)));
    }
}

// The records are read in bands of tops at once (cut over the pages counted off the note's slices,
// each guessed at 842 points: here at 842, 1684 and 2526); the pages must still stack them as one read
// would, by their order and, for equal orders, the order they were saved in, and a record whose top
// lies on a cut must be read once.
TEST_F(NoteExportTest, RecordsReadInBandsStackAsOneReadWould)
{
    setPages({{612, 792}, {612, 792}, {612, 792}, {612, 792}});
    // Page 2: two strokes along one line, the lower-ordered one starting on the first cut.
    fixtures::makeStroke(*add(2), {100, 800, 200, 200}, Qt::red, 10);
    // Lies on the red stroke's line, y = x + 700, and shares its end at (300, 1000). The red one
    // has its top at 800 in the first band and this one at 842 in the second. Simply joining the
    // bands would draw this stroke last, on top, in spite of its lower order.
    fixtures::makeStroke(*add(1), {142, 842, 158, 158}, Qt::black, 10);
    // Page 3: two strokes of equal order along one line, on either side of the second cut, the lower
    // one saved first.
    fixtures::makeStroke(*add(5), {150, 1700, 150, 150}, Qt::green, 10);
    // Follows the green stroke's line, y = x + 1550. Its top at 1650 lies before the cut at 1684
    // and that of the green one at 1700 after it. Joining the bands would therefore put green on
    // top, while the order of saving puts blue there.
    fixtures::makeStroke(*add(5), {100, 1650, 200, 200}, Qt::blue, 10);
    save();

    const QByteArray bytes = exported(true);
    const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytes).value();
    const QImage second = renderer.render(1, 1).value();
    // The point (221, 921) lies on the line both strokes share, and is 129 down the second page.
    const QColor overCut = second.pixelColor(221, 921 - 792);
    EXPECT_TRUE(overCut.red() > 200 && overCut.green() < 60 && overCut.blue() < 60)
        << "the red stroke, of the higher order, lies over the black one that starts on the cut";
    EXPECT_TRUE(inkedNear(second, 295, 995 - 792)) << "the stroke on the cut is drawn";
    const QImage third = renderer.render(2, 1).value();
    // The point (225, 1775) is on the shared line of the green and blue strokes. The third page
    // starts at 1584, so it is 191 down that page.
    const QColor tie = third.pixelColor(225, 1775 - 1584);
    EXPECT_TRUE(tie.blue() > 200 && tie.green() < 60) << "of equal orders, the one saved last lies on top";
}

TEST(RecordRangeTops, CutTheEstimateIntoBandsThatCoverEveryTop)
{
    const struct {
        const char *what;
        double estimate;
        int count;
        // The edges of the bands, one more than there are bands, always running from the lowest
        // top to the highest. An estimate of 400 in four parts cuts at 100, 200 and 300, and the
        // last band reaches on to 1000. With 4000 the cuts would be 1000, 2000 and 3000, none of
        // them below the highest top, so one band remains. With -400 they would all fall below the
        // lowest.
        std::vector<float> tops;
    } cases[] = {
        {"even bands over the estimate", 400, 4, {-10, 100, 200, 300, 1000}},
        {"one band asked for", 400, 1, {-10, 1000}},
        {"no estimate", 0, 4, {-10, 1000}},
        {"an estimate that is not a number", std::nan(""), 4, {-10, 1000}},
        {"cuts past the highest top left out", 4000, 4, {-10, 1000}},
        {"cuts below the lowest top left out", -400, 4, {-10, 1000}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recordRangeTops(c.estimate, c.count, -10, 1000), c.tops) << c.what;
}
