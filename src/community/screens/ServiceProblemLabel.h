#pragma once

class QLabel;
class QWidget;

namespace community::screens {

// The line a screen shows over its lists while a request fails (ServiceProblem's texts): wrapped,
// centred, in the tool-tip colours of the palette, so it reads in both looks. Hidden until needed.
QLabel *makeServiceProblemLabel(QWidget *parent);

}  // namespace community::screens
