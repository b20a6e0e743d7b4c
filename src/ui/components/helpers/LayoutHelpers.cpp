/*
 * Positions child widgets by rules that are solved again whenever the surroundings change. The
 * pin, set and align functions go through addConstraint, which records a rule in the one
 * SubviewConstraints object kept per subview and returns a handle to it. That object turns each
 * anchor into a rectangle in the parent's coordinates, has solveConstraints compute the frame, and
 * sets the rounded result on the subview. Its event filter repeats this when the parent or an
 * anchor changes. The safe area functions at the end are independent of the rules.
 */
#include "ui/components/helpers/LayoutHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace components {

// The constraints of one subview, kept as its child so they end with it. Reapplies them whenever the
// parent or an anchor widget changes size, place or direction.
class SubviewConstraints : public QObject {
public:
    // The filter on the subview itself is there to notice a change of parent, the one event of its
    // own that matters here.
    explicit SubviewConstraints(QWidget *subview) : QObject(subview), m_subview(subview)
    {
        subview->installEventFilter(this);
        watch(subview->parentWidget());
    }

    // Finds the existing object or creates it. All rules of a subview must sit in one object,
    // since opposite edges and sizes are solved together.
    static SubviewConstraints *of(QWidget *subview)
    {
        for (QObject *child : subview->children())
            if (auto *constraints = dynamic_cast<SubviewConstraints *>(child))
                return constraints;
        return new SubviewConstraints(subview);
    }

    // Adds a rule or overwrites the one with the same attribute. Handles given out earlier for
    // that attribute then read and change the new rule.
    void set(LayoutAttribute attribute, QWidget *anchor, double constant)
    {
        auto found = std::find_if(m_rules.begin(), m_rules.end(),
                                  [&](const Rule &rule) { return rule.attribute == attribute; });
        if (found == m_rules.end())
            found = m_rules.insert(m_rules.end(), Rule{attribute, nullptr, 0});
        found->anchor = anchor;
        found->constant = constant;
        if (anchor)
            watch(anchor);
        apply();
    }

    // An empty result means there is no such rule, which a constant of 0 could not express.
    std::optional<double> constant(LayoutAttribute attribute) const
    {
        for (const Rule &rule : m_rules)
            if (rule.attribute == attribute)
                return rule.constant;
        return std::nullopt;
    }

    void setConstant(LayoutAttribute attribute, double constant)
    {
        for (Rule &rule : m_rules)
            if (rule.attribute == attribute)
                rule.constant = constant;
        apply();
    }

