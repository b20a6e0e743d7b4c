/*
 * Answers the community rows' questions about the library and passes their actions on through the
 * dependencies given at construction. Lookups use the main context, while saving runs on the
 * network thread and keeps away from it.
 */
#include "mainwindow/services/CommunityLibraryAdapter.h"

#include "community/NoteLibrarySaver.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"

namespace mainwindow {

bool CommunityLibraryAdapter::hasNote(const QString &noteRecordName) const
{
    // Without a manager or a record name there is nothing to look up, so the note counts as not
    // downloaded.
    if (!m_dependencies.manager || noteRecordName.isEmpty())
        return false;
    // Uses the main thread's context, so call this on the main thread.
    return persistence::fetchObjectByRecordName<persistence::Note>(noteRecordName,
                                                                    *m_dependencies.manager->mainThreadManagedObjectContext()) != nullptr;
}

void CommunityLibraryAdapter::openNote(const QString &noteRecordName)
{
    if (m_dependencies.open)
        m_dependencies.open(noteRecordName);
}

QString CommunityLibraryAdapter::assetFolder() const
{
    return m_dependencies.assetFolder;
}

// On the network thread: reads nothing of the window.
std::optional<QString> CommunityLibraryAdapter::saveDownloadedNote(const QList<cloud::Record> &records)
{
    // A returned text is the problem to report.
    if (!m_dependencies.manager)
        return QStringLiteral("There is no library to save the note in.");
    community::NoteLibrarySaver saver(*m_dependencies.manager, m_dependencies.deviceID, m_dependencies.assetFolder);
    return saver.save(records);
}

}  // namespace mainwindow
