/*
 * Finds where a request's head ends and decodes it into an HttpRequestHead. requestHeadLength
 * comes first and measures the head, then decodeRequestHead gets exactly those bytes and walks
 * them line by line through Lines. The parsing works on views into the caller's buffer, while the
 * path and the authorization are copied out, so the result stays valid when that buffer is reused.
 */
#include "HttpRequestHead.h"

#include "platform/http/HttpSyntax.h"

#include <QUrl>

#include <optional>

namespace recordservice {

namespace {

using httpsyntax::isToken;
using httpsyntax::sameLetters;
using httpsyntax::trimmed;

ServiceError malformed(const QString &why)
{
    return makeError(ErrorCode::InvalidArguments, why);
}

// Lines of a head: each ends at a line feed, with or without a carriage return before it.
class Lines {
public:
    explicit Lines(QByteArrayView head) : m_head(head) {}
    // An empty line is returned as an empty view, whereas none means that no line feed is left;
    // decodeRequestHead relies on the difference. "a\r\nb" gives "a" and then none: the unfinished
    // "b" is not returned.
    std::optional<QByteArrayView> next()
    {
        const qsizetype end = m_head.indexOf('\n', m_at);
        if (end < 0)
            return std::nullopt;
        QByteArrayView line = m_head.sliced(m_at, end - m_at);
        if (line.endsWith('\r'))
            line.chop(1);
        m_at = end + 1;
        return line;
    }

private:
    QByteArrayView m_head;
    qsizetype m_at = 0;
};

// The comparison is case-sensitive, as HTTP methods are, so "get" becomes Other. Such a method is
// not refused here; the routes see it.
HttpMethod methodNamed(QByteArrayView name)
{
    if (name == "GET")
        return HttpMethod::Get;
    if (name == "POST")
        return HttpMethod::Post;
    if (name == "PUT")
        return HttpMethod::Put;
    return HttpMethod::Other;
}

// The path of a request target in origin form ("/v1/health?x") or absolute form
// ("http://host/v1/health"), percent-decoded as the routes compare it.
std::optional<QString> targetPath(QByteArrayView target)
{
    for (char c : target) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
        // control characters.
        if (uchar(c) <= ' ' || c == 0x7f)
            return std::nullopt;
    }
    if (!target.startsWith('/')) {
        const qsizetype scheme = target.indexOf("://");
        if (scheme <= 0 || !isToken(target.first(scheme)))
            return std::nullopt;
        const qsizetype path = target.indexOf('/', scheme + 3);
        target = path < 0 ? QByteArrayView("/") : target.sliced(path);
    }
    // The query and fragment are cut off before the percent-decoding, so an encoded '?' stays in
    // the path: "/a%3Fb?x" gives "/a?b".
    if (const qsizetype query = target.indexOf('?'); query >= 0)
        target.truncate(query);
    if (const qsizetype fragment = target.indexOf('#'); fragment >= 0)
        target.truncate(fragment);
    if (target.contains('%'))
        return QUrl::fromPercentEncoding(target.toByteArray());
    return QString::fromUtf8(target);
}

}  // namespace

ServiceError requestHeadTooLong()
{
    return makeError(ErrorCode::LimitExceeded,
                     QStringLiteral("the request's head is over %1 bytes").arg(kMaxRequestHeadBytes));
}

// In "GET / HTTP/1.1\r\n\r\n" the line feeds are at 15 and 17. The second follows '\r' at 16 and
// '\n' at 15, so the length is 18. A line feed at the very start cannot end a head.
qsizetype requestHeadLength(QByteArrayView bytes)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            return 0;
        // The empty line: "\n\n" or "\n\r\n". Empty lines before the request line belong to the head.
        if (end > 0 &&
            (bytes[end - 1] == '\n' || (bytes[end - 1] == '\r' && end > 1 && bytes[end - 2] == '\n')))
            return end + 1;
        from = end + 1;
    }
}

