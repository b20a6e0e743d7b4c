#pragma once

#include "annotations/ConnectorSnapping.h"
#include "persistence/manager/RecordEditor.h"
#include "transform/FlashCardDrop.h"
#include "transform/SelectionFrame.h"
#include "transform/SelectionHitTest.h"
#include "transform/SnapshotTransform.h"

#include <QHash>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>

namespace overlay {
class FloatingView;
}
namespace persistence {
class PersistenceManager;
class Annotation;
class AnnotationGroup;
}  // namespace persistence
namespace store {
class ManagedObjectContext;
}

namespace transform {

// The edit states of a transform of the selection.
enum class SelectionEditState { None, Moving, Expanding, Rotating, Transforming };

// Drives what a drag, pinch or rotation does to the selection of an overlay, and keeps the selection's
// frame. Every change is written into the background twins of the records (the overlay's background
// context) and shown at once by binding each layer to its twin for the refresh; nothing is saved until
// the gesture ends, which saves once through the overlay's record editor: one undo step per gesture,
// also when the gesture was cancelled.
//
// Main thread only. The overlay and the manager must outlive it.
class SelectionTransformSession final : private annotations::ConnectorSnapping {
public:
    SelectionTransformSession(overlay::FloatingView &overlay, persistence::PersistenceManager &manager);
    ~SelectionTransformSession() override;

    // The selection as framed objects: geometry from the index, or, while a gesture runs (and until its
    // save arrived), the gesture's current geometry.
    QList<FramedObject> framedSelection() const;
    // Lays the frame out and keeps its handle rectangles for the next hit test. While a lasso path exists
    // only selected groups are framed (nothing while a gesture runs); an empty frame clears the guides.
    SelectionFrameLayout refreshSelectionFrame(double zoom);

    // What a drag starting at `point` would grab, without starting it (nothing while a gesture runs).
    SelectionGrab grabAt(const QPointF &point, double zoom) const;
    // A one-finger or mouse drag starting at `point`: grabs a handle (resize, rotate) or the selection
    // (move). False when it grabbed nothing; then nothing runs.
    bool beginDrag(const QPointF &point, double zoom);
    // One change of the drag; `shift` frees (or locks) the proportions of a resize.
    void changeDrag(const QPointF &point, bool shift);
    // A pinch or two-finger rotation of the selection: snapshots its members (groups by their members).
    bool beginPinchRotate();
    // One change: the gesture's centre, its angle in degrees and its zoom.
    void changePinchRotate(const QPointF &center, double angle, double zoom);
    // Ends (or cancels) the running gesture and saves it as one step. False when none ran.
    bool end(persistence::RecordEditor::Completion completion = {});

    SelectionEditState state() const { return m_state; }
    bool isRunning() const { return m_state != SelectionEditState::None; }
    const QList<PANPINCHSTRUCT> &snapshots() const { return m_snapshots; }
    const HandleRects &handleRects() const { return m_handles; }
    // Where the overlay's pages end (its width and height), for the limits of pinches and the guides.
    void setOverlaySize(const QSizeF &size) { m_overlaySize = size; }
    // Whether a lasso path exists (then only groups are framed, and only a press inside the path grabs:
    // it moves the whole selection).
    void setLassoExists(std::function<bool()> lassoExists) { m_lassoExists = std::move(lassoExists); }
    // The lasso path (note coordinates; a point with both coordinates negative is a break). The end of a
    // move, pinch or rotation of the selection moves its points as it moved the objects. Not owned; it
    // must outlive the session.
    void setLassoPath(QList<QPointF> *path) { m_lassoPath = path; }
    // Called whenever the selection's geometry changed during a gesture (redraw the frame).
    void setGeometryChanged(std::function<void()> changed) { m_geometryChanged = std::move(changed); }

private:
    struct Twin;
    struct LiveGeometry {
        QRectF bound;
        double angle = 0;
        std::optional<QList<QPointF>> shapeHandles;  // a shape's editing handles (a line's ends)
    };

    void snapshotSelection(bool isPan);
    void applyPan(const QPointF &point);
    void applyPinchRotate();
    void applyHandleResize(const QPointF &point, bool shift);
    void applyHandleRotate(const QPointF &point);
    void finishHandleDrag();
    void preview(const std::shared_ptr<persistence::Annotation> &twin);
    void previewGroup(const std::shared_ptr<persistence::AnnotationGroup> &twin);
    void previewConnectors(const QList<std::shared_ptr<persistence::Annotation>> &lines);
    void remember(const QString &recordName, const QRectF &bound, double angle,
                  std::optional<QList<QPointF>> shapeHandles = std::nullopt);
    void reset();

    // ConnectorSnapping
    std::shared_ptr<persistence::Annotation> attachedConnectors(const persistence::Annotation *connector,
                                                                const QPointF &point, double tolerance) override;
    void showConnectorFitIndicator(const QPointF &point, bool hidden) override;

    overlay::FloatingView &m_overlay;
    persistence::PersistenceManager &m_manager;
    std::shared_ptr<store::ManagedObjectContext> m_background;
    SelectionEditState m_state = SelectionEditState::None;
    QList<PANPINCHSTRUCT> m_snapshots;
    QList<FlashCardTarget> m_dropTargets;
    GestureTransform m_gesture;
    bool m_hasOrigin = false;
    double m_zoom = 1;
    // Handle drags.
    store::ObjectID m_expanding;
    QString m_expandingName;
    int m_expandingSubId = 0;
    QRectF m_expandingStart;
    float m_startScaleX = 1, m_startScaleY = 1;
    HandleRects m_handles;
    QSizeF m_overlaySize;
    QHash<QString, LiveGeometry> m_live;
    std::function<bool()> m_lassoExists;
    // A press inside the lasso path's loop (with something selected) moves the whole selection; elsewhere
    // it grabs nothing.
    SelectionGrab grabInLasso(const QPointF &point) const;
    QList<QPointF> *m_lassoPath = nullptr;
    std::function<void()> m_geometryChanged;
    int m_generation = 0;  // the gesture whose save clears the live geometry
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);  // expires with the session
};

}  // namespace transform
