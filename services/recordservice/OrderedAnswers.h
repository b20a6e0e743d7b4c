#pragma once

#include "Answer.h"
#include "IncomingRequest.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <deque>
#include <functional>

class QTcpSocket;

namespace recordservice {

// Answers each connection's requests in the order it sent them (HTTP/1.1 asks it of pipelined
// requests), while slow work runs on a bounded pool of worker threads. A connection waiting on slow
// work holds up only its own later requests, which wait their turn unread by the store; every other
// connection is served meanwhile.
class OrderedAnswers : public QObject {
    Q_OBJECT
public:
    // `answer` makes a request's answer; `render` turns its reply into the bytes sent, the head and
    // the body (and may log it). Both run on this object's thread.
    using Handler = std::function<Answer(const IncomingRequest &)>;
    struct Rendered {
        QByteArray head;
        QByteArray body;  // sent as it is, not copied behind the head
    };
    using Render = std::function<Rendered(const IncomingRequest &, const Outcome<Reply> &)>;
    // Asked of every answer once it is made: true when it must wait before it goes out (what it read
    // or wrote is not on disk yet), and then `release` is called on this object's thread when it may.
    using Hold = std::function<bool(std::function<void()> release)>;
    OrderedAnswers(int workerThreads, Handler answer, Render render, Hold hold = {}, QObject *parent = nullptr);
    // Waits for the slow work in flight; what would have finished it is dropped.
    ~OrderedAnswers() override;

    void receive(QTcpSocket *socket, IncomingRequest request);
    int slowWorkInFlight() const { return m_inFlight; }
    // Whether the connection has a request not answered yet (its answer is being made or held, or
    // it waits behind one that is).
    bool hasUnsent(QTcpSocket *socket) const;
    // Calls `done` once no slow work is in flight and no connection has a request waiting behind
    // it (at once when there is none).
    void whenIdle(std::function<void()> done);
    // Writes out what every connection still has to send (answers are otherwise sent by the event
    // loop, which may be about to end); waits at most `timeoutMs` for each.
    void flush(int timeoutMs);

signals:
    // A client connection, as numbered in its requests' `connection`, is gone.
    void connectionClosed(quint64 connection);

private:
    struct Connection {
        quint64 serial = 0;
        QPointer<QTcpSocket> socket;
        std::deque<IncomingRequest> waiting;
        bool busy = false;  // slow work of its first request is in flight, or its answer is held
    };
    // Answers the connection's waiting requests until one needs slow work or none is left.
    void drain(QTcpSocket *socket);
    void finished(QTcpSocket *socket, quint64 serial, const IncomingRequest &request, const Finish &finish);
    // Sends the answer, or holds it (and the connection's later answers) until `m_hold` lets it go.
    // Returns whether it was sent.
    bool deliver(QTcpSocket *socket, quint64 serial, const IncomingRequest &request, const Outcome<Reply> &reply);
    void checkIdle();
    // Writes the answer; the connection is closed once it has gone out when `closeAfter`.
    static void send(QTcpSocket *socket, const Rendered &rendered, bool closeAfter);

    Handler m_answer;
    Render m_render;
    Hold m_hold;
    QThreadPool m_workers;
    QHash<QTcpSocket *, Connection> m_connections;
    quint64 m_nextSerial = 1;
    int m_inFlight = 0;
    std::vector<std::function<void()>> m_idleWaiters;
};

}  // namespace recordservice
