/*
 * Records a context's pending changes as one history row per note, and steps through those rows
 * for undo and redo. Rows are not removed by a step: it applies its target row and adds a marker
 * row, and the next search works out its targets from changes and markers in time order. While an
 * edit recording runs, Capture also collects the earlier state of touched objects in lists guarded
 * by m_mutex. Notes whose step is still being saved are kept in m_pendingSteps, which has its own
 * mutex and may outlive the manager.
 */
#include "persistence/history/HistoryManager.h"

#include "values/PointListStrings.h"
#include "persistence/ValueArchives.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/EntityData.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryApplier.h"
#include "persistence/history/HistoryArchiveWriter.h"
#include "persistence/history/HistoryRowFormat.h"
#include "persistence/history/UndoRedoPositions.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace persistence {

// Captures, for a running edit recording, the state each object had before the recording changed it.
class HistoryManager::Capture : public RecordingCapture {
public:
    explicit Capture(HistoryManager &manager) : m_manager(manager) {}

    bool isCapturing(const QString &noteRecordName) const override
    {
        std::lock_guard lock(m_manager.m_mutex);
        return m_manager.m_isRecording && m_manager.m_isRecordingNote == noteRecordName;
    }

    // Keeps an object's state from its first change in the recording only. The names in
    // m_addedannots serve as the set of objects already seen, so a later change cannot replace the
    // earlier state.
    void capture(const QString &noteRecordName, const std::shared_ptr<store::ManagedObject> &object,
                 const QString &action) override
    {
        std::lock_guard lock(m_manager.m_mutex);
        // Asked again although isCapturing answers the same question: that lock was released in
        // between, and the recording may have stopped or moved to another note.
        if (!m_manager.m_isRecording || m_manager.m_isRecordingNote != noteRecordName)
            return;
        const QString name = object->value(QStringLiteral("recordName")).toString();
        static const QStringList captured{QStringLiteral("Annotation."), QStringLiteral("TBlock."),
                                          QStringLiteral("TColumn."), QStringLiteral("TParagraph."),
                                          QStringLiteral("PDFSlice.")};
        // Annotation groups are taken only when their isGroup value is true; for the entities in
        // the list the name is enough.
        const bool isGroup = name.startsWith(QLatin1String("AnnotationGroup.")) &&
                             object->value(QStringLiteral("isGroup")).toBool();
        if (!isGroup && !std::any_of(captured.begin(), captured.end(), [&](const QString &p) { return name.startsWith(p); }))
            return;
        if (m_manager.m_addedannots.contains(name))
            return;
        m_manager.m_addedannots << name;
        // An inserted object has no earlier state. It is listed by name alone, and later updates
        // of it are ignored because the name is now known.
        if (action == QLatin1String("insert"))
            return;
        m_manager.m_updatedannots << name;
        // Added in step with m_updatedannots: item i of one list belongs to item i of the other.
        m_manager.m_updateddata << toData(*object, true, true);
        if (!name.startsWith(QLatin1String("Annotation.")) && !name.startsWith(QLatin1String("TParagraph.")))
            return;
        const std::shared_ptr<store::ManagedObject> parent = object->related(QStringLiteral("parent"));
        const QString parentName = parent ? parent->value(QStringLiteral("recordName")).toString() : QString();
        // A changed annotation or paragraph brings its parent along once. If A1 and A2 below the
        // same parent P change, the names become A1, P, A2. Since P then counts as seen, a later
        // capture of P itself adds nothing.
        if (!parent || parentName.isEmpty() || m_manager.m_addedannots.contains(parentName))
            return;
        m_manager.m_addedannots << parentName;
        m_manager.m_updatedannots << parentName;
        m_manager.m_updateddata << toData(*parent, true, false);
    }

private:
    // Held by reference, so a capture must not outlive the manager; addHistories keeps it on the
    // stack for one recording.
    HistoryManager &m_manager;
};

// Made on first use and kept. It is a child of the private context and merges that context's
// changes by itself. Without a manager the result stays null.
std::shared_ptr<store::ManagedObjectContext> HistoryManager::setUpHistoryContext()
{
    if (!m_historyContext && m_manager) {
        m_historyContext = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                               m_manager->privateObjectContext());
        m_historyContext->setAutomaticallyMergesChangesFromParent(true);
    }
    return m_historyContext;
}

