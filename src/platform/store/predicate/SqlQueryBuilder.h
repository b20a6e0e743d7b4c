#pragma once

#include "platform/store/predicate/PredicateError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace store {

class Predicate;
class SqlSchema;
struct PredicateNode;
struct PredicateExpression;

// Compiles predicates and key paths of one entity into SQL for one store. Joins along key paths are
// LEFT JOINs, one per distinct key-path prefix, shared by the WHERE clause, ORDER BY and result columns.
// Every value is a bound `?` parameter; table and column names come from the schema only, quoted.
//
//   SqlQueryBuilder builder(schema, "Annotation");
//   auto where = builder.addPredicate(predicate);           // "t2.\"recordName\" = ? AND ..."
//   auto order = builder.columnForKeyPath("lastUpdate");    // "t0.\"lastUpdate\""
//   sql = "SELECT t0.\"Z_PK\" FROM " + builder.fromClause() + " WHERE " + *where + " ORDER BY " + *order;
//   bind builder.bindings() in order.
//
// Placeholders are numbered: ?1 .. ?N stand for bindings()[0 .. N-1], whatever their order in the text.
// Bindings are storage values (see StorageValue.h): qint64, double, QString, QByteArray or null.
// IN lists of more than 2000 strings or integers are bound as one JSON array read with json_each(),
// so a long list never runs into SQLite's limit on parameters.
class SqlQueryBuilder {
public:
    SqlQueryBuilder(const SqlSchema &schema, QString entity);

    // False (with an error) when the entity has no table in this store.
    bool isValid() const { return m_error.message.isEmpty(); }
    PredicateError error() const { return m_error; }

    // The SQL expression of a predicate (always "1" or "0" or a boolean expression), with its values
    // appended to bindings(). Errors: unknown keys, key paths through attributes or to-many
    // relationships, values of the wrong type for the key, string operators on non-text keys.
    PredicateResult<QString> addPredicate(const Predicate &predicate);

    // The column expression of a key path ending in an attribute or a to-one relationship (its foreign
    // key), adding the joins it needs.
    PredicateResult<QString> columnForKeyPath(const QString &dottedKeyPath);

    // The alias of the entity's own table ("t0") and its primary-key column expression.
    QString rootAlias() const { return QStringLiteral("t0"); }
    QString primaryKeyColumn() const;

    // "\"Annotation\" AS t0 LEFT JOIN \"AnnotationGroup\" AS t1 ON t1.\"Z_PK\" = t0.\"parent\" ..."
    QString fromClause() const;
    const QVariantList &bindings() const { return m_bindings; }

    // Quotes an SQL identifier ("a""b").
    static QString quoteIdentifier(const QString &name);

private:
    struct Join {
        QString alias;
        QString table;
        QString onClause;
    };
    struct ResolvedKeyPath;
    struct Operand;

    PredicateResult<ResolvedKeyPath> resolve(const QStringList &keyPath);
    PredicateResult<QString> compileNode(const PredicateNode &node);
    PredicateResult<QString> compileComparison(const PredicateNode &node);
    PredicateResult<QString> compileIn(const PredicateNode &node, const Operand &left);
    PredicateResult<Operand> makeOperand(const PredicateExpression &expression);
    std::optional<PredicateError> checkTypes(const PredicateNode &node, const Operand &left,
                                             const Operand &right) const;
    QVariant boundValue(const PredicateNode &node, const QVariant &constant, const Operand &other) const;
    QString operandSql(const PredicateNode &node, const Operand &operand, const Operand &other);
    QString bind(const QVariant &storageValue);

    const SqlSchema &m_schema;
    QString m_entity;
    QString m_rootTable;
    PredicateError m_error;
    QList<Join> m_joins;
    QHash<QString, int> m_joinByPrefix;  // "parent.parent" -> index into m_joins
    QVariantList m_bindings;
};

}  // namespace store
