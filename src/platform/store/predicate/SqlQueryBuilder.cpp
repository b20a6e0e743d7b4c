#include "platform/store/predicate/SqlQueryBuilder.h"

#include "platform/store/predicate/Predicate.h"
#include "platform/store/predicate/SqlSchema.h"
#include "platform/store/predicate/StorageValue.h"
#include "platform/store/predicate/StringFolding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace store {

namespace {

// Lists longer than this are bound as one JSON array and read back with json_each(), which keeps IN
// within SQLite's limit on the number of parameters.
constexpr qsizetype kLargeListThreshold = 2000;

// Rows have positive primary keys, so this matches none; bound for object arguments that cannot be in
// this store's table (unsaved, another store, another entity).
constexpr qint64 kNoRow = -1;

// Appends "?N" without QString::number or arg, which cost far more than the digits for a long list.
void appendPlaceholder(QString &sql, qsizetype number)
{
    char digits[24];
    int length = 0;
    for (quint64 rest = quint64(number); rest > 0 || length == 0; rest /= 10)
        digits[length++] = char('0' + rest % 10);
    sql += QLatin1Char('?');
    while (length > 0)
        sql += QLatin1Char(digits[--length]);
}

StorageClass storageClassOf(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
    case AttributeType::Uuid:
        return StorageClass::Text;
    case AttributeType::Binary:
        return StorageClass::Blob;
    default:
        return StorageClass::Numeric;
    }
}

QString attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Integer16:
        return QStringLiteral("16-bit integer");
    case AttributeType::Integer32:
        return QStringLiteral("32-bit integer");
    case AttributeType::Integer64:
        return QStringLiteral("64-bit integer");
    case AttributeType::Float:
        return QStringLiteral("float");
    case AttributeType::Double:
        return QStringLiteral("double");
    case AttributeType::Boolean:
        return QStringLiteral("boolean");
    case AttributeType::String:
        return QStringLiteral("string");
    case AttributeType::Date:
        return QStringLiteral("date");
    case AttributeType::Binary:
        return QStringLiteral("binary");
    case AttributeType::Uuid:
        return QStringLiteral("UUID");
    }
    return {};
}

QString storageClassName(StorageClass storageClass)
{
    switch (storageClass) {
    case StorageClass::Null:
        return QStringLiteral("nil");
    case StorageClass::Numeric:
        return QStringLiteral("a number");
    case StorageClass::Text:
        return QStringLiteral("a string");
    case StorageClass::Blob:
        return QStringLiteral("binary data");
    case StorageClass::Object:
        return QStringLiteral("an object");
    }
    return {};
}

PredicateError compileError(const QString &message)
{
    return {-1, message};
}

}  // namespace

struct SqlQueryBuilder::ResolvedKeyPath {
    QString expression;
    SchemaKey key;
};

struct SqlQueryBuilder::Operand {
    bool isKeyPath = false;
    QString sql;  // key paths: the column expression
    StorageClass storageClass = StorageClass::Null;
    QVariant value;             // constants: the storage value
    QString destinationEntity;  // to-one key paths
    bool isUuid = false;        // a key path ending in a UUID attribute
    // Key paths: the path and what it ends in, for error messages (made only when one is needed).
    const QStringList *keyPath = nullptr;
    bool isRelationship = false;
    AttributeType attributeType = AttributeType::String;

    bool isNil() const { return !isKeyPath && storageClass == StorageClass::Null; }
    QString description() const
    {
        if (!keyPath)
            return storageClassName(storageClass);
        const QString dotted = keyPath->join(u'.');
        if (isRelationship)
            return QStringLiteral("relationship \"%1\"").arg(dotted);
        return QStringLiteral("\"%1\" (%2)").arg(dotted, attributeTypeName(attributeType));
    }
};

SqlQueryBuilder::SqlQueryBuilder(const SqlSchema &schema, QString entity)
    : m_schema(schema), m_entity(std::move(entity))
{
    const std::optional<QString> table = m_schema.tableName(m_entity);
    if (!table) {
        m_error = compileError(QStringLiteral("entity \"%1\" has no table in this store").arg(m_entity));
        return;
    }
    m_rootTable = *table;
}

