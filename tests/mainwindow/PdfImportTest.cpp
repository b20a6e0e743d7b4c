/*
 * Runs PDF imports against a note store and checks what each leaves there, both in memory and
 * after the store is opened again. An import reports twice: first the note, saved with a loading
 * token and no slices, then whether its pages were stored. Tests that act between the two steps do
 * so inside the first callback; the others go through one helper that waits for both. To read what
 * was really stored, a test destroys the manager, calls open() and only then fetches notes, since
 * objects held from before belong to the old manager.
 */
#include "ImportFixture.h"

#include "mainwindow/PdfImport.h"
#include "noteexport/NoteExport.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/FormFixtures.h"
#include "platform/pdf/PdfFixtures.h"

#include <qpdf/QPDFPageDocumentHelper.hh>

namespace mainwindow {
namespace {

// Adds to the manager fixture a blocking import and a lookup of the resulting note in the live
// context.
class PdfImportTest : public ManagerFixture {
public:
    // Imports and waits for both steps; the note as the first save left it is kept in `firstSave`.
    struct Imported {
        ImportOutcome outcome;
        // Empty until the second callback has run, so a missing report can be told from a reported
        // failure.
        std::optional<bool> stored;
        QString tokenAtFirstSave;
        // Stays -1 when the import gives no note, which keeps that case apart from a note with 0
        // slices.
        int slicesAtFirstSave = -1;
        bool preOpenedAtFirstSave = false;
    };
    // The default path supplies the name expected elsewhere: the note is called "Report" and the
    // error messages speak of "Report.pdf". The callbacks write into locals of this method, so it
    // must not return before both have run.
    Imported import(const QByteArray &bytes, const QString &path = QStringLiteral("/home/user/Report.pdf"),
                    const QString &folder = {})
    {
        Imported result;
        bool opened = false;
        PdfImporter importer(*manager);
        importer.importPDFData({bytes, path, folder},
                               [&](const ImportOutcome &outcome) {
                                   opened = true;
                                   result.outcome = outcome;
                                   // A refused import carries only a title and a message, so the
                                   // fields about the first save keep their defaults.
                                   if (!outcome.noteID)
                                       return;
                                   // The note is read here, inside the callback, because the
                                   // second step later replaces the token and adds the slices.
                                   auto found = context().existingObjectWithID(*outcome.noteID);
                                   auto note = std::dynamic_pointer_cast<persistence::Note>(found.value());
                                   result.tokenAtFirstSave = note->pdftoken().value_or(QString());
                                   result.slicesAtFirstSave = int(persistence::NotePDFStorage::sortedPDFSlices(*note).size());
                                   result.preOpenedAtFirstSave = note->preOpenedPDF != nullptr;
                               },
                               [&](bool stored) { result.stored = stored; });
        // The second callback comes for refused files too, with false, so one condition serves
        // successes and failures alike.
        EXPECT_TRUE(test::spinUntil([&] { return opened && result.stored.has_value(); }));
        EXPECT_EQ(importer.pendingImports(), 0);
        return result;
    }

