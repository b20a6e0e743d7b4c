#include "app/StorageLocations.h"

#include <QStandardPaths>

namespace app {

StorageLocations StorageLocations::current()
{
    // foundation::UserDefaults::standard() keeps its file under this name; asking it would create
    // the folder, which --help must not do.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
            config + QLatin1String("/defaults.cbor")};
}

}  // namespace app
