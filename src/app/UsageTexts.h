#pragma once

#include "app/StorageLocations.h"
#include "environment/Flavour.h"

#include <QString>

namespace app {

// The texts printed on the terminal instead of starting the window. Each ends with a line feed.

// What the program is, how to call it, its options, and where its files live.
QString helpText(const Flavour &flavour, const StorageLocations &locations);
// "<product> <version>".
QString versionText(const Flavour &flavour, const QString &version);
// The parser's complaint, prefixed with the executable's name, and a pointer to --help.
QString usageErrorText(const Flavour &flavour, const QString &error);

}  // namespace app
