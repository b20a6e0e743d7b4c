#pragma once

// The X session the real-window tests drive: the checks that it can run, openbox as window manager, and
// xdotool's input sent through the X server.

#include "WaitHelpers.h"

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// Empty when the tests can run here; otherwise why they are skipped.
inline QString xSessionUnavailableReason()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return QStringLiteral("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed");
    return {};
}

// Runs openbox, where it is installed, for as long as the object lives: windows get frames, focus and
// placement as on a desktop.
class WindowManager {
public:
    WindowManager()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_process.waitForStarted();
        test::spinFor(500);
    }
    ~WindowManager()
    {
        if (m_process.state() == QProcess::Running) {
            m_process.terminate();
            m_process.waitForFinished(3000);
        }
    }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

private:
    QProcess m_process;
};

// Runs xdotool with the arguments, then lets the application take the events it caused.
inline void xdo(const QStringList &arguments, int settleMs = 250)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << arguments.join(' ').toStdString();
    EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << process.readAllStandardError().toStdString();
    test::spinFor(settleMs);
}

// `global` in the application's points; xdotool moves in the screen's pixels, more of them under a scale
// factor (QT_SCALE_FACTOR).
inline void moveTo(const QPoint &global, int settleMs = 250)
{
    const qreal scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    const QPoint pixel(qRound(global.x() * scale), qRound(global.y() * scale));
    xdo({QStringLiteral("mousemove"), QString::number(pixel.x()), QString::number(pixel.y())}, settleMs);
}

}  // namespace testsupport
