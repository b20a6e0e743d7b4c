/*
 * Stacks two children over the same area, the connector boxes below and the ink canvas above, and
 * forwards brush and clear calls to the canvas. The boxes start hidden, and callers toggle them
 * through the widget that connectorSampleView returns.
 */
#include "inkpanels/PracticeCanvas.h"

#include "inkcanvas/PracticeViews.h"

namespace inkpanels {

PracticeCanvas::PracticeCanvas(QWidget *parent)
    : QWidget(parent),
      m_boxes(new inkcanvas::IApplePencilPracticeConnectorAnnotationView(this)),
      m_canvas(new inkcanvas::IApplePencilPracticeView(this))
{
    setObjectName(QStringLiteral("practiceCanvas"));
    m_boxes->hide();
    // The canvas lies over the boxes so that connectors snap to the boxes the user sees.
    m_canvas->raise();
}

void PracticeCanvas::setSelectedBrush(std::shared_ptr<ink::BrushBase> brush)
{
    // A null brush is ignored, so the canvas keeps the one it had.
    if (brush)
        m_canvas->setSelectedBrush(std::move(brush));
}

void PracticeCanvas::clearCanvas()
{
    m_canvas->clearCanvas();
}

QWidget *PracticeCanvas::connectorSampleView()
{
    return m_boxes;
}

bool PracticeCanvas::showsConnectorBoxes() const
{
    // Reads the boxes' own hidden flag rather than isVisible, which would be false whenever a
    // parent is not shown.
    return !m_boxes->isHidden();
}

void PracticeCanvas::resizeEvent(QResizeEvent *)
{
    // No layout manages the children, so both get the same rectangle here and their coordinates
    // coincide.
    m_boxes->setGeometry(rect());
    m_canvas->setGeometry(rect());
}

std::unique_ptr<PracticeArea> makePracticeCanvas(QWidget *parent)
{
    return std::make_unique<PracticeCanvas>(parent);
}

}  // namespace inkpanels
