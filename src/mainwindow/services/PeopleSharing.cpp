/*
 * Passes stop requests for notes and folders to the sharing service, both with the same
 * completion, which alerts on failure and stays silent on success.
 */
#include "mainwindow/services/PeopleSharing.h"

namespace mainwindow {

namespace {

std::function<void(bool)> alertOnFailure(const std::function<void(const QString &title, const QString &message)> &alert)
{
    // The alert is captured by copy, so the completion stays valid if the service calls it after
    // the caller has returned.
    return [alert](bool ok) {
        if (!ok && alert)
            alert(QString(), QString::fromLatin1(kStopSharingFailedMessage));
    };
}

}  // namespace

void stopSharing(const std::shared_ptr<persistence::Note> &note, PeopleSharingServices *sharing,
                 const std::function<void(const QString &title, const QString &message)> &alert)
{
    if (note && sharing)
        sharing->stopSharing(note, alertOnFailure(alert));
}

void stopSharingFolder(const std::shared_ptr<persistence::Folder> &folder, PeopleSharingServices *sharing,
                       const std::function<void(const QString &title, const QString &message)> &alert)
{
    if (folder && sharing)
        sharing->stopSharingFolder(folder, alertOnFailure(alert));
}

}  // namespace mainwindow
