/*
 * Takes one upload through its stages: publish() looks for an earlier upload, then goes straight
 * on or stops at AwaitingChoice, from where replaceEarlier(), addAnother() or cancel() leads on.
 * Each operation's answer hops to the main thread and moves the stage through setStage(), which
 * emits changed() and clears away a released copy's files. The stage is also the guard: publish()
 * is ignored while busy or awaiting a choice, and the choice methods do nothing in another stage.
 */
#include "community/screens/NotePublisher.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/PublishNoteOperation.h"
#include "community/PublicNoteRecords.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

namespace community::screens {

NotePublisher::NotePublisher(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                             QString viewerUserRecordName, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_viewer(std::move(viewerUserRecordName)),
      m_alive(std::make_shared<int>(0))
{
}

NotePublisher::~NotePublisher() = default;

void NotePublisher::publish(QList<cloud::Record> records, const QString &originalRecordName, const QString &description)
{
    // AwaitingChoice does not count as busy, so it is tested apart: new records now would replace
    // the copy the user is being asked about. The empty test is what allows first() below.
    if (isBusy() || m_stage == Stage::AwaitingChoice || records.isEmpty())
        return;
    m_records = std::move(records);
    m_records.first().setValue(QStringLiteral("snoriginalrecordname"), cloud::RecordScalar{originalRecordName});
    m_description = description;
    m_problem.clear();
    m_earlier.clear();
    m_published.clear();
    m_saved = 0;
    // Tested after the reset, so a refused attempt does not show the counts and record names of
    // the one before.
    if (m_viewer.isEmpty())
        return fail(QString::fromLatin1(kNoProfileText));
    // Without a library record name there is nothing to match earlier uploads by, so the look-up
    // is skipped.
    if (originalRecordName.isEmpty()) {
        startPublishing();
        return;
    }
    setStage(Stage::Checking);
    const std::weak_ptr<int> alive = m_alive;
    auto found = std::make_shared<QString>();
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public,
                                                         queries::uploadsOf(m_viewer, originalRecordName));
    query->recordFetchedBlock = [found](const cloud::Record &record) {
        // Only the first record delivered is kept; it is the one replaceEarlier() deletes.
        if (found->isEmpty())
            *found = record.recordID().recordName;
    };
    query->queryCompletionBlock = [this, alive, found](const std::optional<QString> &, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, found, error] {
            if (error)
                return fail(problemText(*error));
            if (found->isEmpty())
                return startPublishing();
            m_earlier = *found;
            setStage(Stage::AwaitingChoice);
        });
    };
    m_queue.addOperation(query);
}

void NotePublisher::replaceEarlier()
{
    if (m_stage != Stage::AwaitingChoice)
        return;
    setStage(Stage::Replacing);
    const std::weak_ptr<int> alive = m_alive;
    // The service deletes only what the caller published, and lowers the count it raised.
    auto remove = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operations::kDeleteNote),
                                                              QJsonObject{{QStringLiteral("noteRecordName"), m_earlier}});
    remove->completionBlock = [this, alive](const QJsonObject &, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, error] {
            // Publishing starts only once the deletion has succeeded; after an error the earlier
            // upload is not joined by a second one.
            if (error)
                return fail(problemText(*error));
            startPublishing();
        });
    };
    m_queue.addOperation(remove);
}

void NotePublisher::addAnother()
{
    if (m_stage == Stage::AwaitingChoice)
        startPublishing();
}

void NotePublisher::cancel()
{
    if (m_stage == Stage::AwaitingChoice)
        setStage(Stage::Idle);
}

void NotePublisher::startPublishing()
{
    m_saved = 0;
    setStage(Stage::Publishing);
    const std::weak_ptr<int> alive = m_alive;
    auto publish = std::make_shared<PublishNoteOperation>(m_transport, m_records, m_description);
    publish->progressBlock = [this, alive](qsizetype saved, qsizetype) {
        onMainThread(alive, [this, saved] {
            // Progress and completion hop through the same event queue, so a count posted before
            // the completion is also applied before it.
            m_saved = saved;
            emit changed();
        });
    };
    publish->publishCompletionBlock = [this, alive](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, answer, error] {
            if (error)
                return fail(QLatin1String(kUploadFailedText) + QLatin1Char(' ') + problemText(*error));
            m_published = answer.value(QLatin1String("noteRecordName")).toString();
            // Set to the full count, so recordsSaved() equals recordsTotal() at Published whatever
            // the last progress said.
            m_saved = m_records.size();
            setStage(Stage::Published);
        });
    };
    m_queue.addOperation(publish);
}

// Publishing is not retried on its own: the user presses Publish again.
QString NotePublisher::problemText(const cloud::CloudError &error)
{
    return isServiceAway(error) ? QString::fromLatin1(kPublishServiceAwayText) : serviceProblemText(error);
}

void NotePublisher::fail(const QString &problem)
{
    m_problem = problem;
    setStage(Stage::Failed);
}

bool NotePublisher::holdsCopy(const QList<cloud::Record> &records) const
{
    // m_records stays filled after Published, Failed or a cancel, so the stage must tell whether
    // the copy is still needed. Two copies count as the same when their first records, the notes,
    // have the same ID.
    return (isBusy() || m_stage == Stage::AwaitingChoice) && !m_records.isEmpty() && !records.isEmpty() &&
           m_records.first().recordID() == records.first().recordID();
}

void NotePublisher::releaseCopy(const QList<cloud::Record> &records, const QString &assetFolder)
{
    // The asset fields point at files in the folder, so these must stay while the records may
    // still be sent. Then only the folder is remembered, and setStage() removes the files later.
    if (holdsCopy(records))
        m_releasedFolder = assetFolder;
    else
        removePublicCopyFiles(records, assetFolder);
}

void NotePublisher::setStage(Stage stage)
{
    // Must come before the test below, as isBusy() reads it. Replacing to Publishing keeps a
    // released folder; Publishing to Published or Failed lets it go. The exchange empties
    // m_releasedFolder, so the removal happens once.
    m_stage = stage;
    // Done with a copy let go of meanwhile: the service has all it needs of it, or it is not sent.
    if (!m_releasedFolder.isEmpty() && !isBusy() && m_stage != Stage::AwaitingChoice)
        removePublicCopyFiles(m_records, std::exchange(m_releasedFolder, QString()));
    emit changed();
}

}  // namespace community::screens