    void apply()
    {
        // Without a parent there is nothing to measure against. The rules are kept and take effect
        // once the subview is given one.
        QWidget *parent = m_subview->parentWidget();
        if (!parent)
            return;
        std::vector<ResolvedConstraint> resolved;
        for (const Rule &rule : m_rules) {
            // The parent's rectangle starts at 0, 0 because child geometry is relative to the
            // parent. An anchor that has been destroyed also reads as null, so its rule falls back
            // to the parent.
            QRectF anchor(QPointF(0, 0), parent->size());
            if (rule.anchor) {
                // A sibling's position is already in the parent's coordinates. Any other anchor,
                // such as one nested deeper, is converted by way of global coordinates.
                const QPoint origin = rule.anchor->parentWidget() == parent
                                          ? rule.anchor->pos()
                                          : parent->mapFromGlobal(rule.anchor->mapToGlobal(QPoint(0, 0)));
                anchor = QRectF(origin, rule.anchor->size());
            }
            resolved.push_back({rule.attribute, anchor, rule.constant});
        }
        const QRectF solved = solveConstraints(resolved, m_subview->geometry(), parent->layoutDirection());
        // Rounds the edges rather than the size, so widgets that share a fractional edge still
        // meet. Edges at 10.4 and 20.6 become 10 and 21, a width of 11, where rounding the width
        // of 10.2 would give 10.
        const QPoint topLeft(qRound(solved.left()), qRound(solved.top()));
        const QPoint bottomRight(qRound(solved.right()), qRound(solved.bottom()));
        m_subview->setGeometry(
            QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
    }

protected:
    // Only observes: it returns false throughout, so the widgets still get their events. The
    // subview's own moves and resizes are ignored, as apply causes them itself and would otherwise
    // be called again from within.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_subview) {
            if (event->type() == QEvent::ParentChange) {
                watch(m_subview->parentWidget());
                apply();
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutDirectionChange:
            apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Rule {
        LayoutAttribute attribute;
        QPointer<QWidget> anchor;  // null: the parent
        double constant;
    };

    void watch(QWidget *widget)
    {
        // Watching a widget twice is harmless, since Qt keeps a single registration per filter
        // object.
        if (widget && widget != m_subview)
            widget->installEventFilter(this);
    }

    QWidget *m_subview;
    // Holds at most one rule per attribute, which set maintains.
    std::vector<Rule> m_rules;
};

LayoutConstraint::LayoutConstraint(SubviewConstraints *owner, LayoutAttribute attribute)
    : m_owner(owner), m_attribute(attribute)
{
}

bool LayoutConstraint::isValid() const
{
    // Needs both a living owner and a rule for the attribute, so a default-made handle is invalid
    // too.
    return m_owner && m_owner->constant(m_attribute).has_value();
}

double LayoutConstraint::constant() const
{
    // Gives 0 when there is no owner or rule, so use isValid to tell that from a real constant of
    // 0.
    return m_owner ? m_owner->constant(m_attribute).value_or(0) : 0;
}

void LayoutConstraint::setConstant(double constant) const
{
    if (m_owner)
        m_owner->setConstant(m_attribute, constant);
}

namespace {

LayoutConstraint addConstraint(QWidget *subview, LayoutAttribute attribute, QWidget *anchor, double constant)
{
    if (!subview)
        return {};
    auto *constraints = SubviewConstraints::of(subview);
    constraints->set(attribute, anchor, constant);
    return {constraints, attribute};
}

bool isDimension(LayoutAttribute attribute)
{
    return attribute == LayoutAttribute::Width || attribute == LayoutAttribute::Height;
}

// Solves one axis from an optional low edge, high edge and extent.
void solveAxis(std::optional<double> low, std::optional<double> high, std::optional<double> extent,
               double &position, double &size)
{
    // Two edges override the extent: 8 and 92 give a size of 84 even if a width of 50 is set. If
    // the edges cross, the size is 0 at the low edge.
    if (low && high) {
        position = *low;
        size = std::max(0.0, *high - *low);
    } else if (low) {
        position = *low;
        size = extent.value_or(size);
    } else if (high) {
        // The size must be settled first because the position depends on it: a high edge of 100
        // with an extent of 30 gives position 70.
        size = extent.value_or(size);
        position = *high - size;
    } else if (extent) {
        // An extent alone resizes and leaves the position as it was.
        size = *extent;
    }
}

}  // namespace

// Each call applies the rules at once, so the subview passes through intermediate frames before
// the last edge is in. In a parent of 200 by 100, the constants 8, 8, -8, -8 end at position 8, 8
// with size 184 by 84.
PinnedEdges pinSubview(QWidget *subview, double leading, double top, double trailing, double bottom)
{
    PinnedEdges edges;
    edges.trailing = pinSubviewTrailing(subview, trailing);
    edges.leading = pinSubviewLeading(subview, leading);
    edges.top = pinSubviewTop(subview, top);
    edges.bottom = pinSubviewBottom(subview, bottom);
    return edges;
}

LayoutConstraint pinSubviewEdge(QWidget *subview, LayoutAttribute attribute, double constant)
{
    return addConstraint(subview, attribute, nullptr, constant);
}

LayoutConstraint pinSubviewTop(QWidget *subview, double constant)
{
    return pinSubviewEdge(subview, LayoutAttribute::Top, constant);
}

LayoutConstraint pinSubviewBottom(QWidget *subview, double constant)
{
    return pinSubviewEdge(subview, LayoutAttribute::Bottom, constant);
}

LayoutConstraint pinSubviewLeading(QWidget *subview, double constant)
{
    return pinSubviewEdge(subview, LayoutAttribute::Leading, constant);
}

LayoutConstraint pinSubviewTrailing(QWidget *subview, double constant)
{
    return pinSubviewEdge(subview, LayoutAttribute::Trailing, constant);
}

LayoutConstraint setSubviewDimension(QWidget *subview, LayoutAttribute attribute, double constant)
{
    // An edge attribute is refused with an invalid handle, and no rule is recorded.
    if (!isDimension(attribute))
        return {};
    return addConstraint(subview, attribute, nullptr, constant);
}

LayoutConstraint setSubviewWidth(QWidget *subview, double constant)
{
    return setSubviewDimension(subview, LayoutAttribute::Width, constant);
}

LayoutConstraint setSubviewHeight(QWidget *subview, double constant)
{
    return setSubviewDimension(subview, LayoutAttribute::Height, constant);
}

LayoutConstraint alignSubviewLeading(QWidget *view, QWidget *other, double constant)
{
    // A null widget must be refused here, because addConstraint would take a null anchor to mean
    // the parent.
    return other ? addConstraint(view, LayoutAttribute::Leading, other, constant) : LayoutConstraint();
}

LayoutConstraint alignSubviewTrailing(QWidget *view, QWidget *other)
{
    return other ? addConstraint(view, LayoutAttribute::Trailing, other, 0) : LayoutConstraint();
}

QRectF solveConstraints(const std::vector<ResolvedConstraint> &constraints, const QRectF &current,
                        Qt::LayoutDirection direction)
{
    const bool rightToLeft = direction == Qt::RightToLeft;
    std::optional<double> left, right, top, bottom, width, height;
    for (const ResolvedConstraint &constraint : constraints) {
        const QRectF &anchor = constraint.anchor;
        const double c = constraint.constant;
        switch (constraint.attribute) {
        // Right to left, leading is the right edge and the constant changes sign. In a parent 200
        // wide, a leading constant of 8 puts the left edge at 8 or, mirrored, the right edge at
        // 192.
        case LayoutAttribute::Leading:
            (rightToLeft ? right : left) = rightToLeft ? anchor.right() - c : anchor.left() + c;
            break;
        case LayoutAttribute::Trailing:
            (rightToLeft ? left : right) = rightToLeft ? anchor.left() - c : anchor.right() + c;
            break;
        case LayoutAttribute::Top:
            top = anchor.top() + c;
            break;
        case LayoutAttribute::Bottom:
            bottom = anchor.bottom() + c;
            break;
        case LayoutAttribute::Width:
            width = std::max(0.0, c);
            break;
        case LayoutAttribute::Height:
            height = std::max(0.0, c);
            break;
        }
    }
    // Starting from the current frame is what lets an axis without rules keep its place and size.
    double x = current.x(), w = current.width(), y = current.y(), h = current.height();
    solveAxis(left, right, width, x, w);
    solveAxis(top, bottom, height, y, h);
    return {x, y, w, h};
}

// A frame from 0 to 1080 and an available area from 30 to 1040 give insets of 30 and 40. The clamp
// keeps a window that lies inside the area from getting negative insets.
VerticalInsets safeAreaInsets(const QRectF &windowFrame, const QRectF &availableArea)
{
    return {std::max(0.0, availableArea.top() - windowFrame.top()),
            std::max(0.0, windowFrame.bottom() - availableArea.bottom())};
}

std::optional<VerticalInsets> windowSafeAreaInsets()
{
    QWidget *window = QApplication::activeWindow();
    if (!window) {
        const auto topLevels = QApplication::topLevelWidgets();
        const auto visible = std::find_if(topLevels.begin(), topLevels.end(),
                                          [](QWidget *widget) { return widget->isVisible(); });
        window = visible == topLevels.end() ? nullptr : *visible;
    }
    if (!window)
        return std::nullopt;
    QScreen *screen = window->screen();
    // A window without a screen yields zero insets, which differs from the empty result for having
    // no window at all.
    if (!screen)
        return VerticalInsets{};
    return safeAreaInsets(window->frameGeometry(), screen->availableGeometry());
}

}  // namespace components
