#pragma once

#include "inkpanels/PracticeArea.h"

#include <QWidget>

namespace inkcanvas {
class IApplePencilPracticeConnectorAnnotationView;
class IApplePencilPracticeView;
}  // namespace inkcanvas

namespace inkpanels {

// The practice area of the draw tool panel: an ink canvas the user tries the brush on, over the two
// boxes a Connector brush can join (its connector sample, hidden until the panel shows it for a
// connector brush). Both fill the area.
class PracticeCanvas final : public QWidget, public PracticeArea {
public:
    explicit PracticeCanvas(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush) override;
    void clearCanvas() override;
    QWidget *connectorSampleView() override;

    inkcanvas::IApplePencilPracticeView &canvas() const { return *m_canvas; }
    bool showsConnectorBoxes() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    inkcanvas::IApplePencilPracticeConnectorAnnotationView *m_boxes;  // children
    inkcanvas::IApplePencilPracticeView *m_canvas;
};

std::unique_ptr<PracticeArea> makePracticeCanvas(QWidget *parent);

}  // namespace inkpanels
