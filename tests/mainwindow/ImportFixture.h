/*
 * Gives tests a persistence manager over stores in a temporary folder, and makes an encrypted copy
 * of a PDF held in memory. SetUp() creates the manager through open(), and the context and note
 * helpers work only while that manager exists.
 */
#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/predicate/Predicate.h"
#include "support/WaitHelpers.h"

#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

// A persistence manager over fresh stores in a temporary folder.
class ManagerFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        open();
    }
    void TearDown() override
    {
        // The manager goes first and queued events run next, both while the folder still exists.
        manager.reset();
        QCoreApplication::processEvents();
    }
    void open()
    {
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        // A failure returns from here before the assignment, so manager keeps its earlier value,
        // null on the first call.
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
    }

    store::ManagedObjectContext &context() { return *manager->mainThreadManagedObjectContext(); }

    QList<std::shared_ptr<persistence::Note>> allNotes()
    {
        auto notes = persistence::fetchObjects<persistence::Note>(store::Predicate::withValue(true), context());
        // Drops notes already marked deleted that the fetch may still return.
        notes.removeIf([](const auto &note) { return note->isDeleted(); });
        return notes;
    }

    static QList<std::shared_ptr<persistence::Annotation>> annotationsOf(const persistence::Note &note)
    {
        QList<std::shared_ptr<persistence::Annotation>> all;
        for (const auto &group : note.annotationgroups()) {
            for (const auto &annotation : group->annotations())
                all.append(annotation);
        }
        return all;
    }

    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
};

// The bytes again with an owner password that forbids changes and form filling.
inline QByteArray restrictedCopy(const QByteArray &bytes)
{
    QPDF pdf;
    // QPDF reads from this memory without copying it, so bytes must outlive pdf.
    pdf.processMemoryFile("fixture", bytes.constData(), size_t(bytes.size()));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // The flags allow accessibility and extraction but refuse assembly, annotating, form filling
    // and other changes; printing stays full.
    writer.setR6EncryptionParameters("", "owner", true, true, false, false, false, false, qpdf_r3p_full, true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // Copies the data, so the result outlives the writer's buffer.
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}
