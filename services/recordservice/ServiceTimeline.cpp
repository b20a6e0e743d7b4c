/*
 * Defines the category markServiceStep checks; QtInfoMsg leaves debug output off by default.
 */
#include "ServiceTimeline.h"

namespace recordservice {

Q_LOGGING_CATEGORY(lcServiceTimeline, "inkwarden.sync.timeline", QtInfoMsg)

}  // namespace recordservice
