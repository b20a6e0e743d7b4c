#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/RecordZoneID.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace cloud {

enum class SharePermission { ReadOnly, ReadWrite };

struct ShareParticipant {
    QString userRecordName;
    QString userName;
    SharePermission permission = SharePermission::ReadOnly;
    bool accepted = false;
};

// A share as the service describes it to this account.
struct Share {
    QString shareName;
    RecordZoneID zoneID;        // the owner's marker for the owner, the owner's user record name otherwise
    QString rootRecordName;     // empty: the whole zone
    QString ownerRecordName;
    QString ownerUserName;
    bool ownedByCurrentUser = false;
    SharePermission permission = SharePermission::ReadOnly;  // this account's, when it participates
    bool publicLink = false;
    QList<ShareParticipant> participants;
};

// The SHARE of the service's answers, checked; none when it is malformed.
std::optional<Share> shareFromJson(const QJsonObject &object);

// One request of the service's /v1/shares/ endpoints. Made by the factories below; its completion gets
// the share (when the answer has one), the token the answer carries (an invitation or a public link),
// and the failure. Runs its completion on the network thread.
class ShareOperation : public CloudOperation {
public:
    using Completion = std::function<void(const std::optional<Share> &share, const QString &token, const std::optional<CloudError> &error)>;

    // Shares the tree of `rootRecordName` (already saved) of the account's zone.
    static std::shared_ptr<ShareOperation> create(std::shared_ptr<ServiceTransport> transport, const QString &zoneName,
                                                  const QString &rootRecordName);
    static std::shared_ptr<ShareOperation> get(std::shared_ptr<ServiceTransport> transport, const QString &shareName);
    static std::shared_ptr<ShareOperation> invite(std::shared_ptr<ServiceTransport> transport, const QString &shareName,
                                                  const QString &userName, SharePermission permission);
    static std::shared_ptr<ShareOperation> accept(std::shared_ptr<ServiceTransport> transport, const QString &invitation);
    // `permission` none removes the participant.
    static std::shared_ptr<ShareOperation> setParticipant(std::shared_ptr<ServiceTransport> transport, const QString &shareName,
                                                          const QString &userRecordName, std::optional<SharePermission> permission);
    static std::shared_ptr<ShareOperation> setPublicLink(std::shared_ptr<ServiceTransport> transport, const QString &shareName, bool enabled);
    static std::shared_ptr<ShareOperation> stop(std::shared_ptr<ServiceTransport> transport, const QString &shareName);
    static std::shared_ptr<ShareOperation> leave(std::shared_ptr<ServiceTransport> transport, const QString &shareName);

    ShareOperation(std::shared_ptr<ServiceTransport> transport, QString action, QJsonObject body);

    Completion shareCompletionBlock;

protected:
    void begin() override;

private:
    QString m_action;
    QJsonObject m_body;
};

// Every share the account owns or joined.
class ListSharesOperation : public CloudOperation {
public:
    using CloudOperation::CloudOperation;
    std::function<void(const QList<Share> &owned, const QList<Share> &joined, const std::optional<CloudError> &error)> listCompletionBlock;

protected:
    void begin() override;
};

}  // namespace cloud
