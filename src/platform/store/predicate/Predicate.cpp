/*
 * Wraps a parsed tree as a Predicate and writes such a tree back as text. Parsing is left to
 * parsePredicateFormat, whose root is then shared by the copies of the Predicate and not changed.
 * For the text, nodeText walks the tree and calls itself for children, while the sides of a
 * comparison go through expressionText and constantText. The text is meant for reading: object
 * keys and binary values appear in a short form the parser does not take back.
 */
#include "platform/store/predicate/Predicate.h"

#include "platform/store/predicate/ObjectKey.h"
#include "platform/store/predicate/PredicateParser.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

namespace store {

namespace {

PredicateNodePointer constantNode(bool value)
{
    // Each node is made on the first call, which C++ guards against concurrent callers, and the
    // same pointer is handed out afterwards. So two predicates from withValue(true) count as the
    // same parse in isSameParse.
    static const PredicateNodePointer trueNode = [] {
        auto node = std::make_shared<PredicateNode>();
        node->kind = PredicateNode::Kind::True;
        return node;
    }();
    static const PredicateNodePointer falseNode = [] {
        auto node = std::make_shared<PredicateNode>();
        node->kind = PredicateNode::Kind::False;
        return node;
    }();
    return value ? trueNode : falseNode;
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first. The other way round, the backslash put before a quote would
    // be doubled too and the quote would end the text early.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString constantText(const QVariant &value)
{
    // In Qt 6 a QVariant holding a null QString is not null itself, so it prints as a pair of
    // quotes and not as nil.
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("nil");
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QStringList parts;
        for (const QVariant &element : value.toList()) {
            parts.append(constantText(element));
        }
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    // ObjectKey has no constant type id that a case label could use, so it is tested before the
    // switch.
    if (value.metaType() == QMetaType::fromType<ObjectKey>()) {
        const auto key = value.value<ObjectKey>();
        return key.isTemporary()
                   ? QStringLiteral("<%1 temporary %2>").arg(key.entityName).arg(key.temporaryId)
                   : QStringLiteral("<%1 %2>").arg(key.entityName).arg(key.primaryKey);
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::QDateTime:
        // In UTC one instant reads the same whatever time zone the value was given in.
        return quoted(value.toDateTime().toUTC().toString(Qt::ISODateWithMs));
    case QMetaType::QUuid:
        return quoted(value.toUuid().toString(QUuid::WithoutBraces).toUpper());
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

QString expressionText(const PredicateExpression &e)
{
    return e.isKeyPath() ? e.keyPath.join(u'.') : constantText(e.constant);
}

// `nested` is false for the root alone, so only inner compounds get parentheses: a == 1 AND (b ==
// 2 OR c == 3).
QString nodeText(const PredicateNode &node, bool nested)
{
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return QStringLiteral("TRUEPREDICATE");
    case PredicateNode::Kind::False:
        return QStringLiteral("FALSEPREDICATE");
    case PredicateNode::Kind::Not:
        return QStringLiteral("NOT ") + nodeText(*node.children.front(), true);
    case PredicateNode::Kind::And:
    case PredicateNode::Kind::Or: {
        QStringList parts;
        for (const auto &child : node.children) {
            parts.append(nodeText(*child, true));
        }
        const QString joined = parts.join(node.kind == PredicateNode::Kind::And ? QStringLiteral(" AND ")
                                                                                : QStringLiteral(" OR "));
        return nested ? u'(' + joined + u')' : joined;
    }
    case PredicateNode::Kind::Comparison: {
        QString op = comparisonOperatorText(node.op);
        // The letters come in a fixed order, so [dc] and [cd] both print as [cd].
        if (node.options != NoStringOptions) {
            op += u'[';
            if (node.options & CaseInsensitive) {
                op += u'c';
            }
            if (node.options & DiacriticInsensitive) {
                op += u'd';
            }
            op += u']';
        }
        return expressionText(node.left) + u' ' + op + u' ' + expressionText(node.right);
    }
    }
    return {};
}

}  // namespace

QString comparisonOperatorText(ComparisonOperator op)
{
    switch (op) {
    case ComparisonOperator::Equal:
        return QStringLiteral("==");
    case ComparisonOperator::NotEqual:
        return QStringLiteral("!=");
    case ComparisonOperator::Less:
        return QStringLiteral("<");
    case ComparisonOperator::LessOrEqual:
        return QStringLiteral("<=");
    case ComparisonOperator::Greater:
        return QStringLiteral(">");
    case ComparisonOperator::GreaterOrEqual:
        return QStringLiteral(">=");
    case ComparisonOperator::In:
        return QStringLiteral("IN");
    case ComparisonOperator::BeginsWith:
        return QStringLiteral("BEGINSWITH");
    case ComparisonOperator::Contains:
        return QStringLiteral("CONTAINS");
    case ComparisonOperator::EndsWith:
        return QStringLiteral("ENDSWITH");
    }
    return {};
}

Predicate::Predicate() : m_root(constantNode(true))
{
}

// `root` must not be null: evaluate, toString and isAlwaysTrue follow it without a check.
Predicate::Predicate(std::shared_ptr<const PredicateNode> root) : m_root(std::move(root))
{
}

PredicateResult<Predicate> Predicate::parse(const QString &format, const QVariantList &arguments)
{
    auto root = parsePredicateFormat(format, arguments);
    if (!root) {
        return root.error();
    }
    return Predicate(std::move(root).value());
}

Predicate Predicate::withValue(bool value)
{
    return Predicate(constantNode(value));
}

bool Predicate::isAlwaysTrue() const
{
    // Only the root is looked at. TRUEPREDICATE AND TRUEPREDICATE has an And at its root and gives
    // false here, though it matches every object.
    return m_root->kind == PredicateNode::Kind::True;
}

QString Predicate::toString() const
{
    return nodeText(*m_root, false);
}

}  // namespace store
