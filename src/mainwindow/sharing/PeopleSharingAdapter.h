#pragma once

#include "mainwindow/services/PeopleSharing.h"
#include "mainwindow/sharing/SharingSheet.h"

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace cloudsync {
class ShareSession;
}

namespace mainwindow {

// The window's sharing with other people over the sync's ShareSession: "Add People" opens the sharing
// sheet of the note (as its owner, or as a participant of a note shared with this account); "Stop
// Sharing" stops the share the account owns, or leaves the one it joined.
class PeopleSharingAdapter : public PeopleSharingServices {
public:
    using Alert = std::function<void(const QString &title, const QString &message)>;
    PeopleSharingAdapter(cloudsync::ShareSession &session, QWidget *window, Alert alert);
    ~PeopleSharingAdapter() override;

    void addPeople(const std::shared_ptr<persistence::Note> &note) override;
    void stopSharing(const std::shared_ptr<persistence::Note> &note, std::function<void(bool ok)> done) override;

    // Asks for an invitation (or a public link) and accepts it; the shared note arrives with the sync
    // that follows. Failures are shown.
    void acceptInvitation();
    void acceptInvitation(const QString &invitation);

    // The sheet shown last, while it is open (for tests).
    SharingSheet *openSheet() const { return m_sheet; }

private:
    cloudsync::ShareSession &m_session;
    QPointer<QWidget> m_window;
    Alert m_alert;
    QPointer<SharingSheet> m_sheet;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace mainwindow
