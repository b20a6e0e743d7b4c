#pragma once

#include "platform/store/predicate/PredicateError.h"
#include "platform/store/predicate/PredicateNode.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace store {

class PredicateSubject;

// A parsed predicate: immutable, cheap to copy, safe to share between threads and to evaluate many
// times. Parsed from a format string with arguments:
//
//   Predicate::parse("parent.parent.recordName = %@ AND boundy1 >= %@", {noteName, 120.0})
//
// Grammar (keywords are case-insensitive):
//   predicate   := or
//   or          := and (("OR" | "||") and)*
//   and         := not (("AND" | "&&") not)*
//   not         := ("NOT" | "!") not | "(" predicate ")" | "TRUEPREDICATE" | "FALSEPREDICATE" | comparison
//   comparison  := expression operator options? expression
//   operator    := = == != <> < <= =< > >= => IN BEGINSWITH CONTAINS ENDSWITH
//   options     := "[c]" | "[d]" | "[cd]" | "[dc]"
//   expression  := keypath | %K | %@ | number | 'string' | "string" | nil | NULL | TRUE | YES | FALSE | NO
//   keypath     := identifier ("." identifier)*
//
// %@ takes the next argument as a constant: nil (null QVariant), QString, bool, integers, float, double,
// QDateTime, QByteArray, QUuid, ObjectKey, or a QVariantList / QStringList of those (for IN).
// %K takes the next argument, which must be a string holding a key path, as a key path.
// The argument count must match the specifiers exactly.
class Predicate {
public:
    // TRUEPREDICATE.
    Predicate();

    static PredicateResult<Predicate> parse(const QString &format, const QVariantList &arguments = {});
    static Predicate withValue(bool value);

    // Evaluates against an object in memory with the same semantics as the compiled SQL (see README).
    bool evaluate(const PredicateSubject &subject) const;

    // True for TRUEPREDICATE (no condition at all).
    bool isAlwaysTrue() const;

    const PredicateNode &root() const { return *m_root; }
    // Whether both are copies of one parse: then they are the same condition, known without comparing
    // their trees (two parses of the same text are equal but not the same parse).
    bool isSameParse(const Predicate &other) const { return m_root == other.m_root; }

    // A normalised text form, e.g. `parent.recordName == "A" AND boundy1 >= 1.5`, for logs and errors.
    QString toString() const;

private:
    explicit Predicate(std::shared_ptr<const PredicateNode> root);

    std::shared_ptr<const PredicateNode> m_root;
};

}  // namespace store
