#pragma once

#include "search/CaseFolding.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;

namespace search {

// What the index holds of a text: a page of the note's PDF, a text box or a notebook paragraph.
enum class EntryKind { Page = 0, TextBox = 1, Paragraph = 2 };

// One indexed text. `position` is the page index for pages and the place in reading (or fetch) order
// for text boxes and paragraphs; `item` the record name of the text box or paragraph.
struct IndexEntry {
    EntryKind kind = EntryKind::Page;
    int position = 0;
    QString item;
    QString text;
};

// What an entry of the index was built from: the note's `pdftoken` for its pages, and a stamp of its
// other texts (the note's last change). A stamp that differs from the note's own marks that part stale.
struct DocumentStamps {
    QString pdftoken;
    QString textStamp;
    bool hasPages = false;
    bool hasTexts = false;
};

// A cache of the text of every note, for search: one SQLite file (FTS5, trigram tokenizer, no positions)
// beside the "Local" store, which can be thrown away and rebuilt at any time. Texts are stored twice:
// in the search folding (CaseFolding.h), which is indexed, and as they are, for counting and snippets.
// A search first asks the index for the entries whose folded text holds the folded search text (a
// superset of the true hits, which the matcher then confirms).
//
// Row ids carry the note: (document id << 21) | (kind << 19) | position, so the entries of one note
// lie in one row-id range and a MATCH returns them grouped by note without reading any text.
//
// One connection, used by one thread at a time; open one per thread. Writers wait for each other.
// Every statement binds its values; a search text reaches FTS5 only as quoted trigrams.
class PageTextIndex {
public:
    // 3: pages turned a quarter are indexed whole (their text was cut to the unturned page before).
    static constexpr int kFormatVersion = 3;
    static constexpr const char *kFileName = "searchindex.sqlite";

    // Opens (or creates) the index file. A file of another format version, or one SQLite cannot read,
    // is deleted and made again: it holds nothing that cannot be rebuilt. Nothing on failure.
    static std::unique_ptr<PageTextIndex> open(const QString &filePath);

    ~PageTextIndex();
    PageTextIndex(const PageTextIndex &) = delete;
    PageTextIndex &operator=(const PageTextIndex &) = delete;

    QHash<QString, DocumentStamps> stamps() const;

    // Replaces the note's page texts (index = page) and records the token they were read at.
    bool replacePages(const QString &note, const QString &pdftoken, const QStringList &pageTexts);
    // Replaces the note's text boxes and paragraphs and records their stamp.
    bool replaceTexts(const QString &note, const QString &textStamp, const QList<IndexEntry> &texts);
    // Writes that follow, up to endBatch, share one transaction (each note's replacement still all or
    // nothing): the index grows in fewer, larger steps. Readers on other connections see the batch
    // when it ends.
    bool beginBatch();
    bool endBatch();

    // Forgets notes: one, or every note not in `keep`.
    bool removeDocument(const QString &note);
    int prune(const QSet<QString> &keep);

    // The entries of every note whose folded text holds the matcher's folded search text, grouped by
    // note (record name), each note's entries in row order: pages by index, then text boxes, then
    // paragraphs. Texts are not read here (see entries()).
    struct Candidates {
        QHash<QString, QList<qint64>> rowsByNote;
    };
    Candidates candidates(const TextMatcher &matcher) const;
    // The same for one note only.
    QList<qint64> candidates(const TextMatcher &matcher, const QString &note) const;
    // The entries of these rows, in the order given (rows that no longer exist are left out).
    QList<IndexEntry> entries(const QList<qint64> &rows) const;
    // One entry of a note, when indexed.
    std::optional<IndexEntry> entry(const QString &note, EntryKind kind, int position) const;
    // Every entry of the note of one kind, by position.
    QList<IndexEntry> entriesOfKind(const QString &note, EntryKind kind) const;

    static qint64 rowId(qint64 documentId, EntryKind kind, int position);

private:
    explicit PageTextIndex(sqlite3 *db);
    bool prepareSchema();
    std::optional<qint64> documentId(const QString &note) const;
    qint64 ensureDocument(const QString &note);
    bool replaceSection(const QString &note, const QList<EntryKind> &kinds, const QList<IndexEntry> &entries,
                        const char *stampColumn, const QString &stamp);
    bool exec(const char *sql) const;
    bool beginWrite();
    bool endWrite(bool ok);

    sqlite3 *m_db;
    mutable QHash<qint64, QString> m_noteById;  // read-through cache of `documents`
    bool m_inBatch = false;
};

}  // namespace search
