/*
 * Carries store changes into the scene's layers and the record index, which have to stay in step.
 * A batch runs from beginBatch through a series of apply calls to endBatch; apply sends each
 * change to the annotation or the flash-card path, and both share the deletion and indexing steps.
 * Work that needs doing once per batch is noted in flags and done in endBatch: first the full
 * rebuild after a change of parent, then the refresh of the selection view. An update picks the
 * cheapest layer work that its changed keys allow.
 */
#include "overlay/LiveUpdates.h"

#include "persistence/entities/AnnotationEntities.h"

#include <QDebug>

#include <utility>

namespace overlay {

using annotations::AnnotationKind;
using persistence::Annotation;
using persistence::AnnotationGroup;

namespace {

// Attributes that only place a record: changing them moves its items and leaves its content.
const QSet<QString> kPlacementKeys{"boundx1", "boundy1", "boundw", "boundh", "rotateAngle", "scalex",
                                   "scaley",  "order",   "parent", "lastUpdate", "recordID"};

bool containsAny(const QStringList &keys, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (keys.contains(QLatin1String(name)))
            return true;
    return false;
}

}  // namespace

LiveUpdates::LiveUpdates(SceneLayers &layers, RecordIndex &index, QString ownAuthor, LiveUpdateHost &host)
    : m_layers(&layers), m_index(&index), m_ownAuthor(std::move(ownAuthor)), m_host(&host)
{
}

void LiveUpdates::beginBatch()
{
    m_needsReconcile = false;
    m_inBatch = true;
    m_selectionViewStale = false;
}

void LiveUpdates::endBatch()
{
    m_inBatch = false;
    if (m_needsReconcile) {
        m_needsReconcile = false;
        // Runs before the outlines are built and the selection view is refreshed, so both work on
        // the rebuilt layers and index.
        reconcile();
    }
    m_layers->buildOutlinesAhead();
    // The flag is cleared before the host is called, so a refresh noted during that call is not
    // wiped out afterwards.
    if (std::exchange(m_selectionViewStale, false))
        m_host->refreshSelectionView();
}

void LiveUpdates::refreshSelectionView()
{
    // Within a batch the selection view is brought up to date once, at its end.
    if (m_inBatch)
        m_selectionViewStale = true;
    else
        m_host->refreshSelectionView();
}

void LiveUpdates::reconcile()
{
    const auto records = m_host->shownRecords();
    m_layers->reconcile(records);
    // The index is emptied and filled again from the same list the layers were given, so entries
    // of records no longer shown, and of groups that lost their members, do not linger.
    m_index->clear();
    m_index->reserve(int(records.size()));
    for (const auto &record : records)
        indexRecord(record);
}

void LiveUpdates::indexRecord(const annotations::Moveable &record)
{
    if (auto annotation = std::dynamic_pointer_cast<Annotation>(record)) {
        // The outline waits for the first tap, lasso or eraser near it: indexing reads no drawn points.
        m_index->upsert(indexedRecordWithLazyOutline(annotation));
        // User groups do not come in as records of their own, so their entry is written along with
        // a member's. This also brings the group's bounds and member count up to date when one
        // member changes.
        if (auto parent = annotation->parent(); parent && parent->isGroup().value_or(false))
            m_index->upsert(indexedRecord(*parent));
    } else if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(record)) {
        m_index->upsert(indexedRecord(*group));
    }
}

void LiveUpdates::apply(const RecordChange &change)
{
    // Only updates are dropped here; an insert, delete or move with the same flag still goes
    // through.
    if (change.indexBeyondResults && change.type == RecordChangeType::Update) {
        qWarning() << "error annotationview controller didchange";
    } else {
        if (change.source == RecordSource::Annotations)
            applyAnnotation(change);
        else
            applyFlashCard(change);
    }
}

void LiveUpdates::deleted(const QString &recordName, const QString &author)
{
    const ChangeOrigin origin = changeOriginOf(author, m_ownAuthor);
    // The removal is the left operand, so it happens whoever deleted the record; the origin and
    // the kind of host decide only about the announcement.
    if (m_host->removeFromSelection(recordName) && announcesSelectionDeletion(origin, m_host->isThumbnailHost()))
        m_host->announceSelectionDeleted();
    m_layers->remove(recordName);
    const IndexedRecord *entry = m_index->find(recordName);
    // The group name is copied out because the entry it comes from is about to be removed from the
    // index. A group's own entry has no group name, so deleting a group skips the member check
    // below.
    const QString group = entry ? entry->groupRecordName : QString();
    m_index->remove(recordName);
    // User groups are indexed through their members: the last member takes its group along.
    if (!group.isEmpty() && m_index->membersOf(group).isEmpty()) {
        // With two members, deleting the first leaves the group's entry in place and deleting the
        // second removes it. A flash card is kept, since it is indexed through its own changes.
        if (const IndexedRecord *g = m_index->find(group); g && !g->isFlashCard)
            m_index->remove(group);
    }
    m_host->recordDeleted(recordName);
}