Outcome<HttpRequestHead> decodeRequestHead(QByteArrayView head)
{
    // HttpConnections looks up to 4 bytes past the limit, so a head can arrive here complete and
    // still be too long.
    if (head.size() > kMaxRequestHeadBytes)
        return requestHeadTooLong();
    Lines lines(head);
    std::optional<QByteArrayView> line = lines.next();
    // Empty lines before the request line are skipped, as HTTP asks of servers.
    for (int skipped = 0; line && line->isEmpty() && skipped < 4; ++skipped)
        line = lines.next();
    if (!line || line->isEmpty())
        return malformed(QStringLiteral("the request has no request line"));

    // Split at the first and the last space, so a space inside the target ends up in `target`,
    // where targetPath refuses it. Two spaces in a row with nothing between them mean an empty
    // target and fail here.
    const qsizetype firstSpace = line->indexOf(' ');
    const qsizetype lastSpace = line->lastIndexOf(' ');
    if (firstSpace <= 0 || lastSpace <= firstSpace + 1)
        return malformed(QStringLiteral("the request line is malformed"));
    const QByteArrayView methodName = line->first(firstSpace);
    const QByteArrayView target = line->sliced(firstSpace + 1, lastSpace - firstSpace - 1);
    const QByteArrayView version = line->sliced(lastSpace + 1);
    if (!isToken(methodName))
        return malformed(QStringLiteral("the request line is malformed"));
    HttpRequestHead decoded;
    decoded.method = methodNamed(methodName);
    const std::optional<QString> path = targetPath(target);
    if (!path)
        return malformed(QStringLiteral("the request's target is malformed"));
    decoded.path = *path;
    // The version sets the default for `keepAlive`; a Connection header below may still change it.
    if (version == "HTTP/1.1")
        decoded.keepAlive = true;
    else if (version == "HTTP/1.0")
        decoded.keepAlive = false;
    else
        return malformed(QStringLiteral("only HTTP/1.1 and HTTP/1.0 are served"));

    bool lengthSeen = false;
    bool authorizationSeen = false;
    bool closeAsked = false;
    int headerLines = 0;
    // Stops at the empty line or when the lines run out; after the loop a null `line` tells the
    // second case from the first.
    for (line = lines.next(); line && !line->isEmpty(); line = lines.next()) {
        if (++headerLines > kMaxRequestHeaderLines)
            return makeError(
                ErrorCode::LimitExceeded,
                QStringLiteral("the request has over %1 header lines").arg(kMaxRequestHeaderLines));
        if (line->front() == ' ' || line->front() == '\t')
            return malformed(QStringLiteral("a header is folded over several lines"));
        const qsizetype colon = line->indexOf(':');
        // A position of -1 means there is no colon, and 0 an empty name.
        if (colon <= 0 || !isToken(line->first(colon)))
            return malformed(QStringLiteral("a header line is malformed"));
        const QByteArrayView name = line->first(colon);
        const QByteArrayView value = trimmed(line->sliced(colon + 1));
        if (sameLetters(name, "content-length")) {
            const std::optional<qint64> length = httpsyntax::decimalLength(value, 18);
            if (!length)
                return malformed(QStringLiteral("the Content-Length is not a number"));
            // `lengthSeen` is needed because `contentLength` starts at 0: without it a first
            // length of 5 would seem to contradict an earlier one. The same number stated again
            // passes.
            if (lengthSeen && *length != decoded.contentLength)
                return malformed(QStringLiteral("the request states two lengths"));
            lengthSeen = true;
            decoded.contentLength = *length;
        } else if (sameLetters(name, "transfer-encoding")) {
            // Refused even when a Content-Length is present too, so the body's end is never open
            // to two readings.
            return malformed(QStringLiteral(
                "request bodies are read by their Content-Length; a body in chunks is not accepted"));
        } else if (sameLetters(name, "authorization")) {
            if (authorizationSeen)
                return malformed(QStringLiteral("the request has two Authorization headers"));
            authorizationSeen = true;
            decoded.authorization = value.toByteArray();
        } else if (sameLetters(name, "connection")) {
            // "close" wins over "keep-alive" wherever it stands.
            if (httpsyntax::listNames(value, "close"))
                closeAsked = true;
            else if (httpsyntax::listNames(value, "keep-alive"))
                decoded.keepAlive = true;
        } else if (sameLetters(name, "upgrade")) {
            decoded.upgradeToWebSocket = sameLetters(value, "websocket");
        }
    }
    if (!line)
        return malformed(QStringLiteral("the request's head is incomplete"));
    // Applied after the loop, because a later Connection line with "keep-alive" would set the flag
    // again.
    if (closeAsked)
        decoded.keepAlive = false;
    return decoded;
}

}  // namespace recordservice
