#pragma once

#include "ServiceError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace recordservice {

enum class HttpMethod { Other, Get, Post, Put };

// What the service reads of an HTTP/1.1 request's head (its request line and headers): the method,
// the target's path, the one header a route reads, the body's length and what becomes of the
// connection afterwards.
struct HttpRequestHead {
    HttpMethod method = HttpMethod::Other;
    QString path;  // percent-decoded, without the query
    QByteArray authorization;
    qint64 contentLength = 0;
    bool keepAlive = true;  // false: the connection closes once this request is answered
    bool upgradeToWebSocket = false;
};

// A head longer than this is refused (the limit of common HTTP servers); the service's own heads
// stay under one kilobyte.
inline constexpr qsizetype kMaxRequestHeadBytes = 64 * 1024;
inline constexpr int kMaxRequestHeaderLines = 100;

// The refusal of a head over kMaxRequestHeadBytes (code 27), whether it was measured whole or is still
// arriving.
ServiceError requestHeadTooLong();

// The length of the head at the start of `bytes`, up to and including its empty line; 0 while the
// empty line has not arrived.
qsizetype requestHeadLength(QByteArrayView bytes);

// Decodes a whole head (as measured by requestHeadLength). A head the service cannot read with
// certainty is refused (code 12) rather than guessed at: a malformed request line or header line, an
// HTTP version other than 1.0 and 1.1, a body length that is not a number or is stated twice, a body
// sent in chunks (the service reads only bodies of a stated length; without one a request has none),
// a header folded over several lines, two Authorization headers. A head over the limits is refused
// with code 27.
Outcome<HttpRequestHead> decodeRequestHead(QByteArrayView head);

}  // namespace recordservice
