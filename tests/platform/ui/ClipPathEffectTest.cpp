#include "platform/ui/ClipPathEffect.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class Solid : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::blue); }
};

// The widget as it shows inside a window (a window's own effect does not apply to itself).
QImage render(QWidget &widget, qreal ratio)
{
    QWidget window;
    window.resize(widget.size());
    QWidget *parent = widget.parentWidget();
    widget.setParent(&window);
    widget.move(0, 0);
    widget.show();
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    window.render(&image, {}, {}, QWidget::DrawChildren);
    widget.setParent(parent);
    return image;
}

TEST(ClipPathEffect, roundedCornersAreCutWithSmoothEdgesAtEveryScale)
{
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        Solid widget;
        widget.resize(60, 40);
        auto *clip = new ui::ClipPathEffect(&widget);
        clip->setPath(ui::ClipPathEffect::roundedRect(QSizeF(60, 40), 12));
        widget.setGraphicsEffect(clip);
        const QImage image = render(widget, ratio);
        // The corner itself is cut away, the middle and the middle of each edge stay.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, 0)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, image.height() / 2)), 255);
        // Along the corner's curve, one point below the top edge, some pixels are partly covered: the edge
        // is antialiased, where a one-bit mask would leave only empty and full pixels.
        int partial = 0;
        const int row = int(ratio);
        for (int x = 0; x < int(12 * ratio); ++x) {
            const int alpha = qAlpha(image.pixel(x, row));
            if (alpha > 0 && alpha < 255)
                ++partial;
        }
        EXPECT_GT(partial, 0);
    }
}

TEST(ClipPathEffect, emptyPathHidesEverythingAndAShapeKeepsOnlyItsInside)
{
    Solid widget;
    widget.resize(40, 40);
    auto *clip = new ui::ClipPathEffect(&widget);
    widget.setGraphicsEffect(clip);
    QImage image = render(widget, 1);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);

    QPainterPath circle;
    circle.addEllipse(QRectF(10, 10, 20, 20));
    clip->setPath(circle);
    image = render(widget, 1);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(5, 20)), 0);
    EXPECT_EQ(image.pixel(20, 20), qRgba(0, 0, 255, 255));
}

}  // namespace
