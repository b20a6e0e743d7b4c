/*
 * Keeps the folded text of pages, text boxes and paragraphs in an SQLite file and finds the
 * entries that may hold a search text. A row id packs document, kind and position into one number,
 * so clearing a section, limiting a search to one note and decoding a hit are arithmetic on ids. A
 * write replaces a whole section together with its stamp, in a transaction of its own or in a
 * savepoint of the open batch, and the stamps tell a refresh what is stale. Searches return row
 * ids first; the texts are read by those ids afterwards.
 */
#include "search/PageTextIndex.h"

#include "platform/store/SqliteStatement.h"

#include <QFile>
#include <QSet>

#include <sqlite3.h>

namespace search {

namespace {

// A row id holds, from the low end, 19 bits of position (0 to 524287), 2 bits of kind and then the
// document id. The ids are stored in the file, so another layout needs another kFormatVersion.
constexpr int kKindShift = 19;
constexpr int kDocumentShift = 21;
constexpr qint64 kPositionMask = (qint64(1) << kKindShift) - 1;

// The search text as FTS5 query: every trigram of it (by code point) as a quoted string, double quotes
// doubled, so no character of the text is read as query syntax. The index keeps no positions (detail
// column), so the entries holding all the trigrams are a superset of those holding the text, which
// the matcher then narrows down.
QString trigramQuery(const QString &folded)
{
    const QList<uint> codePoints = folded.toUcs4();
    QStringList trigrams;
    // "abcd" gives abc and bcd, which an entry "abc xbcd" holds too, without holding the text.
    // Fewer than three code points give an empty query, so usesTrigrams has to be asked first.
    for (qsizetype i = 0; i + 3 <= codePoints.size(); ++i) {
        QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData() + i), 3);
        trigram.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        trigram = QLatin1Char('"') + trigram + QLatin1Char('"');
        if (!trigrams.contains(trigram))
            trigrams.append(trigram);
    }
    // FTS5 reads strings separated by spaces as joined by AND.
    return trigrams.join(QLatin1Char(' '));
}

// The trigram tokenizer needs three characters; shorter texts are looked for by a scan.
bool usesTrigrams(const QString &folded)
{
    // Counted in code points, as the tokenizer does: a character outside the basic plane takes two
    // QChars but counts once.
    return folded.toUcs4().size() >= 3;
}

}  // namespace

qint64 PageTextIndex::rowId(qint64 documentId, EntryKind kind, int position)
{
    // Document 3, kind value 1, position 5 gives 6291456 + 524288 + 5 = 6815749. The mask keeps a
    // too large position from spilling into the kind bits, but wraps it, so replaceSection checks
    // the range beforehand.
    return (documentId << kDocumentShift) | (qint64(kind) << kKindShift) | (qint64(position) & kPositionMask);
}

std::unique_ptr<PageTextIndex> PageTextIndex::open(const QString &filePath)
{
    // The second attempt starts from an empty place, after the first has removed what it could not
    // use.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3 *db = nullptr;
        // With NOMUTEX SQLite does not serialise calls on this connection, so callers must use it
        // from one thread at a time.
        const int opened = sqlite3_open_v2(filePath.toUtf8().constData(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                           nullptr);
        if (opened == SQLITE_OK) {
            // Another connection may be holding the write lock; a statement waits up to 30 seconds
            // for it before it fails.
            sqlite3_busy_timeout(db, 30000);
            // The index lives only in this block: when the schema is refused, its destructor
            // closes the connection before the files are removed below.
            std::unique_ptr<PageTextIndex> index(new PageTextIndex(db));
            if (index->prepareSchema())
                return index;
        } else {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // as well.
            sqlite3_close(db);
        }
        // A cache of another version or a damaged one: it is ours and can be made again.
        QFile::remove(filePath);
        // The write-ahead log and its shared memory belong to the removed database and must not be
        // met by the new one.
        QFile::remove(filePath + QStringLiteral("-wal"));
        QFile::remove(filePath + QStringLiteral("-shm"));
    }
    return nullptr;
}

PageTextIndex::PageTextIndex(sqlite3 *db)
    : m_db(db)
{
}

PageTextIndex::~PageTextIndex()
{
    // Commits a batch left open; closing the connection alone would roll it back.
    endBatch();
    sqlite3_close_v2(m_db);
}

bool PageTextIndex::exec(const char *sql) const
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PageTextIndex::beginBatch()
{
    // Batches do not nest: a second call joins the running one, and the first endBatch ends it.
    if (m_inBatch)
        return true;
    // IMMEDIATE takes the write lock now rather than at the first change. If that fails, m_inBatch
    // stays false and each write uses a transaction of its own.
    m_inBatch = exec("BEGIN IMMEDIATE");
    return m_inBatch;
}

