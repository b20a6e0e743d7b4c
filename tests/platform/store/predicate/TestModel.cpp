/*
 * Holds a small object graph both in memory and in an in-memory SQLite database, so that a
 * predicate or a sort can be run on each side and the results compared. TestSchema describes the
 * entities, and its maps drive the table layout, the key lookups of the query builder and the
 * values read from a TestObject. Objects are added first and then written out once by
 * writeToSqlite; only after that do the SQL queries have tables to read. Both sides report record
 * names in a fixed order, so the lists can be compared directly. SQL failures in queries come back
 * as text in the QueryOutcome, while failures during setup throw.
 */
#include "TestModel.h"

#include "platform/store/predicate/SqlQueryBuilder.h"
#include "platform/store/predicate/StorageValue.h"
#include "platform/store/predicate/StringFolding.h"

#include <QDateTime>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace predicatetest {

using store::AttributeType;

namespace {

// Turns boundy1 into ZBOUNDY1. Table creation, inserts and TestSchema::key share this mapping, so
// the generated SQL finds the columns that were created. The prefix also keeps a key such as order
// from being read as an SQL keyword.
QString columnOf(const QString &key)
{
    return QStringLiteral("Z") + key.toUpper();
}

// The declared type decides how SQLite converts a value on insert. In a REAL column the integer -5
// is stored as -5.0.
QString sqlTypeOf(AttributeType type)
{
    switch (type) {
    case AttributeType::Float:
    case AttributeType::Double:
        return QStringLiteral("REAL");
    case AttributeType::String:
    case AttributeType::Uuid:
        return QStringLiteral("TEXT");
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    // Integers, booleans and dates end here; toStorageValue turns a boolean into 0 or 1 and a date
    // into milliseconds.
    default:
        return QStringLiteral("INTEGER");
    }
}

// Throws unless rc is one of the three codes that mean success. SQLITE_DONE and SQLITE_ROW are
// accepted because the result of sqlite3_step is passed here too. The message is read from db at
// once, before another call on the connection can replace it.
void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

// Bridge between SQLite and a store::SqlFunction: converts the arguments to storage values,
// invokes the function and hands the result back. The same callback serves every registered
// function, and the user data pointer tells which one was called.
void callPredicateFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto *function = static_cast<const store::SqlFunction *>(sqlite3_user_data(context));
    QVariantList arguments;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER:
            arguments.append(QVariant(qint64(sqlite3_value_int64(argv[i]))));
            break;
        case SQLITE_FLOAT:
            arguments.append(QVariant(sqlite3_value_double(argv[i])));
            break;
        case SQLITE_TEXT:
            // The byte count is passed along, so text with an embedded zero character is not cut
            // short.
            arguments.append(QVariant(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]))));
            break;
        case SQLITE_BLOB:
            arguments.append(QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(argv[i])),
                                                 sqlite3_value_bytes(argv[i]))));
            break;
        default:
            // SQL NULL becomes an invalid QVariant, so the function sees as many arguments as the
            // SQL call had.
            arguments.append(QVariant());
        }
    }
    const QVariant result = function->invoke(arguments);
    switch (store::storageClassOf(result)) {
    case store::StorageClass::Null:
        sqlite3_result_null(context);
        break;
    case store::StorageClass::Text: {
        const QByteArray utf8 = result.toString().toUtf8();
        // The buffer dies at the end of this block, so SQLITE_TRANSIENT makes SQLite take its own
        // copy.
        sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // Integers and doubles share one storage class, so the type of the QVariant picks the
        // call. A match result of qint64(1) goes back as INTEGER 1, not as 1.0.
        if (result.metaType().id() == QMetaType::Double) {
            sqlite3_result_double(context, result.toDouble());
        } else {
            sqlite3_result_int64(context, result.toLongLong());
        }
    }
}

}  // namespace

