/*
 * Runs a whole upload of the "Cloud" store against the test service, with the uploader aimed at
 * the library's mirror zone instead of the pipeline's. A small library of a folder, a note and a
 * stroke is written to the store, uploaded, and read back from the service by record name. The
 * same names then follow an edit and a deletion, each written to the store first and sent by a
 * further upload, so the later steps depend on the records left by the earlier ones.
 */
#include "UploadFixture.h"

#include "persistence/fetch/FetchHelpers.h"

#include <thread>

using namespace uploadtest;

namespace {

// The user's own library ("Cloud" store) uploaded into a zone of its own: every record, and every link
// between them, lands there and nowhere else; an edit changes the record there, a deletion removes it.
class ZoneUploadTest : public UploadFixture {
protected:
    // The base class sets up first; its uploader is then replaced by one that has the same
    // dependencies except for the zone.
    void SetUp() override
    {
        UploadFixture::SetUp();
        auto dependencies = uploaderDependencies();
        dependencies.zone = cloud::RecordZoneID::libraryMirror();
        m_uploader = std::make_unique<cloudsync::ChangeUploader>(std::move(dependencies));
        makeZone();  // "myZone" is there too, and must stay empty
    }

    // Uploads on a thread of its own while the calling thread waits, so the upload cannot count on
    // this thread's event loop to get on. The result is read only after the join, which makes a
    // lock unnecessary.
    cloudsync::UploadResult uploadCloud()
    {
        cloudsync::UploadResult result;
        std::thread worker([&] { result = m_uploader->uploadPendingChanges(m_manager->cloudPersistentStore()); });
        worker.join();
        return result;
    }

    // Folder, note, stroke: record names in that order.
    QStringList makeCloudLibrary()
    {
        QStringList names;
        write([&](store::ManagedObjectContext &context) {
            auto &factories = m_manager->factories();
            auto folder = factories.createFolder(nullptr, QStringLiteral("Physics"), context, false, QStringLiteral("folder"), 1, 2);
            // Only the folder is assigned to the "Cloud" store by hand, and this happens before
            // the note and the stroke are created beneath it.
            EXPECT_TRUE(context.assignObject(folder, m_manager->cloudPersistentStore()).ok());
            auto note = factories.createNote(factories.availableFolderGroup(folder, context, false), context, false);
            note->setName(QStringLiteral("Lecture"));
            auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(note, context, false, false, false), context, false);
            stroke->setType(QStringLiteral("/BeautyInk"));
            // The position in this list is how the test refers to the records: 0 is the folder, 1
            // the note and 2 the stroke.
            names << *folder->recordName() << *note->recordName() << *stroke->recordName();
        });
        return names;
    }
};

// Gives the zone a reference field points to, or a default zone ID when the field is absent or
// holds something other than a reference.
cloud::RecordZoneID zoneOfReference(const cloud::Record &record, const QString &key)
{
    const auto value = record.value(key);
    const auto *reference = value ? cloud::scalarAs<cloud::Reference>(*value) : nullptr;
    return reference ? reference->recordID.zoneID : cloud::RecordZoneID{};
}

TEST_F(ZoneUploadTest, TheLibraryLandsInItsZoneWithItsLinksAndEditsAndDeletionsFollow)
{
    const QStringList names = makeCloudLibrary();
    ASSERT_TRUE(uploadCloud().succeeded());

    const auto mirrored = serviceRecords(names, cloud::RecordZoneID::libraryMirror());
    ASSERT_EQ(mirrored.size(), names.size()) << "every record reached the zone";
    // Every record but the folder links upwards twice, through the record's own parent and through
    // its "parent" field. Both references carry a zone of their own, so both are checked; one left
    // in another zone would point away from the library.
    for (const cloud::Record &record : mirrored) {
        EXPECT_EQ(record.recordID().zoneID, cloud::RecordZoneID::libraryMirror());
        if (record.recordID().recordName == names[0])
            continue;  // the folder has no parent
        ASSERT_TRUE(record.parent()) << record.recordID().recordName.toStdString();
        EXPECT_EQ(record.parent()->recordID.zoneID, cloud::RecordZoneID::libraryMirror());
        EXPECT_EQ(zoneOfReference(record, QStringLiteral("parent")), cloud::RecordZoneID::libraryMirror());
    }
    // The next line dereferences the result of a lookup, which is only valid when the name is
    // present.
    ASSERT_TRUE(mirrored.contains(names[1]));
    EXPECT_EQ(stringField(*mirrored.constFind(names[1]), QStringLiteral("name")), QStringLiteral("Lecture"));
    EXPECT_TRUE(serviceRecords(names).isEmpty()) << "nothing of the library went to the pipeline's zone";
    // Reading after token 0 takes in the whole log, so an empty answer means that no entry is left
    // to upload.
    auto cloudEntries = store::ChangeLog(m_manager->coordinator(), m_manager->cloudPersistentStore()).entriesAfter(0);
    ASSERT_TRUE(cloudEntries.ok());
    EXPECT_TRUE(cloudEntries.value().isEmpty()) << "each entry was acknowledged";

    // An edit: the service's record of the zone is fetched and changed.
    write([&](store::ManagedObjectContext &context) {
        // An assertion that fails inside this lambda leaves the lambda only; the test itself goes
        // on to the upload.
        auto note = persistence::fetchObjectByRecordName<persistence::Note>(names[1], context);
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("Lecture 2"));
    });
    ASSERT_TRUE(uploadCloud().succeeded());
    const auto edited = serviceRecords({names[1]}, cloud::RecordZoneID::libraryMirror());
    ASSERT_TRUE(edited.contains(names[1]));
    EXPECT_EQ(stringField(*edited.constFind(names[1]), QStringLiteral("name")), QStringLiteral("Lecture 2"));

    // A deletion: the records go from the zone.
    write([&](store::ManagedObjectContext &context) {
        auto stroke = persistence::fetchObjectByRecordName<persistence::Annotation>(names[2], context);
        ASSERT_TRUE(stroke);
        context.deleteObject(stroke);
    });
    const cloudsync::UploadResult removed = uploadCloud();
    ASSERT_TRUE(removed.succeeded());
    // Only the stroke was deleted, so the count is exactly one, and the note above it must still
    // be in the zone afterwards.
    EXPECT_EQ(removed.deletedCount, 1);
    const auto left = serviceRecords(names, cloud::RecordZoneID::libraryMirror());
    EXPECT_FALSE(left.contains(names[2]));
    EXPECT_TRUE(left.contains(names[1]));
}

}  // namespace
