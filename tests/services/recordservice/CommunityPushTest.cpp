// The community's subscriptions: a hint to the user a new like, comment or follower concerns, and to
// nobody else.
#include "CommunityFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

namespace rstest {
namespace {

struct CommunityHints {
    QWebSocket socket;
    QStringList messages;

    void open(quint16 port, const QString &token)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &message) { messages.append(message); });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/push").arg(port)));
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        socket.open(request);
    }
    QStringList hints() const { return messages.filter(QStringLiteral("\"changed\"")); }
};

void runEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

class CommunityPushTest : public CommunityTest {};

TEST_P(CommunityPushTest, NewLikesCommentsAndFollowersReachTheirOwnerOnly)
{
    const Account alice = member(QStringLiteral("alice"));
    const Account bob = member(QStringLiteral("bob"));
    const Account carol = member(QStringLiteral("carol"), false);
    const QString note = publish(alice, QStringLiteral("Note.Pushed"));
    for (const Account *who : {&alice, &carol}) {
        for (const char *kind : {"likes", "comments", "followers"}) {
            const HttpResponse saved = community(*who, QStringLiteral("subscriptions/save"),
                                                 {{QStringLiteral("subscriptionID"), QLatin1String(kind) + QStringLiteral("Subscription")},
                                                  {QStringLiteral("kind"), QLatin1String(kind)}, {QStringLiteral("userRecordName"), profileOf(*who)}});
            ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
        }
    }
    CommunityHints aliceHints;
    CommunityHints bobHints;
    CommunityHints carolHints;
    aliceHints.open(m_service->port(), alice.token);
    bobHints.open(m_service->port(), bob.token);
    carolHints.open(m_service->port(), carol.token);
    runEventsUntil([&] { return aliceHints.messages.size() + bobHints.messages.size() + carolHints.messages.size() >= 3; }, 5000);

    ASSERT_EQ(community(bob, QStringLiteral("like"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}}).status, 200);
    runEventsUntil([&] { return aliceHints.hints().size() >= 1; }, 5000);
    ASSERT_EQ(community(bob, QStringLiteral("comment"), {{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), QStringLiteral("hi")}}).status, 200);
    runEventsUntil([&] { return aliceHints.hints().size() >= 2; }, 5000);
    ASSERT_EQ(community(bob, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(alice)}}).status, 200);
    // A request to a private user is no follower yet: nothing for Carol.
    ASSERT_EQ(community(bob, QStringLiteral("follow"), {{QStringLiteral("userRecordName"), profileOf(carol)}}).status, 200);
    runEventsUntil([&] { return aliceHints.hints().size() >= 3; }, 5000);
    runEventsUntil([] { return false; }, 300);

    const QStringList got = aliceHints.hints();
    ASSERT_EQ(got.size(), 3) << got.join(u'\n').toStdString();
    EXPECT_TRUE(got[0].contains(QStringLiteral("likesSubscription")) && got[0].contains(QStringLiteral("Your shared note is liked.")));
    EXPECT_TRUE(got[1].contains(QStringLiteral("commentsSubscription")));
    EXPECT_TRUE(got[2].contains(QStringLiteral("followersSubscription")));
    for (const QString &hint : got)
        EXPECT_FALSE(hint.contains(QStringLiteral("hi\""))) << "a hint carries no data";
    EXPECT_TRUE(bobHints.hints().isEmpty());
    EXPECT_TRUE(carolHints.hints().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, CommunityPushTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
