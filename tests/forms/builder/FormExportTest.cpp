/*
 * Builds a filled-in form in a temporary store, exports the note as a PDF and reads the result
 * back with Poppler. The fixture owns a one-page note and the records added to it, and its helpers
 * make a field, fill the page and export to bytes. One test compares the values held by the
 * exported fields; the other compares the rendered page with the same records painted directly.
 * The form has to be saved before it is exported, because the exporter works through a different
 * object context from the one the records are made in.
 */
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/FormFieldLook.h"
#include "annotations/FormFieldPainting.h"
#include "forms/FieldMetrics.h"
#include "forms/builder/WidgetAttributes.h"
#include "noteexport/NoteExport.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <poppler-form.h>
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <map>

using namespace forms;
using namespace forms::builder;
using persistence::Annotation;
using K = IFormAttributeKey;
using O = IFormBuildOptions;
namespace kinds = annotations::kinds;

// A form of every kind the builder makes, filled in, exported both ways: another reader finds every value
// in the file with fields, and the flattened file draws each field where the canvas draws it.
class FormExportTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        storage = std::make_unique<persistence::NotePDFStorage>(manager->factories());
        exporter = std::make_unique<noteexport::NoteExporter>(manager->privateObjectContext(), *storage);
        note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(false);
        // The page is US Letter in points with its origin at 0,0, so note coordinates and page
        // coordinates coincide apart from the direction of y.
        fixtures::FixturePage page(QRectF(0, 0, 612, 792));
        // The pixel comparison starts its own picture from plain white, so anything the page
        // itself drew would count as a difference.
        page.markUpperLeft = false;
        const pdf::Document document = pdf::Document::fromBytes(fixtures::makePdf({page})).value();
        ASSERT_TRUE(storage->savePDFDocument(*note, document, 0, true).ok());
    }
    void TearDown() override
    {
        // Goes from user to owner: the exporter was given the storage, the storage was built from
        // the manager's factories, and the records and the note came from the manager. Events
        // still queued are run at the end, while the temporary directory exists.
        exporter.reset();
        storage.reset();
        fields.clear();
        note.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }
    store::ManagedObjectContext &context() { return *manager->mainThreadManagedObjectContext(); }
    // Makes one widget record at the given place and keeps it in the fields list, which the
    // drawing test later paints from. The size is not chosen by the caller: it comes from laying
    // out the option, attributes and caption, with one point added to the width. Nothing is saved
    // here.
    std::shared_ptr<Annotation> field(O option, const FormAttributes &a, const QString &caption, const QPointF &at,
                                      const QString &group = {})
    {
        auto g = manager->factories().availableAnnotationGroup(note, context(), false, false, false);
        auto record = manager->factories().createAnnotation(g, context(), false);
        record->setType(kinds::Widget);
        writeWidgetAttributes(option, caption, group, true, a, *record);
        const QSizeF size = textWidgetLayout(option, a, caption).value();
        annotations::writeBounds(*record, QRectF(at, QSizeF(size.width() + 1, size.height())));
        fields.append(record);
        return record;
    }
    // GoogleTest allows fatal assertions only in functions returning void, so a failed export is
    // recorded with EXPECT and yields empty bytes. Poppler then cannot load a document, and the
    // caller's own assertion stops the test.
    QByteArray exported(bool flatten)
    {
        pdf::Result<pdf::Document> document = exporter->pdfDocumentWithAnnotations(*note, flatten, false);
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        return document.ok() ? document.value().toBytes().value() : QByteArray();
    }
    // Puts eight fields on the page: two text fields, a check box, three radio buttons, a choice
    // and a push button. It returns void so that it can use a fatal assertion, and callers wrap it
    // in ASSERT_NO_FATAL_FAILURE because such an assertion leaves just this function.
    void buildFilledForm()
    {
        FormAttributes text = defaultFormAttributes(O::textInputBox);
        text.set(K::boxName, QString());
        field(O::textInputBox, text, {}, {60, 60})->setWidgetStringValue(QStringLiteral("Hello"));
        // Copied after the name was cleared, so the comb field has no caption either. Its value
        // has five characters for a limit of five and fills the comb exactly.
        FormAttributes comb = text;
        comb.set(K::limitCount, qint64(5));
        comb.set(K::hasComb, true);
        field(O::textInputBox, comb, {}, {60, 120})->setWidgetStringValue(QStringLiteral("12345"));
        FormAttributes check = defaultFormAttributes(O::checkbox);
        check.set(K::boxName, QStringLiteral("Agree"));
        field(O::checkbox, check, QStringLiteral("Agree"), {60, 180})->setButtonWidgetState(1);
        FormAttributes radio = defaultFormAttributes(O::radio);
        int x = 60;
        for (const QString &choice : {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")}) {
            // The buttons stand at x = 60, 140 and 220 and share one group name, while each gets
            // its own state string below. M alone is switched on, so the export must show one
            // radio button on and two off.
            auto button = field(O::radio, radio, choice, {double(x), 260}, QStringLiteral("Radio_SIZE"));
            button->setButtonWidgetStateString(choice);
            button->setButtonWidgetState(choice == QLatin1String("M") ? 1 : 0);
            x += 80;
        }
        FormAttributes choice = defaultFormAttributes(O::choicesgroup);
        choice.set(K::boxstyle, qint64(0));
        field(O::choicesgroup, choice, QStringLiteral("Month"), {60, 340})->setWidgetStringValue(QStringLiteral("Feb"));
        FormAttributes button = defaultFormAttributes(O::button);
        button.set(K::boxName, QStringLiteral("Send"));
        field(O::button, button, QStringLiteral("Send"), {60, 420});
        // The exporter was given the private context, while these records live in the main-thread
        // one; saving is what lets them reach it.
        ASSERT_TRUE(context().save().ok());
    }

    // Declared first and so destroyed last: the directory is removed after the objects that keep
    // files in it.
    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<persistence::NotePDFStorage> storage;
    std::unique_ptr<noteexport::NoteExporter> exporter;
    std::shared_ptr<persistence::Note> note;
    QList<std::shared_ptr<Annotation>> fields;
};

