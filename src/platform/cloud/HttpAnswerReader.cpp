/*
 * Reads one HTTP/1.x answer from bytes that arrive in pieces of any size. feed calls step until
 * the input is used up or the state leaves Reading, and step acts on m_phase: head lines first,
 * then the body by length, by chunks or until the connection closes, as endOfHead decides. Lines
 * split between pieces wait in m_pending, and body bytes pass through appendBody, which holds them
 * to the limit. The helpers report failure by calling fail, so m_state is what decides whether
 * reading goes on. The caller must call finish when the connection closes, since some bodies end
 * only there.
 */
#include "platform/cloud/HttpAnswerReader.h"

#include "platform/http/HttpSyntax.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace cloud {

namespace {

using httpsyntax::isFieldText;
using httpsyntax::isToken;
using httpsyntax::listNames;
using httpsyntax::sameLetters;
using httpsyntax::trimmed;

// A body's buffer is reserved up to this from its stated length; beyond it, it grows as bytes come,
// so a length that is never sent costs nothing.
constexpr qint64 kMaximumReservedBody = 16ll * 1024 * 1024;
// Enough for any length below 2^60, far beyond every limit.
constexpr qsizetype kMaximumNumberDigits = 15;

}  // namespace

HttpAnswerReader::HttpAnswerReader(qint64 bodyLimit) : m_bodyLimit(bodyLimit) {}

// Drops what was read so far, so a failed answer leaves no partial body behind. The state is
// returned to let callers fail and return in one statement.
HttpAnswerReader::State HttpAnswerReader::fail(Failure failure, QString text)
{
    m_state = State::Failed;
    m_failure = failure;
    m_failureText = std::move(text);
    m_pending.clear();
    m_body.clear();
    return m_state;
}

HttpAnswerReader::State HttpAnswerReader::feed(QByteArrayView bytes)
{
    if (m_state != State::Reading) {
        // Bytes after a complete answer are not parsed, only noted as surplus. The same check
        // below the loop covers surplus that came in the same piece as the answer's end.
        if (m_state == State::Complete && !bytes.isEmpty())
            m_surplus = true;
        return m_state;
    }
    if (!bytes.isEmpty())
        m_started = true;
    while (!bytes.isEmpty() && m_state == State::Reading) {
        // Compared after the step to see whether it took anything; a step that takes nothing while
        // still Reading would otherwise repeat forever.
        const qsizetype before = bytes.size();
        step(bytes);
        if (bytes.size() == before && m_state == State::Reading)
            break;  // a line still incomplete, kept in m_pending
    }
    if (m_state == State::Complete && !bytes.isEmpty())
        m_surplus = true;
    return m_state;
}

HttpAnswerReader::State HttpAnswerReader::finish()
{
    if (m_state != State::Reading)
        return m_state;
    // Without a stated length the close is the proper end of the body. In every other phase still
    // being read, it means that something is missing.
    if (m_phase == Phase::UntilClose) {
        m_phase = Phase::Done;
        m_state = State::Complete;
        return m_state;
    }
    if (!m_started)
        return fail(Failure::Truncated, QStringLiteral("The connection closed before an answer came."));
    return fail(Failure::Truncated, QStringLiteral("The connection closed before the answer was whole."));
}

