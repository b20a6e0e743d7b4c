/*
 * Decides which menu commands are enabled and routes a chosen one to the window, or to the window
 * opener when there is none. performCommand() does not consult canPerform(), so callers must.
 */
#include "app/MenuCommands.h"

namespace app {

bool canPerform(MenuCommand command, const MainWindowInterface *window)
{
    switch (command) {
    case MenuCommand::AddPDF:
        return !window || window->isLibraryGridShown();
    case MenuCommand::Share:
    case MenuCommand::ClosePDF:
        return window && window->isDocumentShown();
    }
    return false;
}

void performCommand(MenuCommand command, MainWindowInterface *window, const std::function<void()> &openWindow)
{
    if (window) {
        window->perform(command);
        return;
    }
    if (command == MenuCommand::AddPDF && openWindow)
        openWindow();
}

}  // namespace app
