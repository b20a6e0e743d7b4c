/*
 * Evaluates a predicate tree against an object in memory. evaluateNode walks And, Or and Not and
 * hands the leaves to evaluateComparison, which fetches both sides, lines up text with a UUID,
 * converts them to storage values and then compares. The UUID step has to come before the
 * conversion, because a stored UUID is text and can't be told from other text. Every comparison
 * ends in true or false, with no third "unknown" result as in SQL, so Not can simply flip it.
 */
#include "platform/store/predicate/Predicate.h"
#include "platform/store/predicate/PredicateSubject.h"
#include "platform/store/predicate/StorageValue.h"
#include "platform/store/predicate/StringFolding.h"

#include <QUuid>

#include <algorithm>

namespace store {

namespace {

QVariant rawValue(const PredicateSubject &subject, const PredicateExpression &expression)
{
    return expression.isKeyPath() ? valueForKeyPath(subject, expression.keyPath) : expression.constant;
}

bool isUuid(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QUuid>();
}

// Text compared with a UUID is read as a UUID (with or without braces, in either case), as the SQL
// compiler binds it; text that is no UUID stays text and matches no UUID.
QVariant asPeerType(const QVariant &value, const QVariant &peer)
{
    if (isUuid(peer) && value.metaType() == QMetaType::fromType<QString>()) {
        if (const auto canonical = canonicalUuidText(value.toString())) {
            return QVariant(*canonical);
        }
    }
    return value;
}

// A side of a comparison as a storage value, text folded by the comparison's options.
QVariant operandValue(const QVariant &raw, StringOptions options)
{
    const std::optional<QVariant> stored = toStorageValue(raw);
    // A value with no storage form becomes an invalid QVariant, as nil is, and is compared like
    // nil.
    if (!stored) {
        return {};
    }
    if (options != NoStringOptions && storageClassOf(*stored) == StorageClass::Text) {
        return QVariant(foldForComparison(stored->toString(), options));
    }
    return *stored;
}

bool storageValuesEqual(const QVariant &a, const QVariant &b)
{
    const StorageClass ca = storageClassOf(a);
    // Text never equals a value that is not text, so "1" does not match the number 1.
    if (ca != storageClassOf(b)) {
        return false;
    }
    if (ca == StorageClass::Object) {
        return a.value<ObjectKey>() == b.value<ObjectKey>();
    }
    return compareStorageValues(a, b) == 0;
}

// `left` must already be folded with the node's options, because the list was folded with them at
// parse time.
bool evaluateIn(const QVariant &left, const PredicateNode &node, bool leftIsUuid)
{
    if (!node.inList) {
        return false;
    }
    // The list may spell a UUID in lower case or with braces, which a plain set look-up would
    // miss, so each text is brought to the canonical form first.
    if (leftIsUuid && storageClassOf(left) == StorageClass::Text) {
        const std::optional<QString> wanted = canonicalUuidText(left.toString());
        return std::any_of(node.inList->texts.cbegin(), node.inList->texts.cend(),
                           [&](const QString &element) { return canonicalUuidText(element) == wanted; });
    }
    switch (storageClassOf(left)) {
    // A nil left side matches no list, not even one given with a nil element.
    case StorageClass::Null:
        return false;
    case StorageClass::Text:
        return node.inList->texts.contains(left.toString());
    default:
        return std::any_of(node.inList->values.cbegin(), node.inList->values.cend(),
                           [&](const QVariant &element) { return storageValuesEqual(left, element); });
    }
}

bool evaluateComparison(const PredicateNode &node, const PredicateSubject &subject)
{
    const bool isStringOperator = node.op == ComparisonOperator::BeginsWith ||
                                  node.op == ComparisonOperator::Contains ||
                                  node.op == ComparisonOperator::EndsWith;
    // String operators fold inside stringOperatorMatches, exactly as the SQL function does.
    const StringOptions valueOptions = isStringOperator ? NoStringOptions : node.options;
    QVariant leftRaw = rawValue(subject, node.left);
    // In leaves before the right side is read, as its list is already prepared in the node.
    if (node.op == ComparisonOperator::In) {
        return evaluateIn(operandValue(leftRaw, valueOptions), node, isUuid(leftRaw));
    }
    QVariant rightRaw = rawValue(subject, node.right);
    if (!isStringOperator) {
        // At most one of these two calls changes a value: the first only if the right side is a
        // UUID, and then the second finds no text there to convert.
        leftRaw = asPeerType(leftRaw, rightRaw);
        rightRaw = asPeerType(rightRaw, leftRaw);
    }
    const QVariant left = operandValue(leftRaw, valueOptions);
    const QVariant right = operandValue(rightRaw, valueOptions);
    switch (node.op) {
    case ComparisonOperator::Equal:
        return storageValuesEqual(left, right);
    case ComparisonOperator::NotEqual:
        // This is the plain opposite of Equal, so nil != 5 is true, where a bare SQL comparison
        // with NULL would give NULL.
        return !storageValuesEqual(left, right);
    case ComparisonOperator::Less:
    case ComparisonOperator::LessOrEqual:
    case ComparisonOperator::Greater:
    case ComparisonOperator::GreaterOrEqual: {
        // An ordering against nil is false in both directions. For a nil x, x >= 5 is therefore
        // false while NOT (x < 5) is true, so the two can't be swapped.
        if (storageClassOf(left) == StorageClass::Null || storageClassOf(right) == StorageClass::Null) {
            return false;
        }
        const int c = compareStorageValues(left, right);
        switch (node.op) {
        case ComparisonOperator::Less:
            return c < 0;
        case ComparisonOperator::LessOrEqual:
            return c <= 0;
        case ComparisonOperator::Greater:
            return c > 0;
        default:
            return c >= 0;
        }
    }
    case ComparisonOperator::BeginsWith:
    case ComparisonOperator::Contains:
    case ComparisonOperator::EndsWith:
        // Nil and other values that are not text match no string operator, and the text that gets
        // through is still unfolded.
        if (storageClassOf(left) != StorageClass::Text || storageClassOf(right) != StorageClass::Text) {
            return false;
        }
        return stringOperatorMatches(node.op, node.options, left.toString(), right.toString());
    case ComparisonOperator::In:
        break;
    }
    return false;
}

bool evaluateNode(const PredicateNode &node, const PredicateSubject &subject)
{
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return true;
    case PredicateNode::Kind::False:
        return false;
    case PredicateNode::Kind::Not:
        return !evaluateNode(*node.children.front(), subject);
    case PredicateNode::Kind::And:
        // Stops at the first false child, so later children may never read the subject.
        for (const auto &child : node.children) {
            if (!evaluateNode(*child, subject)) {
                return false;
            }
        }
        return true;
    case PredicateNode::Kind::Or:
        for (const auto &child : node.children) {
            if (evaluateNode(*child, subject)) {
                return true;
            }
        }
        return false;
    case PredicateNode::Kind::Comparison:
        return evaluateComparison(node, subject);
    }
    return false;
}

}  // namespace

bool Predicate::evaluate(const PredicateSubject &subject) const
{
    return evaluateNode(*m_root, subject);
}

QVariant valueForKeyPath(const PredicateSubject &subject, const QStringList &keyPath)
{
    if (keyPath.isEmpty()) {
        return {};
    }
    const PredicateSubject *current = &subject;
    // Follows all names but the last as to-one relationships. For parent.parent.recordName that is
    // two steps, and then recordName is read from the object reached.
    for (qsizetype i = 0; i + 1 < keyPath.size(); ++i) {
        current = current->relatedObject(keyPath.at(i));
        // A missing object on the way makes the whole path nil and is no error.
        if (!current) {
            return {};
        }
    }
    return current->valueForKey(keyPath.last());
}

QVariant valueForKeyPath(const PredicateSubject &subject, const QString &dottedKeyPath)
{
    return valueForKeyPath(subject, dottedKeyPath.split(u'.'));
}

}  // namespace store
