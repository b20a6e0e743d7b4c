/*
 * Paints a rectangle together with a blurred shadow computed on the CPU. A resize runs
 * layoutSubviews, which sets the rectangle and asks for a repaint; paintEvent then gets the shadow
 * image from blurredRectangle and draws it below the fill. The blur works on a plane of float
 * alpha values, one per device pixel, and the colour is applied only afterwards. Image builder and
 * painter both take their margin from blurPadding, and must keep doing so for the shadow to land
 * in the right place.
 */
#include "ui/components/views/UIViewWithShadow.h"

#include "platform/ui/ColorAssets.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace components {

namespace {

// Room around a blurred shape for its fringe: three standard deviations of a blur of `blur` points.
double blurPadding(double blur)
{
    // The standard deviation is blur / 2, so three of them make 1.5 * blur: a blur of 10 needs 15
    // points.
    return std::ceil(1.5 * blur);
}

// One pass of a horizontal box blur of the alpha channel; run three times in each direction it comes
// close to a Gaussian.
void boxBlurRows(std::vector<float> &alpha, int width, int height, int radius)
{
    // Results are collected here first, because the sliding window still reads unblurred samples
    // of the line behind x.
    std::vector<float> row(static_cast<std::size_t>(width));
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        float *line = alpha.data() + std::size_t(y) * std::size_t(width);
        float sum = 0;
        // The window for x = 0. Clamping repeats the edge samples: width 5 and radius 2 read
        // indices 0, 0, 0, 1, 2.
        for (int x = -radius; x <= radius; ++x)
            sum += line[std::clamp(x, 0, width - 1)];
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x)] = sum * scale;
            // Slides the window one sample right, adding the one that enters and dropping the one
            // that leaves, so the cost per pixel does not grow with the radius.
            sum +=
                line[std::clamp(x + radius + 1, 0, width - 1)] - line[std::clamp(x - radius, 0, width - 1)];
        }
        std::copy(row.begin(), row.end(), line);
    }
}

// Swaps rows and columns so that the row blur can serve the columns too. The arguments describe
// the input, so the call that turns the plane back passes them swapped.
void transpose(std::vector<float> &alpha, int width, int height)
{
    std::vector<float> out(alpha.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[std::size_t(x) * std::size_t(height) + std::size_t(y)] =
                alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    alpha.swap(out);
}

}  // namespace

QImage blurredRectangle(const QSizeF &size, const QColor &color, double blur, double devicePixelRatio)
{
    const double padding = blurPadding(blur);
    // A 40 by 100 rectangle with blur 10 at ratio 2 gives 140 by 260 pixels. The minimum of 1
    // keeps the clamps in the blur valid.
    const int width = std::max(1, int(std::ceil((size.width() + 2 * padding) * devicePixelRatio)));
    const int height = std::max(1, int(std::ceil((size.height() + 2 * padding) * devicePixelRatio)));
    std::vector<float> alpha(std::size_t(width) * std::size_t(height), 0.0f);
    // Serves as the top offset as well, since the padding is equal on both axes.
    const int left = int(std::round(padding * devicePixelRatio));
    const int right = std::min(width, left + int(std::round(size.width() * devicePixelRatio)));
    const int bottom = std::min(height, left + int(std::round(size.height() * devicePixelRatio)));
    for (int y = left; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1.0f;

    // A drop shadow's blur is a Gaussian with a standard deviation of half the blur; three box passes
    // of this radius approximate it.
    const double sigma = blur / 2 * devicePixelRatio;
    // Three boxes of width w have variance 3 * (w * w - 1) / 12; solving for w and taking (w - 1)
    // / 2 gives the radius. Blur 10 at ratio 1 has sigma 5, w about 10.05 and radius 5. No blur
    // gives 0 and skips the passes.
    const int radius = std::max(0, int(std::round(std::sqrt(12 * sigma * sigma / 3 + 1) / 2 - 0.5)));
    if (radius > 0) {
        for (int pass = 0; pass < 3; ++pass)
            boxBlurRows(alpha, width, height, radius);
        transpose(alpha, width, height);
        for (int pass = 0; pass < 3; ++pass)
            boxBlurRows(alpha, height, width, radius);
        transpose(alpha, height, width);
    }

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const double a = color.alphaF();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The running float sum can drift slightly outside 0..1, hence the clamp.
            const double coverage =
                std::clamp(double(alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)]), 0.0, 1.0) * a;
            line[x] = qPremultiply(
                qRgba(color.red(), color.green(), color.blue(), int(std::round(coverage * 255))));
        }
    }
    // Makes the painter measure the image in points: 140 pixels at ratio 2 cover 70 points.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

UIViewWithShadow::UIViewWithShadow(QWidget *parent)
    : QWidget(parent), m_shadowColor(ui::namedColor(QStringLiteral("myshadowcolor")))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

UIViewWithShadow::UIViewWithShadow(const QRectF &frame, QWidget *parent) : UIViewWithShadow(parent)
{
    setGeometry(frame.toRect());
}

QColor UIViewWithShadow::fillColor()
{
    return QColor::fromRgbF(105 / 255.0f, 179 / 255.0f, 216 / 255.0f, 0.8f);
}

void UIViewWithShadow::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void UIViewWithShadow::layoutSubviews()
{
    m_rt = QRectF(40, 0, 40, height());
    update();
}

void UIViewWithShadow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void UIViewWithShadow::paintEvent(QPaintEvent *)
{
    // Nothing to draw before the first layout or at zero height.
    if (m_rt.isEmpty())
        return;
    QPainter painter(this);
    // The shadow's strength is the shadow colour's alpha times the filled shape's own alpha.
    QColor shadow = m_shadowColor;
    shadow.setAlphaF(m_shadowColor.alphaF() * fillColor().alphaF());
    const double dpr = painter.device()->devicePixelRatioF();
    const QImage image = blurredRectangle(m_rt.size(), shadow, kShadowBlur, dpr);
    const double padding = blurPadding(kShadowBlur);
    // Steps back by the padding inside the image: it starts at x = 40 - 5 - 15 = 20, which puts
    // the unblurred shadow edge at 35. The translucent fill must follow, so that it lies over the
    // shadow.
    painter.drawImage(m_rt.topLeft() + QPointF(kShadowOffsetX - padding, -padding), image);
    painter.fillRect(m_rt, fillColor());
}

}  // namespace components
