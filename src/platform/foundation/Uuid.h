#pragma once

#include <QString>

namespace foundation {

// A new random UUID as upper-case 36-character text, e.g. "0F8FAD5B-D9CB-469F-A165-70867728950E".
QString newUuidString();

}  // namespace foundation
