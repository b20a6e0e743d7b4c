// The Pagewright main window on a real X server over a fresh data folder, for the window tests: the
// stores with undo on, the note canvas as the note pane, prompts that record alerts and answer every
// question with its first button. Skips itself without an X session.
#pragma once

#include "Screenshot.h"
#include "XSession.h"
#include "editor/NoteEditorController.h"
#include "environment/Flavour.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "persistence/history/HistoryManager.h"
#include "support/UndoingManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/UserDefaults.h"
#include "support/WaitHelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace mainwindow {

class PagewrightWindowFixture : public ::testing::Test {
protected:
    // Opens the window at `size`; its settings live under `defaultsName` in the test's folder.
    void openWindow(const QString &defaultsName, QSize size)
    {
        if (const QString why = testsupport::xSessionUnavailableReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(dir.isValid());
        windowManager.emplace();
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), historyOwner);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        defaults = std::make_unique<foundation::UserDefaults>(defaultsName, dir.path());

        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(app::pdfFlavour(), *manager, *defaults, std::move(factories));
        WindowPrompts prompts;
        if (keepSaveDialogs)
            prompts.pickExportPath = window->prompts().pickExportPath;
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        prompts.question = [](const QString &, const QStringList &, std::function<void(int)> answer) { answer(0); };
        window->setPrompts(prompts);
        window->resize(size);
        window->move(40, 40);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
        test::spinFor(300);
    }
    void TearDown() override
    {
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
        windowManager.reset();
    }

    editor::NoteEditorController &controller()
    {
        return static_cast<NoteCanvasPane *>(window->notePane())->controller();
    }
    // Imports the PDF under `fileName`, opens it and waits until its page is drawn sharp with the window
    // active; false when it did not get there.
    bool openPdf(const QString &fileName, const QByteArray &bytes)
    {
        const QString path = dir.filePath(fileName);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
        QString opened;
        QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
        window->importPickedFiles({path}, QString());
        if (!test::spinUntil([&] { return !opened.isEmpty(); }))
            return false;
        testsupport::xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
        canvas::NoteCanvasView &view = controller().canvas();
        if (!test::spinUntil([&] { return view.document() && view.isSharp(); }))
            return false;
        test::spinFor(800);
        return true;
    }
    // A click of the mouse on the widget's middle.
    void clickOn(QWidget *widget, int settleMs = 400)
    {
        testsupport::moveTo(widget->mapToGlobal(widget->rect().center()));
        testsupport::xdo({QStringLiteral("click"), QStringLiteral("1")}, settleMs);
    }
    // The window with its frame as the screen shows it, in the light and the dark look ("name-light" ...).
    void shoot(const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(400);
            const QRect frame = window->frameGeometry();
            const QImage shot =
                window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, name + QStringLiteral("-") + theme).isEmpty());
        });
    }
    QPoint globalOf(const QPointF &notePoint)
    {
        canvas::NoteCanvasView &view = controller().canvas();
        return view.viewport()->mapToGlobal(view.noteViewport().viewPointOf(notePoint).toPoint());
    }

    QTemporaryDir dir;
    std::optional<testsupport::WindowManager> windowManager;
    std::shared_ptr<persistence::HistoryManager> historyOwner = std::make_shared<persistence::HistoryManager>();
    persistence::HistoryManager &history = *historyOwner;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    QStringList alerts;
    // Set before openWindow: the window asks where to save exports in its own save dialog.
    bool keepSaveDialogs = false;
};

}  // namespace mainwindow
