// Requests as they arrive on the wire: split anywhere, several in one write, or a last one, are each
// answered once and in order; a request that cannot be read, or is over the limits, is refused in its
// turn and ends the connection. The framing does not depend on the engine, so SQLite alone runs it.
#include "RecordServiceFixture.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

namespace rstest {
namespace {

struct Answered {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// A client connection that writes exactly the bytes it is given, piece by piece.
class RawConnection {
public:
    explicit RawConnection(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    void write(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(5000)) {
        }
    }
    // The next answer; status 0 when none came within the time.
    Answered next(int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                Answered answer;
                answer.head = m_received.left(headEnd);
                answer.status = answer.head.mid(9, 3).toInt();
                qsizetype length = 0;
                for (const QByteArray &line : answer.head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (m_received.size() >= headEnd + 4 + length) {
                    answer.body = m_received.mid(headEnd + 4, length);
                    m_received.remove(0, headEnd + 4 + length);
                    return answer;
                }
            }
            if (!m_socket.waitForReadyRead(50) && m_socket.state() != QAbstractSocket::ConnectedState)
                break;
            m_received += m_socket.readAll();
        }
        return {};
    }
    // Whether the service closes the connection within the time, with nothing more sent on it.
    bool closedWithNothingMore(int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
            m_socket.waitForReadyRead(50);
            m_received += m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState && m_received.isEmpty();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

class HttpFramingTest : public ServiceTest {};

TEST_P(HttpFramingTest, SplitAndPipelinedRequestsAreEachAnsweredInTheirOrder)
{
    const Account owner = account(QStringLiteral("framer"));
    const QByteArray token = owner.token.toLatin1();
    const QByteArray health = "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n";
    const QByteArray zones = "POST /v1/private/zones/list HTTP/1.1\r\nHost: t\r\nAuthorization: Bearer " + token
        + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    const QByteArray current = "GET /v1/accounts/current HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n";
    const qsizetype zonesHead = zones.indexOf("\r\n\r\n") + 4;
    auto bytewise = [](const QByteArray &bytes) {
        QList<QByteArray> pieces;
        for (char c : bytes)
            pieces.append(QByteArray(1, c));
        return pieces;
    };
    const struct {
        const char *name;
        QList<QByteArray> pieces;  // written one after another, each on its own
        QList<const char *> answers;  // what each answer's body holds, in order
    } cases[] = {
        {"one byte at a time", bytewise(zones), {"\"zones\""}},
        {"the head, then the body", {zones.left(zonesHead), zones.mid(zonesHead)}, {"\"zones\""}},
        {"cut inside the head and inside the body",
         {zones.left(10), zones.mid(10, zonesHead - 9), zones.mid(zonesHead + 1)}, {"\"zones\""}},
        {"three in one write", {health + zones + current}, {"\"ok\"", "\"zones\"", "\"framer\""}},
        {"one and a half, then the rest", {health + zones.left(zonesHead + 1), zones.mid(zonesHead + 1) + current},
         {"\"ok\"", "\"zones\"", "\"framer\""}},
        {"a line feed alone ends each line", {QByteArray(health).replace("\r\n", "\n") + current}, {"\"ok\"", "\"framer\""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(m_service->port());
        for (const QByteArray &piece : c.pieces) {
            connection.write(piece);
            if (c.pieces.size() < 10)
                QThread::msleep(20);  // so that each piece arrives on its own
        }
        for (const char *expected : c.answers) {
            const Answered answer = connection.next();
            EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
            EXPECT_TRUE(answer.body.contains(expected)) << expected << " in " << answer.body.toStdString();
        }
        // The connection goes on.
        connection.write(health);
        EXPECT_EQ(connection.next().status, 200);
    }
}

TEST_P(HttpFramingTest, ALastRequestOrOneThatCannotBeReadEndsTheConnectionAfterItsAnswer)
{
    const Account owner = account(QStringLiteral("closer"));
    const QByteArray token = owner.token.toLatin1();
    const QByteArray health = "GET /v1/health HTTP/1.1\r\n\r\n";
    const struct {
        const char *name;
        QByteArray bytes;  // written at once; a request behind the last one is never answered
        QList<int> statuses;
        bool closeHeader;  // the last answer says "Connection: close"
    } cases[] = {
        {"Connection: close", "GET /v1/accounts/current HTTP/1.1\r\nConnection: close\r\nAuthorization: Bearer " + token + "\r\n\r\n" + health,
         {200}, true},
        {"HTTP/1.0", "GET /v1/health HTTP/1.0\r\n\r\n" + health, {200}, true},
        {"a malformed head behind a good request", health + "NOT A REQUEST\r\n\r\n" + health, {200, 400}, true},
        {"a body in chunks", "POST /v1/private/zones/list HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n" + health,
         {400}, true},
        // Refused from its head alone: the body is never sent.
        {"a body over every limit", "PUT /v1/assets/0 HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\nContent-Length: 999999999999\r\n\r\n",
         {413}, true},
        {"a head that never ends", "GET /v1/health HTTP/1.1\r\nX-Long: " + QByteArray(70 * 1024, 'a'), {413}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(m_service->port());
        connection.write(c.bytes);
        Answered last;
        for (int status : c.statuses) {
            last = connection.next();
            EXPECT_EQ(last.status, status) << last.body.toStdString();
        }
        EXPECT_EQ(last.head.contains("\r\nConnection: close"), c.closeHeader) << last.head.toStdString();
        EXPECT_TRUE(connection.closedWithNothingMore());
    }
    // The service goes on serving other connections.
    EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/health")).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Engines, HttpFramingTest, ::testing::Values(EngineKind::Sqlite), engineName);

}  // namespace
}  // namespace rstest
