/*
 * Gives each storage test its own manager in a temporary directory, with a PDF storage and a page
 * geometry built on top of it. Tests create notes in the main context, change them through the
 * storage, then read the result back as lists of page counts, slice orders or page ids. The
 * objects depend on one another in a chain, so they are built from the manager upwards and
 * released the other way round.
 */
#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A manager over fresh stores; the tests work in its main context on the main thread.
class StorageFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        // A failed assertion leaves this function at once, so the storage is never built on a
        // missing manager.
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        storage = std::make_unique<persistence::NotePDFStorage>(manager->factories(), &cache);
        geometry = std::make_unique<persistence::NotePageGeometry>(*storage);
    }
    void TearDown() override
    {
        // Geometry refers to the storage, and the storage to the manager's factories, hence this
        // order. Events still queued are then delivered while the directory and the cache exist.
        geometry.reset();
        storage.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    store::ManagedObjectContext &context() { return *manager->mainThreadManagedObjectContext(); }

    // The note has no folder group and is marked as no notebook. It is assigned to a particular
    // store only when one is given.
    std::shared_ptr<persistence::Note> newNote(store::PersistentStore *store = nullptr)
    {
        auto note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(false);
        if (store) {
            EXPECT_TRUE(context().assignObject(note, store).ok());
        }
        return note;
    }

    QList<int> pagecounts(const persistence::Note &note)
    {
        QList<int> counts;
        // A slice without a page count is listed as 0, the same as one that holds zero.
        for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(note))
            counts << slice->pagecount().value_or(0);
        return counts;
    }
    QList<double> orders(const persistence::Note &note)
    {
        QList<double> result;
        for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(note))
            result << slice->order();
        return result;
    }
    // The page ids of the sized fixtures (media-box width - 600), in the note's page order.
    QList<int> pageIds(const persistence::Note &note)
    {
        QList<int> ids;
        pdf::Result<pdf::Document> document = storage->pdfDocument(note);
        EXPECT_TRUE(document.ok());
        // A document that can't be assembled records a failure and gives an empty list. A media
        // box 603 wide reads as id 3.
        for (int i = 0; document.ok() && i < document.value().pageCount(); ++i)
            ids << int(document.value().pageGeometry(i).value().mediaBox.width()) - 600;
        return ids;
    }

    QTemporaryDir dir;
    // Declared before the storage, which keeps a pointer to it, so that it is destroyed later.
    persistence::AssembledPDFCache cache;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<persistence::NotePDFStorage> storage;
    std::unique_ptr<persistence::NotePageGeometry> geometry;
};

inline pdf::Document openPdf(const QByteArray &bytes)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    if (!document)
        ADD_FAILURE() << document.error().message.toStdString();
    return std::move(document).value();
}
