#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cloud {

// A strict reader of JSON text (RFC 8259) that walks the text in place, for answers too long to be
// worth building a document of: strings are decoded only when asked for, and any value can be passed
// over (checked as it is passed) or kept as the span of text it takes, to be read later. Malformed
// text (a control character in a string, an unknown escape, a number such as ".5" or "1.", all of which
// the platform's document reader lets pass), invalid UTF-8, a number out of a double's range and nesting
// deeper than kMaximumDepth make it fail; once failed, every call fails. An escaped lone surrogate is
// kept, as the platform's JSON writer writes one so.
class JsonScanner {
public:
    // As deep as the platform's own JSON reader goes.
    static constexpr int kMaximumDepth = 1024;

    enum class Kind { Object, Array, String, Number, True, False, Null, Invalid };

    // A value's text and how deep it lies in the text it was taken from.
    struct Span {
        QByteArrayView text;
        int depth = 0;
        bool isEmpty() const { return text.isEmpty(); }
    };

    explicit JsonScanner(QByteArrayView text, int depth = 0);
    explicit JsonScanner(Span span) : JsonScanner(span.text, span.depth) {}

    bool failed() const { return m_failed; }
    // Fails the reading (a value of the wrong shape); false, for `return scanner.fail();`.
    bool fail();
    // Whether nothing but whitespace is left (and nothing failed).
    bool atEnd();

    // The kind of the next value (after whitespace), without taking it.
    Kind peek();
    // The kind of a value that starts with this character.
    static Kind kindOf(char first);

    // Takes an object's '{'; then `nextMember` gives each key, the member's value following it.
    bool enterObject();
    // False at the object's end ('}' taken) or on a failure. `key` (decoded, UTF-8) lasts until the
    // next call.
    bool nextMember(QByteArrayView &key);
    // The last key as text when it was written with escapes (it may hold a lone surrogate, which UTF-8
    // cannot), null otherwise.
    const QString *escapedKey() const { return m_keyEscaped ? &m_keyText : nullptr; }
    bool enterArray();
    // False at the array's end (']' taken) or on a failure.
    bool nextElement();

    bool readString(QString &out);
    bool readNumber(double &out);
    bool readBool(bool &out);
    bool readNull();
    // Passes over the next value, checking it.
    bool skipValue();
    // Passes over the next value and gives its text.
    bool takeSpan(Span &out);

private:
    bool enter(Kind container);
    // Past the ',' before the next member or element: false at the container's end (`close` taken).
    bool next(char close);
    // Passes over a member's key and its ':' (checked).
    bool passKey();
    void skipWhitespace();
    // The string at the cursor (at its opening quote). Without escapes, `raw` (when given) is set to its
    // text, UTF-8; with escapes, `escaped` (when given) to what it holds. `m_escaped` tells which.
    bool scanString(QByteArrayView *raw, QString *escaped);
    bool scanNumber(double *out);
    bool scanLiteral(const char *word, int length);
    bool afterValue();

    const char *m_at;
    const char *m_end;
    int m_depth;
    // Per open container: whether the next member or element is the first.
    bool m_first = false;
    bool m_failed = false;
    bool m_escaped = false;
    bool m_keyEscaped = false;
    QString m_text;
    QString m_keyText;
    QByteArray m_keyUtf8;
};

}  // namespace cloud
