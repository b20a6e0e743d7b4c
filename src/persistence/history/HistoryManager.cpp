#include "persistence/history/HistoryManager.h"

#include "persistence/PointListStrings.h"
#include "persistence/ValueArchives.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/EntityData.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryApplier.h"
#include "persistence/history/HistoryRowFormat.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QElapsedTimer>

namespace persistence {

// Captures, for a running edit recording, the state each object had before the recording changed it.
class HistoryManager::Capture : public RecordingCapture {
public:
    explicit Capture(HistoryManager &manager) : m_manager(manager) {}

    void capture(const QString &noteRecordName, const std::shared_ptr<store::ManagedObject> &object,
                 const QString &action) override
    {
        std::lock_guard lock(m_manager.m_mutex);
        if (!m_manager.m_isRecording || m_manager.m_isRecordingNote != noteRecordName)
            return;
        const QString name = object->value(QStringLiteral("recordName")).toString();
        static const QStringList captured{QStringLiteral("Annotation."), QStringLiteral("TBlock."),
                                          QStringLiteral("TColumn."), QStringLiteral("TParagraph."),
                                          QStringLiteral("PDFSlice.")};
        const bool isGroup = name.startsWith(QLatin1String("AnnotationGroup.")) &&
                             object->value(QStringLiteral("isGroup")).toBool();
        if (!isGroup && !std::any_of(captured.begin(), captured.end(), [&](const QString &p) { return name.startsWith(p); }))
            return;
        if (m_manager.m_addedannots.contains(name))
            return;
        m_manager.m_addedannots << name;
        if (action == QLatin1String("insert"))
            return;
        m_manager.m_updatedannots << name;
        m_manager.m_updateddata << toData(*object, true, true);
        if (!name.startsWith(QLatin1String("Annotation.")) && !name.startsWith(QLatin1String("TParagraph.")))
            return;
        const std::shared_ptr<store::ManagedObject> parent = object->related(QStringLiteral("parent"));
        const QString parentName = parent ? parent->value(QStringLiteral("recordName")).toString() : QString();
        if (!parent || parentName.isEmpty() || m_manager.m_addedannots.contains(parentName))
            return;
        m_manager.m_addedannots << parentName;
        m_manager.m_updatedannots << parentName;
        m_manager.m_updateddata << toData(*parent, true, false);
    }

private:
    HistoryManager &m_manager;
};

std::shared_ptr<store::ManagedObjectContext> HistoryManager::setUpHistoryContext()
{
    if (!m_historyContext && m_manager) {
        m_historyContext = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                               m_manager->privateObjectContext());
        m_historyContext->setAutomaticallyMergesChangesFromParent(true);
    }
    return m_historyContext;
}

void HistoryManager::addHistories(store::ManagedObjectContext &context, const std::optional<QDateTime> &date,
                                  const std::optional<ViewState> &viewState)
{
    QElapsedTimer timer;
    timer.start();
    if (context.hasChanges()) {
        Capture capture(*this);
        writeHistoryRows(context, recordChanges(context, &capture), date, viewState);
    }
    qInfo().noquote() << QStringLiteral("addHistories ") + QString::number(timer.nsecsElapsed() / 1e9, 'f', 6);
}

QDateTime HistoryManager::nextAdded()
{
    std::lock_guard lock(m_mutex);
    m_lastAdded = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastAdded + 1);
    return QDateTime::fromMSecsSinceEpoch(m_lastAdded, Qt::UTC);
}

std::shared_ptr<History> HistoryManager::newRow(const QString &noteRecordName, store::ManagedObjectContext &context,
                                                const std::optional<QDateTime> &date,
                                                const std::optional<ViewState> &viewState)
{
    auto note = std::dynamic_pointer_cast<Note>(fetchObjectByRecordName(QStringLiteral("Note"), noteRecordName, context));
    if (!note || !m_manager)
        return nullptr;
    EntityFactories &factories = m_manager->factories();
    std::shared_ptr<History> row = factories.createHistory(factories.availableHistoryGroup(note, context, false), context, false);
    const QDateTime added = date.value_or(nextAdded());
    row->setAdded(added);
    row->setLastUpdate(added);
    if (viewState && viewState->contentOffset) {
        row->setScrollpos(pointListString({*viewState->contentOffset}));
        row->setZoomscale(float(viewState->zoomScale.value_or(1)));
        row->setScrollpageidx(0);
    }
    return row;
}

void HistoryManager::writeHistoryRows(store::ManagedObjectContext &context,
                                      const QList<QPair<QString, NoteChanges>> &rows,
                                      const std::optional<QDateTime> &date, const std::optional<ViewState> &viewState)
{
    const QString separator = QString::fromLatin1(kEntrySeparator);
    for (const auto &[noteRecordName, changes] : rows) {
        std::shared_ptr<History> row = newRow(noteRecordName, context, date, viewState);
        if (!row)
            continue;
        row->setActions(changes.actions.join(separator));
        row->setRecordnames(changes.recordnames.join(separator));
        row->setKeys(changes.keys.join(separator));
        row->setPrevdatas(archiveDataArray(changes.prevdatas));
        row->setCurdatas(archiveDataArray(changes.curdatas));
    }
}

