/*
 * Ties each record of a published note to that note through the `published_note` column, so that a
 * download can be paged by an index lookup rather than a tree walk. The column is settled in one
 * of two ways: the schema step fills it with a recursive query for notes already held, and
 * publishing works out the records to leave out and then clears them. Both follow the same depth
 * limit and excluded types, which must change together. Cursors then carry the last record name
 * from one page to the next.
 */
#include "NoteDownload.h"

#include "PasswordHash.h"

#include <QHash>
#include <QSet>

#include <cstring>

namespace recordservice::community {

namespace {

// How deep below its note a download goes, and the types that belong to the note without being part
// of what is downloaded (nor is anything below them).
constexpr int kDownloadDepth = 64;
bool leftOutOfDownload(const QString &type)
{
    return type == QLatin1String("Likes") || type == QLatin1String("Comments") || type == QLatin1String("Tag_Note");
}

// The download of a note saved before the column, walked as the download walked it then.
const char *const kFillFromTree =
    "WITH RECURSIVE tree(name, depth) AS (SELECT CAST($2 AS TEXT), 0 UNION SELECT r.record_name, t.depth + 1 FROM records r JOIN tree t "
    "ON r.parent_name = t.name WHERE r.zone_id = $1 AND t.depth < 64 AND r.record_type NOT IN ('Likes', 'Comments', 'Tag_Note')) "
    "UPDATE records SET published_note = CAST($2 AS TEXT) WHERE zone_id = $1 AND record_name IN (SELECT name FROM tree)";

constexpr auto kCursorEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

// Pages continue from a name rather than an offset, so records added or removed between two pages
// shift nothing. The equality on `published_note` also implies it is not null, which lets the
// partial index serve the query, already in name order.
const char *const kNoteDownloadPage =
    "SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, modified_by, "
    "modified_ms FROM records WHERE zone_id = $1 AND published_note = $2 AND record_name > $3 ORDER BY record_name LIMIT $4";

Status addPublishedNoteColumn(SqlConnection &connection, qint64 publicZoneId)
{
    const bool postgres = !std::strcmp(connection.engineName(), "postgres");
    auto present = connection.run(postgres ? "SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                                             "AND table_name = 'records' AND column_name = 'published_note'"
                                           : "SELECT COUNT(*) FROM pragma_table_info('records') WHERE name = 'published_note'");
    if (!present)
        return present.error();
    // The fill runs only in the call that adds the column; a column found here is taken as filled.
    if (present->first().integer(0) == 0) {
        if (auto added = connection.run("ALTER TABLE records ADD COLUMN published_note TEXT"); !added)
            return added.error();
        auto notes = connection.run("SELECT record_name FROM records WHERE zone_id = $1 AND record_type = 'Note'", {publicZoneId});
        if (!notes)
            return notes.error();
        for (const SqlRow &note : *notes) {
            if (auto filled = connection.run(kFillFromTree, {publicZoneId, note.text(0)}); !filled)
                return filled.error();
        }
    }
    // Only published records have a note: the other zones' writes keep no entry of this index.
    if (auto indexed = connection.run("CREATE INDEX IF NOT EXISTS records_by_published_note ON records (zone_id, published_note, record_name) "
                                      "WHERE published_note IS NOT NULL");
        !indexed)
        return indexed.error();
    return success();
}

// Walks breadth first from the note and returns what it did not reach. `entries` should hold only
// records below the note: the note is never put in `reached`, so an entry for it would come back
// as outside.
QStringList namesOutsideDownload(const QString &noteName, const QList<TreeEntry> &entries)
{
    QHash<QString, QList<const TreeEntry *>> children;
    for (const TreeEntry &entry : entries)
        children[entry.parent].append(&entry);
    QSet<QString> reached;
    QList<QString> level{noteName};
    // The first pass reaches the note's children and the 64th reaches level 64, so in a chain of
    // 65 records the last is outside.
    for (int depth = 0; depth < kDownloadDepth && !level.isEmpty(); ++depth) {
        QList<QString> next;
        for (const QString &parent : std::as_const(level)) {
            for (const TreeEntry *child : children.value(parent)) {
                // A skipped comment is not walked further, so a record below it stays unreached
                // and is left out too. The `reached` check ends cycles and repeated names.
                if (leftOutOfDownload(child->type) || reached.contains(child->name))
                    continue;
                reached.insert(child->name);
                next.append(child->name);
            }
        }
        level = std::move(next);
    }
    QStringList outside;
    for (const TreeEntry &entry : entries) {
        if (!reached.contains(entry.name))
            outside.append(entry.name);
    }
    return outside;
}

Status finishPublishedNoteColumn(SqlConnection &db, qint64 zoneId, const QString &noteName, const QStringList &outside)
{
    if (auto marked = db.run("UPDATE records SET published_note = record_name WHERE zone_id = $1 AND record_name = $2", {zoneId, noteName});
        !marked)
        return marked.error();
    for (const QString &name : outside) {
        // NULL takes the record out of both the page's query and the partial index.
        if (auto cleared = db.run("UPDATE records SET published_note = NULL WHERE zone_id = $1 AND record_name = $2", {zoneId, name}); !cleared)
            return cleared.error();
    }
    return success();
}

QByteArray cursorTie(const QString &list) { return sha256(list.toUtf8()).first(8).toHex(); }

QString downloadCursor(const QString &noteName, const QByteArray &lastRecordName)
{
    // The tie is hexadecimal, so the first `~` ends it. A last name `a` is encoded as `YQ`,
    // without padding.
    return QString::fromLatin1(cursorTie(noteName) + '~' + lastRecordName.toBase64(kCursorEncoding));
}

std::optional<QString> downloadCursorPosition(const QString &noteName, const QString &cursor)
{
    // The empty name sorts before every record name, so the first page needs no statement of its
    // own.
    if (cursor.isEmpty())
        return QString();
    const QByteArray text = cursor.toLatin1();
    const QByteArray tie = cursorTie(noteName) + '~';
    if (cursor.size() <= tie.size() || !text.startsWith(tie))
        return std::nullopt;
    // Without the abort flag, invalid characters would be skipped and the rest decoded to some
    // other name.
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(tie.size()), kCursorEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(decoded.decoded);
}

}  // namespace recordservice::community
