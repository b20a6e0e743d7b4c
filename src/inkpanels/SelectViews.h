#pragma once

#include "inkpanels/SwatchStrip.h"

#include <QList>

#include <memory>

namespace persistence {
class EntityFactories;
}
namespace store {
class ManagedObjectContext;
}
namespace toolbars {
class ColorItem;
class ColorPalette;
}

namespace inkpanels {

class IColorSelectView;
class SizeSelectView;

class IColorSelectDelegate {
public:
    virtual ~IColorSelectDelegate() = default;
    virtual void colorSelectViewDidSelect(IColorSelectView *view, const std::shared_ptr<toolbars::ColorItem> &item) = 0;
};

class ISizeSelectionDelegate {
public:
    virtual ~ISizeSelectionDelegate() = default;
    virtual void sizeSelectViewDidSelect(SizeSelectView *view, double size) = 0;
};

// The saved palette colours as a row of swatches (toolbars::ColorPalette's rules: selection within
// 0.01 per component, a missing colour stored and selected).
class IColorSelectView : public SwatchStrip {
    Q_OBJECT
public:
    IColorSelectView(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories,
                     QWidget *parent = nullptr);
    ~IColorSelectView() override;

    IColorSelectDelegate *delegate = nullptr;

    // Selects the entry equal to the colour, or stores the colour and selects it.
    void selectOrAddColor(const QColor &color);
    const toolbars::ColorPalette &colorPalette() const { return *m_palette; }
    // What a click on `row` does.
    void chooseRow(int row);

private:
    void showPalette();
    std::unique_ptr<toolbars::ColorPalette> m_palette;
};

// The brush sizes as a row of dots.
class SizeSelectView : public SwatchStrip {
    Q_OBJECT
public:
    explicit SizeSelectView(QList<double> sizes, QWidget *parent = nullptr);

    ISizeSelectionDelegate *delegate = nullptr;

    const QList<double> &sizes() const { return m_sizes; }
    // Selects the size equal to `size`; an unequal one leaves the selection as it was.
    void selectSize(double size);
    void chooseRow(int row);

private:
    QList<double> m_sizes;
};

}  // namespace inkpanels
