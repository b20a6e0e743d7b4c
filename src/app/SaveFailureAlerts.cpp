/*
 * Shows the error's own message under a fixed title, over whichever window is active at that
 * moment.
 */
#include "app/SaveFailureAlerts.h"

#include "ui/components/alerts/Alerts.h"

#include <QApplication>

namespace app {

void SaveFailureAlerts::presentSaveFailure(const persistence::PersistenceError &error)
{
    components::showAlert(QApplication::activeWindow(), QStringLiteral("Could not save changes"),
                           error.message);
}

}  // namespace app
