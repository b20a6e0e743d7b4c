#pragma once

#include "platform/ui/Animation.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QAbstractButton;
class QToolButton;

namespace components {

// Told of each tap on a segment.
class CustomSegmentedControlDelegate {
public:
    virtual ~CustomSegmentedControlDelegate() = default;
    virtual void segmentChanged(int index) = 0;
};

inline constexpr double kSegmentSelectorHeight = 4.0;
inline constexpr double kSegmentSelectorInset = 10.0;  // on each side of the segment
inline constexpr double kSegmentSelectorDuration = 0.3;

// Width of one of `count` equal segments; 0 without segments.
double segmentWidth(double controlWidth, int count);
// The selector bar under the first segment: 4 points high, 20 narrower than a segment, its top 2 points
// above the control's bottom edge.
QRectF segmentSelectorFrame(const QSizeF &controlSize, int count);
// The selector bar's x under segment `index`.
double segmentSelectorX(int index, double controlWidth, int count);

class SegmentSelectorBar;

// A row of equally wide image buttons with a short coloured bar, the selector, under the chosen one.
// Tapping a button chooses it, slides the selector under it and tells the delegate.
//
// The selector's lower half hangs below the control. So that it is drawn whole rather than cut at the
// control's edge, the bar is a sibling of the control in its parent, kept above it, in step with the
// control's place, size and visibility (a control without a parent keeps it as a child, cut).
class CustomSegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit CustomSegmentedControl(QWidget *parent = nullptr);
    ~CustomSegmentedControl() override;

    // One image per segment; set them and the control's size, then call rebuildSegments.
    QList<QImage> buttonImages;
    QColor textColor = Qt::black;
    QColor selectorViewColor;
    QColor selectorTextColor;
    // Not owned.
    CustomSegmentedControlDelegate *delegate = nullptr;
    int selectedIndex = 0;

    const QList<QToolButton *> &buttons() const { return m_buttons; }
    // The selector bar in the control's coordinates (x may be fractional while it slides); empty
    // without a bar.
    QRectF selectorFrame() const;
    // The colour the selector bar was made with; invalid without a bar.
    QColor selectorColor() const;
    // The title colour of a segment's normal state.
    static QColor titleColor(const QAbstractButton *button);
    static void setTitleColor(QAbstractButton *button, const QColor &color);

    virtual void rebuildSegments();
    // Moves the selector bar to `x` at once, keeping its other measures.
    virtual void moveSelector(double x);
    virtual void buttonActionWithSender(QAbstractButton *sender);

protected:
    bool event(QEvent *event) override;

private:
    // Puts the bar where selectorFrame says, in whichever widget holds it.
    void placeSelector();

    QList<QToolButton *> m_buttons;
    QPointer<SegmentSelectorBar> m_selectorView;
    QRectF m_selectorFrame;  // in the control's coordinates
    QPointer<ui::Animation> m_slide;
};

}  // namespace components
