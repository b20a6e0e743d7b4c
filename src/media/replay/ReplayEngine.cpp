/*
 * Rebuilds a note as it stood at a moment of a recording by undoing and redoing history rows on a
 * scratch copy. The rows given to setHistories are sorted by prepare into those of the span and
 * those written since; it undoes both and lets restoreStart settle the records for position 0.
 * From there replayTo applies span rows one way or the other, keeping the rule that a row is
 * applied exactly when its due moment lies before the position. Every row passes through apply,
 * which resolves markers and drops stale paragraph caches. The revision number tells a reader when
 * to load the copy again.
 */
#include "media/replay/ReplayEngine.h"

#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "media/recording/RecordingSnapshot.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/EntityData.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryApplier.h"
#include "persistence/history/HistoryRowFormat.h"
#include "persistence/history/RecordableEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "values/FloatArrays.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace media {

namespace {

// `isUndo` is written for an ordinary row too, and is then false, so it means something only when
// the result is true.
bool isMarker(const persistence::History &row, bool *isUndo = nullptr)
{
    const QString actions = row.actions().value_or(QString());
    if (isUndo)
        *isUndo = actions == QLatin1String("undo");
    return actions == QLatin1String("undo") || actions == QLatin1String("redo");
}

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / 1000.0;
}

// When each annotation a row inserts was begun. The history keeps no `added`: a record still in the live
// note has its own; one erased since was drawn just before its save, over its drawing time stamps.
QHash<QString, QDateTime> insertedBegun(const persistence::History &row, store::ManagedObjectContext &live)
{
    QHash<QString, QDateTime> begun;
    const persistence::HistoryRow lists = persistence::readHistoryRow(row);
    const QDateTime saved = row.added().value_or(QDateTime());
    for (int i = 0; i < lists.entryCount(); ++i) {
        const QString name = lists.recordnames.value(i);
        if (lists.actions.value(i) != QLatin1String("insert") || !name.startsWith(QLatin1String("Annotation.")))
            continue;
        // A live date later than the save cannot be the beginning of what this row stored, so such
        // a record falls through to the archived stamps.
        auto record = persistence::fetchObjectByRecordName<persistence::Annotation>(name, live);
        if (record && record->added() && record->added()->isValid() && *record->added() <= saved) {
            begun.insert(name, *record->added());
            continue;
        }
        // An insertion keeps the values it re-creates on its previous side.
        const auto values = persistence::decodeValueArchive(lists.prevdatas.value(i));
        // Without a readable archive the record gets no entry: the row then stays due at its save,
        // and begunAt has nothing to give for it.
        if (!values)
            continue;
        const auto stamps = persistence::attributeValueFromArchive(store::AttributeType::Binary,
                                                                   values->value(QStringLiteral("drawingtimestamps")));
        // The last stamp is the drawing time in seconds. A save at 12:00:10 with a last stamp of
        // 2.5 gives 12:00:07.5; without stamps the stroke counts as begun at the save itself.
        const QList<float> times = stamps && stamps->isValid() ? values::floatArrayFromData(stamps->toByteArray()) : QList<float>();
        const float length = times.isEmpty() ? 0.f : std::max(0.f, times.last());
        begun.insert(name, saved.addMSecs(-qint64(length * 1000)));
    }
    return begun;
}

}  // namespace

ReplayEngine::ReplayEngine(persistence::PersistenceManager &manager)
    : m_manager(manager), m_applier(std::make_unique<persistence::HistoryApplier>(manager.factories()))
{
}

// Defined here because the header only forward-declares HistoryApplier, and the unique_ptr needs
// the complete type to delete it.
ReplayEngine::~ReplayEngine() = default;

// The ascending order is relied on later: prepare walks the rows as they come, and undoing means
// walking them in reverse.
QList<std::shared_ptr<persistence::History>> ReplayEngine::fetchHistories(const QString &noteRecordName,
                                                                          store::ManagedObjectContext &context)
{
    return persistence::fetchSortedObjects<persistence::History>(
        persistence::predicateFor(QStringLiteral("(parent.parent.recordName = %@)"), {noteRecordName}),
        store::SortDescriptor{QStringLiteral("added"), true}, context);
}

void ReplayEngine::setHistories(QList<std::shared_ptr<persistence::History>> rows)
{
    // A prepared span belongs to the old rows, so new ones need another prepare before anything
    // can be replayed.
    release();
    m_histories = std::move(rows);
    m_byName.clear();
    for (const auto &row : m_histories)
        if (const auto name = row->recordName(); name && !m_byName.contains(*name))
            m_byName.insert(*name, row);
}

