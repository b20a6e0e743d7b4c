/*
 * Passes the start, moves and end of a connector drag on to the session. The line's look is
 * settled in beginConnector, so that call comes first.
 */
#include "editor/EditorConnectors.h"

#include "ink/BrushBase.h"

namespace editor {

transform::ConnectorDrag::LineStyle connectorLineStyle(const ink::BrushBase &brush)
{
    transform::ConnectorDrag::LineStyle style;
    style.strokeSize = static_cast<int>(brush.defaultBrushSize);
    // connectorEndType holds both ends in one number: 1 gives start 1 and end 0, 2 gives 0 and 1,
    // 3 gives 1 and 1.
    style.startType = brush.connectorEndType % 2;
    style.endType = brush.connectorEndType / 2;
    style.lineType = brush.connectorType;
    return style;
}

EditorConnectors::EditorConnectors(std::unique_ptr<transform::ConnectorSession> session, BrushSource brush)
    : m_session(std::move(session)), m_brush(std::move(brush))
{
}

void EditorConnectors::beginConnector(const QPointF &point)
{
    const std::shared_ptr<ink::BrushBase> brush = m_brush ? m_brush() : nullptr;
    // Without a brush: a thin black line without end marks.
    m_session->begin(point, brush ? connectorLineStyle(*brush) : transform::ConnectorDrag::LineStyle{},
                     brush ? brush->color : QColor(Qt::black));
}

void EditorConnectors::moveConnector(const QPointF &point)
{
    m_session->move(point);
}

void EditorConnectors::finishConnector()
{
    m_session->finish();
}

}  // namespace editor
