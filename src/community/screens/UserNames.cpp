#include "community/screens/UserNames.h"

#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace community::screens {

void fetchUserNames(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                    const QStringList &userRecordNames, std::weak_ptr<int> alive,
                    std::function<void(const QHash<QString, QString> &names)> done)
{
    QList<cloud::RecordID> ids;
    for (const QString &name : userRecordNames)
        if (!name.isEmpty() && !ids.contains(cloud::RecordID{name, cloud::RecordZoneID::defaultZone()}))
            ids.append({name, cloud::RecordZoneID::defaultZone()});
    if (ids.isEmpty())
        return;
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(transport, cloud::DatabaseScope::Public, ids);
    fetch->desiredKeys = {QStringLiteral("snusername")};
    fetch->fetchRecordsCompletionBlock = [alive, done](const QList<cloud::Record> &profiles, const std::optional<cloud::CloudError> &) {
        QHash<QString, QString> names;
        for (const cloud::Record &profile : profiles)
            names.insert(profile.recordID().recordName, recordText(profile, QStringLiteral("snusername")));
        onMainThread(alive, [done, names] { done(names); });
    };
    queue.addOperation(fetch);
}

}  // namespace community::screens
