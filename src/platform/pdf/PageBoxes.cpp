/*
 * Reads a page's boxes and turn out of its qpdf objects and settles what stands in for an unusable
 * entry: the default page size for the media box, the media box for the crop box, no turn for the
 * rotation.
 */
#include "platform/pdf/PageBoxes_p.h"

#include "platform/pdf/DefaultPageSize.h"

#include <cmath>

namespace pdf::detail {

namespace {


}  // namespace

std::optional<QRectF> rectangleFrom(QPDFObjectHandle object)
{
    if (!object.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle r = object.getArrayAsRectangle();
    if (!std::isfinite(r.llx) || !std::isfinite(r.lly) || !std::isfinite(r.urx) || !std::isfinite(r.ury))
        return std::nullopt;
    // The corners may come in any order: [612 792 0 0] becomes 612 by 792 at the origin.
    const QRectF rect = QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
    if (!(rect.width() > 0 && rect.height() > 0))
        return std::nullopt;
    return rect;
}

int rotationFrom(QPDFObjectHandle object)
{
    if (!object.isNumber())
        return 0;
    const double value = object.getNumericValue();
    // The bound keeps the value within what llround can return.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        return 0;
    const long long degrees = std::llround(value);
    if (degrees % 90 != 0 || double(degrees) != value)
        return 0;
    // A C++ remainder keeps the sign, hence the second step: -90 becomes 270, and 450 becomes 90.
    return int(((degrees % 360) + 360) % 360);
}

PageGeometry geometryOfPage(QPDFPageObjectHelper &page)
{
    PageGeometry geometry;
    geometry.mediaBox = rectangleFrom(page.getMediaBox()).value_or(QRectF(0, 0, kDefaultPageWidth, kDefaultPageHeight));
    const QRectF crop = rectangleFrom(page.getCropBox()).value_or(geometry.mediaBox);
    geometry.cropBox = crop.intersected(geometry.mediaBox);
    if (geometry.cropBox.isEmpty())
        geometry.cropBox = geometry.mediaBox;
    geometry.rotation = rotationFrom(page.getAttribute("/Rotate", false));
    return geometry;
}

}  // namespace pdf::detail
