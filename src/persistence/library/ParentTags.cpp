/*
 * Keeps one parent tag per child record name in ParentTagMap rows, looked up by `childtag`.
 * Reading and writing share that lookup, and the writer adds a row only when it finds none.
 */
#include "persistence/library/ParentTags.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace persistence {

namespace {

std::shared_ptr<ParentTagMap> parentTagRowFor(const QString &childTag, store::ManagedObjectContext &context)
{
    // A failed fetch looks the same as no row here. If several rows match, the first one fetched
    // is used.
    const auto rows =
        fetchObjects<ParentTagMap>(predicateFor(QStringLiteral("childtag = %@"), {childTag}), context);
    return rows.isEmpty() ? nullptr : rows.first();
}

}  // namespace

QString parentTagForChild(const QString &childTag, store::ManagedObjectContext &context)
{
    const auto row = parentTagRowFor(childTag, context);
    return row ? row->parenttag().value_or(QString()) : QString();
}

void setParentTag(const std::optional<QString> &parentTag, const QString &childTag,
                  store::ManagedObjectContext &context)
{
    auto row = parentTagRowFor(childTag, context);
    if (!row) {
        row = context.insertNewObject<ParentTagMap>();
        if (!row)
            return;
        // The store is chosen while the row is still new; without a cloud store the row stays
        // unassigned.
        if (store::PersistentStore *cloud =
                context.coordinator().persistentStore(QString::fromLatin1(kCloudConfiguration)))
            (void)context.assignObject(row, cloud);
        row->setChildtag(childTag);
    }
    // An empty optional clears the value but keeps the row.
    row->setParenttag(parentTag);
}

}  // namespace persistence
