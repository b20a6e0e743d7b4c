/*
 * Turns each share request into a JSON POST under /v1/shares/ and the answer back into Share
 * values. The factories differ only in the action word and body they store; begin() sends that
 * pair, passes the answer to the completion block and then calls finishWith. Shares in an answer
 * go through shareFromJson, which rejects one without its identifying names. For a single-share
 * request that rejection becomes an error, while the list operation drops the entry and keeps the
 * rest. The completion blocks are read when the answer arrives, so set them before the operation
 * starts.
 */
#include "platform/cloud/ShareOperation.h"

#include <QJsonArray>

namespace cloud {

namespace {

// Anything but the exact string "readWrite" reads as ReadOnly, including a missing key, a null or
// an unfamiliar word, so an unclear value gives the narrower right.
SharePermission permissionFrom(const QJsonValue &value)
{
    return value == QJsonValue(QStringLiteral("readWrite")) ? SharePermission::ReadWrite : SharePermission::ReadOnly;
}

// Writes the spellings permissionFrom reads; change the two together. Removal has no value here,
// so setParticipant adds its own word for it.
QString permissionText(SharePermission permission)
{
    return permission == SharePermission::ReadWrite ? QStringLiteral("readWrite") : QStringLiteral("readOnly");
}

QList<Share> sharesFrom(const QJsonValue &value)
{
    QList<Share> shares;
    // toArray gives an empty array for a missing or non-array value, which then yields an empty
    // list.
    for (const QJsonValue &item : value.toArray()) {
        // A malformed entry is dropped without an error: three entries of which one lacks its
        // shareName give a list of two.
        if (auto share = shareFromJson(item.toObject()))
            shares.append(*share);
    }
    return shares;
}

}  // namespace

std::optional<Share> shareFromJson(const QJsonObject &object)
{
    // Missing objects read as empty ones and missing texts as empty strings, so parsing runs to
    // the end and the check there decides.
    Share share;
    share.shareName = object.value(QLatin1String("shareName")).toString();
    const QJsonObject zone = object.value(QLatin1String("zoneID")).toObject();
    share.zoneID = RecordZoneID{zone.value(QLatin1String("zoneName")).toString(), zone.value(QLatin1String("ownerName")).toString()};
    share.rootRecordName = object.value(QLatin1String("rootRecordName")).toString();
    const QJsonObject owner = object.value(QLatin1String("owner")).toObject();
    share.ownerRecordName = owner.value(QLatin1String("userRecordName")).toString();
    share.ownerUserName = owner.value(QLatin1String("userName")).toString();
    const QJsonValue permission = object.value(QLatin1String("permission"));
    // The owner's permission arrives as "owner", which permissionFrom would read as ReadOnly;
    // ownership is therefore settled first and brings ReadWrite with it.
    share.ownedByCurrentUser = permission == QJsonValue(QStringLiteral("owner"));
    share.permission = share.ownedByCurrentUser ? SharePermission::ReadWrite : permissionFrom(permission);
    share.publicLink = object.value(QLatin1String("publicLink")).toBool();
    for (const QJsonValue &item : object.value(QLatin1String("participants")).toArray()) {
        const QJsonObject participant = item.toObject();
        // Participants are not checked: an entry without names is still appended, and missing keys
        // leave it ReadOnly and not accepted.
        share.participants.append(ShareParticipant{participant.value(QLatin1String("userRecordName")).toString(),
                                                   participant.value(QLatin1String("userName")).toString(),
                                                   permissionFrom(participant.value(QLatin1String("permission"))),
                                                   participant.value(QLatin1String("accepted")).toBool()});
    }
    // Only these three are required. An empty rootRecordName passes because it stands for the
    // whole zone.
    if (share.shareName.isEmpty() || share.zoneID.zoneName.isEmpty() || share.ownerRecordName.isEmpty())
        return std::nullopt;
    return share;
}

// Public because the factories build through std::make_shared, which cannot reach a private
// constructor. The action ends up as the last part of the request path.
ShareOperation::ShareOperation(std::shared_ptr<ServiceTransport> transport, QString action, QJsonObject body)
    : CloudOperation(std::move(transport)), m_action(std::move(action)), m_body(std::move(body))
{
}

std::shared_ptr<ShareOperation> ShareOperation::create(std::shared_ptr<ServiceTransport> transport, const QString &zoneName,
                                                       const QString &rootRecordName)
{
    // An empty root record name is sent as a JSON null, with the key still present, so sharing a
    // whole zone is stated outright.
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("create"),
                                            QJsonObject{{QStringLiteral("zoneName"), zoneName},
                                                        {QStringLiteral("rootRecordName"), rootRecordName.isEmpty() ? QJsonValue() : QJsonValue(rootRecordName)}});
}

