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
namespace persistence {
class CoreObject;
class PersistenceManager;
}

namespace mainwindow {

// The window's sharing with other people over the sync's ShareSession: "Add People" moves a note (or a
// folder with everything filed in it) of the
// user's own store into the shared store ("@S") and opens its sharing sheet, which uploads it and makes
// the share (or opens the sheet of a note already shared, as owner or participant). A sheet closed
// before its share was made, or after sharing stopped, moves the note back ("@P"), so a failed or
// cancelled share leaves it private. "Stop Sharing" stops the share the account owns and moves the note
// back, or leaves the one it joined.
class PeopleSharingAdapter : public PeopleSharingServices {
public:
    using Alert = std::function<void(const QString &title, const QString &message)>;
    PeopleSharingAdapter(cloudsync::ShareSession &session, persistence::PersistenceManager &manager, QWidget *window, Alert alert);
    ~PeopleSharingAdapter() override;

    void addPeople(const std::shared_ptr<persistence::Note> &note) override;
    void addPeopleToFolder(const std::shared_ptr<persistence::Folder> &folder) override;
    void stopSharing(const std::shared_ptr<persistence::Note> &note, std::function<void(bool ok)> done) override;
    void stopSharingFolder(const std::shared_ptr<persistence::Folder> &folder, std::function<void(bool ok)> done) override;

    // Asks for an invitation (or a public link) and accepts it; the shared note arrives with the sync
    // that follows. Failures are shown.
    void acceptInvitation();
    void acceptInvitation(const QString &invitation);

    // What the user is told when shares they joined ended (their owner stopped sharing).
    static QString sharesEndedMessage(const QStringList &titles);

    // The sheet shown last, while it is open (for tests).
    SharingSheet *openSheet() const { return m_sheet; }

private:
    // "Add People" for a note or a folder: the rules, the move into the shared store, the sheet.
    void addPeopleTo(const std::shared_ptr<persistence::CoreObject> &item, const QString &title);
    void openSheet(const QString &recordName, const QString &title, bool joined);
    void moveBackIntoCloudStore(const QString &recordName);
    // Stops the share the account owns of this root (and moves it back), or leaves the one it joined.
    void stopSharingRoot(const QString &root, std::function<void(bool ok)> done);

    cloudsync::ShareSession &m_session;
    persistence::PersistenceManager &m_manager;
    QPointer<QWidget> m_window;
    Alert m_alert;
    QPointer<SharingSheet> m_sheet;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace mainwindow
