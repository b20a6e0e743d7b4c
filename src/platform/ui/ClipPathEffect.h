#pragma once

#include <QGraphicsEffect>
#include <QPainterPath>

namespace ui {

// Cuts what a widget draws (itself and its children) to a path, with antialiased edges: the
// smooth-edged counterpart of QWidget::setMask, whose one-bit region gives rounded outlines stair steps.
// The path is in the widget's own coordinates. An empty path hides everything. Drawing only: mouse input
// is not limited to the path.
class ClipPathEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ClipPathEffect(QObject *parent = nullptr);

    QPainterPath path() const { return m_path; }
    void setPath(const QPainterPath &path);

    // A rectangle of `size` at the origin with all four corners rounded by `radius`.
    static QPainterPath roundedRect(const QSizeF &size, double radius);

protected:
    void draw(QPainter *painter) override;

private:
    QPainterPath m_path;
};

}  // namespace ui
