#pragma once

#include "platform/store/predicate/PredicateError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace store {

// One token of a predicate format. Internal to the parser.
struct PredicateToken {
    enum class Type {
        Word,          // identifier or dotted key path, also keywords (AND, IN, nil, ...)
        Number,        // value holds qint64 or double
        String,        // quoted literal; value holds the unescaped QString
        ObjectFormat,  // %@
        KeyFormat,     // %K
        Comparison,    // = == != <> < <= =< > >= =>
        AndSymbol,     // &&
        OrSymbol,      // ||
        NotSymbol,     // !
        Options,       // [c] [d] [cd] [dc]; value holds the StringOptions
        OpenParen,
        CloseParen,
        End,
    };
    Type type = Type::End;
    QString text;
    QVariant value;
    qsizetype position = 0;
};

PredicateResult<std::vector<PredicateToken>> tokenizePredicate(const QString &format);

}  // namespace store
