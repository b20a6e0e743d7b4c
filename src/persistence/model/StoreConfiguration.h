#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace persistence {

// The three configurations of the model, each one SQLite file in the data folder.
inline constexpr const char *kCloudConfiguration = "Cloud";    // the user's own documents
inline constexpr const char *kSharedConfiguration = "Shared";  // shares, uploaded by our own pipeline
inline constexpr const char *kLocalConfiguration = "Local";    // never synchronised

struct StoreFile {
    const char *configuration;
    const char *fileName;
};

// In the order the stores are opened: Cloud, Shared, Local.
inline constexpr std::array<StoreFile, 3> kStoreFiles{{
    {kCloudConfiguration, "cloud.sqlite"},
    {kSharedConfiguration, "shared.sqlite"},
    {kLocalConfiguration, "local.sqlite"},
}};

// The application data folder (QStandardPaths::AppDataLocation), where the store files live.
QString defaultDataFolder();

}  // namespace persistence
