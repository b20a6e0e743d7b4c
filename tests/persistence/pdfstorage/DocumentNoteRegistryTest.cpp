/*
 * Checks that a PDF document handed out by the storage can be traced back to its note through
 * documentNoteRegistry(). The fixture test goes through the storage for each source a document can
 * come from, and the plain test exercises a registry of its own, apart from the shared one.
 */
#include "StorageFixture.h"
#include "SliceFixtures.h"

#include "persistence/pdfstorage/DocumentNoteRegistry.h"

using persistence::documentNoteRegistry;

namespace {

class DocumentNoteRegistryTest : public StorageFixture {};

}  // namespace

TEST_F(DocumentNoteRegistryTest, EveryDocumentHandedOutIsEnteredForItsNote)
{
    auto stored = newNote();
    ASSERT_TRUE(storage->savePDFDocument(*stored, openPdf(fixtures::makeSizedPdf(2, 1000)), 0, true).ok());
    auto importing = newNote();
    importing->preOpenedPDF = std::make_shared<pdf::Document>(openPdf(fixtures::makeSizedPdf(1, 1000)));
    auto empty = newNote();

    // The three notes stand for the three sources: saved slices, a document opened by an import,
    // and nothing at all.
    for (const auto &note : {stored, importing, empty}) {
        pdf::Result<pdf::Document> first = storage->pdfDocument(*note);
        pdf::Result<pdf::Document> second = storage->pdfDocument(*note);  // from the cache when stored
        ASSERT_TRUE(first.ok() && second.ok());
        // Two reads of one note give documents with different identities, so each needs its own
        // entry.
        EXPECT_NE(first.value().identity(), second.value().identity());
        for (const auto *document : {&first.value(), &second.value()})
            EXPECT_EQ(documentNoteRegistry().noteRecordName(*document), note->recordName());
        // Moving the document keeps its entry.
        const pdf::Document kept = std::move(first).value();
        EXPECT_EQ(documentNoteRegistry().noteRecordName(kept), note->recordName());
    }
    // The document the import keeps is not entered: only the copy handed out is.
    EXPECT_FALSE(documentNoteRegistry().noteRecordName(*importing->preOpenedPDF));
}

TEST(DocumentNoteRegistry, EnteringAgainReplacesTheNoteAndRemovingForgetsIt)
{
    persistence::DocumentNoteRegistry registry;
    const pdf::Document document = pdf::Document::createEmpty();
    const pdf::Document other = pdf::Document::createEmpty();
    EXPECT_FALSE(registry.noteRecordName(document));
    registry.enter(document, QStringLiteral("Note.A"));
    registry.enter(other, QStringLiteral("Note.B"));
    registry.enter(document, QStringLiteral("Note.C"));
    EXPECT_EQ(registry.noteRecordName(document), QStringLiteral("Note.C"));
    registry.remove(document);
    EXPECT_FALSE(registry.noteRecordName(document));
    // Entering and removing one document leaves the entry of another alone.
    EXPECT_EQ(registry.noteRecordName(other), QStringLiteral("Note.B"));
}
