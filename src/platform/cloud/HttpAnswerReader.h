#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cloud {

// Reads one HTTP/1.x answer from the bytes of a connection as they arrive: its status line and
// headers, then its body framed by a Content-Length, in chunks, or by the connection's end. It touches
// no socket: bytes go in, and what they made of the answer comes out.
//
// Interim answers (1xx) are skipped. A head that cannot be read with certainty is refused rather than
// guessed at: a malformed status or header line, a version other than 1.0 and 1.1, a header folded
// over lines, two different lengths, a length and chunks both, a length or chunk size that is not a
// number or overflows, a transfer coding other than chunked. Heads (the interim ones and a chunked
// body's trailer together with the answer's) are bounded, and so is the body.
class HttpAnswerReader {
public:
    // All heads of one answer together, interim answers and trailer included.
    static constexpr qsizetype kMaximumHeadBytes = 64 * 1024;
    static constexpr int kMaximumHeadLines = 100;
    // A chunk-size line, extensions included.
    static constexpr qsizetype kMaximumChunkLineBytes = 1024;

    enum class State {
        Reading,   // more bytes are needed
        Complete,  // the answer is whole; `surplus` says whether bytes came after it
        Failed,    // the bytes are not a readable answer (`failure`), or the body is too long
    };
    enum class Failure { None, Malformed, TooLong, Truncated };

    // `bodyLimit`: a body longer than this fails with TooLong, as soon as its stated length or the
    // bytes that came say so.
    explicit HttpAnswerReader(qint64 bodyLimit);

    State feed(QByteArrayView bytes);
    // The connection ended: completes a body framed by the end, fails anything else unfinished.
    State finish();

    State state() const { return m_state; }
    Failure failure() const { return m_failure; }
    QString failureText() const { return m_failureText; }
    // Whether any byte of the answer arrived (interim answers included).
    bool hasStarted() const { return m_started; }
    // Set once the final answer's head has been read.
    bool hasHead() const { return m_phase > Phase::Head; }
    int status() const { return m_status; }
    const QByteArray &contentType() const { return m_contentType; }
    // Whether the connection can carry another request after this answer.
    bool keepsConnection() const { return m_keepAlive && m_framing != Framing::UntilClose; }
    const QByteArray &body() const { return m_body; }
    QByteArray takeBody() { return std::move(m_body); }
    // Bytes after the end of a complete answer (none are expected: requests are not pipelined).
    bool surplus() const { return m_surplus; }

private:
    enum class Phase { Head, LengthBody, ChunkSize, ChunkData, ChunkDataEnd, Trailer, UntilClose, Done };
    enum class Framing { None, Length, Chunked, UntilClose };

    enum class LineResult { Line, NeedMore, TooLong };

    State fail(Failure failure, QString text);
    State step(QByteArrayView &input);
    // Takes one line, without its line end, from the start of `input` (after what `m_pending` holds
    // of it). A line longer than `limit` bytes, its end included, gives TooLong.
    LineResult nextLine(QByteArrayView &input, qsizetype limit, QByteArrayView &line);
    // A line of a head, counted against the heads' limits; false: the answer failed.
    bool takeHeadLine(QByteArrayView &input, QByteArrayView &line, bool &haveLine);
    bool readStatusLine(QByteArrayView line);
    bool readHeaderLine(QByteArrayView line);
    bool endOfHead();
    bool readChunkSize(QByteArrayView line);
    bool appendBody(QByteArrayView bytes);
    void resetHead();

    qint64 m_bodyLimit;
    State m_state = State::Reading;
    Failure m_failure = Failure::None;
    QString m_failureText;
    Phase m_phase = Phase::Head;
    Framing m_framing = Framing::None;
    QByteArray m_pending;  // the start of a line whose end has not arrived
    QByteArray m_joined;   // a line put together from `m_pending` and new bytes
    bool m_started = false;
    bool m_surplus = false;

    // The head being read.
    bool m_statusLineRead = false;
    bool m_interim = false;
    int m_status = 0;
    bool m_http10 = false;
    bool m_keepAlive = true;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    bool m_codingSeen = false;
    QByteArray m_contentType;
    qsizetype m_headBytes = 0;
    int m_headLines = 0;

    qint64 m_remaining = 0;  // of a length body or the current chunk
    QByteArray m_body;
};

}  // namespace cloud
