#pragma once

#include "platform/cloud/Record.h"

namespace cloudsync {

// A participant holds a share from its root down; the owner's folder above the root is not shared, so
// the participant's copy of the root has no parent of its own. Mapped again for an upload, that copy
// would say "no parent" and so ask to move the root, which only its owner may do. The record sent keeps
// the parent the service has for it (its link and its "parent" field) instead.
void keepServerParent(cloud::Record &sent, const cloud::Record &server);

}  // namespace cloudsync
