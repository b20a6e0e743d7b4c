#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace app {

// The layout of the main window: one pane at a time (narrow) or panes side by side (wide).
enum class LayoutIdiom { Narrow, Wide };

// The commands of the application menu that act on the main window.
enum class MenuCommand { AddPDF, Share, ClosePDF };

// How a document opened from a file takes its place: sliding in over what the window shows, or in
// place, as for the files named when the program starts, before the window showed anything else.
enum class PanePlacing { SlideIn, InPlace };

// Where files to open came from.
enum class FileArrival { AtLaunch, HandedOver };

// What the launch and the window scene ask of a main window. The main window (src/mainwindow)
// implements it; the placeholder window stands in where that is not linked.
class MainWindowInterface {
public:
    virtual ~MainWindowInterface() = default;

    // The top-level widget the launch sizes and shows.
    virtual QWidget *widget() = 0;

    // Opens the document with this record name at the page, once the main screen is shown.
    virtual void openDocument(const QString &recordName, int pageIndex) = 0;
    // Shows the welcome screen first; `finished` runs when the user is done with it.
    virtual void showWelcome(std::function<void()> finished) = 0;
    // Shows the main screen (after the welcome, or at once).
    virtual void showMain() = 0;
    virtual void applyLayoutIdiom(LayoutIdiom idiom) = 0;
    // Adds a handed-over file's bytes to the library and opens it. `filePath` is the file's absolute
    // path: it names the document, and a file already imported from that path is opened instead.
    virtual void importOpenedDocument(const QByteArray &bytes, const QString &filePath) = 0;
    // Opens the note imported from `filePath` (absolute) when the library holds one, without reading the
    // file; false when it holds none. `placing` says whether its pane slides in over what the window shows.
    virtual bool openIfInLibrary(const QString & /*filePath*/, PanePlacing /*placing*/) { return false; }
    // Shows what became of the files named on a command line, one line each; hidden when empty.
    virtual void showFileReport(const QStringList &lines) = 0;
    // Brings the window to the front, e.g. when another start handed files over.
    virtual void bringToFront() = 0;
    // Ends the application once every pending save is written (Quit, closing the window, SIGTERM).
    virtual void quitWhenSaved() = 0;

    // What the menu validation looks at.
    virtual bool isLibraryGridShown() const = 0;
    virtual bool isDocumentShown() const = 0;
    virtual void perform(MenuCommand command) = 0;
};

}  // namespace app
