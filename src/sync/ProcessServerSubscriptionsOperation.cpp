/*
 * Registers one change subscription per database and returns once both attempts, retries included,
 * have ended. main() leaves early when both flags are set for the current account scope; otherwise
 * it sends a save for each plan through a queue of its own. The completion blocks set a plan's
 * flag on success and may queue the same plan again on failure, all counting failures in one
 * shared number.
 */
#include "sync/ProcessServerSubscriptionsOperation.h"

#include "platform/cloud/ModifySubscriptionsOperation.h"
#include "sync/AccountScopedFlags.h"
#include "sync/CloudKitManager.h"
#include "sync/SyncDefaultsKeys.h"

#include <QDebug>

#include <atomic>

namespace cloudsync {

namespace {

struct SubscriptionPlan {
    cloud::DatabaseScope database;
    const char *subscriptionID;
    const char *alertBody;
    const char *logPrefix;
    const char *flagKey;
};

constexpr SubscriptionPlan kPlans[] = {
    {cloud::DatabaseScope::Private, cloud::kPrivateChangesSubscriptionID, "Your note is changed.",
     "register subscription ", kPrivateSubscriptionDoneKey},
    {cloud::DatabaseScope::Shared, cloud::kSharedChangesSubscriptionID, "Shared note is changed.",
     "register subscription1 ", kSharedSubscriptionDoneKey},
};

}  // namespace

ProcessServerSubscriptionsOperation::ProcessServerSubscriptionsOperation(CloudKitManager &cloudKitManager,
                                                                         foundation::UserDefaults &defaults)
    : m_manager(cloudKitManager), m_defaults(defaults)
{
}

void ProcessServerSubscriptionsOperation::main()
{
    AccountScopedFlags flags(m_defaults);
    const QString scope = m_manager.accountScope();
    // One missing flag is enough to go on, and the loop below then saves both plans again, the
    // flagged one too.
    if (flags.isSet(QLatin1String(kPrivateSubscriptionDoneKey), scope) &&
        flags.isSet(QLatin1String(kSharedSubscriptionDoneKey), scope))
        return;
    qInfo().noquote() << "ProcessServerSubscriptionsOperation.main()";

    foundation::OperationQueue queue;
    // Shared by both plans: with count <= 2 the first two failures may be retried and the third
    // may not, whichever plan it hits. A failure that is no network failure uses up the count as
    // well.
    auto failures = std::make_shared<std::atomic<int>>(0);
    // Saving one subscription; on a network failure it is queued again while the shared count allows.
    std::function<void(const SubscriptionPlan &)> save = [&](const SubscriptionPlan &plan) {
        cloud::Subscription subscription{QLatin1String(plan.subscriptionID), cloud::Subscription::Kind::Database,
                                         std::nullopt,
                                         cloud::Subscription::NotificationInfo{QLatin1String(plan.alertBody),
                                                                               QStringLiteral("default"), true}};
        auto op = std::make_shared<cloud::ModifySubscriptionsOperation>(
            m_manager.transport(), plan.database, QList<cloud::Subscription>{subscription}, QStringList{});
        op->modifySubscriptionsCompletionBlock = [&, plan, failures](const QStringList &, const QStringList &,
                                                                    const std::optional<cloud::CloudError> &error) {
            if (!error) {
                // The scope was read when the run began, so the flag belongs to the account that
                // was current then.
                AccountScopedFlags(m_defaults).set(QLatin1String(plan.flagKey), scope);
                return;
            }
            qInfo().noquote() << QLatin1String(plan.logPrefix) + error->message;
            const int count = failures->fetch_add(1) + 1;
            if (error->code == cloud::ErrorCode::NetworkFailure && count <= 2)
                save(plan);
        };
        queue.addOperation(op);
    };
    for (const SubscriptionPlan &plan : kPlans)
        save(plan);
    // The blocks hold save, queue and scope by reference, so main() must not return before the
    // last one has run.
    queue.waitUntilAllOperationsAreFinished();
}

}  // namespace cloudsync
