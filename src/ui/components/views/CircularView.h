#pragma once

#include <QColor>
#include <QWidget>

namespace components {

// A view that keeps itself round: its corner radius is half its shorter side, and it is filled with
// its tint colour. A square one is a filled circle, a wider one a capsule.
class CircularView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor)
public:
    explicit CircularView(QWidget *parent = nullptr);
    CircularView(const QRectF &frame, QWidget *parent = nullptr);

    // The system accent until set.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    // Invalid (nothing drawn) until the tint is first applied.
    QColor backgroundColor() const { return m_backgroundColor; }
    // Half the shorter side, whatever set the size.
    double cornerRadius() const;

protected:
    void tintColorDidChange();
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tintColor = QColor(0, 122, 255);
    QColor m_backgroundColor;
};

}  // namespace components
