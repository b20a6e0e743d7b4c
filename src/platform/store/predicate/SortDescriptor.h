#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace store {

class PredicateSubject;

struct SortDescriptor {
    QString keyPath;
    bool ascending = true;

    friend bool operator==(const SortDescriptor &, const SortDescriptor &) = default;
};

// Orders two objects by the descriptors in turn, like SQLite's ORDER BY over the same columns: nil first
// when ascending (last when descending), numbers by value, text by code point, dates by time.
// Returns <0, 0 or >0.
int compareBySortDescriptors(const PredicateSubject &a, const PredicateSubject &b,
                             const QList<SortDescriptor> &descriptors);

// The values an object is ordered by, one per descriptor, read once: compareSortKeys on the keys of two
// objects gives what compareBySortDescriptors gives on the objects, without reading their values on
// every comparison. Both lists must come from the same descriptors.
QVariantList sortKeys(const PredicateSubject &subject, const QList<SortDescriptor> &descriptors);
int compareSortKeys(const QVariantList &a, const QVariantList &b, const QList<SortDescriptor> &descriptors);

}  // namespace store
