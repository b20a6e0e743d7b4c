#pragma once

#include <QPointer>
#include <QRectF>

#include <optional>
#include <vector>

class QWidget;

namespace components {

class SubviewConstraints;

// Edge and size constraints that keep a child widget's geometry tied to its parent (or to another
// widget) while they resize or move. Each constraint reads subview.attribute = anchor.attribute +
// constant, with the constant used unchanged: to inset a child by 8 on all sides pass 8, 8, -8, -8.
// Leading and trailing follow the parent's layout direction.

enum class LayoutAttribute { Leading, Trailing, Top, Bottom, Width, Height };

// One constraint of a subview; changing its constant moves the subview at once. Invalid once the
// subview is gone.
class LayoutConstraint {
public:
    LayoutConstraint() = default;
    LayoutConstraint(SubviewConstraints *owner, LayoutAttribute attribute);

    bool isValid() const;
    LayoutAttribute attribute() const { return m_attribute; }
    double constant() const;
    void setConstant(double constant) const;

private:
    QPointer<SubviewConstraints> m_owner;
    LayoutAttribute m_attribute = LayoutAttribute::Leading;
};

struct PinnedEdges {
    LayoutConstraint leading;
    LayoutConstraint top;
    LayoutConstraint trailing;
    LayoutConstraint bottom;
};

// All geometry is in the subview's parent's coordinates. A later constraint on the same attribute of
// the same subview replaces the earlier one.
PinnedEdges pinSubview(QWidget *subview, double leading, double top, double trailing, double bottom);
LayoutConstraint pinSubviewEdge(QWidget *subview, LayoutAttribute attribute, double constant);
LayoutConstraint pinSubviewTop(QWidget *subview, double constant);
LayoutConstraint pinSubviewBottom(QWidget *subview, double constant);
LayoutConstraint pinSubviewLeading(QWidget *subview, double constant);
LayoutConstraint pinSubviewTrailing(QWidget *subview, double constant);
LayoutConstraint setSubviewDimension(QWidget *subview, LayoutAttribute attribute, double constant);
LayoutConstraint setSubviewWidth(QWidget *subview, double constant);
LayoutConstraint setSubviewHeight(QWidget *subview, double constant);
LayoutConstraint alignSubviewLeading(QWidget *view, QWidget *other, double constant);
LayoutConstraint alignSubviewTrailing(QWidget *view, QWidget *other);

// The solving step, free of widgets: each rule is one constraint with its anchor's rectangle already
// in the parent's coordinates (ignored for Width and Height). What the rules leave open keeps the
// current geometry.
struct ResolvedConstraint {
    LayoutAttribute attribute;
    QRectF anchor;
    double constant;
};
QRectF solveConstraints(const std::vector<ResolvedConstraint> &constraints, const QRectF &current,
                        Qt::LayoutDirection direction);

// Top and bottom insets of a window frame that lie outside the screen's available area (panels,
// docks); zero for a window wholly inside it.
struct VerticalInsets {
    double top = 0;
    double bottom = 0;
    friend bool operator==(const VerticalInsets &, const VerticalInsets &) = default;
};
VerticalInsets safeAreaInsets(const QRectF &windowFrame, const QRectF &availableArea);

// The insets of the application's first window (the active one, else the first visible one); none
// while there is no window.
std::optional<VerticalInsets> windowSafeAreaInsets();

}  // namespace components