QString SqlQueryBuilder::quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString SqlQueryBuilder::primaryKeyColumn() const
{
    return rootAlias() + u'.' + quoteIdentifier(m_schema.primaryKeyColumn());
}

QString SqlQueryBuilder::fromClause() const
{
    QString from = quoteIdentifier(m_rootTable) + QStringLiteral(" AS ") + rootAlias();
    for (const Join &join : m_joins) {
        from += QStringLiteral(" LEFT JOIN %1 AS %2 ON %3")
                    .arg(quoteIdentifier(join.table), join.alias, join.onClause);
    }
    return from;
}

QString SqlQueryBuilder::bind(const QVariant &storageValue)
{
    m_bindings.append(storageValue);
    QString placeholder;
    appendPlaceholder(placeholder, m_bindings.size());
    return placeholder;
}

PredicateResult<SqlQueryBuilder::ResolvedKeyPath> SqlQueryBuilder::resolve(const QStringList &keyPath)
{
    const QString dotted = keyPath.join(u'.');
    QString entity = m_entity;
    QString alias = rootAlias();
    for (qsizetype i = 0; i < keyPath.size(); ++i) {
        const QString &name = keyPath.at(i);
        const SchemaKey key = m_schema.key(entity, name);
        const bool last = i + 1 == keyPath.size();
        switch (key.kind) {
        case SchemaKey::Kind::Unknown:
            return compileError(QStringLiteral("entity \"%1\" has no key \"%2\" (in key path \"%3\")")
                                    .arg(entity, name, dotted));
        case SchemaKey::Kind::ToMany:
            return compileError(
                QStringLiteral("to-many relationship \"%1\" of \"%2\" cannot be used in a key path (\"%3\")")
                    .arg(name, entity, dotted));
        case SchemaKey::Kind::Attribute:
            if (!last) {
                return compileError(
                    QStringLiteral(
                        "\"%1\" of \"%2\" is an attribute, not a relationship (in key path \"%3\")")
                        .arg(name, entity, dotted));
            }
            return ResolvedKeyPath{alias + u'.' + quoteIdentifier(key.column), key};
        case SchemaKey::Kind::ToOne:
            break;
        }
        if (last) {
            return ResolvedKeyPath{alias + u'.' + quoteIdentifier(key.column), key};
        }
        const QString prefix = QStringList(keyPath.mid(0, i + 1)).join(u'.');
        if (const auto found = m_joinByPrefix.constFind(prefix); found != m_joinByPrefix.constEnd()) {
            alias = m_joins.at(*found).alias;
        } else {
            const std::optional<QString> table = m_schema.tableName(key.destinationEntity);
            if (!table) {
                return compileError(
                    QStringLiteral("entity \"%1\" has no table in this store (in key path \"%2\")")
                        .arg(key.destinationEntity, dotted));
            }
            Join join;
            join.alias = QStringLiteral("t%1").arg(m_joins.size() + 1);
            join.table = *table;
            join.onClause = join.alias + u'.' + quoteIdentifier(m_schema.primaryKeyColumn()) +
                            QStringLiteral(" = ") + alias + u'.' + quoteIdentifier(key.column);
            m_joinByPrefix.insert(prefix, int(m_joins.size()));
            m_joins.append(join);
            alias = join.alias;
        }
        entity = key.destinationEntity;
    }
    return compileError(QStringLiteral("empty key path"));
}

PredicateResult<QString> SqlQueryBuilder::columnForKeyPath(const QString &dottedKeyPath)
{
    if (!isValid()) {
        return m_error;
    }
    const qsizetype joinCount = m_joins.size();
    auto resolved = resolve(dottedKeyPath.split(u'.'));
    if (!resolved) {
        while (m_joins.size() > joinCount) {
            m_joinByPrefix.remove(m_joinByPrefix.key(int(m_joins.size() - 1)));
            m_joins.removeLast();
        }
        return resolved.error();
    }
    return resolved->expression;
}

PredicateResult<QString> SqlQueryBuilder::addPredicate(const Predicate &predicate)
{
    if (!isValid()) {
        return m_error;
    }
    const qsizetype joinCount = m_joins.size();
    const qsizetype bindingCount = m_bindings.size();
    auto sql = compileNode(predicate.root());
    if (!sql) {
        // Leave the builder as it was before the failed predicate.
        while (m_joins.size() > joinCount) {
            m_joinByPrefix.remove(m_joinByPrefix.key(int(m_joins.size() - 1)));
            m_joins.removeLast();
        }
        m_bindings.resize(bindingCount);
    }
    return sql;
}

