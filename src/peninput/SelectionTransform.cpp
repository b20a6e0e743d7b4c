/*
 * Previews a pan, pinch or rotation on the selected objects' graphics items and writes the outcome
 * to their records at the end. begin() takes the snapshots, change() updates centre, angle and
 * zoom and redraws from those snapshots, and end() picks a plain move, a bounds edit or a restore,
 * then carries the lasso along and resets. A non-empty snapshot list is what marks a transform as
 * running. The preview uses a matrix and the stored result uses place(), so the two must express
 * the same mapping.
 */
#include "peninput/SelectionTransform.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/IBackLayer.h"
#include "overlay/FloatingView.h"
#include "peninput/FloatingSelectionView.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QGraphicsWidget>

#include <cmath>

namespace peninput {

namespace {

// Serves both conversions, radians to degrees in change() and back in the placement, so the value
// cancels out and the preview turns by the angle the recogniser gave.
constexpr double kSpecPi = 3.141592;

QTransform placementTransform(const QPointF &C, const QPointF &O, double degrees, double zoom)
{
    // p' = C + Z·R(A)·(p − O), written for Qt's row vectors (applied left to right).
    const double a = degrees * kSpecPi / 180;
    const double c = std::cos(a) * zoom, s = std::sin(a) * zoom;
    return QTransform::fromTranslate(-O.x(), -O.y()) * QTransform(c, s, -s, c, 0, 0) *
           QTransform::fromTranslate(C.x(), C.y());
}

}  // namespace

SelectionTransform::SelectionTransform(overlay::FloatingView &view, persistence::PersistenceManager &manager)
    : m_view(&view), m_manager(&manager)
{
}

// After the shift by C − O the offset from C equals p − O, which is then turned and scaled. With O
// (0, 0), C (10, 0), 90 degrees and zoom 2, the point (1, 0) lands at about (10, 2).
QPointF SelectionTransform::place(const QPointF &p, const QPointF &C, const QPointF &O, double degrees, double zoom)
{
    const QPointF q = p + C - O;
    const double a = degrees * kSpecPi / 180;
    const double dx = q.x() - C.x(), dy = q.y() - C.y();
    return QPointF(C.x() + zoom * (dx * std::cos(a) - dy * std::sin(a)),
                   C.y() + zoom * (dx * std::sin(a) + dy * std::cos(a)));
}

bool SelectionTransform::begin(Recogniser recogniser, double pinchScale)
{
    // A zero origin means "not set yet": the next change() takes its centre as the origin.
    m_origin = QPointF();
    if (m_snapshots.isEmpty()) {
        m_first = recogniser;
        m_rotationLocked = false;
        for (const overlay::IndexedRecord &record : m_view->selectedRecords()) {
            if (record.isInline && recogniser == Recogniser::Pan)
                continue;
            // One such object locks rotation for the whole selection, since all objects share a
            // single angle.
            if (record.kind == annotations::AnnotationKind::Widget ||
                record.kind == annotations::AnnotationKind::CustomStamp)
                m_rotationLocked = true;
            if (record.kind == annotations::AnnotationKind::Line && record.hasConnectorEnds)
                continue;
            // A group brings its members along, each with a snapshot of its own, because end()
            // writes bounds to the members and not to the group when turning or zooming.
            QList<QString> names{record.recordName};
            if (record.isGroup)
                for (const overlay::IndexedRecord *member : m_view->index().membersOf(record.recordName))
                    names.append(member->recordName);
            for (const QString &name : names) {
                const overlay::IndexedRecord *entry = m_view->index().find(name);
                if (!entry)
                    continue;
                Snapshot snapshot{name, entry->objectID, entry->bounds, entry->rotation, entry->isGroup, {}};
                if (annotations::IAnnotLayer *layer = m_view->layers().layer(name)) {
                    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(layer->layer()),
                                                static_cast<QGraphicsItem *>(layer->view()),
                                                static_cast<QGraphicsItem *>(layer->backlayer())})
                        if (item)
                            snapshot.items.append({item, item->transform()});
                }
                m_snapshots.append(snapshot);
            }
        }
    }
    // Zero means no baseline; a pinch that reaches change() without one uses its first scale, so
    // the zoom starts at 1.
    m_firstZoom = recogniser == Recogniser::Pinch ? pinchScale : 0;
    return !m_snapshots.isEmpty();
}

bool SelectionTransform::change(Recogniser recogniser, const QPointF &centre, double rotationRadians, double pinchScale)
{
    if (m_snapshots.isEmpty())
        return false;
    m_centre = centre;
    if (std::abs(m_origin.x()) < 0.000001 && std::abs(m_origin.y()) < 0.000001)
        m_origin = centre;
    // Each recogniser sets only its own value, so a pan keeps the angle and zoom reached so far.
    // The angle is a total since the start, not a step.
    if (recogniser == Recogniser::Rotation) {
        m_angle = rotationRadians * 180 / kSpecPi;
        if (m_rotationLocked)
            m_angle = 0;
    }
    if (recogniser == Recogniser::Pinch) {
        if (m_firstZoom < 0.0001)
            m_firstZoom = pinchScale;
        // Relative to the baseline: a pinch that began at 1.3 and is now at 1.95 gives a zoom of
        // 1.5.
        m_zoom = pinchScale / m_firstZoom;
    }
    showChange();
    return true;
}

