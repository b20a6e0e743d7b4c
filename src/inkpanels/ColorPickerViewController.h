#pragma once

#include <QColor>
#include <QWidget>

class QColorDialog;

namespace inkpanels {

class ColorPickerViewControllerDelegate {
public:
    virtual ~ColorPickerViewControllerDelegate() = default;
    // The user picked a colour; the popover does not close itself.
    virtual void colorPicked(const QColor &color) = 0;
};

// The palette popover's content: a colour chooser and an "Add Color" button that hands the chosen
// colour to the delegate.
class ColorPickerViewController : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerViewController(QWidget *parent = nullptr);

    ColorPickerViewControllerDelegate *delegate = nullptr;

    QColor currentColor() const;
    void setCurrentColor(const QColor &color);
    // What the "Add Color" button does.
    void pickCurrentColor();

    QSize sizeHint() const override { return {284, 446}; }

private:
    QColorDialog *m_chooser = nullptr;
};

}  // namespace inkpanels
