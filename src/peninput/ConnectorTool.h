#pragma once

#include "peninput/PointerTool.h"

#include <QPointF>

namespace peninput {

// Connectors are drawn by another part of the pen input; it plugs in here.
class ConnectorInput {
public:
    virtual ~ConnectorInput() = default;
    virtual void beginConnector(const QPointF &point) = 0;
    virtual void moveConnector(const QPointF &point) = 0;
    virtual void finishConnector() = 0;
};

// The connector brush: a drag draws a connector from where it began (the editor's connector session
// behind ConnectorInput decides what it joins). Without an input a drag draws nothing. A cancel leaves
// the connector to its release.
class ConnectorTool final : public PointerTool {
public:
    void setInput(ConnectorInput *input) { m_input = input; }

    void press(const ui::PointerSample &sample) override;
    void move(const QList<ui::PointerSample> &samples) override;
    void release() override;
    void cancel() override {}

private:
    ConnectorInput *m_input = nullptr;
};

}  // namespace peninput
