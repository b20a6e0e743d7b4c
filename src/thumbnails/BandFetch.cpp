#include "thumbnails/BandFetch.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/DrawingAttributes.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace thumbnails {

namespace {

// What a page picture decides by before drawing a record, besides what drawing reads: whether ink
// painted with Multiply in its file, and whether a list box chose several rows.
const QStringList &decidingAttributes()
{
    static const QStringList attributes = {QStringLiteral("pdfAnnotData"), QStringLiteral("isListChoice")};
    return attributes;
}

// Pages are mostly ink: the fetch reads what ink drawing and the picture read, and the other records then
// get the rest of what drawing reads, together. A value left out of both would be read from the store for
// each record on its own.
const QStringList &fetchedAttributes()
{
    static const QStringList attributes = annotations::inkDrawingAttributes() + decidingAttributes();
    return attributes;
}

const QStringList &otherKindsAttributes()
{
    static const QStringList attributes = annotations::drawingAttributes() + decidingAttributes();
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
        predicate, context, note.objectID().persistentStore(), fetchedAttributes());
    // Each record's kind and order read in one pass over the records, the order once rather than at
    // every comparison.
    QList<std::shared_ptr<store::ManagedObject>> otherKinds;
    std::vector<std::pair<double, qsizetype>> keyed;
    keyed.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const persistence::Annotation &record = *records.at(i);
        if (annotations::annotationKind(record) != annotations::AnnotationKind::BeautyInk)
            otherKinds.append(records.at(i));
        keyed.emplace_back(record.order(), i);
    }
    if (!otherKinds.isEmpty())
        context.loadLeftOutValues(otherKinds, otherKindsAttributes());
    // Records are mostly saved in drawing order: those come out of the store sorted already.
    const auto byOrder = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (!std::is_sorted(keyed.begin(), keyed.end(), byOrder))
        std::stable_sort(keyed.begin(), keyed.end(), byOrder);
    QList<std::shared_ptr<persistence::Annotation>> sorted;
    sorted.reserve(records.size());
    for (const auto &[order, index] : keyed)
        sorted.append(std::move(records[index]));
    return sorted;
}

}  // namespace thumbnails
