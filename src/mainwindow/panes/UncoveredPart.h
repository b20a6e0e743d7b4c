#pragma once

#include <optional>

class QWidget;

namespace mainwindow {

// The part of a pane the panes above it leave showing, from its left edge (PaneStack::uncoveredWidth),
// as a widget inside the pane sees it: where a list's rows end so that their text is cut short where
// it can be read, not under the pane above.
class UncoveredPart {
public:
    // Nothing set: all of the pane shows.
    bool set(const QWidget *pane, std::optional<double> width);
    // The right edge of what shows of `widget` (inside the pane), in its own coordinates: at most its
    // last column of pixels.
    int shownRight(const QWidget &widget) const;

private:
    const QWidget *m_pane = nullptr;
    std::optional<double> m_width;
};

}  // namespace mainwindow
