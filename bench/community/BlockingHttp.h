#pragma once

#include <QByteArray>

namespace communitybench {

// The leanest client a user's program could time a request with: one blocking loopback socket with
// Nagle's algorithm off, each request written in one send() and its answer read with recv() until
// its Content-Length is in. Nothing is parsed beyond the head's length; no event loop, no buffering
// layer.
class BlockingHttp {
public:
    explicit BlockingHttp(quint16 port);
    ~BlockingHttp();
    BlockingHttp(const BlockingHttp &) = delete;
    BlockingHttp &operator=(const BlockingHttp &) = delete;

    bool connected() const { return m_socket >= 0; }
    // Sends the bytes of a whole request and returns the answer's status (0 when none came); its
    // body is in `body`.
    int exchange(const QByteArray &request, QByteArray &body);
    // A POST of `json` to `path` with the session's bearer token, as the service's clients send it.
    static QByteArray post(const QByteArray &path, const QByteArray &json, const QByteArray &token);
    static QByteArray get(const QByteArray &path);

private:
    int m_socket = -1;
    QByteArray m_buffer;
};

}  // namespace communitybench
