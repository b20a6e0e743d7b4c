#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace ink {
class BrushBase;
}

namespace inkpanels {

// The practice area of the draw tool panel, where the user tries the brush under edit. The ink canvas
// plugs in through a factory; without one the panel makes a PracticeCanvas.
class PracticeArea {
public:
    virtual ~PracticeArea() = default;
    virtual QWidget *widget() = 0;
    // The brush under edit; replaced when a preset is chosen.
    virtual void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush) = 0;
    virtual void clearCanvas() = 0;
    // The connector sample: what a Connector brush joins on the area (for the ink canvas, the two boxes
    // under it). The panel shows it only while the brush under edit is a connector.
    virtual QWidget *connectorSampleView() = 0;
};

// Makes the practice area for a panel (the widget is given `parent`).
using PracticeAreaFactory = std::function<std::unique_ptr<PracticeArea>(QWidget *parent)>;

}  // namespace inkpanels
