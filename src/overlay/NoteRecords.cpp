#include "overlay/NoteRecords.h"

#include "annotations/AnnotationKinds.h"
#include "overlay/LiveUpdates.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ContextNotifications.h"
#include "platform/store/FetchReadAhead.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace overlay {

namespace {

// What the overlay reads of each annotation: what the index and the choice of layers need (identity,
// kind, place, order, brush, flags). The rest (drawing data, styles, texts, pictures) is read from the
// store, one row at a time, when a layer or an outline first needs it.
QStringList indexedAttributes()
{
    return {QStringLiteral("recordName"),
            QStringLiteral("recordID"),
            QStringLiteral("lastUpdate"),
            QStringLiteral("type"),
            QStringLiteral("boundx1"),
            QStringLiteral("boundy1"),
            QStringLiteral("boundw"),
            QStringLiteral("boundh"),
            QStringLiteral("rotateAngle"),
            QStringLiteral("scalex"),
            QStringLiteral("scaley"),
            QStringLiteral("order"),
            QStringLiteral("linewidth"),
            QStringLiteral("drawbrushname"),
            QStringLiteral("drawispencil"),
            QStringLiteral("isFrontOrBack"),
            QStringLiteral("isCovered"),
            QStringLiteral("isCoveredHidden"),
            QStringLiteral("isInline"),
            QStringLiteral("linkURL"),
            QStringLiteral("widgetFieldType"),
            QStringLiteral("widgetControlType"),
            QStringLiteral("fieldName"),
            QStringLiteral("connector1recordname"),
            QStringLiteral("connector2recordname")};
}

// What a pen stroke's layer draws from besides the index's values. Most records of a note are strokes;
// what the layers of other kinds need is read for them together, after the rows.
QStringList strokeLayerAttributes()
{
    return {QStringLiteral("color"), QStringLiteral("opacity"), QStringLiteral("drawpaths")};
}

QString nameOf(const persistence::Annotation &annotation)
{
    return annotation.recordName().value_or(QString());
}

}  // namespace

NoteRecords::NoteRecords(std::shared_ptr<store::ManagedObjectContext> context, const QString &noteRecordName,
                         store::PersistentStore *noteStore, LiveUpdates &live)
    : m_context(std::move(context)), m_note(noteRecordName), m_noteStore(noteStore), m_live(&live),
      m_inNote(persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteRecordName}))
{
    m_observer = m_context->addObjectsDidChangeObserver(
        [this](const store::ObjectsDidChangeNotification &notification) { contextDidChange(notification); });
}

NoteRecords::~NoteRecords() = default;

store::FetchRequestBase NoteRecords::request(const IndexRead &read, bool forLayers) const
{
    store::FetchRequestBase request;
    request.entityName = QStringLiteral("Annotation");
    // A note's records all live in its store: the other stores would only be searched for nothing.
    if (m_noteStore)
        request.affectedStores = {m_noteStore};
    request.loadedAttributes = indexedAttributes();
    if (forLayers)
        request.loadedAttributes += strokeLayerAttributes();
    if (read.kind == IndexRead::Kind::Outliers) {
        // Every annotation whose drawing may reach farther than IndexCoverage::kReach from its top, and
        // the members of groups (a group is indexed with its members, and its rectangle may lie anywhere).
        request.predicate = persistence::predicateFor(
            QStringLiteral(
                "parent.parent.recordName = %@ AND (boundx1 == nil OR boundy1 == nil OR boundw == nil "
                "OR boundh == nil OR boundw > %@ OR boundw < %@ OR boundh > %@ OR boundh < %@ "
                "OR linewidth > %@ OR parent.isGroup == 1)"),
            {m_note, IndexCoverage::kCompactSize, -IndexCoverage::kCompactSize, IndexCoverage::kCompactSize,
             -IndexCoverage::kCompactSize, IndexCoverage::kCompactLineWidth});
    } else if (read.kind == IndexRead::Kind::WithoutTop) {
        request.predicate =
            persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ AND boundy1 == nil"), {m_note});
    } else {
        QString format = QStringLiteral("parent.parent.recordName = %@ AND boundy1 != nil");
        QVariantList arguments{m_note};
        if (std::isfinite(read.top)) {
            format += QStringLiteral(" AND boundy1 >= %@");
            arguments.append(read.top);
        }
        if (std::isfinite(read.bottom)) {
            format += QStringLiteral(" AND boundy1 < %@");
            arguments.append(read.bottom);
        }
        request.predicate = persistence::predicateFor(format, arguments);
        if (read.limit > 0) {
            request.fetchLimit = read.limit;
            request.sortDescriptors = {{QStringLiteral("boundy1"), !read.descending}};
        }
    }
    return request;
}

store::Result<int> NoteRecords::countInStore() const
{
    store::FetchRequestBase request;
    request.entityName = QStringLiteral("Annotation");
    if (m_noteStore)
        request.affectedStores = {m_noteStore};
    request.predicate = m_inNote;
    return m_context->count(request);
}

store::Result<NoteRecords::ReadOutcome> NoteRecords::read(const IndexRead &read, bool forLayers,
                                                          store::FetchReadAhead *readAhead)
{
    return this->read(request(read, forLayers), forLayers, readAhead);
}

