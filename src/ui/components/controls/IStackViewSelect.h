#pragma once

#include "ui/components/controls/StackSelectDrawing.h"

#include <QPointer>
#include <QWidget>

namespace components {

// A plain view placed behind a stack of choices (a widget whose layout is a box layout, or a box of such
// rows for a grid). It draws the chosen item's mark, a ring around it or a bar under it, in the selection
// colour, and thin separators between neighbouring items when asked. Owners set `selectedIdx` and call
// update().
class IStackViewSelect : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool drawSeparator MEMBER drawSeparator)
    Q_PROPERTY(int selectedIdx MEMBER selectedIdx)
    Q_PROPERTY(bool drawCircleSelection MEMBER drawCircleSelection)
    Q_PROPERTY(int numberOfColumns MEMBER numberOfColumns)
public:
    explicit IStackViewSelect(QWidget *parent = nullptr);

    bool drawSeparator = false;
    QPointer<QWidget> stackView;  // nothing is drawn without it
    int selectedIdx = -1;
    bool drawCircleSelection = false;
    int numberOfColumns = 3;

    // The items of a stack: the widgets of its box layout, in order.
    static QList<QWidget *> arrangedSubviews(const QWidget *stack);
    // The stack's geometry as seen from this view.
    StackSelectLayout currentLayout() const;
    StackSelectDrawing currentDrawing() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace components
