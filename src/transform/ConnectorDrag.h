#pragma once

#include "annotations/MyCustomShape.h"
#include "overlay/RecordIndex.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ObjectID.h"

#include <QColor>
#include <QPointF>

#include <functional>
#include <optional>

namespace persistence {
class EntityFactories;
}

namespace transform {

// A connector being drawn: a straight line from one record to another whose ends snap to the nearest
// outline points of the records under them (see connectorTargetAt and snapOnTarget). The indicator point
// says where the snap marker shows (none: hidden).
//
// Plain state over the overlay's index; main thread only. `lineEnds` gives the two ends of a line record
// (so an end can sit on a line at a fraction of it); without it, lines are attached like rectangles.
class ConnectorDrag {
public:
    using LineEnds = std::function<std::optional<std::pair<QPointF, QPointF>>(const QString &recordName)>;

    // How the line is drawn, from the connector brush: its size truncated to whole units, the start and
    // end marks (the brush's end type modulo 2 and divided by 2) and the line style (1 dashed).
    struct LineStyle {
        int strokeSize = 1;
        int startType = 0;
        int endType = 0;
        int lineType = 0;
    };

    ConnectorDrag(const overlay::RecordIndex &index, LineEnds lineEnds = {});

    // The drag began at `point`: the start snaps onto the record under it, if any. Without a style the
    // line keeps the shape's own defaults.
    void begin(const QPointF &point, const std::optional<LineStyle> &style = std::nullopt);
    // The end follows `point`, snapping onto another record (never the start's).
    void move(const QPointF &point);

    // The line to store when the drag ends, or none when its ends lie 5 units apart or less (then
    // "connector not added, too short" is printed). Clears the drag.
    struct Connector {
        annotations::MyCustomShape shape;
        QRectF bound;
        std::optional<QString> start, end;          // record names of the attached records
        std::optional<QPointF> startPoint, endPoint;  // where on them (fractions)
    };
    std::optional<Connector> finish();

    bool isActive() const { return m_shape.has_value(); }
    const std::optional<annotations::MyCustomShape> &shape() const { return m_shape; }
    const std::optional<QPointF> &indicator() const { return m_indicator; }
    const std::optional<QString> &startRecord() const { return m_start; }
    const std::optional<QString> &endRecord() const { return m_end; }

private:
    std::optional<QPointF> snapEnd(const QString &excluded, const QPointF &point, std::optional<QString> &record,
                                   std::optional<QPointF> &attachment);

    const overlay::RecordIndex &m_index;
    LineEnds m_lineEnds;
    std::optional<annotations::MyCustomShape> m_shape;
    std::optional<QString> m_start, m_end;
    std::optional<QPointF> m_connectPt1, m_connectPt2;
    std::optional<QPointF> m_indicator;
};

// Stores a finished connector in the note as one undo step: a line record (type Line) with the brush's
// colour as its colour and overlay colour, line width 1, the shape as its contents and its attachments.
// Returns the new record's ID (empty when the note is not found).
QList<store::ObjectID> storeConnector(persistence::RecordEditor &editor, persistence::EntityFactories &factories,
                                      const store::ObjectID &note, const ConnectorDrag::Connector &connector,
                                      const QColor &color, persistence::RecordEditor::Completion completion = {});

}  // namespace transform
