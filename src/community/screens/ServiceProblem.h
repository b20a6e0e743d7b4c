#pragma once

#include "platform/cloud/CloudError.h"

#include <QString>

namespace community::screens {

// Whether a failure means the community service could not be reached (so asking again later may
// succeed without anything else changing), rather than a refusal.
bool isServiceAway(const cloud::CloudError &error);

// What a screen tells the user about a failed request: that the service cannot be reached and that the
// screen keeps trying; that the user is not signed in or sync is off (the community goes through the
// sync's account); or the service's own reason.
QString serviceProblemText(const cloud::CloudError &error);

inline constexpr const char *kServiceAwayText = "The community service cannot be reached. Trying again…";

}  // namespace community::screens