// Takes one line off the input, without its LF or CRLF. The limit counts the bytes kept from
// earlier pieces and the line end too. The line is a view into the input or into m_joined, so it
// must be used before either changes.
HttpAnswerReader::LineResult HttpAnswerReader::nextLine(QByteArrayView &input, qsizetype limit, QByteArrayView &line)
{
    const qsizetype end = input.indexOf('\n');
    if (end < 0) {
        if (m_pending.size() + input.size() > limit)
            return LineResult::TooLong;
        m_pending.append(input);
        input = {};
        return LineResult::NeedMore;
    }
    if (m_pending.size() + end + 1 > limit)
        return LineResult::TooLong;
    if (m_pending.isEmpty()) {
        line = input.first(end);
    } else {
        // Joined in a separate buffer because m_pending has to be empty for the next line while
        // the view still needs the bytes.
        m_joined = m_pending;
        m_joined.append(input.first(end));
        m_pending.clear();
        line = m_joined;
    }
    input = input.sliced(end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return LineResult::Line;
}

// Returns false only on failure; true with haveLine unset means that the line's end has not come
// yet.
bool HttpAnswerReader::takeHeadLine(QByteArrayView &input, QByteArrayView &line, bool &haveLine)
{
    const qsizetype before = m_pending.size() + input.size();
    haveLine = false;
    switch (nextLine(input, kMaximumHeadBytes - m_headBytes, line)) {
    case LineResult::TooLong:
        fail(Failure::Malformed, QStringLiteral("The answer's head is over %1 bytes.").arg(kMaximumHeadBytes));
        return false;
    case LineResult::NeedMore:
        return true;
    case LineResult::Line:
        break;
    }
    // Counts the whole line with its end, including what was kept from earlier pieces. With 10
    // bytes pending and the line feed at index 19 of 50 new bytes, 60 - 30 adds 30.
    m_headBytes += before - input.size();
    if (++m_headLines > kMaximumHeadLines) {
        fail(Failure::Malformed, QStringLiteral("The answer's head has over %1 lines.").arg(kMaximumHeadLines));
        return false;
    }
    haveLine = true;
    return true;
}

HttpAnswerReader::State HttpAnswerReader::step(QByteArrayView &input)
{
    QByteArrayView line;
    bool haveLine = false;
    switch (m_phase) {
    case Phase::Head:
        if (!takeHeadLine(input, line, haveLine) || !haveLine)
            return m_state;
        // The helpers' results can be ignored here: a failure has already set m_state, which is
        // returned below.
        if (!m_statusLineRead)
            readStatusLine(line);
        else if (line.isEmpty())
            endOfHead();
        else
            readHeaderLine(line);
        return m_state;
    case Phase::LengthBody:
    case Phase::ChunkData: {
        // Takes no more than the body or chunk still lacks; the rest of the input is left for the
        // next phase.
        const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, input.size()));
        if (!appendBody(input.first(taken)))
            return m_state;
        input = input.sliced(taken);
        m_remaining -= taken;
        if (m_remaining == 0) {
            if (m_phase == Phase::ChunkData) {
                m_phase = Phase::ChunkDataEnd;
            } else {
                m_phase = Phase::Done;
                m_state = State::Complete;
            }
        }
        return m_state;
    }
    case Phase::ChunkDataEnd:
        // Two bytes are just enough for CRLF. If "\r" ends one piece and "\n" starts the next, 1 +
        // 0 + 1 fits the limit and the line comes out empty.
        switch (nextLine(input, 2, line)) {
        case LineResult::TooLong:
            return fail(Failure::Malformed, QStringLiteral("A chunk of the answer is longer than its size says."));
        case LineResult::NeedMore:
            return m_state;
        case LineResult::Line:
            break;
        }
        if (!line.isEmpty())
            return fail(Failure::Malformed, QStringLiteral("A chunk of the answer is longer than its size says."));
        m_phase = Phase::ChunkSize;
        return m_state;
    case Phase::ChunkSize:
        switch (nextLine(input, kMaximumChunkLineBytes, line)) {
        case LineResult::TooLong:
            return fail(Failure::Malformed, QStringLiteral("A chunk size line of the answer is too long."));
        case LineResult::NeedMore:
            return m_state;
        case LineResult::Line:
            break;
        }
        readChunkSize(line);
        return m_state;
    // Trailer lines draw on the same byte and line allowance as the head.
    case Phase::Trailer:
        if (!takeHeadLine(input, line, haveLine) || !haveLine)
            return m_state;
        if (line.isEmpty()) {
            m_phase = Phase::Done;
            m_state = State::Complete;
            return m_state;
        }
        // Trailer fields are read for their form only: nothing here needs them.
        if (line.front() == ' ' || line.front() == '\t' || line.indexOf(':') <= 0 ||
            !isToken(line.first(line.indexOf(':'))) || !isFieldText(line))
            return fail(Failure::Malformed, QStringLiteral("A trailer line of the answer is malformed."));
        return m_state;
    case Phase::UntilClose:
        if (appendBody(input))
            input = {};
        return m_state;
    case Phase::Done:
        return m_state;
    }
    return m_state;
}

