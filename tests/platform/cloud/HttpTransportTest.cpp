// The transport's own HTTP connections against a server that answers wrongly, partly or not at all:
// every request completes once, a failure is a network failure (never a success made of half an
// answer), a connection is kept only when the answer allows it, and a request goes again only when a
// kept connection turned out closed before any byte of its answer.
#include "HostileServer.h"

#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using cloudtest::HostileServer;
namespace ErrorCode = cloud::ErrorCode;

// Short enough that the case with no answer ends soon, and well below the 10 seconds waitFor
// allows, so the transport gives up before the test does.
constexpr auto kShortStall = std::chrono::milliseconds(400);

using cloudtest::waitFor;

// Sets the stall time before the first request goes out; tests that must rule out a stall as the
// cause raise it again.
std::shared_ptr<cloud::ServiceTransport> transportTo(const HostileServer &server)
{
    auto transport = cloudtest::signedInTransportTo(server);
    transport->setStallTimeout(kShortStall);
    return transport;
}

// Where a completion leaves its result for the polling test. The code starts at -1, so a request
// that has not completed differs from one without error (0), and the count shows a second
// completion that a flag would hide.
struct Completed {
    std::atomic<int> count{0};
    std::atomic<int> code{-1};  // 0: no error
    cloud::ServiceTransport::Reply reply;
};

// The completion refers to `completed` and does not own it, so that object has to stay in place
// until the request has completed.
cloud::ServiceTransport::Completion keepIn(Completed &completed)
{
    return [&completed](cloud::ServiceTransport::Reply reply) {
        // Read before the move below, which may leave reply.error without its value.
        completed.code.store(reply.error ? reply.error->code : 0);
        completed.reply = std::move(reply);
        // Raised last: a test that sees a count above 0 then finds the code and the reply already
        // written, even if the completion runs on another thread.
        ++completed.count;
    };
}

// Sends GETs one after the other, each once the last has completed; their error codes (0: none).
std::vector<int> getInTurn(cloud::ServiceTransport &transport, int count)
{
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) {
        Completed completed;
        (void)transport.get(QStringLiteral("/v1/x"), keepIn(completed));
        // The server lives on this thread, so the wait also runs its events; a plain sleep would
        // leave the request unanswered. ADD_FAILURE is used because an ASSERT cannot return from a
        // function with a result, and the code then goes into the list as -1.
        if (!waitFor([&] { return completed.count.load() > 0; }))
            ADD_FAILURE() << "request " << i << " never completed";
        codes.push_back(completed.code.load());
    }
    return codes;
}

// The usual right answer: it states its length and does not ask for a close, so the connection can
// serve the next request.
void ok(const HostileServer::Request &request)
{
    request.socket->write(HostileServer::answer("{\"a\":1}"));
}

// abort() closes at once without a byte of answer, whereas disconnectFromHost() first sends what
// was written.
void drop(const HostileServer::Request &request)
{
    request.socket->abort();
}

