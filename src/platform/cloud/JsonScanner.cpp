/*
 * Reads JSON from a byte range piece by piece, without building a document. Callers enter a
 * container, step through it with nextMember() or nextElement(), and read, skip or take the span
 * of each value before stepping on. A single flag, m_first, decides whether a comma is due, and
 * m_depth bounds the nesting. A failure is final: it moves the position to the end, so later reads
 * fail too. Strings are checked as UTF-8 even when they are only passed over.
 */
#include "platform/cloud/JsonScanner.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace cloud {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for anything but a hex digit, which lets the caller tell a bad digit from '0'. Both
// cases count: 'b' and 'B' give 11.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Continuation bytes have 10 as their top two bits, so 0x80 to 0xBF pass.
bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (its lead byte at least 0x80), or 0.
int utf8SequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    const qsizetype left = end - at;
    // The leads 0xC0 and 0xC1 are left out because they could only begin overlong forms. E2 82 AC,
    // the euro sign, takes the next branch and gives 3.
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(at[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The count of bytes left is tested first, so a sequence cut off by the end of the text is
        // not read past it.
        if (left < 3 || !isContinuation(at[1]) || !isContinuation(at[2]))
            return 0;
        if (lead == 0xE0 && at[1] < 0xA0)
            return 0;  // overlong
        if (lead == 0xED && at[1] > 0x9F)
            return 0;  // an encoded surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(at[1]) || !isContinuation(at[2]) || !isContinuation(at[3]))
            return 0;
        if (lead == 0xF0 && at[1] < 0x90)
            return 0;  // overlong
        if (lead == 0xF4 && at[1] > 0x8F)
            return 0;  // beyond U+10FFFF
        return 4;
    }
    // Reached by a stray continuation byte, by 0xC0 and 0xC1, and by leads from 0xF5 up.
    return 0;
}

}  // namespace

// Keeps pointers into the text, not a copy, so the bytes must outlive the scanner. A starting
// depth above zero makes a value scanned on its own count the levels it was nested in.
JsonScanner::JsonScanner(QByteArrayView text, int depth)
    : m_at(text.data()), m_end(text.data() + text.size()), m_depth(depth)
{
}

// Returns false so that callers can fail and return in one statement. With the position at the
// end, loops over the input stop by themselves.
bool JsonScanner::fail()
{
    m_failed = true;
    m_at = m_end;
    return false;
}

void JsonScanner::skipWhitespace()
{
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
        ++m_at;
}

bool JsonScanner::atEnd()
{
    skipWhitespace();
    // A failed scan also stands at the end, so the position alone would not show that the text was
    // read whole.
    return !m_failed && m_at == m_end;
}

// Judges by the first byte only: "nope" counts as Null here and fails once readNull() compares the
// word.
JsonScanner::Kind JsonScanner::kindOf(char first)
{
    switch (first) {
    case '{':
        return Kind::Object;
    case '[':
        return Kind::Array;
    case '"':
        return Kind::String;
    case 't':
        return Kind::True;
    case 'f':
        return Kind::False;
    case 'n':
        return Kind::Null;
    default:
        return first == '-' || isDigit(first) ? Kind::Number : Kind::Invalid;
    }
}

JsonScanner::Kind JsonScanner::peek()
{
    skipWhitespace();
    if (m_failed || m_at == m_end)
        return Kind::Invalid;
    return kindOf(*m_at);
}

// The container around the value now has at least one entry, so next() must find a comma or the
// closing bracket.
bool JsonScanner::afterValue()
{
    m_first = false;
    return true;
}

bool JsonScanner::enter(Kind container)
{
    if (peek() != container)
        return fail();
    ++m_at;
    // Leaving through next() takes this level off again, so siblings do not add up; only real
    // nesting reaches the limit.
    if (++m_depth > kMaximumDepth)
        return fail();
    m_first = true;
    return true;
}

bool JsonScanner::enterObject()
{
    return enter(Kind::Object);
}

bool JsonScanner::enterArray()
{
    return enter(Kind::Array);
}

// Returns false both at the closing bracket and on failure; m_failed tells the two apart.
bool JsonScanner::next(char close)
{
    skipWhitespace();
    if (m_failed || m_at == m_end)
        return fail();
    if (*m_at == close) {
        ++m_at;
        --m_depth;
        // The container just closed was itself a value of the one around it. In [[],1] this is
        // what makes the comma after the inner pair required.
        afterValue();
        return false;
    }
    if (!m_first) {
        if (*m_at != ',')
            return fail();
        // A closing bracket is not accepted after the comma: for [1,] this returns true, and
        // reading the element then fails on the bracket.
        ++m_at;
        skipWhitespace();
    }
    // Cleared before the value is read. A value starts with neither a comma nor a closing bracket,
    // so stepping on without reading it fails.
    m_first = false;
    return true;
}