    // Gives null when the ID is no longer in the context or names an object that is not a note.
    // The outcome must hold an ID, so callers assert that first.
    std::shared_ptr<persistence::Note> note(const ImportOutcome &outcome)
    {
        auto found = context().existingObjectWithID(*outcome.noteID);
        return found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
    }
};

// Follows one import from the first save to the reopened store: names and flags, thumbnail, pages,
// and the annotation turned into a record.
TEST_F(PdfImportTest, APdfBecomesANoteSavedFirstWhileLoadingThenWithItsSlices)
{
    // Page 1 is 612 wide with a square annotation over its lower-right quarter; page 2 is 800 wide.
    fixtures::FixturePage first;
    first.squareAnnotation = true;
    const QByteArray bytes = fixtures::makePdf({first, fixtures::FixturePage(QRectF(0, 0, 800, 600))});
    const Imported imported = import(bytes);
    ASSERT_TRUE(imported.outcome.noteID.has_value()) << imported.outcome.message.toStdString();
    EXPECT_EQ(imported.stored, true);
    // The loading token marks a note whose pages are not stored yet; the reopened note below must
    // hold another, non-empty token.
    EXPECT_EQ(imported.tokenAtFirstSave, QLatin1String(persistence::kPDFLoadingToken));
    EXPECT_EQ(imported.slicesAtFirstSave, 0);
    EXPECT_TRUE(imported.preOpenedAtFirstSave) << "openable from memory while the pages are written";

    // What the stores hold, read afresh.
    manager.reset();
    // The old manager is gone by now, so these values come from the stores and not from objects
    // the import left in memory.
    open();
    auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    const auto &stored = notes.first();
    EXPECT_EQ(stored->name(), QStringLiteral("Report"));
    EXPECT_EQ(stored->orgpath(), QStringLiteral("/home/user/Report.pdf"));
    EXPECT_NE(stored->pdftoken().value_or(QString()), QLatin1String(persistence::kPDFLoadingToken));
    EXPECT_FALSE(stored->pdftoken().value_or(QString()).isEmpty());
    EXPECT_EQ(stored->isNotebook(), false);
    EXPECT_EQ(stored->locked(), false);
    EXPECT_EQ(stored->allowsFormFieldEntry(), true);
    // The first page's picture, drawn from that page alone: its red upper-left quarter, the rest white.
    const QImage thumbnail = stored->thumbnailImage();
    ASSERT_FALSE(thumbnail.isNull());
    // Half of 612 by 792 points is 306 by 396, and two pixels a point bring that back to 612 by
    // 792 pixels.
    EXPECT_EQ(thumbnail.size(), QSize(612, 792)) << "the page at half size, two pixels a point";
    // Takes fractions of the picture, so (0.25, 0.25) reads pixel (153, 198), the middle of the
    // upper-left quarter. Both must stay below 1, as 1.0 would lie one pixel past the edge.
    const auto at = [&](double x, double y) { return thumbnail.pixelColor(int(x * thumbnail.width()), int(y * thumbnail.height())); };
    // Red is checked with a margin, while the white samples below must match exactly.
    EXPECT_GT(at(0.25, 0.25).red(), 200);
    EXPECT_LT(at(0.25, 0.25).green(), 60);
    EXPECT_EQ(at(0.75, 0.25), QColor(Qt::white));
    EXPECT_EQ(at(0.25, 0.75), QColor(Qt::white));
    EXPECT_EQ(at(0.9, 0.9), QColor(Qt::white)) << "its PDF annotation became a record and is not drawn from the page";
    persistence::NotePDFStorage storage(manager->factories());
    auto document = storage.pdfDocument(*stored);
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(document.value().pageCount(), 2);
    // Page indexes start at 0, so this is the page that was given the square annotation.
    auto pageAnnotations = document.value().annotations(0);
    ASSERT_TRUE(pageAnnotations.ok());
    EXPECT_TRUE(pageAnnotations.value().empty()) << "the annotation lives as a record, not in the page";

    const auto records = annotationsOf(*stored);
    ASSERT_EQ(records.size(), 1);
    // Centred in the 800-point column: moved right by (800 - 612) / 2.
    EXPECT_FLOAT_EQ(records[0]->boundx1().value_or(-1), 306 + 94);
    // Centring moves the record sideways only: its y stays at half the page height, 792 / 2 = 396,
    // and its width at half the page width, 612 / 2 = 306. The -1 makes an unset value fail the
    // comparison.
    EXPECT_FLOAT_EQ(records[0]->boundy1().value_or(-1), 396);
    EXPECT_FLOAT_EQ(records[0]->boundw().value_or(-1), 306);
}

// Order is proved by giving each page a width of its own, from 400 for the first to 599 for the
// last, and reading the widths back by index.
TEST_F(PdfImportTest, ALongPdfKeepsEveryPageInOrderWithItsAnnotationsAsRecords)
{
    // Many pages, every seventh with an annotation; widths tell the pages apart.
    std::vector<fixtures::FixturePage> pages;
    for (int i = 0; i < 200; ++i) {
        fixtures::FixturePage page(QRectF(0, 0, 400 + i, 500));
        page.squareAnnotation = i % 7 == 0;
        pages.push_back(page);
    }
    const Imported imported = import(fixtures::makePdf(pages));
    ASSERT_TRUE(imported.outcome.noteID.has_value()) << imported.outcome.message.toStdString();
    ASSERT_EQ(imported.stored, true);

    manager.reset();
    open();
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    // The annotated pages are 0, 7, 14 and so on up to 196, which makes 196 / 7 + 1 = 29.
    EXPECT_EQ(annotationsOf(*notes.first()).size(), 29);
    persistence::NotePDFStorage storage(manager->factories());
    auto document = storage.pdfDocument(*notes.first());
    ASSERT_TRUE(document.ok());
    ASSERT_EQ(document.value().pageCount(), 200);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(document.value().pageGeometry(i).value().mediaBox.width(), 400 + i);
        EXPECT_TRUE(document.value().annotations(i).value().empty());
    }
}

// The restricted form gives the opposite flags to the plain PDF above: locked, and no form field
// entry. The empty path also covers the fallback name.
TEST_F(PdfImportTest, FormFieldsBecomeRecordsAndRestrictionsLockTheNote)
{
    const Imported imported = import(restrictedCopy(fixtures::makeFormPdf()), QString());
    ASSERT_TRUE(imported.outcome.noteID.has_value()) << imported.outcome.message.toStdString();
    EXPECT_EQ(imported.stored, true);
    auto stored = note(imported.outcome);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name(), QStringLiteral("untitled"));
    EXPECT_EQ(stored->locked(), true);
    EXPECT_EQ(stored->allowsFormFieldEntry(), false);
    EXPECT_EQ(annotationsOf(*stored).size(), 2) << "the text field and the check box";
}

