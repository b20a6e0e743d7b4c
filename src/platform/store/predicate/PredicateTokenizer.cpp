#include "platform/store/predicate/PredicateTokenizer.h"

#include "platform/store/predicate/PredicateNode.h"

#include <cmath>

namespace store {

namespace {

bool isIdentifierStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Tokenizer {
public:
    explicit Tokenizer(const QString &format) : m_text(format) {}

    PredicateResult<std::vector<PredicateToken>> run()
    {
        std::vector<PredicateToken> tokens;
        while (true) {
            skipSpaces();
            if (m_pos >= m_text.size()) {
                tokens.push_back({PredicateToken::Type::End, QString(), QVariant(), m_pos});
                return tokens;
            }
            auto token = next();
            if (!token) {
                return token.error();
            }
            tokens.push_back(token.value());
        }
    }

private:
    using Type = PredicateToken::Type;

    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace()) {
            ++m_pos;
        }
    }

    QChar at(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }

    PredicateToken make(Type type, qsizetype start, QVariant value = {})
    {
        return {type, m_text.mid(start, m_pos - start), std::move(value), start};
    }

    PredicateError error(qsizetype position, const QString &message) const { return {position, message}; }

    PredicateResult<PredicateToken> next()
    {
        const qsizetype start = m_pos;
        const QChar c = at(m_pos);
        if (isIdentifierStart(c)) {
            return word();
        }
        if (isDigit(c) || ((c == u'-' || c == u'.') && isDigit(at(m_pos + 1)))) {
            return number();
        }
        switch (c.unicode()) {
        case u'\'':
        case u'"':
            return string();
        case u'%':
            return format();
        case u'(':
            ++m_pos;
            return make(Type::OpenParen, start);
        case u')':
            ++m_pos;
            return make(Type::CloseParen, start);
        case u'[':
            return options();
        case u'&':
            if (at(m_pos + 1) == u'&') {
                m_pos += 2;
                return make(Type::AndSymbol, start);
            }
            return error(start, QStringLiteral("'&' must be written '&&'"));
        case u'|':
            if (at(m_pos + 1) == u'|') {
                m_pos += 2;
                return make(Type::OrSymbol, start);
            }
            return error(start, QStringLiteral("'|' must be written '||'"));
        case u'!':
            if (at(m_pos + 1) == u'=') {
                m_pos += 2;
                return make(Type::Comparison, start);
            }
            ++m_pos;
            return make(Type::NotSymbol, start);
        case u'=':
            m_pos += (at(m_pos + 1) == u'=' || at(m_pos + 1) == u'<' || at(m_pos + 1) == u'>') ? 2 : 1;
            return make(Type::Comparison, start);
        case u'<':
            m_pos += (at(m_pos + 1) == u'=' || at(m_pos + 1) == u'>') ? 2 : 1;
            return make(Type::Comparison, start);
        case u'>':
            m_pos += at(m_pos + 1) == u'=' ? 2 : 1;
            return make(Type::Comparison, start);
        default:
            return error(start, QStringLiteral("unexpected character '%1'").arg(c));
        }
    }

    PredicateResult<PredicateToken> word()
    {
        const qsizetype start = m_pos;
        while (true) {
            while (isIdentifierPart(at(m_pos))) {
                ++m_pos;
            }
            if (at(m_pos) != u'.') {
                break;
            }
            if (!isIdentifierStart(at(m_pos + 1))) {
                return error(m_pos + 1, QStringLiteral("expected a key name after '.'"));
            }
            ++m_pos;
        }
        return make(Type::Word, start);
    }