bool JsonScanner::nextMember(QByteArrayView &key)
{
    if (!next('}'))
        return false;
    if (m_at == m_end || *m_at != '"' || !scanString(&key, &m_keyText))
        return fail();
    // Without escapes the key is a view into the text. With them it points into m_keyUtf8, which
    // the next escaped key overwrites, so a caller that needs it longer must copy it.
    if (m_escaped) {
        m_keyUtf8 = m_keyText.toUtf8();
        key = m_keyUtf8;
    }
    // Kept apart because reading a string value sets m_escaped anew.
    m_keyEscaped = m_escaped;
    skipWhitespace();
    if (m_at == m_end || *m_at != ':')
        return fail();
    ++m_at;
    return true;
}

bool JsonScanner::nextElement()
{
    return next(']');
}

// Expects the position on the opening quote. A string without escapes is handed out through `raw`
// and leaves `escaped` empty; one with escapes is built in `escaped` and leaves `raw` untouched.
// m_escaped says which holds. With both null the string is only checked.
bool JsonScanner::scanString(QByteArrayView *raw, QString *escaped)
{
    const char *start = ++m_at;  // past the quote
    // Start of the plain bytes not yet copied. In a\nb, "a" is appended at the backslash, then the
    // line feed, then "b" at the closing quote.
    const char *chunk = start;
    bool hadEscapes = false;
    if (escaped)
        escaped->clear();
    while (m_at < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            if (raw && !hadEscapes)
                *raw = QByteArrayView(start, m_at - start);
            if (escaped && hadEscapes)
                escaped->append(QString::fromUtf8(chunk, m_at - chunk));
            m_escaped = hadEscapes;
            ++m_at;
            return true;
        }
        // JSON allows control characters in a string only as escapes.
        if (c < 0x20)
            return fail();
        if (c < 0x80 && c != '\\') {
            ++m_at;
            continue;
        }
        if (c >= 0x80) {
            const int length = utf8SequenceLength(reinterpret_cast<const unsigned char *>(m_at),
                                                  reinterpret_cast<const unsigned char *>(m_end));
            if (length == 0)
                return fail();
            // Steps over the whole sequence, so a run copied later never ends inside a character.
            m_at += length;
            continue;
        }
        // An escape.
        if (escaped)
            escaped->append(QString::fromUtf8(chunk, m_at - chunk));
        hadEscapes = true;
        if (m_end - m_at < 2)
            return fail();
        const char kind = m_at[1];
        m_at += 2;
        char simple = 0;
        switch (kind) {
        case '"':
            simple = '"';
            break;
        case '\\':
            simple = '\\';
            break;
        case '/':
            simple = '/';
            break;
        case 'b':
            simple = '\b';
            break;
        case 'f':
            simple = '\f';
            break;
        case 'n':
            simple = '\n';
            break;
        case 'r':
            simple = '\r';
            break;
        case 't':
            simple = '\t';
            break;
        case 'u':
            break;
        default:
            return fail();
        }
        if (simple) {
            if (escaped)
                escaped->append(QLatin1Char(simple));
            chunk = m_at;
            continue;
        }
        if (m_end - m_at < 4)
            return fail();
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_at[i]);
            if (digit < 0)
                return fail();
            unit = char16_t(unit * 16 + digit);
        }
        m_at += 4;
        // A UTF-16 unit: a pair of surrogates makes one character, and one alone stays as it is, as the
        // platform's writer writes it and its reader reads it.
        if (escaped)
            escaped->append(QChar(unit));
        chunk = m_at;
    }
    return fail();  // no closing quote
}

bool JsonScanner::scanNumber(double *out)
{
    const char *start = m_at;
    if (m_at < m_end && *m_at == '-')
        ++m_at;
    if (m_at == m_end)
        return fail();
    // Nothing may follow a leading zero but a fraction or an exponent. For 01 the scan stops after
    // the 0, and the 1 left over fails where a comma or a closing bracket is due.
    if (*m_at == '0') {
        ++m_at;
    } else if (isDigit(*m_at)) {
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
    } else {
        return fail();
    }
    bool exponent = false;
    if (m_at < m_end && *m_at == '.') {
        ++m_at;
        if (m_at == m_end || !isDigit(*m_at))
            return fail();
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        exponent = true;
        ++m_at;
        if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
            ++m_at;
        if (m_at == m_end || !isDigit(*m_at))
            return fail();
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
    }
    // Only an exponent or a very long run of digits can leave the range of a double; passing over a
    // number then needs no conversion.
    if (!out && !exponent && m_at - start < 300)
        return afterValue();
    double value = 0;
    // Independent of the locale, unlike strtod(). A value such as 1e400 comes back with an error.
    const auto [end, error] = std::from_chars(start, m_at, value);
    // Too large or too small for a double is no number, as the platform's document reader has it.
    if (error != std::errc() || end != m_at || !std::isfinite(value))
        return fail();
    if (out)
        *out = value;
    return afterValue();
}