bool PageTextIndex::endBatch()
{
    if (!m_inBatch)
        return true;
    // Cleared whatever COMMIT gives, since after the ROLLBACK no transaction is open either. A
    // failed commit loses all writes of the batch, including those that had reported success.
    m_inBatch = false;
    if (exec("COMMIT"))
        return true;
    exec("ROLLBACK");
    return false;
}

// One change of the index: a transaction of its own, or a savepoint inside the running batch.
bool PageTextIndex::beginWrite()
{
    return exec(m_inBatch ? "SAVEPOINT write" : "BEGIN IMMEDIATE");
}

bool PageTextIndex::endWrite(bool ok)
{
    if (m_inBatch) {
        if (ok)
            return exec("RELEASE write");
        // ROLLBACK TO undoes the change but leaves the savepoint open, so it is released as well.
        // Earlier writes of the batch stay.
        exec("ROLLBACK TO write");
        exec("RELEASE write");
        return false;
    }
    if (ok && exec("COMMIT"))
        return true;
    exec("ROLLBACK");
    return false;
}

bool PageTextIndex::prepareSchema()
{
    // In WAL mode searches on other connections can read while a batch is being written; they see
    // it once it is committed.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL"))
        return false;
    store::SqliteStatement version(m_db, QStringLiteral("PRAGMA user_version"));
    if (!version.isValid() || !version.step())
        return false;
    const qint64 stored = version.int64(0);
    // Ends the read before the schema is written on the same connection.
    version.reset();
    // A matching version is not enough: both tables must answer too. Document ids start at 1, so
    // no entry has row id 0 and the second query reads next to nothing.
    if (stored == kFormatVersion)
        return exec("SELECT count(*) FROM documents") && exec("SELECT count(*) FROM entries WHERE rowid = 0");
    // A new file has version 0; any other value is another format, which `open` answers by making
    // the file anew.
    if (stored != 0)
        return false;
    // The version is set in the same transaction as the tables, so a file never carries it without
    // them. AUTOINCREMENT keeps the id of a deleted document from going to a later one. The
    // tokenizer is case sensitive because `folded` is already folded; `original` and `item` are
    // only stored. When a step fails, the caller drops the connection, which ends the transaction.
    return exec("BEGIN IMMEDIATE") &&
           exec("CREATE TABLE documents(id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT NOT NULL UNIQUE, "
                "pdftoken TEXT, textstamp TEXT)") &&
           exec("CREATE VIRTUAL TABLE entries USING fts5(folded, original UNINDEXED, item UNINDEXED, "
                "detail = column, tokenize = 'trigram case_sensitive 1')") &&
           exec(QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion).toUtf8().constData()) &&
           exec("COMMIT");
}

QHash<QString, DocumentStamps> PageTextIndex::stamps() const
{
    QHash<QString, DocumentStamps> result;
    store::SqliteStatement query(m_db, QStringLiteral("SELECT note, pdftoken, textstamp FROM documents"));
    while (query.step()) {
        DocumentStamps stamps;
        // NULL means the section was never written, which differs from an empty stamp: a
        // notebook's page stamp is empty, yet hasPages is true once it has been recorded.
        stamps.hasPages = !query.isNull(1);
        stamps.pdftoken = query.text(1);
        stamps.hasTexts = !query.isNull(2);
        stamps.textStamp = query.text(2);
        result.insert(query.text(0), stamps);
    }
    return result;
}

std::optional<qint64> PageTextIndex::documentId(const QString &note) const
{
    store::SqliteStatement query(m_db, QStringLiteral("SELECT id FROM documents WHERE note = ?"));
    query.bindText(1, note);
    if (!query.step())
        return std::nullopt;
    return query.int64(0);
}

qint64 PageTextIndex::ensureDocument(const QString &note)
{
    // A new document starts with both stamps NULL, so writing its pages does not make its other
    // texts look current.
    if (const auto existing = documentId(note))
        return *existing;
    store::SqliteStatement insert(m_db, QStringLiteral("INSERT INTO documents(note) VALUES (?)"));
    insert.bindText(1, note);
    insert.step();
    // `step` tells whether there is a row, which an INSERT has not, so success is read from
    // `failed`.
    return insert.failed() ? -1 : sqlite3_last_insert_rowid(m_db);
}

