#pragma once

#include "platform/cloud/Record.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// One item of the users strip: whom it opens, its caption, the picture of the user's newest note (or
// of the chosen note) and the user's photo. A null picture is drawn as a placeholder, a null photo as
// the user's initials.
struct UserPageItem {
    enum class Kind { Home, OwnShares, Followed, EditorsChoice };
    Kind kind = Kind::Followed;
    QString recordName;  // the user whose page the item opens
    QString title;
    QImage icon;
    QImage avatar;
    QString userName;  // whose initials stand in for a missing photo

    friend bool operator==(const UserPageItem &a, const UserPageItem &b)
    {
        return a.kind == b.kind && a.recordName == b.recordName && a.title == b.title;
    }
};

// What the users strip shows, left to right: Home, the signed-in user's own notes ("Your Shares"), up
// to five users they follow, then up to five editors' choices (each opening its author); and how many
// follow requests wait for an answer. Every list is read again by `reloadUsers`; answers of an older
// reload are dropped. No widget.
class UserStrip : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostFollowed = 5;
    static constexpr int kMostEditorsChoices = 5;
    static constexpr int kIconWidth = 180;

    UserStrip(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QString viewerUserRecordName,
              QObject *parent = nullptr);
    ~UserStrip() override;

    const QString &viewer() const { return m_viewer; }
    // The signed-in user's photo for "Your Shares" as the sign-in knows it; the strip reads the
    // profile's own at every reload too.
    void setOwnPhoto(const QImage &photo);
    const QImage &ownPhoto() const { return m_ownPhoto; }
    const QString &ownUserName() const { return m_ownUserName; }
    void reloadUsers();
    void refreshRequestsCount();

    const QList<UserPageItem> &users() const { return m_users; }
    const QList<UserPageItem> &editorsChoice() const { return m_editorsChoice; }
    int itemCount() const { return int(m_users.size() + m_editorsChoice.size()); }
    const UserPageItem *itemAt(int index) const;
    // The user whose page an item opens: empty for Home (the community's latest notes).
    QString recordNameToOpen(int index) const;
    // None until the service answered (or when it could not).
    const std::optional<int> &requestsCount() const { return m_requestsCount; }
    // Whether every list of the last reload has been answered (with pictures looked up).
    bool isSettled() const { return m_waiting == 0; }

signals:
    void changed();
    void requestsCountChanged();

private:
    void fetchOwnCard(quint64 generation);
    void fetchFollowed(quint64 generation);
    void fetchEditorsChoice(quint64 generation);
    void fetchNewestNoteIcon(quint64 generation, const QString &userRecordName);
    void fetchIcon(quint64 generation, const cloud::Record &note, std::function<void(const QImage &)> apply);
    void done(quint64 generation);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_viewer;
    QImage m_ownPhoto;
    QString m_ownUserName;
    QList<UserPageItem> m_users;
    QList<UserPageItem> m_editorsChoice;
    std::optional<int> m_requestsCount;
    quint64 m_generation = 0;
    int m_waiting = 0;
    QTemporaryDir m_assets;
    std::shared_ptr<int> m_alive;
};

}  // namespace community::screens
