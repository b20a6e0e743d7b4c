/*
 * Tracks a connector line from the first point of a drag to its release, and writes the finished
 * line as a record. begin sets up a two-point shape, move rewrites its second point, and finish
 * hands out the result and ends the drag. Both ends go through the same snapping step, which also
 * places the indicator. Storing is separate: it takes the finished connector and runs inside a
 * record editor's insert.
 */
#include "transform/ConnectorDrag.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/ManagedObjectContext.h"
#include "transform/ConnectorTargets.h"
#include "transform/HandleResize.h"
#include "values/ColorStrings.h"
#include "values/PointListStrings.h"

#include <QDebug>

#include <cmath>

namespace transform {

namespace {
// The length must exceed this: ends 3 apart in x and 4 in y are exactly 5 apart and give no
// connector.
constexpr double kShortestConnector = 5;
// Keeps the two points of a new line from coinciding before the first move.
constexpr double kNeverEmpty = 0.001;
}  // namespace

// The index is held by reference and must outlive this object.
ConnectorDrag::ConnectorDrag(const overlay::RecordIndex &index, LineEnds lineEnds)
    : m_index(index), m_lineEnds(std::move(lineEnds))
{
}

// Looks up the record under the point and returns the snapped position, or none if nothing is
// there. A miss clears the record name but leaves the indicator alone, so the caller must hide it:
// begin does so beforehand, move afterwards.
std::optional<QPointF> ConnectorDrag::snapEnd(const QString &excluded, const QPointF &point,
                                              std::optional<QString> &record, std::optional<QPointF> &attachment)
{
    const overlay::IndexedRecord *target = connectorTargetAt(m_index, excluded, point);
    record.reset();
    if (!target)
        return std::nullopt;
    record = target->recordName;
    std::optional<std::pair<QPointF, QPointF>> ends;
    // Only a line target has ends to ask for; for other kinds, or without the callback, the snap
    // is computed with none.
    if (m_lineEnds && target->kind == annotations::AnnotationKind::Line)
        ends = m_lineEnds(target->recordName);
    const ConnectorSnap snap = snapOnTarget(*target, point, ends);
    attachment = snap.attachment;  // kept once set, whether or not the end stays attached
    m_indicator = snap.point;
    return snap.point;
}

void ConnectorDrag::begin(const QPointF &point, const std::optional<LineStyle> &style)
{
    m_end.reset();
    m_indicator.reset();
    const std::optional<QPointF> snapped = snapEnd(QString(), point, m_start, m_connectPt1);
    const QPointF first = snapped.value_or(point);
    // The 1 by 1 frame is a placeholder; finish replaces it with the bound of the two ends.
    auto shape = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kLine,
                                                               QRectF(first, QSizeF(1, 1)));
    if (style) {
        shape.strokeSize = style->strokeSize;
        shape.startType = style->startType;
        shape.endType = style->endType;
        shape.lineType = style->lineType;
    }
    shape.points = {first, first + QPointF(kNeverEmpty, 0)};
    shape.buildPath();
    m_shape = shape;
}

void ConnectorDrag::move(const QPointF &point)
{
    if (!m_shape)
        return;
    // The start's record is passed as excluded, so that the end does not attach to the record the
    // line comes from.
    const std::optional<QPointF> snapped = snapEnd(m_start.value_or(QString()), point, m_end, m_connectPt2);
    if (!snapped)
        m_indicator.reset();
    // Only the second point moves; the start stays where begin put it. The path is built from the
    // points, so it is rebuilt after the change.
    m_shape->points[1] = snapped.value_or(point);
    m_shape->buildPath();
}

std::optional<ConnectorDrag::Connector> ConnectorDrag::finish()
{
    m_indicator.reset();
    if (!m_shape)
        return std::nullopt;
    // Copied first, because the members are reset before the length test. A line that is too short
    // therefore ends the drag as well.
    const annotations::MyCustomShape shape = *m_shape;
    const std::optional<QString> start = m_start, end = m_end;
    m_shape.reset();
    m_start.reset();
    m_end.reset();
    const QPointF d = shape.points[1] - shape.points[0];
    if (std::hypot(d.x(), d.y()) <= kShortestConnector) {
        qDebug().noquote() << "connector not added, too short";
        return std::nullopt;
    }
    Connector connector;
    connector.shape = shape;
    connector.bound = lineEndsBound(shape.points[0], shape.points[1]);
    connector.shape.frame = connector.bound;
    connector.start = start;
    connector.end = end;
    connector.startPoint = m_connectPt1;
    connector.endPoint = m_connectPt2;
    return connector;
}

QList<store::ObjectID> storeConnector(persistence::RecordEditor &editor, persistence::EntityFactories &factories,
                                      const store::ObjectID &note, const ConnectorDrag::Connector &connector,
                                      const QColor &color, persistence::RecordEditor::Completion completion)
{
    // The factories are captured by reference and must live until the edit has run; the note ID,
    // connector and colour are copied.
    return editor.insert(
        [&factories, note, connector, color](store::ManagedObjectContext &context) {
            auto owner = std::dynamic_pointer_cast<persistence::Note>(context.objectWithID(note));
            // The ID may name no object or one that is not a note; leaving here creates no group
            // or line.
            if (!owner)
                return;
            auto group = factories.availableAnnotationGroup(owner, context, false, false, false);
            auto line = factories.createAnnotation(group, context, false);
            line->setType(annotations::kinds::Line);
            line->setConnector1recordname(connector.start);
            line->setConnector2recordname(connector.end);
            // An attachment point is written only if the end has one, as a point list with a
            // single entry.
            if (connector.startPoint)
                line->setConnector1pt(values::pointListString({*connector.startPoint}));
            if (connector.endPoint)
                line->setConnector2pt(values::pointListString({*connector.endPoint}));
            line->setColor(values::stringFromColor(color));
            line->setOverlaycolor(values::stringFromColor(color));
            line->setLinewidth(1.0f);
            annotations::setCustomShape(*line, connector.shape);
            line->tempBoundPoints.clear();
            annotations::setBounds(*line, false, connector.bound);
        },
        std::move(completion));
}

}  // namespace transform
