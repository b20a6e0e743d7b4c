#include "sync/upload/PendingChanges.h"

#include <QHash>

namespace cloudsync {

PendingChanges collectPendingChanges(const QList<store::ChangeLogEntry> &entries, const QString &syncAuthor,
                                     const QStringList &uploadedEntities)
{
    using Kind = store::ChangeLogEntry::Kind;
    PendingChanges pending;
    // By entity and primary key: an object keeps both for its life, and its record name may be set by
    // a later save than the one that inserted it.
    QHash<QPair<QString, qint64>, qsizetype> index;
    for (const store::ChangeLogEntry &entry : entries) {
        const bool travels = entry.objectID.isValid() && uploadedEntities.contains(entry.entityName);
        if (!travels || (!syncAuthor.isEmpty() && entry.author == syncAuthor)) {
            pending.notUploaded.append(entry.token);
            continue;
        }
        const QPair<QString, qint64> key{entry.entityName, entry.objectID.primaryKey()};
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            found = index.insert(key, pending.objects.size());
            PendingObject object;
            object.objectID = entry.objectID;
            object.entityName = entry.entityName;
            pending.objects.append(std::move(object));
        }
        PendingObject &object = pending.objects[found.value()];
        object.tokens.append(entry.token);
        if (!entry.recordName.isEmpty())
            object.recordName = entry.recordName;
        object.inserted = object.inserted || entry.kind == Kind::Inserted;
        object.deleted = entry.kind == Kind::Deleted;
    }
    return pending;
}

}  // namespace cloudsync