// Maps an entity to its attribute names and types. The map is built on the first call and lives
// until the program ends, so callers may keep references and iterators into it. A new attribute
// here also gets a column and a slot in each insert without further changes.
const QMap<QString, QMap<QString, AttributeType>> &TestSchema::attributes()
{
    static const QMap<QString, QMap<QString, AttributeType>> map = {
        {"Folder", {{"recordName", AttributeType::String}, {"name", AttributeType::String}}},
        {"Note",
         {{"recordName", AttributeType::String},
          {"title", AttributeType::String},
          {"parenttag", AttributeType::String},
          {"isNotebook", AttributeType::Boolean},
          {"lastUpdate", AttributeType::Date},
          {"deletedDate", AttributeType::Date}}},
        {"Group",
         {{"recordName", AttributeType::String},
          {"isGroup", AttributeType::Boolean},
          {"order", AttributeType::Integer16}}},
        {"Annotation",
         {{"recordName", AttributeType::String},
          {"type", AttributeType::String},
          {"customname", AttributeType::String},
          {"boundy1", AttributeType::Double},
          {"scale", AttributeType::Float},
          {"count", AttributeType::Integer64},
          {"isCovered", AttributeType::Boolean},
          {"isCoveredHidden", AttributeType::Boolean},
          {"added", AttributeType::Date},
          {"connector1recordname", AttributeType::String},
          {"connector2recordname", AttributeType::String},
          {"uid", AttributeType::Uuid},
          {"thumbnail", AttributeType::Binary}}},
    };
    return map;
}

// Maps an entity to its to-one keys and the entity each one leads to. The parent keys form a chain
// from Annotation through Group and Note to Folder, and a Folder may have another Folder as
// parent, which allows paths of varying depth.
const QMap<QString, QMap<QString, QString>> &TestSchema::toOneRelationships()
{
    static const QMap<QString, QMap<QString, QString>> map = {
        {"Folder", {{"parent", "Folder"}}},
        {"Note", {{"parent", "Folder"}}},
        {"Group", {{"parent", "Note"}}},
        {"Annotation", {{"parent", "Group"}}},
    };
    return map;
}

// Note gives ZNOTE, and an entity that is not in the attribute map gives no name. Without the
// prefix, Group would clash with an SQL keyword.
std::optional<QString> TestSchema::tableName(const QString &entity) const
{
    if (!attributes().contains(entity)) {
        return std::nullopt;
    }
    return QStringLiteral("Z") + entity.toUpper();
}

// Tries attributes first, then to-one keys, then the one to-many key. An unknown entity yields
// empty maps in the lookups, so it falls through and the result keeps its default state, as it
// does for an unknown key.
store::SchemaKey TestSchema::key(const QString &entity, const QString &key) const
{
    store::SchemaKey result;
    // The value -1 marks a missing attribute. Without an explicit default, value() would return
    // the zero value of the enum, which could not be told from a real type.
    if (const auto type = attributes().value(entity).value(key, AttributeType(-1)); int(type) != -1) {
        result.kind = store::SchemaKey::Kind::Attribute;
        result.column = columnOf(key);
        result.type = type;
    } else if (const QString destination = toOneRelationships().value(entity).value(key);
               !destination.isEmpty()) {
        result.kind = store::SchemaKey::Kind::ToOne;
        result.column = columnOf(key);
        result.destinationEntity = destination;
    } else if (entity == u"Group" && key == u"annotations") {
        // No column is set for a to-many key, because the link is stored on the other side, in the
        // parent column of Annotation.
        result.kind = store::SchemaKey::Kind::ToMany;
        result.destinationEntity = QStringLiteral("Annotation");
    }
    return result;
}

// Gives an attribute as it was added, not yet in storage form. An attribute that was left out
// gives an invalid QVariant, which is written to the table as NULL, so both sides see the same
// missing value.
QVariant TestObject::valueForKey(const QString &key) const
{
    // The record name is kept apart from the attributes map although the schema lists it as an
    // attribute, so it has to be answered before the map is consulted.
    if (key == u"recordName") {
        return m_recordName;
    }
    const QString destination = TestSchema::toOneRelationships().value(m_entity).value(key);
    if (!destination.isEmpty()) {
        // The related object is looked up by name on each call, so a child may be added before its
        // parent. A name that matches no object reads as null.
        const TestObject *related = m_database.find(destination, relationships.value(key));
        return related ? QVariant::fromValue(*related->objectKey()) : QVariant();
    }
    return attributes.value(key);
}

// The object returned belongs to the database. The result is null when the relationship is unset,
// when its target does not exist, or when the key is not a to-one key.
const store::PredicateSubject *TestObject::relatedObject(const QString &toOneKey) const
{
    const QString destination = TestSchema::toOneRelationships().value(m_entity).value(toOneKey);
    return m_database.find(destination, relationships.value(toOneKey));
}

