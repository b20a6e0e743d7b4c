#pragma once

namespace toolbars {

// The width class of the tablet toolbar: which top-row items fit.
enum class TOOLBARSTATE { Unknown, Full, Medium, Small };

// More than 685 points: full; more than 300: medium; else small.
TOOLBARSTATE toolbarStateForWidth(double width);

// Follows the toolbar's width across layout passes: `layout` answers whether the class changed, so that
// the top row is rebuilt only on a change.
class ToolbarWidthTracker {
public:
    bool layout(double width);
    TOOLBARSTATE state() const { return m_state; }

private:
    TOOLBARSTATE m_state = TOOLBARSTATE::Unknown;
};

}  // namespace toolbars
