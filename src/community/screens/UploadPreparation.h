#pragma once

#include "community/PublicNoteRecords.h"
#include "platform/store/ObjectID.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace foundation {
class ScheduledWork;
}
namespace persistence {
class PersistenceManager;
}

namespace community::screens {

// A library note made ready for publishing: its public copy written as records, with the picture of its
// first page as its owner sees it in the note's record. A note of many pages takes a while, so the work
// runs on a worker, which reads the library through contexts of its own (the library is not changed).
// Returns none when the note cannot be read or the watch stopped it.
std::optional<PublicNoteCopy> preparedPublicCopy(persistence::PersistenceManager &manager, const store::ObjectID &note,
                                                 const QString &deviceID, const QString &assetFolder,
                                                 const PublicCopyWatch &watch = {});

// One preparation as the upload screen follows it: started on a worker of the shared scheduler, its
// progress and outcome read on the main thread, which hears of changes through `changed`. Cancelling, or
// destroying it, stops the work at its next record and drops what it made.
class UploadPreparation : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Preparing, Prepared, Failed, Cancelled };

    // `title` is shown while the note is prepared (the copy's own comes with it).
    UploadPreparation(std::shared_ptr<persistence::PersistenceManager> manager, const store::ObjectID &note, QString title,
                      QString deviceID, QString assetFolder, QObject *parent = nullptr);
    ~UploadPreparation() override;

    void start();
    void cancel();

    State state() const { return m_state; }
    const QString &title() const { return m_title; }
    // The records written of all; 0 of 0 while the note is copied, and all of them while its first page
    // is drawn.
    qsizetype written() const { return m_written; }
    qsizetype total() const { return m_total; }
    // Once Prepared.
    const PublicNoteCopy &copy() const { return m_copy; }
    // Where the copy's asset files are written.
    const QString &assetFolder() const { return m_assetFolder; }
    // Once Failed: why, in words for the user.
    const QString &problem() const { return m_problem; }

signals:
    void changed();

private:
    struct Progress;
    void finish(std::optional<PublicNoteCopy> copy);

    std::shared_ptr<persistence::PersistenceManager> m_manager;
    store::ObjectID m_note;
    QString m_title;
    QString m_deviceID;
    QString m_assetFolder;
    State m_state = State::Ready;
    qsizetype m_written = 0;
    qsizetype m_total = 0;
    PublicNoteCopy m_copy;
    QString m_problem;
    std::shared_ptr<Progress> m_progress;
    std::shared_ptr<foundation::ScheduledWork> m_work;
    std::shared_ptr<int> m_alive;
};

inline constexpr const char *kNoteNotPreparedText = "This note could not be prepared for publishing.";

}  // namespace community::screens
