// A request is completed exactly once, and a cancelled one is told it was cancelled, also when it had
// already gone out: an operation's next step is sent from the completion of its last, on the network
// thread, where a cancel then reaches it after the request left.
#include "ServiceClientFixture.h"

#include <atomic>

namespace {

using cloudtest::ServiceClientTest;

TEST_F(ServiceClientTest, ARequestMadeOnTheNetworkThreadIsAnsweredRefusedOrToldItWasCancelled)
{
    struct Case {
        const char *name;
        bool sendingAllowed;
        bool cancelAfterSending;
        int expectedError;  // 0: answered
    };
    const Case cases[] = {
        {"answered", true, false, 0},
        {"sending not allowed", false, false, cloud::ErrorCode::SyncDisabled},
        {"cancelled once it went out", true, true, cloud::ErrorCode::OperationCancelled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_endpoint->setSendingAllowed(true);
        std::atomic<int> completions{0};
        std::atomic<int> error{-1};
        std::shared_ptr<cloud::ServiceTransport::Request> second;
        (void)m_transport->get(QStringLiteral("/v1/accounts/current"), [&](cloud::ServiceTransport::Reply first) {
            EXPECT_FALSE(first.error);
            m_endpoint->setSendingAllowed(c.sendingAllowed);
            second = m_transport->get(QStringLiteral("/v1/accounts/current"), [&](cloud::ServiceTransport::Reply reply) {
                error.store(reply.error ? reply.error->code : 0);
                ++completions;
            });
            if (c.cancelAfterSending)
                second->cancel();
        });
        ASSERT_TRUE(waitFor([&] { return completions.load() > 0; }));
        waitFor([] { return false; }, 100);  // a second completion would come by now
        EXPECT_EQ(completions.load(), 1);
        EXPECT_EQ(error.load(), c.expectedError);
    }
    m_endpoint->setSendingAllowed(true);
}

}  // namespace
