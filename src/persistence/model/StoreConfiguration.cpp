/*
 * Gives the platform's writable folder for application data, asking Qt afresh each call.
 */
#include "persistence/model/StoreConfiguration.h"

#include <QStandardPaths>

namespace persistence {

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

}  // namespace persistence