// Replaces all entries of the given kinds and records the stamp, as one change. On failure the old
// entries and the old stamp both remain, so the next refresh finds the section stale again.
// `stampColumn` becomes part of the SQL, since a column name cannot be bound; it must be a fixed
// name, never outside text.
bool PageTextIndex::replaceSection(const QString &note, const QList<EntryKind> &kinds,
                                   const QList<IndexEntry> &entries, const char *stampColumn,
                                   const QString &stamp)
{
    if (!beginWrite())
        return false;
    bool ok = true;
    const qint64 id = ensureDocument(note);
    ok = id >= 0;
    for (EntryKind kind : kinds) {
        if (!ok)
            break;
        store::SqliteStatement remove(m_db, QStringLiteral("DELETE FROM entries WHERE rowid BETWEEN ? AND ?"));
        // The range spans every position of the kind, so entries go even where the new list is
        // shorter.
        remove.bindInt64(1, rowId(id, kind, 0));
        remove.bindInt64(2, rowId(id, kind, int(kPositionMask)));
        remove.step();
        ok = !remove.failed();
    }
    store::SqliteStatement insert(
        m_db, QStringLiteral("INSERT INTO entries(rowid, folded, original, item) VALUES (?, ?, ?, ?)"));
    for (const IndexEntry &entry : entries) {
        if (!ok)
            break;
        // Skipped rather than masked: position 524288 would wrap to 0 and collide with the first
        // entry.
        if (entry.position < 0 || entry.position > kPositionMask)
            continue;
        const QString folded = foldedForm(entry.text);
        insert.bindInt64(1, rowId(id, entry.kind, entry.position));
        insert.bindText(2, folded);
        insert.bindText(3, entry.text);
        if (entry.item.isNull())
            insert.bindNull(4);
        else
            insert.bindText(4, entry.item);
        insert.step();
        ok = !insert.failed();
        // The statement is used again for the next entry, which needs it reset.
        insert.reset();
    }
    if (ok) {
        store::SqliteStatement update(
            m_db, QStringLiteral("UPDATE documents SET %1 = ? WHERE id = ?").arg(QLatin1String(stampColumn)));
        // An empty stamp is stored as text, not as NULL, or the section would count as never
        // written and be read again at every refresh.
        update.bindText(1, stamp.isNull() ? QStringLiteral("") : stamp);
        update.bindInt64(2, id);
        update.step();
        ok = !update.failed();
    }
    if (!endWrite(ok))
        return false;
    // Remembered only after the write has succeeded; `candidates` then needs no lookup for this
    // id.
    m_noteById.insert(id, note);
    return true;
}

bool PageTextIndex::replacePages(const QString &note, const QString &pdftoken, const QStringList &pageTexts)
{
    QList<IndexEntry> entries;
    entries.reserve(pageTexts.size());
    // Pages without text get an entry too, and the position is the page index. An empty list still
    // clears the old pages and records the stamp.
    for (int page = 0; page < pageTexts.size(); ++page)
        entries.append({EntryKind::Page, page, QString(), pageTexts.at(page)});
    return replaceSection(note, {EntryKind::Page}, entries, "pdftoken", pdftoken);
}

bool PageTextIndex::replaceTexts(const QString &note, const QString &textStamp, const QList<IndexEntry> &texts)
{
    QList<IndexEntry> entries;
    for (const IndexEntry &entry : texts) {
        // Page entries are not cleared by this write, so one let through could collide with a
        // stored page.
        if (entry.kind != EntryKind::Page)
            entries.append(entry);
    }
    return replaceSection(note, {EntryKind::TextBox, EntryKind::Paragraph}, entries, "textstamp", textStamp);
}

bool PageTextIndex::removeDocument(const QString &note)
{
    const auto id = documentId(note);
    // Nothing to remove counts as success.
    if (!id)
        return true;
    if (!beginWrite())
        return false;
    store::SqliteStatement remove(m_db, QStringLiteral("DELETE FROM entries WHERE rowid BETWEEN ? AND ?"));
    // Covers all kinds of the document: for id 3 the row ids 6291456 to 8388607, the last one
    // before document 4 starts.
    remove.bindInt64(1, *id << kDocumentShift);
    remove.bindInt64(2, ((*id + 1) << kDocumentShift) - 1);
    remove.step();
    store::SqliteStatement forget(m_db, QStringLiteral("DELETE FROM documents WHERE id = ?"));
    forget.bindInt64(1, *id);
    forget.step();
    if (!endWrite(!remove.failed() && !forget.failed()))
        return false;
    m_noteById.remove(*id);
    return true;
}

int PageTextIndex::prune(const QSet<QString> &keep)
{
    int removed = 0;
    // The list is read in full first, so no query on `documents` is open while its rows are
    // deleted.
    const QHash<QString, DocumentStamps> all = stamps();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!keep.contains(it.key()) && removeDocument(it.key()))
            ++removed;
    }
    return removed;
}