    PredicateResult<PredicateToken> number()
    {
        const qsizetype start = m_pos;
        if (at(m_pos) == u'-') {
            ++m_pos;
        }
        bool isReal = false;
        while (isDigit(at(m_pos))) {
            ++m_pos;
        }
        if (at(m_pos) == u'.' && isDigit(at(m_pos + 1))) {
            isReal = true;
            ++m_pos;
            while (isDigit(at(m_pos))) {
                ++m_pos;
            }
        }
        if (at(m_pos) == u'e' || at(m_pos) == u'E') {
            isReal = true;
            ++m_pos;
            if (at(m_pos) == u'+' || at(m_pos) == u'-') {
                ++m_pos;
            }
            if (!isDigit(at(m_pos))) {
                return error(start,
                             QStringLiteral("malformed number '%1'").arg(m_text.mid(start, m_pos - start)));
            }
            while (isDigit(at(m_pos))) {
                ++m_pos;
            }
        }
        if (isIdentifierPart(at(m_pos)) || at(m_pos) == u'.') {
            qsizetype end = m_pos;
            while (end < m_text.size() && (isIdentifierPart(m_text.at(end)) || m_text.at(end) == u'.')) {
                ++end;
            }
            return error(start, QStringLiteral("malformed number '%1'").arg(m_text.mid(start, end - start)));
        }
        const QString text = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (isReal) {
            const double d = text.toDouble(&ok);
            if (ok && std::isfinite(d)) {
                return make(Type::Number, start, QVariant(d));
            }
        } else {
            const qint64 i = text.toLongLong(&ok);
            if (ok) {
                return make(Type::Number, start, QVariant(i));
            }
        }
        return error(start, QStringLiteral("number '%1' is out of range").arg(text));
    }

    PredicateResult<PredicateToken> string()
    {
        const qsizetype start = m_pos;
        const QChar quote = at(m_pos++);
        QString value;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                return make(Type::String, start, QVariant(value));
            }
            if (c != u'\\') {
                value.append(c);
                continue;
            }
            if (m_pos >= m_text.size()) {
                break;
            }
            const QChar escaped = m_text.at(m_pos++);
            switch (escaped.unicode()) {
            case u'n':
                value.append(u'\n');
                break;
            case u't':
                value.append(u'\t');
                break;
            case u'r':
                value.append(u'\r');
                break;
            case u'\\':
            case u'\'':
            case u'"':
                value.append(escaped);
                break;
            default:
                return error(m_pos - 2, QStringLiteral("unknown escape '\\%1' in a string").arg(escaped));
            }
        }
        return error(start, QStringLiteral("unterminated string"));
    }

    PredicateResult<PredicateToken> format()
    {
        const qsizetype start = m_pos;
        const QChar spec = at(m_pos + 1);
        if (spec == u'@') {
            m_pos += 2;
            return make(Type::ObjectFormat, start);
        }
        if (spec == u'K') {
            m_pos += 2;
            return make(Type::KeyFormat, start);
        }
        if (spec.isNull()) {
            return error(start, QStringLiteral("'%' at the end of the format"));
        }
        return error(start, QStringLiteral("unsupported format specifier '%%1' (use %@ or %K)").arg(spec));
    }

    PredicateResult<PredicateToken> options()
    {
        const qsizetype start = m_pos;
        const qsizetype close = m_text.indexOf(u']', m_pos);
        if (close < 0) {
            return error(start, QStringLiteral("unterminated '['"));
        }
        const QString letters = m_text.mid(m_pos + 1, close - m_pos - 1);
        StringOptions options = NoStringOptions;
        for (const QChar letter : letters) {
            StringOption option;
            if (letter == u'c') {
                option = CaseInsensitive;
            } else if (letter == u'd') {
                option = DiacriticInsensitive;
            } else {
                return error(start, QStringLiteral("unknown comparison option '[%1]'").arg(letters));
            }
            if (options & option) {
                return error(start, QStringLiteral("repeated comparison option '[%1]'").arg(letters));
            }
            options |= option;
        }
        if (options == NoStringOptions) {
            return error(start, QStringLiteral("empty comparison options '[]'"));
        }
        m_pos = close + 1;
        return make(Type::Options, start, QVariant(options));
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

}  // namespace

PredicateResult<std::vector<PredicateToken>> tokenizePredicate(const QString &format)
{
    return Tokenizer(format).run();
}

}  // namespace store
