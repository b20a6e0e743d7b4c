#include "pages/PageContent.h"

#include "pages/PageContentRows.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

#include <limits>

namespace pages {

namespace {

const QString kUngroupedPredicate = QStringLiteral("parent.parent.recordName == %@ AND parent.isGroup == %@");
const QString kGroupPredicate = QStringLiteral("parent.recordName == %@ AND isGroup = %@");
const QString kBandSuffix = QStringLiteral(" AND boundy1 >= %@ AND boundy1 < %@");

// Sorted by order, with every value: the objects of a page are moved, copied or deleted next, and a
// change would otherwise read the values stored externally one row at a time.
template <typename T>
QList<std::shared_ptr<T>> fetchWhole(const store::Predicate &predicate, store::ManagedObjectContext &context,
                                     bool ordered)
{
    store::FetchRequest<T> request;
    request.predicate = predicate;
    if (ordered)
        request.sortDescriptors = {store::SortDescriptor{QStringLiteral("order"), true}};
    request.includesLazyValues = true;
    store::Result<QList<std::shared_ptr<T>>> fetched = context.execute(request);
    if (!fetched) {
        qWarning().noquote() << "Error fetching page content:" << fetched.error().message;
        return {};
    }
    return fetched.value();
}

}  // namespace

PageContent PageContent::of(const persistence::Note &note, store::ManagedObjectContext &context,
                             const std::optional<PageBand> &band, bool ordered)
{
    PageContent content;
    const std::optional<QString> recordName = note.recordName();
    if (!recordName)
        return content;
    // Positions written to rows by an earlier operation and not saved yet are read as they were written.
    context.absorbStoredValueWrites(persistence::Annotation::entityName());
    QVariantList ungrouped{*recordName, false};
    QVariantList grouped{*recordName, true};
    QString suffix;
    if (band) {
        suffix = kBandSuffix;
        ungrouped << float(band->top) << float(band->top + band->height);
        grouped << float(band->top) << float(band->top + band->height);
    }
    content.annotations = fetchWhole<persistence::Annotation>(
        persistence::predicateFor(kUngroupedPredicate + suffix, ungrouped), context, ordered);
    content.groups = fetchWhole<persistence::AnnotationGroup>(
        persistence::predicateFor(kGroupPredicate + suffix, grouped), context, ordered);
    return content;
}

QList<std::shared_ptr<persistence::AnnotationGroup>> PageContent::groupsOf(const persistence::Note &note,
                                                                           store::ManagedObjectContext &context,
                                                                           const std::optional<PageBand> &band)
{
    const std::optional<QString> recordName = note.recordName();
    if (!recordName)
        return {};
    QVariantList grouped{*recordName, true};
    QString suffix;
    if (band) {
        suffix = kBandSuffix;
        grouped << float(band->top) << float(band->top + band->height);
    }
    return fetchWhole<persistence::AnnotationGroup>(persistence::predicateFor(kGroupPredicate + suffix, grouped),
                                                    context, false);
}

QRectF storedBounds(const persistence::Annotation &annotation)
{
    return QRectF(annotation.boundx1().value_or(0), annotation.boundy1().value_or(0),
                  annotation.boundw().value_or(0), annotation.boundh().value_or(0));
}

QRectF storedBounds(const persistence::AnnotationGroup &group)
{
    return QRectF(group.boundx1().value_or(0), group.boundy1().value_or(0), group.boundw().value_or(0),
                  group.boundh().value_or(0));
}

void moveBy(persistence::Annotation &annotation, const QPointF &offset,
            const std::weak_ptr<store::ManagedObjectContext> &mainContext)
{
    if (offset.isNull())
        return;
    annotations::setBounds(annotation, true, storedBounds(annotation).translated(offset), mainContext);
}

void moveBy(persistence::AnnotationGroup &group, const QPointF &offset,
            const std::weak_ptr<store::ManagedObjectContext> &mainContext)
{
    if (offset.isNull())
        return;
    const QRectF moved = storedBounds(group).translated(offset);
    group.setBoundx1(float(moved.x()));
    group.setBoundy1(float(moved.y()));
    group.setBoundw(float(moved.width()));
    group.setBoundh(float(moved.height()));
    for (const auto &member : group.annotations()) {
        if (!member->isDeleted())
            moveBy(*member, offset, mainContext);
    }
}

namespace {

// Where content whose top is at y goes: its offset, or nothing when its page goes away.
std::optional<QPointF> relocationOffset(float y, const pdf::NoteLayout &before, const pdf::NoteLayout &after,
                                        const std::vector<int> &target, double dx)
{
    const int page = before.pageAtStoredHeight(y);
    if (page < 0) {
        const bool below = y >= float(before.totalHeight());
        return QPointF(dx, below ? after.totalHeight() - before.totalHeight() : 0);
    }
    const int to = page < int(target.size()) ? target[size_t(page)] : -1;
    if (to < 0 || to >= after.pageCount())
        return std::nullopt;
    return QPointF(dx, after.pageRect(to).top() - before.pageRect(page).top());
}

// The part of the stacked page space whose content a relocation moves or removes, when it is not all of
// it: from the top of the first page that moves or goes away (content above it keeps its place) to the
// bottom of the last one when the stack keeps its height (content below it keeps its place too), else
// to the end. Nothing when no content moves at all. Only a relocation that leaves the widest width and
// the content at 0 where they are is narrowed: content whose `boundy1` is missing counts as lying at 0.
constexpr double kToTheEnd = std::numeric_limits<float>::max();

struct ChangedBand {
    bool nothing = false;
    std::optional<PageBand> band;
};

ChangedBand changedBand(const pdf::NoteLayout &before, const pdf::NoteLayout &after, const std::vector<int> &target, double dx)
{
    if (dx != 0)
        return {};
    int first = -1;
    int last = -1;
    for (int page = 0; page < before.pageCount(); ++page) {
        const int to = page < int(target.size()) ? target[size_t(page)] : -1;
        const bool stays = to >= 0 && to < after.pageCount() && after.pageRect(to).top() == before.pageRect(page).top();
        if (!stays) {
            if (first < 0)
                first = page;
            last = page;
        }
    }
    const bool sameHeight = after.totalHeight() == before.totalHeight();
    if (first < 0 && sameHeight)
        return {true, std::nullopt};
    const double top = first < 0 ? before.totalHeight() : before.pageRect(first).top();
    // A band from 0 would leave out the content without `boundy1`, which the store does not compare.
    if (!(top > 0))
        return {};
    if (first < 0 || !sameHeight || last + 1 >= before.pageCount())
        return {false, PageBand{top, kToTheEnd}};
    return {false, PageBand{top, before.pageRect(last + 1).top() - top}};
}

}  // namespace

RelocationOutcome relocatePageContent(persistence::Note &note, store::ManagedObjectContext &context,
                                      const pdf::NoteLayout &before, const pdf::NoteLayout &after,
                                      const std::vector<int> &target,
                                      const std::weak_ptr<store::ManagedObjectContext> &mainContext,
                                      ContentWrites writes)
{
    RelocationOutcome outcome;
    const double dx = before.pageCount() > 0 && after.pageCount() > 0
                          ? (after.widestWidth() - before.widestWidth()) * 0.5
                          : 0;
    // The main context's outline caches of the moved records are emptied in one posting at the end, not
    // one posting per record (thousands when whole pages move).
    const std::weak_ptr<store::ManagedObjectContext> noPosting;
    QList<store::ObjectID> moved;
    // Every object is moved or removed alike, whatever its order; only the band that changes is read.
    const ChangedBand changed = changedBand(before, after, target, dx);
    if (changed.nothing)
        return outcome;
    // The ungrouped annotations are moved by their rows where that can be done; what is left of them
    // (those going away, shapes with points) and the groups are changed as objects.
    std::optional<AnnotationRowMoves> rows;
    if (writes == ContentWrites::RowsWherePossible) {
        rows = moveAnnotationRows(note, context, changed.band, [&](float y) {
            return relocationOffset(y, before, after, target, dx);
        });
    }
    PageContent content;
    if (rows) {
        content.annotations = std::move(rows->left);
        content.groups = PageContent::groupsOf(note, context, changed.band);
        outcome.moved += rows->moved;
        moved = std::move(rows->movedIDs);
    } else {
        content = PageContent::of(note, context, changed.band, false);
    }
    // The annotations of removed pages are deleted together, which reads their comments in one go.
    QList<std::shared_ptr<store::ManagedObject>> removed;
    for (const auto &annotation : content.annotations) {
        const std::optional<QPointF> offset =
            relocationOffset(annotation->boundy1().value_or(0), before, after, target, dx);
        if (!offset) {
            annotation->createDeletionTombstone();
            removed.append(annotation);
            ++outcome.removed;
        } else if (!offset->isNull()) {
            moveBy(*annotation, *offset, noPosting);
            moved.append(annotation->objectID());
            ++outcome.moved;
        }
    }
    context.deleteObjects(removed);
    for (const auto &group : content.groups) {
        const std::optional<QPointF> offset =
            relocationOffset(group->boundy1().value_or(0), before, after, target, dx);
        if (!offset) {
            group->createDeletionTombstone();
            context.deleteObject(group);
            ++outcome.removed;
        } else if (!offset->isNull()) {
            moveBy(*group, *offset, noPosting);
            for (const auto &member : group->annotations()) {
                if (!member->isDeleted())
                    moved.append(member->objectID());
            }
            ++outcome.moved;
        }
    }
    annotations::clearMainContextTempBoundPoints(moved, mainContext);
    return outcome;
}

}  // namespace pages
