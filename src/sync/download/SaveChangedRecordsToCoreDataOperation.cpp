/*
 * Runs one fetch-to-store step: main() pulls the changes from the input callback, passes them to
 * the writer, and keeps either an outcome or a failure message for the accessors, which read under
 * the same mutex.
 */
#include "sync/download/SaveChangedRecordsToCoreDataOperation.h"

#include "sync/download/DownloadedAssetFiles.h"

#include <QDebug>

namespace cloudsync {

// Fields are initialised in the header's order, so moving `m_assetFolder` below `m_writer` would
// read the folder from moved-out dependencies.
SaveChangedRecordsToCoreDataOperation::SaveChangedRecordsToCoreDataOperation(
    ServerRecordWriter::Dependencies dependencies, cloud::DatabaseScope database, std::function<FetchedChanges()> input)
    : m_assetFolder(dependencies.assetFolder), m_writer(std::move(dependencies)), m_database(database), m_input(std::move(input))
{
    setName(QStringLiteral("SaveChangedRecordsToCoreDataOperation"));
}

// False both before main() ends and after a failure.
bool SaveChangedRecordsToCoreDataOperation::succeeded() const
{
    std::lock_guard lock(m_mutex);
    return m_succeeded;
}

QString SaveChangedRecordsToCoreDataOperation::failureMessage() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

ServerRecordWriter::Outcome SaveChangedRecordsToCoreDataOperation::outcome() const
{
    std::lock_guard lock(m_mutex);
    return m_outcome;
}

void SaveChangedRecordsToCoreDataOperation::main()
{
    qInfo("SaveChangedRecordsToCoreDataOperation.main()");
    const FetchedChanges changes = m_input();
    if (changes.error) {
        // Nothing of it is saved: what it downloaded is given up (the next fetch brings it again).
        removeDownloadedAssetFiles(changes, m_assetFolder);
        std::lock_guard lock(m_mutex);
        m_failure = QStringLiteral("The fetch failed (%1): %2").arg(changes.error->code).arg(changes.error->message);
        qWarning().noquote() << m_failure;
        return;
    }
    // Runs without the mutex, so the accessors do not wait for a long save. The writer removes the
    // asset files itself, whether it saves or gives up.
    auto written = m_writer.write(m_database, changes);
    std::lock_guard lock(m_mutex);
    if (!written) {
        m_failure = written.error().message;
        qWarning().noquote() << "Saving the fetched records failed: " + m_failure;
        return;
    }
    m_outcome = written.value();
    m_succeeded = true;
}

}  // namespace cloudsync
