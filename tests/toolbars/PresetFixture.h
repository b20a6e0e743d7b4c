#pragma once

#include "support/RealStoresFixture.h"

#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ChangeLog.h"

// Real stores, plus what the preset tests look at afterwards: a second context that sees only what was
// saved, and the deletions the "Cloud" store's change log holds (how deletions of that store travel).
class PresetFixture : public RealStoresFixture {
public:
    std::shared_ptr<store::ManagedObjectContext> freshContext()
    {
        return store::ManagedObjectContext::create(ConcurrencyType::MainQueue, stores.coordinator);
    }

    template <typename Record>
    QList<std::shared_ptr<Record>> savedRecords()
    {
        auto other = freshContext();
        return persistence::fetchObjects<Record>(persistence::predicateFor(QStringLiteral("TRUEPREDICATE")), *other);
    }

    QStringList loggedDeletions(store::PersistentStore *store)
    {
        QStringList names;
        const auto entries = store::ChangeLog(*stores.coordinator, store).entriesAfter(0);
        if (!entries)
            return names;
        for (const auto &entry : entries.value()) {
            if (entry.kind == store::ChangeLogEntry::Kind::Deleted)
                names << entry.recordName;
        }
        return names;
    }
};