// A folder that cannot be found does not fail the import: the note is still made, and the outcome
// carries a flag so that the caller can tell the user.
TEST_F(PdfImportTest, ANoteGoesIntoItsFolderOrToTheRootWhenTheFolderIsGone)
{
    const Imported imported = import(fixtures::makePdf({{}}), QStringLiteral("a.pdf"), QStringLiteral("Folder.Gone"));
    ASSERT_TRUE(imported.outcome.noteID.has_value());
    EXPECT_TRUE(imported.outcome.folderWasMissing);
    // The "?" tells an unset parent tag from an empty one: only a tag that is set and empty means
    // the root here.
    EXPECT_EQ(note(imported.outcome)->parenttag().value_or(QStringLiteral("?")), QString());
}

// Each refused file must yield no note ID, its own message, and false from the second callback.
TEST_F(PdfImportTest, WhatCannotBeImportedGetsItsMessageAndLeavesNothingBehind)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString message;
    };
    // The order of the checks shows in the messages: bytes without a PDF header are "not a PDF",
    // while a header followed by a cut-off body is "damaged". The picture's length of 16 is given
    // because its zero bytes would otherwise end the string after 8.
    const Case cases[] = {
        {"not a PDF", QByteArray("PK\x03\x04 a zip file"),
         QStringLiteral("Cannot open document. \u201CReport.pdf\u201D is not a PDF.")},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         QStringLiteral("Cannot open document. \u201CReport.pdf\u201D is not a PDF.")},
        {"empty file", QByteArray(), QStringLiteral("Cannot open document. \u201CReport.pdf\u201D is not a PDF.")},
        {"damaged", QByteArray("%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R"),
         QStringLiteral("Cannot open document. \u201CReport.pdf\u201D is damaged.")},
        {"password", fixtures::makePdf({{}}, {0, "user", "owner"}),
         QStringLiteral("\u201CReport.pdf\u201D is protected by a password and cannot be added.")},
        {"no pages", fixtures::makePdf({}),
         QStringLiteral("\u201CReport.pdf\u201D has no pages, so there is nothing to add.")},
    };
    for (const Case &c : cases) {
        const Imported imported = import(c.bytes);
        EXPECT_FALSE(imported.outcome.noteID.has_value()) << c.what;
        EXPECT_EQ(imported.outcome.title, QStringLiteral("Error")) << c.what;
        EXPECT_EQ(imported.outcome.message, c.message) << c.what;
        EXPECT_EQ(imported.stored, false) << c.what;
    }
    // Looked up twice, in the running manager and after reopening, so neither an unsaved nor a
    // stored leftover goes unnoticed.
    EXPECT_TRUE(allNotes().isEmpty());
    manager.reset();
    open();
    EXPECT_TRUE(allNotes().isEmpty());
}

