/*
 * Waits for the sync to reach a final state, then deletes surplus copies of notes and folders.
 * startMonitoring() sets up two controllers on the main context, and a content change in either
 * leads to checkSync(), which removes at once, starts a polling timer or does nothing.
 * removeDuplicates() finds the groups among the controllers' objects and hands only object IDs to
 * a background context, which looks the objects up again, deletes and saves. Apart from that, a
 * download notification can bring up the update message.
 */
#include "sync/monitors/CoreDataMonitor.h"

#include "persistence/entities/CoreObject.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/monitors/RecordNameMarks.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace cloudsync {

namespace {

using Summary = SyncStateReader::Summary;

// The descending sort decides which copy survives: survivorIndex() keeps the earlier of two
// equally deep names, so the more recently updated one has to come first.
std::unique_ptr<store::FetchedResultsController> watch(const QString &entity, persistence::PersistenceManager &manager)
{
    store::FetchRequestBase request;
    request.entityName = entity;
    request.sortDescriptors = {store::SortDescriptor{QStringLiteral("lastUpdate"), false}};
    return std::make_unique<store::FetchedResultsController>(request, manager.mainThreadManagedObjectContext());
}

// The groups of one controller's objects (in its order, newest first) as object IDs.
QList<QList<store::ObjectID>> groupsOf(const store::FetchedResultsController *controller)
{
    QList<QList<store::ObjectID>> groups;
    // The controllers are null until startMonitoring() has created them, and removeDuplicates() is
    // public, so it can get here earlier.
    if (!controller)
        return groups;
    // Both lists grow in step, so a position that duplicateGroups() returns for a name also finds
    // the matching ID. Skipping an object must skip it in both.
    QList<QString> names;
    QList<store::ObjectID> ids;
    for (const auto &object : controller->fetchedObjects()) {
        auto core = std::dynamic_pointer_cast<persistence::CoreObject>(object);
        if (!core || !core->recordName())
            continue;  // a nameless object has no duplicate
        names.append(*core->recordName());
        ids.append(core->objectID());
    }
    for (const QList<int> &positions : duplicateGroups(names)) {
        QList<store::ObjectID> group;
        for (int position : positions)
            group.append(ids[position]);
        groups.append(group);
    }
    return groups;
}

}  // namespace

CoreDataMonitor::CoreDataMonitor(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

CoreDataMonitor::~CoreDataMonitor() = default;

QString CoreDataMonitor::updateMessage()
{
    return QStringLiteral("Please update Pagewright on all your devices. The new version introduces a much more "
                          "reliable shared engine for collaboration.");
}

bool CoreDataMonitor::startMonitoring(QString *error)
{
    m_folders = watch(QStringLiteral("Folder"), *m_dependencies.manager);
    if (auto fetched = m_folders->performFetch(); !fetched) {
        if (error)
            *error = QStringLiteral("fetchFolderResultController: fetch failed ") + fetched.error().message;
        m_folders.reset();
        return false;
    }
    m_folders->setDelegate(this);
    m_notes = watch(QStringLiteral("Note"), *m_dependencies.manager);
    if (auto fetched = m_notes->performFetch(); !fetched) {
        if (error)
            *error = QStringLiteral("fetchNoteResultController: fetch failed ") + fetched.error().message;
        m_notes.reset();
        return false;
    }
    m_notes->setDelegate(this);
    m_observer = foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("sharedPDFDownloadedNotification"), nullptr, nullptr, [this](const foundation::Notification &note) {
            sharedPDFDownloaded(note.userInfo.value(QStringLiteral("recordName")).toString());
        });
    // Handles duplicates that are in the store from the start; later checks come from
    // controllerDidChangeContent().
    checkSync();
    return true;
}

void CoreDataMonitor::sharedPDFDownloaded(const QString &recordName)
{
    // Arrives on the saving operation's thread; the operations run one at a time.
    if (recordName.endsWith(QLatin1String("@P")) || recordName.endsWith(QLatin1String("@S")) || m_upgradeMsgShown)
        return;
    // Set before the message is queued, so further unmarked arrivals in the meantime do not queue
    // a second one.
    m_upgradeMsgShown = true;
    // The queued call runs on the application object's thread. It captures a copy of the callback
    // instead of this, so it does not depend on the monitor when it runs.
    if (m_dependencies.showMessage)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [show = m_dependencies.showMessage] { show(updateMessage()); },
                                  Qt::QueuedConnection);
}

