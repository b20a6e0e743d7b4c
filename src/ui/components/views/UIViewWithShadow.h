#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

namespace components {

// A view that draws only a soft shadow along its right edge: it fills a rectangle lying just beyond
// its right side, so that only the shadow of that rectangle, cast 5 points to the left and blurred,
// falls inside the view. Panes place it beside themselves.
class UIViewWithShadow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kShadowOffsetX = -5;
    static constexpr double kShadowBlur = 10;

    explicit UIViewWithShadow(QWidget *parent = nullptr);
    UIViewWithShadow(const QRectF &frame, QWidget *parent = nullptr);

    // The rectangle whose shadow is drawn; zero until the first layout.
    QRectF rt() const { return m_rt; }
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);

    // rt becomes (40, 0, 40, the view's height).
    void layoutSubviews();

    // The filled rectangle's colour.
    static QColor fillColor();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF m_rt;
    QColor m_shadowColor;
};

// An image `size` (plus room for the blur on every side, `padding()` points) of a rectangle filled
// with `color`, blurred by `blur` points the way a drop shadow is.
QImage blurredRectangle(const QSizeF &size, const QColor &color, double blur, double devicePixelRatio = 1);

}  // namespace components
