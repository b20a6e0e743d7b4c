#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace cloud {
class ServiceTransport;
struct CloudError;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// A user's profile as the profile screen shows it: names, bio, counts, and how the viewer follows the
// user (0 following, 1 asked and waiting, 2 declined, none not following). Following goes through the
// service, which decides: a public profile is followed at once, a private one gets a request. No widget.
class CommunityProfile : public QObject {
    Q_OBJECT
public:
    static constexpr int kFollowing = 0;
    static constexpr int kRequested = 1;
    static constexpr int kDeclined = 2;

    struct Fields {
        QString userRecordName;
        QString userName;
        QString fullName;
        QString firstName;
        QString lastName;
        QString bio;
        qint64 notesCount = 0;
        qint64 followersCount = 0;
        qint64 followingsCount = 0;
        bool isPublic = true;
        QImage photo;                     // null while it loads and when the profile has none
        std::optional<int> followStatus;  // the viewer's follow of this user
        int status = 0;                   // 0 active, -1 suspended, -2 deleted (shown to administrators only)
    };

    // `viewerUserRecordName`: the signed-in user's profile record.
    CommunityProfile(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                     QString viewerUserRecordName, QObject *parent = nullptr);
    ~CommunityProfile() override;

    // Reads the user's profile and the viewer's follow of it.
    void load(const QString &userRecordName);
    // Administrators also see suspended and deleted users (with their status); others see them as gone.
    void setShowsInactive(bool shows) { m_showsInactive = shows; }
    // An administrator's change of the shown user's status (0 active, -1 suspended, -2 deleted); the
    // service checks the right. The profile is read again once it answered; `statusChanged` then.
    void saveUserStatus(int status);
    // One's own profile made public (followed at once) or private (followers ask first), the rest kept.
    void savePublic(bool isPublic);
    // Asks to follow the user; the profile is read again once the service has answered.
    void follow();
    // Ends the viewer's follow of the user; the profile (and its counts) is read again once it answered.
    void unfollow();
    // One's own profile changed: the public user name, the names, the bio, whether others follow at once
    // (public) or ask first, and the photo (none: unchanged; a null picture: removed; else sent as a
    // square JPEG before the profile names it). Read again once the service took it; `saved` then.
    void saveOwnProfile(const QString &userName, const QString &firstName, const QString &lastName, const QString &bio, bool isPublic,
                        const std::optional<QImage> &photo = std::nullopt);

    bool isLoaded() const { return m_loaded; }
    bool isBusy() const { return m_waiting > 0; }
    bool isOwnProfile() const { return m_fields.userRecordName == m_viewer; }
    // Whether the follow button is offered: not on one's own profile, not while following or waiting.
    bool canFollow() const;
    const Fields &fields() const { return m_fields; }
    // Empty while all is well; the reason when the user is gone or a request failed.
    const QString &problem() const { return m_problem; }

signals:
    void changed();
    void saved();
    // The service took a follow (or a request to follow) of the shown user, or its end (-1).
    void followed(const QString &userRecordName, int status);
    void statusChanged(const QString &userRecordName, int status);

private:
    void report(const cloud::CloudError &error);
    void changeFollow(const char *operationName);
    void done();

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_viewer;
    Fields m_fields;
    bool m_loaded = false;
    bool m_showsInactive = false;
    int m_waiting = 0;
    quint64 m_generation = 0;
    QString m_problem;
    QTemporaryDir m_assets;  // downloaded photos and the photo being sent
    std::shared_ptr<int> m_alive;
};

}  // namespace community::screens