HistoryManager::Targets HistoryManager::undoRedoTargets(const QString &noteRecordName,
                                                        store::ManagedObjectContext &context)
{
    store::FetchRequestBase request;
    request.entityName = QStringLiteral("History");
    request.predicate = predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteRecordName});
    request.propertiesToFetch = {QStringLiteral("actions"), QStringLiteral("recordName")};
    // Record names are unique, so rows are distinct already; asking the store for DISTINCT costs
    // about a hundred times the fetch itself over 10,000 rows.
    request.sortDescriptors = {{QStringLiteral("added"), true}};
    store::Result<QList<QVariantMap>> rows = context.executeForDictionaries(request);
    if (!rows) {
        qInfo().noquote() << "Error fetching from CoreData: " + rows.error().message;
        return {};
    }
    QList<int> undoStack;
    QList<int> redoStack;
    const QList<QVariantMap> &list = rows.value();
    for (int i = 0; i < list.size(); ++i) {
        const QString actions = list[i].value(QStringLiteral("actions")).toString();
        if (actions == QLatin1String("undo")) {
            if (!undoStack.isEmpty())
                redoStack.append(undoStack.takeLast());
        } else if (actions == QLatin1String("redo")) {
            if (!redoStack.isEmpty())
                undoStack.append(redoStack.takeLast());
        } else {
            undoStack.append(i);
            redoStack.clear();
        }
    }
    auto rowAt = [&](const QList<int> &stack) -> std::shared_ptr<History> {
        if (stack.isEmpty())
            return nullptr;
        const QString name = list[stack.last()].value(QStringLiteral("recordName")).toString();
        if (name.isEmpty())
            return nullptr;
        return std::dynamic_pointer_cast<History>(fetchObjectByRecordName(QStringLiteral("History"), name, context));
    };
    return {rowAt(undoStack), rowAt(redoStack)};
}

bool HistoryManager::undo(const QString &noteRecordName, const std::shared_ptr<store::ManagedObjectContext> &context,
                          std::function<void()> completion, const std::optional<ViewState> &viewState)
{
    return step(noteRecordName, context, std::move(completion), viewState, true);
}

bool HistoryManager::redo(const QString &noteRecordName, const std::shared_ptr<store::ManagedObjectContext> &context,
                          std::function<void()> completion, const std::optional<ViewState> &viewState)
{
    return step(noteRecordName, context, std::move(completion), viewState, false);
}

bool HistoryManager::step(const QString &noteRecordName, const std::shared_ptr<store::ManagedObjectContext> &context,
                          std::function<void()> completion, const std::optional<ViewState> &viewState, bool isUndo)
{
    auto finish = [completion] {
        if (completion)
            completion();
    };
    {
        std::lock_guard lock(m_mutex);
        if (m_pendingSteps.contains(noteRecordName)) {
            finish();
            return false;
        }
    }
    const Targets targets = undoRedoTargets(noteRecordName, *context);
    const std::shared_ptr<History> target = isUndo ? targets.undo : targets.redo;
    if (!target || !m_manager) {
        finish();
        return true;
    }
    HistoryApplier(m_manager->factories()).applyHistory(*target, isUndo, *context);
    if (std::shared_ptr<History> marker = newRow(noteRecordName, *context, std::nullopt, viewState)) {
        marker->setActions(isUndo ? QStringLiteral("undo") : QStringLiteral("redo"));
        marker->setKeys(target->recordName());
    }
    {
        std::lock_guard lock(m_mutex);
        m_pendingSteps.insert(noteRecordName);
    }
    SaveCompletion saved = [this, noteRecordName, finish](const Result<void> &) {
        {
            std::lock_guard lock(m_mutex);
            m_pendingSteps.remove(noteRecordName);
        }
        finish();
    };
    if (isUndo)
        m_manager->saveBackgroundManagedObjectContext(context, false, std::nullopt, viewState, std::move(saved));
    else
        m_manager->saveContext(context, std::move(saved));
    return true;
}

void HistoryManager::startRecording(const QString &noteRecordName)
{
    std::lock_guard lock(m_mutex);
    m_isRecording = true;
    m_isRecordingNote = noteRecordName;
    m_addedannots.clear();
    m_updatedannots.clear();
    m_updateddata.clear();
}

void HistoryManager::stopRecording()
{
    std::lock_guard lock(m_mutex);
    m_isRecording = false;
}

QStringList HistoryManager::addedannots() const
{
    std::lock_guard lock(m_mutex);
    return m_addedannots;
}

QStringList HistoryManager::updatedannots() const
{
    std::lock_guard lock(m_mutex);
    return m_updatedannots;
}

QList<QByteArray> HistoryManager::updateddata() const
{
    std::lock_guard lock(m_mutex);
    return m_updateddata;
}

}  // namespace persistence