// Has to run before the context is saved, while its changes are still pending. The rows are
// created in that same context, so they are saved together with the changes they describe.
void HistoryManager::addHistories(store::ManagedObjectContext &context, const std::optional<QDateTime> &date,
                                  const std::optional<ViewState> &viewState)
{
    QElapsedTimer timer;
    timer.start();
    if (context.hasChanges()) {
        Capture capture(*this);
        // recordChanges has finished before the first row is created, so the new History objects
        // do not appear among the recorded changes.
        writeHistoryRows(context, recordChanges(context, &capture), date, viewState);
    }
    qInfo().noquote() << QStringLiteral("addHistories ") + QString::number(timer.nsecsElapsed() / 1e9, 'f', 6);
}

// Gives strictly rising times even when the clock stands still or is set back: after 1000, a clock
// at 1000 gives 1001 and a clock at 900 then gives 1002. Rows are ordered by this time, so equal
// or falling values would blur which change came last.
QDateTime HistoryManager::nextAdded()
{
    std::lock_guard lock(m_mutex);
    m_lastAdded = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastAdded + 1);
    return QDateTime::fromMSecsSinceEpoch(m_lastAdded, Qt::UTC);
}

// Gives null when the note is not in the context or there is no manager; writeHistoryRows then
// skips that note, and step goes on without a marker.
std::shared_ptr<History> HistoryManager::newRow(const QString &noteRecordName, store::ManagedObjectContext &context,
                                                const std::optional<QDateTime> &date,
                                                const std::optional<ViewState> &viewState)
{
    auto note = std::dynamic_pointer_cast<Note>(fetchObjectByRecordName(QStringLiteral("Note"), noteRecordName, context));
    if (!note || !m_manager)
        return nullptr;
    EntityFactories &factories = m_manager->factories();
    std::shared_ptr<History> row = factories.createHistory(factories.availableHistoryGroup(note, context, false), context, false);
    // A given date is used as it is, so rows written for several notes in one call share it.
    // nextAdded() is evaluated even then and moves m_lastAdded on.
    const QDateTime added = date.value_or(nextAdded());
    row->setAdded(added);
    row->setLastUpdate(added);
    // The view fields are set only when the offset is known. A missing zoom scale counts as 1.
    if (viewState && viewState->contentOffset) {
        row->setScrollpos(values::pointListString({*viewState->contentOffset}));
        row->setZoomscale(float(viewState->zoomScale.value_or(1)));
        row->setScrollpageidx(0);
    }
    return row;
}

void HistoryManager::writeHistoryRows(store::ManagedObjectContext &context,
                                      const QList<QPair<QString, NoteChanges>> &rows,
                                      const std::optional<QDateTime> &date, const std::optional<ViewState> &viewState)
{
    // Entries are joined by this separator, while the keys inside one entry are already joined by
    // kKeySeparator. The two have to differ, or the stored keys could not be split back into
    // entries.
    const QString separator = QString::fromLatin1(kEntrySeparator);
    for (const auto &[noteRecordName, changes] : rows) {
        std::shared_ptr<History> row = newRow(noteRecordName, context, date, viewState);
        if (!row)
            continue;
        row->setActions(changes.actions.join(separator));
        row->setRecordnames(changes.recordnames.join(separator));
        row->setKeys(changes.keys.join(separator));
        row->setPrevdatas(changes.prevdatas.archive());
        row->setCurdatas(changes.curdatas.archive());
    }
}

namespace {

// Rows read at first when looking for the undo and redo targets; a window that does not settle them is
// read again four times as long.
constexpr int kFirstTargetWindow = 64;

// The few properties the search needs of a row, so History objects are fetched only for the chosen
// targets and not for the whole window.
struct StepRow {
    HistoryStep step = HistoryStep::Change;
    std::optional<qint64> added;  // milliseconds since the epoch
    store::ObjectID id;
};

// Compares the whole text, because a marker row holds just that one word. Anything else, including
// empty actions, counts as a change.
HistoryStep stepOf(const QString &actions)
{
    if (actions == QLatin1String("undo"))
        return HistoryStep::Undo;
    if (actions == QLatin1String("redo"))
        return HistoryStep::Redo;
    return HistoryStep::Change;
}

// History order: by `added` (rows without one first), then by insertion order.
bool comesBefore(const StepRow &a, const StepRow &b)
{
    if (a.added != b.added)
        return a.added < b.added;
    return a.id.primaryKey() < b.id.primaryKey();
}

void logFetchError(const QString &message)
{
    qInfo().noquote() << "Error fetching from CoreData: " + message;
}

}  // namespace