bool HttpAnswerReader::readStatusLine(QByteArrayView line)
{
    // "HTTP/1.1 200 OK"; the reason phrase may be empty, with or without its space.
    if (line.startsWith("HTTP/1.1 ")) {
        m_http10 = false;
    } else if (line.startsWith("HTTP/1.0 ")) {
        m_http10 = true;
    } else {
        fail(Failure::Malformed, QStringLiteral("The answer's status line is malformed."));
        return false;
    }
    const QByteArrayView rest = line.sliced(9);
    // "200" and "200 OK" pass; "2000" does not, as a space must follow the third digit.
    if (rest.size() < 3 || (rest.size() > 3 && rest[3] != ' ') || !isFieldText(rest)) {
        fail(Failure::Malformed, QStringLiteral("The answer's status line is malformed."));
        return false;
    }
    int status = 0;
    for (int i = 0; i < 3; ++i) {
        if (rest[i] < '0' || rest[i] > '9') {
            fail(Failure::Malformed, QStringLiteral("The answer's status line is malformed."));
            return false;
        }
        status = status * 10 + (rest[i] - '0');
    }
    if (status < 100 || status > 599) {
        fail(Failure::Malformed, QStringLiteral("The answer's status %1 is not an HTTP status.").arg(status));
        return false;
    }
    m_status = status;
    m_interim = status < 200;
    m_statusLineRead = true;
    return true;
}

bool HttpAnswerReader::readHeaderLine(QByteArrayView line)
{
    if (line.front() == ' ' || line.front() == '\t') {
        fail(Failure::Malformed, QStringLiteral("A header of the answer is folded over several lines."));
        return false;
    }
    const qsizetype colon = line.indexOf(':');
    // A colon at -1 is missing, and one at 0 leaves the name empty.
    if (colon <= 0 || !isToken(line.first(colon)) || !isFieldText(line.sliced(colon + 1))) {
        fail(Failure::Malformed, QStringLiteral("A header line of the answer is malformed."));
        return false;
    }
    const QByteArrayView name = line.first(colon);
    const QByteArrayView value = trimmed(line.sliced(colon + 1));
    if (m_interim)
        return true;  // an interim answer's headers say nothing of the answer to come
    if (sameLetters(name, "content-length")) {
        const std::optional<qint64> length = httpsyntax::decimalLength(value, kMaximumNumberDigits);
        if (!length) {
            fail(Failure::Malformed, QStringLiteral("The answer's Content-Length is not a number it can have."));
            return false;
        }
        // -1 stands for no length yet. A repeated 5 is accepted, but 5 followed by 6 is refused,
        // as the body's end would be in doubt.
        if (m_contentLength >= 0 && *length != m_contentLength) {
            fail(Failure::Malformed, QStringLiteral("The answer states two lengths."));
            return false;
        }
        m_contentLength = *length;
    } else if (sameLetters(name, "transfer-encoding")) {
        // Only chunks: no other coding was asked for, and a list could hide one.
        if (m_codingSeen || !sameLetters(value, "chunked")) {
            fail(Failure::Malformed, QStringLiteral("The answer's transfer coding is not one that was asked for."));
            return false;
        }
        m_codingSeen = true;
        m_chunked = true;
    } else if (sameLetters(name, "connection")) {
        if (listNames(value, "close"))
            m_keepAlive = false;
    } else if (sameLetters(name, "content-type")) {
        if (m_contentType.isEmpty())
            m_contentType = value.toByteArray();
    }
    return true;
}

