#include "sync/upload/UploadOrder.h"

#include "sync/SyncEntityType.h"

#include <QHash>

#include <algorithm>

namespace cloudsync {

void sortRecordsForUpload(QList<cloud::Record> &records)
{
    if (records.size() < 2)
        return;
    const QStringList &names = allEntityNames();
    auto rank = [&names](const cloud::Record &record) {
        const qsizetype index = names.indexOf(record.recordType());
        return index < 0 ? names.size() : index;
    };
    std::stable_sort(records.begin(), records.end(),
                     [&rank](const cloud::Record &a, const cloud::Record &b) { return rank(a) < rank(b); });
}

void moveParentsFirst(QList<cloud::Record> &records)
{
    if (records.size() < 2)
        return;
    QHash<QString, qsizetype> position;
    position.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        position.insert(records[i].recordID().recordName, i);

    // Each record is placed once its parent (when listed) is: a walk up the parent chain, placing from the
    // top down. `state` 0 unplaced, 1 on the chain being placed, 2 placed.
    QList<char> state(records.size(), 0);
    QList<cloud::Record> ordered;
    ordered.reserve(records.size());
    QList<qsizetype> chain;
    for (qsizetype start = 0; start < records.size(); ++start) {
        if (state[start] != 0)
            continue;
        chain.clear();
        qsizetype at = start;
        while (at >= 0 && state[at] == 0) {
            state[at] = 1;
            chain.append(at);
            const auto &parent = records[at].parent();
            const auto found = parent ? position.constFind(parent->recordID.recordName) : position.constEnd();
            at = found == position.constEnd() ? -1 : found.value();
        }
        // A parent met again on this chain is a circle: the chain is placed from where it was met.
        for (qsizetype i = chain.size() - 1; i >= 0; --i) {
            state[chain[i]] = 2;
            ordered.append(records[chain[i]]);
        }
    }
    records = std::move(ordered);
}

}  // namespace cloudsync