std::optional<store::ObjectKey> TestObject::objectKey() const
{
    // Objects made by TestDatabase::add have primary keys from 1 up, so this is the key of a saved
    // object and the third field stays 0.
    return store::ObjectKey{m_entity, m_primaryKey, 0, kStoreIdentifier};
}

TestDatabase::TestDatabase()
{
    check(sqlite3_open(":memory:", &m_db), m_db, "open");
    // The functions belong to this one connection and have to be there before a query that calls
    // them is prepared.
    registerPredicateFunctions(m_db);
}

TestDatabase::~TestDatabase()
{
    // SQLite refuses to close a connection that still has open statements, which is why runQuery
    // finalizes its statement before it returns.
    sqlite3_close(m_db);
}

// Adds to the in-memory side only; an object added after writeToSqlite has no row in the tables.
// The returned reference stays valid as more objects are added, because the list holds pointers
// and the object itself does not move.
TestObject &TestDatabase::add(const QString &entity, const QString &recordName, QVariantMap attributes,
                              QMap<QString, QString> relationships)
{
    // Numbering runs per entity, like the rows of separate tables: the first Folder and the first
    // Note both get 1. Within an entity, primary key order is therefore the order of adding, and
    // the sorts and queries below rely on that.
    const auto primaryKey = 1 + std::count_if(m_objects.cbegin(), m_objects.cend(),
                                              [&](const auto &o) { return o->entity() == entity; });
    auto object = std::make_unique<TestObject>(*this, entity, primaryKey, recordName);
    object->attributes = std::move(attributes);
    object->relationships = std::move(relationships);
    m_objects.push_back(std::move(object));
    return *m_objects.back();
}

// Creates one table per entity, even for an entity without objects, and inserts a row per object.
// It can run only once per database, since a second CREATE TABLE for the same name fails and
// throws.
void TestDatabase::writeToSqlite()
{
    for (auto entity = TestSchema::attributes().cbegin(); entity != TestSchema::attributes().cend();
         ++entity) {
        QStringList columns{QStringLiteral("Z_PK INTEGER PRIMARY KEY")};
        // Holds the keys in the order in which names, placeholders and values are built from them.
        // The three must stay in step, or values land in the wrong columns.
        QStringList keys;
        for (auto attribute = entity.value().cbegin(); attribute != entity.value().cend(); ++attribute) {
            columns.append(columnOf(attribute.key()) + u' ' + sqlTypeOf(attribute.value()));
            keys.append(attribute.key());
        }
        // A named copy is needed, because value() returns a temporary and both loop iterators must
        // come from the same living map.
        const auto relationships = TestSchema::toOneRelationships().value(entity.key());
        for (auto relationship = relationships.cbegin(); relationship != relationships.cend();
             ++relationship) {
            columns.append(columnOf(relationship.key()) + QStringLiteral(" INTEGER"));
            keys.append(relationship.key());
        }
        // The entity comes from the attribute map itself, so a table name exists.
        const QString table = *m_schema.tableName(entity.key());
        check(sqlite3_exec(m_db,
                           QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(u',')).toUtf8(),
                           nullptr, nullptr, nullptr),
              m_db, "create");

        QStringList names{QStringLiteral("Z_PK")};
        QStringList placeholders{QStringLiteral("?1")};
        for (const QString &key : keys) {
            names.append(columnOf(key));
            // The list already holds ?1 for Z_PK, so the first key gets ?2, the next ?3, and so
            // on.
            placeholders.append(QStringLiteral("?%1").arg(placeholders.size() + 1));
        }
        const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, names.join(u','), placeholders.join(u','))
                                      .toUtf8();
        for (const auto &object : m_objects) {
            if (object->entity() != entity.key()) {
                continue;
            }
            QVariantList values{QVariant(object->primaryKey())};
            for (const QString &key : keys) {
                // The call to value() throws if an attribute has a type without a storage form, so
                // a bad sample value stops the setup. N4 gives isNotebook as the integer 1, which
                // is stored just like true.
                values.append(store::toStorageValue(object->valueForKey(key)).value());
            }
            // A to-one value is an ObjectKey in memory and the destination's primary key in the table.
            for (QVariant &value : values) {
                if (store::storageClassOf(value) == store::StorageClass::Object) {
                    // This must happen before binding, because bindStorageValues rejects object
                    // keys. N1 has parent F3, the third Folder, so its ZPARENT becomes 3.
                    value = QVariant(value.value<store::ObjectKey>().primaryKey);
                }
            }
            sqlite3_stmt *statement = nullptr;
            check(sqlite3_prepare_v2(m_db, insert.constData(), -1, &statement, nullptr), m_db,
                  "prepare insert");
            bindStorageValues(statement, values);
            check(sqlite3_step(statement), m_db, "insert");
            sqlite3_finalize(statement);
        }
    }
}

