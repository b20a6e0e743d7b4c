#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace persistence {
class Folder;
class Note;
}

namespace mainwindow {

// What the window needs of sharing a document with other people (`addPeople`, `stopSharing`).
// `PeopleSharingAdapter` (mainwindow/sharing) implements it over the sync's ShareSession; the sync
// cannot implement it, being below the window. A window without one offers neither "Add People" nor
// "Stop Sharing".
class PeopleSharingServices {
public:
    virtual ~PeopleSharingServices() = default;
    // Checks the sharing rules (owner only, nothing shared inside or above, an account), reports a broken
    // rule itself, and otherwise starts sharing the note with other people.
    virtual void addPeople(const std::shared_ptr<persistence::Note> &note) = 0;
    // The same for a folder and everything filed in it (a service that shares notes only ignores it).
    virtual void addPeopleToFolder(const std::shared_ptr<persistence::Folder> &folder) { (void)folder; }
    // Stops sharing the note (a share joined from another user is left); `done` gets whether it worked,
    // on the main thread.
    virtual void stopSharing(const std::shared_ptr<persistence::Note> &note, std::function<void(bool ok)> done) = 0;
    // The same for a shared folder (a service that shares notes only has nothing to stop).
    virtual void stopSharingFolder(const std::shared_ptr<persistence::Folder> &folder, std::function<void(bool ok)> done)
    {
        (void)folder;
        done(true);
    }
};

inline constexpr const char *kStopSharingFailedMessage = "Stop Sharing failed.";

// `stopSharing`: hands the note to the service and, when that fails, shows the alert (empty title,
// "Stop Sharing failed."). Without a service or a note nothing happens.
void stopSharing(const std::shared_ptr<persistence::Note> &note, PeopleSharingServices *sharing,
                 const std::function<void(const QString &title, const QString &message)> &alert);
void stopSharingFolder(const std::shared_ptr<persistence::Folder> &folder, PeopleSharingServices *sharing,
                       const std::function<void(const QString &title, const QString &message)> &alert);

}  // namespace mainwindow
