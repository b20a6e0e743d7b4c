#pragma once

#include "app/MainWindowInterface.h"
#include "environment/Flavour.h"

#include <functional>
#include <memory>

namespace foundation {
class UserDefaults;
}
namespace persistence {
class PersistenceManager;
}

namespace app {

// The process entry shared by both executables. Reads the arguments before any window system starts:
// --help and --version print and return 0; a usage error prints a hint to --help and returns 2; files
// that cannot be opened are reported on stderr and later in the window, one line each; with no display
// to show a window on it says how to run headless and returns 1. When the flavour already runs on the
// same data folder, hands the named files to it and returns 0 (4 when it does not answer). Otherwise
// opens the main window and runs the event loop until the window closes or SIGTERM, SIGINT or SIGHUP
// asks it to quit; returns the event loop's exit code.
// `makeWindow` makes the main window once the stores are open; without it a placeholder window is shown.
using MainWindowFactory = std::function<std::unique_ptr<MainWindowInterface>(
    const Flavour &flavour, persistence::PersistenceManager &manager, foundation::UserDefaults &defaults)>;
int runApplication(int argc, char **argv, const Flavour &flavour, const MainWindowFactory &makeWindow = {});

}  // namespace app
