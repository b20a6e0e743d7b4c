/*
 * Turns a context's change reports into one coalesced signal about a single note. setNote stores
 * the note, its group IDs and its current name, and subscribes to the context. Each report then
 * goes through contextChanged, where the static changeIn sorts it into flags and rectangles, which
 * pile up in m_pending. The first report worth telling posts a zero-delay timer; later ones join
 * it until report() runs, settles the name question and emits.
 */
#include "persistence/manager/OpenNoteObserver.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "platform/store/ContextNotifications.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace persistence {

namespace {

// The order matters: areaOf reads these by index as the x, y, width and height of a QRectF.
const QStringList kPlacementKeys{QStringLiteral("boundx1"), QStringLiteral("boundy1"), QStringLiteral("boundw"),
                                 QStringLiteral("boundh")};

// A missing value, or one of another type, comes back as a default-constructed ID.
store::ObjectID relatedID(const store::ManagedObject &object, const char *key)
{
    return object.value(QLatin1String(key)).value<store::ObjectID>();
}

// The annotation's rectangle from its values, any of them taken from `older` where it has them.
std::optional<QRectF> areaOf(const store::ManagedObject &annotation, const QVariantMap &older = {})
{
    // With x, y, w, h now 50, 20, 30, 40 and `older` holding only boundx1 = 10, the result is (10,
    // 20, 30, 40): where the annotation lay before the move.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant value = older.contains(kPlacementKeys[i]) ? older.value(kPlacementKeys[i])
                                                                 : annotation.value(kPlacementKeys[i]);
        // One absent bound voids the whole rectangle. A null in `older` also ends here, with no
        // fallback to the current value.
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        v[i] = value.toDouble();
    }
    return QRectF(v[0], v[1], v[2], v[3]);
}

// Flags add up over the keys: "name" with "coverpdf" gives Title | Cover, 8 | 4 = 12. Other keys
// add nothing, so an update of only those leaves the change empty.
OpenNoteParts noteKeysChange(const QStringList &keys)
{
    OpenNoteParts what;
    for (const QString &key : keys) {
        if (key == QLatin1String("pdftoken"))
            what |= OpenNotePart::Pages;
        else if (key == QLatin1String("coverpdf") || key == QLatin1String("coverIndex"))
            what |= OpenNotePart::Cover;
        else if (key == QLatin1String("name") || key == QLatin1String("isNotebook"))
            what |= OpenNotePart::Title;
        else if (key == QLatin1String("watermarkAll") || key == QLatin1String("watermarkPages"))
            what |= OpenNotePart::Watermark;
    }
    return what;
}

// Whether the report touches notebook text at all (any note's: the name check that follows is exact).
bool touchesText(const store::ObjectsDidChangeNotification &notification)
{
    // Null entries are harmless here: dynamic_cast of a null pointer gives null.
    const auto isText = [](const std::shared_ptr<store::ManagedObject> &object) {
        return dynamic_cast<const TParagraph *>(object.get()) || dynamic_cast<const TColumn *>(object.get()) ||
               dynamic_cast<const TBlock *>(object.get());
    };
    return std::any_of(notification.insertedObjects.begin(), notification.insertedObjects.end(), isText) ||
           std::any_of(notification.updatedObjects.begin(), notification.updatedObjects.end(), isText) ||
           std::any_of(notification.deletedObjects.begin(), notification.deletedObjects.end(), isText);
}

}  // namespace

OpenNoteObserver::OpenNoteObserver(std::shared_ptr<store::ManagedObjectContext> context, QObject *parent)
    : QObject(parent), m_context(std::move(context))
{
}

OpenNoteObserver::~OpenNoteObserver() = default;

void OpenNoteObserver::setNote(std::shared_ptr<Note> note)
{
    m_note = std::move(note);
    // Changes gathered for the previous note must not be reported for this one. m_reportPosted
    // stays as it is, since a timer already posted will still fire and serves the new note too.
    m_pending = {};
    m_checkName = false;
    m_groups.clear();
    m_shownName = m_note ? m_note->displayName() : QString();
    if (!m_note || !m_context) {
        m_subscription.cancel();
        return;
    }
    const QList<store::ObjectID> groups = m_note->relatedObjectIDs(QStringLiteral("annotationgroups"));
    m_groups = QSet<store::ObjectID>(groups.begin(), groups.end());
    // The subscription survives a switch from one note to another, because the callback reads
    // m_note and m_groups afresh each time.
    if (!m_subscription.isActive()) {
        QPointer<OpenNoteObserver> self(this);
        m_subscription = m_context->addObjectsDidChangeObserver([self](const store::ObjectsDidChangeNotification &n) {
            if (self)
                self->contextChanged(n);
        });
    }
}

