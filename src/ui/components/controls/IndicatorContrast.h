#pragma once

class QAbstractButton;

namespace components {

// Keeps a check box's or radio button's indicator visible in the dark look. The platform style frames
// the indicator in the window colour darkened and fills it with the base colour, which on a dark window
// leaves an unchecked box all but invisible. In the dark look the button is given a lighter window and
// base colour for its indicator alone (its text keeps its own colours); in the light look nothing changes.
// The button follows the look as it changes; the helper is owned by the button.
void keepIndicatorVisible(QAbstractButton *button);

}  // namespace components
