#pragma once

#include "community/screens/CommunityLibrary.h"

#include <functional>

namespace persistence {
class PersistenceManager;
}

namespace mainwindow {

// The library as the community's rows see it: a published note downloaded before is found by its
// record name in the main context and opened like any library document; a download is written by the
// community's saver (new objects of the user's own, in the "Shared" store).
class CommunityLibraryAdapter final : public community::screens::CommunityLibrary {
public:
    struct Dependencies {
        persistence::PersistenceManager *manager = nullptr;
        QString deviceID;     // of the store the downloads go into
        QString assetFolder;  // where a download's asset files wait for the save
        std::function<void(const QString &noteRecordName)> open;
    };

    explicit CommunityLibraryAdapter(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

    bool hasNote(const QString &noteRecordName) const override;
    void openNote(const QString &noteRecordName) override;
    QString assetFolder() const override;
    std::optional<QString> saveDownloadedNote(const QList<cloud::Record> &records) override;

private:
    Dependencies m_dependencies;
};

}  // namespace mainwindow
