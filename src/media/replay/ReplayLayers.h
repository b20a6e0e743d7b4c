#pragma once

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>

class QGraphicsScene;
class QPainter;

namespace persistence {
class Annotation;
}

namespace media {

class ReplayEngine;
class ReplayLayerItem;

// What a replay draws over the pages while it runs, in place of the live overlay: the annotations of
// the scratch copy at the engine's position, the strokes the recording drew growing point by point
// along their drawing time stamps, and, faint, the records the recording touches that are not there
// yet. Two items on the canvas's scene: the settled records, repainted only when the scratch copy
// changes or a stroke finishes growing, and the strokes still growing, repainted every frame.
//
// Main thread only; the engine outlives it.
class ReplayLayers {
public:
    ReplayLayers(QGraphicsScene &scene, const ReplayEngine &engine, double z);
    ~ReplayLayers();
    ReplayLayers(const ReplayLayers &) = delete;
    ReplayLayers &operator=(const ReplayLayers &) = delete;

    void setVisible(bool visible);
    bool isVisible() const;
    // Follows the engine: reads the scratch copy again when it changed, and asks for the paints needed.
    void refresh();

    // The strokes being drawn at the engine's clock (record names), and how many points of each show.
    QSet<QString> growing() const { return m_growingNames; }
    int shownPoints(const QString &recordName) const;
    // The moment of the faint record under a point (note space), for a jump there; -1 for none.
    double timeAt(const QPointF &point) const;

    // The painting itself (the items call them; tests paint into images).
    void paintSettled(QPainter &painter, const QRectF &exposed) const;
    void paintGrowing(QPainter &painter) const;
    QRectF contentRect() const { return m_bounds; }

private:
    void reload();
    void updateGrowing();

    QGraphicsScene &m_scene;
    const ReplayEngine &m_engine;
    ReplayLayerItem *m_settledItem = nullptr;  // owned by the scene
    ReplayLayerItem *m_growingItem = nullptr;  // owned by the scene
    quint64 m_revision = ~quint64(0);
    QRectF m_bounds;
    QList<std::shared_ptr<persistence::Annotation>> m_records;  // the scratch copy's, in drawing order
    QSet<QString> m_present;
    struct Growing;
    QHash<QString, std::shared_ptr<Growing>> m_strokes;  // inserted strokes with stamps, by name
    QSet<QString> m_growingNames;
    QHash<QString, int> m_shown;
};

}  // namespace media