// Returns the first match in the order of adding, or null. If two objects of one entity share a
// record name, the later one cannot be reached this way.
const TestObject *TestDatabase::find(const QString &entity, const QString &recordName) const
{
    for (const auto &object : m_objects) {
        if (object->entity() == entity && object->recordName() == recordName) {
            return object.get();
        }
    }
    return nullptr;
}

const TestObject *TestDatabase::find(const QString &entity, qint64 primaryKey) const
{
    for (const auto &object : m_objects) {
        // The entity has to match as well, since primary keys repeat between entities.
        if (object->entity() == entity && object->primaryKey() == primaryKey) {
            return object.get();
        }
    }
    return nullptr;
}

store::ObjectKey TestDatabase::keyOf(const QString &entity, const QString &recordName) const
{
    const TestObject *object = find(entity, recordName);
    if (!object) {
        // Throws rather than returning an empty key. An invalid key equals nothing, so a mistyped
        // name in a test would otherwise look like a predicate without matches.
        throw std::runtime_error("no such test object");
    }
    return *object->objectKey();
}

// The names come out in the order of adding, which within an entity is also primary key order, the
// order evaluateInSql asks for.
QStringList TestDatabase::evaluateInMemory(const QString &entity, const store::Predicate &predicate) const
{
    QStringList names;
    for (const auto &object : m_objects) {
        if (object->entity() == entity && predicate.evaluate(*object)) {
            names.append(object->recordName());
        }
    }
    return names;
}

// Turns the predicate into a WHERE clause and runs it. If the builder cannot express the
// predicate, the names are empty and the error text is set; no SQL is run.
QueryOutcome TestDatabase::evaluateInSql(const QString &entity, const store::Predicate &predicate) const
{
    store::SqlQueryBuilder builder(m_schema, entity);
    const auto where = builder.addPredicate(predicate);
    if (!where) {
        return {{}, where.error().toString()};
    }
    // The FROM clause and the bindings are read only after addPredicate, so they include what the
    // predicate added to the builder. The texts go into one arg call, which does not expand a
    // percent sequence found inside an inserted clause.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                            .arg(builder.primaryKeyColumn(), builder.fromClause(), where.value());
    return runQuery(entity, sql, builder.bindings());
}

QStringList TestDatabase::sortInMemory(const QString &entity,
                                       const QList<store::SortDescriptor> &descriptors) const
{
    std::vector<const TestObject *> objects;
    for (const auto &object : m_objects) {
        if (object->entity() == entity) {
            objects.push_back(object.get());
        }
    }
    // The sort must be stable: objects that compare equal keep the order of adding, which is the
    // tie break sortInSql states in its ORDER BY.
    std::stable_sort(objects.begin(), objects.end(), [&](const TestObject *a, const TestObject *b) {
        return store::compareBySortDescriptors(*a, *b, descriptors) < 0;
    });
    QStringList names;
    for (const TestObject *object : objects) {
        names.append(object->recordName());
    }
    return names;
}

// Sorts like sortInMemory but works out the sort keys once per object and then compares only those
// lists. The two methods should agree for the same descriptors, so this checks sortKeys together
// with compareSortKeys.
QStringList TestDatabase::sortByKeys(const QString &entity, const QList<store::SortDescriptor> &descriptors) const
{
    std::vector<std::pair<QVariantList, const TestObject *>> keyed;
    for (const auto &object : m_objects) {
        if (object->entity() == entity) {
            keyed.emplace_back(store::sortKeys(*object, descriptors), object.get());
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        return store::compareSortKeys(a.first, b.first, descriptors) < 0;
    });
    QStringList names;
    for (const auto &entry : keyed) {
        names.append(entry.second->recordName());
    }
    return names;
}