void SelectionTransform::showChange()
{
    const QTransform T = placementTransform(m_centre, m_origin, m_angle, m_zoom);
    for (const Snapshot &snapshot : std::as_const(m_snapshots)) {
        for (const auto &[item, original] : snapshot.items) {
            // The item's own transform such that its scene mapping becomes the old one followed by T.
            const QTransform parent = item->parentItem() ? item->parentItem()->sceneTransform() : QTransform();
            const QTransform pos = QTransform::fromTranslate(item->pos().x(), item->pos().y());
            const QTransform after = pos * parent;
            // Qt applies the position and the parent after the item's own transform, so the
            // trailing inverse cancels them and leaves original, after, T in the scene. Starting
            // from the snapshot's transform keeps repeated calls from adding up.
            item->setTransform(original * after * T * after.inverted());
        }
    }
}

void SelectionTransform::restoreItems()
{
    for (const Snapshot &snapshot : std::as_const(m_snapshots))
        for (const auto &[item, original] : snapshot.items)
            item->setTransform(original);
}

bool SelectionTransform::end()
{
    if (m_snapshots.isEmpty())
        return false;
    // Local copies, because reset() clears the members while the callbacks below keep using these
    // values.
    const QPointF C = m_centre, O = m_origin;
    const double A = m_angle, Z = m_zoom;
    // Exact comparison is enough: without any change() the members still hold their reset values,
    // and a pan back to its start gives equal points.
    const bool moved = C != O || A != 0 || Z != 1;
    const QList<Snapshot> snapshots = m_snapshots;
    QStringList names;
    for (const Snapshot &snapshot : snapshots)
        names.append(snapshot.recordName);
    auto finished = m_finished;
    overlay::FloatingView *view = m_view;
    auto reapply = [view, names, finished](const auto &) {
        // Puts the geometry of the record in place of the preview transform; a layer may have gone
        // by then, hence the check.
        for (const QString &name : names)
            if (view->layers().contains(name))
                view->layers().reapplyGeometry(name);
        if (finished)
            finished();
    };
    if (moved && A == 0 && Z == 1) {
        // A pure move: the overlay's move keeps groups, members and free line ends together.
        m_view->moveSelection(C.x() - O.x(), C.y() - O.y(), reapply);
    } else if (moved) {
        QList<store::ObjectID> ids;
        QHash<QString, Snapshot> byName;
        for (const Snapshot &snapshot : snapshots) {
            // Groups get no new bounds here; only their members and the single objects do.
            if (snapshot.isGroup)
                continue;
            ids.append(snapshot.objectID);
            byName.insert(snapshot.recordName, snapshot);
        }
        m_view->origins().markLocalChange(names);
        m_view->editor().edit<persistence::Annotation>(
            ids,
            [byName, C, O, A, Z](persistence::Annotation &annotation, store::ManagedObjectContext &) {
                const auto found = byName.constFind(annotation.recordName().value_or(QString()));
                if (found == byName.constEnd())
                    return;
                const QRectF b = found->bounds;
                const QPointF centre = place(b.center(), C, O, A, Z);
                // Bounds are stored unturned: the centre is placed, the size only scaled, and the
                // turn goes into the rotation angle. At zoom 1.5 a 40 by 20 object becomes 60 by
                // 30; a side never falls below 1, so 1.5 at zoom 0.5 gives 1, not 0.75.
                const QSizeF size(std::max(1.0, b.width() * Z), std::max(1.0, b.height() * Z));
                annotations::setBounds(annotation, true,
                                       QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
                // Skipped without a turn, so a pure pinch leaves the stored angle untouched.
                if (A != 0)
                    annotations::setRotationAngle(annotation, float(found->rotation + A));
            },
            reapply);
    } else {
        // No net change, so nothing is written and the items only get their snapshot transforms
        // back.
        restoreItems();
        if (finished)
            finished();
    }
    // The lasso moves with the objects.
    QList<QPointF> &lasso = selectionLassoPoints();
    // Points with both coordinates negative are left as they are; the others follow the same
    // placement as the objects.
    for (QPointF &point : lasso)
        if (!(point.x() < 0 && point.y() < 0))
            point = place(point, C, O, A, Z);
    reset();
    return true;
}

// The zoom baseline and the rotation lock are not cleared here, as the next begin() sets both.
void SelectionTransform::reset()
{
    m_snapshots.clear();
    m_angle = 0;
    m_zoom = 1;
    m_centre = QPointF();
    m_origin = QPointF();
}

}  // namespace peninput
