/*
 * Turns a format and its arguments into a predicate tree by recursive descent.
 * parsePredicateFormat gets the format's tokens from a cache shared by all callers, and a new
 * Parser then walks them: parseOr calls parseAnd, which calls parseUnary, which goes back to
 * parseOr for parentheses or on to parseComparison. The token index and the argument index only
 * move forward, so arguments are used up in the order of their specifiers. The first error ends
 * the parse and is passed up unchanged through each level.
 */
#include "platform/store/predicate/PredicateParser.h"

#include "platform/store/predicate/PredicateTokenizer.h"
#include "platform/store/predicate/StorageValue.h"
#include "platform/store/predicate/StringFolding.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>

namespace store {

namespace {

using Type = PredicateToken::Type;

struct Keyword {
    const char *text;
    enum Kind {
        And,
        Or,
        Not,
        In,
        BeginsWith,
        Contains,
        EndsWith,
        Nil,
        True,
        False,
        TruePredicate,
        FalsePredicate,
        Unsupported
    } kind;
};

// The Unsupported words are listed so that they are refused by name and not read as key paths. As
// a result, an attribute called like any word in this table can't be written bare in a format, but
// can be given through %K, which does not look here.
constexpr Keyword kKeywords[] = {
    {"AND", Keyword::And},
    {"OR", Keyword::Or},
    {"NOT", Keyword::Not},
    {"IN", Keyword::In},
    {"BEGINSWITH", Keyword::BeginsWith},
    {"CONTAINS", Keyword::Contains},
    {"ENDSWITH", Keyword::EndsWith},
    {"NIL", Keyword::Nil},
    {"NULL", Keyword::Nil},
    {"TRUE", Keyword::True},
    {"YES", Keyword::True},
    {"FALSE", Keyword::False},
    {"NO", Keyword::False},
    {"TRUEPREDICATE", Keyword::TruePredicate},
    {"FALSEPREDICATE", Keyword::FalsePredicate},
    {"LIKE", Keyword::Unsupported},
    {"MATCHES", Keyword::Unsupported},
    {"BETWEEN", Keyword::Unsupported},
    {"ANY", Keyword::Unsupported},
    {"ALL", Keyword::Unsupported},
    {"SOME", Keyword::Unsupported},
    {"NONE", Keyword::Unsupported},
    {"SELF", Keyword::Unsupported},
    {"SUBQUERY", Keyword::Unsupported},
    {"FUNCTION", Keyword::Unsupported},
};

std::shared_ptr<const PredicateInList> prepareInList(const QVariantList &elements, StringOptions options)
{
    auto list = std::make_shared<PredicateInList>();
    for (const QVariant &element : elements) {
        // objectArgument has already refused lists with an element that has no storage form, so
        // the fallback to nil drops nothing unnoticed.
        QVariant value = toStorageValue(element).value_or(QVariant());
        const StorageClass storageClass = storageClassOf(value);
        if (storageClass == StorageClass::Null) {
            continue;
        }
        if (storageClass == StorageClass::Text) {
            // The evaluator folds the left side with the same options. If the two foldings
            // differed, the look-up in `texts` would miss.
            value = foldForComparison(value.toString(), options);
            list->texts.insert(value.toString());
        }
        // Text goes into both collections. `values` keeps the given order and duplicates, while
        // `texts` holds each folded text once.
        list->values.append(value);
    }
    return list;
}

std::optional<Keyword::Kind> keywordOf(const PredicateToken &token)
{
    // Quoted text has another token type, so 'and' in quotes stays a string.
    if (token.type != Type::Word) {
        return std::nullopt;
    }
    for (const Keyword &keyword : kKeywords) {
        if (token.text.compare(QLatin1String(keyword.text), Qt::CaseInsensitive) == 0) {
            return keyword.kind;
        }
    }
    return std::nullopt;
}

// Names separated by dots, each a letter or underscore followed by letters, digits or underscores.
bool isKeyPath(const QString &text)
{
    // The split keeps empty parts, so "a..b", ".a" and "a." each yield an empty name and are
    // refused below.
    const QStringList names = text.split(u'.');
    return std::all_of(names.cbegin(), names.cend(), [](const QString &name) {
        if (name.isEmpty() || name.front().isDigit()) {
            return false;
        }
        return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'_';
        });
    });
}