// Import and export must both carry an undecodable content stream along unchanged; the failure
// appears only when the page is drawn.
TEST_F(PdfImportTest, ADamagedStreamIsKeptAsItStandsAndErrorsAboutItNameTheFilesObject)
{
    const QByteArray bytes = fixtures::makeDamagedFlatePdf(fixtures::FlateDamage::Middle);
    QPDF file;
    // qpdf reads from this buffer without copying it, so the bytes must outlive the QPDF object.
    file.processMemoryFile("file", bytes.constData(), size_t(bytes.size()));
    // The object number is taken from the user's file before the import, because the stored copy
    // may number its objects differently.
    const int contents = QPDFPageDocumentHelper(file).getAllPages().front().getObjectHandle().getKey("/Contents").getObjectID();
    const Imported imported = import(bytes);
    ASSERT_TRUE(imported.outcome.noteID.has_value()) << imported.outcome.message.toStdString();
    ASSERT_EQ(imported.stored, true);

    manager.reset();
    open();
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    persistence::NotePDFStorage storage(manager->factories());
    const auto slices = persistence::NotePDFStorage::sortedPDFSlices(*notes.first());
    ASSERT_EQ(slices.size(), 1);

    // The flattened export writes the stream as the file holds it: nothing of the page is lost.
    noteexport::NoteExporter exporter(manager->privateObjectContext(), storage);
    const pdf::Result<pdf::Document> exported = exporter.pdfDocumentWithAnnotations(*notes.first(), true, false);
    ASSERT_TRUE(exported.ok()) << exported.error().detail.toStdString();
    const pdf::Result<QByteArray> written = exported.value().toBytes();
    ASSERT_TRUE(written.ok());
    // This searches the raw output, so it relies on the damaged stream being written without
    // decoding and compressing it again.
    EXPECT_TRUE(written.value().contains(QByteArray(24, '\xff')));

    // Drawing the whole media box needs the content decoded, from the stored slice or from the export:
    // the error names the content stream's object in the user's file, not the copy's own number.
    const QString fileObject = QStringLiteral("object %1 0 of the file").arg(contents);
    for (const QByteArray &drawn : {slices.first()->data().value_or(QByteArray()), written.value()}) {
        const pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(drawn);
        ASSERT_TRUE(renderer.ok());
        // Opening the document succeeds in both cases; the error comes from drawing, which is the
        // first step here that decodes the content.
        const pdf::Result<QImage> picture = renderer.value().render(0, 0.25, pdf::PageBox::Media);
        ASSERT_FALSE(picture.ok());
        EXPECT_EQ(picture.error().message, "The document is damaged and cannot be read.");
        EXPECT_TRUE(picture.error().detail.contains(fileObject)) << picture.error().detail.toStdString();
    }
}