// Keeps the history rows and their name index, so prepare can follow at once for another recording
// of the same note.
void ReplayEngine::release()
{
    m_context.reset();
    m_span.clear();
    m_insertedIDs.clear();
    m_touched.clear();
    m_position = 0;
    m_duration = 0;
    m_lastChanged.reset();
    m_lastParagraph.clear();
    m_begun.clear();
    // Counted up and never set back to 0: a reader comparing revisions would otherwise take a
    // newly prepared copy for the one it has already loaded.
    ++m_revision;
}

std::optional<QDateTime> ReplayEngine::begunAt(const QString &recordName) const
{
    const auto it = m_begun.constFind(recordName);
    return it == m_begun.cend() ? std::nullopt : std::optional<QDateTime>(*it);
}

std::shared_ptr<persistence::Note> ReplayEngine::note() const
{
    // Looked up afresh on each call, in the scratch copy and not in the live note.
    return m_context ? persistence::fetchObjectByRecordName<persistence::Note>(m_noteName, *m_context) : nullptr;
}

QDateTime ReplayEngine::clock() const
{
    // Cut to whole milliseconds, so 1.2345 s adds 1234 ms.
    return m_start.addMSecs(qint64(m_position * 1000));
}

QList<double> ReplayEngine::dueTimes() const
{
    QList<double> times;
    for (const SpanRow &r : m_span)
        times.append(r.due);
    return times;
}

bool ReplayEngine::prepare(const persistence::Recording &recording, const QString &noteRecordName)
{
    // Comes before the checks, and the context is created only after them, so a false result
    // leaves nothing of an earlier recording behind.
    release();
    const auto start = recording.startdate();
    const auto end = recording.enddate();
    // An end equal to the start passes and gives a duration of 0. An end before it is refused,
    // which also keeps the range that replayTo clamps to valid.
    if (!start || !end || !start->isValid() || !end->isValid() || *end < *start)
        return false;
    auto main = m_manager.mainThreadManagedObjectContext();
    if (!persistence::fetchObjectByRecordName<persistence::Note>(noteRecordName, *main))
        return false;
    m_context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue, main);
    // The copy shows a past state. Merging what is saved in the main context meanwhile would mix
    // the live state into it.
    m_context->setAutomaticallyMergesChangesFromParent(false);
    m_noteName = noteRecordName;
    m_start = *start;
    m_duration = secondsBetween(*start, *end);

    // The rows of the span (strictly inside it) with their due moments, and the rows written since.
    QList<std::shared_ptr<persistence::History>> since;
    QList<QPair<QString, QString>> changed;
    QSet<QString> changedNames;
    for (const auto &row : m_histories) {
        const auto added = row->added();
        if (!added || !added->isValid())
            continue;
        // These rows are undone once below and never applied again by a move. A row saved exactly
        // at the end belongs here, so each span row is due before the duration and a move to the
        // very end applies them all.
        if (*added >= *end) {
            since.append(row);
            continue;
        }
        // A row saved at or before the start is part of the starting state and stays applied.
        if (!(*start < *added))
            continue;
        double due = secondsBetween(*start, *added);
        const QHash<QString, QDateTime> begun = insertedBegun(*row, *main);
        for (auto it = begun.cbegin(); it != begun.cend(); ++it) {
            m_begun.insert(it.key(), it.value());
            // With a save at 12 s and strokes begun at 8 s and 10 s, the row is due at 8 s. A
            // stroke begun before the recording does not pull the row back, since that moment
            // would lie before position 0.
            if (it.value() > *start)
                due = std::min(due, secondsBetween(*start, it.value()));
        }
        m_span.push_back({row, due});
        for (const auto &pair : persistence::HistoryApplier::changedRecords(*row)) {
            // Only a record's first action in the span counts: it tells restoreStart whether the
            // record existed at the start. One inserted and later updated stays an "insert".
            if (changedNames.contains(pair.first))
                continue;
            changedNames.insert(pair.first);
            changed.append(pair);
            const QString entity = persistence::entityOfRecordName(pair.first);
            // Fetched from the main context, so these are the live records and not the copy's. One
            // deleted since is not found and is left out.
            if (auto object = std::dynamic_pointer_cast<persistence::CoreObject>(
                    persistence::fetchObjectByRecordName(entity, pair.first, *main)))
                m_touched.append({object, pair.first, due});
        }
    }
    // A row is never due later than the rows after it.
    for (int i = int(m_span.size()) - 2; i >= 0; --i)
        m_span[size_t(i)].due = std::min(m_span[size_t(i)].due, m_span[size_t(i) + 1].due);
    // A record's moment is that of the first row touching it, as due.
    for (Touched &t : m_touched)
        for (const SpanRow &r : m_span) {
            const auto changes = persistence::HistoryApplier::changedRecords(*r.row);
            if (std::any_of(changes.cbegin(), changes.cend(), [&](const auto &pair) { return pair.first == t.recordName; })) {
                t.time = r.due;
                break;
            }
        }
    // A stable sort, so records of the same entity stay in the order in which the rows first
    // touched them.
    std::stable_sort(m_touched.begin(), m_touched.end(), [](const Touched &a, const Touched &b) {
        return persistence::historyEntityPosition(persistence::entityOfRecordName(a.recordName))
             < persistence::historyEntityPosition(persistence::entityOfRecordName(b.recordName));
    });

    // The note as it was when the recording ended, then as it was when it began: the span's rows undone
    // too (newest first) bring back what the snapshot does not hold, such as the pages a page edit
    // changed; the snapshot then restores the records the recording changed as they were at its start.
    for (auto it = since.crbegin(); it != since.crend(); ++it)
        apply(**it, true);
    for (auto it = m_span.crbegin(); it != m_span.crend(); ++it)
        apply(*it->row, true);
    // Has to follow the undoing: it looks up records and their parents in the copy as the undone
    // rows left it, and its snapshot values must have the last word.
    restoreStart(recording, changed);
    m_position = 0;
    m_lastChanged.reset();
    m_lastParagraph.clear();
    ++m_revision;
    return true;
}

