#pragma once

#include "transform/ConnectorDrag.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include <optional>

class QGraphicsPathItem;
class QGraphicsScene;

namespace overlay {
class FloatingView;
}
namespace persistence {
class PersistenceManager;
}

namespace transform {

// One connector drag on the canvas: a ConnectorDrag over the overlay's index, the line shown while it is
// drawn (filled in the brush's colour, newest on top) and the pulsing snap indicator. On finish a line of
// more than 5 units is stored through the overlay's editor as one undo step; the drawn line is taken away
// 0.05 s later, when the stored one shows. Points are in the overlay's (the note's) coordinates.
//
// Main thread only. The scene, the overlay and the manager must outlive it.
class ConnectorSession final : public QObject {
    Q_OBJECT
public:
    ConnectorSession(QGraphicsScene &scene, overlay::FloatingView &overlay, persistence::PersistenceManager &manager,
                     double z, QObject *parent = nullptr);
    ~ConnectorSession() override;

    // Starts a drag (ending one still running without storing it).
    void begin(const QPointF &point, const ConnectorDrag::LineStyle &style, const QColor &color);
    void move(const QPointF &point);
    // Ends the drag: stores the connector unless it is too short or no note is open. False when nothing
    // was stored.
    bool finish(persistence::RecordEditor::Completion completion = {});

    bool isActive() const { return m_drag.isActive(); }
    // The indicator's centre while it shows.
    std::optional<QPointF> indicatorPosition() const;
    // Whether the drawn line is still on the scene (it leaves 0.05 s after the drag).
    bool showsLine() const { return m_line != nullptr; }

private:
    void showLine();
    void showIndicator(const std::optional<QPointF> &point);
    void pulse();
    void dropLine();

    QGraphicsScene &m_scene;
    overlay::FloatingView &m_overlay;
    persistence::PersistenceManager &m_manager;
    double m_z;
    ConnectorDrag m_drag;
    QColor m_color;
    QGraphicsPathItem *m_line = nullptr;
    QGraphicsPathItem *m_indicator = nullptr;
    QTimer m_pulse;
    int m_phase = 0;
    QPointF m_indicatorAt;
};

}  // namespace transform