PageTextIndex::Candidates PageTextIndex::candidates(const TextMatcher &matcher) const
{
    Candidates result;
    if (matcher.isEmpty())
        return result;
    const QString &folded = matcher.foldedSearchText();
    const bool trigrams = usesTrigrams(folded);
    // The trigram query gives a superset of the matching entries; the scan for short texts
    // compares the folded text itself. Row id order keeps the entries of one document together,
    // with its kinds and positions ascending.
    store::SqliteStatement query(
        m_db, trigrams ? QStringLiteral("SELECT rowid FROM entries WHERE entries MATCH ? ORDER BY rowid")
                       : QStringLiteral("SELECT rowid FROM entries WHERE instr(folded, ?) > 0 ORDER BY rowid"));
    const QString argument = trigrams ? trigramQuery(folded) : folded;
    query.bindText(1, argument);
    qint64 currentId = -1;
    QList<qint64> *rows = nullptr;
    while (query.step()) {
        const qint64 row = query.int64(0);
        const qint64 id = row >> kDocumentShift;
        if (id != currentId) {
            // Set before the lookup, so when the document is not found its remaining rows are
            // passed over without asking again.
            currentId = id;
            auto note = m_noteById.constFind(id);
            if (note == m_noteById.constEnd()) {
                store::SqliteStatement lookup(m_db, QStringLiteral("SELECT note FROM documents WHERE id = ?"));
                lookup.bindInt64(1, id);
                if (!lookup.step()) {
                    rows = nullptr;
                    continue;
                }
                note = m_noteById.insert(id, lookup.text(0));
            }
            // The pointer stays good while only this list grows; another key may move the hash's
            // contents, and it is taken anew then.
            rows = &result.rowsByNote[*note];
        }
        if (rows)
            rows->append(row);
    }
    return result;
}

QList<qint64> PageTextIndex::candidates(const TextMatcher &matcher, const QString &note) const
{
    QList<qint64> rows;
    // The id is looked up first because the search is limited by the document's row id range,
    // which spans all its kinds.
    const auto id = documentId(note);
    if (!id || matcher.isEmpty())
        return rows;
    const QString &folded = matcher.foldedSearchText();
    const bool trigrams = usesTrigrams(folded);
    store::SqliteStatement query(
        m_db, trigrams
                  ? QStringLiteral("SELECT rowid FROM entries WHERE entries MATCH ? AND rowid BETWEEN ? AND ? "
                                   "ORDER BY rowid")
                  : QStringLiteral("SELECT rowid FROM entries WHERE instr(folded, ?) > 0 AND rowid BETWEEN ? "
                                   "AND ? ORDER BY rowid"));
    const QString argument = trigrams ? trigramQuery(folded) : folded;
    query.bindText(1, argument);
    query.bindInt64(2, *id << kDocumentShift);
    query.bindInt64(3, ((*id + 1) << kDocumentShift) - 1);
    while (query.step())
        rows.append(query.int64(0));
    return rows;
}

QList<IndexEntry> PageTextIndex::entries(const QList<qint64> &rows) const
{
    QList<IndexEntry> result;
    result.reserve(rows.size());
    store::SqliteStatement query(m_db, QStringLiteral("SELECT original, item FROM entries WHERE rowid = ?"));
    // The result follows the order of `rows`. A row that no longer exists is left out, so the
    // result can be shorter and must not be matched to `rows` by index.
    for (qint64 row : rows) {
        query.bindInt64(1, row);
        if (query.step()) {
            IndexEntry entry;
            // The reverse of rowId: 6815749 shifted right by 19 is 13, whose low two bits give
            // kind 1; the mask gives position 5.
            entry.kind = EntryKind((row >> kKindShift) & 3);
            entry.position = int(row & kPositionMask);
            entry.text = query.text(0);
            entry.item = query.isNull(1) ? QString() : query.text(1);
            result.append(std::move(entry));
        }
        query.reset();
    }
    return result;
}

std::optional<IndexEntry> PageTextIndex::entry(const QString &note, EntryKind kind, int position) const
{
    const auto id = documentId(note);
    if (!id)
        return std::nullopt;
    // An absent position gives an empty list and so no entry, for instance the second paragraph of
    // a notebook that has just one.
    const QList<IndexEntry> found = entries({rowId(*id, kind, position)});
    return found.isEmpty() ? std::nullopt : std::optional<IndexEntry>(found.first());
}

QList<IndexEntry> PageTextIndex::entriesOfKind(const QString &note, EntryKind kind) const
{
    QList<IndexEntry> result;
    const auto id = documentId(note);
    if (!id)
        return result;
    // Row id order is position order here, since document and kind are the same throughout the
    // range.
    store::SqliteStatement query(
        m_db, QStringLiteral("SELECT rowid, original, item FROM entries WHERE rowid BETWEEN ? AND ? ORDER BY rowid"));
    query.bindInt64(1, rowId(*id, kind, 0));
    query.bindInt64(2, rowId(*id, kind, int(kPositionMask)));
    while (query.step()) {
        const qint64 row = query.int64(0);
        result.append({kind, int(row & kPositionMask), query.isNull(2) ? QString() : query.text(2), query.text(1)});
    }
    return result;
}

}  // namespace search