// Leaves m_headBytes and m_headLines alone, so a run of interim answers cannot go on past the head
// limits.
void HttpAnswerReader::resetHead()
{
    m_statusLineRead = false;
    m_interim = false;
    m_status = 0;
    m_keepAlive = true;
    m_contentLength = -1;
    m_chunked = false;
    m_codingSeen = false;
    m_contentType.clear();
}

bool HttpAnswerReader::endOfHead()
{
    if (m_interim) {
        if (m_status == 101) {
            fail(Failure::Malformed, QStringLiteral("The answer switches protocols, which was not asked for."));
            return false;
        }
        resetHead();  // the final answer follows, within the same limits
        return true;
    }
    if (m_http10 && m_chunked) {
        fail(Failure::Malformed, QStringLiteral("An HTTP/1.0 answer cannot come in chunks."));
        return false;
    }
    if (m_chunked && m_contentLength >= 0) {
        fail(Failure::Malformed, QStringLiteral("The answer states two lengths."));
        return false;
    }
    if (m_http10)
        m_keepAlive = false;
    // Must come before the length checks: these statuses have no body even when a Content-Length
    // is given, and waiting for one would stall the answer.
    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        m_phase = Phase::Done;
        m_state = State::Complete;
        return true;
    }
    if (m_chunked) {
        m_framing = Framing::Chunked;
        m_phase = Phase::ChunkSize;
        return true;
    }
    if (m_contentLength >= 0) {
        m_framing = Framing::Length;
        if (m_contentLength > m_bodyLimit) {
            fail(Failure::TooLong, QStringLiteral("The answer is longer than expected."));
            return false;
        }
        m_body.reserve(qsizetype(std::min(m_contentLength, kMaximumReservedBody)));
        m_remaining = m_contentLength;
        // An empty body completes here, because feed takes no further step once the input is used
        // up.
        m_phase = m_remaining > 0 ? Phase::LengthBody : Phase::Done;
        if (m_remaining == 0)
            m_state = State::Complete;
        return true;
    }
    // No length: the body ends with the connection.
    m_framing = Framing::UntilClose;
    m_phase = Phase::UntilClose;
    return true;
}

bool HttpAnswerReader::readChunkSize(QByteArrayView line)
{
    // "1a2b" or "1a2b;name=value", with optional spaces before the extensions.
    std::uint64_t size = 0;
    // "1a2b" gives 6699 and leaves end after the fourth digit. "0x10" gives 0 with "x10" left
    // over, which is refused below.
    const auto [end, error] = std::from_chars(line.begin(), line.end(), size, 16);
    const qsizetype digits = end - line.begin();
    // Fifteen hex digits hold at most 60 bits, so the later cast to qint64 keeps the value.
    // Leading zeros count as digits too.
    if (error == std::errc::result_out_of_range || digits > kMaximumNumberDigits) {
        fail(Failure::Malformed, QStringLiteral("A chunk size of the answer is too large."));
        return false;
    }
    const QByteArrayView rest = trimmed(line.sliced(digits));
    if (error != std::errc() || (!rest.isEmpty() && rest.front() != ';') || !isFieldText(rest)) {
        fail(Failure::Malformed, QStringLiteral("A chunk size line of the answer is malformed."));
        return false;
    }
    if (size == 0) {
        m_phase = Phase::Trailer;
        return true;
    }
    // Refused before the chunk's bytes are read. With a limit of 100 and 60 bytes held, a chunk of
    // 41 fails. Subtracting avoids a sum that could overflow.
    if (qint64(size) > m_bodyLimit - m_body.size()) {
        fail(Failure::TooLong, QStringLiteral("The answer is longer than expected."));
        return false;
    }
    m_remaining = size;
    m_phase = Phase::ChunkData;
    return true;
}

bool HttpAnswerReader::appendBody(QByteArrayView bytes)
{
    // For a body that runs until the close this is the only length check, since no size was stated
    // beforehand.
    if (bytes.size() > m_bodyLimit - m_body.size()) {
        fail(Failure::TooLong, QStringLiteral("The answer is longer than expected."));
        return false;
    }
    m_body.append(bytes);
    return true;
}

}  // namespace cloud