OpenNoteChange OpenNoteObserver::changeIn(const store::ObjectsDidChangeNotification &notification,
                                          const store::ObjectID &note, QSet<store::ObjectID> &groups)
{
    OpenNoteChange change;
    const auto isGroupOfNote = [&](const store::ManagedObject &object) {
        return dynamic_cast<const AnnotationGroup *>(&object) && relatedID(object, "parent") == note;
    };
    // Groups first: an annotation may arrive in the same report as its new group.
    for (const auto &object : notification.insertedObjects)
        if (object && isGroupOfNote(*object))
            groups.insert(object->objectID());
    // Updated groups count as well, since one may have just been given this note as parent. No ID
    // is taken out here, so a group deleted in this report is still known when the deleted
    // annotations are matched below.
    for (const auto &object : notification.updatedObjects)
        if (object && isGroupOfNote(*object))
            groups.insert(object->objectID());
    const auto isAnnotationOfNote = [&](const store::ManagedObject &object) {
        return dynamic_cast<const Annotation *>(&object) && groups.contains(relatedID(object, "parent"));
    };
    // Records is set even when the rectangle is unknown, so recordAreas can hold fewer entries
    // than there were changes, or none.
    const auto addArea = [&](const std::optional<QRectF> &area) {
        change.what |= OpenNotePart::Records;
        if (area)
            change.recordAreas.append(*area);
    };
    for (const auto &object : notification.insertedObjects)
        if (object && isAnnotationOfNote(*object))
            addArea(areaOf(*object));
    for (const auto &object : notification.deletedObjects)
        if (object && isAnnotationOfNote(*object))
            addArea(areaOf(*object));
    for (const auto &object : notification.updatedObjects) {
        if (!object)
            continue;
        if (object->objectID() == note) {
            change.what |= noteKeysChange(notification.changedKeys.value(object->objectID()));
            continue;
        }
        const bool ours = isAnnotationOfNote(*object);
        // Empty when the report has no old values for this object; both `older` checks below are
        // then false.
        const QVariantMap older = notification.oldValues.value(object->objectID());
        // One moved here from another note or group counts too: it appeared on these pages.
        const bool cameFromOurs = older.contains(QStringLiteral("parent")) &&
                                  groups.contains(older.value(QStringLiteral("parent")).value<store::ObjectID>());
        if (!ours && !cameFromOurs)
            continue;
        addArea(areaOf(*object));
        // Without an old bound the second rectangle would only repeat the first.
        if (std::any_of(kPlacementKeys.begin(), kPlacementKeys.end(), [&](const QString &k) { return older.contains(k); }))
            addArea(areaOf(*object, older));
    }
    return change;
}

void OpenNoteObserver::contextChanged(const store::ObjectsDidChangeNotification &notification)
{
    if (!m_note)
        return;
    // Runs before any early return because it also grows m_groups; a report that only adds a group
    // changes nothing visible, yet later annotations in that group depend on it.
    const OpenNoteChange change = changeIn(notification, m_note->objectID(), m_groups);
    const bool mayRename = m_note->isNotebook().value_or(false) &&
                           ((change.what & OpenNotePart::Records) || touchesText(notification));
    if (change.isEmpty() && !mayRename)
        return;
    m_pending.add(change);
    m_checkName = m_checkName || mayRename;
    // A timer is already on its way and will pick up what was just added to m_pending.
    if (m_reportPosted)
        return;
    m_reportPosted = true;
    // After the context's report is over, and once for all reports of this turn.
    QTimer::singleShot(0, this, [this] { report(); });
}

void OpenNoteObserver::report()
{
    // Flag and pending change are both reset before the signal goes out, so a change made by a
    // slot starts a new report on a later turn.
    m_reportPosted = false;
    OpenNoteChange change = std::exchange(m_pending, {});
    if (!m_note)
        return;
    // The exchange stands first so that m_checkName is cleared even when Title is already set. A
    // deleted note is not asked for its name.
    if ((std::exchange(m_checkName, false) || (change.what & OpenNotePart::Title)) && !m_note->isDeleted()) {
        const QString name = m_note->displayName();
        if (name != m_shownName)
            change.what |= OpenNotePart::Title;
        // Stored even when Title came from a key such as "isNotebook" and the name is the same;
        // the next comparison starts from here.
        m_shownName = name;
    }
    // Still empty when only a rename was suspected and the name turned out equal; then nothing is
    // emitted.
    if (!change.isEmpty())
        emit changed(change);
}

}  // namespace persistence
