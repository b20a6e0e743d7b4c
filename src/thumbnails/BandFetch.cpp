#include "thumbnails/BandFetch.h"

#include "annotations/DrawingAttributes.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace thumbnails {

namespace {

// What drawing reads of a record, and what a page picture decides by before drawing it: whether ink
// painted with Multiply in its file, and whether a list box chose several rows. A value left out of
// the fetch would be read from the store for each record on its own.
const QStringList &pictureAttributes()
{
    static const QStringList attributes =
        annotations::drawingAttributes() + QStringList{QStringLiteral("pdfAnnotData"), QStringLiteral("isListChoice")};
    return attributes;
}

}  // namespace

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
        predicate, context, note.objectID().persistentStore(), pictureAttributes());
    // Each record's order read once, not at every comparison.
    std::vector<std::pair<double, qsizetype>> keyed;
    keyed.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        keyed.emplace_back(records[i]->order(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<std::shared_ptr<persistence::Annotation>> sorted;
    sorted.reserve(records.size());
    for (const auto &[order, index] : keyed)
        sorted.append(std::move(records[index]));
    return sorted;
}

}  // namespace thumbnails
