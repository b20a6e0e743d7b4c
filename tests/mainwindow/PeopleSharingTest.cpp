/*
 * Drives the free function stopSharing with a fake service that answers before it returns, so the
 * alerts can be checked right after the call. The fake counts its calls, which shows whether the
 * service was reached at all.
 */
#include "ImportFixture.h"

#include "mainwindow/services/PeopleSharing.h"

namespace mainwindow {
namespace {

class AnsweringPeopleSharing : public PeopleSharingServices {
public:
    explicit AnsweringPeopleSharing(bool works) : m_works(works) {}
    void addPeople(const std::shared_ptr<persistence::Note> &) override {}
    void stopSharing(const std::shared_ptr<persistence::Note> &, std::function<void(bool)> done) override
    {
        ++calls;
        done(m_works);
    }
    int calls = 0;

private:
    bool m_works;
};

class PeopleSharingTest : public ManagerFixture {};

TEST_F(PeopleSharingTest, StopSharingAlertsOnlyWhenTheServiceFailed)
{
    auto note = manager->factories().createNote(nullptr, context(), false);
    QStringList alerts;
    const auto alert = [&](const QString &title, const QString &message) {
        EXPECT_TRUE(title.isEmpty());
        alerts << message;
    };
    AnsweringPeopleSharing works(true);
    stopSharing(note, &works, alert);
    EXPECT_EQ(works.calls, 1);
    EXPECT_TRUE(alerts.isEmpty());

    AnsweringPeopleSharing fails(false);
    stopSharing(note, &fails, alert);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Stop Sharing failed.")});

    // Both calls have to return before they touch the service or the alert. The count stays at 1
    // from the failing call above, and the list keeps its one message.
    stopSharing(nullptr, &fails, alert);
    stopSharing(note, nullptr, alert);
    EXPECT_EQ(fails.calls, 1) << "nothing happens without a note or a service";
    EXPECT_EQ(alerts.size(), 1);
}

}  // namespace
}  // namespace mainwindow