PredicateResult<QString> SqlQueryBuilder::compileNode(const PredicateNode &node)
{
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return QStringLiteral("1");
    case PredicateNode::Kind::False:
        return QStringLiteral("0");
    case PredicateNode::Kind::Not: {
        // SQL comparisons can be NULL; without NOT a NULL acts as false, as in memory. Under NOT it
        // must be turned into false first, or NOT NULL would stay NULL where memory says true.
        auto inner = compileNode(*node.children.front());
        if (!inner) {
            return inner;
        }
        return QStringLiteral("(NOT COALESCE(%1, 0))").arg(inner.value());
    }
    case PredicateNode::Kind::And:
    case PredicateNode::Kind::Or: {
        QStringList parts;
        for (const auto &child : node.children) {
            auto part = compileNode(*child);
            if (!part) {
                return part;
            }
            parts.append(part.value());
        }
        const QString separator =
            node.kind == PredicateNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        return u'(' + parts.join(separator) + u')';
    }
    case PredicateNode::Kind::Comparison:
        return compileComparison(node);
    }
    return compileError(QStringLiteral("unknown predicate node"));
}

PredicateResult<SqlQueryBuilder::Operand> SqlQueryBuilder::makeOperand(const PredicateExpression &expression)
{
    Operand operand;
    if (expression.isKeyPath()) {
        auto resolved = resolve(expression.keyPath);
        if (!resolved) {
            return resolved.error();
        }
        operand.isKeyPath = true;
        operand.sql = resolved->expression;
        operand.keyPath = &expression.keyPath;
        if (resolved->key.kind == SchemaKey::Kind::ToOne) {
            operand.storageClass = StorageClass::Object;
            operand.destinationEntity = resolved->key.destinationEntity;
            operand.isRelationship = true;
        } else {
            operand.storageClass = storageClassOf(resolved->key.type);
            operand.isUuid = resolved->key.type == AttributeType::Uuid;
            operand.attributeType = resolved->key.type;
        }
        return operand;
    }
    const std::optional<QVariant> stored = toStorageValue(expression.constant);
    if (!stored) {
        return compileError(QStringLiteral("unsupported value in a comparison"));
    }
    operand.value = *stored;
    operand.storageClass = store::storageClassOf(*stored);
    return operand;
}

// Whether two operands may be compared, or why not.
std::optional<PredicateError> SqlQueryBuilder::checkTypes(const PredicateNode &node, const Operand &left,
                                                          const Operand &right) const
{
    const QString opText = comparisonOperatorText(node.op);
    const bool isStringOperator = node.op == ComparisonOperator::BeginsWith ||
                                  node.op == ComparisonOperator::Contains ||
                                  node.op == ComparisonOperator::EndsWith;
    const bool isOrdering =
        node.op == ComparisonOperator::Less || node.op == ComparisonOperator::LessOrEqual ||
        node.op == ComparisonOperator::Greater || node.op == ComparisonOperator::GreaterOrEqual;
    if (!left.isNil() && !right.isNil()) {
        if (left.storageClass != right.storageClass) {
            return compileError(QStringLiteral("cannot compare %1 with %2 using %3")
                                    .arg(left.description(), right.description(), opText));
        }
        if (left.storageClass == StorageClass::Object) {
            if (!left.isKeyPath && !right.isKeyPath) {
                return compileError(
                    QStringLiteral("an object can only be compared with a to-one relationship"));
            }
            if (left.isKeyPath && right.isKeyPath && left.destinationEntity != right.destinationEntity) {
                return compileError(
                    QStringLiteral("cannot compare %1 with %2: they lead to different entities")
                        .arg(left.description(), right.description()));
            }
        }
    }
    // Text compared with a UUID attribute is read as a UUID; other text would match nothing.
    if (!isStringOperator) {
        for (const auto &[key, constant] : {std::pair{&left, &right}, std::pair{&right, &left}}) {
            if (key->isUuid && !constant->isKeyPath && constant->storageClass == StorageClass::Text &&
                !canonicalUuidText(constant->value.toString())) {
                return compileError(QStringLiteral("%1 cannot be compared with \"%2\", which is not a UUID")
                                        .arg(key->description(), constant->value.toString()));
            }
        }
    }
    for (const Operand *operand : {&left, &right}) {
        if (operand->isNil()) {
            continue;
        }
        if (isOrdering && operand->storageClass == StorageClass::Object) {
            return compileError(QStringLiteral("objects cannot be ordered with %1").arg(opText));
        }
        if ((isStringOperator || node.options != NoStringOptions) &&
            operand->storageClass != StorageClass::Text) {
            return compileError(
                QStringLiteral("%1 needs strings, not %2")
                    .arg(isStringOperator ? opText : QStringLiteral("[c]/[d]"), operand->description()));
        }
    }
    return std::nullopt;
}

