// Request heads as the service reads them: where a head ends, what it carries, and which heads are
// refused rather than guessed at.
#include "HttpRequestHead.h"

#include <gtest/gtest.h>

namespace {

using recordservice::decodeRequestHead;
using recordservice::ErrorCode;
using recordservice::HttpMethod;
using recordservice::kMaxRequestHeadBytes;
using recordservice::requestHeadLength;

// A result of 0 means the head has not fully arrived, so more bytes are needed; a positive result
// counts the bytes up to and including the empty line. In the first row 16 bytes of request line,
// 9 of Host and 2 of the empty line make 27, and the body behind them is not counted.
TEST(HttpRequestHeadTest, TheHeadEndsAtItsFirstEmptyLine)
{
    // The row cut inside the empty line stops at its carriage return and must give 0: if the head
    // were taken as ended there, the line feed still to come would be read as the first byte of
    // what follows.
    const struct {
        const char *name;
        QByteArray bytes;
        qsizetype length;
    } cases[] = {
        {"with a body behind it", "GET / HTTP/1.1\r\nHost: a\r\n\r\nbody", 27},
        {"two heads", "GET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\n", 18},
        {"line feeds alone", "GET / HTTP/1.1\nHost: a\n\nrest", 24},
        {"not all here", "GET / HTTP/1.1\r\nHost: a\r\n", 0},
        {"cut inside the empty line", "GET / HTTP/1.1\r\nHost: a\r\n\r", 0},
        {"a carriage return alone is no line end", "GET / HTTP/1.1\r\r\r\r", 0},
        {"nothing", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(requestHeadLength(c.bytes), c.length);
    }
}

// Every row here must decode. What a head does not mention gets a default: an empty authorization,
// a length of 0 and no upgrade.
TEST(HttpRequestHeadTest, AHeadCarriesItsMethodPathTokenLengthAndConnection)
{
    const struct {
        const char *name;
        QByteArray head;
        // A well-formed method without a value of its own, such as DELETE, still decodes, as
        // Other, whereas one with a character no token may hold, such as G(T in the next test, is
        // refused.
        HttpMethod method;
        // The query is cut off and the escapes are decoded, so %61b%2Fc arrives as ab/c: in the
        // decoded path an escaped slash can no longer be told from a plain one.
        const char *path;
        // The header's whole value with the Bearer scheme still in front, trimmed of spaces and
        // tabs at its ends.
        const char *authorization;
        qint64 length;
        // HTTP/1.1 starts from true and HTTP/1.0 from false. The options of the Connection headers
        // can change that, in any letter case, and close beats keep-alive even when a later line
        // asks for keep-alive again.
        bool keepAlive;
        bool upgrade;
    } cases[] = {
        {"a post with a token", "POST /v1/community/feed HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer abc\r\nContent-Length: 18\r\n\r\n",
         HttpMethod::Post, "/v1/community/feed", "Bearer abc", 18, true, false},
        {"names in any case, values trimmed", "PUT /v1/assets/ab HTTP/1.1\r\ncontent-LENGTH:  7 \r\nAUTHORIZATION:\tBearer t \r\n\r\n",
         HttpMethod::Put, "/v1/assets/ab", "Bearer t", 7, true, false},
        {"no length: no body", "GET /v1/health HTTP/1.1\r\n\r\n", HttpMethod::Get, "/v1/health", "", 0, true, false},
        {"the query is not part of the path", "GET /v1/health?x=1#y HTTP/1.1\r\n\r\n", HttpMethod::Get, "/v1/health", "", 0, true, false},
        {"percent escapes decoded", "GET /v1/assets/%61b%2Fc HTTP/1.1\r\n\r\n", HttpMethod::Get, "/v1/assets/ab/c", "", 0, true, false},
        {"absolute form", "GET http://127.0.0.1:8470/v1/health HTTP/1.1\r\n\r\n", HttpMethod::Get, "/v1/health", "", 0, true, false},
        {"absolute form without a path", "GET http://127.0.0.1:8470 HTTP/1.1\r\n\r\n", HttpMethod::Get, "/", "", 0, true, false},
        {"a method the routes do not know", "DELETE /v1/health HTTP/1.1\r\n\r\n", HttpMethod::Other, "/v1/health", "", 0, true, false},
        {"close asked", "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", HttpMethod::Get, "/", "", 0, false, false},
        {"close wins wherever it stands", "GET / HTTP/1.1\r\nConnection: Keep-Alive, Close\r\nConnection: keep-alive\r\n\r\n",
         HttpMethod::Get, "/", "", 0, false, false},
        {"HTTP/1.0 closes", "GET / HTTP/1.0\r\n\r\n", HttpMethod::Get, "/", "", 0, false, false},
        {"HTTP/1.0 kept alive when asked", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", HttpMethod::Get, "/", "", 0, true, false},
        {"the same length twice", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\n", HttpMethod::Post, "/", "", 3, true, false},
        {"an upgrade", "GET /v1/push HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: WebSocket\r\n\r\n", HttpMethod::Get, "/v1/push", "", 0, true, true},
        {"empty lines before the request line", "\r\n\r\nGET / HTTP/1.1\r\n\r\n", HttpMethod::Get, "/", "", 0, true, false},
        {"line feeds alone", "GET / HTTP/1.1\nContent-Length: 2\n\n", HttpMethod::Get, "/", "", 2, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto head = decodeRequestHead(c.head);
        // This must be an ASSERT because the checks below dereference head, which holds no value
        // after a refusal. It also ends the test, so the rows after a failing one are not run.
        ASSERT_TRUE(head) << head.error().reason.toStdString();
        EXPECT_EQ(head->method, c.method);
        EXPECT_EQ(head->path, QString::fromUtf8(c.path));
        EXPECT_EQ(head->authorization, QByteArray(c.authorization));
        EXPECT_EQ(head->contentLength, c.length);
        EXPECT_EQ(head->keepAlive, c.keepAlive);
        EXPECT_EQ(head->upgradeToWebSocket, c.upgrade);
    }
}

// Lengths get the most rows because a misread length moves the point where the next request on the
// connection begins. Two equal lengths are accepted in the test above, but 3 and 4 together are
// refused, since nothing tells which is right. The 19 nines are more than a qint64 can hold (at
// most 9223372036854775807).
TEST(HttpRequestHeadTest, HeadsThatCannotBeReadWithCertaintyAreRefused)
{
    // The head has 101 header lines, one over the limit. At 8 bytes a line it comes to just 826
    // bytes, so the row is about the count of lines and not their size.
    QByteArray manyLines = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 101; ++i)
        manyLines += "X-A: b\r\n";
    manyLines += "\r\n";
    // The value alone fills the size limit, and the request line, the name and the line ends put
    // the head 25 bytes over it. It has a single header line, so the line count plays no part.
    QByteArray longHead = "GET / HTTP/1.1\r\nX-A: " + QByteArray(kMaxRequestHeadBytes, 'a') + "\r\n\r\n";
    const struct {
        const char *name;
        QByteArray head;
        // Keeps a head that cannot be read apart from one that is too big; the framing tests see
        // the two as status 400 and 413.
        ErrorCode code;
    } cases[] = {
        {"no request line", "\r\n", ErrorCode::InvalidArguments},
        {"two words", "GET /\r\n\r\n", ErrorCode::InvalidArguments},
        {"no target", "GET  HTTP/1.1\r\n\r\n", ErrorCode::InvalidArguments},
        {"a space inside the target", "GET /a b HTTP/1.1\r\n\r\n", ErrorCode::InvalidArguments},
        {"a target of no form", "GET v1/health HTTP/1.1\r\n\r\n", ErrorCode::InvalidArguments},
        {"another version", "GET / HTTP/2.0\r\n\r\n", ErrorCode::InvalidArguments},
        {"a method that is no token", "G(T / HTTP/1.1\r\n\r\n", ErrorCode::InvalidArguments},
        {"a length with a sign", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", ErrorCode::InvalidArguments},
        {"a length that is a list", "POST / HTTP/1.1\r\nContent-Length: 3, 3\r\n\r\n", ErrorCode::InvalidArguments},
        {"a length too long to be one", "POST / HTTP/1.1\r\nContent-Length: 9999999999999999999\r\n\r\n", ErrorCode::InvalidArguments},
        {"an empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", ErrorCode::InvalidArguments},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n", ErrorCode::InvalidArguments},
        {"a body in chunks", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", ErrorCode::InvalidArguments},
        {"a folded header", "GET / HTTP/1.1\r\nX-A: b\r\n c\r\n\r\n", ErrorCode::InvalidArguments},
        {"a space before the colon", "GET / HTTP/1.1\r\nContent-Length : 3\r\n\r\n", ErrorCode::InvalidArguments},
        {"a line without a colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", ErrorCode::InvalidArguments},
        {"two tokens", "GET / HTTP/1.1\r\nAuthorization: Bearer a\r\nAuthorization: Bearer b\r\n\r\n", ErrorCode::InvalidArguments},
        {"no empty line", "GET / HTTP/1.1\r\nHost: a\r\n", ErrorCode::InvalidArguments},
        {"over 100 header lines", manyLines, ErrorCode::LimitExceeded},
        {"over the size of a head", longHead, ErrorCode::LimitExceeded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto head = decodeRequestHead(c.head);
        ASSERT_FALSE(head);
        EXPECT_EQ(head.error().code, c.code) << head.error().reason.toStdString();
    }
}

}  // namespace
