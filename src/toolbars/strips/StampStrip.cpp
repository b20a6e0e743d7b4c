/*
 * Keeps the row of stored stamp presets in step with the store and hands a tapped stamp to the
 * editor. setUp() comes first: it builds the fetch controller that the list, the writing of
 * defaults and the duplicate removal all read, and without it the strip counts as empty. Edits go
 * to the shared context and are saved at once. The list is not changed by hand but follows the
 * controller, which reports back through controllerDidChangeContent() and from there to the
 * changed handler.
 */
#include "toolbars/strips/StampStrip.h"

#include "forms/StampPath.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/foundation/Uuid.h"
#include "values/ColorStrings.h"

#include <QDebug>
#include <QHash>

namespace toolbars {

namespace {

const QString kDefaultPrefix = QStringLiteral("CustomStamp.Default.");
// "CustomStamp.Default." and the default's index digit.
constexpr int kDefaultKeyLength = 21;
// The defaults are stored as added this long ago, so they lead the strip.
constexpr qint64 kDefaultAgeSeconds = 315360000;

// Cuts a record name down to the part that tells which default it is: "CustomStamp.Default.2." and
// a UUID give "CustomStamp.Default.2". A missing name, another prefix or nothing after the prefix
// gives no key. The index has to stay a single digit, because index 10 would be cut to the same
// key as index 1.
std::optional<QString> defaultKey(const std::optional<QString> &recordName)
{
    if (!recordName || recordName->size() < kDefaultKeyLength || !recordName->startsWith(kDefaultPrefix))
        return std::nullopt;
    return recordName->left(kDefaultKeyLength);
}

}  // namespace

QList<CustomStampOrg> defaultStamps()
{
    // A stamp's position here becomes the index in its record name, so reordering the list would
    // make the keys of defaults already stored stand for other stamps.
    return {{QStringLiteral("VOID"), QColor(255, 0, 0), 0, true},
            {QStringLiteral("COMPLETED"), QColor(0, 255, 0), 0, true},
            {QStringLiteral("CONFIDENTIAL"), QColor(41, 123, 246), 0, true},
            {QStringLiteral("SIGN HERE"), QColor::fromRgbF(243 / 255.0f, 0.6f, 56 / 255.0f), 1, true}};
}

QString defaultStampRecordName(int index)
{
    return kDefaultPrefix + QString::number(index) + QLatin1Char('.') + foundation::newUuidString();
}

CustomStampOrg makeStampOrg(const persistence::CustomStamp &stamp)
{
    CustomStampOrg org;
    org.boxStyle = stamp.boxStyle().value_or(0);
    org.capitalized = stamp.capitalized();
    org.caption = stamp.caption().value_or(QString());
    org.color = QColor(Qt::black);
    // Black stays both when the record has no colour and when its text cannot be read as one.
    if (const std::optional<QString> color = stamp.color()) {
        if (const std::optional<QColor> read = values::colorFromString(*color))
            org.color = *read;
    }
    return org;
}

QSizeF stampItemSize(const CustomStampOrg &stamp)
{
    const QRectF bounds =
        forms::makeStampPath(stamp.caption, stamp.boxStyle, stamp.capitalized, std::nullopt, 20.0).path.boundingRect();
    // right() + left() is the outline's width plus twice its left offset, so the gap before the
    // outline is repeated after it: an outline from 3 to 83 gives 83 + 3 + 4 = 90. The height
    // follows the same way.
    return {bounds.right() + bounds.left() + 4, bounds.bottom() + bounds.top() + 4};
}

QList<int> duplicatedDefaultStampPositions(const QList<StampRecordKey> &records)
{
    QList<int> doomed;
    for (int t = 0; t < records.size(); ++t) {
        const std::optional<QString> key = defaultKey(records[t].recordName);
        if (!key || !records[t].added)
            continue;
        for (int u = 0; u < records.size(); ++u) {
            if (u == t || defaultKey(records[u].recordName) != key || !records[u].added)
                continue;
            // With times 9:00, 9:00 and 10:00 at positions 0, 1 and 2 under one key, 0 stays and 1
            // and 2 go. The position breaks ties; without it two equally old records would either
            // both stay or both go.
            if (*records[u].added < *records[t].added || (*records[u].added == *records[t].added && u < t)) {
                doomed << t;
                break;
            }
        }
    }
    return doomed;
}

StampStrip::StampStrip(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories)
    : m_context(std::move(context)), m_factories(factories)
{
}

StampStrip::~StampStrip()
{
    // The controller holds a pointer to this object, so it is cleared before the members start to
    // go.
    if (fetchController)
        fetchController->setDelegate(nullptr);
}

void StampStrip::setUp()
{
    store::FetchRequest<persistence::CustomStamp> request;
    request.sortDescriptors = {{QStringLiteral("added"), true}};
    fetchController = std::make_unique<store::FetchedResultsController>(request, m_context);
    fetchController->setDelegate(this);
    if (auto fetched = fetchController->performFetch(); !fetched) {
        qWarning().noquote() << QStringLiteral("ToolbarStampDataSource fetchController: fetch failed ") +
                                    fetched.error().message;
        // Dropping the controller makes count() 0. Returning here also keeps the defaults from
        // being written into a store whose contents could not be read.
        fetchController.reset();
        notify();
        return;
    }
    // The saves below can report back through controllerDidChangeContent(). While the flag is set,
    // that call just notifies and does not start a second removal inside this one.
    m_removingDuplicates = true;
    (void)createDefaultStampsIfNeeded();
    (void)removeDuplicateDefaultStamps();
    m_removingDuplicates = false;
    notify();
}

int StampStrip::count() const
{
    return fetchController ? int(fetchController->fetchedObjects().size()) : 0;
}

std::shared_ptr<persistence::CustomStamp> StampStrip::recordAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    return std::dynamic_pointer_cast<persistence::CustomStamp>(fetchController->fetchedObjects()[row]);
}

