/*
 * Writes one request at a time to a TCP socket, feeds what comes back to an answer reader, and
 * reports the end through the owner's callback. start() stores the exchange, and send() runs from
 * there or from the connected handler, whichever comes second. Incoming bytes, a stall, an error
 * or a disconnect then lead to finishExchange(), which clears the exchange before it calls the
 * owner. Once close() has run, the socket's signals are cut and m_closed turns away late calls.
 */
#include "platform/cloud/HttpClientConnection.h"

#include "platform/foundation/SyncTimeline.h"

#include <QTcpSocket>

namespace cloud {

namespace {

// A body up to this is copied behind its head, so the request leaves in one write.
constexpr qsizetype kShortBodyBytes = 64 * 1024;

}  // namespace

void setHttpRequest(HttpExchange &exchange, QByteArrayView method, QByteArrayView target, QByteArrayView host,
                    QByteArrayView authorization, QByteArrayView contentType, const QByteArray &body, bool hasBody)
{
    // A body of exactly 65536 bytes is still copied; one byte more and it goes to largeBody.
    const bool shortBody = body.size() <= kShortBodyBytes;
    QByteArray &message = exchange.message;
    message.clear();
    message.reserve(160 + target.size() + host.size() + authorization.size() + (shortBody ? body.size() : 0));
    message.append(method).append(' ').append(target).append(" HTTP/1.1\r\nHost: ").append(host).append("\r\n");
    if (!authorization.isEmpty())
        message.append("Authorization: ").append(authorization).append("\r\n");
    if (!contentType.isEmpty())
        message.append("Content-Type: ").append(contentType).append("\r\n");
    // With hasBody set, an empty body still states "Content-Length: 0"; a body that is not empty
    // states its length either way.
    if (hasBody || !body.isEmpty())
        message.append("Content-Length: ").append(QByteArray::number(body.size())).append("\r\n");
    message.append("\r\n");
    if (shortBody) {
        message.append(body);
        // An exchange filled a second time must not send its earlier large body after the new
        // message.
        exchange.largeBody.clear();
    } else {
        exchange.largeBody = body;
    }
}

HttpClientConnection::HttpClientConnection(const QString &host, quint16 port, Ended onEnded, QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_ended(std::move(onEnded))
{
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &HttpClientConnection::stalled);
    // If start() came before the connection was up, its exchange has been waiting in m_exchange
    // for this moment.
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connected = true;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (m_exchange)
            send();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpClientConnection::readAnswer);
    // Restarts the timer with the interval start() gave it, so a long upload fails only when it
    // stops moving, not for its total time.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_exchange)
            m_stall.start();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { ended(m_socket->errorString()); });
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { ended(QStringLiteral("The service closed the connection.")); });
    // Comes last, so that the handlers are in place before the socket has anything to signal.
    m_socket->connectToHost(host, port);
}

HttpClientConnection::~HttpClientConnection()
{
    // The socket's own end while it goes tells no one.
    m_socket->disconnect(this);
}

void HttpClientConnection::start(std::shared_ptr<HttpExchange> exchange)
{
    m_exchange = std::move(exchange);
    m_exchange->connection = this;
    m_reader.emplace(m_exchange->bodyLimit);
    // Runs from here rather than from send(), so time spent connecting counts as well.
    m_stall.start(m_exchange->stallTimeout);
    if (m_connected)
        send();
}

void HttpClientConnection::abandon()
{
    // The exchange is shared and can outlive this connection, so it must not keep a pointer to it.
    if (m_exchange)
        m_exchange->connection = nullptr;
    m_exchange.reset();
    close();
}

void HttpClientConnection::close()
{
    m_closed = true;
    m_connected = false;
    m_stall.stop();
    // Cut before abort(), whose disconnected signal would otherwise lead back into ended().
    m_socket->disconnect(this);
    m_socket->abort();
}

void HttpClientConnection::send()
{
    m_socket->write(m_exchange->message);
    if (!m_exchange->largeBody.isEmpty())
        m_socket->write(m_exchange->largeBody);
    // Out now rather than at the loop's next turn.
    m_socket->flush();
    foundation::markSyncStep("http.sent");
}

void HttpClientConnection::readAnswer()
{
    if (m_closed)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (!m_exchange) {
        // Nothing was asked: an idle connection the service wrote on cannot be trusted with a request.
        close();
        m_ended(*this, {});
        return;
    }
    m_stall.start();
    switch (m_reader->feed(bytes)) {
    case HttpAnswerReader::State::Reading:
        return;
    case HttpAnswerReader::State::Complete: {
        foundation::markSyncStep("http.answered");
        // Worked out while the reader still holds the answer, since finishExchange() resets it.
        const bool reusable = m_reader->keepsConnection() && !m_reader->surplus() &&
                              m_socket->state() == QAbstractSocket::ConnectedState;
        // Counted before the owner is told: its callback may start the next request, and ended()
        // consults this count for that one.
        ++m_served;
        finishExchange(answered(), reusable);
        return;
    }
    case HttpAnswerReader::State::Failed: {
        HttpOutcome outcome;
        outcome.kind = m_reader->failure() == HttpAnswerReader::Failure::TooLong ? HttpOutcome::Kind::TooLong
                                                                                  : HttpOutcome::Kind::NoAnswer;
        outcome.error = m_reader->failureText();
        finishExchange(std::move(outcome), false);
        return;
    }
    }
}

HttpOutcome HttpClientConnection::answered()
{
    return {HttpOutcome::Kind::Answered, m_reader->status(), m_reader->contentType(), m_reader->takeBody(), {}};
}

void HttpClientConnection::ended(const QString &why)
{
    if (m_closed)
        return;
    // What came before the end is the answer's, maybe all of it.
    if (m_socket->bytesAvailable() > 0)
        readAnswer();
    // readAnswer() may just have finished the exchange and closed the connection; the owner must
    // not be told twice.
    if (m_closed)
        return;
    if (!m_exchange) {
        close();
        m_ended(*this, {});
        return;
    }
    // A body framed by the connection's end becomes complete only here.
    const HttpAnswerReader::State state = m_reader->finish();
    if (state == HttpAnswerReader::State::Complete) {
        finishExchange(answered(), false);
        return;
    }
    // A connection that had carried answers before and ended before any byte of this one was most
    // likely closed by the service while idle: the request may go again, once, on a new connection.
    if (m_served > 0 && !m_reader->hasStarted() && !m_exchange->resent) {
        // An empty outcome is what asks the owner to send the exchange again.
        finishExchange(std::nullopt, false);
        return;
    }
    HttpOutcome outcome;
    outcome.error = m_reader->hasStarted() ? m_reader->failureText() : why;
    finishExchange(std::move(outcome), false);
}

void HttpClientConnection::stalled()
{
    if (!m_exchange || m_closed)
        return;
    HttpOutcome outcome;
    outcome.error = QStringLiteral("The service did not answer in time.");
    finishExchange(std::move(outcome), false);
}

void HttpClientConnection::finishExchange(std::optional<HttpOutcome> outcome, bool reusable)
{
    // Moved out first, so that a reusable connection already counts as idle when the callback
    // looks for one.
    std::shared_ptr<HttpExchange> exchange = std::move(m_exchange);
    exchange->connection = nullptr;
    m_reader.reset();
    m_stall.stop();
    if (!reusable)
        close();
    // Nothing of this object is touched after the call: the owner may have started another
    // exchange on it.
    m_ended(*this, {std::move(exchange), std::move(outcome), reusable});
}

}  // namespace cloud
