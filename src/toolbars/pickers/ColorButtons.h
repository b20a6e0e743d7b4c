#pragma once

#include "toolbars/pickers/ColorPickerViewController.h"

#include <QAbstractButton>
#include <QPointer>

namespace ui {
class Popover;
}

namespace toolbars {

// A round colour button: a disc of `color`, or a ring when `isStroke`; tags 100 and 200 stand for "no
// colour" (a grey ring crossed out in red). Selected, it shows a white ring inside.
class CircleColorButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CircleColorButton(QWidget *parent = nullptr);

    QColor color = Qt::black;
    bool isStroke = false;
    int tag = 0;

    // Whether the button draws the crossed-out "no colour" ring.
    bool showsNoColor() const { return tag == 100 || tag == 200; }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A colour swatch button: its colour as a rounded bar; with `hasRainbowButton`, a rainbow disc at its
// right end which opens the colour grid (from `parentVC`) and takes over the picked colour. Clicks
// elsewhere are plain button clicks.
class IColorButton : public QAbstractButton, private ColorPickerViewControllerDelegate {
    Q_OBJECT
public:
    explicit IColorButton(QWidget *parent = nullptr);

    QColor color = Qt::black;
    bool hasRainbowButton = false;
    QPointer<QWidget> parentVC;
    QPointer<ColorPickerViewController> popoverVC;

    // The rainbow zone: x greater than width − height − 1.
    static bool inRainbowZone(double x, double width, double height);
    void didPickColor(const QColor &picked) override;

    QSize sizeHint() const override { return {120, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void openPicker();
    QPointer<ui::Popover> m_popover;
};

}  // namespace toolbars
