#pragma once

#include "PublicWriter.h"

#include <QJsonArray>
#include <QSet>

namespace recordservice::community {

// The most records below a published note.
inline constexpr int kMaxPublishedRecords = 20000;

// The types a published note's tree may hold: the community's own, without profiles, notes and folders.
bool mayBeInPublishedNote(const QString &recordType);

// A note published with its records in the request itself: the note's record first, then every
// record below it, each naming an earlier one as its record parent.
struct PublishedTree {
    QJsonObject noteFields;  // the note's own fields as given; the service stamps its own over them
    struct Row {
        StoredRecord record;
        QSet<QString> deleteSelfTargets;
        QSet<QString> assetHashes;
    };
    QList<Row> rows;  // everything below the note, in the order given
};

// Checks the records as a save checks them (names, field values, sizes), and that they make one tree
// below the note `noteName` of the types a published note may hold, whose delete-self references stay
// inside it and whose assets the caller may use. Of several faults, the first in the order given is reported.
Outcome<PublishedTree> readPublishedTree(PublicWriter &tx, const QJsonArray &records, const QString &noteName);

// Writes the rows below the note `noteName` into the public zone, a few statements for many rows, with
// change numbers from `firstSeq` on, each as part of the note's download. A name the public zone holds
// already is never written over: the answer is then that name, and the caller's transaction is to be
// rolled back.
Outcome<std::optional<QString>> insertPublishedRows(PublicWriter &tx, const QString &noteName, const QList<PublishedTree::Row> &rows,
                                                    qint64 firstSeq);

}  // namespace recordservice::community
