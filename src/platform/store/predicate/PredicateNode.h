#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace store {

enum class ComparisonOperator {
    Equal,           // = ==
    NotEqual,        // != <>
    Less,            // <
    LessOrEqual,     // <= =<
    Greater,         // >
    GreaterOrEqual,  // >= =>
    In,              // IN (right side a list)
    BeginsWith,
    Contains,
    EndsWith,
};

// Options written after an operator: [c] case-insensitive, [d] diacritic-insensitive, [cd] both.
enum StringOption : unsigned {
    NoStringOptions = 0,
    CaseInsensitive = 1,
    DiacriticInsensitive = 2,
};
using StringOptions = unsigned;

// One side of a comparison: a key path (from the format or from %K) or a constant (a literal or a %@
// argument; a list for IN). Constants keep their QVariant type as given; QStringList is turned into a
// QVariantList at parse time.
struct PredicateExpression {
    enum class Kind { KeyPath, Constant };
    Kind kind = Kind::Constant;
    QStringList keyPath;
    QVariant constant;

    bool isKeyPath() const { return kind == Kind::KeyPath; }
    bool isNilConstant() const
    {
        return kind == Kind::Constant && (constant.isNull() || !constant.isValid());
    }
};

// The right side of IN prepared once at parse time: the elements as storage values (StorageValue.h), text
// folded by the comparison's options, nil elements dropped (nil never matches), and the text elements
// again as a set for quick look-up.
struct PredicateInList {
    QVariantList values;
    QSet<QString> texts;
};

// An immutable node of a parsed predicate. Children are shared between copies of a Predicate.
struct PredicateNode {
    enum class Kind { True, False, Comparison, And, Or, Not };
    Kind kind = Kind::True;

    // Comparison
    PredicateExpression left;
    PredicateExpression right;
    ComparisonOperator op = ComparisonOperator::Equal;
    StringOptions options = NoStringOptions;
    std::shared_ptr<const PredicateInList> inList;  // In only

    // And / Or (two or more children), Not (one child)
    std::vector<std::shared_ptr<const PredicateNode>> children;
};

QString comparisonOperatorText(ComparisonOperator op);

}  // namespace store
