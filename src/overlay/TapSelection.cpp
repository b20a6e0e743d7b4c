/*
 * Finds what a tap hits and works out the selection that follows. hitTest runs its cheap tests on
 * kind and distance before the exact ones on corners and outline, and applies the group rules
 * last, to a record that is really under the point. The open groups come from the caller, with
 * groupMembersSelectable as the rule for which groups qualify.
 */
#include "overlay/TapSelection.h"

#include "overlay/SelectionGeometry.h"
#include "persistence/GeometryHelpers.h"

#include <cmath>

namespace overlay {

using annotations::AnnotationKind;

bool groupMembersSelectable(const IndexedRecord &group)
{
    return !group.isCovered || group.isCoveredHidden || group.isFlashCard;
}

std::optional<QString> hitTest(const RecordIndex &index, const QPointF &point, const TapContext &context)
{
    const float margin = float(10 / (context.zoomScale > 0 ? context.zoomScale : 1));
    const auto &candidates = index.tapCandidates();
    // Candidates are stored bottom to top, so the reverse walk meets the topmost record first and
    // can return at the first hit.
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        const IndexedRecord &r = **it;
        if (r.kind == AnnotationKind::None || annotations::isMarkupKind(r.kind))
            continue;
        if (r.kind == AnnotationKind::Widget && !context.formBuildTool)
            continue;
        if (context.formBuildTool && r.kind != AnnotationKind::Widget && r.kind != AnnotationKind::FreeText)
            continue;
        const float extra = annotations::isShapeKind(r.kind) ? float(r.lineWidth * 0.5) : 0.f;
        // The grown rectangle turns about its origin, so it lies within this distance of it: most
        // records of a full page are passed over without building their corners.
        const double grow = 2.0 * (extra + margin);
        // A 40 by 20 text box at zoom 1 has a margin of 10 and a reach of 40 + 20 + 20 + 1 = 81,
        // so a point 100 to the right of its origin is skipped.
        const double reach = std::abs(r.bounds.width()) + std::abs(r.bounds.height()) + grow + 1;
        const QPointF away = point - r.bounds.topLeft();
        if (std::abs(away.x()) > reach || std::abs(away.y()) > reach)
            continue;
        const auto corners = persistence::rotatedRectCorners(r.bounds.x(), r.bounds.y(), r.bounds.width(),
                                                             r.bounds.height(), float(r.rotation), extra + margin);
        if (!quadContainsPoint({corners[0], corners[1], corners[2], corners[3]}, point))
            continue;
        // For these kinds the box alone is not enough, as it can be mostly empty space. Distance
        // is measured to the outline's points, not to the segments between them, and does not vary
        // with zoom.
        if (r.kind == AnnotationKind::Line || r.kind == AnnotationKind::BeautyInk) {
            bool near = false;
            for (const QPointF &p : r.hitOutline()) {
                const QPointF d = p - point;
                if (d.x() * d.x() + d.y() * d.y() < kStrokeProximitySquared) {
                    near = true;
                    break;
                }
            }
            if (!near)
                continue;
        }
        if (r.isGroup || r.groupRecordName.isEmpty())
            return r.recordName;
        // Passing over the member instead of ending the scan lets the group's own entry be hit
        // later.
        if (!context.openGroups.contains(r.groupRecordName))
            continue;
        // A member whose group is open but not in the index is still returned, since the side test
        // needs the group's entry.
        const IndexedRecord *group = index.find(r.groupRecordName);
        if (group && group->isFlashCard && r.isFrontOrBack != group->isFrontShowing)
            continue;
        return r.recordName;
    }
    return std::nullopt;
}

bool inHandleZone(const QRectF &handle, const QPointF &point)
{
    // Without this check a null rectangle would have radius 0 and still match a point exactly at
    // its centre.
    if (handle.isNull())
        return false;
    const QPointF d = point - handle.center();
    // A quarter of the squared diagonal is the squared radius: a 30 by 40 handle gives 2500 / 4 =
    // 625, a radius of 25.
    const double radiusSquared = (handle.width() * handle.width() + handle.height() * handle.height()) / 4;
    return d.x() * d.x() + d.y() * d.y() <= radiusSquared;
}

std::optional<QRectF> menuHandleAt(const MenuHandles &handles, const QPointF &point)
{
    // Where the two zones overlap, as on a narrow frame, the left handle wins.
    if (inHandleZone(handles.leftTop, point))
        return handles.leftTop;
    if (inHandleZone(handles.rightTop, point))
        return handles.rightTop;
    return std::nullopt;
}

QStringList selectionAfterTap(const QStringList &selection, const QString &active, Qt::KeyboardModifiers modifiers)
{
    QStringList result = selection;
    // Shift is tested first, so Shift with Ctrl adds and never removes. New names go to the end,
    // which keeps the first selected record first.
    if (modifiers & Qt::ShiftModifier) {
        if (!result.contains(active))
            result.append(active);
    } else if (modifiers & Qt::ControlModifier) {
        if (result.contains(active))
            result.removeAll(active);
        else
            result.append(active);
    } else if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) {
        // Other modifiers alone leave the selection as it was.
    } else {
        // Modifiers not tested above, such as the keypad flag, also end here and replace the
        // selection.
        result = {active};
    }
    return result;
}

}  // namespace overlay
