#pragma once

#include "toolbars/pickers/SizeSelection.h"
#include "toolbars/pickers/SwatchStrip.h"

namespace toolbars {

class SizeSelectView;

class ISizeSelectionDelegate {
public:
    virtual ~ISizeSelectionDelegate() = default;
    // A size was tapped (in points).
    virtual void sizeSelectViewDidSelect(SizeSelectView *view, double size) = 0;
};

// The brush size picker: a sideways row of the sixteen size dots (square cells, 10 points apart). A tap
// marks the dot and tells the delegate; selectSize marks without telling. 0.2 s after it is made it
// marks its remembered size again (the first dot when the owner chose none).
class SizeSelectView : public SwatchStrip {
    Q_OBJECT
public:
    explicit SizeSelectView(QWidget *parent = nullptr);

    ISizeSelectionDelegate *delegate = nullptr;

    const QList<double> &sizes() const { return SizeSelection::brushsizes(); }
    const SizeSelection &selection() const { return m_selection; }
    // Marks the size equal to `size` and scrolls it to the centre; any other size changes nothing.
    void selectSize(double size);
    void deselectAll();
    // What a tap on `row` does.
    void chooseRow(int row);
    void afterload();

private:
    void showSelection();
    SizeSelection m_selection;
};

}  // namespace toolbars
