/*
 * A window that reports the requests it gets as text and loads no document. m_mainShown and
 * m_documentShown are its whole idea of what is on screen: showWelcome(), showMain(),
 * openDocument() and perform() change them, and the two menu queries read them.
 */
#include "app/PlaceholderMainWindow.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace app {

PlaceholderMainWindow::PlaceholderMainWindow(const Flavour &flavour, QWidget *parent)
    : QMainWindow(parent), m_flavour(flavour)
{
    setWindowTitle(flavour.productName);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    m_label = new QLabel(flavour.productName, content);
    m_label->setAlignment(Qt::AlignCenter);
    m_continue = new QPushButton(tr("Continue"), content);
    m_continue->hide();
    m_fileReport = new QPlainTextEdit(content);
    m_fileReport->setReadOnly(true);
    m_fileReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_fileReport->hide();
    layout->addWidget(m_label);
    layout->addWidget(m_continue, 0, Qt::AlignHCenter);
    layout->addWidget(m_fileReport);
    setCentralWidget(content);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        // The callback is taken out before it runs, so a second click does nothing, and a callback
        // that calls showWelcome() again can store a new one without losing it.
        if (auto finished = std::exchange(m_welcomeFinished, {}))
            finished();
    });
    resize(1024, 768);
}

void PlaceholderMainWindow::openDocument(const QString &recordName, int pageIndex)
{
    m_documentShown = true;
    // Page indexes start at 0, so index 0 is shown as page 1.
    statusBar()->showMessage(tr("Opening %1 at page %2").arg(recordName).arg(pageIndex + 1));
}

void PlaceholderMainWindow::showWelcome(std::function<void()> finished)
{
    m_mainShown = false;
    m_label->setText(tr("Welcome to %1").arg(m_flavour.productName));
    m_welcomeFinished = std::move(finished);
    m_continue->show();
}

void PlaceholderMainWindow::showMain()
{
    m_mainShown = true;
    m_continue->hide();
    m_label->setText(m_flavour.productName);
}

void PlaceholderMainWindow::applyLayoutIdiom(LayoutIdiom idiom)
{
    m_idiom = idiom;
}

void PlaceholderMainWindow::importOpenedDocument(const QByteArray &bytes, const QString &filePath)
{
    // Only the name and size are reported; the bytes are not kept, and m_documentShown stays as it
    // was.
    statusBar()->showMessage(tr("Received %1 (%2 bytes)").arg(QFileInfo(filePath).fileName()).arg(bytes.size()));
}

void PlaceholderMainWindow::quitWhenSaved()
{
    QCoreApplication::quit();
}

bool PlaceholderMainWindow::isLibraryGridShown() const
{
    // An open document covers the grid, so closing it through perform() makes the grid count as
    // shown again without another showMain().
    return m_mainShown && !m_documentShown;
}

bool PlaceholderMainWindow::isDocumentShown() const
{
    return m_documentShown;
}

void PlaceholderMainWindow::perform(MenuCommand command)
{
    if (command == MenuCommand::ClosePDF)
        m_documentShown = false;
}

void PlaceholderMainWindow::showFileReport(const QStringList &lines)
{
    m_fileReportLines = lines;
    m_fileReport->setPlainText(lines.join(QLatin1Char('\n')));
    m_fileReport->setVisible(!lines.isEmpty());
}

void PlaceholderMainWindow::bringToFront()
{
    // Only the minimized bit is cleared, so a maximized window is still maximized when it comes
    // back.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void PlaceholderMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    emit resized(QSizeF(event->size()));
}

}  // namespace app
