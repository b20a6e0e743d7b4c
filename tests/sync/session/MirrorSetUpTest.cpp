// The library mirroring's set-up event: its first round that gets its download through is its set-up,
// told once as started and once with the outcome; a failed set-up is told again by the next round. Until
// a round got through, and after one that did not, the mirroring owes a round (the session then runs one
// after any countdown of saves, not only after saves into the library).
#include "SessionMachine.h"

#include "ServiceHarness.h"
#include "sync/session/LibraryMirror.h"

#include <QUuid>

#include <mutex>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct SetUpEvent {
    std::optional<bool> succeeded;  // none: started
    QString error;
};

class MirrorSetUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_serviceData.isValid());
        m_service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_serviceData.path(), QString());
        ASSERT_TRUE(m_service->start()) << qPrintable(m_service->output());
        const QString user = QStringLiteral("mirror") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Signed in, the session not started: the rounds are the test's mirror's alone.
        ASSERT_TRUE(m_machine.open(QStringLiteral("machine"), m_service->port(), user, true, false));
        bool checked = false;
        m_machine.manager->checkAccountStatus([&] { checked = true; });
        ASSERT_TRUE(test::spinUntil([&] { return checked && m_machine.manager->cloudkitAccessible.load(); }));

        cloudsync::LibraryMirror::Events events;
        events.setUp = [this](const QDateTime &, std::optional<bool> succeeded, const QString &error) {
            std::lock_guard lock(m_mutex);
            m_events.push_back({succeeded, error});
        };
        events.imported = [this](bool, const QString &) {
            std::lock_guard lock(m_mutex);
            ++m_rounds;
        };
        m_mirror = std::make_unique<cloudsync::LibraryMirror>(*m_machine.persistence, *m_machine.manager, m_machine.assets.path(),
                                                              nullptr, std::move(events));
    }
    void TearDown() override
    {
        if (m_mirror) {
            m_mirror->cancel();
            m_machine.manager->operationQueue().waitUntilAllOperationsAreFinished();
        }
        m_mirror.reset();
    }

    // Queues a round and waits until it is done.
    void round()
    {
        const int before = rounds();
        ASSERT_TRUE(m_mirror->sync());
        ASSERT_TRUE(test::spinUntil([&] { return rounds() > before && m_machine.isIdle(); }, 30s));
    }
    int rounds()
    {
        std::lock_guard lock(m_mutex);
        return m_rounds;
    }
    std::vector<SetUpEvent> events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    QTemporaryDir m_serviceData;
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    sessiontest::SessionMachine m_machine;
    std::unique_ptr<cloudsync::LibraryMirror> m_mirror;

private:
    std::mutex m_mutex;
    std::vector<SetUpEvent> m_events;
    int m_rounds = 0;
};

TEST_F(MirrorSetUpTest, TheFirstRoundIsTheSetUpAndLaterRoundsTellNone)
{
    EXPECT_TRUE(m_mirror->owesRound()) << "no round got through yet";
    round();
    EXPECT_FALSE(m_mirror->owesRound());
    round();
    const std::vector<SetUpEvent> told = events();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[0].succeeded.has_value());
    EXPECT_EQ(told[1].succeeded, std::optional<bool>(true));
}

TEST_F(MirrorSetUpTest, AFailedSetUpIsToldWithItsErrorAndTriedAgain)
{
    m_service->stop();
    round();
    round();
    EXPECT_TRUE(m_mirror->owesRound()) << "the failed rounds left the zone's changes and the change log waiting";
    const std::vector<SetUpEvent> told = events();
    ASSERT_EQ(told.size(), 4u);
    for (std::size_t i : {1u, 3u}) {
        EXPECT_EQ(told[i].succeeded, std::optional<bool>(false));
        EXPECT_FALSE(told[i].error.isEmpty());
    }
}

}  // namespace
