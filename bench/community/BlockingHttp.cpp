/*
 * A minimal HTTP client over one loopback connection, opened by the constructor and used again by
 * each exchange. post and get only build a request's bytes; exchange sends them, blocks until the
 * whole reply is in and returns its status, or 0 when the connection fails. The end of a body is
 * known from Content-Length alone. Replies are gathered in one shared buffer, so exchanges must
 * follow one another.
 */
#include "BlockingHttp.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace communitybench {

namespace {

// The value of Content-Length in a head (its lines without the final blank one), -1 when absent.
qint64 contentLength(QByteArrayView head)
{
    static constexpr QByteArrayView name = "content-length:";
    for (qsizetype start = 0; start < head.size();) {
        qsizetype end = head.indexOf('\n', start);
        if (end < 0)
            end = head.size();
        const QByteArrayView line = head.sliced(start, end - start);
        // Header names are matched without regard to case; trimming takes off the carriage return
        // left at the line's end.
        if (line.size() > name.size() && line.first(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(name.size()).trimmed().toLongLong();
        start = end + 1;
    }
    return -1;
}

}  // namespace

BlockingHttp::BlockingHttp(quint16 port)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(m_socket);
        // Marks the object as unconnected: exchange then returns 0 and the destructor does not
        // close the descriptor again.
        m_socket = -1;
    }
    m_buffer.reserve(64 * 1024);
}

BlockingHttp::~BlockingHttp()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

int BlockingHttp::exchange(const QByteArray &request, QByteArray &body)
{
    if (m_socket < 0)
        return 0;
    for (qsizetype sent = 0; sent < request.size();) {
        // send may take just part of the request, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into an error instead of a signal that ends the process.
        const ssize_t wrote = ::send(m_socket, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return 0;
        sent += wrote;
    }
    m_buffer.resize(0);
    qsizetype headEnd = -1;
    qint64 length = -1;
    for (;;) {
        if (headEnd < 0 && (headEnd = m_buffer.indexOf("\r\n\r\n")) >= 0)
            length = contentLength(QByteArrayView(m_buffer).first(headEnd));
        // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes and a length of 20 need 124
        // bytes.
        if (headEnd >= 0 && length >= 0 && m_buffer.size() >= headEnd + 4 + length)
            break;
        const qsizetype had = m_buffer.size();
        // Keeps at least 16 KiB free for each read: with 50000 of 65536 bytes used, 15536 are
        // left, so the buffer doubles.
        if (m_buffer.capacity() - had < 16 * 1024)
            m_buffer.reserve(m_buffer.capacity() * 2);
        m_buffer.resize(m_buffer.capacity());
        const ssize_t got = ::recv(m_socket, m_buffer.data() + had, size_t(m_buffer.size() - had), 0);
        if (got < 0 && errno == EINTR) {
            m_buffer.resize(had);
            continue;
        }
        if (got <= 0)
            return 0;
        // Cuts the buffer back to the bytes received; the searches above must not see the unfilled
        // rest.
        m_buffer.resize(had + got);
    }
    body = m_buffer.mid(headEnd + 4, length);
    const qsizetype space = m_buffer.indexOf(' ');
    // "HTTP/1.1 200 OK" has its first space at 8, so the three characters from 9 give 200.
    return space > 0 ? QByteArrayView(m_buffer).sliced(space + 1, 3).toInt() : 0;
}

QByteArray BlockingHttp::post(const QByteArray &path, const QByteArray &json, const QByteArray &token)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nAuthorization: Bearer " + token
        + "\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}

QByteArray BlockingHttp::get(const QByteArray &path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

}  // namespace communitybench
