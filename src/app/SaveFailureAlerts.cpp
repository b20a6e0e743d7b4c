#include "app/SaveFailureAlerts.h"

#include "persistence/Alerts.h"

#include <QApplication>

namespace app {

void SaveFailureAlerts::presentSaveFailure(const persistence::PersistenceError &error)
{
    persistence::showAlert(QApplication::activeWindow(), QStringLiteral("Could not save changes"),
                           error.message);
}

}  // namespace app
