#pragma once

#include "app/environment/Flavour.h"

namespace app {

// The process entry shared by both executables: sets up the Qt application for the flavour, handles
// --help and --version, opens the main window and runs the event loop. Returns the exit code.
int runApplication(int argc, char **argv, const Flavour &flavour);

}  // namespace app
