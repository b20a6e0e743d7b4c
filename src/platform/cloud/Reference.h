#pragma once

#include "platform/cloud/RecordID.h"

namespace cloud {

// A link from one record to another. With DeleteSelf the service deletes the referring record when the
// referenced one is deleted.
struct Reference {
    enum class Action { None, DeleteSelf };

    RecordID recordID;
    Action action = Action::None;

    friend bool operator==(const Reference &, const Reference &) = default;
};

}  // namespace cloud
