#include "mainwindow/services/PeopleSharing.h"

namespace mainwindow {

void stopSharing(const std::shared_ptr<persistence::Note> &note, PeopleSharingServices *sharing,
                 const std::function<void(const QString &title, const QString &message)> &alert)
{
    if (!note || !sharing)
        return;
    sharing->stopSharing(note, [alert](bool ok) {
        if (!ok && alert)
            alert(QString(), QString::fromLatin1(kStopSharingFailedMessage));
    });
}

}  // namespace mainwindow
