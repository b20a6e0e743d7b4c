#pragma once

// A note editor in a real window, for tests that drive it through the X server with xdotool.

#include "editor/NoteEditorController.h"
#include "pdfview/IPDFView.h"
#include "WaitHelpers.h"
#include "XSession.h"

#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace editortest {

using testsupport::xSessionUnavailableReason;

// xdotool's input, then the events it caused taken. Unlike testsupport::xdo it accepts a failing exit:
// these windows run without a window manager, and xdotool reports each `windowactivate` as failed there
// although the window does get the focus.
inline void xdo(const QStringList &arguments, int settleMs = 200)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << arguments.join(' ').toStdString();
    test::spinFor(std::chrono::milliseconds(settleMs));
}

struct EditorWindow {
    std::unique_ptr<QWidget> window;
    std::unique_ptr<editor::NoteEditorController> controller;

    // Shows the editor alone in a 900 × 700 window, opens `note` on it and waits until its `pages`
    // pages are laid out.
    void open(persistence::PersistenceManager &manager, persistence::HistoryManager *history,
              const store::ObjectID &note, int pages)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        controller = std::make_unique<editor::NoteEditorController>(manager, history, window.get());
        layout->addWidget(controller->widget());
        window->resize(900, 700);
        window->move(30, 30);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return window->windowHandle()->isExposed(); }));
        ASSERT_TRUE(controller->openNote(note, 0));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == pages; }));
    }

    // Gives the window the X server's focus and the editor the keyboard's.
    void activate()
    {
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
        controller->widget()->setFocus();
    }

    // The controller goes before the window that holds its widget.
    void close()
    {
        controller.reset();
        window.reset();
    }
};

}  // namespace editortest
