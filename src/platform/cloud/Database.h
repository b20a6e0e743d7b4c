#pragma once

namespace cloud {

// The three databases of the record service, as identities: the user's own records, the records of
// shares the user joined, and the public records of the community.
enum class DatabaseScope { Private, Shared, Public };

// The subscriptions through which the service announces changes of the private and shared databases.
inline constexpr const char *kPrivateChangesSubscriptionID = "private-changes";
inline constexpr const char *kSharedChangesSubscriptionID = "shared-changes";

}  // namespace cloud