std::shared_ptr<ShareOperation> ShareOperation::get(std::shared_ptr<ServiceTransport> transport, const QString &shareName)
{
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("get"), QJsonObject{{QStringLiteral("shareName"), shareName}});
}

std::shared_ptr<ShareOperation> ShareOperation::invite(std::shared_ptr<ServiceTransport> transport, const QString &shareName,
                                                       const QString &userName, SharePermission permission)
{
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("invite"),
                                            QJsonObject{{QStringLiteral("shareName"), shareName},
                                                        {QStringLiteral("userName"), userName},
                                                        {QStringLiteral("permission"), permissionText(permission)}});
}

std::shared_ptr<ShareOperation> ShareOperation::accept(std::shared_ptr<ServiceTransport> transport, const QString &invitation)
{
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("accept"), QJsonObject{{QStringLiteral("invitation"), invitation}});
}

std::shared_ptr<ShareOperation> ShareOperation::setParticipant(std::shared_ptr<ServiceTransport> transport, const QString &shareName,
                                                               const QString &userRecordName, std::optional<SharePermission> permission)
{
    // The permission key is present in each case: ReadWrite sends "readWrite", ReadOnly sends
    // "readOnly" and no value sends "none".
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("participant"),
                                            QJsonObject{{QStringLiteral("shareName"), shareName},
                                                        {QStringLiteral("userRecordName"), userRecordName},
                                                        {QStringLiteral("permission"), permission ? permissionText(*permission) : QStringLiteral("none")}});
}

std::shared_ptr<ShareOperation> ShareOperation::setPublicLink(std::shared_ptr<ServiceTransport> transport, const QString &shareName, bool enabled)
{
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("link"),
                                            QJsonObject{{QStringLiteral("shareName"), shareName}, {QStringLiteral("enabled"), enabled}});
}

std::shared_ptr<ShareOperation> ShareOperation::stop(std::shared_ptr<ServiceTransport> transport, const QString &shareName)
{
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("stop"), QJsonObject{{QStringLiteral("shareName"), shareName}});
}

std::shared_ptr<ShareOperation> ShareOperation::leave(std::shared_ptr<ServiceTransport> transport, const QString &shareName)
{
    return std::make_shared<ShareOperation>(std::move(transport), QStringLiteral("leave"), QJsonObject{{QStringLiteral("shareName"), shareName}});
}

void ShareOperation::begin()
{
    // The callback holds this pointer, so the operation stays alive until its answer comes, even
    // if the caller lets go. shared_from_this needs the object to be owned by a shared_ptr
    // already, which the factories ensure.
    auto self = std::static_pointer_cast<ShareOperation>(shared_from_this());
    // An invite, for example, goes to /v1/shares/invite.
    post(QStringLiteral("/v1/shares/") + m_action, m_body, [self](ServiceTransport::Reply reply) {
        std::optional<Share> share;
        QString token;
        std::optional<CloudError> error = reply.error;
        if (!error) {
            token = reply.body.value(QLatin1String("invitation")).toString();
            // An invitation wins over a link when both are there. With neither, the token stays
            // empty, which is not an error.
            if (token.isEmpty())
                token = reply.body.value(QLatin1String("link")).toString();
            // An answer without a "share" key succeeds with no share; only one that is present but
            // malformed turns into InternalError. The completion still gets any token read above.
            if (reply.body.contains(QLatin1String("share"))) {
                share = shareFromJson(reply.body.value(QLatin1String("share")).toObject());
                if (!share)
                    error = CloudError{ErrorCode::InternalError, QStringLiteral("The service's answer names no share."), {}, {}};
            }
        }
        // The block runs before finishWith, so its results are delivered before the operation
        // counts as finished.
        if (self->shareCompletionBlock)
            self->shareCompletionBlock(share, token, error);
        self->finishWith(error);
    });
}

void ListSharesOperation::begin()
{
    auto self = std::static_pointer_cast<ListSharesOperation>(shared_from_this());
    post(QStringLiteral("/v1/shares/list"), QJsonObject{}, [self](ServiceTransport::Reply reply) {
        QList<Share> owned;
        QList<Share> joined;
        // After a failure both lists are empty, so a caller must look at the error before taking
        // them to mean that there are no shares.
        if (!reply.error) {
            owned = sharesFrom(reply.body.value(QLatin1String("owned")));
            joined = sharesFrom(reply.body.value(QLatin1String("joined")));
        }
        if (self->listCompletionBlock)
            self->listCompletionBlock(owned, joined, reply.error);
        self->finishWith(reply.error);
    });
}

}  // namespace cloud
