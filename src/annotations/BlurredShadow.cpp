/*
 * Paints a soft shadow by filling the path into an 8-bit coverage mask, blurring that mask and
 * colouring it into an image that the caller's painter draws. drawBlurredShadow runs these steps
 * in order and picks the raster scale k. Up to the final drawImage the work is done in mask
 * pixels, so lengths in painter units have to be multiplied by k first. Nothing is kept between
 * calls.
 */
#include "annotations/BlurredShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace annotations {

namespace {

constexpr double kMaxPixelsPerUnit = 4;
constexpr double kMaxPixels = 16.0 * 1024 * 1024;

// Widths of three successive box blurs whose result is close to a Gaussian of deviation sigma.
std::array<int, 3> boxWidthsForGaussian(double sigma)
{
    // Odd widths give each box a centre pixel, so no pass shifts the mask. The first m passes take
    // the lower width and the rest the upper, which brings the summed variance near sigma squared.
    // For sigma 2, ideal is about 4.12, lower becomes 3, upper 5 and m rounds from 1.5 to 2:
    // widths 3, 3 and 5.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m =
        std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3 * 3) / (-4.0 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = std::max(1, i < m ? lower : upper);
    return widths;
}

// One box blur of odd width along a line of `count` values `stride` apart, written to `out` one after
// the other; outside the line counts as 0.
void boxBlurLine(const uchar *in, uchar *out, int count, qsizetype stride, int width)
{
    const int radius = width / 2;
    // The running sum covers i - radius to i + radius. It starts without in[radius], which the
    // loop adds at i = 0. The buffers must not overlap, since input values are read a second time
    // when they leave the window.
    int sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += in[i * stride];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum += in[(i + radius) * stride];
        if (i - radius - 1 >= 0)
            sum -= in[(i - radius - 1) * stride];
        // Adding half the width rounds to nearest: 0, 255, 0 under width 3 gives 256 / 3 = 85 at
        // all three places.
        out[i] = uchar((sum + width / 2) / width);
    }
}

// Blurs an 8-bit mask in place: three box passes across, then three down.
void blurMask(QImage &mask, double sigma)
{
    if (sigma < 0.3)
        return;
    const int w = mask.width(), h = mask.height();
    const qsizetype bpl = mask.bytesPerLine();
    std::vector<uchar> scratch(size_t(std::max(w, h)));
    for (int width : boxWidthsForGaussian(sigma)) {
        if (width <= 1)
            continue;
        for (int y = 0; y < h; ++y) {
            uchar *line = mask.scanLine(y);
            boxBlurLine(line, scratch.data(), w, 1, width);
            std::copy_n(scratch.data(), w, line);
        }
        uchar *bits = mask.bits();
        for (int x = 0; x < w; ++x) {
            boxBlurLine(bits + x, scratch.data(), h, bpl, width);
            for (int y = 0; y < h; ++y)
                bits[x + y * bpl] = scratch[size_t(y)];
        }
    }
}

// Pixels per unit of the painter's coordinates on its device.
double deviceScale(const QPainter &painter)
{
    const QTransform t = painter.combinedTransform();
    // The root of the area factor, so a device scaled by 2 across and 8 down counts as 4.
    return std::sqrt(std::abs(t.determinant()));
}

}  // namespace

QColor defaultShadowColor()
{
    return QColor::fromRgbF(0, 0, 0, 1.0f / 3);
}

void drawBlurredShadow(QPainter &painter, const QPainterPath &path, const QColor &fill, const QPointF &offset,
                       double blur, const QColor &shadowColor)
{
    const double opacity = fill.alphaF() * shadowColor.alphaF();
    if (path.isEmpty() || opacity <= 0 || !painter.isActive())
        return;
    const double sigma = std::max(0.0, blur / 2);
    // Blur 4 gives sigma 2 and a reach of 7, room for three deviations plus a unit for the
    // antialiased edge.
    const double reach = std::ceil(3 * sigma) + 1;
    const QRectF area = path.boundingRect().translated(offset).adjusted(-reach, -reach, reach, reach);
    double k = std::min(deviceScale(painter), kMaxPixelsPerUnit);
    // The negated test also refuses a scale that is NaN.
    if (!(k > 0) || !area.isValid())
        return;
    // Scales both sides down alike: 8000 by 8000 units at k = 1 would exceed the limit, so k
    // becomes 0.512 and the mask 4096 by 4096.
    if (area.width() * k * area.height() * k > kMaxPixels)
        k = std::sqrt(kMaxPixels / (area.width() * area.height()));
    const QSize size(std::max(1, int(std::ceil(area.width() * k))),
                     std::max(1, int(std::ceil(area.height() * k))));

    QImage mask(size, QImage::Format_Alpha8);
    if (mask.isNull())
        return;
    mask.fill(0);
    {
        // The inner block ends this painter before blurMask writes to the pixels.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.scale(k, k);
        maskPainter.translate(offset - area.topLeft());
        maskPainter.fillPath(path, QColor(0, 0, 0, 255));
    }
    blurMask(mask, sigma * k);

    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull())
        return;
    const QColor rgb = shadowColor.toRgb();
    for (int y = 0; y < size.height(); ++y) {
        const uchar *in = mask.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = int(std::lround(in[x] * opacity));
            out[x] = qPremultiply(qRgba(rgb.red(), rgb.green(), rgb.blue(), alpha));
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target size is computed back from the rounded-up pixel size, because area's own size
    // would squeeze the image: 10.3 units at k = 2 take 21 pixels, drawn 10.5 units wide.
    painter.drawImage(QRectF(area.topLeft(), QSizeF(size.width() / k, size.height() / k)), shadow);
    painter.restore();
}

}  // namespace annotations
