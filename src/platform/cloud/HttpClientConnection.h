#pragma once

#include "platform/cloud/HttpAnswerReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace cloud {

// What became of one request sent over HTTP.
struct HttpOutcome {
    enum class Kind {
        Answered,  // a whole answer: `status`, `contentType`, `body`
        NoAnswer,  // refused, reset, closed early, malformed, or no progress in time: `error`
        TooLong,   // the body is over the request's limit (read no further)
    };
    Kind kind = Kind::NoAnswer;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QString error;
};

// One request on its way: its message, the limit of its answer's body, and who is told.
struct HttpExchange {
    QByteArray message;
    QByteArray largeBody;  // a body too long to copy into `message`, written after it
    qint64 bodyLimit = 0;
    std::chrono::milliseconds stallTimeout{60'000};
    std::function<void(HttpOutcome)> done;
    // Set by the pool.
    QString hostKey;
    class HttpClientConnection *connection = nullptr;
    bool resent = false;
};

// A request: its line, Host, Authorization and Content-Type (when given) and Content-Length (when the
// method carries a body), then the body, in `message` when short, else apart in `largeBody`.
void setHttpRequest(HttpExchange &exchange, QByteArrayView method, QByteArrayView target, QByteArrayView host,
                    QByteArrayView authorization, QByteArrayView contentType, const QByteArray &body, bool hasBody);

// One keep-alive connection to a host, carrying one request at a time. It lives on the thread that made
// it, and tells its owner of every end through `Ended`, once per request and once when it closes idle.
class HttpClientConnection final : public QObject {
public:
    struct Ending {
        std::shared_ptr<HttpExchange> exchange;  // null: the connection closed while idle
        std::optional<HttpOutcome> outcome;      // empty: the request may be sent again (see `resendable`)
        bool reusable = false;                   // the connection can carry another request
    };
    using Ended = std::function<void(HttpClientConnection &, Ending)>;

    HttpClientConnection(const QString &host, quint16 port, Ended onEnded, QObject *parent);
    ~HttpClientConnection() override;

    // Sends the request as soon as the connection is up; nothing else may be on it.
    void start(std::shared_ptr<HttpExchange> exchange);
    // Closes the connection at once, telling no one (a cancelled request's, or the pool's own).
    void abandon();

    bool isIdle() const { return !m_exchange && !m_closed && m_connected; }
    bool isClosed() const { return m_closed; }

private:
    void send();
    void readAnswer();
    void ended(const QString &why);
    void stalled();
    // The whole answer the reader holds, its body taken.
    HttpOutcome answered();
    void finishExchange(std::optional<HttpOutcome> outcome, bool reusable);
    void close();

    QTcpSocket *m_socket;
    Ended m_ended;
    QTimer m_stall;
    std::shared_ptr<HttpExchange> m_exchange;
    std::optional<HttpAnswerReader> m_reader;
    bool m_connected = false;
    bool m_closed = false;
    int m_served = 0;  // answers this connection carried
};

}  // namespace cloud
