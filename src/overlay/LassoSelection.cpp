#include "overlay/LassoSelection.h"

#include "overlay/SelectionGeometry.h"

#include <algorithm>

namespace overlay {

using annotations::AnnotationKind;

namespace {

bool isFreeAnnotation(const IndexedRecord &r)
{
    return !r.isGroup && r.groupRecordName.isEmpty();
}

}  // namespace

LassoOutcome selectByLasso(const RecordIndex &index, const QList<QPointF> &lasso,
                           const QStringList &previousSelection, LassoMode mode, const QPointF &fallbackPoint)
{
    LassoOutcome outcome;
    // W: the groups selected before, unless hidden under a cover.
    QStringList openBefore;
    for (const QString &name : previousSelection)
        if (const IndexedRecord *r = index.find(name); r && r->isGroup && !r->isHiddenUnderCover())
            openBefore.append(name);

    if (lasso.size() < kMinimumLassoPoints) {
        outcome.pasteMenuAt = lasso.isEmpty() ? fallbackPoint : lasso.first();
        return outcome;
    }

    // A point outside the loop's bounding box cannot be inside the loop: most points of a page full of
    // records are turned away by four comparisons instead of a walk round the loop.
    double left = lasso.first().x(), right = left, top = lasso.first().y(), bottom = top;
    for (const QPointF &p : lasso) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QRectF box(QPointF(left, top), QPointF(right, bottom));
    auto inside = [&](const QPointF &p) {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom && polygonContainsPoint(lasso, p);
    };

    QList<const IndexedRecord *> caught;
    QStringList caughtNames;
    for (const IndexedRecord *c : index.lassoCandidates()) {
        if (c->kind == AnnotationKind::None || annotations::isMarkupKind(c->kind))
            continue;
        if (mode == LassoMode::NoFormFields && c->kind == AnnotationKind::Widget)
            continue;
        if (mode == LassoMode::OnlyFormFields && c->kind != AnnotationKind::Widget)
            continue;
        // A record whose outline is still to be made is left alone unless its drawn extent meets the
        // loop's box, so a lasso reads the drawn points of the records near it only.
        if (!c->outlineSource.expired() && !drawnExtent(*c).intersects(box))
            continue;
        for (const QPointF &p : c->hitOutline()) {
            if (!inside(p))
                continue;
            caught.append(c);
            caughtNames.append(c->recordName);
            if (!c->groupRecordName.isEmpty() && !caughtNames.contains(c->groupRecordName)) {
                if (const IndexedRecord *group = index.find(c->groupRecordName)) {
                    caught.append(group);
                    caughtNames.append(group->recordName);
                }
            }
            break;
        }
    }

    const bool anyFree = std::any_of(caught.begin(), caught.end(), [](auto *r) { return isFreeAnnotation(*r); });
    if (anyFree) {
        for (const IndexedRecord *r : caught)
            if (r->isGroup || isFreeAnnotation(*r))
                outcome.selection.append(r->recordName);
        return outcome;
    }
    QString entered;
    for (const IndexedRecord *r : caught) {
        if (r->isGroup && openBefore.contains(r->recordName)) {
            entered = r->recordName;
            break;
        }
        if (!r->isGroup && openBefore.contains(r->groupRecordName)) {
            entered = r->groupRecordName;
            break;
        }
    }
    const bool allInside = !entered.isEmpty() && std::all_of(caught.begin(), caught.end(), [&](auto *r) {
        return r->recordName == entered || r->groupRecordName == entered;
    });
    if (allInside) {
        if (caught.size() == 1) {
            outcome.selection.append(caught.first()->recordName);
        } else {
            for (const IndexedRecord *r : caught)
                if (!r->isGroup && r->groupRecordName == entered)
                    outcome.selection.append(r->recordName);
        }
        return outcome;
    }
    for (const IndexedRecord *r : caught)
        if (r->isGroup)
            outcome.selection.append(r->recordName);
    return outcome;
}

}  // namespace overlay