bool JsonScanner::scanLiteral(const char *word, int length)
{
    // The length is compared first, so a word cut off by the end of the text is not read past it.
    if (m_end - m_at < length || QByteArrayView(m_at, length) != QByteArrayView(word, length))
        return fail();
    m_at += length;
    return afterValue();
}

bool JsonScanner::readString(QString &out)
{
    if (peek() != Kind::String)
        return fail();
    QByteArrayView text;
    if (!scanString(&text, &m_text))
        return false;
    // m_text is filled only when there were escapes; otherwise the view still has to be decoded.
    out = m_escaped ? m_text : QString::fromUtf8(text);
    return afterValue();
}

bool JsonScanner::readNumber(double &out)
{
    if (peek() != Kind::Number)
        return fail();
    return scanNumber(&out);
}

bool JsonScanner::readBool(bool &out)
{
    const Kind kind = peek();
    if (kind == Kind::True) {
        // Set before the word is checked, so `out` counts only when the call returns true.
        out = true;
        return scanLiteral("true", 4);
    }
    if (kind == Kind::False) {
        out = false;
        return scanLiteral("false", 5);
    }
    return fail();
}

bool JsonScanner::readNull()
{
    if (peek() != Kind::Null)
        return fail();
    return scanLiteral("null", 4);
}

// Whitespace before the value is left out of the span. The depth is the one outside the value, so
// a scanner started on the span with it applies the same nesting limit as this one.
bool JsonScanner::takeSpan(Span &out)
{
    skipWhitespace();
    const char *start = m_at;
    const int depth = m_depth;
    if (!skipValue())
        return false;
    out = Span{QByteArrayView(start, m_at - start), depth};
    return true;
}

bool JsonScanner::passKey()
{
    skipWhitespace();
    // Null targets: the key is checked but its text is not built.
    if (m_at == m_end || *m_at != '"' || !scanString(nullptr, nullptr))
        return fail();
    skipWhitespace();
    if (m_at == m_end || *m_at != ':')
        return fail();
    ++m_at;
    return true;
}

// Works in a loop with its own stack, so deep nesting does not use up the call stack. In
// {"a":[1,{}]} the outer brace and the bracket are pushed, {} opens and closes at once, and the
// two closers empty the stack, which ends the value.
bool JsonScanner::skipValue()
{
    // The containers opened while passing over the value: '{' or '['.
    QVarLengthArray<char, 32> open;
    for (;;) {
        // A value.
        skipWhitespace();
        if (m_failed || m_at == m_end)
            return fail();
        const char c = *m_at;
        bool closed = true;
        if (c == '{' || c == '[') {
            ++m_at;
            if (++m_depth > kMaximumDepth)
                return fail();
            skipWhitespace();
            // An empty container is settled here, because the path below demands a key or a value
            // next.
            if (m_at < m_end && *m_at == (c == '{' ? '}' : ']')) {
                ++m_at;
                --m_depth;
            } else {
                open.push_back(c);
                closed = false;
                // An object's key and colon are passed at once, so the top of the outer loop
                // always stands before a value.
                if (c == '{' && !passKey())
                    return false;
            }
        } else if (c == '"') {
            if (!scanString(nullptr, nullptr))
                return false;
        } else if (c == 't') {
            if (!scanLiteral("true", 4))
                return false;
        } else if (c == 'f') {
            if (!scanLiteral("false", 5))
                return false;
        } else if (c == 'n') {
            if (!scanLiteral("null", 4))
                return false;
        } else if (c == '-' || isDigit(c)) {
            if (!scanNumber(nullptr))
                return false;
        } else {
            return fail();
        }
        if (!closed)
            continue;
        // After a value: close what ends here, or go on to the next member or element.
        for (;;) {
            // With no container left open, the value this call began with is complete.
            if (open.isEmpty())
                return afterValue();
            skipWhitespace();
            if (m_at == m_end)
                return fail();
            const char container = open.back();
            if (*m_at == (container == '{' ? '}' : ']')) {
                ++m_at;
                --m_depth;
                open.pop_back();
                // The container just closed is a value too, so the one around it is looked at
                // next.
                continue;
            }
            if (*m_at != ',')
                return fail();
            ++m_at;
            if (container == '{' && !passKey())
                return false;
            // Back to the outer loop for a value; a closing bracket right after the comma fails
            // there.
            break;
        }
    }
}

}  // namespace cloud
