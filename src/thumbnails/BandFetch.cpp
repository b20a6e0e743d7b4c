#include "thumbnails/BandFetch.h"

#include "annotations/DrawingAttributes.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"

#include <algorithm>

namespace thumbnails {

QList<std::shared_ptr<persistence::Annotation>> annotationsInBand(const persistence::Note &note,
                                                                  store::ManagedObjectContext &context,
                                                                  double low, double high)
{
    const std::optional<QString> recordName = note.recordName();
    if (!recordName)
        return {};
    const store::Predicate predicate = persistence::predicateFor(
        QStringLiteral("parent.parent.recordName = %@ && boundy1 >= %@ AND boundy1 < %@"),
        {*recordName, float(low), float(high)});
    auto records = persistence::fetchObjects<persistence::Annotation>(
        predicate, context, note.objectID().persistentStore(), annotations::drawingAttributes());
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a->order() < b->order(); });
    return records;
}

}  // namespace thumbnails
