/*
 * Keeps two process-wide objects, each built the first time its shared() is called, and a widget
 * that ignores the mouse and paints a translucent blue marker.
 */
#include "inkcanvas/PenState.h"

#include <QPainter>

namespace inkcanvas {

ApplePencilReachability1 &ApplePencilReachability1::shared()
{
    static ApplePencilReachability1 instance;
    return instance;
}

void ApplePencilReachability1::setPencilReachable(bool reachable)
{
    // Stored before the call, so a listener that reads isPencilReachable sees the new value;
    // setting the same value again still calls it.
    m_reachable = reachable;
    if (pencilReachabilityDidChangeClosure)
        pencilReachabilityDidChangeClosure(reachable);
}

AnnotationView_FlashAnimationOnText &AnnotationView_FlashAnimationOnText::shared()
{
    static AnnotationView_FlashAnimationOnText instance;
    return instance;
}

iOSZoomBlueView::iOSZoomBlueView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void iOSZoomBlueView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double w = width(), h = height();
    painter.fillRect(QRectF(1, 0, w, h), QColor::fromRgbF(20 / 255.0, 140 / 255.0, 1, 0.3));
    // At height 100 the bar runs from 25 to 75.
    painter.fillRect(QRectF(0, h / 4, 2, h / 2), QColor::fromRgbF(20 / 255.0, 140 / 255.0, 1, 0.7));
}

}  // namespace inkcanvas
