#pragma once

#include "environment/Flavour.h"

namespace app {

// The process entry shared by both executables. Reads the arguments before any window system starts:
// --help and --version print and return 0; a usage error prints a hint to --help and returns 2; files
// that cannot be opened are reported on stderr and later in the window, one line each; with no display
// to show a window on it says how to run headless and returns 1. When the flavour already runs on the
// same data folder, hands the named files to it and returns 0 (4 when it does not answer). Otherwise
// opens the main window and runs the event loop until the window closes or SIGTERM, SIGINT or SIGHUP
// asks it to quit; returns the event loop's exit code.
int runApplication(int argc, char **argv, const Flavour &flavour);

}  // namespace app
