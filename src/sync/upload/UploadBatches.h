#pragma once

#include "platform/cloud/Record.h"

#include <QList>

namespace cloudsync {

// Most records (saves and deletions together) in one request, and the size past which a request is
// closed: the service's own limits, so a batch cut here is never refused for its size as a whole.
inline constexpr int kMaxLimitCount = 200;
inline constexpr qint64 kMaxLimitSize = 1398101;

// The size the service counts for a record: the UTF-8 bytes of each string value and the bytes of each
// data value (list elements too), 8 bytes for every other value. Asset files are not counted.
qint64 recordUploadSize(const cloud::Record &record);

// How many saves and deletions the next request takes from the front of the two lists.
struct BatchCut {
    qsizetype saves = 0;
    qsizetype deletions = 0;
};

// Saves first: records are taken until `limit` of them are taken or the next one would take their sizes
// past kMaxLimitSize (a batch holds at least one record while any remain, however large); deletions
// fill what the limit leaves. `limit` is at least 1.
BatchCut cutBatch(const QList<cloud::Record> &saves, qsizetype deletionCount, int limit);

}  // namespace cloudsync
