/*
 * Looks up community profiles by record name and hands back what was found, keyed by that name.
 * One fetch operation does the work for both functions: the names-only lookup is the card lookup
 * with an empty folder, its result reduced to names. Records are turned into cards in the
 * operation's completion block, and only the finished cards cross to the main thread.
 */
#include "community/screens/UserNames.h"

#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ProfilePhoto.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QFile>

namespace community::screens {

void fetchUserCards(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                    const QStringList &userRecordNames, const QString &assetFolder, std::weak_ptr<int> alive,
                    std::function<void(const QHash<QString, UserCard> &cards)> done)
{
    // Empty and repeated names are dropped, so {"a", "", "a", "b"} asks for two records, a and b.
    QList<cloud::RecordID> ids;
    for (const QString &name : userRecordNames)
        if (!name.isEmpty() && !ids.contains(cloud::RecordID{name, cloud::RecordZoneID::defaultZone()}))
            ids.append({name, cloud::RecordZoneID::defaultZone()});
    // With nothing to fetch, `done` is not called at all, so a caller that counts answers must
    // check for an empty list itself.
    if (ids.isEmpty())
        return;
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(transport, cloud::DatabaseScope::Public, ids);
    fetch->desiredKeys = {QStringLiteral("snusername")};
    // Without a folder only the names are read.
    if (!assetFolder.isEmpty()) {
        fetch->desiredKeys.append(QStringLiteral("snphoto"));
        fetch->assetDownloadFolder = assetFolder;
    }
    fetch->fetchRecordsCompletionBlock = [alive, done](const QList<cloud::Record> &profiles, const std::optional<cloud::CloudError> &) {
        QHash<QString, UserCard> cards;
        for (const cloud::Record &profile : profiles) {
            UserCard card{recordText(profile, QStringLiteral("snusername")), {}};
            // Decoding comes before the removal below, which deletes the downloaded file the bytes
            // are read from.
            card.photo = decodeProfilePhoto(recordAssetBytes(profile, QStringLiteral("snphoto")));
            removeDownloadedAsset(profile, QStringLiteral("snphoto"));
            cards.insert(profile.recordID().recordName, card);
        }
        // `done` and the cards are captured by value because the hop may run after this block has
        // returned.
        onMainThread(alive, [done, cards] { done(cards); });
    };
    queue.addOperation(fetch);
}

void fetchUserNames(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                    const QStringList &userRecordNames, std::weak_ptr<int> alive,
                    std::function<void(const QHash<QString, QString> &names)> done)
{
    fetchUserCards(transport, queue, userRecordNames, QString(), std::move(alive), [done](const QHash<QString, UserCard> &cards) {
        QHash<QString, QString> names;
        for (auto it = cards.begin(); it != cards.end(); ++it)
            names.insert(it.key(), it->userName);
        done(names);
    });
}

}  // namespace community::screens
