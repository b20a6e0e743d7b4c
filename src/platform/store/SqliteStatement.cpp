/*
 * Wraps one prepared SQLite statement for reuse: bind values, step through the rows, read columns,
 * reset, and bind again. Parameter positions count from 1 and columns from 0, as in SQLite. Most
 * text and blobs are bound without a copy made by SQLite, so the caller's data has to stay alive
 * and unchanged until the statement is reset or bound anew; short text goes through buffers kept
 * here instead. The statement also remembers which positions hold a value, to skip needless NULL
 * bindings, and the last text of each column, to share repeated strings. While a recorder is set,
 * parameters are collected alongside and handed over at each step.
 */
#include "platform/store/SqliteStatement.h"

#include "platform/store/SlotValues.h"

#include <QDateTime>
#include <QStringEncoder>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include <utility>

namespace store {

// The recorder is a pointer to a pointer, tested again on every use, so recording can start or
// stop after the statement was prepared.
SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql, StatementRecorder *const *recorder)
    : m_db(db), m_sql(sql), m_recorder(recorder)
{
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept and reused for long. On
    // failure the message is fetched at once, before another call on the connection can replace
    // it, and m_statement stays null.
    if (sqlite3_prepare_v3(db, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_statement, nullptr)
        != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    // A null statement, left by a failed prepare or by a move, is a harmless no-op here.
    sqlite3_finalize(m_statement);
}

// Taking the statement out of other leaves a single owner to finalize it. Moving m_utf8 hands over
// the vector's storage, so the strings keep their addresses and text already bound from them stays
// valid.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_sql(std::move(other.m_sql)), m_recorder(other.m_recorder),
      m_statement(std::exchange(other.m_statement, nullptr)), m_error(std::move(other.m_error)),
      m_failed(other.m_failed), m_utf8(std::move(other.m_utf8)), m_holdsValue(std::move(other.m_holdsValue)),
      m_lastText(std::move(other.m_lastText))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far has to be finalized before its pointer is overwritten, or it
        // would leak and keep the connection from closing.
        sqlite3_finalize(m_statement);
        m_db = other.m_db;
        m_sql = std::move(other.m_sql);
        m_recorder = other.m_recorder;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_error = std::move(other.m_error);
        m_failed = other.m_failed;
        m_utf8 = std::move(other.m_utf8);
        m_holdsValue = std::move(other.m_holdsValue);
        m_lastText = std::move(other.m_lastText);
    }
    return *this;
}

// Positions may arrive in any order. If position 3 comes first, the list becomes two invalid
// variants and the value at index 2.
void SqliteStatement::record(int position, const QVariant &value)
{
    while (m_parameters.size() < position)
        m_parameters.append(QVariant());
    m_parameters[position - 1] = value;
}

void SqliteStatement::holdsValueAt(int position)
{
    // One entry more than there are parameters, so that a position is its own index and entry 0
    // stays unused: 3 parameters give 4 entries. Allocated at the first value, once the statement
    // is known to bind one.
    if (m_holdsValue.empty())
        m_holdsValue.resize(static_cast<size_t>(sqlite3_bind_parameter_count(m_statement)) + 1);
    if (position >= 0 && position < static_cast<int>(m_holdsValue.size()))
        m_holdsValue[static_cast<size_t>(position)] = true;
}

// The NULL is recorded even when the SQLite call is skipped, so the recorded parameters stay
// complete.
void SqliteStatement::bindNull(int position)
{
    if (m_recorder && *m_recorder)
        record(position, QVariant());
    // Every position is NULL until a value is bound there (reset clears them all): a row of mostly nil
    // columns binds only its values.
    if (m_holdsValue.empty())
        return;
    // After a value was bound at 2, the first bindNull(2) clears the flag and calls SQLite; a
    // second one returns early. A position out of range is passed on for SQLite to refuse.
    if (position >= 0 && position < static_cast<int>(m_holdsValue.size())) {
        if (!m_holdsValue[static_cast<size_t>(position)])
            return;
        m_holdsValue[static_cast<size_t>(position)] = false;
    }
    sqlite3_bind_null(m_statement, position);
}