void LiveUpdates::applyAnnotation(const RecordChange &change)
{
    auto annotation = std::dynamic_pointer_cast<Annotation>(change.object);
    // The name comes from the object before the cast, so a deletion works even when the object is
    // not an annotation.
    const QString name = change.object ? change.object->recordName().value_or(QString()) : QString();
    switch (change.type) {
    case RecordChangeType::Insert:
        if (!annotation)
            return;
        if (!m_host->isThumbnailHost())
            qInfo().noquote() << "FloatingView insert" << name;
        // A layer may already stand for this name; it is pointed at the new object instead of
        // adding a second one.
        if (m_layers->contains(name)) {
            m_layers->rebind(name, annotation);
            if (annotations::annotationKind(*annotation) == AnnotationKind::Stamp)
                m_layers->reapplyGeometry(name);
        } else {
            m_layers->add(annotation);
        }
        indexRecord(annotation);
        return;
    case RecordChangeType::Delete:
        if (!name.isEmpty() && !m_host->isThumbnailHost())
            qInfo().noquote() << "FloatingView delete" << name;
        deleted(name, change.author);
        refreshSelectionView();
        return;
    case RecordChangeType::Move:
    case RecordChangeType::Update:
        break;
    }
    if (!annotation)
        return;
    const QStringList &k = change.changedKeys;
    QStringList kPrime = k;
    kPrime.removeAll(QStringLiteral("recordID"));
    // Tested on the full key list, not on kPrime: a change of recordID alone empties kPrime but
    // must not count as "anything may have changed". Such an update skips the geometry and content
    // work and still refreshes the order and the index.
    const bool anything = k.isEmpty();
    const AnnotationKind kind = annotations::annotationKind(*annotation);
    bool contentDone = false;

    if (kind == AnnotationKind::BeautyInk && (anything || kPrime.contains(QStringLiteral("drawbrushname")))) {
        // The brush decides the host (highlighter ink lies lower): build the layer again.
        m_layers->remove(name);
        m_layers->add(annotation);
        // Keeps the ink branch further down from refreshing a layer that was just built.
        contentDone = true;
    }
    // The height counts as content for text. A change of boundh refreshes the content and then the
    // geometry, while boundx1 alone moves the layer only.
    if (kind == AnnotationKind::FreeText && (anything || containsAny(k, {"contents", "boundh"}))) {
        m_layers->refreshContent(name);
        contentDone = true;
    }
    if (kind == AnnotationKind::Widget &&
        (anything || containsAny(k, {"contents", "buttonWidgetState", "widgetStringValue"}))) {
        m_layers->refreshContent(name);
        contentDone = true;
    }
    if (!kPrime.isEmpty() || anything) {
        m_layers->reapplyGeometry(name);
        // Content of other kinds (shapes, images, stamps) follows any attribute beyond placement.
        const bool contentChanged =
            anything || std::any_of(kPrime.begin(), kPrime.end(), [](const QString &key) { return !kPlacementKeys.contains(key); });
        // Ink, text and form fields have key lists of their own, so they are left out here. For a
        // shape, rotateAngle alone stops at the geometry, while color also refreshes the content.
        if (contentChanged && !contentDone && kind != AnnotationKind::BeautyInk && kind != AnnotationKind::FreeText &&
            kind != AnnotationKind::Widget) {
            m_layers->refreshContent(name);
            contentDone = true;
        }
    }
    if (kind == AnnotationKind::BeautyInk && !contentDone &&
        (anything || containsAny(k, {"drawpaths", "color", "linewidth", "overlaycolor"})))
        m_layers->refreshContent(name);
    // Only noted here: rebuilding at once would repeat the whole work for each record that changes
    // group in the batch.
    if (k.contains(QStringLiteral("parent")))
        m_needsReconcile = true;
    // A record without a layer (off the pages in view when it came) gets one if it now lies where layers
    // are built.
    if (!m_layers->contains(name))
        m_layers->add(annotation);
    m_layers->setOrder(name, annotation->order());
    // Writes a new entry whose outline is again left to first use, so points sampled before the
    // change are not used for hit tests.
    indexRecord(annotation);
    refreshSelectionView();
}

void LiveUpdates::applyFlashCard(const RecordChange &change)
{
    auto group = std::dynamic_pointer_cast<AnnotationGroup>(change.object);
    const QString name = change.object ? change.object->recordName().value_or(QString()) : QString();
    switch (change.type) {
    case RecordChangeType::Insert:
        if (!group)
            return;
        // A false result from rebind means there was no layer to take over, so one is added.
        if (!m_layers->rebind(name, group))
            m_layers->add(group);
        indexRecord(group);
        // The members are handled together with their card, so they have layers and entries even
        // if no insert of their own has been applied. If one follows, it finds the layer and
        // rebinds it.
        for (const auto &member : group->annotations()) {
            const QString memberName = member->recordName().value_or(QString());
            if (!m_layers->rebind(memberName, member))
                m_layers->add(member);
            indexRecord(member);
        }
        return;
    case RecordChangeType::Delete:
        deleted(name, change.author);
        refreshSelectionView();
        return;
    case RecordChangeType::Move:
    case RecordChangeType::Update:
        if (group) {
            QStringList kPrime = change.changedKeys;
            kPrime.removeAll(QStringLiteral("recordID"));
            // An empty key list refreshes the content, and so does any key besides recordID;
            // recordID alone only renews the index entry.
            if (!kPrime.isEmpty() || change.changedKeys.isEmpty())
                m_layers->refreshContent(name);
            indexRecord(group);
        }
        refreshSelectionView();
        return;
    }
}

}  // namespace overlay
