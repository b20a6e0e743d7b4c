#pragma once

#include <QToolButton>

namespace components {

// A tool button with a text whose menu opens when it is pressed (InstantPopup or DelayedPopup). The
// platform style draws the menu's arrow in the button's bottom corner, inside the room it gives the
// text, so a text that fills the button loses its last letter under the arrow. This button keeps that
// corner for the arrow: its size hint is wider by the arrow's room, and its text is drawn beside it.
// A button whose menu has its own part (MenuButtonPopup), or without a menu, is a plain tool button.
class MenuToolButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;

    // Wider by the arrow's room (the minimum size hint of a tool button is its size hint).
    QSize sizeHint() const override;

    // The width kept for the menu's arrow beside the text: 0 when the style draws no arrow over it.
    int arrowRoom() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int arrowRoom(const QStyleOptionToolButton &option) const;
};

}  // namespace components
