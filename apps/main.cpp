/*
 * Starts the application in the flavour fixed at compile time, handing runApplication a function
 * that makes the main window with the note canvas as its note container.
 */
#include "app/ApplicationEntry.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"

namespace {

std::unique_ptr<app::MainWindowInterface> makeMainWindow(const app::Flavour &flavour,
                                                         persistence::PersistenceManager &manager,
                                                         foundation::UserDefaults &defaults)
{
    mainwindow::PaneFactories factories;
    factories.noteContainer = mainwindow::makeNoteCanvasPane;
    return std::make_unique<mainwindow::MainWindow>(flavour, manager, defaults, std::move(factories));
}

}  // namespace

int main(int argc, char **argv)
{
#if defined(INKWARDEN_FLAVOUR_inkwarden)
    // Just one branch is compiled: without this macro the program is the PDF flavour.
    return app::runApplication(argc, argv, app::notesFlavour(), makeMainWindow);
#else
    return app::runApplication(argc, argv, app::pdfFlavour(), makeMainWindow);
#endif
}
