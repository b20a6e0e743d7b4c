#pragma once

#include "SqlConnection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace recordservice::community {

// A published note's download (`note/records`): the note and the records below it by record parent,
// without its likes, comments and tag links, at most 64 levels down. Which records those are is
// settled once, when the note is published: each carries the note's name in the records table's
// `published_note` column, indexed with the record name, so that a page of the download reads its
// own rows and nothing else, however large the note.

// The column and its index on a database of any age. A database made before the column gets it
// filled for the notes it holds, by walking each note's tree once.
Status addPublishedNoteColumn(SqlConnection &connection, qint64 publicZoneId);

// One record of a tree as it is published: its name, type and record parent.
struct TreeEntry {
    QString name;
    QString type;
    QString parent;
};
// The records of a tree published below `noteName` that its download leaves out: its likes, comments
// and tag links with everything below them, and what lies deeper than the download walks. Usually none.
QStringList namesOutsideDownload(const QString &noteName, const QList<TreeEntry> &entries);

// Marks the note itself as part of its download and takes `outside` (namesOutsideDownload) out of it;
// the rest of the tree was written with the note's name.
Status finishPublishedNoteColumn(SqlConnection &db, qint64 zoneId, const QString &noteName, const QStringList &outside);

// What a list's cursors are tied to (a note's name, or the feed's): the first 16 hex digits of its
// SHA-256, so that a cursor of one list is refused by another.
QByteArray cursorTie(const QString &list);

// A page's cursor: the last record name it held, tied to its note. None for a cursor of another note
// or one made up; an empty name for no cursor (the first page).
QString downloadCursor(const QString &noteName, const QByteArray &lastRecordName);
std::optional<QString> downloadCursorPosition(const QString &noteName, const QString &cursor);

// The page's statement: $1 the zone, $2 the note, $3 the last name of the page before ('' for the
// first), $4 how many rows; in record name order.
extern const char *const kNoteDownloadPage;

}  // namespace recordservice::community