store::Result<NoteRecords::ReadOutcome> NoteRecords::read(const store::FetchRequestBase &request, bool forLayers,
                                                          store::FetchReadAhead *readAhead)
{
    auto fetched = readAhead ? m_context->executeFetch(request, *readAhead) : m_context->executeFetch(request);
    if (!fetched)
        return fetched.error();
    ReadOutcome outcome;
    outcome.rows = int(fetched.value().size());
    QList<std::shared_ptr<store::ManagedObject>> drawnFromMore;
    // Grown once for the read rather than rehashed along the way (the part in view comes first, into
    // an empty table).
    m_held.reserve(m_held.size() + fetched.value().size());
    for (const auto &object : fetched.value()) {
        auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object);
        if (!annotation)
            continue;
        outcome.lastTop = annotation->boundy1().value_or(0.0f);
        const QString name = nameOf(*annotation);
        if (name.isEmpty() || m_held.contains(name))
            continue;
        m_held.insert(name, annotation);
        outcome.arrived.append(annotation);
        if (forLayers && annotations::annotationKind(*annotation) != annotations::AnnotationKind::BeautyInk)
            drawnFromMore.append(annotation);
    }
    // Their layers would otherwise read their rows one at a time.
    if (!drawnFromMore.isEmpty())
        m_context->loadLeftOutValues(drawnFromMore);
    return outcome;
}

QList<annotations::Moveable> NoteRecords::heldByOrder() const
{
    // Each order is read once, not at every comparison (a read goes through the record's stored values).
    struct Keyed {
        double order;
        const QString *name;
        const std::shared_ptr<persistence::Annotation> *annotation;
    };
    std::vector<Keyed> sorted;
    sorted.reserve(m_held.size());
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        sorted.push_back({it.value()->order(), &it.key(), &it.value()});
    std::sort(sorted.begin(), sorted.end(), [](const Keyed &a, const Keyed &b) {
        return a.order != b.order ? a.order < b.order : *a.name < *b.name;
    });
    QList<annotations::Moveable> records;
    records.reserve(qsizetype(sorted.size()));
    for (const Keyed &keyed : sorted)
        records.append(*keyed.annotation);
    return records;
}

void NoteRecords::contextDidChange(const store::ObjectsDidChangeNotification &notification)
{
    QList<RecordChange> changes;
    QSet<QString> seen;
    auto change = [&](RecordChangeType type, const std::shared_ptr<persistence::Annotation> &annotation,
                      QStringList keys = {}) {
        RecordChange c;
        c.type = type;
        c.object = annotation;
        c.changedKeys = std::move(keys);
        c.author = notification.authors.authorOf(annotation->objectID());
        changes.append(std::move(c));
    };
    // As a controller reports them: deletions first, then the records that came and the changed ones.
    for (const auto &object : notification.deletedObjects)
        if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object)) {
            const QString name = nameOf(*annotation);
            seen.insert(name);
            if (m_held.remove(name))
                change(RecordChangeType::Delete, annotation);
        }
    // Whether a group may have left the note or joined it (its members then may have too).
    bool groupsMoved = false;
    for (const auto &object : notification.updatedObjects)
        if (std::dynamic_pointer_cast<persistence::AnnotationGroup>(object)) {
            const QStringList keys = notification.changedKeys.value(object->objectID());
            groupsMoved = groupsMoved || keys.isEmpty() || keys.contains(QStringLiteral("parent"));
        }
    auto consider = [&](const std::shared_ptr<store::ManagedObject> &object, bool updated) {
        auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object);
        if (!annotation)
            return;
        const QString name = nameOf(*annotation);
        if (name.isEmpty() || seen.contains(name))
            return;
        seen.insert(name);
        const bool held = m_held.contains(name);
        // A held record whose known changes leave its group alone is still in the note, unless some group
        // changed hands in the same change.
        const QStringList keys = updated && held ? notification.changedKeys.value(annotation->objectID()) : QStringList();
        const bool stays = !keys.isEmpty() && !keys.contains(QStringLiteral("parent")) && !groupsMoved;
        if (!stays && !m_context->evaluatePredicate(m_inNote, object)) {
            if (held) {
                m_held.remove(name);
                change(RecordChangeType::Delete, annotation);
            }
        } else if (!held) {
            m_held.insert(name, annotation);
            change(RecordChangeType::Insert, annotation);
        } else if (updated) {
            m_held.insert(name, annotation);
            change(RecordChangeType::Update, annotation, keys);
        } else {
            // A held record inserted again (a merge of a save of this context's own insert): anything
            // may have changed.
            m_held.insert(name, annotation);
            change(RecordChangeType::Insert, annotation);
        }
    };
    for (const auto &object : notification.insertedObjects)
        consider(object, false);
    for (const auto &object : notification.updatedObjects)
        consider(object, true);
    if (changes.isEmpty())
        return;
    m_live->beginBatch();
    for (const RecordChange &c : std::as_const(changes))
        m_live->apply(c);
    m_live->endBatch();
}

}  // namespace overlay
