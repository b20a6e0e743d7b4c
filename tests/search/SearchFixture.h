/*
 * Builds a small library of notes in a temporary folder for search tests, together with the
 * page-text index that is searched. SetUp opens the persistence manager, then the PDF storage made
 * from its factories, then the index file in the same folder. The builder methods insert notes,
 * text boxes and paragraphs into the main context, and a test then calls refresh to bring the
 * index up to date with them.
 */
#pragma once

#include "TextPdf.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"
#include "search/NoteTexts.h"
#include "search/PageTextIndex.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A library made in the test: stores in a temporary folder, PDF documents with text pages, text boxes
// and notebooks with paragraphs, all in the main context; and a page-text index beside the stores.
class SearchFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp early and GoogleTest skips the test body, but TearDown
        // still runs; resetting pointers that are still null does no harm.
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        storage = std::make_unique<persistence::NotePDFStorage>(manager->factories());
        index = search::PageTextIndex::open(indexPath());
        ASSERT_TRUE(index);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, with the manager after the storage that was
        // built from its factories. Pending events are then handled before the folder goes away
        // with the fixture.
        index.reset();
        storage.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    QString indexPath() const { return dir.filePath(QString::fromLatin1(search::PageTextIndex::kFileName)); }
    // Dereferences the manager, so it may be used only between a successful SetUp and TearDown.
    store::ManagedObjectContext &context() { return *manager->mainThreadManagedObjectContext(); }

    // A PDF document whose pages hold these lines; its last change `minutesAgo` minutes ago.
    std::shared_ptr<persistence::Note> pdfNote(const QString &name, const QList<QStringList> &pages,
                                               int minutesAgo = 0)
    {
        auto note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(false);
        note->setName(name);
        auto document = pdf::Document::fromBytes(textPdf(pages));
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(document.ok());
        EXPECT_TRUE(storage->savePDFDocument(*note, document.value(), 0, true).ok());
        // Set after the save, so this date stands whatever saving does to it. With minutesAgo = 5
        // the note is dated 300 seconds back.
        note->setLastUpdate(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        return note;
    }

    // A text box whose rectangle's top-left corner lies at `topLeft` on the note's long scroll.
    std::shared_ptr<persistence::Annotation> textBox(const std::shared_ptr<persistence::Note> &note,
                                                     const QString &text, QPointF topLeft = {50, 50})
    {
        auto group = manager->factories().availableAnnotationGroup(note, context(), false, false, false);
        auto box = manager->factories().createAnnotation(group, context(), false);
        box->setType(annotations::kinds::FreeText);
        box->setContents(annotations::archivedAttributedText(text::AttributedString(text)));
        // With the default corner (50, 50) and the fixed size of 100 by 40, the box reaches to
        // (150, 90).
        box->setBoundx1(float(topLeft.x()));
        box->setBoundy1(float(topLeft.y()));
        box->setBoundw(100);
        box->setBoundh(40);
        return box;
    }

    // Makes a notebook with one block, one column and one paragraph group that holds all the
    // paragraphs in list order. An empty list gives a notebook without paragraphs.
    std::shared_ptr<persistence::Note> notebook(const QStringList &paragraphs, int minutesAgo = 0)
    {
        auto note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(true);
        auto block = context().insertNewObject<persistence::TBlock>();
        // Blocks and paragraphs draw on one counter, so no number repeats within a test: a first
        // notebook with two paragraphs gets TBlock.1, TParagraph.2 and TParagraph.3, and the next
        // one starts at TBlock.4.
        block->setRecordName(QStringLiteral("TBlock.%1").arg(++m_counter));
        block->setParent(note);
        auto column = manager->factories().createColumn(block);
        auto group = manager->factories().createParagraphGroup(column);
        double order = 0;
        for (const QString &text : paragraphs) {
            auto paragraph = manager->factories().createParagraph(group);
            paragraph->setRecordName(QStringLiteral("TParagraph.%1").arg(++m_counter));
            paragraph->setOrder(++order);
            paragraph->setAttributedText(text::AttributedString(text));
        }
        note->setLastUpdate(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        return note;
    }

    // The builders do not touch the index, so call this after adding or changing content.
    void refresh(const QList<std::shared_ptr<persistence::Note>> &notes, bool prune = false)
    {
        search::refreshIndex(*index, context(), notes, prune);
    }

    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<persistence::NotePDFStorage> storage;
    std::unique_ptr<search::PageTextIndex> index;

private:
    int m_counter = 0;
};