// The value bound for a constant compared with `other`: object keys become the row's primary key in this
// store (or a key no row has), text is folded for [c]/[d] comparisons other than the string operators.
QVariant SqlQueryBuilder::boundValue(const PredicateNode &node, const QVariant &constant,
                                     const Operand &other) const
{
    const StorageClass storageClass = store::storageClassOf(constant);
    if (storageClass == StorageClass::Object) {
        const auto key = constant.value<ObjectKey>();
        if (key.isTemporary() || key.storeIdentifier != m_schema.storeIdentifier() ||
            !m_schema.isKindOfEntity(key.entityName, other.destinationEntity)) {
            return QVariant(kNoRow);
        }
        return QVariant(key.primaryKey);
    }
    const bool isStringOperator = node.op == ComparisonOperator::BeginsWith ||
                                  node.op == ComparisonOperator::Contains ||
                                  node.op == ComparisonOperator::EndsWith;
    QVariant value = constant;
    if (!isStringOperator && other.isUuid && storageClass == StorageClass::Text) {
        value = canonicalUuidText(constant.toString()).value_or(constant.toString());
    }
    if (!isStringOperator && node.options != NoStringOptions && storageClass == StorageClass::Text) {
        return QVariant(foldForComparison(value.toString(), node.options));
    }
    return value;
}

QString SqlQueryBuilder::operandSql(const PredicateNode &node, const Operand &operand, const Operand &other)
{
    if (!operand.isKeyPath) {
        return bind(boundValue(node, operand.value, other));
    }
    const bool isStringOperator = node.op == ComparisonOperator::BeginsWith ||
                                  node.op == ComparisonOperator::Contains ||
                                  node.op == ComparisonOperator::EndsWith;
    if (!isStringOperator && node.options != NoStringOptions) {
        return QStringLiteral("%1(%2, %3)")
            .arg(QLatin1String(kSqlFoldFunction), operand.sql, bind(QVariant(qint64(node.options))));
    }
    return operand.sql;
}

PredicateResult<QString> SqlQueryBuilder::compileIn(const PredicateNode &node, const Operand &left)
{
    if (node.right.isKeyPath() || !node.inList) {
        return compileError(QStringLiteral("IN needs a list on its right"));
    }
    // Type-check every element (nil elements were dropped: they match nothing).
    Operand element;
    for (const QVariant &value : node.inList->values) {
        element.value = value;
        element.storageClass = store::storageClassOf(value);
        if (auto error = checkTypes(node, left, element)) {
            return *error;
        }
    }
    if (left.isNil() || node.inList->values.isEmpty()) {
        return QStringLiteral("0");
    }
    const QString leftSql = operandSql(node, left, element);
    QVariantList values;
    values.reserve(node.inList->values.size());
    for (const QVariant &value : node.inList->values) {
        // The list is already folded; only objects need turning into primary keys, and text compared
        // with a UUID into the stored form.
        const StorageClass storageClass = store::storageClassOf(value);
        if (storageClass == StorageClass::Object) {
            values.append(boundValue(node, value, left));
        } else if (left.isUuid && storageClass == StorageClass::Text) {
            const QString canonical = *canonicalUuidText(value.toString());
            values.append(node.options != NoStringOptions ? foldForComparison(canonical, node.options) : canonical);
        } else {
            values.append(value);
        }
    }
    const bool fitsJson = std::all_of(values.cbegin(), values.cend(), [](const QVariant &v) {
        return v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::LongLong;
    });
    if (values.size() > kLargeListThreshold && fitsJson) {
        QJsonArray array;
        for (const QVariant &value : values) {
            array.append(value.metaType().id() == QMetaType::QString ? QJsonValue(value.toString())
                                                                     : QJsonValue(value.toLongLong()));
        }
        const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
        return QStringLiteral("%1 IN (SELECT value FROM json_each(%2))")
            .arg(leftSql, bind(QVariant(QString::fromUtf8(json))));
    }
    // Written out directly: a list of a few hundred values costs little more than its text.
    QString sql = leftSql + QStringLiteral(" IN (");
    sql.reserve(sql.size() + values.size() * 8 + 1);
    m_bindings.reserve(m_bindings.size() + values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        m_bindings.append(values[i]);
        appendPlaceholder(sql, m_bindings.size());
    }
    sql += QLatin1Char(')');
    return sql;
}

