/*
 * Answers Qt's metric queries with a fixed 72 dots per inch, so that one point measures one unit.
 */
#include "platform/text/PointPaintDevice.h"

#include <climits>

namespace text {

int PointPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt reads this metric as a scaled integer, so a ratio of 1 is given as Qt's scale factor.
        return int(devicePixelRatioFScale());
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    default:
        return 1;
    }
}

QPaintDevice &pointPaintDevice()
{
    static PointPaintDevice device;
    return device;
}

}  // namespace text
