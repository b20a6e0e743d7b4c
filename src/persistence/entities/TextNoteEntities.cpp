#include "persistence/entities/TextNoteEntities.h"

#include <algorithm>

namespace persistence {

namespace {

template <typename T> void sortByOrderDroppingDeleted(QList<std::shared_ptr<T>> &objects)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto &a, const auto &b) { return a->order() < b->order(); });
    objects.removeIf([](const auto &object) { return object->isDeleted(); });
}

}  // namespace

QList<std::shared_ptr<TColumn>> TBlock::sortedColumns() const
{
    QList<std::shared_ptr<TColumn>> sorted = columns();
    sortByOrderDroppingDeleted(sorted);
    return sorted;
}

QList<std::shared_ptr<TParagraph>> TColumn::sortedParagraphs() const
{
    QList<std::shared_ptr<TParagraph>> gathered;
    for (const auto &group : paragraphgroups())
        gathered += group->paragraphs();
    sortByOrderDroppingDeleted(gathered);
    return gathered;
}

}  // namespace persistence
