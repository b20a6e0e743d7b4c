#include "sync/upload/UploadBatches.h"

#include <algorithm>

namespace cloudsync {

namespace {

qint64 scalarSize(const cloud::RecordScalar &scalar)
{
    if (const auto *text = std::get_if<QString>(&scalar))
        return text->toUtf8().size();
    if (const auto *bytes = std::get_if<QByteArray>(&scalar))
        return bytes->size();
    return 8;
}

}  // namespace

qint64 recordUploadSize(const cloud::Record &record)
{
    qint64 size = 0;
    for (const QString &key : record.allKeys()) {
        const auto value = record.value(key);
        if (!value)
            continue;
        if (const auto *scalar = std::get_if<cloud::RecordScalar>(&*value)) {
            size += scalarSize(*scalar);
        } else if (const auto *list = std::get_if<QList<cloud::RecordScalar>>(&*value)) {
            for (const cloud::RecordScalar &element : *list)
                size += scalarSize(element);
        } else {
            size += 8;
        }
    }
    return size;
}

BatchCut cutBatch(const QList<cloud::Record> &saves, qsizetype deletionCount, int limit)
{
    limit = std::max(limit, 1);
    BatchCut cut;
    qint64 size = 0;
    while (cut.saves < saves.size() && cut.saves < limit) {
        const qint64 next = recordUploadSize(saves[cut.saves]);
        // The service refuses a request past the size as a whole: the record that would cross it opens
        // the next batch, unless it is the first (then it goes alone, and a record too large for any
        // request is refused on its own).
        if (cut.saves > 0 && size + next > kMaxLimitSize)
            break;
        size += next;
        ++cut.saves;
    }
    if (cut.saves < limit)
        cut.deletions = std::min<qsizetype>(deletionCount, limit - cut.saves);
    return cut;
}

}  // namespace cloudsync
