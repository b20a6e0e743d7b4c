/*
 * Builds a hidden, word-wrapped message label owned by its parent; the caller places it in a
 * layout and sets its text and visibility.
 */
#include "community/screens/ServiceProblemLabel.h"

#include <QLabel>

namespace community::screens {

QLabel *makeServiceProblemLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("serviceproblem"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(8);
    // The background role is painted only with this on.
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
    label->hide();
    return label;
}

}  // namespace community::screens
