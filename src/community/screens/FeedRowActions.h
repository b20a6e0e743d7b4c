#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

class CommunityFeed;
class CommunityLibrary;

// What a feed row's buttons do, on the feed's rows: like and unlike (shown at once, then as the service
// counted it), get a note into the library or open the copy there, and the menu's "Mark as Our Favs"
// (administrators) and "Delete" (the owner or an administrator). The service decides who may do what;
// the row offers only what it would allow. No widget: the feed table asks, and shows `alertRequested`.
class FeedRowActions : public QObject {
    Q_OBJECT
public:
    FeedRowActions(CommunityFeed &feed, std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                   QObject *parent = nullptr);
    ~FeedRowActions() override;

    // The signed-in user (empty: signed out) and whether the service says they administer the community.
    void setViewer(const QString &viewerUserRecordName, bool isAdmin);
    const QString &viewer() const { return m_viewer; }
    bool isAdmin() const { return m_isAdmin; }
    void setLibrary(CommunityLibrary *library);

    void like(const QString &noteRecordName);
    // Follows the note's owner: at once for a public profile, as a request for a private one; every row
    // of that owner shows the follow's new state.
    void follow(const QString &noteRecordName);
    void getOrOpen(const QString &noteRecordName);
    bool canMarkAsOurFavs(const QString &noteRecordName) const;
    bool canDelete(const QString &noteRecordName) const;
    void markAsOurFavs(const QString &noteRecordName);
    void deleteNote(const QString &noteRecordName);

signals:
    // Something the user should be told, in an alert with one OK button.
    void alertRequested(const QString &message);
    // The viewer's follow of a user changed (0 following, 1 requested): lists of followed users read again.
    void followChanged(const QString &userRecordName, int status);

private:
    void lookUpRows(int first, int count);
    // The library note that "Open" opens for a row: a copy downloaded before (it keeps the published
    // name), or, for the viewer's own note published from this library, the note it was published
    // from; empty when the library holds neither.
    QString libraryNoteOf(const NoteShowing &row) const;
    void lookUpLike(const QString &noteRecordName);
    void lookUpFollow(const QString &ownerUserRecordName);
    void request(const QString &operation, const QJsonObject &body, std::function<void(const QJsonObject &)> done,
                 std::function<void()> failed = {});

    CommunityFeed &m_feed;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    CommunityLibrary *m_library = nullptr;
    QString m_viewer;
    bool m_isAdmin = false;
    std::shared_ptr<int> m_alive;
};

inline constexpr const char *kPleaseSignInText = "Please sign in";
inline constexpr const char *kSignInToDownloadText = "To download note, you should sign in.";
inline constexpr const char *kConfirmDeleteText = "Will you really want to delete this note? This action cannot be undone.";

}  // namespace community::screens
