#include "app/PlaceholderMainWindow.h"

#include <QLabel>

PlaceholderMainWindow::PlaceholderMainWindow(const Flavour &flavour, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(flavour.productName);
    auto *label = new QLabel(flavour.productName, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1024, 768);
}
