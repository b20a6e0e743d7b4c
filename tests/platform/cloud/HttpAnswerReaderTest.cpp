// An answer reads the same whether its bytes come at once or one by one; a head or body that cannot be
// read with certainty is refused, and limits hold before the bytes beyond them arrive.
#include "platform/cloud/HttpAnswerReader.h"

#include <gtest/gtest.h>

namespace {

using cloud::HttpAnswerReader;
using State = HttpAnswerReader::State;
using Failure = HttpAnswerReader::Failure;

// The reader's end state, copied out field by field because the reader itself is local to
// readAnswer and gone when it returns.
struct Read {
    State state;
    Failure failure;
    int status;
    QByteArray body;
    // What keepsConnection() says: false after Connection: close, after HTTP/1.0 and after a body
    // that the close ended.
    bool keeps;
    // Set when bytes follow the end of the answer; pieces hide it, since readAnswer stops feeding
    // once the state has left Reading.
    bool surplus;
};

// Feeds `bytes` in pieces of `piece` bytes (0: all at once), then tells of the connection's end when
// `closed`.
Read readAnswer(QByteArrayView bytes, qsizetype piece, bool closed, qint64 limit = 1 << 20)
{
    // The limit counts body bytes: 1048576 by default, far above the bodies of the reading test,
    // while the refusal test passes 1024 to reach it with short data.
    HttpAnswerReader reader(limit);
    if (piece == 0) {
        reader.feed(bytes);
    } else {
        // A step of 0 would not advance, hence the separate branch above. The last piece may be
        // short, and sliced() must not be asked for more than is there: 10 bytes in pieces of 7 go
        // as 7 and then min(7, 3) = 3. Leaving the loop when the state changes means a refusal has
        // to come from the bytes fed so far.
        for (qsizetype at = 0; at < bytes.size() && reader.state() == State::Reading; at += piece)
            reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    }
    // Told after the last byte, as a socket would do it. Without it an answer with neither length
    // nor chunks stays in Reading, because nothing in its bytes marks the end.
    if (closed)
        reader.finish();
    return {reader.state(), reader.failure(), reader.status(), reader.body(), reader.keepsConnection(), reader.surplus()};
}

// Builds long input from a short line, so that a case shows its size as a count instead of a wall
// of text.
QByteArray repeated(const char *line, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

TEST(HttpAnswerReaderTest, ReadsAnswersWholeOrInAnyPieces)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        // True for one case alone, the body that ends with the connection; the others must be
        // complete from their bytes, without finish().
        bool closed;  // the connection ends after the bytes
        int status;
        QByteArray body;
        bool keeps;
    };
    // Chunk sizes are hexadecimal: in the Wikipedia case 4 takes "Wiki", 5 takes "pedia" and E
    // takes 14 bytes, whose own CR LF pairs are data and not chunk ends; 1A takes 26. The 204 case
    // states a length of 5 but sends no body, so a reader that waited for those bytes would stay
    // in Reading and fail the case.
    const Case cases[] = {
        {"a length", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{\"a\":1}", false, 200,
         "{\"a\":1}", true},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, 200, "ok", true},
        {"no reason phrase", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", false, 404, "", true},
        {"a length said twice alike", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nok", false, 200,
         "ok", true},
        {"chunks with extensions and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\nWiki\r\n5 \r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n0\r\n"
         "Checksum: 1\r\n\r\n",
         false, 200, "Wikipedia in\r\n\r\nchunks.", true},
        {"upper-case chunk sizes", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n1A\r\n" + repeated("z", 26) + "\r\n0\r\n\r\n",
         false, 200, repeated("z", 26), true},
        {"interim answers first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx",
         false, 201, "x", true},
        {"Connection: close", "HTTP/1.1 200 OK\r\nConnection: keep-alive, Close\r\nContent-Length: 1\r\n\r\nx", false, 200, "x", false},
        {"HTTP/1.0 closes", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", false, 200, "x", false},
        {"a body ended by the close", "HTTP/1.1 200 OK\r\n\r\nuntil the end", true, 200, "until the end", false},
        {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", false, 204, "", true},
        {"a redirect is an answer", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 3\r\n\r\nbye", false, 302, "bye", true},
    };
    for (const Case &c : cases) {
        // Pieces of 1 put a cut between any two bytes, also inside CR LF and inside a chunk size;
        // pieces of 7 mix the end of one element with the start of the next in a single feed.
        for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Read read = readAnswer(c.bytes, piece, c.closed);
            // An ASSERT, because status and body mean nothing unless the answer is complete; the
            // failure's number is printed to tell why it was refused.
            ASSERT_EQ(read.state, State::Complete) << int(read.failure);
            EXPECT_EQ(read.status, c.status);
            EXPECT_EQ(read.body, c.body);
            EXPECT_EQ(read.keeps, c.keeps);
            // The bytes of each case end exactly with its answer, so a surplus here would mean
            // that the reader stopped too early.
            EXPECT_FALSE(read.surplus);
        }
    }
}

TEST(HttpAnswerReaderTest, RefusesWhatItCannotReadWithCertainty)
{
    // A valid status line put before the cases whose fault lies further on, so that the refusal
    // cannot come from the first line.
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        Failure failure;
    };
    // Several cases sit just past one bound and within the others. The 90 filler lines of about 80
    // bytes and one of 60000 stay below 100 lines, and no single line reaches 65536 bytes, but
    // their sum does. Chunk size 400 is 1024, exactly the limit, so the refusal is due to the
    // following size line of 1, before its byte has come. Seventeen hexadecimal digits do not fit
    // in 64 bits.
    const Case cases[] = {
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Failure::Malformed},
        {"HTTP/2", "HTTP/2 200\r\n\r\n", Failure::Malformed},
        {"a status of two digits", "HTTP/1.1 20 OK\r\n\r\n", Failure::Malformed},
        {"a status past 599", "HTTP/1.1 600 OK\r\n\r\n", Failure::Malformed},
        {"a status glued to its reason", "HTTP/1.1 200OK\r\n\r\n", Failure::Malformed},
        {"a control character in the reason", "HTTP/1.1 200 O\x01K\r\n\r\n", Failure::Malformed},
        {"a switch of protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", Failure::Malformed},
        {"a folded header", ok + "Content-Type: a\r\n b\r\nContent-Length: 0\r\n\r\n", Failure::Malformed},
        {"a space before the colon", ok + "Content-Length : 0\r\n\r\n", Failure::Malformed},
        {"a header without a colon", ok + "Content-Length 0\r\n\r\n", Failure::Malformed},
        {"two different lengths", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", Failure::Malformed},
        {"a list of lengths", ok + "Content-Length: 2, 3\r\n\r\nabc", Failure::Malformed},
        {"a negative length", ok + "Content-Length: -1\r\n\r\n", Failure::Malformed},
        {"an overflowing length", ok + "Content-Length: 99999999999999999999\r\n\r\n", Failure::Malformed},
        {"a length and chunks", ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", Failure::Malformed},
        {"another coding", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", Failure::Malformed},
        {"chunks said twice", ok + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", Failure::Malformed},
        {"chunks in HTTP/1.0", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", Failure::Malformed},
        {"a chunk size not hexadecimal", ok + "Transfer-Encoding: chunked\r\n\r\nxyz\r\n", Failure::Malformed},
        {"an empty chunk size", ok + "Transfer-Encoding: chunked\r\n\r\n\r\n", Failure::Malformed},
        {"an overflowing chunk size", ok + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffff1\r\n", Failure::Malformed},
        {"a chunk longer than its size", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", Failure::Malformed},
        {"a chunk size line without end", ok + "Transfer-Encoding: chunked\r\n\r\n1;" + repeated("e", 2000), Failure::Malformed},
        {"a malformed trailer", ok + "Transfer-Encoding: chunked\r\n\r\n0\r\nno colon\r\n\r\n", Failure::Malformed},
        {"a head over 64 KiB", ok + repeated("X-Filler: 0123456789012345678901234567890123456789012345678901234567890123456789\r\n", 90) +
                                   "X-Long: " + repeated("y", 60000) + "\r\n\r\n",
         Failure::Malformed},
        {"a head line without end over 64 KiB", ok + "X-Long: " + repeated("y", 70000), Failure::Malformed},
        {"over 100 header lines", ok + repeated("X: y\r\n", 101) + "\r\n", Failure::Malformed},
        {"endless interim answers", repeated("HTTP/1.1 100 Continue\r\n\r\n", 60), Failure::Malformed},
        {"a stated length over the limit", ok + "Content-Length: 1025\r\n\r\n", Failure::TooLong},
        {"chunks over the limit", ok + "Transfer-Encoding: chunked\r\n\r\n400\r\n" + repeated("a", 1024) + "\r\n1\r\n", Failure::TooLong},
        {"a body to the close over the limit", ok + "\r\n" + repeated("a", 1025), Failure::TooLong},
    };
    for (const Case &c : cases) {
        for (const qsizetype piece : {qsizetype(0), qsizetype(1)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            // The end of the connection is not told, so a reader that merely waited for more would
            // be left in Reading and not in Failed.
            const Read read = readAnswer(c.bytes, piece, false, 1024);
            EXPECT_EQ(read.state, State::Failed);
            EXPECT_EQ(read.failure, c.failure);
            // Holds also where body bytes were taken in before the refusal, as with the 1024 bytes
            // of the first chunk: a caller cannot mistake a part for an answer.
            EXPECT_TRUE(read.body.isEmpty());
        }
    }
}

TEST(HttpAnswerReaderTest, AConnectionEndingEarlyLeavesNoAnswerButSaysWhetherOneHadBegun)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        // Expected hasStarted(): true from the first byte, even if that byte belongs to an interim
        // answer. The transport's tests draw the same line between a request that may go again and
        // one that may not.
        bool started;
    };
    const Case cases[] = {
        {"nothing came", "", false},
        {"half a status line", "HTTP/1.1 20", true},
        {"a head without its end", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n", true},
        {"a body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabc", true},
        {"chunks without their last", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true},
        {"a trailer without its end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: y\r\n", true},
        {"only an interim answer", "HTTP/1.1 100 Continue\r\n\r\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpAnswerReader reader(1024);
        // None of these beginnings may be judged yet; it is finish() that turns waiting into
        // Truncated, which keeps a cut connection apart from Malformed input.
        EXPECT_EQ(reader.feed(c.bytes), State::Reading);
        EXPECT_EQ(reader.finish(), State::Failed);
        EXPECT_EQ(reader.failure(), Failure::Truncated);
        EXPECT_EQ(reader.hasStarted(), c.started);
    }
}

TEST(HttpAnswerReaderTest, BytesAfterAWholeAnswerAreSurplusAndTheBodyKeepsItsLength)
{
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    // One tail looks like the start of another answer, the other like noise; both count as
    // surplus, since neither belongs to the answer just read.
    for (const QByteArray &after : {QByteArray("HTTP/1.1 200 OK\r\n"), QByteArray("x")}) {
        HttpAnswerReader together(1024);
        EXPECT_EQ(together.feed(answer + after), State::Complete);
        EXPECT_TRUE(together.surplus());
        EXPECT_EQ(together.body(), "ok");

        // Here the tail comes in a feed of its own, after completion: the flag must turn from
        // false to true while the state stays Complete and the body stays "ok".
        HttpAnswerReader later(1024);
        EXPECT_EQ(later.feed(answer), State::Complete);
        EXPECT_FALSE(later.surplus());
        EXPECT_EQ(later.feed(after), State::Complete);
        EXPECT_TRUE(later.surplus());
        EXPECT_EQ(later.body(), "ok");
    }
}

}  // namespace