QString describe(const PredicateToken &token)
{
    if (token.type == Type::End) {
        return QStringLiteral("the end of the format");
    }
    return QStringLiteral("'%1'").arg(token.text);
}

// Serves for one parse: the indexes are not reset, and tokens and arguments are held by reference,
// so both must outlive it. The tokens must finish with an End token. No method steps past it,
// which is what keeps peek within the vector.
class Parser {
public:
    Parser(const std::vector<PredicateToken> &tokens, const QVariantList &arguments, qsizetype formatLength)
        : m_tokens(tokens), m_arguments(arguments), m_formatLength(formatLength)
    {
    }

    PredicateResult<PredicateNodePointer> run()
    {
        if (peek().type == Type::End) {
            return PredicateError{0, QStringLiteral("the predicate is empty")};
        }
        auto root = parseOr();
        if (!root) {
            return root;
        }
        // parseOr stops at the first token it can't use and does not treat that as an error. In a
        // = 1 b = 2 it stops at b, which is reported here.
        if (peek().type != Type::End) {
            if (peek().type == Type::CloseParen) {
                return error(peek(), QStringLiteral("unbalanced ')'"));
            }
            return error(peek(),
                         QStringLiteral("unexpected %1 after a complete predicate").arg(describe(peek())));
        }
        // Too few arguments are noticed while parsing, in takeArgument, but a surplus shows only
        // at the end. No token belongs to it, so the error points at the end of the format.
        if (m_nextArgument < m_arguments.size()) {
            return PredicateError{m_formatLength,
                                  QStringLiteral("too many arguments: %1 given, the format uses %2")
                                      .arg(m_arguments.size())
                                      .arg(m_nextArgument)};
        }
        return root;
    }

private:
    const PredicateToken &peek() const { return m_tokens.at(m_index); }
    const PredicateToken &take() { return m_tokens.at(m_index++); }

    static PredicateError error(const PredicateToken &token, const QString &message)
    {
        return {token.position, message};
    }

    bool atKeyword(Keyword::Kind kind) const { return keywordOf(peek()) == kind; }

    static PredicateNodePointer makeCompound(PredicateNode::Kind kind,
                                             std::vector<PredicateNodePointer> children)
    {
        // A lone child is returned as it is, so a = 1 yields a bare comparison and a compound node
        // has at least two children.
        if (children.size() == 1) {
            return children.front();
        }
        auto node = std::make_shared<PredicateNode>();
        node->kind = kind;
        node->children = std::move(children);
        return node;
    }

    // Or binds loosest because its operands are whole And chains: a OR b AND c becomes Or(a,
    // And(b, c)). A chain such as a OR b OR c becomes one node with three children, which adds no
    // depth.
    PredicateResult<PredicateNodePointer> parseOr()
    {
        std::vector<PredicateNodePointer> children;
        do {
            auto child = parseAnd();
            if (!child) {
                return child;
            }
            children.push_back(child.value());
        } while (acceptOr());
        return makeCompound(PredicateNode::Kind::Or, std::move(children));
    }

    // Steps past the token only when it matches, otherwise the caller finds it still in place.
    bool acceptOr()
    {
        if (peek().type == Type::OrSymbol || atKeyword(Keyword::Or)) {
            ++m_index;
            return true;
        }
        return false;
    }

    PredicateResult<PredicateNodePointer> parseAnd()
    {
        std::vector<PredicateNodePointer> children;
        do {
            auto child = parseUnary();
            if (!child) {
                return child;
            }
            children.push_back(child.value());
        } while (acceptAnd());
        return makeCompound(PredicateNode::Kind::And, std::move(children));
    }

    bool acceptAnd()
    {
        if (peek().type == Type::AndSymbol || atKeyword(Keyword::And)) {
            ++m_index;
            return true;
        }
        return false;
    }

    PredicateResult<PredicateNodePointer> parseUnary()
    {
        const PredicateToken &token = peek();
        // Bounds the recursion of parsing, evaluation and compilation alike.
        constexpr int kMaximumNesting = 256;
        // m_depth is the number of parseUnary calls still open. Each parenthesis or NOT opens one
        // more, so 255 of them around a comparison pass and the 256th is refused.
        if (m_depth >= kMaximumNesting) {
            return error(token, QStringLiteral("the predicate is nested too deeply"));
        }
        ++m_depth;
        auto result = parseUnaryNested(token);
        // Errors are returned and not thrown, so this line is reached after a failure as well.
        // Operands side by side each start from the same depth.
        --m_depth;
        return result;
    }