std::optional<CustomStampOrg> StampStrip::stampAt(int row) const
{
    const auto record = recordAt(row);
    if (!record)
        return std::nullopt;
    return makeStampOrg(*record);
}

bool StampStrip::tap(int row)
{
    const std::optional<CustomStampOrg> stamp = stampAt(row);
    if (!stamp)
        return false;
    if (placeStamp)
        placeStamp(*stamp);
    return true;
}

bool StampStrip::deleteStamp(int row)
{
    const auto record = recordAt(row);
    if (!record)
        return false;
    // The row is turned into its record before anything is deleted, since rows may shift
    // afterwards.
    m_context->deleteObject(record);
    return save();
}

bool StampStrip::createDefaultStampsIfNeeded()
{
    if (!fetchController)
        return false;
    // One remaining default is enough to stop here, so a default the user deleted is not written
    // again at the next start.
    for (const auto &object : fetchController->fetchedObjects()) {
        const auto stamp = std::dynamic_pointer_cast<persistence::CustomStamp>(object);
        if (stamp && stamp->recordName().value_or(QString()).startsWith(kDefaultPrefix))
            return false;
    }
    const QList<CustomStampOrg> stamps = defaultStamps();
    // 315360000 seconds are 3650 days of 86400 seconds. The shared time is taken once, before the
    // loop.
    const QDateTime added = QDateTime::currentDateTimeUtc().addSecs(-kDefaultAgeSeconds);
    for (int i = 0; i < stamps.size(); ++i) {
        auto record = m_factories.createCustomStamp(*m_context, false, defaultStampRecordName(i));
        // A default whose record cannot be made is passed over; the others are still written and
        // saved.
        if (!record)
            continue;
        record->setCaption(stamps[i].caption);
        record->setColor(values::stringFromColor(stamps[i].color));
        record->setBoxStyle(stamps[i].boxStyle);
        if (stamps[i].capitalized)
            record->setCapitalized(*stamps[i].capitalized);
        record->setAdded(added);
    }
    return save();
}

bool StampStrip::removeDuplicateDefaultStamps()
{
    if (!fetchController)
        return false;
    const auto &objects = fetchController->fetchedObjects();
    QList<StampRecordKey> keys;
    for (const auto &object : objects) {
        const auto stamp = std::dynamic_pointer_cast<persistence::CustomStamp>(object);
        // An object that is no stamp still gets an empty key, so that positions in keys and
        // objects stay the same. The empty key takes no part in the rule.
        keys << (stamp ? StampRecordKey{stamp->recordName(), stamp->added()} : StampRecordKey{});
    }
    const QList<int> doomed = duplicatedDefaultStampPositions(keys);
    if (doomed.isEmpty())
        return false;
    // The records are collected before the first deletion, because objects refers to the
    // controller's own list and the positions hold only while that list is unchanged.
    QList<std::shared_ptr<store::ManagedObject>> records;
    for (int position : doomed)
        records << objects[position];
    for (const auto &record : records)
        m_context->deleteObject(record);
    (void)save();
    return true;
}

void StampStrip::controllerDidChangeContent(store::FetchedResultsController &)
{
    // Another device's defaults may have arrived: the repeated ones go; their deletions come back here
    // as a change of their own.
    if (!m_removingDuplicates) {
        m_removingDuplicates = true;
        // When something was removed, the view is told by the change those deletions cause, not by
        // this one, so it is not asked to show a list about to shrink.
        const bool removed = removeDuplicateDefaultStamps();
        m_removingDuplicates = false;
        if (removed)
            return;
    }
    notify();
}

bool StampStrip::save()
{
    auto saved = m_context->save();
    if (!saved) {
        qWarning().noquote() << QStringLiteral("Stamp presets: save failed ") + saved.error().message;
        return false;
    }
    return true;
}

void StampStrip::notify()
{
    if (changed)
        changed();
}

}  // namespace toolbars
