#pragma once

#include "platform/foundation/archive/ArchiveRegistry.h"

namespace annotations {

// The classes that the archived contents of annotations and groups may hold: shapes and attributed
// text. Registered once, read only afterwards; safe to use from any thread.
const foundation::ArchiveRegistry &annotationArchiveRegistry();

}  // namespace annotations
