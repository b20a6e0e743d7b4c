#include "pages/PageContentRows.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationKinds.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ValueRowsFetch.h"

#include <QDebug>

#include <array>

namespace pages {

namespace {

const QString kUngrouped = QStringLiteral("parent.parent.recordName == %@ AND parent.isGroup == %@");
const QString kBand = QStringLiteral(" AND boundy1 >= %@ AND boundy1 < %@");
// Shapes keep their points in their contents, which a move rewrites: they move as objects.
const QString kWithoutPoints = QStringLiteral(" AND (contents == nil OR NOT (type IN %@))");
const QString kObjectsLeft = QStringLiteral(" AND ((contents != nil AND type IN %@) OR recordName IN %@)");

// The positions a move writes, in the order the history lists changed keys (by name).
enum Key { BoundH, BoundW, BoundX, BoundY, KeyCount };
const std::array<QString, KeyCount> kKeys{QStringLiteral("boundh"), QStringLiteral("boundw"), QStringLiteral("boundx1"),
                                          QStringLiteral("boundy1")};

QVariantList shapeTypes()
{
    QVariantList types;
    for (int kind = 0; kind < 256; ++kind) {
        if (annotations::isShapeKind(annotations::AnnotationKind(kind)))
            types << annotations::typeString(annotations::AnnotationKind(kind));
    }
    return types;
}

std::optional<float> floatOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toFloat();
}

QVariant variantOf(const std::optional<float> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// One annotation's stored rectangle read from its row, and what a move writes to it.
struct RowMove {
    store::ObjectID id;
    QString recordName;
    std::array<std::optional<float>, KeyCount> before;
    std::array<std::optional<float>, KeyCount> after;
};

}  // namespace

std::optional<AnnotationRowMoves> moveAnnotationRows(const persistence::Note &note, store::ManagedObjectContext &context,
                                                     const std::optional<PageBand> &band,
                                                     const RelocationOffsetOf &offsetOf)
{
    AnnotationRowMoves moves;
    const std::optional<QString> noteName = note.recordName();
    if (!noteName)
        return moves;
    // Rows an earlier operation wrote and did not save yet are changes of their objects from here on.
    context.absorbStoredValueWrites(persistence::Annotation::entityName());
    if (context.chainHasChangesOf(persistence::Annotation::entityName()) ||
        context.chainHasChangesOf(persistence::AnnotationGroup::entityName()))
        return std::nullopt;
    if (persistence::placedConfiguration(note) == QLatin1String(persistence::kSharedConfiguration))
        return std::nullopt;

    QVariantList arguments{*noteName, false};
    QString format = kUngrouped;
    if (band) {
        format += kBand;
        arguments << float(band->top) << float(band->top + band->height);
    }
    const QVariantList shapes = shapeTypes();
    store::FetchRequestBase rows;
    rows.entityName = persistence::Annotation::entityName();
    rows.predicate = persistence::predicateFor(format + kWithoutPoints, arguments + QVariantList{QVariant(shapes)});
    // Read as lists in this order: the ID, the record name, the keys.
    rows.propertiesToFetch = {QLatin1String(store::kObjectIDProperty), QStringLiteral("recordName")};
    for (const QString &key : kKeys)
        rows.propertiesToFetch << key;
    store::Result<QList<QVariantList>> fetched = store::fetchValueRows(context, rows);
    if (!fetched) {
        qWarning().noquote() << "Error reading page content rows:" << fetched.error().message;
        return std::nullopt;
    }

    // Each row as moving its object writes it (annotations::setBounds): a rectangle it would refuse stays
    // as it is, and only the values that change are set, a missing one counting as 0.
    std::vector<RowMove> written;
    written.reserve(size_t(fetched.value().size()));
    QVariantList removed;
    std::array<bool, KeyCount> keyChanges{};
    for (const QVariantList &row : fetched.value()) {
        RowMove move;
        move.id = row[0].value<store::ObjectID>();
        move.recordName = row[1].toString();
        for (int k = 0; k < KeyCount; ++k)
            move.before[size_t(k)] = floatOf(row[2 + k]);
        const std::optional<QPointF> offset = offsetOf(move.before[BoundY].value_or(0));
        if (!offset) {
            removed << move.recordName;
            continue;
        }
        if (offset->isNull())
            continue;
        ++moves.moved;
        moves.movedIDs.append(move.id);
        const QRectF rect = QRectF(move.before[BoundX].value_or(0), move.before[BoundY].value_or(0),
                                   move.before[BoundW].value_or(0), move.before[BoundH].value_or(0))
                                .translated(*offset);
        if (!annotations::isStorableBounds(rect))
            continue;
        move.after = move.before;
        const std::array<double, KeyCount> wanted{rect.height(), rect.width(), rect.x(), rect.y()};
        bool changes = false;
        for (int k = 0; k < KeyCount; ++k) {
            if (move.before[size_t(k)] != float(wanted[size_t(k)])) {
                move.after[size_t(k)] = float(wanted[size_t(k)]);
                keyChanges[size_t(k)] = true;
                changes = true;
            }
        }
        if (changes)
            written.push_back(std::move(move));
    }

    // The objects still needed are read before anything is queued, so that a failed read changes nothing.
    store::FetchRequest<persistence::Annotation> objects;
    objects.predicate =
        persistence::predicateFor(format + kObjectsLeft, arguments + QVariantList{QVariant(shapes), QVariant(removed)});
    objects.includesLazyValues = true;
    store::Result<QList<std::shared_ptr<persistence::Annotation>>> left = context.execute(objects);
    if (!left) {
        qWarning().noquote() << "Error fetching page content:" << left.error().message;
        return std::nullopt;
    }
    moves.left = left.value();

    // One write of every key some row changes; a row writes its own value where it changes nothing.
    store::StoredValueWrites writes;
    writes.entityName = persistence::Annotation::entityName();
    writes.owner = *noteName;
    std::vector<int> keys;
    for (int k = 0; k < KeyCount; ++k) {
        if (keyChanges[size_t(k)]) {
            writes.keys << kKeys[size_t(k)];
            keys.push_back(k);
        }
    }
    writes.rows.reserve(qsizetype(written.size()));
    for (const RowMove &move : written) {
        store::StoredValueWrites::Row row;
        row.id = move.id;
        row.recordName = move.recordName;
        row.values.reserve(qsizetype(keys.size()));
        row.previous.reserve(qsizetype(keys.size()));
        for (int k : keys) {
            row.values << variantOf(move.after[size_t(k)]);
            row.previous << variantOf(move.before[size_t(k)]);
        }
        writes.rows.append(std::move(row));
    }
    if (!writes.rows.isEmpty()) {
        if (store::Result<void> queued = context.writeStoredValues(std::move(writes)); !queued)
            return std::nullopt;
    }

    return moves;
}

}  // namespace pages
