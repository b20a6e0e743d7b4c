/*
 * Opens the community's upload screen for a note, with each check ending the call early.
 */
#include "mainwindow/services/CommunityUpload.h"

namespace mainwindow {

void uploadToCommunity(const std::shared_ptr<persistence::Note> &note, CommunityServices *community,
                       const std::function<void(const QString &title, const QString &message)> &alert)
{
    if (!note || !community)
        return;
    if (!community->isSignedIn()) {
        if (alert)
            alert(QString(), QString::fromLatin1(kCommunitySignInMessage));
        return;
    }
    if (!community->hasCommunityPane())
        return;
    community->showUploadPanel();
    // Asked for only after the panel is shown, because the slot reports what it holds at this
    // moment.
    if (CommunityUploadScreen *screen = community->uploadScreen())
        screen->prepareUpload(note);
}

}  // namespace mainwindow
