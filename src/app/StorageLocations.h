#pragma once

#include <QString>

namespace app {

// Where the running flavour keeps its files, for people to read (the help text). Works before any
// application object exists, once the organisation and application names are set, and creates nothing.
struct StorageLocations {
    QString data;          // the stores and documents: QStandardPaths::AppDataLocation
    QString caches;        // QStandardPaths::CacheLocation
    QString settingsFile;  // the standard user defaults file in QStandardPaths::AppConfigLocation

    static StorageLocations current();
};

}  // namespace app
