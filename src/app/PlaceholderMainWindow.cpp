#include "app/PlaceholderMainWindow.h"

#include <QLabel>

namespace app {

PlaceholderMainWindow::PlaceholderMainWindow(const Flavour &flavour, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(flavour.productName);
    auto *label = new QLabel(flavour.productName, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1024, 768);
}

}  // namespace app
