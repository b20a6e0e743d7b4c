/*
 * Shows an image scaled by a content mode and held to the edges named by an alignment mask, or
 * centred. The picture is drawn by a child PlainImageView, so scaling and placement come down to
 * computing that child's geometry: scaled size, then aligned frame, then whole pixels. Changing
 * the alignment or image, or resizing, places the child at once; a new content mode or highlighted
 * image waits for a posted layout request.
 */
#include "ui/components/views/UIImageViewAligned.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace components {

bool UIImageViewAlignmentMask::insert(UIImageViewAlignmentMask member)
{
    // Checked before the bits are merged, since afterwards the member would count as present.
    const bool added = !contains(member);
    m_rawValue |= member.m_rawValue;
    return added;
}

std::optional<UIImageViewAlignmentMask> UIImageViewAlignmentMask::remove(UIImageViewAlignmentMask member)
{
    // Taken before the bits are cleared, so the caller learns what was really removed: removing
    // left and top from a mask holding only left returns left.
    const UIImageViewAlignmentMask present = intersection(member);
    m_rawValue &= ~member.m_rawValue;
    if (present.isEmpty())
        return std::nullopt;
    return present;
}

std::optional<UIImageViewAlignmentMask> UIImageViewAlignmentMask::update(UIImageViewAlignmentMask member)
{
    // Holds the bits that were set already, not those being added.
    const UIImageViewAlignmentMask present = intersection(member);
    m_rawValue |= member.m_rawValue;
    if (present.isEmpty())
        return std::nullopt;
    return present;
}

QSizeF alignedImageScaledSize(const QSizeF &bounds, const std::optional<QSizeF> &imageSize,
                              ViewContentMode mode)
{
    // Without a usable size the divisions below would have no meaning, so the child fills the
    // bounds.
    if (!imageSize || imageSize->isEmpty())
        return bounds;
    const double w = imageSize->width();
    const double h = imageSize->height();
    // For a 200 by 100 image in 100 by 100 bounds, sx is 0.5 and sy is 1: fitting gives 100 by 50,
    // filling 200 by 100.
    const double sx = bounds.width() / w;
    const double sy = bounds.height() / h;
    switch (mode) {
    case ViewContentMode::ScaleToFill:
        return QSizeF(w * sx, h * sy);
    case ViewContentMode::ScaleAspectFit: {
        const double s = std::min(sx, sy);
        return QSizeF(w * s, h * s);
    }
    case ViewContentMode::ScaleAspectFill: {
        const double s = std::max(sx, sy);
        return QSizeF(w * s, h * s);
    }
    // The other modes keep the image's own size and leave the rest to the alignment.
    default:
        return *imageSize;
    }
}

QRectF alignedImageFrame(const QRectF &bounds, const QSizeF &scaledSize, UIImageViewAlignmentMask alignment)
{
    const double sw = scaledSize.width();
    const double sh = scaledSize.height();
    // Left wins over right, and top over bottom. In bounds 100 wide, an image 60 wide lands at x
    // 20 centred, 0 left and 40 right. The bounds are expected to start at the origin, as a
    // widget's rect() does.
    double x = (bounds.width() - sw) * 0.5;
    if (alignment.contains(UIImageViewAlignmentMask::left))
        x = 0;
    else if (alignment.contains(UIImageViewAlignmentMask::right))
        x = bounds.right() - sw;
    double y = (bounds.height() - sh) * 0.5;
    if (alignment.contains(UIImageViewAlignmentMask::top))
        y = 0;
    else if (alignment.contains(UIImageViewAlignmentMask::bottom))
        y = bounds.bottom() - sh;
    return QRectF(x, y, sw, sh);
}

QRect integralRect(const QRectF &rect)
{
    const QRectF r = rect.normalized();
    // Edges move outward so that the result covers the whole frame: 12.5 to 87.5 becomes 12 to 88,
    // a width of 76.
    const int left = static_cast<int>(std::floor(r.left()));
    const int top = static_cast<int>(std::floor(r.top()));
    const int right = static_cast<int>(std::ceil(r.right()));
    const int bottom = static_cast<int>(std::ceil(r.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

// ---------------------------------------------------------------------------------------------------

UIImageViewAligned::UIImageViewAligned(QWidget *parent) : QWidget(parent)
{
    // Keeps its default ScaleToFill mode, so the picture takes exactly the geometry set here.
    m_realImageView = new PlainImageView(this);
    m_realImageView->setGeometry(rect());
}

void UIImageViewAligned::setAlignment(UIImageViewAlignmentMask alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    layoutRealImageView();
}

void UIImageViewAligned::setAlignmentBit(bool on, UIImageViewAlignmentMask bit)
{
    // Changed on a copy, so setAlignment() can compare it with the old mask and skip the layout
    // when nothing differs.
    UIImageViewAlignmentMask next = m_alignment;
    if (on)
        next.insert(bit);
    else
        next.remove(bit);
    setAlignment(next);
}

QImage UIImageViewAligned::image() const
{
    return m_realImageView->image();
}

void UIImageViewAligned::setImage(const QImage &image)
{
    m_realImageView->setImage(image);
    setNeedsLayout();
    layoutRealImageView();
}

QImage UIImageViewAligned::highlightedImage() const
{
    return m_realImageView->highlightedImage();
}

void UIImageViewAligned::setHighlightedImage(const QImage &image)
{
    m_realImageView->setHighlightedImage(image);
    setNeedsLayout();
}

void UIImageViewAligned::setContentMode(ViewContentMode mode)
{
    m_contentMode = mode;
    setNeedsLayout();
}

QSizeF UIImageViewAligned::scaledImageSize() const
{
    const QImage picture = m_realImageView->image();
    std::optional<QSizeF> imageSize;
    if (!picture.isNull())
        imageSize = picture.deviceIndependentSize();
    return alignedImageScaledSize(QSizeF(size()), imageSize, m_contentMode);
}

void UIImageViewAligned::layoutRealImageView()
{
    if (!m_realImageView)
        return;
    const QRectF frame = alignedImageFrame(QRectF(rect()), scaledImageSize(), m_alignment);
    m_realImageView->setGeometry(integralRect(frame));
}

void UIImageViewAligned::setNeedsLayout()
{
    // Several changes made before the event loop delivers the request share one layout.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool UIImageViewAligned::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && m_layoutPending) {
        // Cleared before the layout, so that a change made during it can post a new request.
        m_layoutPending = false;
        layoutRealImageView();
    }
    return QWidget::event(event);
}

void UIImageViewAligned::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRealImageView();
}

}  // namespace components