    // `token` is the current token on entry. It stays valid while m_index moves on, as the vector
    // does not change during a parse.
    PredicateResult<PredicateNodePointer> parseUnaryNested(const PredicateToken &token)
    {
        if (token.type == Type::NotSymbol || atKeyword(Keyword::Not)) {
            ++m_index;
            // NOT takes a single operand and not a whole chain, so NOT a = 1 AND b = 2 is read as
            // And(Not(a = 1), b = 2).
            auto child = parseUnary();
            if (!child) {
                return child;
            }
            auto node = std::make_shared<PredicateNode>();
            node->kind = PredicateNode::Kind::Not;
            node->children.push_back(child.value());
            return PredicateNodePointer(node);
        }
        if (token.type == Type::OpenParen) {
            ++m_index;
            // Parentheses leave no node of their own. A compound inside them stays a separate
            // child, though, so (a AND b) AND c is an And within an And.
            auto inner = parseOr();
            if (!inner) {
                return inner;
            }
            if (peek().type != Type::CloseParen) {
                return error(peek(), QStringLiteral("expected ')' to close the '(' at character %1, found %2")
                                         .arg(token.position)
                                         .arg(describe(peek())));
            }
            ++m_index;
            return inner;
        }
        if (atKeyword(Keyword::TruePredicate) || atKeyword(Keyword::FalsePredicate)) {
            auto node = std::make_shared<PredicateNode>();
            // The kind has to be read before the index moves, because atKeyword looks at the
            // current token.
            node->kind =
                atKeyword(Keyword::TruePredicate) ? PredicateNode::Kind::True : PredicateNode::Kind::False;
            ++m_index;
            return PredicateNodePointer(node);
        }
        return parseComparison();
    }

    // Reads left side, operator, options and right side strictly in that order, which also settles
    // the arguments: in %K = %@ the first names the key and the second is the value. The token
    // references are kept to place errors found once both sides are known.
    PredicateResult<PredicateNodePointer> parseComparison()
    {
        const PredicateToken &leftToken = peek();
        auto left = parseExpression();
        if (!left) {
            return left.error();
        }
        const PredicateToken &opToken = peek();
        auto op = parseOperator();
        if (!op) {
            return op.error();
        }
        StringOptions options = NoStringOptions;
        if (peek().type == Type::Options) {
            // The token carries the options as bits. They may follow any operator, not just the
            // string ones.
            options = static_cast<StringOptions>(take().value.toUInt());
        }
        const PredicateToken &rightToken = peek();
        auto right = parseExpression();
        if (!right) {
            return right.error();
        }

        auto node = std::make_shared<PredicateNode>();
        node->kind = PredicateNode::Kind::Comparison;
        node->left = left.value();
        node->right = right.value();
        node->op = op.value();
        node->options = options;

        const auto isList = [](const PredicateExpression &e) {
            return e.kind == PredicateExpression::Kind::Constant &&
                   e.constant.metaType() == QMetaType::fromType<QVariantList>();
        };
        // Tested before the operator, so a list on the left is refused for IN too.
        if (isList(node->left)) {
            return error(leftToken, QStringLiteral("a list can only stand on the right of IN"));
        }
        if (node->op == ComparisonOperator::In) {
            // Only a list constant will do here: a key path, nil or a single value on the right of
            // IN is an error.
            if (!isList(node->right)) {
                return error(
                    rightToken,
                    QStringLiteral("IN needs a list on its right, found %1").arg(describe(rightToken)));
            }
            // Prepared once here, so that evaluating against many objects does not convert and
            // fold the list each time.
            node->inList = prepareInList(node->right.constant.toList(), options);
        } else if (isList(node->right)) {
            return error(
                rightToken,
                QStringLiteral("a list can only stand on the right of IN, not of '%1'").arg(opToken.text));
        }
        return PredicateNodePointer(node);
    }

