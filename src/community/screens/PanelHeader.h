#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace community::screens {

// The top line of a side-panel screen: its title (empty for none) on the left, Close on the right. The
// screen connects the returned button.
QHBoxLayout *makePanelHeader(QWidget *screen, const QString &title, QPushButton **close);

}  // namespace community::screens
