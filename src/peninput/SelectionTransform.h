#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>

class QGraphicsItem;

namespace overlay {
class FloatingView;
}
namespace persistence {
class PersistenceManager;
}

namespace peninput {

// The pan, pinch and rotation of the selected objects. The objects are snapshotted once when the
// gesture begins; every change places them anew from the snapshots with the current centre C, starting
// centre O, angle A and zoom Z (nothing accumulates between events) and shows the result at once by
// moving their items; the store is written once, as one undo step, when the gesture ends. The lasso
// moves with the objects. Main thread only.
class SelectionTransform {
public:
    enum class Recogniser { Pan, Pinch, Rotation };

    SelectionTransform(overlay::FloatingView &view, persistence::PersistenceManager &manager);

    // The placement of a point: moved by C − O, then turned by `degrees` (clockwise on screen, pi taken
    // as 3.141592) and scaled by `zoom` about C.
    static QPointF place(const QPointF &point, const QPointF &C, const QPointF &O, double degrees, double zoom);

    // Snapshots the selection (inline objects are not dragged; a line attached at both ends follows its
    // targets). False when nothing was snapshotted. A second recogniser joining a running transform
    // only resets the zoom baseline.
    bool begin(Recogniser recogniser, double pinchScale = 1);
    // One change: the pan's location, or the midpoint of the two touches; the rotation in radians; the
    // pinch's scale. False without a running transform.
    bool change(Recogniser recogniser, const QPointF &centre, double rotationRadians = 0, double pinchScale = 1);
    // Writes the result (one undo step) and resets. False without a running transform.
    bool end();

    bool isRunning() const { return !m_snapshots.isEmpty(); }
    double tempRotateAngle() const { return m_angle; }
    double tempPinchZoom() const { return m_zoom; }
    QPointF tempRotatePinchCenter() const { return m_centre; }
    QPointF tempRotatePinchOrgCenter() const { return m_origin; }
    int snapshotCount() const { return int(m_snapshots.size()); }

    // Runs once the end's save is done (tests).
    void setFinished(std::function<void()> finished) { m_finished = std::move(finished); }

    struct Snapshot {
        QString recordName;
        store::ObjectID objectID;
        QRectF bounds;
        double rotation = 0;
        bool isGroup = false;
        QList<QPair<QGraphicsItem *, QTransform>> items;  // the shown items and their transforms
    };

private:
    void showChange();
    void restoreItems();
    void reset();

    overlay::FloatingView *m_view;
    persistence::PersistenceManager *m_manager;
    QList<Snapshot> m_snapshots;
    Recogniser m_first = Recogniser::Pan;
    double m_angle = 0;
    double m_zoom = 1;
    double m_firstZoom = 0;
    QPointF m_centre;
    QPointF m_origin;
    bool m_rotationLocked = false;
    std::function<void()> m_finished;
};

}  // namespace peninput
