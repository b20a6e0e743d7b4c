/*
 * Passes a drag's press, newest sample and release on to the ConnectorInput, doing nothing while
 * none is set.
 */
#include "peninput/ConnectorTool.h"

namespace peninput {

void ConnectorTool::press(const ui::PointerSample &sample)
{
    if (m_input)
        m_input->beginConnector(sample.position);
}

void ConnectorTool::move(const QList<ui::PointerSample> &samples)
{
    if (m_input && !samples.isEmpty())
        m_input->moveConnector(samples.last().position);
}

void ConnectorTool::release()
{
    if (m_input)
        m_input->finishConnector();
}

}  // namespace peninput
