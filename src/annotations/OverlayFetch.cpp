#include "annotations/OverlayFetch.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"

#include "persistence/fetch/FetchHelpers.h"

#include <algorithm>

namespace annotations {

namespace {

// The cover flags are optional: a record that never had one is neither covered nor covering, so the
// predicates count a missing flag as NO.

using persistence::Annotation;
using persistence::AnnotationGroup;

template <typename T>
QList<std::shared_ptr<T>> fetchSorted(const QString &format, const QVariantList &arguments, bool ascending,
                                      store::ManagedObjectContext &context)
{
    return persistence::fetchSortedObjects<T>(persistence::predicateFor(format, arguments),
                                              store::SortDescriptor{QStringLiteral("order"), ascending}, context);
}

template <typename T> void appendAll(QList<Moveable> &out, const QList<std::shared_ptr<T>> &objects)
{
    for (const auto &object : objects)
        out.append(object);
}

}  // namespace

QString moveableType(const Moveable &moveable)
{
    if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(moveable))
        return group->type.value_or(QString());
    if (auto annotation = std::dynamic_pointer_cast<Annotation>(moveable))
        return annotation->type().value_or(QString());
    return {};
}

AnnotationKind moveableKind(const Moveable &moveable)
{
    // Annotations first: they are most of what is asked about.
    if (const auto *annotation = dynamic_cast<const Annotation *>(moveable.get()))
        return annotationKind(annotation->type());
    if (const auto *group = dynamic_cast<const AnnotationGroup *>(moveable.get()))
        return annotationKind(group->type);
    return AnnotationKind::None;
}

void sortByDrawingOrder(QList<std::shared_ptr<Annotation>> &annotations)
{
    std::stable_sort(annotations.begin(), annotations.end(), [](const auto &a, const auto &b) {
        const int ca = drawingOrderClass(annotationKind(*a), brushName(*a));
        const int cb = drawingOrderClass(annotationKind(*b), brushName(*b));
        if (ca != cb)
            return ca < cb;
        return a->order() < b->order();
    });
}

QList<Moveable> fetchMoveables(const OverlayFetchSource &source, MoveableScope scope)
{
    QList<Moveable> out;
    if (source.noteRecordName.isEmpty() || !source.context)
        return out;
    auto &context = *source.context;
    const QString note = source.noteRecordName;
    switch (scope) {
    case MoveableScope::FetchedResults:
        appendAll(out, source.fetchedGroups);
        appendAll(out, source.fetchedAnnotations);
        break;
    case MoveableScope::VisibleInDrawingOrder: {
        auto annotations = fetchSorted<Annotation>(
            QStringLiteral("parent.parent.recordName == %@ AND (isCovered == %@ || isCovered == nil || isCoveredHidden == %@)"),
            {note, false, true}, true, context);
        sortByDrawingOrder(annotations);
        const auto groups = fetchSorted<AnnotationGroup>(
            QStringLiteral("parent.recordName == %@ AND isGroup = %@ AND (isCovered == %@ || isCovered == nil || isCoveredHidden == "
                           "%@) AND (isCovering == %@ || isCovering == nil || isCoveringHidden == %@)"),
            {note, true, false, true, false, true}, false, context);
        appendAll(out, groups);
        appendAll(out, annotations);
        break;
    }
    case MoveableScope::Visible:
    case MoveableScope::VisibleAnnotations: {
        const auto annotations = fetchSorted<Annotation>(
            QStringLiteral("parent.parent.recordName = %@ AND (isCovered == %@ || isCovered == nil || isCoveredHidden == %@)"),
            {note, false, true}, true, context);
        if (scope == MoveableScope::Visible) {
            const auto groups = fetchSorted<AnnotationGroup>(
                QStringLiteral("parent.recordName = %@ AND isGroup = %@ AND (isCovered == %@ || isCovered == nil || isCoveredHidden "
                               "== %@) AND (isCovering == %@ || isCovering == nil || isCoveringHidden == %@)"),
                {note, true, false, true, false, false}, true, context);
            appendAll(out, groups);
        }
        appendAll(out, annotations);
        break;
    }
    case MoveableScope::TopLevel:
        appendAll(out, fetchSorted<Annotation>(
                           QStringLiteral("parent.parent.recordName == %@ AND parent.isGroup = %@"), {note, false},
                           true, context));
        appendAll(out, fetchSorted<AnnotationGroup>(QStringLiteral("parent.recordName == %@ AND isGroup = %@"),
                                                    {note, true}, true, context));
        break;
    case MoveableScope::TopLevelOnCurrentPage: {
        const QRectF frame = source.currentPageFrame ? source.currentPageFrame() : QRectF();
        const float high = float(frame.y() + frame.height());
        const float low = frame.y() <= 0.01 ? -10000.0f : float(frame.y());
        appendAll(out, fetchSorted<Annotation>(
                           QStringLiteral("parent.parent.recordName == %@ AND parent.isGroup = %@ AND boundy1 >= %@ "
                                          "AND boundy1 < %@"),
                           {note, false, low, high}, true, context));
        appendAll(out, fetchSorted<AnnotationGroup>(
                           QStringLiteral("parent.recordName == %@ AND isGroup = %@ AND boundy1 >= %@ AND boundy1 < %@"),
                           {note, true, low, high}, true, context));
        break;
    }
    }
    return out;
}

}  // namespace annotations