// Finds the rows the next undo and redo would apply. A failed fetch is logged and gives no
// targets, which step handles like a note with nothing to undo or redo.
HistoryManager::Targets HistoryManager::undoRedoTargets(const QString &noteRecordName,
                                                        store::ManagedObjectContext &context)
{
    const QString objectIDKey = QString::fromLatin1(store::kObjectIDProperty);
    store::FetchRequestBase groupRequest;
    groupRequest.entityName = QStringLiteral("HistoryGroup");
    groupRequest.predicate = predicateFor(QStringLiteral("parent.recordName = %@"), {noteRecordName});
    groupRequest.propertiesToFetch = {objectIDKey};
    const store::Result<QList<QVariantMap>> groupRows = context.executeForDictionaries(groupRequest);
    if (!groupRows) {
        logFetchError(groupRows.error().message);
        return {};
    }
    QList<store::ObjectID> groups;
    QList<store::PersistentStore *> stores;
    for (const QVariantMap &row : groupRows.value()) {
        const store::ObjectID group = row.value(objectIDKey).value<store::ObjectID>();
        groups.append(group);
        // Each store is listed once; the row fetch below is then limited to the stores that hold
        // the note's groups.
        if (!stores.contains(group.persistentStore()))
            stores.append(group.persistentStore());
    }
    if (groups.isEmpty())
        return {};

    // The newest rows first, as few as settle the answer: usually the last few changes and markers.
    store::FetchRequestBase request;
    request.entityName = QStringLiteral("History");
    request.predicate = predicateFor(QStringLiteral("parent IN %@"), {QVariant::fromValue(groups)});
    request.propertiesToFetch = {QStringLiteral("actions"), QStringLiteral("added"), objectIDKey};
    request.sortDescriptors = {{QStringLiteral("added"), false}};
    request.affectedStores = stores;
    // The limit grows 64, 256, 1024 and so on up to 2^30. The next factor of four would overflow
    // an int, so the window becomes 0 instead, which stands for no limit.
    for (int window = kFirstTargetWindow;; window = window > (1 << 28) ? 0 : window * 4) {
        request.fetchLimit = window;
        const store::Result<QList<QVariantMap>> rows = context.executeForDictionaries(request);
        if (!rows) {
            logFetchError(rows.error().message);
            return {};
        }
        // Fewer rows than asked for means that none were left out. An empty result counts as whole
        // too, so newest.first() below is not reached with an empty list.
        const bool wholeHistory = window == 0 || rows.value().size() < window;
        QList<StepRow> newest;
        newest.reserve(rows.value().size());
        // The fetch gives the newest rows first; walking it backwards puts the oldest first, which
        // the cut below relies on.
        for (auto it = rows.value().crbegin(); it != rows.value().crend(); ++it) {
            const QVariant added = it->value(QStringLiteral("added"));
            newest.append({stepOf(it->value(QStringLiteral("actions")).toString()),
                           added.isNull() ? std::nullopt : std::optional<qint64>(added.toDateTime().toMSecsSinceEpoch()),
                           it->value(objectIDKey).value<store::ObjectID>()});
        }
        if (!wholeHistory) {
            // The oldest time in the window may be shared with rows left out: keep only whole times.
            const std::optional<qint64> cut = newest.first().added;
            // If the window ends inside a group of rows with time 8, all rows with time 8 go,
            // since their order among each other cannot be settled without the missing ones.
            newest.removeIf([&](const StepRow &row) { return row.added == cut; });
        }
        std::sort(newest.begin(), newest.end(), comesBefore);
        QList<HistoryStep> steps;
        steps.reserve(newest.size());
        for (const StepRow &row : newest)
            steps.append(row.step);
        // The positions are indexes into newest, so the list must keep this order until rowAt has
        // used them. No answer means that the window was too small to decide, and a larger one is
        // read.
        const std::optional<UndoRedoPositions> positions = undoRedoPositions(steps, wholeHistory);
        if (!positions)
            continue;
        auto rowAt = [&](const std::optional<int> &position) -> std::shared_ptr<History> {
            if (!position)
                return nullptr;
            auto row = std::dynamic_pointer_cast<History>(context.objectWithID(newest[*position].id));
            // A target needs a record name because step stores that name in the marker row.
            if (!row || row->isDeleted() || row->recordName().value_or(QString()).isEmpty())
                return nullptr;
            return row;
        };
        return {rowAt(positions->undo), rowAt(positions->redo)};
    }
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

// Common path of undo and redo. It answers false only when a step of the same note is still being
// saved; having no target still answers true. The completion, if there is one, is called on each
// of these paths.
bool HistoryManager::step(const QString &noteRecordName, const std::shared_ptr<store::ManagedObjectContext> &context,
                          std::function<void()> completion, const std::optional<ViewState> &viewState, bool isUndo)
{
    auto finish = [completion] {
        if (completion)
            completion();
    };
    {
        std::lock_guard lock(m_pendingSteps->mutex);
        if (m_pendingSteps->notes.contains(noteRecordName)) {
            finish();
            return false;
        }
    }
    // Both targets are worked out before anything changes, since applying a row and adding a
    // marker alter the history the search reads.
    const Targets targets = undoRedoTargets(noteRecordName, *context);
    const std::shared_ptr<History> target = isUndo ? targets.undo : targets.redo;
    if (!target || !m_manager) {
        finish();
        return true;
    }
    HistoryApplier(m_manager->factories()).applyHistory(*target, isUndo, *context);
    if (std::shared_ptr<History> marker = newRow(noteRecordName, *context, std::nullopt, viewState)) {
        marker->setActions(isUndo ? QStringLiteral("undo") : QStringLiteral("redo"));
        // In a marker row the keys field holds the record name of the row that was applied, not
        // attribute keys.
        marker->setKeys(target->recordName());
    }
    {
        // The note is entered before the save starts, because the save's completion takes it out
        // again and might otherwise run first.
        std::lock_guard lock(m_pendingSteps->mutex);
        m_pendingSteps->notes.insert(noteRecordName);
    }
    // The save may complete after this manager is gone (closed with the save still queued): the
    // completion holds only the shared pending state, never the manager.
    SaveCompletion saved = [pending = m_pendingSteps, noteRecordName, finish](const Result<void> &) {
        {
            std::lock_guard lock(pending->mutex);
            pending->notes.remove(noteRecordName);
        }
        // Runs after a failed save too, since the result is not looked at. The lock is already
        // released here, so the completion can start the note's next step at once.
        finish();
    };
    if (isUndo)
        m_manager->saveBackgroundManagedObjectContext(context, false, std::nullopt, viewState, std::move(saved));
    else
        m_manager->saveContext(context, std::move(saved));
    // True means that the step was started, not that its save has finished or succeeded.
    return true;
}

// Replaces a recording already running: there is one recorded note at a time, and the lists of the
// previous recording are lost.
void HistoryManager::startRecording(const QString &noteRecordName)
{
    std::lock_guard lock(m_mutex);
    m_isRecording = true;
    m_isRecordingNote = noteRecordName;
    m_addedannots.clear();
    m_updatedannots.clear();
    m_updateddata.clear();
}

// The lists are kept, so what was captured can be read until the next startRecording.
void HistoryManager::stopRecording()
{
    std::lock_guard lock(m_mutex);
    m_isRecording = false;
}

// Returns a copy made under the lock, so the caller's list does not change while captures go on.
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

// Item i is the earlier state of name i in updatedannots(). The two calls lock separately, so the
// lists are sure to match only when no capture runs between them, for example after stopRecording.
QList<QByteArray> HistoryManager::updateddata() const
{
    std::lock_guard lock(m_mutex);
    return m_updateddata;
}

}  // namespace persistence