TEST_F(FormExportTest, AnotherReaderFindsEveryValueOfEveryKindInTheExportWithFields)
{
    ASSERT_NO_FATAL_FAILURE(buildFilledForm());
    const QByteArray bytes = exported(false);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    ASSERT_TRUE(document);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    QStringList texts, choices, toggles, pushes;
    // Values are sorted into lists by the field class Poppler reports. A choice field reports the
    // rows selected, not their text, so each row is looked up in its list of choices.
    for (const std::unique_ptr<Poppler::FormField> &f : page->formFields()) {
        if (auto *t = dynamic_cast<Poppler::FormFieldText *>(f.get()))
            texts.append(t->text());
        else if (auto *c = dynamic_cast<Poppler::FormFieldChoice *>(f.get()))
            for (int row : c->currentChoices())
                choices.append(c->choices().value(row));
        else if (auto *b = dynamic_cast<Poppler::FormFieldButton *>(f.get())) {
            // A push button has no on or off state to compare, so it is kept apart from the
            // toggles, which are written as type:state.
            if (b->buttonType() == Poppler::FormFieldButton::Push)
                pushes.append(b->caption());
            else
                toggles.append(QStringLiteral("%1:%2").arg(int(b->buttonType())).arg(b->state() ? 1 : 0));
        }
    }
    // The order of fields in the file is not part of the check, so the values are sorted; digits
    // come before letters.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"12345", "Hello"})) << "text and comb";
    EXPECT_EQ(choices, QStringList{"Feb"});
    const QString check = QString::number(int(Poppler::FormFieldButton::CheckBox));
    const QString radio = QString::number(int(Poppler::FormFieldButton::Radio));
    toggles.sort();
    // Poppler numbers CheckBox 1 and Radio 2, so the sorted list reads 1:1, 2:0, 2:0, 2:1.
    EXPECT_EQ(toggles, (QStringList{check + ":1", radio + ":0", radio + ":0", radio + ":1"}));
    EXPECT_EQ(pushes.size(), 1);
}

TEST_F(FormExportTest, TheFlattenedExportDrawsTheFieldsWhereTheCanvasDoes)
{
    ASSERT_NO_FATAL_FAILURE(buildFilledForm());
    const QByteArray flat = exported(true);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(flat);
    ASSERT_TRUE(document);
    // Fields with a caption keep their box or value live and draw the caption; the rest are drawn alone.
    EXPECT_EQ(document->page(0)->formFields().size(), 4u) << "the check box and the radio buttons";
    // Two pixels a point, or 144 dpi, turns the 612 by 792 page into 1224 by 1584 pixels. The
    // painter below uses the same factor, so a field at (60, 180) starts at pixel (120, 360) in
    // both pictures.
    const double scale = 2;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    QImage exportedPage = document->page(0)->renderToImage(72 * scale, 72 * scale).convertToFormat(QImage::Format_RGB32);
    // Takes its size from the export so that the pixels can be compared one to one.
    QImage canvas(exportedPage.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        for (const auto &f : fields)
            annotations::paintFormField(painter, annotations::formFieldLook(*f), annotations::boundRect(*f), false, false);
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor a = canvas.pixelColor(x, y), b = exportedPage.pixelColor(x, y);
            // The colour channel that differs most decides. A pixel counts when that gap exceeds
            // 64 of 255, which leaves room for small differences in antialiasing between the two
            // renderers.
            const int diff = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                       std::abs(a.blue() - b.blue())});
            differing += diff > 64;
            inked += a.lightness() < 200;
        }
    // Two blank pictures would agree perfectly, so the canvas must also hold a fair number of
    // darker pixels.
    EXPECT_GT(inked, 1000) << "the fields were drawn at all";
    const double share = double(differing) / (double(canvas.width()) * canvas.height());
    // Half a percent of 1224 by 1584 pixels is about 9,694.
    EXPECT_LE(share, 0.005) << "pixels differing: " << differing;
    // On failure both pictures are written to the working directory, so the difference can be
    // looked at.
    if (share > 0.005) {
        canvas.save(QStringLiteral("flattened-form-canvas.png"));
        exportedPage.save(QStringLiteral("flattened-form-export.png"));
    }
}