// The second step must notice that its note has gone since the first save and must not store
// slices for it.
TEST_F(PdfImportTest, ANoteDeletedWhileItsPagesAreWrittenLeavesNoPagesBehind)
{
    std::optional<bool> stored;
    PdfImporter importer(*manager);
    importer.importPDFData({fixtures::makePdf(std::vector<fixtures::FixturePage>(30)), QStringLiteral("Gone.pdf"), {}},
                           [&](const ImportOutcome &outcome) {
                               // The user deletes the new document at once, while its pages are written.
                               ASSERT_TRUE(outcome.noteID);
                               // A failed assertion in this callback leaves only the callback, so
                               // the wait and the checks below still run.
                               auto found = context().existingObjectWithID(*outcome.noteID);
                               ASSERT_TRUE(found.ok());
                               context().deleteObject(found.value());
                               // Saved inside the callback, so the deletion is in place before the
                               // import can reach its second save.
                               ASSERT_TRUE(context().save().ok());
                           },
                           [&](bool ok) { stored = ok; });
    // Only the arrival of the second report is required, not its value; what counts is what the
    // stores hold afterwards.
    ASSERT_TRUE(test::spinUntil([&] { return stored.has_value() && importer.pendingImports() == 0; }));
    manager.reset();
    open();
    EXPECT_TRUE(allNotes().isEmpty());
    // The predicate matches every slice, so one without a note is found too, which a search
    // starting from notes would miss.
    EXPECT_TRUE(persistence::fetchObjects<persistence::PDFSlice>(store::Predicate::withValue(true), context()).isEmpty())
        << "no pages stored for a note that is gone";
}

// Two writers change the same note: the stroke through a context of its own and the import through
// its second save. Neither may undo the other.
TEST_F(PdfImportTest, InkSavedWhileThePagesAreWrittenIsKeptBesideThem)
{
    std::optional<bool> stored;
    QString ink;
    PdfImporter importer(*manager);
    importer.importPDFData({fixtures::makePdf(std::vector<fixtures::FixturePage>(30)), QStringLiteral("Ink.pdf"), {}},
                           [&](const ImportOutcome &outcome) {
                               // A stroke on the open document, saved as the editor saves one, before
                               // the import's own second save.
                               ASSERT_TRUE(outcome.noteID);
                               auto drawing = manager->newWritingContext();
                               drawing->performAndWait([&] {
                                   auto found = drawing->existingObjectWithID(*outcome.noteID);
                                   ASSERT_TRUE(found.ok());
                                   auto note = std::dynamic_pointer_cast<persistence::Note>(found.value());
                                   // Proves that the stroke really falls between the two saves;
                                   // with the pages already stored the test would show nothing.
                                   ASSERT_EQ(note->pdftoken(), QLatin1String(persistence::kPDFLoadingToken));
                                   auto group = manager->factories().availableAnnotationGroup(note, *drawing, false, false, false);
                                   auto stroke = manager->factories().createAnnotation(group, *drawing, false);
                                   stroke->setType(QStringLiteral("/BeautyInk"));
                                   // The record name is kept because it still identifies the
                                   // stroke after the manager has been replaced.
                                   ink = stroke->recordName().value_or(QString());
                               });
                               manager->saveBackgroundManagedObjectContext(drawing, true, {}, {}, {});
                           },
                           [&](bool ok) { stored = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored.has_value() && importer.pendingImports() == 0; }));
    EXPECT_EQ(stored, true);
    // The wait above follows the import only, not the stroke's save, so the event loop runs on a
    // little before the manager is destroyed.
    test::spinFor(200);
    manager.reset();
    open();
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    // A changed token together with 30 pages shows that the stroke's save did not put back the
    // loading state it had read.
    EXPECT_NE(notes.first()->pdftoken(), QLatin1String(persistence::kPDFLoadingToken));
    EXPECT_EQ(persistence::NotePDFStorage(manager->factories()).pdfDocument(*notes.first()).value().pageCount(), 30);
    QStringList kept;
    for (const auto &annotation : annotationsOf(*notes.first()))
        kept << annotation->recordName().value_or(QString());
    EXPECT_TRUE(kept.contains(ink)) << "the stroke is kept";
}

TEST(ImportedDocumentName, IsTheFileNameWithoutExtension)
{
    // Only the last extension goes, so ".final" stays. When nothing is left, as with an empty path
    // or a bare ".pdf", the name is "untitled".
    EXPECT_EQ(importedDocumentName(QStringLiteral("/a/b/Tax return 2024.final.pdf")), QStringLiteral("Tax return 2024.final"));
    EXPECT_EQ(importedDocumentName(QString()), QStringLiteral("untitled"));
    EXPECT_EQ(importedDocumentName(QStringLiteral("/a/.pdf")), QStringLiteral("untitled"));
}

}  // namespace
}  // namespace mainwindow
