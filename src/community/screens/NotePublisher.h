#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Record.h"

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

// Publishing one library note to the community, as the upload panel drives it. The note's records
// arrive already written for the public database (the note first). First the signed-in user's earlier
// uploads of the same library note are looked up; when there is one the user chooses: replace it (the
// earlier one is deleted by the service first, so one public copy remains), add another, or cancel.
// Progress is the staging of the records; failures are told in words a person can act on.
class NotePublisher : public QObject {
    Q_OBJECT
public:
    enum class Stage {
        Idle,
        Checking,        // looking for an earlier upload
        AwaitingChoice,  // one was found: replace, add or cancel
        Replacing,       // the earlier upload is being deleted
        Publishing,
        Published,
        Failed,          // `problem()` says why; publishing may be started again
    };

    NotePublisher(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                  QString viewerUserRecordName, QObject *parent = nullptr);
    ~NotePublisher() override;

    // The signed-in user's profile, once the service has told it; until then publishing says so.
    void setViewerUserRecordName(const QString &userRecordName) { m_viewer = userRecordName; }

    // Starts publishing `records` under `description`; `originalRecordName` is the library note's own
    // record name, kept on the public copy so a later upload finds it. Ignored while busy.
    void publish(QList<cloud::Record> records, const QString &originalRecordName, const QString &description);
    // The answers while `AwaitingChoice`.
    void replaceEarlier();
    void addAnother();
    void cancel();
    // Lets go of a copy made for publishing, whose asset files were written into `assetFolder`: they
    // are removed at once, or, while this publisher still has that copy to send or to ask about, once
    // it is done with it (published, failed or its choice cancelled). Only files inside the folder go.
    void releaseCopy(const QList<cloud::Record> &records, const QString &assetFolder);

    Stage stage() const { return m_stage; }
    bool isBusy() const { return m_stage == Stage::Checking || m_stage == Stage::Replacing || m_stage == Stage::Publishing; }
    const QString &problem() const { return m_problem; }
    qsizetype recordsSaved() const { return m_saved; }
    qsizetype recordsTotal() const { return m_records.size(); }
    const QString &earlierRecordName() const { return m_earlier; }
    const QString &publishedRecordName() const { return m_published; }

signals:
    void changed();

private:
    void startPublishing();
    bool holdsCopy(const QList<cloud::Record> &records) const;
    static QString problemText(const cloud::CloudError &error);
    void fail(const QString &problem);
    void setStage(Stage stage);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_viewer;
    QList<cloud::Record> m_records;
    QString m_description;
    Stage m_stage = Stage::Idle;
    QString m_problem;
    qsizetype m_saved = 0;
    QString m_earlier;
    QString m_published;
    QString m_releasedFolder;  // the copy in hand was let go of: its files go once it is done with
    std::shared_ptr<int> m_alive;
};

inline constexpr const char *kEarlierUploadQuestion = "Note is already uploaded to Social Network, will you replace or add new one?";
inline constexpr const char *kPublishServiceAwayText = "The community service cannot be reached. Try again later.";
inline constexpr const char *kNoProfileText = "Sign in to the community with a profile first (My Profile).";
inline constexpr const char *kUploadFailedText = "Failed to upload note.";

}  // namespace community::screens
