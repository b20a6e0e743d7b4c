// Replays a batch of fetched-results changes as a list view would, literally, to check that the
// reported changes lead from the old results to the new ones.
#pragma once

#include "platform/store/FetchedResultsController.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace storetest {

// One reported change of an unsectioned controller.
struct ReplayedChange {
    store::FetchedResultsChangeType type;
    QString name;
    std::optional<store::IndexPath> from;
    std::optional<store::IndexPath> to;
};

// Removes deletes and move sources at their old indexes (highest first), then places inserts and move
// targets at their new indexes (lowest first); updates must name the object at their old index. Gives
// the resulting names, or an explanation of the first step that does not fit.
inline std::pair<QStringList, QString> replayChanges(QStringList names, const QList<ReplayedChange> &changes)
{
    using Type = store::FetchedResultsChangeType;
    std::vector<std::pair<int, QString>> removals;
    std::vector<std::pair<int, QString>> placements;
    for (const ReplayedChange &change : changes) {
        if (change.type == Type::Delete || change.type == Type::Move || change.type == Type::Update) {
            if (!change.from)
                return {{}, QStringLiteral("%1 has no old index").arg(change.name)};
            if (change.from->item < 0 || change.from->item >= names.size() || names[change.from->item] != change.name)
                return {{}, QStringLiteral("%1 is not at old index %2").arg(change.name).arg(change.from->item)};
        }
        if (change.type == Type::Delete || change.type == Type::Move)
            removals.emplace_back(change.from->item, change.name);
        if (change.type == Type::Insert || change.type == Type::Move) {
            if (!change.to)
                return {{}, QStringLiteral("%1 has no new index").arg(change.name)};
            placements.emplace_back(change.to->item, change.name);
        }
    }
    std::sort(removals.begin(), removals.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &removal : removals)
        names.removeAt(removal.first);
    std::sort(placements.begin(), placements.end());
    for (const auto &[index, name] : placements) {
        if (index > names.size())
            return {{}, QStringLiteral("%1 goes to %2 beyond the end").arg(name).arg(index)};
        names.insert(index, name);
    }
    return {names, QString()};
}

}  // namespace storetest