    PredicateResult<ComparisonOperator> parseOperator()
    {
        const PredicateToken &token = peek();
        if (token.type == Type::Comparison) {
            ++m_index;
            const QString &t = token.text;
            if (t == u"=" || t == u"==") {
                return ComparisonOperator::Equal;
            }
            if (t == u"!=" || t == u"<>") {
                return ComparisonOperator::NotEqual;
            }
            if (t == u"<") {
                return ComparisonOperator::Less;
            }
            if (t == u"<=" || t == u"=<") {
                return ComparisonOperator::LessOrEqual;
            }
            if (t == u">") {
                return ComparisonOperator::Greater;
            }
            return ComparisonOperator::GreaterOrEqual;  // ">=" or "=>"
        }
        // A token that is no keyword is mapped to Unsupported as well, just to reach the default.
        // The check after the switch tells the two apart: name LIKE 'a' reports an unsupported
        // operator, name foo 'a' reports that an operator was expected.
        switch (keywordOf(token).value_or(Keyword::Unsupported)) {
        case Keyword::In:
            ++m_index;
            return ComparisonOperator::In;
        case Keyword::BeginsWith:
            ++m_index;
            return ComparisonOperator::BeginsWith;
        case Keyword::Contains:
            ++m_index;
            return ComparisonOperator::Contains;
        case Keyword::EndsWith:
            ++m_index;
            return ComparisonOperator::EndsWith;
        default:
            break;
        }
        if (token.type == Type::Word && keywordOf(token) == Keyword::Unsupported) {
            return error(token, QStringLiteral("unsupported operator '%1'").arg(token.text));
        }
        if (token.type == Type::End) {
            return error(token, QStringLiteral("expected a comparison operator at the end of the format"));
        }
        return error(token, QStringLiteral("expected a comparison operator, found %1").arg(describe(token)));
    }

    static PredicateExpression constant(QVariant value)
    {
        PredicateExpression e;
        e.kind = PredicateExpression::Kind::Constant;
        e.constant = std::move(value);
        return e;
    }

    PredicateResult<PredicateExpression> parseExpression()
    {
        const PredicateToken &token = peek();
        switch (token.type) {
        case Type::Number:
        case Type::String:
            ++m_index;
            return constant(token.value);
        case Type::ObjectFormat:
            // The index moves on first, but `token` still refers to the specifier, so an error
            // about the argument points at it.
            ++m_index;
            return objectArgument(token);
        case Type::KeyFormat:
            ++m_index;
            return keyArgument(token);
        case Type::Word:
            break;
        case Type::End:
            return error(token, QStringLiteral("expected a key path or a value at the end of the format"));
        default:
            return error(token,
                         QStringLiteral("expected a key path or a value, found %1").arg(describe(token)));
        }
        // A keyword that is no value is an error here and is never taken as a key path, so a
        // format can't begin with IN = 1.
        if (const auto keyword = keywordOf(token)) {
            ++m_index;
            switch (*keyword) {
            case Keyword::Nil:
                return constant(QVariant());
            case Keyword::True:
                return constant(QVariant(true));
            case Keyword::False:
                return constant(QVariant(false));
            default:
                return error(
                    token,
                    QStringLiteral("expected a key path or a value, found the keyword '%1'").arg(token.text));
            }
        }
        ++m_index;
        PredicateExpression e;
        e.kind = PredicateExpression::Kind::KeyPath;
        // parent.recordName becomes the two names parent and recordName, the form valueForKeyPath
        // walks.
        e.keyPath = token.text.split(u'.');
        return e;
    }

    PredicateResult<QVariant> takeArgument(const PredicateToken &token)
    {
        // m_nextArgument is both the index of the next argument and the count of those taken. The
        // message counts from one: with two specifiers and one argument it says argument 2; 1
        // given.
        if (m_nextArgument >= m_arguments.size()) {
            return error(token, QStringLiteral("missing argument for %1 (argument %2; %3 given)")
                                    .arg(token.text)
                                    .arg(m_nextArgument + 1)
                                    .arg(m_arguments.size()));
        }
        return m_arguments.at(m_nextArgument++);
    }

