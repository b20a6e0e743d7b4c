#pragma once

#include "toolbars/strips/ToolbarStampCollectCell.h"

#include "platform/store/FetchedResultsController.h"

#include <QDateTime>
#include <QList>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class CustomStamp;
class EntityFactories;
}

namespace toolbars {

// The four stamps every palette starts with, in strip order: "VOID", "COMPLETED", "CONFIDENTIAL" and
// "SIGN HERE" (a tag), all shown in capitals.
QList<CustomStampOrg> defaultStamps();
// The record name of default stamp `index`: "CustomStamp.Default.", the index, ".", a new UUID. Its first
// 21 characters tell which default it is.
QString defaultStampRecordName(int index);
// What the strip shows of a stored stamp: box style 0, capitals unset, an empty caption and black when
// the record leaves them out.
CustomStampOrg makeStampOrg(const persistence::CustomStamp &stamp);
// The strip's item for a stamp: its outline at 20 points, 4 points larger than the outline's extent.
QSizeF stampItemSize(const CustomStampOrg &stamp);

// What the duplicate rule reads of one stamp record.
struct StampRecordKey {
    std::optional<QString> recordName;
    std::optional<QDateTime> added;
};
// The positions (in fetch order) of repeated default stamps: two devices that both wrote the defaults
// end up with two of each. Only names beginning "CustomStamp.Default." take part, compared by their first
// 21 characters; of each group the earliest `added` stays, and among equally old ones the first. A record
// without a name or without `added` is never removed and never removes another.
QList<int> duplicatedDefaultStampPositions(const QList<StampRecordKey> &records);

// The stamp strip's state: the stored stamp presets (CustomStamp records) oldest first, so the four
// defaults (stored as added ten years back) lead. It follows the store while it lives: stamps made or
// deleted anywhere join or leave it, and repeated defaults are removed. Main thread; works on the main
// context; every write is saved at once.
class StampStrip : private store::FetchedResultsControllerDelegate {
public:
    StampStrip(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories);
    ~StampStrip() override;

    // The list changed: the view shows it again.
    std::function<void()> changed;
    // A tapped stamp goes to the editor to be placed on the page (may be empty).
    std::function<void(const CustomStampOrg &)> placeStamp;

    // Reads the stamps, writes the four defaults when none of them is stored, removes repeated defaults
    // and starts following the store. A failing fetch is logged and leaves the strip empty.
    void setUp();

    int count() const;
    // The stamp at `row`; nothing outside the list.
    std::optional<CustomStampOrg> stampAt(int row) const;
    std::shared_ptr<persistence::CustomStamp> recordAt(int row) const;

    // A tap on `row`: the stamp goes to placeStamp. False outside the list.
    bool tap(int row);
    // Deletes the stamp's record and saves. A deleted default comes back only once all four are gone.
    bool deleteStamp(int row);
    // Writes the four defaults when no stored stamp is a default; true when it wrote them.
    bool createDefaultStampsIfNeeded();
    // Deletes repeated defaults and saves; true when it deleted any.
    bool removeDuplicateDefaultStamps();

private:
    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType,
                                   std::optional<store::IndexPath>, const QStringList &) override
    {
    }
    void controllerDidChangeContent(store::FetchedResultsController &) override;
    bool save();
    void notify();

    std::shared_ptr<store::ManagedObjectContext> m_context;
    persistence::EntityFactories &m_factories;
    std::unique_ptr<store::FetchedResultsController> fetchController;
    bool m_removingDuplicates = false;
};

}  // namespace toolbars
