// A published note downloaded into another user's library: every page of records, saved as objects
// of their own.
#include "CommunitySeeder.h"
#include "community/DownloadNoteOperation.h"
#include "community/NoteLibrarySaver.h"
#include "community/PublishNoteOperation.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace communitytest {
namespace {

using cloud::Record;
using cloud::RecordID;
using cloud::RecordScalar;

// Gives names such as "Note." followed by an upper-case UUID with dashes, so the type can be read
// from the name and no two records share one.
QString nameFor(const char *type) { return QLatin1String(type) + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Alice publishes a note of 524 records, Bob downloads it in pages into an empty library, and the
// library is then read back through a context of its own.
TEST(NoteLibrarySaverTest, ALargeNoteArrivesWholeWithAnIdentityOfItsOwn)
{
    QTemporaryDir data;
    rsharness::ServiceProcess service(rsharness::EngineKind::Sqlite, data.filePath(QStringLiteral("service")), QString());
    ASSERT_TRUE(service.start()) << service.output().toStdString();
    CommunitySeeder seeder(service.port());
    auto alice = seeder.makeUser(QStringLiteral("alice"));
    auto bob = seeder.makeUser(QStringLiteral("bob"));
    ASSERT_TRUE(alice && bob);
    // The session token belongs to the endpoint, so each user needs an endpoint and transport of
    // their own; with a shared one, publishing and downloading would run as the same user.
    auto transportFor = [&](const SeededUser &user) {
        auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
        endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())));
        endpoint->setSendingAllowed(true);
        endpoint->setSessionToken(user.token);
        return std::make_shared<cloud::ServiceTransport>(endpoint);
    };

    // The note as the record mapping writes it for the public database.
    const cloud::RecordZoneID zone = cloud::RecordZoneID::defaultZone();
    // Makes a record that points to its parent by name in the same zone. The caller has to make
    // the parent first, since its generated name is needed here.
    auto linked = [&](const char *type, const QString &parent) {
        Record record(QLatin1String(type), RecordID{nameFor(type), zone});
        record.setValue(QStringLiteral("parent"), RecordScalar{cloud::Reference{RecordID{parent, zone}, cloud::Reference::Action::DeleteSelf}});
        record.setValue(QStringLiteral("order"), RecordScalar{cloud::RecordNumber{1.0}});
        return record;
    };
    QList<Record> original;
    // The note hangs below Alice's user record. The library copy must not keep this parent, which
    // is checked at the end.
    Record note = linked("Note", alice->userRecordName);
    note.setValue(QStringLiteral("name"), RecordScalar{QStringLiteral("Field theory")});
    original.append(note);
    const QString noteName = note.recordID().recordName;
    const Record slices = linked("PDFSliceGroup", noteName);
    original.append(slices);
    const QString pagePath = data.filePath(QStringLiteral("page.pdf"));
    // 5009 bytes, the 9 of the header line and 5000 of filling. They are not a drawable page,
    // which does not matter here: the test compares them byte for byte.
    const QByteArray pageBytes = "%PDF-1.4\n" + QByteArray(5000, 'x');
    {
        // The inner scope closes the file, so its content is fully written out before the publish
        // reads it by path.
        QFile page(pagePath);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(pageBytes);
    }
    Record slice = linked("PDFSlice", slices.recordID().recordName);
    // The asset holds a path and not the bytes, so the file has to stay in place until the publish
    // has finished.
    slice.setValue(QStringLiteral("data"), RecordScalar{cloud::Asset{pagePath}});
    slice.setValue(QStringLiteral("pagecount"), RecordScalar{cloud::RecordNumber{qint64(1)}});
    original.append(slice);
    const Record group = linked("AnnotationGroup", noteName);
    original.append(group);
    // With the note, the two groups and the slice this makes 524 records. At the page size of 100
    // set below, the download needs six pages, the last holding 24.
    for (int i = 0; i < 520; ++i) {
        Record annotation = linked("Annotation", group.recordID().recordName);
        annotation.setValue(QStringLiteral("type"), RecordScalar{QStringLiteral("/BeautyInk")});
        // A different value in each annotation keeps the 520 records from being equal in content.
        annotation.setValue(QStringLiteral("boundx1"), RecordScalar{cloud::RecordNumber{double(i)}});
        original.append(annotation);
    }
    foundation::OperationQueue queue;
    auto publish = std::make_shared<community::PublishNoteOperation>(transportFor(*alice), original, QString());
    queue.addOperation(publish);
    publish->waitUntilFinished();
    // Waiting returns for a failed operation too, so the error is checked before anything relies
    // on the note being public.
    ASSERT_FALSE(publish->error()) << publish->error()->message.toStdString();

    // Bob's library.
    auto created = persistence::PersistenceManager::create(data.filePath(QStringLiteral("library")), {});
    ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
    std::shared_ptr<persistence::PersistenceManager> library = created.value();
    QTemporaryDir assets;
    // The saver and the download are given the same assets directory. It is separate from the
    // library's directory.
    community::NoteLibrarySaver saver(*library, QStringLiteral("bob-device"), assets.path());
    // The download passes its records to the saver through this callback, which holds `saver` by
    // reference. Waiting for the operation below keeps the saver alive for as long as the callback
    // can run.
    auto download = std::make_shared<community::DownloadNoteOperation>(transportFor(*bob), noteName, assets.path(),
                                                                       [&](const QList<Record> &records) { return saver.save(records); });
    // Set before the operation is queued, since it may start at once.
    download->pageSize = 100;
    queue.addOperation(download);
    download->waitUntilFinished();
    ASSERT_FALSE(download->error()) << download->error()->message.toStdString();
    // Compares against the whole published list, so a page left out or read twice would show.
    EXPECT_EQ(download->records().size(), original.size());

    // A new context on the library's coordinator sees what was saved to the store, not objects
    // that merely exist in the memory of another context.
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       library->coordinator().shared_from_this());
    // A private-queue context may be used just from its own queue. The call also waits, so the
    // references captured by the block stay valid; a failing ASSERT inside leaves the block, not
    // the test.
    context->performAndWait([&] {
        store::PersistentStore *shared = library->sharedPersistentStore();
        // The copy is found under the publisher's record name: the name is kept, while the zone
        // and the parent are the library's own.
        const auto notes = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {noteName}),
                                                     *context, shared);
        ASSERT_EQ(notes.size(), 1);
        auto copy = std::dynamic_pointer_cast<persistence::Note>(notes.first());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->name().value_or(QString()), QStringLiteral("Field theory"));
        // Its own identity: "myZone", and a folder group of the library instead of the publisher's profile.
        EXPECT_EQ(copy->cloudKitRecordID(false).zoneID.zoneName, QLatin1String(cloud::kMyZoneName));
        ASSERT_TRUE(copy->parent());
        // A parent without a record name also passes, because it is read as an empty string, which
        // differs from Alice's record name.
        EXPECT_NE(copy->parent()->recordName().value_or(QString()), alice->userRecordName);
        const auto annotations = persistence::fetchObjects(QStringLiteral("Annotation"), persistence::predicateFor(QStringLiteral("TRUEPREDICATE")),
                                                           *context, shared);
        EXPECT_EQ(annotations.size(), 520);
        int attached = 0;
        for (const auto &each : annotations) {
            auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(each);
            // Counting the annotations alone would miss broken links. Each one adds 1 just when it
            // has a parent and that parent is the published annotation group; a failed cast or a
            // missing parent adds 0.
            attached += annotation && annotation->parent() && annotation->parent()->recordName() == group.recordID().recordName ? 1 : 0;
        }
        EXPECT_EQ(attached, 520);
        const auto pages = persistence::fetchObjects(QStringLiteral("PDFSlice"), persistence::predicateFor(QStringLiteral("TRUEPREDICATE")),
                                                     *context, shared);
        // Asserted and not merely expected, because first() below needs an element.
        ASSERT_EQ(pages.size(), 1);
        // The page has come back as bytes held by the slice, identical to the file that Alice's
        // record named by path.
        EXPECT_EQ(std::dynamic_pointer_cast<persistence::PDFSlice>(pages.first())->data().value_or(QByteArray()), pageBytes);
    });
}

}  // namespace
}  // namespace communitytest
