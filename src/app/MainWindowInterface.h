#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace app {

// The layout of the main window: one pane at a time (narrow) or panes side by side (wide).
enum class LayoutIdiom { Narrow, Wide };

// The commands of the application menu that act on the main window.
enum class MenuCommand { AddPDF, Share, ClosePDF };

// What the launch and the window scene ask of a main window. The placeholder window implements it
// until the real main window arrives.
class MainWindowInterface {
public:
    virtual ~MainWindowInterface() = default;

    // Opens the document with this record name at the page, once the main screen is shown.
    virtual void openDocument(const QString &recordName, int pageIndex) = 0;
    // Shows the welcome screen first; `finished` runs when the user is done with it.
    virtual void showWelcome(std::function<void()> finished) = 0;
    // Shows the main screen (after the welcome, or at once).
    virtual void showMain() = 0;
    virtual void applyLayoutIdiom(LayoutIdiom idiom) = 0;
    // Adds a handed-over file's bytes to the library and opens it. `fileName` is for display only.
    virtual void importOpenedDocument(const QByteArray &bytes, const QString &fileName) = 0;

    // What the menu validation looks at.
    virtual bool isLibraryGridShown() const = 0;
    virtual bool isDocumentShown() const = 0;
    virtual void perform(MenuCommand command) = 0;
};

}  // namespace app