TEST(HttpTransportTest, EachAnswerAServerGivesEndsAsItShould)
{
    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    struct Case {
        const char *name;
        HostileServer::Behaviour behaviour;
        int requests;
        // One code for each request, in the order sent; comparing whole lists also checks that no
        // request is missing.
        std::vector<int> codes;
        int connections;     // that the server accepted
        // Larger than `requests` when the transport sent one again.
        int serverRequests;  // that the server read
    };
    // The counts tell a repeat from a plain failure. When a kept connection is dropped, request 1
    // is read on connection 0, request 2 is read there too and dropped, then read again on
    // connection 1: 2 requests, 2 connections, 3 reads, codes 0 and 0. If connection 1 drops it as
    // well, the reads stay at 3 and the second code is NetworkFailure. A first request dropped on
    // a new connection is read once.
    const Case cases[] = {
        {"answers on one kept connection", ok, 3, {0, 0, 0}, 1, 3},
        {"Connection: close is honoured",
         [](const HostileServer::Request &r) { r.socket->write(HostileServer::answer("{}", "Connection: close\r\n")); }, 2,
         {0, 0}, 2, 2},
        {"chunks arriving byte by byte",
         [=](const HostileServer::Request &r) {
             // Chunk 3 brings {"a and chunk 4 brings ":1}, which join to {"a":1} although the cut
             // falls inside a string. One connection for both requests shows that the last chunk
             // and trailer were read to their end.
             HostileServer::dribble(r.socket, status + "Transfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n4;e=1\r\n\":1}\r\n0\r\nT: 1\r\n\r\n");
         },
         2, {0, 0}, 1, 2},
        {"a body cut short", [=](const HostileServer::Request &r) {
             // Ten bytes are stated and two sent. The two are valid JSON by themselves, so a
             // transport that ignored the length would report a success.
             r.socket->write(status + "Content-Length: 10\r\n\r\n{}");
             r.socket->disconnectFromHost();
         },
         1, {ErrorCode::NetworkFailure}, 1, 1},
        {"a kept connection closed mid-answer is not sent again",
         [=](const HostileServer::Request &r) {
             if (r.onConnection == 0)
                 return ok(r);
             // The second request gets a part of a head. Bytes of its answer have come, so it must
             // fail and not be repeated: the server reads 2 requests, not 3.
             r.socket->write(status + "Content-Le");
             r.socket->disconnectFromHost();
         },
         2, {0, ErrorCode::NetworkFailure}, 1, 2},
        {"a head over 64 KiB",
         [=](const HostileServer::Request &r) { r.socket->write(status + "X: " + QByteArray(70000, 'y') + "\r\n\r\n"); }, 1,
         {ErrorCode::NetworkFailure}, 1, 1},
        {"two lengths",
         [=](const HostileServer::Request &r) { r.socket->write(status + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{} "); }, 1,
         {ErrorCode::NetworkFailure}, 1, 1},
        {"a connection closed by the server after its answer",
         [](const HostileServer::Request &r) {
             // The answer does not announce the close, so the transport has to notice it by
             // itself; the next request costs a second connection but no failure.
             ok(r);
             r.socket->disconnectFromHost();
         },
         2, {0, 0}, 2, 2},
        {"a kept connection closed as a request arrives: sent again on a new one",
         [](const HostileServer::Request &r) { r.onConnection == 0 ? ok(r) : drop(r); }, 2, {0, 0}, 2, 3},
        {"a new connection closed before answering: not sent again", drop, 1, {ErrorCode::NetworkFailure}, 1, 1},
        {"sent again once only",
         [](const HostileServer::Request &r) { r.connection == 0 && r.onConnection == 0 ? ok(r) : drop(r); }, 2,
         {0, ErrorCode::NetworkFailure}, 2, 3},
        {"no answer ever", [](const HostileServer::Request &) {}, 1, {ErrorCode::NetworkFailure}, 1, 1},
        {"an interim answer first",
         [](const HostileServer::Request &r) { r.socket->write("HTTP/1.1 100 Continue\r\n\r\n" + HostileServer::answer("{}")); }, 2,
         {0, 0}, 1, 2},
        {"a redirect is the answer, not followed",
         [](const HostileServer::Request &r) {
             // Reported as an InternalError and not as a network failure, since the answer was
             // read whole. A transport that followed it would raise the server's request count to
             // 2.
             r.socket->write("HTTP/1.1 302 Found\r\nLocation: /v1/elsewhere\r\nContent-Length: 0\r\n\r\n");
         },
         1, {ErrorCode::InternalError}, 1, 1},
        {"a body ended by the close, then a new connection",
         [=](const HostileServer::Request &r) {
             // Neither a length nor chunks: the close is the regular end of this body, so the same
             // call that cuts other answers short makes this one complete.
             r.socket->write(status + "\r\n{\"a\":1}");
             r.socket->disconnectFromHost();
         },
         2, {0, 0}, 2, 2},
        {"bytes after the answer spoil the connection",
         [](const HostileServer::Request &r) { r.socket->write(HostileServer::answer("{}") + "HTTP/1.1 200 OK\r\n"); }, 2,
         {0, 0}, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts the counts at 0. The transport is declared after it
        // and therefore goes first, while the server still exists.
        HostileServer server(c.behaviour);
        auto transport = transportTo(server);
        EXPECT_EQ(getInTurn(*transport, c.requests), c.codes);
        EXPECT_EQ(server.connections(), c.connections);
        EXPECT_EQ(server.requests(), c.serverRequests);
        for (const QByteArray &path : server.paths())
            EXPECT_EQ(path, "/v1/x");
    }
}

TEST(HttpTransportTest, ARequestIsWrittenAsTheServiceReadsIt)
{
    // Declared before the server, whose behaviour writes to it, so it outlives that behaviour.
    QByteArray head;
    HostileServer server([&head](const HostileServer::Request &r) {
        head = r.head;
        ok(r);
    });
    auto transport = transportTo(server);
    Completed completed;
    (void)transport->post(QStringLiteral("/v1/records/modify"), QByteArray("{\"b\":2}"), keepIn(completed));
    ASSERT_TRUE(waitFor([&] { return completed.count.load() > 0; }));
    EXPECT_EQ(completed.code.load(), 0);
    EXPECT_EQ(completed.reply.body.value(QLatin1String("a")).toInt(), 1);
    // Compared byte for byte, so the order of the headers, their spelling and the absence of
    // others are fixed too. The length 7 is that of {"b":2}.
    EXPECT_EQ(head, "POST /v1/records/modify HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) +
                        "\r\nAuthorization: Bearer token\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n");
}

TEST(HttpTransportTest, ADownloadStopsAsSoonAsItIsLongerThanItsLimit)
{
    struct Case {
        const char *name;
        HostileServer::Behaviour behaviour;
    };
    const Case cases[] = {
        // The rest never comes: the stated length alone must end it.
        {"a stated length",
         [](const HostileServer::Request &r) {
             r.socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 5000\r\n\r\nabc");
         }},
        {"chunks",
         [](const HostileServer::Request &r) {
             // Size 64 is 100 bytes, so 20 chunks make 2000, and the limit of 1000 is passed by
             // the eleventh. No last chunk follows, so the download cannot end by being complete.
             r.socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
             for (int i = 0; i < 20; ++i)
                 r.socket->write("64\r\n" + QByteArray(100, 'b') + "\r\n");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.behaviour);
        auto transport = transportTo(server);
        // Longer than the 5 seconds waited below, so a completion within that time cannot be due
        // to the stall.
        transport->setStallTimeout(std::chrono::seconds(30));
        Completed completed;
        (void)transport->getBytes(QStringLiteral("/v1/assets/a"), 1000, keepIn(completed));
        ASSERT_TRUE(waitFor([&] { return completed.count.load() > 0; }, 5000));
        EXPECT_EQ(completed.code.load(), ErrorCode::LimitExceeded);
        EXPECT_TRUE(completed.reply.bytes.isEmpty());
        // The server does not close by itself here; the disconnect shows that the transport gave
        // up the connection with the rest unread.
        EXPECT_TRUE(waitFor([&] { return server.disconnects() == 1; }));
    }
    // Within the limit, the bytes as sent.
    HostileServer server([](const HostileServer::Request &r) {
        // Exactly the limit is still allowed. Zero bytes would shorten the result if it were
        // handled as a C string anywhere on the way.
        r.socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, '\0'));
    });
    auto transport = transportTo(server);
    Completed completed;
    (void)transport->getBytes(QStringLiteral("/v1/assets/a"), 1000, keepIn(completed));
    ASSERT_TRUE(waitFor([&] { return completed.count.load() > 0; }));
    EXPECT_EQ(completed.code.load(), 0);
    EXPECT_EQ(completed.reply.bytes, QByteArray(1000, '\0'));
}

TEST(HttpTransportTest, ARequestCancelledMidAnswerClosesItsConnectionAndTheNextGoesOnANewOne)
{
    HostileServer server([](const HostileServer::Request &r) {
        // Five of 100 stated bytes, then silence: the request stays in the middle of its answer
        // until it is cancelled.
        if (r.overall == 0)
            r.socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\":");
        else
            ok(r);
    });
    auto transport = transportTo(server);
    transport->setStallTimeout(std::chrono::seconds(30));
    Completed cancelled;
    auto request = transport->get(QStringLiteral("/v1/x"), keepIn(cancelled));
    // Cancelling before the server has read the request would test a request that had not gone out
    // yet.
    ASSERT_TRUE(waitFor([&] { return server.requests() == 1; }));
    QThread::msleep(20);  // the half answer reaches the client
    request->cancel();
    // Both are awaited because the completion and the close reach the test by different ways and
    // in no fixed order.
    ASSERT_TRUE(waitFor([&] { return cancelled.count.load() > 0 && server.disconnects() == 1; }));
    EXPECT_EQ(cancelled.code.load(), ErrorCode::OperationCancelled);
    EXPECT_EQ(getInTurn(*transport, 1), std::vector<int>{0});
    // The rest of the first answer could still arrive on the old connection and be taken for the
    // next one, so that connection must not be used again.
    EXPECT_EQ(server.connections(), 2);
    // A condition that does not come true makes this a plain 50 ms run of events, time for a wrong
    // second completion to show up in the count below.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(cancelled.count.load(), 1);
}

TEST(HttpTransportTest, RequestsBeyondSixConnectionsWaitTheirTurn)
{
    HostileServer server([](const HostileServer::Request &r) {
        // The answer comes 30 ms later, when the socket may be gone. As the timer's context object
        // it also takes the pending call with it when it is destroyed.
        QPointer<QTcpSocket> socket = r.socket;
        // The delay keeps the connections busy together. With immediate answers an early
        // connection could be free again before the later requests ask for one, and fewer than six
        // might be opened.
        QTimer::singleShot(30, socket, [socket] { socket->write(HostileServer::answer("{}")); });
    });
    auto transport = transportTo(server);
    constexpr int kRequests = 10;
    // Each Completed has an allocation of its own: its atomics cannot be moved, and the
    // completions keep references that must hold while the vector grows.
    std::vector<std::unique_ptr<Completed>> completed;
    for (int i = 0; i < kRequests; ++i) {
        completed.push_back(std::make_unique<Completed>());
        (void)transport->get(QStringLiteral("/v1/x"), keepIn(*completed.back()));
    }
    ASSERT_TRUE(waitFor([&] {
        return std::ranges::all_of(completed, [](const auto &c) { return c->count.load() > 0; });
    }));
    for (const auto &c : completed)
        EXPECT_EQ(c->code.load(), 0);
    // Six requests go out at first and the other four reuse connections as they become free: 10
    // requests, but no seventh connection.
    EXPECT_EQ(server.connections(), 6);
    EXPECT_EQ(server.requests(), kRequests);
}

}  // namespace
