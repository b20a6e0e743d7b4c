/*
 * Finds default presets that were stored more than once and picks free names for presets. Both
 * work on plain values and return an answer, leaving the deleting and renaming to the caller.
 */
#include "toolbars/PresetDuplicates.h"

namespace toolbars {

namespace {

bool isDefaultRecord(const PresetRecordKey &record, const QStringList &defaultNames)
{
    return record.index && *record.index >= 0 && *record.index < kDefaultPresetCount && record.customname &&
           defaultNames.contains(*record.customname);
}

// True when record i is kept over record j (i comes before j in the given order or j is older).
bool isEarlier(const PresetRecordKey &i, int iPosition, const PresetRecordKey &j, int jPosition)
{
    // Two records without a date are never earlier than each other, so both are kept.
    if (!i.added)
        return false;
    if (!j.added)
        return true;
    // The position breaks ties, so of two equally old records exactly one gives way.
    return *i.added < *j.added || (*i.added == *j.added && iPosition < jPosition);
}

}  // namespace

QList<int> duplicatedDefaultPositions(const QList<PresetRecordKey> &records, const QStringList &defaultNames)
{
    QList<int> doomed;
    for (int j = 0; j < records.size(); ++j) {
        if (!isDefaultRecord(records[j], defaultNames))
            continue;
        for (int i = 0; i < records.size(); ++i) {
            if (i == j || !isDefaultRecord(records[i], defaultNames) || records[i].customname != records[j].customname)
                continue;
            if (isEarlier(records[i], i, records[j], j)) {
                doomed << j;
                // One earlier twin is enough; stopping here lists each position at most once.
                break;
            }
        }
    }
    return doomed;
}

QString uniqueCustomName(const QString &base, const QStringList &taken)
{
    if (!taken.contains(base))
        return base;
    // Numbering starts at 2: with "Pen" and "Pen 2" taken, the result is "Pen 3".
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

}  // namespace toolbars
