#pragma once

#include <QPaintDevice>

namespace text {

// A paint device of 72 dots per inch: text laid out for it is sized in points, the units of the note's
// pages and of PDF pages, whatever the screen's resolution.
class PointPaintDevice final : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;
};

// The one device page text is laid out for (stateless: it only answers metrics).
QPaintDevice &pointPaintDevice();

}  // namespace text