    PredicateResult<PredicateExpression> objectArgument(const PredicateToken &token)
    {
        // Read before takeArgument moves the index, so messages name this argument, counted from
        // one.
        const qsizetype index = m_nextArgument + 1;
        auto argument = takeArgument(token);
        if (!argument) {
            return argument.error();
        }
        const QVariant &value = argument.value();
        const auto badType = [&](const QVariant &v) {
            // The %@ in the message survives arg(), which replaces only a percent sign followed by
            // a digit.
            return error(
                token, QStringLiteral("argument %1 for %@ has an unsupported type (%2)")
                           .arg(index)
                           .arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "invalid")));
        };
        // Turned into a QVariantList so that the list checks in parseComparison have one type to
        // look for.
        if (value.metaType() == QMetaType::fromType<QStringList>()) {
            QVariantList list;
            for (const QString &s : value.toStringList()) {
                list.append(s);
            }
            return constant(QVariant(list));
        }
        if (value.metaType() == QMetaType::fromType<QVariantList>()) {
            const QVariantList list = value.toList();
            // Each element is checked now, while the error can still name the argument and its
            // specifier. An empty list passes and gives an IN that matches nothing.
            for (const QVariant &element : list) {
                if (!toStorageValue(element)) {
                    return badType(element);
                }
            }
            return constant(value);
        }
        if (!toStorageValue(value)) {
            return badType(value);
        }
        return constant(value);
    }

    PredicateResult<PredicateExpression> keyArgument(const PredicateToken &token)
    {
        const qsizetype index = m_nextArgument + 1;
        auto argument = takeArgument(token);
        if (!argument) {
            return argument.error();
        }
        const QVariant &value = argument.value();
        if (value.metaType().id() != QMetaType::QString) {
            return error(token,
                         QStringLiteral("argument %1 for %K must be a key name (a string)").arg(index));
        }
        const QString keyPath = value.toString();
        // This text comes from the caller and not from the tokenizer, so its form is checked
        // before it becomes a key path.
        if (!isKeyPath(keyPath)) {
            // The path is put in last, so a percent sign and digit inside it are not taken for a
            // place marker.
            return error(
                token,
                QStringLiteral("argument %1 for %K is not a key path: \"%2\"").arg(index).arg(keyPath));
        }
        PredicateExpression e;
        e.kind = PredicateExpression::Kind::KeyPath;
        e.keyPath = keyPath.split(u'.');
        return e;
    }

    const std::vector<PredicateToken> &m_tokens;
    const QVariantList &m_arguments;
    qsizetype m_formatLength;
    qsizetype m_index = 0;
    qsizetype m_nextArgument = 0;
    int m_depth = 0;
};

}  // namespace

namespace {

using Tokens = std::shared_ptr<const std::vector<PredicateToken>>;

// The tokens of the formats parsed lately: the same few formats are parsed again and again with new
// arguments (every fetch of a note's records), and the tokens depend on the format alone. Bounded, as
// a caller may build formats from data; a format that does not tokenize is not kept.
class TokenCache {
public:
    PredicateResult<Tokens> tokensOf(const QString &format)
    {
        {
            // The lock is held for the look-up only. The caller gets its own shared pointer, so
            // its tokens survive a later clearing of the cache.
            std::lock_guard lock(m_mutex);
            if (const auto found = m_tokens.constFind(format); found != m_tokens.cend())
                return *found;
        }
        // Runs without the lock, so a long format does not hold up other threads. Two threads may
        // tokenize the same format at once; the later insert replaces the earlier entry, and both
        // results are equal.
        auto tokens = tokenizePredicate(format);
        if (!tokens)
            return tokens.error();
        Tokens made = std::make_shared<const std::vector<PredicateToken>>(std::move(tokens).value());
        std::lock_guard lock(m_mutex);
        // A full cache is emptied as a whole, with no record of which entries were used last.
        // Clearing before the insert keeps it at 256 entries or fewer.
        if (m_tokens.size() >= kCapacity)
            m_tokens.clear();
        m_tokens.insert(format, made);
        return made;
    }

private:
    static constexpr qsizetype kCapacity = 256;
    std::mutex m_mutex;
    QHash<QString, Tokens> m_tokens;  // guarded by `m_mutex`
};

}  // namespace

PredicateResult<PredicateNodePointer> parsePredicateFormat(const QString &format,
                                                           const QVariantList &arguments)
{
    // One cache serves all callers and threads. It is made on the first call, which C++ guards
    // against concurrent callers.
    static TokenCache cache;
    auto tokens = cache.tokensOf(format);
    if (!tokens) {
        return tokens.error();
    }
    // The parser reads the shared tokens; they stay alive through `tokens` while it runs.
    return Parser(*tokens.value(), arguments, format.size()).run();
}

}  // namespace store
