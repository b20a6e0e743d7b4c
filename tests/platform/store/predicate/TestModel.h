#pragma once

// A tiny stored model for the predicate tests, held twice: as objects in memory (PredicateSubject) and
// as tables of an in-memory SQLite database with the storage encoding the store uses. Tables and
// columns are named unlike the entities and keys ("ZANNOTATION", "ZRECORDNAME") so that every name in
// the SQL must come through the schema.
//
//   Folder ─parent→ Folder
//   Note ─parent→ Folder
//   Group ─parent→ Note          (Group also has a to-many "annotations")
//   Annotation ─parent→ Group

#include "platform/store/predicate/Predicate.h"
#include "platform/store/predicate/PredicateSubject.h"
#include "platform/store/predicate/SortDescriptor.h"
#include "platform/store/predicate/SqlSchema.h"

#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

#include <ostream>

struct sqlite3;
struct sqlite3_stmt;

// Readable QString / QStringList values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace predicatetest {

inline const QString kStoreIdentifier = QStringLiteral("STORE-1");

class TestSchema : public store::SqlSchema {
public:
    std::optional<QString> tableName(const QString &entity) const override;
    store::SchemaKey key(const QString &entity, const QString &key) const override;
    QString storeIdentifier() const override { return kStoreIdentifier; }

    // Entity -> key -> attribute type, for the keys that are attributes.
    static const QMap<QString, QMap<QString, store::AttributeType>> &attributes();
    // Entity -> to-one key -> destination entity.
    static const QMap<QString, QMap<QString, QString>> &toOneRelationships();
};

class TestDatabase;

class TestObject : public store::PredicateSubject {
public:
    TestObject(const TestDatabase &database, QString entity, qint64 primaryKey, QString recordName)
        : m_database(database), m_entity(std::move(entity)), m_primaryKey(primaryKey),
          m_recordName(std::move(recordName))
    {
    }

    QVariant valueForKey(const QString &key) const override;
    const store::PredicateSubject *relatedObject(const QString &toOneKey) const override;
    std::optional<store::ObjectKey> objectKey() const override;

    const QString &entity() const { return m_entity; }
    qint64 primaryKey() const { return m_primaryKey; }
    const QString &recordName() const { return m_recordName; }

    QVariantMap attributes;
    QMap<QString, QString> relationships;  // key -> record name of the destination

private:
    const TestDatabase &m_database;
    QString m_entity;
    qint64 m_primaryKey;
    QString m_recordName;
};

// Record names matching a predicate, or an error text.
struct QueryOutcome {
    QStringList recordNames;
    QString error;
};

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Adds an object; its primary key is the next one of its entity. Call writeToSqlite() when done.
    TestObject &add(const QString &entity, const QString &recordName, QVariantMap attributes = {},
                    QMap<QString, QString> relationships = {});
    void writeToSqlite();

    const TestObject *find(const QString &entity, const QString &recordName) const;
    const TestObject *find(const QString &entity, qint64 primaryKey) const;
    store::ObjectKey keyOf(const QString &entity, const QString &recordName) const;

    // In primary-key order.
    QStringList evaluateInMemory(const QString &entity, const store::Predicate &predicate) const;
    QueryOutcome evaluateInSql(const QString &entity, const store::Predicate &predicate) const;

    QStringList sortInMemory(const QString &entity, const QList<store::SortDescriptor> &descriptors) const;
    // The same order from each object's sort keys read once (sortKeys, compareSortKeys).
    QStringList sortByKeys(const QString &entity, const QList<store::SortDescriptor> &descriptors) const;
    QueryOutcome sortInSql(const QString &entity, const QList<store::SortDescriptor> &descriptors) const;

    sqlite3 *handle() const { return m_db; }
    const TestSchema &schema() const { return m_schema; }

private:
    QStringList recordNamesForPrimaryKeys(const QString &entity, const QList<qint64> &keys) const;
    QueryOutcome runQuery(const QString &entity, const QString &sql, const QVariantList &bindings) const;

    TestSchema m_schema;
    std::vector<std::unique_ptr<TestObject>> m_objects;
    sqlite3 *m_db = nullptr;
};

// Registers the predicate library's SQL functions on a connection, as the store does.
void registerPredicateFunctions(sqlite3 *db);
// Binds storage values to ?1..?N.
bool bindStorageValues(sqlite3_stmt *statement, const QVariantList &values);

// The shared fixture: folders, notes, groups and annotations with nil relationships and attributes,
// accents, mixed case, decomposed text, dates and text outside the BMP.
std::unique_ptr<TestDatabase> makeSampleDatabase();

}  // namespace predicatetest
