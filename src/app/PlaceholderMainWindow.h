#pragma once

#include "app/MainWindowInterface.h"
#include "environment/Flavour.h"

#include <QMainWindow>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace app {

// The main window until the real one (folder tree, library grid and note container) arrives:
// titled with the product name, closing it ends the application. Shows in words what the launch asked
// of it (welcome, main screen, the document to open, imports) and reports its size changes.
class PlaceholderMainWindow : public QMainWindow, public MainWindowInterface {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(const Flavour &flavour, QWidget *parent = nullptr);

    void openDocument(const QString &recordName, int pageIndex) override;
    void showWelcome(std::function<void()> finished) override;
    void showMain() override;
    void applyLayoutIdiom(LayoutIdiom idiom) override;
    void importOpenedDocument(const QByteArray &bytes, const QString &filePath) override;
    QWidget *widget() override { return this; }
    void quitWhenSaved() override;
    bool isLibraryGridShown() const override;
    bool isDocumentShown() const override;
    void perform(MenuCommand command) override;

    LayoutIdiom layoutIdiom() const { return m_idiom; }
    // Shows what became of the files named on a command line, one line each, wrapped to the window's
    // width and scrolled when long; hidden when `lines` is empty.
    void showFileReport(const QStringList &lines) override;
    QStringList fileReport() const { return m_fileReportLines; }
    // Brings the window to the front, e.g. when another start handed files over.
    void bringToFront() override;

signals:
    void resized(const QSizeF &size);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Flavour m_flavour;
    QLabel *m_label = nullptr;
    QPushButton *m_continue = nullptr;
    QPlainTextEdit *m_fileReport = nullptr;
    QStringList m_fileReportLines;
    std::function<void()> m_welcomeFinished;
    bool m_mainShown = false;
    bool m_documentShown = false;
    LayoutIdiom m_idiom = LayoutIdiom::Wide;
};

}  // namespace app
