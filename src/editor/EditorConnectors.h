#pragma once

#include "peninput/FloatingSelectionView.h"
#include "transform/ConnectorSession.h"

#include <functional>
#include <memory>

namespace ink {
class BrushBase;
}

namespace editor {

// The connector line a brush draws: its size truncated to whole units, its end marks (odd marks the
// start, 2 and 3 the end) and its line style.
transform::ConnectorDrag::LineStyle connectorLineStyle(const ink::BrushBase &brush);

// Hands the pen input's connector drags to a connector session, drawn in the selected brush's style and
// colour. Main thread only; the session's scene, overlay and manager must outlive it.
class EditorConnectors final : public peninput::ConnectorInput {
public:
    using BrushSource = std::function<std::shared_ptr<ink::BrushBase>()>;

    EditorConnectors(std::unique_ptr<transform::ConnectorSession> session, BrushSource brush);

    void beginConnector(const QPointF &point) override;
    void moveConnector(const QPointF &point) override;
    void finishConnector() override;

    transform::ConnectorSession &session() { return *m_session; }

private:
    std::unique_ptr<transform::ConnectorSession> m_session;
    BrushSource m_brush;
};

}  // namespace editor