PredicateResult<QString> SqlQueryBuilder::compileComparison(const PredicateNode &node)
{
    auto leftResult = makeOperand(node.left);
    if (!leftResult) {
        return leftResult.error();
    }
    const Operand &left = leftResult.value();
    if (node.op == ComparisonOperator::In) {
        return compileIn(node, left);
    }
    auto rightResult = makeOperand(node.right);
    if (!rightResult) {
        return rightResult.error();
    }
    const Operand &right = rightResult.value();
    if (auto error = checkTypes(node, left, right)) {
        return *error;
    }

    switch (node.op) {
    case ComparisonOperator::BeginsWith:
    case ComparisonOperator::Contains:
    case ComparisonOperator::EndsWith: {
        if (left.isNil() || right.isNil()) {
            return QStringLiteral("0");
        }
        const int code =
            node.op == ComparisonOperator::BeginsWith ? 0 : (node.op == ComparisonOperator::Contains ? 1 : 2);
        const QString opSql = bind(QVariant(qint64(code)));
        const QString optionsSql = bind(QVariant(qint64(node.options)));
        return QStringLiteral("%1(%2, %3, %4, %5)")
            .arg(QLatin1String(kSqlStringMatchFunction), opSql, optionsSql, operandSql(node, left, right),
                 operandSql(node, right, left));
    }
    default:
        break;
    }

    if (left.isNil() || right.isNil()) {
        if (left.isNil() && right.isNil()) {
            return node.op == ComparisonOperator::Equal ? QStringLiteral("1") : QStringLiteral("0");
        }
        const Operand &other = left.isNil() ? right : left;
        const QString otherSql = operandSql(node, other, other);
        switch (node.op) {
        case ComparisonOperator::Equal:
            return QStringLiteral("(%1 IS NULL)").arg(otherSql);
        case ComparisonOperator::NotEqual:
            return QStringLiteral("(%1 IS NOT NULL)").arg(otherSql);
        default:
            return QStringLiteral("0");  // ordering against nil is false
        }
    }

    const QString leftSql = operandSql(node, left, right);
    const QString rightSql = operandSql(node, right, left);
    switch (node.op) {
    case ComparisonOperator::Equal:
        // Null-safe between two columns; against a bound non-nil value a plain '=' is the same and lets
        // SQLite use an index.
        return (left.isKeyPath && right.isKeyPath) ? QStringLiteral("(%1 IS %2)").arg(leftSql, rightSql)
                                                   : QStringLiteral("(%1 = %2)").arg(leftSql, rightSql);
    case ComparisonOperator::NotEqual:
        return QStringLiteral("(%1 IS NOT %2)").arg(leftSql, rightSql);
    case ComparisonOperator::Less:
        return QStringLiteral("(%1 < %2)").arg(leftSql, rightSql);
    case ComparisonOperator::LessOrEqual:
        return QStringLiteral("(%1 <= %2)").arg(leftSql, rightSql);
    case ComparisonOperator::Greater:
        return QStringLiteral("(%1 > %2)").arg(leftSql, rightSql);
    case ComparisonOperator::GreaterOrEqual:
        return QStringLiteral("(%1 >= %2)").arg(leftSql, rightSql);
    default:
        break;
    }
    return compileError(QStringLiteral("unsupported operator %1").arg(comparisonOperatorText(node.op)));
}

}  // namespace store