// Takes each changed record by its first action: an inserted one is removed, any other is set to
// its snapshot values, and re-created first if the copy lacks it.
void ReplayEngine::restoreStart(const persistence::Recording &recording, const QList<QPair<QString, QString>> &changed)
{
    const RecordingSnapshot snapshot = RecordingSnapshot::fromArchives(recording.updatedannots().value_or(QByteArray()),
                                                                       recording.updateddata().value_or(QByteArray()));
    auto &context = *m_context;
    auto &factories = m_manager.factories();
    for (const auto &[name, firstAction] : changed) {
        const QString entity = persistence::entityOfRecordName(name);
        auto record = persistence::fetchObjectByRecordName(entity, name, context);
        if (firstAction == QLatin1String("insert")) {
            // Undoing the rows may have removed it already; its name is noted either way.
            if (record)
                context.deleteObject(record);
            m_insertedIDs.append(name);
            continue;
        }
        const QByteArray data = snapshot.dataOf(name);
        // A record the snapshot does not hold stays as undoing the rows left it.
        if (data.isEmpty())
            continue;
        const QString parentName = persistence::parentRecordNameFromData(data).value_or(QString());
        const QString parentEntity = persistence::parentEntity(entity);
        std::shared_ptr<store::ManagedObject> parent =
            parentName.isEmpty() ? nullptr : persistence::fetchObjectByRecordName(parentEntity, parentName, context);
        if (!parent) {
            // Deleted too: re-created from the snapshot one level up, when its own parent is there.
            const QByteArray parentData = snapshot.dataOf(parentName);
            if (parentData.isEmpty())
                continue;
            const QString grandName = persistence::parentRecordNameFromData(parentData).value_or(QString());
            auto grand = grandName.isEmpty() ? nullptr
                                             : persistence::fetchObjectByRecordName(
                                                   persistence::parentEntity(parentEntity), grandName, context);
            // Only one missing level is re-created. Without a grandparent in the copy there is
            // nothing to attach the parent to, and the record is skipped.
            if (!grand)
                continue;
            auto inserted = context.insertNewObject(parentEntity);
            if (!inserted)
                continue;
            parent = inserted.value();
            (void)parent->setRelated(QStringLiteral("parent"), grand);
            if (!persistence::fromData(*parent, parentData, true, true, factories).ok())
                continue;
        }
        if (record) {
            (void)record->setRelated(QStringLiteral("parent"), parent);
            (void)persistence::fromData(*record, data, false, true, factories);
        } else {
            auto inserted = context.insertNewObject(entity);
            if (!inserted)
                continue;
            (void)inserted.value()->setRelated(QStringLiteral("parent"), parent);
            (void)persistence::fromData(*inserted.value(), data, true, true, factories);
        }
    }
}

