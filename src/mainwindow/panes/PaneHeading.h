#pragma once

#include "mainwindow/panes/UncoveredPart.h"
#include "toolbars/toolbar/views/ElidingLabel.h"

#include <optional>

namespace mainwindow {

// A pane's heading: cut short with an ellipsis to the room its row leaves it, and where a pane above
// covers the pane in part, to the part of it that shows, not mid-letter under the pane above.
class PaneHeading final : public toolbars::ElidingLabel {
    Q_OBJECT
public:
    explicit PaneHeading(QWidget *parent = nullptr);

    // How much of `pane`, an ancestor of the heading, shows from its left edge (none: all of it).
    void setUncoveredWidth(const QWidget *pane, std::optional<double> width);

protected:
    qreal textRoom() const override;

private:
    UncoveredPart m_uncovered;
};

}  // namespace mainwindow
