#pragma once

#include "platform/store/predicate/AttributeType.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace store {

class SlotValues;

// Collects the statements run while it is attached to a store, with their parameters as storage values.
struct StatementRecorder {
    QList<QPair<QString, QVariantList>> operations;
};

// One prepared statement, reset after each use. Owned by its store's statement cache or by a caller.
class SqliteStatement {
public:
    SqliteStatement() = default;
    // `recorder`, when given, points at the owner's recorder slot: while it holds a recorder, every step
    // is recorded with its parameters.
    SqliteStatement(sqlite3 *db, const QString &sql, StatementRecorder *const *recorder = nullptr);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    QString errorMessage() const { return m_error; }

    // Binding positions start at 1. A string is bound by reference: the value must stay alive until the
    // statement has been stepped.
    void bindNull(int position);
    void bindInt64(int position, qint64 value);
    void bindDouble(int position, double value);
    void bindText(int position, const QString &text);
    // Text already in UTF-8, bound by reference like bindText.
    void bindUtf8(int position, const QByteArray &utf8);
    void bindBlob(int position, const QByteArray &bytes);
    // A storage value (qint64, double, QString, QByteArray or nil) as the SQL compiler produces them.
    void bindStorageValue(int position, const QVariant &value);
    // An attribute slot in the file encoding of its kind.
    void bindSlot(int position, const SlotValues &values, int slot);

    // SQLITE_ROW → true; SQLITE_DONE → false; an error → false with `failed()`.
    bool step();
    bool failed() const { return m_failed; }
    // Rows changed by the last step of an INSERT, UPDATE or DELETE.
    int changes() const;
    void reset();

    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    QVariant attribute(int column, AttributeType type) const;
    // Reads a column into an attribute slot (NULL makes it nil).
    void readSlot(int column, SlotValues &values, int slot) const;
    QVariant anyValue(int column) const;
    int columnCount() const;

private:
    void record(int position, const QVariant &value);
    // Notes that a value (not NULL) is bound at the position.
    void holdsValueAt(int position);
    void bindUuid(int position, const QUuid &uuid);
    // The column's text, shared with the last one read from the column when its bytes are the same.
    QString sharedText(int column, sqlite3_value *value) const;

    sqlite3 *m_db = nullptr;
    QString m_sql;
    StatementRecorder *const *m_recorder = nullptr;
    QVariantList m_parameters;
    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
    bool m_failed = false;
    std::vector<std::string> m_utf8;  // per binding position: the text last bound there, in UTF-8
    std::vector<bool> m_holdsValue;   // per binding position: a value is bound there since the last reset
    // Per column: the text last read into a slot and its bytes. Rows often repeat a column's text (a
    // type, a folder's tag): equal bytes give the same implicitly shared QString, not a copy per row.
    struct LastText {
        std::string utf8;
        QString text;
    };
    mutable std::vector<LastText> m_lastText;
};

// Runs SQL without results; returns an error message or an empty string.
QString executeSql(sqlite3 *db, const QString &sql);

}  // namespace store
