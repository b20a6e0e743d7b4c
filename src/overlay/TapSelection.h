#pragma once

#include "overlay/RecordIndex.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <optional>

namespace overlay {

// What decides which record a tap hits.
struct TapContext {
    double zoomScale = 1;
    bool formBuildTool = false;  // only form fields and text boxes are hit while building forms
    // Selected groups whose members can be picked (not covered, or its cover hidden, or a flash card).
    QStringList openGroups;
};

// Squared distance below which an outline point of a line or drawn stroke counts as hit (~22.4 points).
inline constexpr double kStrokeProximitySquared = 500;

// The topmost record under the point, scanning the tap candidates from the top: markup never; form
// fields only while building forms (and then only they and text boxes); the rectangle grown by the hit
// margin (10 / zoom) plus half the line width for shapes, turned with the record; lines and drawn
// strokes only near an outline point. A member of a group is hit only while its group is open (on a
// flash card, only on the showing side); otherwise the scan goes on to its group further down.
std::optional<QString> hitTest(const RecordIndex &index, const QPointF &point, const TapContext &context);

// The selection after a tap hit `active`: with Shift it is added when missing; with Ctrl (the desktop's
// command key) added when missing and removed when present; with other modifiers alone unchanged;
// without modifiers it is `active` alone.
QStringList selectionAfterTap(const QStringList &selection, const QString &active, Qt::KeyboardModifiers modifiers);

// The two top handles of the selection's frame, where a tap opens the selection's menu. A handle the
// frame did not draw is a null rectangle.
struct MenuHandles {
    QRectF leftTop;
    QRectF rightTop;
};

// Whether the point lies in a handle's tap zone: the circle about the rectangle's centre whose radius is
// half its diagonal. A null rectangle has no zone.
bool inHandleZone(const QRectF &handle, const QPointF &point);

// The handle (left before right) whose zone holds the point; none when neither does.
std::optional<QRectF> menuHandleAt(const MenuHandles &handles, const QPointF &point);

// Whether a selected group's members can be picked by a tap or a lasso.
bool groupMembersSelectable(const IndexedRecord &group);

}  // namespace overlay