// Builds an ORDER BY from the descriptors in their given order, so the first is the most
// significant. The first key path that has no column ends the method with the builder's error.
QueryOutcome TestDatabase::sortInSql(const QString &entity,
                                     const QList<store::SortDescriptor> &descriptors) const
{
    store::SqlQueryBuilder builder(m_schema, entity);
    QStringList order;
    for (const store::SortDescriptor &descriptor : descriptors) {
        const auto column = builder.columnForKeyPath(descriptor.keyPath);
        if (!column) {
            return {{}, column.error().toString()};
        }
        order.append(column.value() +
                     (descriptor.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // This also keeps the SQL valid for an empty descriptor list, where it is the only term.
    order.append(builder.primaryKeyColumn());  // as stable_sort keeps insertion (primary key) order
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(builder.primaryKeyColumn(), builder.fromClause(), order.join(QStringLiteral(", ")));
    return runQuery(entity, sql, builder.bindings());
}

// Runs a SELECT whose first column is the primary key of the entity and returns the record names
// in row order. An error text in the result means the names are empty and carry no meaning.
QueryOutcome TestDatabase::runQuery(const QString &entity, const QString &sql,
                                    const QVariantList &bindings) const
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        return {{},
                QStringLiteral("prepare failed: %1 in %2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql)};
    }
    if (!bindStorageValues(statement, bindings)) {
        // After a successful prepare the statement must be finalized on each way out. When prepare
        // fails there is none to release.
        sqlite3_finalize(statement);
        return {{}, QStringLiteral("bind failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db)))};
    }
    QList<qint64> keys;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        keys.append(sqlite3_column_int64(statement, 0));
    }
    sqlite3_finalize(statement);
    // The loop also ends on an error, so the last code decides. Rows read before a failed step are
    // dropped instead of being reported as a short but valid result.
    if (rc != SQLITE_DONE) {
        return {{}, QStringLiteral("step failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db)))};
    }
    return {recordNamesForPrimaryKeys(entity, keys), {}};
}

QStringList TestDatabase::recordNamesForPrimaryKeys(const QString &entity, const QList<qint64> &keys) const
{
    QStringList names;
    for (qint64 key : keys) {
        const TestObject *object = find(entity, key);
        // A row without a matching object appears as its key, such as ?7, so an unexpected row
        // shows up in a failed comparison instead of vanishing.
        names.append(object ? object->recordName() : QStringLiteral("?%1").arg(key));
    }
    return names;
}

// Makes the predicate functions callable from SQL on this connection. SQLite keeps the address of
// each list entry as user data, so the entries have to outlive the connection.
void registerPredicateFunctions(sqlite3 *db)
{
    for (const store::SqlFunction &function : store::sqlFunctions()) {
        check(sqlite3_create_function_v2(db, function.name, function.argumentCount,
                                         SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                         const_cast<store::SqlFunction *>(&function), &callPredicateFunction,
                                         nullptr, nullptr, nullptr),
              db, "create function");
    }
}

// Binds values to the parameters by position. Returns false at the first value that cannot be
// bound, leaving the earlier ones bound; this includes a value beyond the last parameter.
// Parameters without a value stay NULL.
bool bindStorageValues(sqlite3_stmt *statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int rc = SQLITE_OK;
        switch (store::storageClassOf(value)) {
        case store::StorageClass::Null:
            // SQLite counts parameters from 1 and the list counts from 0.
            rc = sqlite3_bind_null(statement, i + 1);
            break;
        case store::StorageClass::Numeric:
            // Keeps integers exact: 9007199254740993 bound as a double would arrive as
            // 9007199254740992.
            rc = value.metaType().id() == QMetaType::Double
                     ? sqlite3_bind_double(statement, i + 1, value.toDouble())
                     : sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            break;
        case store::StorageClass::Text: {
            const QByteArray utf8 = value.toString().toUtf8();
            // The length is in UTF-8 bytes, not characters. SQLite copies the buffer, which is
            // gone before the statement is stepped.
            rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case store::StorageClass::Blob: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case store::StorageClass::Object:
            // An object key has no column form. Callers have to replace it with a primary key
            // first, as writeToSqlite does.
            return false;
        }
        if (rc != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

// Builds the shared sample data and writes it to SQLite. The objects are chosen for their
// differences: missing values, near-equal strings, mixed number types and broken links. Changing
// one can change the expected results of tests that use the data.
std::unique_ptr<TestDatabase> makeSampleDatabase()
{
    auto db = std::make_unique<TestDatabase>();
    const auto date = [](const char *iso) {
        return QVariant(QDateTime::fromString(QLatin1String(iso), Qt::ISODateWithMs));
    };

    // The folders form a chain, F3 in F2 in F1, and F1 has no parent, so a path that climbs
    // further ends in null.
    db->add("Folder", "F1", {{"name", "Root"}});
    db->add("Folder", "F2", {{"name", "Work"}}, {{"parent", "F1"}});
    db->add("Folder", "F3", {{"name", "Deep"}}, {{"parent", "F2"}});

    db->add("Note", "N1",
            {{"title", "Café"},
             {"parenttag", "T1"},
             {"isNotebook", false},
             {"lastUpdate", date("2024-01-01T00:00:00Z")}},
            {{"parent", "F3"}});
    db->add("Note", "N2",
            {{"title", "cafe"},
             {"isNotebook", true},
             {"lastUpdate", date("2024-06-01T12:00:00.250Z")},
             {"deletedDate", date("2024-02-01T00:00:00Z")}});
    // The offset moves this deletedDate to the day before in UTC, 2023-11-30 at 22:00.
    db->add("Note", "N3",
            {{"title", "CAFÉ au lait"},
             {"parenttag", "T1"},
             {"isNotebook", false},
             {"deletedDate", date("2023-12-01T00:00:00+02:00")}},
            {{"parent", "F1"}});
    // This title looks like that of N1 but spells the accent as a separate combining character, so
    // the two differ until accents are folded.
    db->add("Note", "N4", {{"title", QStringLiteral("Cafe\u0301")}, {"parenttag", "T2"}, {"isNotebook", 1}});

    db->add("Group", "G1", {{"isGroup", true}, {"order", QVariant::fromValue<short>(3)}}, {{"parent", "N1"}});
    db->add("Group", "G2", {{"isGroup", false}, {"order", QVariant::fromValue<short>(-1)}},
            {{"parent", "N1"}});
    // G3 has no order, and its note N2 has no parent, so a path from here to a folder breaks off
    // at the second step. G4 has no note at all.
    db->add("Group", "G3", {{"isGroup", false}}, {{"parent", "N2"}});
    db->add("Group", "G4", {});

    db->add("Annotation", "A1",
            {{"type", "ink"},
             {"customname", "Pen fine"},
             {"boundy1", 10.5},
             {"scale", 1.5f},
             {"isCovered", true},
             {"isCoveredHidden", false},
             {"added", date("2024-01-01T10:00:00Z")},
             {"connector1recordname", "A2"},
             {"uid", QVariant(QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")))},
             {"thumbnail", QByteArray("\x01\x02", 2)}},
            {{"parent", "G1"}});
    // The connector names are plain strings, not relationships. A2 names itself here, while A3
    // names A9, which does not exist.
    db->add("Annotation", "A2",
            {{"type", "text"},
             {"customname", "pen bold"},
             {"boundy1", 100.0},
             {"count", qint64(2)},
             {"isCovered", false},
             {"isCoveredHidden", true},
             {"added", date("2024-01-02T10:00:00Z")},
             {"connector2recordname", "A2"}},
            {{"parent", "G2"}});
    db->add("Annotation", "A3",
            {{"type", "image"},
             {"customname", QStringLiteral("\uFF21")},
             {"boundy1", -5},
             {"isCovered", false},
             {"isCoveredHidden", false},
             {"connector1recordname", "A9"},
             {"connector2recordname", "A9"}},
            {{"parent", "G3"}});
    // Only the record name is set, so every other column of this row is NULL.
    db->add("Annotation", "A4", {});
    // The type differs from that of A1 only in case. The numbers are given as float and int on
    // purpose of variety in type: 50.0f and 7 are stored as 50.0 and 7.
    db->add("Annotation", "A5",
            {{"type", "Ink"},
             {"customname", "Pëncil"},
             {"boundy1", 50.0f},
             {"count", 7},
             {"thumbnail", QByteArray()}},
            {{"parent", "G4"}});
    // Widening 0.1f to a double gives about 0.100000001, which is not equal to the double 0.1.
    // Together with A1 this gives G1 two annotations.
    db->add("Annotation", "A6",
            {{"type", "ink"},
             {"customname", QStringLiteral("Stylo \U0001F600")},
             {"boundy1", 200.25},
             {"scale", 0.1f},
             {"count", qint64(3)},
             {"isCovered", true},
             {"added", date("2023-05-05T05:05:05.005Z")}},
            {{"parent", "G1"}});
    // Comes last, because it copies the objects and their links as they stand at this moment.
    db->writeToSqlite();
    return db;
}

}  // namespace predicatetest
