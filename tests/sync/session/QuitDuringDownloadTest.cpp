// Quitting while the library's download is still on its way: the session goes at once, not when the
// fetch ends, and loses nothing: the next start ends with every record exactly once. (That the pages
// saved before a cancel stay with their token is the paged download's own test.)
#include "SessionMachine.h"

#include "ServiceHarness.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/SaveMetadata.h"
#include "support/InterceptingProxy.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QStringList kEntities = {QStringLiteral("Note"), QStringLiteral("Annotation")};

class QuitDuringDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_serviceData.isValid() && m_readerData.isValid());
        m_service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_serviceData.path(), QString());
        ASSERT_TRUE(m_service->start()) << qPrintable(m_service->output());
        m_user = QStringLiteral("quit") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }

    // The user's own library, made and uploaded by another machine.
    void makeLibrary(int notes, int strokesPerNote)
    {
        sessiontest::SessionMachine writer;
        ASSERT_TRUE(writer.open(QStringLiteral("writer"), m_service->port(), m_user, true));
        ASSERT_TRUE(writer.saveNotes(writer.persistence->cloudPersistentStore(), notes, strokesPerNote));
        ASSERT_TRUE(writer.settle());
        m_written = recordNames(writer);
    }

    // Entity → the record names of its objects in the library, each as often as it is held.
    static QHash<QString, QStringList> recordNames(sessiontest::SessionMachine &machine)
    {
        QHash<QString, QStringList> names;
        auto context = machine.persistence->newWritingContext();
        context->performAndWait([&] {
            for (const QString &entity : kEntities)
                for (const auto &each : persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("TRUEPREDICATE")),
                                                                  *context, machine.persistence->cloudPersistentStore()))
                    names[entity].append(each->value(QStringLiteral("recordName")).toString());
        });
        return names;
    }

    static std::optional<QString> zoneToken(sessiontest::SessionMachine &machine)
    {
        const cloudsync::SyncMetadataKeys keys(machine.manager->accountScope());
        auto read = store::readSaveMetadata(machine.persistence->coordinator(), machine.persistence->cloudPersistentStore(),
                                            keys.zoneToken(cloud::DatabaseScope::Private, cloud::RecordZoneID::libraryMirror()));
        return read.ok() ? read.value() : std::nullopt;
    }

    QTemporaryDir m_serviceData;
    QTemporaryDir m_readerData;  // outlives the first reader, for the second start
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    QString m_user;
    QHash<QString, QStringList> m_written;
};

TEST_F(QuitDuringDownloadTest, AQuitWhileThePageIsOnItsWayEndsAtOnceAndTheNextStartGetsEveryRecordOnce)
{
    makeLibrary(4, 30);
    ASSERT_GT(m_written.value(QStringLiteral("Annotation")).size(), 100);

    // The reader reaches the service through a relay that never answers the library zone's first page:
    // the download waits on the service when the quit comes (the fetch would give up only after its
    // stall wait, half a minute).
    {
        testsupport::InterceptingProxy relay(m_service->port());
        ASSERT_TRUE(relay.isListening());
        relay.swallowFirst("/private/changes/zone");
        sessiontest::SessionMachine reader;
        ASSERT_TRUE(reader.openIn(m_readerData.path(), QStringLiteral("reader"), relay.port(), m_user, sessiontest::kPassword));
        reader.manager->checkAccountStatus([&] { reader.session->start(); });
        ASSERT_TRUE(test::spinUntil([&] { return relay.swallowed(); }, 60s));
        test::spinFor(100ms);

        QElapsedTimer quitting;
        quitting.start();
        reader.session.reset();
        EXPECT_LT(quitting.elapsed(), 3000) << "the quit waited for the stalled fetch";
        EXPECT_FALSE(zoneToken(reader)) << "nothing of the zone came, so nothing of it is taken for had";
    }

    sessiontest::SessionMachine again;
    ASSERT_TRUE(again.openIn(m_readerData.path(), QStringLiteral("reader"), m_service->port(), m_user, sessiontest::kPassword));
    again.manager->checkAccountStatus([&] { again.session->start(); });
    ASSERT_TRUE(test::spinUntil([&] { return again.session->isPushConnected() && again.manager->syncDone_Private.load(); }, 120s));
    ASSERT_TRUE(again.settle());
    EXPECT_TRUE(zoneToken(again));
    const QHash<QString, QStringList> held = recordNames(again);
    for (const QString &entity : kEntities) {
        QStringList wanted = m_written.value(entity);
        QStringList got = held.value(entity);
        wanted.sort();
        got.sort();
        EXPECT_EQ(got, wanted) << qPrintable(entity) << ": each record exactly once";
    }
}

}  // namespace
