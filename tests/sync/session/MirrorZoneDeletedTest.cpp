// The mirrored zone deleted on the service by another device: the machine keeps its library and
// exports all of it into the zone made again, so a machine signing in afterwards gets all of it.
#include "SessionMachine.h"

#include "ServiceHarness.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "platform/cloud/RecordZoneID.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using sessiontest::SessionMachine;

TEST(MirrorZoneDeletedTest, TheLibraryStaysAndIsExportedIntoTheZoneMadeAgain)
{
    QTemporaryDir serviceData;
    ASSERT_TRUE(serviceData.isValid());
    rsharness::ServiceProcess service(rsharness::EngineKind::Sqlite, serviceData.path(), QString());
    ASSERT_TRUE(service.start()) << qPrintable(service.output());
    const QString user = QStringLiteral("zone") + QUuid::createUuid().toString(QUuid::Id128).left(12);

    SessionMachine a;
    ASSERT_TRUE(a.open(QStringLiteral("a"), service.port(), user, true));
    store::PersistentStore *library = a.persistence->cloudPersistentStore();
    auto context = a.persistence->newWritingContext();
    bool saved = false;
    context->performAndWait([&] {
        auto &factories = a.persistence->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("Mine"), *context, false, QStringLiteral("folder"), 1, 2);
        (void)context->assignObject(folder, library);
        for (int n = 0; n < 3; ++n) {
            auto note = factories.createNote(factories.availableFolderGroup(folder, *context, false, library), *context, false);
            for (int s = 0; s < 4; ++s)
                factories.createAnnotation(factories.availableAnnotationGroup(note, *context, false, false, false), *context, false)->setBoundx1(float(s));
        }
        a.persistence->saveContext(context, [&](const persistence::Result<void> &) { saved = true; });
    });
    ASSERT_TRUE(test::spinUntil([&] { return saved; }));
    ASSERT_TRUE(a.settle());
    ASSERT_EQ(a.count(QStringLiteral("Annotation"), library), 12);

    // Another device deletes the zone, records and all.
    rsharness::HttpClient http(service.port());
    const QString token = http.post(QStringLiteral("/v1/accounts/signin"), {{QStringLiteral("userName"), user}, {QStringLiteral("password"), sessiontest::kPassword}})
                              .json()
                              .value(QStringLiteral("sessionToken"))
                              .toString();
    const QJsonObject zone{{QStringLiteral("zoneName"), QString::fromLatin1(cloud::kLibraryMirrorZoneName)},
                           {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};
    const rsharness::HttpResponse deleted = http.post(
        QStringLiteral("/v1/private/zones/modify"),
        {{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::Id128)}, {QStringLiteral("delete"), QJsonArray{zone}}}, token);
    ASSERT_EQ(deleted.errorCode(), 0) << deleted.body.constData();
    ASSERT_TRUE(a.settle());
    EXPECT_EQ(a.count(QStringLiteral("Note"), library), 3) << "nothing here goes with the zone";
    EXPECT_EQ(a.count(QStringLiteral("Annotation"), library), 12);

    // A machine signing in now gets the whole library from the zone made again.
    SessionMachine b;
    ASSERT_TRUE(b.open(QStringLiteral("b"), service.port(), user, false));
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count(QStringLiteral("Note"), b.persistence->cloudPersistentStore()), 3);
    EXPECT_EQ(b.count(QStringLiteral("Annotation"), b.persistence->cloudPersistentStore()), 12);

    // A's next round (after a save of its own) reads the zone made again from the beginning: it loses
    // nothing, and the new note reaches b.
    auto more = a.persistence->newWritingContext();
    saved = false;
    more->performAndWait([&] {
        auto &factories = a.persistence->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("More"), *more, false, QStringLiteral("folder"), 1, 2);
        (void)more->assignObject(folder, library);
        factories.createNote(factories.availableFolderGroup(folder, *more, false, library), *more, false);
        a.persistence->saveContext(more, [&](const persistence::Result<void> &) { saved = true; });
    });
    ASSERT_TRUE(test::spinUntil([&] { return saved; }));
    ASSERT_TRUE(a.settle());
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(a.count(QStringLiteral("Note"), library), 4);
    EXPECT_EQ(a.count(QStringLiteral("Annotation"), library), 12);
    EXPECT_EQ(b.count(QStringLiteral("Note"), b.persistence->cloudPersistentStore()), 4);
}

}  // namespace
