/*
 * Works out which record names belong to the same item and which copy of it to keep.
 * duplicateGroups() compares names by what baseRecordName() leaves of them, and survivorIndex()
 * ranks the names of one group by markDepth(). The functions keep no state and work on positions,
 * so the caller must keep its own list in the same order.
 */
#include "sync/monitors/RecordNameMarks.h"

#include <QHash>

namespace cloudsync {

namespace {

bool endsInMark(const QString &name)
{
    return name.size() >= 2 && (name.endsWith(QLatin1String("@P")) || name.endsWith(QLatin1String("@S")));
}

}  // namespace

QString baseRecordName(const QString &recordName)
{
    QString name = recordName;
    while (endsInMark(name))
        name.chop(2);
    return name;
}

// Counts every "@" part, including those in the base name: "a@b@P" gives 3. Within a group the
// base is the same, so this adds equally to each marked name and the ranking holds.
std::optional<int> markDepth(const QString &recordName)
{
    const QStringList parts = recordName.split(QLatin1Char('@'));
    if (parts.size() >= 2 && (parts.last() == QLatin1String("P") || parts.last() == QLatin1String("S")))
        return int(parts.size());
    return std::nullopt;
}

std::optional<int> survivorIndex(const QList<QString> &recordNames)
{
    std::optional<int> best;
    int bestDepth = 0;
    for (int i = 0; i < recordNames.size(); ++i) {
        const std::optional<int> depth = markDepth(recordNames[i]);
        // The strict comparison keeps the first of equals: "A@P" and "A@S" both have depth 2, so
        // the earlier position wins.
        if (depth && (!best || *depth > bestDepth)) {
            best = i;
            bestDepth = *depth;
        }
    }
    return best;
}

QList<QList<int>> duplicateGroups(const QList<QString> &recordNames)
{
    // By hash of the base name instead of comparing every pair: the same groups in the same order.
    QHash<QString, int> groupOf;
    QList<QList<int>> groups;
    for (int i = 0; i < recordNames.size(); ++i) {
        const QString base = baseRecordName(recordNames[i]);
        const auto it = groupOf.constFind(base);
        if (it == groupOf.constEnd()) {
            // The size before the append is the index the new group is about to get.
            groupOf.insert(base, int(groups.size()));
            groups.append(QList<int>{i});
        } else {
            groups[*it].append(i);
        }
    }
    // For "A", "B", "A@P" the groups are {0, 2} and {1}; only {0, 2} is returned.
    QList<QList<int>> duplicates;
    for (const QList<int> &group : groups) {
        if (group.size() >= 2)
            duplicates.append(group);
    }
    return duplicates;
}

}  // namespace cloudsync
