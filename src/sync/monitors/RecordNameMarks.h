#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace cloudsync {

// The marks a move between the "Cloud" and the "Shared" store appends to the copy's record name: "@P"
// for a copy made in "Cloud", "@S" for one made in "Shared". They pile up with every move.

// The name without its trailing marks ("Note.1@S@P" → "Note.1"); a name shorter than two characters or
// not ending in a mark is returned unchanged; a name that is only marks becomes empty.
QString baseRecordName(const QString &recordName);

// How deep the name's marks go: the number of "@"-separated parts when there are at least two and the
// last is exactly "P" or "S" (one mark: 2, two marks: 3); none otherwise.
std::optional<int> markDepth(const QString &recordName);

// Of one group of duplicates (record names in the group's order, newest lastUpdate first), the survivor:
// the first with the greatest mark depth (a later one wins only with a strictly greater depth). None
// when no name carries a mark.
std::optional<int> survivorIndex(const QList<QString> &recordNames);

// Groups of positions whose names share a base name, in the order they are first met; only groups of
// two or more. Positions keep their order within a group.
QList<QList<int>> duplicateGroups(const QList<QString> &recordNames);

}  // namespace cloudsync
