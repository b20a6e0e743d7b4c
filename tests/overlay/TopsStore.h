#pragma once

// A store of records by top (index = identity) that answers reads as the overlay's fetch does: the
// records of a range of tops, the first `limit` by top when limited. A top that is not a number stands
// for a record without one: the outliers and the records without a top are those; tops reads never
// find them. An infinite end is no bound, as in the overlay's fetch.

#include "overlay/IndexCoverage.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace test {

struct TopsStore {
    QList<double> tops;
    QList<int> timesRead;   // how often each record came back not held yet
    qsizetype scanned = 0;  // the records the store sorted or returned: a limited range is sorted whole

    explicit TopsStore(QList<double> recordTops)
        : tops(std::move(recordTops)), timesRead(tops.size(), 0)
    {
    }

    // Performs the read; returns (rows, last top) and marks the records found as held.
    std::pair<int, double> perform(const overlay::IndexRead &read, QList<bool> &held)
    {
        QList<int> found;
        for (int i = 0; i < tops.size(); ++i) {
            if (read.kind != overlay::IndexRead::Kind::Tops) {
                if (std::isnan(tops[i]))
                    found.append(i);
            } else if (!std::isnan(tops[i]) && (std::isinf(read.top) || tops[i] >= read.top) &&
                       (std::isinf(read.bottom) || tops[i] < read.bottom)) {
                found.append(i);
            }
        }
        scanned += found.size();
        if (read.limit > 0) {
            std::stable_sort(found.begin(), found.end(), [&](int a, int b) {
                return read.descending ? tops[a] > tops[b] : tops[a] < tops[b];
            });
            if (found.size() > read.limit)
                found.resize(read.limit);
        }
        for (int i : found) {
            if (!held[i]) {
                held[i] = true;
                ++timesRead[i];
            }
        }
        return {int(found.size()), found.isEmpty() ? 0 : tops[found.last()]};
    }
};

}  // namespace test