void SqliteStatement::bindInt64(int position, qint64 value)
{
    if (m_recorder && *m_recorder)
        record(position, QVariant::fromValue<qint64>(value));
    holdsValueAt(position);
    sqlite3_bind_int64(m_statement, position, value);
}

void SqliteStatement::bindDouble(int position, double value)
{
    if (m_recorder && *m_recorder)
        record(position, QVariant::fromValue<double>(value));
    holdsValueAt(position);
    sqlite3_bind_double(m_statement, position, value);
}

void SqliteStatement::bindText(int position, const QString &text)
{
    if (m_recorder && *m_recorder)
        record(position, QVariant::fromValue(text));
    // Short text goes in as UTF-8, the file's encoding, through a buffer the statement keeps per
    // position, so that SQLite neither converts nor allocates; long text is bound as it is.
    constexpr qsizetype kBufferedLength = 4096;
    if (text.size() > kBufferedLength) {
        holdsValueAt(position);
        // The size is given in bytes, two per UTF-16 unit. SQLite keeps only the pointer, so the
        // caller's string must outlive the execution.
        sqlite3_bind_text16(m_statement, position, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
        return;
    }
    // Sized once: the buffers of other positions may be bound already (short text lives inside them).
    if (m_utf8.empty())
        m_utf8.resize(static_cast<size_t>(sqlite3_bind_parameter_count(m_statement)) + 1);
    // There is no buffer for a position beyond the parameters, so indexing m_utf8 with it would
    // run past the end.
    if (position >= static_cast<int>(m_utf8.size())) {
        holdsValueAt(position);
        sqlite3_bind_text16(m_statement, position, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
        return;
    }
    std::string &buffer = m_utf8[position];
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace is an upper bound for the encoded length; the bytes really written are end
    // minus the start of the buffer, and just those are bound. The buffer's pointer is never null,
    // so a null QString is stored as empty text and not as NULL.
    buffer.resize(static_cast<size_t>(encoder.requiredSpace(text.size())));
    const char *end = encoder.appendToBuffer(buffer.data(), text);
    holdsValueAt(position);
    sqlite3_bind_text(m_statement, position, buffer.data(), static_cast<int>(end - buffer.data()), SQLITE_STATIC);
}

// For text that is UTF-8 already. It is decoded only for the recorder; SQLite reads the caller's
// bytes in place.
void SqliteStatement::bindUtf8(int position, const QByteArray &utf8)
{
    if (m_recorder && *m_recorder)
        record(position, QVariant::fromValue(QString::fromUtf8(utf8)));
    holdsValueAt(position);
    sqlite3_bind_text(m_statement, position, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
}

void SqliteStatement::bindBlob(int position, const QByteArray &bytes)
{
    // An empty but non-null array is stored as an empty blob, not as NULL.
    static const char empty = 0;
    if (m_recorder && *m_recorder)
        record(position, QVariant::fromValue(bytes.isNull() ? QByteArray("") : bytes));
    holdsValueAt(position);
    // SQLite takes a null pointer as NULL whatever the size, so an empty array passes the address
    // of a static byte with size 0. It has to be static because SQLite keeps the pointer after
    // this function returns.
    sqlite3_bind_blob64(m_statement, position, bytes.isEmpty() ? &empty : bytes.constData(),
                        static_cast<sqlite3_uint64>(bytes.size()), SQLITE_STATIC);
}

// Chooses the binding by the variant's own type, with booleans stored as 0 or 1. Strings and byte
// arrays are taken by reference from inside the variant, so it must live until the statement has
// run.
void SqliteStatement::bindStorageValue(int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        bindNull(position);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
        bindInt64(position, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bindDouble(position, value.toDouble());
        return;
    case QMetaType::QString:
        bindText(position, *static_cast<const QString *>(value.constData()));
        return;
    case QMetaType::QByteArray:
        bindBlob(position, *static_cast<const QByteArray *>(value.constData()));
        return;
    // A type not listed above becomes NULL; callers convert such values to a storage type first.
    default:
        bindNull(position);
    }
}

void SqliteStatement::bindUuid(int position, const QUuid &uuid)
{
    const QString text = uuid.toString(QUuid::WithoutBraces).toUpper();
    if (m_recorder && *m_recorder)
        record(position, QVariant::fromValue(text));
    holdsValueAt(position);
    // The text is a local, gone when this returns, so SQLite is told to make its own copy.
    sqlite3_bind_text16(m_statement, position, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

// The counterpart of readSlot: binds straight from the typed slot without a QVariant. Long strings
// and blobs are bound in place, so the block must not change or go away before the statement has
// run.
void SqliteStatement::bindSlot(int position, const SlotValues &values, int slot)
{
    if (values.isNil(slot)) {
        bindNull(position);
        return;
    }
    switch (values.kind(slot)) {
    case SlotKind::Integer:
    // Dates share the qint64 form of integers, so integer() reads the milliseconds unchanged.
    case SlotKind::Date:
        bindInt64(position, values.integer(slot));
        return;
    case SlotKind::Boolean:
        bindInt64(position, values.boolean(slot) ? 1 : 0);
        return;
    case SlotKind::Float:
        bindDouble(position, values.floatValue(slot));
        return;
    case SlotKind::Double:
        bindDouble(position, values.doubleValue(slot));
        return;
    case SlotKind::String:
        bindText(position, values.string(slot));
        return;
    case SlotKind::Binary:
        bindBlob(position, values.binary(slot));
        return;
    case SlotKind::Uuid:
        bindUuid(position, values.uuid(slot));
        return;
    case SlotKind::ObjectId:
        // Only the key goes into the column; store and entity are implied by the relationship.
        bindInt64(position, values.objectID(slot).primaryKey());
        return;
    }
}

// True means that a row is ready to be read. False means either the end or an error, told apart by
// m_failed, so a loop over rows has to look at it afterwards.
bool SqliteStatement::step()
{
    if (m_recorder && *m_recorder)
        (*m_recorder)->operations.append({m_sql, m_parameters});
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    return false;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // sqlite3_reset alone keeps the bindings. Clearing them makes every position NULL, which the
    // flags cleared next rely on, and drops the pointers into callers' data. The text buffers and
    // the shared column texts are kept for the next run.
    sqlite3_clear_bindings(m_statement);
    std::fill(m_holdsValue.begin(), m_holdsValue.end(), false);
    m_parameters.clear();
    m_failed = false;
}

// Needed apart from the typed reads, since SQLite returns 0 for a NULL column read as a number.
bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its size: fetching may convert the value to UTF-8, and the byte
    // count has to be that of the converted form.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

// Keeps the last text of each column with its UTF-8 bytes. For the rows "red", "red", "blue" the
// second call returns the first QString, sharing its data, and the third decodes and replaces it.
// Only the previous row is remembered, so alternating texts are decoded each time.
QString SqliteStatement::sharedText(int column, sqlite3_value *value) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const auto size = static_cast<size_t>(sqlite3_value_bytes(value));
    if (static_cast<size_t>(column) >= m_lastText.size())
        m_lastText.resize(static_cast<size_t>(column) + 1);
    LastText &last = m_lastText[static_cast<size_t>(column)];
    // A null text marks an entry not filled yet, which keeps a new entry from matching an empty
    // column. Sizes are compared first, so memcmp never reads past either text.
    if (!last.text.isNull() && last.utf8.size() == size && (size == 0 || std::memcmp(last.utf8.data(), data, size) == 0))
        return last.text;
    last.utf8.assign(data, size);
    last.text = QString::fromUtf8(data, static_cast<qsizetype>(size));
    return last.text;
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // SQLite returns a null pointer for an empty blob. The non-null empty array keeps it distinct
    // from NULL, matching what bindBlob writes.
    return size > 0 ? QByteArray(data, size) : QByteArray("");
}

// The attribute's type decides the conversion, not the storage class found in the column; only
// NULL is taken from the latter.
QVariant SqliteStatement::attribute(int column, AttributeType type) const
{
    const int storageClass = sqlite3_column_type(m_statement, column);
    if (storageClass == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return QVariant::fromValue<qint64>(int64(column));
    case AttributeType::Boolean:
        return QVariant::fromValue<bool>(int64(column) != 0);
    case AttributeType::Float:
        return QVariant::fromValue<float>(static_cast<float>(real(column)));
    case AttributeType::Double:
        return QVariant::fromValue<double>(real(column));
    case AttributeType::String:
        // Rows read in key order often repeat a column's text (a parent tag): shared, not decoded again.
        return QVariant::fromValue(sharedText(column, sqlite3_column_value(m_statement, column)));
    case AttributeType::Binary:
        return QVariant::fromValue(blob(column));
    case AttributeType::Date:
        return QVariant::fromValue(QDateTime::fromMSecsSinceEpoch(int64(column), Qt::UTC));
    case AttributeType::Uuid: {
        const QUuid uuid = QUuid::fromString(text(column));
        // Text that does not parse as a UUID reads as nil, the same as in readSlot.
        return uuid.isNull() ? QVariant() : QVariant::fromValue(uuid);
    }
    }
    return QVariant();
}

// Does the work of attribute() for a slot, without building a QVariant. The typed setters mark the
// slot present, so a block can be reused from row to row.
void SqliteStatement::readSlot(int column, SlotValues &values, int slot) const
{
    // One look-up of the column, then the value's own accessors: each sqlite3_column_* call looks the
    // column up and checks for allocation failures again, which a row of many columns pays per column.
    // The value stays valid until the next step or reset. Reading it through sqlite3_value_* is safe
    // because a store's connection has no SQLite mutex: the coordinator's lock serialises every use.
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        if (!values.isNil(slot))
            values.setNil(slot);
        return;
    }
    switch (values.kind(slot)) {
    case SlotKind::Integer:
        values.setInteger(slot, sqlite3_value_int64(value));
        return;
    case SlotKind::Boolean:
        values.setBoolean(slot, sqlite3_value_int64(value) != 0);
        return;
    case SlotKind::Float:
        values.setFloat(slot, static_cast<float>(sqlite3_value_double(value)));
        return;
    case SlotKind::Double:
        values.setDouble(slot, sqlite3_value_double(value));
        return;
    case SlotKind::String:
        values.setString(slot, sharedText(column, value));
        return;
    case SlotKind::Binary: {
        const auto *data = static_cast<const char *>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        values.setBinary(slot, size > 0 ? QByteArray(data, size) : QByteArray(""));
        return;
    }
    case SlotKind::Date:
        values.setDateMSecs(slot, sqlite3_value_int64(value));
        return;
    case SlotKind::Uuid:
        if (const QUuid uuid = QUuid::fromString(text(column)); !uuid.isNull())
            values.setUuid(slot, uuid);
        else
            values.setNil(slot);
        return;
    case SlotKind::ObjectId:
        values.setNil(slot);  // to-one columns are read by the store, which knows the destination
        return;
    }
}

// For columns without a known attribute type: the storage class alone decides, so a stored boolean
// or date comes back as a qint64.
QVariant SqliteStatement::anyValue(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(int64(column));
    case SQLITE_FLOAT:
        return QVariant::fromValue<double>(real(column));
    case SQLITE_TEXT:
        return QVariant::fromValue(text(column));
    case SQLITE_BLOB:
        return QVariant::fromValue(blob(column));
    default:
        return QVariant();
    }
}

// Counts the rows of the last completed INSERT, UPDATE or DELETE on the whole connection, not of
// this statement, so it has to be read before another one runs.
int SqliteStatement::changes() const
{
    return sqlite3_changes(m_db);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

// Runs SQL that needs no parameters and whose rows are not wanted. An empty result means success,
// so every failure has to give some text, down to the fixed fallback.
QString executeSql(sqlite3 *db, const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied into the QString before it is freed. SQLite allocated it, so it
        // goes back through sqlite3_free, which accepts null.
        QString error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(message);
        return error.isEmpty() ? QStringLiteral("unknown SQLite error") : error;
    }
    return QString();
}

}  // namespace store
