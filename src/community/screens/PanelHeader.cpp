/*
 * Builds a panel's top row and hands back the layout, which the caller places in the screen, and
 * the button through `close`, which must not be null.
 */
#include "community/screens/PanelHeader.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace community::screens {

QHBoxLayout *makePanelHeader(QWidget *screen, const QString &title, QPushButton **close)
{
    auto *top = new QHBoxLayout;
    if (!title.isEmpty()) {
        auto *label = new QLabel(title, screen);
        QFont big = label->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.3);
        label->setFont(big);
        top->addWidget(label);
    }
    // Takes the free width, so Close stays on the right without a title too.
    top->addStretch(1);
    *close = new QPushButton(QCoreApplication::translate("community", "Close"), screen);
    (*close)->setFlat(true);
    top->addWidget(*close);
    return top;
}

}  // namespace community::screens
