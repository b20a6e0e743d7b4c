// A transport may be let go anywhere, including by a completion on its own network thread (an
// operation's last owner): it ends without waiting for itself.
#include "ServiceClientFixture.h"

#include <QMutex>

#include <atomic>

namespace {

// Qt's warnings while a test runs (a blocking call to the thread itself is refused with one).
QMutex warningsMutex;
QStringList warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        QMutexLocker lock(&warningsMutex);
        warnings.append(message);
    }
}

using cloudtest::ServiceClientTest;

TEST_F(ServiceClientTest, ATransportLetGoByItsOwnCompletionEnds)
{
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto owner = std::make_shared<std::shared_ptr<cloud::ServiceTransport>>(std::make_shared<cloud::ServiceTransport>(m_endpoint));
        const std::weak_ptr<cloud::ServiceTransport> watched = *owner;
        std::atomic<int> status{-1};
        (void)(*owner)->get(QStringLiteral("/v1/accounts/current"), [owner, &status](cloud::ServiceTransport::Reply reply) {
            status.store(reply.error ? 0 : 1);
            owner->reset();  // the last owner, on the network thread
        });
        ASSERT_TRUE(waitFor([&] { return status.load() != -1 && watched.expired(); })) << "status " << status.load();
        EXPECT_EQ(status.load(), 1);
    }
    // The transport of the fixture still answers.
    std::atomic<bool> answered{false};
    (void)m_transport->get(QStringLiteral("/v1/accounts/current"), [&answered](cloud::ServiceTransport::Reply reply) {
        EXPECT_FALSE(reply.error);
        answered.store(true);
    });
    EXPECT_TRUE(waitFor([&] { return answered.load(); }));
    qInstallMessageHandler(previous);
    QMutexLocker lock(&warningsMutex);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
