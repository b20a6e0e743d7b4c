#pragma once

#include "platform/store/predicate/PredicateNode.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace store {

// [d]: decompose (NFD) and drop non-spacing combining marks; [c]: Unicode case folding. [cd] does both.
// With no options the text is returned unchanged.
QString foldForComparison(const QString &text, StringOptions options);

// BEGINSWITH / CONTAINS / ENDSWITH after folding both sides with the options. An empty right side
// matches every string.
bool stringOperatorMatches(ComparisonOperator op, StringOptions options, const QString &left,
                           const QString &right);

// The SQL functions the compiler emits. The store registers every entry of sqlFunctions() on each
// connection (sqlite3_create_function_v2 with SQLITE_UTF8 | SQLITE_DETERMINISTIC), converting the
// arguments to QVariant (NULL -> invalid QVariant, INTEGER -> qint64, REAL -> double,
// TEXT -> QString::fromUtf8, BLOB -> QByteArray) and the result back (invalid -> NULL, qint64 -> INTEGER,
// QString -> TEXT).
//
//   inkwarden_fold(value, options)              -> folded text; NULL for NULL; non-text values unchanged
//   inkwarden_string_match(op, options, l, r)   -> 1 or 0 (0 when either side is NULL or not text);
//                                                  op is 0 BEGINSWITH, 1 CONTAINS, 2 ENDSWITH
inline constexpr char kSqlFoldFunction[] = "inkwarden_fold";
inline constexpr char kSqlStringMatchFunction[] = "inkwarden_string_match";

struct SqlFunction {
    const char *name;
    int argumentCount;
    QVariant (*invoke)(const QVariantList &arguments);
};
const QList<SqlFunction> &sqlFunctions();

}  // namespace store