// With `waiting` false this is the immediate check, with true a timer tick. An Error, for example,
// is refused by the immediate check but accepted by the first tick 300 ms later, which gives a
// passing state time to change.
bool CoreDataMonitor::readyToRemove(bool waiting) const
{
    const Summary status = m_dependencies.sync->summaryStatus();
    switch (status) {
    case Summary::NoNetwork:
    case Summary::AccountNotAvailable:
        return true;
    case Summary::Succeeded:
        // Success alone is not enough, on a timer tick either: the wait goes on until the reader
        // also reports that the sync has settled.
        return m_dependencies.sync->hasSettled();
    case Summary::Error:
    case Summary::NotSyncing:
    case Summary::Unknown:
        return waiting;  // final once the wait has begun
    case Summary::NotStarted:
    case Summary::InProgress:
        return false;
    }
    return false;
}

void CoreDataMonitor::checkSync()
{
    // No timer is started in this case; the next check comes with the next content change.
    if (!m_dependencies.sync || m_dependencies.sync->summaryStatus() == Summary::NotStarted)
        return;
    if (readyToRemove(false)) {
        removeDuplicates();
        return;
    }
    if (m_timer)
        return;  // one wait at a time: its removal covers this change too
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(300);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        if (!readyToRemove(true))
            return;
        // This runs inside the timer's own timeout signal, so the timer must not be deleted
        // directly here. Releasing it also empties m_timer, so a later change can start a new
        // wait.
        m_timer.release()->deleteLater();
        removeDuplicates();
    });
    m_timer->start();
}

void CoreDataMonitor::removeDuplicates()
{
    // Notes and folders are grouped separately, so a note and a folder with the same base name are
    // never taken for duplicates of each other.
    QList<QList<store::ObjectID>> groups = groupsOf(m_notes.get());
    groups += groupsOf(m_folders.get());
    if (groups.isEmpty())
        return;
    persistence::PersistenceManager &manager = *m_dependencies.manager;
    auto context = manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(true);
    const auto pdfCanBeMade = m_dependencies.pdfCanBeMade;
    // Managed objects belong to their context, so the block takes IDs and not the main context's
    // objects. It also holds the context's shared pointer, which keeps the context alive until the
    // work is done.
    context->perform([&manager, context, groups, pdfCanBeMade] {
        for (const QList<store::ObjectID> &ids : groups) {
            QList<std::shared_ptr<persistence::CoreObject>> objects;
            QList<QString> names;
            for (const store::ObjectID &id : ids) {
                auto object = std::dynamic_pointer_cast<persistence::CoreObject>(context->objectWithID(id));
                // The groups were formed before this block ran, so an object may be gone by now.
                // The survivor is therefore chosen from what is left, with names read afresh.
                if (!object || object->isDeleted())
                    continue;
                objects.append(object);
                names.append(object->recordName().value_or(QString()));
            }
            // For "A", "A@P" and "A@P@S" the depths are none, 2 and 3, so index 2 stays and the
            // other two are deleted.
            if (const auto survivor = survivorIndex(names)) {
                for (int i = 0; i < objects.size(); ++i) {
                    if (i != *survivor)
                        context->deleteObject(objects[i]);
                }
                continue;
            }
            // No name in this group has a mark, so nothing tells which object is the copy. Folders
            // are all kept, as are notes when no pdfCanBeMade callback was given.
            for (const auto &object : objects) {
                auto note = std::dynamic_pointer_cast<persistence::Note>(object);
                if (note && pdfCanBeMade && !pdfCanBeMade(*note))
                    context->deleteObject(object);
            }
        }
        if (!context->hasChanges())
            return;
        qInfo("CoreDataMonitor duplicated pdfs are deleted.");
        manager.saveBackgroundManagedObjectContext(context, false);
    });
}

}  // namespace cloudsync
