#pragma once

#include "community/screens/NoteShowing.h"
#include "platform/cloud/CloudError.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// The list of the community feed: published notes, newest first, a page at a time, each row filled
// with its owner's profile and its first page's thumbnail as they arrive. No widget: the feed table
// shows it and tests drive it headless.
//
// While the service cannot be reached the feed says so (`serviceProblem`) and asks again every
// `retryInterval`, for the page that failed and for every row still waiting; the problem clears at
// the first answer. Other refusals are shown once and not repeated.
//
// Everything here runs on the thread the feed lives on (the main thread); the service's answers are
// brought back to it.
class CommunityFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    static constexpr int kThumbnailWidth = 480;

    CommunityFeed(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                  QObject *parent = nullptr);
    ~CommunityFeed() override;

    // What the list holds, from the next `start`: the latest notes, editors' choices, one user's notes
    // (a user's page) or the notes of one tag (a tag's page), each newest first; or one note alone (a
    // note found in the search), nothing when it is no longer public.
    enum class Source { latest, editorsChoice, userNotes, tagNotes, oneNote };
    void setEditorsChoiceOnly(bool only) { m_source = only ? Source::editorsChoice : Source::latest; }
    void setUserNotes(const QString &userRecordName);
    void setTagNotes(const QString &tag);
    void setOneNote(const QString &noteRecordName);
    Source source() const { return m_source; }
    void setRetryInterval(int milliseconds) { m_retry.setInterval(milliseconds); }

    // Drops the rows and reads the first page again. Answers of the earlier list are dropped.
    void start();
    // Reads the next page; nothing while a page is being read, after the last page or before `start`.
    void loadNextPage();

    const std::shared_ptr<cloud::ServiceTransport> &transport() const { return m_transport; }
    // A note's comment count as the service gave it after a comment; its rows show it.
    void setCommentsCount(const QString &noteRecordName, qint64 count);
    // Changes the row of a note (nothing when the list has none) and tells its table.
    void updateRow(const QString &noteRecordName, const std::function<void(NoteShowing &)> &change);
    // Draws a page of a note for its row's slider (the first page is drawn with the row); the row
    // changes once it is there. Nothing for a page asked for already.
    void requestPageImage(const QString &noteRecordName, int page);
    // Changes every row of one owner's notes and tells the table of each.
    void updateRowsOfOwner(const QString &ownerUserRecordName, const std::function<void(NoteShowing &)> &change);
    // Takes a note's row out of the list (a deleted note).
    void removeNote(const QString &noteRecordName);
    const NoteShowing *note(const QString &noteRecordName) const;
    const QList<NoteShowing> &notes() const { return m_notes; }
    bool isFetching() const { return m_fetching; }
    bool hasStarted() const { return m_started; }
    bool hasMorePages() const { return m_started && !m_atEnd; }
    // Empty while the service answers.
    const QString &serviceProblem() const { return m_problem; }

signals:
    void listReset();
    void rowsAppended(int first, int count);
    void rowChanged(int index);
    void rowRemoved(int index);
    void serviceProblemChanged();
    // A page's reading began or ended.
    void fetchingChanged();

private:
    void fetchPage();
    void fetchQueryPage();
    void fetchNotesNamed(const QStringList &noteRecordNames, const QString &cursor);
    // A page read: its notes become rows (each once); a page whose notes are all gone reads the next.
    void pageArrived(const QList<cloud::Record> &records, const QString &cursor, const std::optional<cloud::CloudError> &error);
    void fillRow(const QString &noteRecordName);
    void fetchOwners(const QStringList &ownerRecordNames);
    void fetchThumbnail(const QString &noteRecordName);
    void applyOwner(const QString &ownerRecordName, const std::optional<cloud::Record> &profile, const QImage &photo);
    void applyThumbnail(const QString &noteRecordName, const QImage &image);
    void failed(const cloud::CloudError &error);
    void answered();
    void retry();
    int indexOf(const QString &noteRecordName) const;
    // Runs `work` on the main thread while the feed lives and the list it was asked for is still the
    // current one. Called from the network thread, so it reads nothing of the feed there.
    static void postBack(const std::weak_ptr<int> &alive, CommunityFeed *feed, quint64 generation, std::function<void()> work);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_assetFolder;

    Source m_source = Source::latest;
    QString m_pageOf;  // the user or the tag of a page's list, or the one note
    bool m_started = false;
    bool m_fetching = false;
    bool m_atEnd = false;
    bool m_pageFailed = false;
    QString m_cursor;
    quint64 m_generation = 0;
    QList<NoteShowing> m_notes;
    QSet<QString> m_ownersWaiting;      // profiles whose look-up failed while the service was away
    QSet<QString> m_thumbnailsWaiting;  // notes whose thumbnail look-up failed likewise
    QSet<QPair<QString, int>> m_pagesAsked;  // pages of the slider on their way or drawn
    QString m_problem;
    QTimer m_retry;
    std::shared_ptr<int> m_alive;  // answers arriving after the feed is gone see it expired
};

}  // namespace community::screens