// Going forwards applies the rows with position <= due < t, oldest first; going backwards undoes
// those with t <= due < position, newest first. With dues of 5, 7 and 7, a move from 0 to 7
// applies one row, a move on to 7.5 the other two, and a move back to 5 undoes all three. Moving
// to the same position applies nothing.
int ReplayEngine::replayTo(double t)
{
    if (!m_context)
        return 0;
    t = std::clamp(t, 0.0, m_duration);
    const double c = m_position;
    int applied = 0;
    const persistence::History *last = nullptr;
    if (t > c) {
        for (const SpanRow &r : m_span) {
            if (r.due >= t)
                break;
            if (c <= r.due) {
                apply(*r.row, false);
                last = r.row.get();
                ++applied;
            }
        }
    } else if (t < c) {
        for (auto it = m_span.crbegin(); it != m_span.crend(); ++it) {
            if (it->due < t)
                break;
            if (it->due < c) {
                apply(*it->row, true);
                last = it->row.get();
                ++applied;
            }
        }
    }
    // Set only after the loops, which compare the dues with the old position.
    m_position = t;
    // Only the newest change is scrolled to: one lookup per move, not per row.
    if (last)
        noteChangedBounds(*last);
    if (applied)
        ++m_revision;
    return applied;
}

// Needs a prepared context. It leaves the position and the revision to its callers, which run it
// over many rows and count one change at the end.
void ReplayEngine::apply(const persistence::History &row, bool backwards)
{
    bool undoMarker = false;
    const persistence::History *applied = &row;
    if (isMarker(row, &undoMarker)) {
        const auto target = m_byName.value(row.keys().value_or(QString()));
        // Only one step is followed: a marker that names no known row, or names another marker,
        // changes nothing.
        if (!target || isMarker(*target))
            return;
        // Forwards an "undo" undoes its row and a "redo" redoes it; backwards the reverse.
        m_applier->applyHistory(*target, undoMarker != backwards, *m_context);
        applied = target.get();
    } else {
        m_applier->applyHistory(row, backwards, *m_context);
    }
    // Given the row that was really applied, since for a marker the paragraphs changed are those
    // of its target.
    forgetParagraphCaches(*applied);
}

void ReplayEngine::forgetParagraphCaches(const persistence::History &row)
{
    // A paragraph keeps its read text and measured size in memory; the row changed its stored values
    // behind them, so the copy's paragraphs read and measure their text again.
    for (const auto &[name, action] : persistence::HistoryApplier::changedRecords(row)) {
        if (persistence::entityOfRecordName(name) != QLatin1String("TParagraph"))
            continue;
        auto paragraph = persistence::fetchObjectByRecordName<persistence::TParagraph>(name, *m_context);
        // The row may just have removed the paragraph, and then there is no cache to drop.
        if (!paragraph)
            continue;
        paragraph->textTemp.reset();
        paragraph->tempWidth = 0;
        paragraph->tempHeight = 0;
    }
}

// Sets either the bounds or the paragraph and clears the other, so that the two never point to
// different places. The first annotation or group in the row decides, even when a paragraph comes
// before it.
void ReplayEngine::noteChangedBounds(const persistence::History &row)
{
    // An annotation the row changed is where the view goes; failing that, the first paragraph it changed.
    QString paragraph;
    for (const auto &[name, action] : persistence::HistoryApplier::changedRecords(row)) {
        const QString entity = persistence::entityOfRecordName(name);
        if (entity == QLatin1String("TParagraph") && paragraph.isEmpty())
            paragraph = name;
        if (entity != QLatin1String("Annotation") && entity != QLatin1String("AnnotationGroup"))
            continue;
        m_lastParagraph.clear();
        auto object = persistence::fetchObjectByRecordName(entity, name, *m_context);
        if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object))
            m_lastChanged = annotations::boundRect(*annotation);
        else if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object))
            m_lastChanged = annotations::groupBoundRect(*group);
        else
            m_lastChanged = persistence::HistoryApplier::changedAnnotationBounds(row, name, true);
        return;
    }
    if (!paragraph.isEmpty()) {
        m_lastChanged.reset();
        m_lastParagraph = paragraph;
    }
}

}  // namespace media
