/*
 * Starts the two built programs as child processes and judges them from outside, by exit code,
 * output, response to signals and the files they leave. The children get the environment the
 * fixture prepares, with a scratch home and no display or platform. Tests that need a running
 * window choose the offscreen platform themselves. They wait for a printed line or an installed
 * signal handler before they act, since a child that has merely been started is not yet ready.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <utility>

namespace {

struct Executable {
    // Used for more than messages: it is also the command name in the expected texts and the last
    // part of the program's data folder.
    const char *name;
    QString path;
    const char *productName;
};

// Both path macros must be defined as string literals when this is compiled, as QStringLiteral
// accepts nothing else.
const Executable kInkwarden{"inkwarden", QStringLiteral(INKWARDEN_EXECUTABLE), "Inkwarden"};
const Executable kPagewright{"pagewright", QStringLiteral(PAGEWRIGHT_EXECUTABLE), "Pagewright"};

struct Finished {
    // The defaults describe a failed run, so a result that was never filled in cannot pass for a
    // normal exit.
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// Runs the executables in a scratch home with no display and no platform chosen, as on a server
// reached over ssh.
class ExecutableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Starts from the caller's environment and changes only what matters here, so other
        // settings the programs may need to load still reach them.
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            m_environment.remove(QString::fromLatin1(name));
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        // If set, these would take precedence over HOME and lead the programs to folders outside
        // the scratch home.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            m_environment.remove(QString::fromLatin1(name));
        ASSERT_TRUE(m_runtime.isValid());
        // Kept apart from the home folder, so runtime files do not show up when a test checks that
        // the home stayed empty.
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    }

    void start(QProcess &process, const Executable &executable, const QStringList &arguments)
    {
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_home.path());
        process.start(executable.path, arguments);
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // go on to their own waits and checks.
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    }

    Finished run(const Executable &executable, const QStringList &arguments)
    {
        QProcess process;
        start(process, executable, arguments);
        // QProcess collects both output channels while it waits, so a child that prints a lot does
        // not block on a full pipe, and the output can be read after the exit.
        EXPECT_TRUE(process.waitForFinished(60000)) << executable.name << " did not finish";
        return {process.exitCode(), process.exitStatus(),
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Reads the process's output until `needle` shows; everything read so far goes to `out`.
    static bool waitForOutput(QProcess &process, const QByteArray &needle, QByteArray &out)
    {
        QElapsedTimer timer;
        timer.start();
        // Ends when the text is seen, after a minute, or when the process is gone. The waits of
        // 100 ms are kept short so that all three are checked again often.
        while (!out.contains(needle) && timer.elapsed() < 60000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            // Added to what is there already, because the text may arrive split over two reads. A
            // caller that passes the same buffer again also keeps the earlier output.
            out += process.readAllStandardOutput();
        }
        // Picks up what the process printed between the last read and its end.
        out += process.readAllStandardOutput();
        return out.contains(needle);
    }

    // Sends SIGTERM and expects a clean exit.
    static void quit(QProcess &process)
    {
        ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(30000)) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
};

// Whether the process has a handler for the signal: the caught-signals mask of /proc/<pid>/status.
bool catches(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // The file is gone once the process is, which counts as not catching; the caller's loop checks
    // the process state separately.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // The mask is hexadecimal and signal n is bit n - 1. SIGTERM is 15, so its bit is 14,
            // or 4000 in hexadecimal. The 7 skips the label "SigCgt:".
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (quint64(1) << (signalNumber - 1)));
        }
    }
    return false;
}

}  // namespace

TEST_F(ExecutableTest, HelpAndVersionNeedNoDisplayAndTouchNoFiles)
{
    for (const Executable &executable : {kInkwarden, kPagewright}) {
        SCOPED_TRACE(executable.name);
        for (const char *option : {"--help", "-h"}) {
            SCOPED_TRACE(option);
            const Finished help = run(executable, {QString::fromLatin1(option)});
            EXPECT_EQ(help.exitStatus, QProcess::NormalExit);
            EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
            EXPECT_TRUE(
                help.out.startsWith(QStringLiteral("Usage: %1 [options] [file...]").arg(executable.name)))
                << help.out.toStdString();
            const QString dataFolder =
                m_home.filePath(QStringLiteral(".local/share/Inkwarden/%1").arg(executable.name));
            EXPECT_TRUE(help.out.contains(dataFolder)) << help.out.toStdString();
            EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        }
        const Finished version = run(executable, {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
        EXPECT_TRUE(version.out.startsWith(QString::fromLatin1(executable.productName) + QLatin1Char(' ')))
            << version.out.toStdString();
    }
    // Hidden has to be asked for, since folders such as .local or .cache would otherwise go
    // unnoticed. The check comes after all runs, so it covers both programs and each option.
    EXPECT_TRUE(QDir(m_home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "help or version created files in the home folder";
}

// Text recognition is loaded when first used, not with the program: the dynamic loader, asked to list
// what a start loads (and run nothing), names the window system's libraries but neither Tesseract nor
// the module that wraps it.
TEST_F(ExecutableTest, AStartLoadsNoTextRecognitionLibraries)
{
    // With this variable set the loader prints the libraries and exits before main, so the run
    // without arguments comes to an end and opens no window.
    m_environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    for (const Executable &executable : {kInkwarden, kPagewright}) {
        SCOPED_TRACE(executable.name);
        const Finished listed = run(executable, {});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        // Shows that the listing really has entries; without it, an empty output would satisfy the
        // checks for absent libraries below.
        EXPECT_TRUE(listed.out.contains(QStringLiteral("libQt6Widgets"))) << listed.out.toStdString();
        for (const char *library : {"libtesseract", "liblept", "inkwarden_textengine"})
            EXPECT_FALSE(listed.out.contains(QString::fromLatin1(library))) << library;
    }
}

TEST_F(ExecutableTest, AnUnknownOptionPointsToHelpAndFails)
{
    const Finished result = run(kPagewright, {QStringLiteral("--frobnicate")});
    // A wrong call ends with 2, which scripts can tell from the 1 of a start that finds no
    // display.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("frobnicate"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Try 'pagewright --help'"))) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
}

TEST_F(ExecutableTest, WithoutADisplayItSaysHowToRunHeadlessAndReportsBadFiles)
{
    // Two things are wrong in this run, a missing file and no display, and the error output has to
    // report both.
    const Finished result = run(kInkwarden, {QStringLiteral("missing.pdf")});
    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("inkwarden: cannot open 'missing.pdf': no such file")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen inkwarden")))
        << result.err.toStdString();
    // Qt's own message about a missing display speaks of the platform plugin and is followed by an
    // abort. Its absence, with the normal exit above, shows that the program ended the start
    // itself.
    EXPECT_FALSE(result.err.contains(QStringLiteral("plugin"))) << result.err.toStdString();
}

TEST_F(ExecutableTest, TerminationSignalsQuitThroughTheEventLoop)
{
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const std::pair<int, const char *> cases[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto &[signalNumber, name] : cases) {
        SCOPED_TRACE(name);
        // Each signal ends its process, so each case needs a new one.
        QProcess process;
        start(process, kInkwarden, {});
        QElapsedTimer timer;
        timer.start();
        // Until the handler is installed, the signal's default action would kill the child and the
        // test would fail by chance. The mask is therefore polled, for up to 30 seconds, before
        // the signal is sent.
        while (!catches(process.processId(), signalNumber) && timer.elapsed() < 30000 &&
               process.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(catches(process.processId(), signalNumber)) << "the handler was never installed";

        ASSERT_EQ(::kill(pid_t(process.processId()), signalNumber), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // A child killed by the signal's default action would be reported as CrashExit, so this
        // tells quitting apart from being killed.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("inkwarden: quitting on ") + QLatin1String(name)))
            << err.toStdString();
    }
}

TEST_F(ExecutableTest, AFirstStartCreatesTheThreeStoresAndShowsTheWindow)
{
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    start(process, kInkwarden, {});
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (!out.contains("window shown") && timer.elapsed() < 30000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    EXPECT_TRUE(out.contains("inkwarden: window shown")) << out.toStdString();
    const QDir data(m_home.filePath(QStringLiteral(".local/share/Inkwarden/inkwarden")));
    // Looked for while the program is still running, so the stores must exist by the time the
    // window is shown and not only after quitting.
    for (const char *store : {"cloud.sqlite", "shared.sqlite", "local.sqlite"})
        EXPECT_TRUE(data.exists(QString::fromLatin1(store))) << store;
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST_F(ExecutableTest, AStoreThatIsNoDatabaseStopsTheStartAndStaysAsItWas)
{
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString dataFolder = m_home.filePath(QStringLiteral(".local/share/Inkwarden/inkwarden"));
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    const QString storePath = dataFolder + QStringLiteral("/shared.sqlite");
    const QByteArray contents("this is a shopping list, not a database\n");
    {
        // The inner scope closes the file, so its contents are on disk before the program starts.
        QFile store(storePath);
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write(contents);
    }

    const Finished result = run(kInkwarden, {});

    EXPECT_EQ(result.exitStatus, QProcess::NormalExit);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(storePath)) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("window shown")));
    QFile store(storePath);
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // Compared byte for byte: a start that replaced the file with a new database or added to it
    // would fail here.
    EXPECT_EQ(store.readAll(), contents);
}

TEST_F(ExecutableTest, ASecondStartHandsItsFilesToTheRunningOneAndEnds)
{
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Both starts of Pagewright get this same environment and so the same data folder, which they
    // must share for the second to find the first.
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    const QString pdf = m_home.filePath(QStringLiteral("report.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
    }
    QProcess first;
    start(first, kPagewright, {});
    QByteArray firstOut;
    // The second start must come after this, or it could win the race and become the running
    // instance itself.
    ASSERT_TRUE(waitForOutput(first, "window shown", firstOut)) << firstOut.toStdString();

    // Named relative to the second start's own working folder.
    const Finished second = run(kPagewright, {QStringLiteral("report.pdf")});
    EXPECT_EQ(second.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("already running"))) << second.out.toStdString();
    EXPECT_FALSE(second.out.contains(QStringLiteral("window shown"))) << second.out.toStdString();

    // The second start was given a relative name, yet the first one must print the full path, as
    // its own working folder need not be the same. The buffer from the first wait is passed again,
    // so a line that arrived early is still found.
    EXPECT_TRUE(waitForOutput(first, "pagewright: received " + QFile::encodeName(pdf), firstOut))
        << firstOut.toStdString();

    // The other flavour keeps its own data folder, so it runs beside it.
    QProcess notes;
    start(notes, kInkwarden, {});
    QByteArray notesOut;
    EXPECT_TRUE(waitForOutput(notes, "window shown", notesOut)) << notesOut.toStdString();
    quit(notes);
    quit(first);
}

TEST_F(ExecutableTest, AStartAfterAKilledInstanceTakesItsLockOver)
{
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess killed;
    start(killed, kInkwarden, {});
    QByteArray out;
    ASSERT_TRUE(waitForOutput(killed, "window shown", out)) << out.toStdString();
    // SIGKILL cannot be caught, so the program gets no chance to remove its lock file.
    ASSERT_EQ(::kill(pid_t(killed.processId()), SIGKILL), 0);
    // Also collects the ended child. Until then its process number would still be in use, and a
    // check for a living lock owner could find it.
    ASSERT_TRUE(killed.waitForFinished(30000));
    EXPECT_TRUE(
        QFile::exists(m_home.filePath(QStringLiteral(".local/share/Inkwarden/inkwarden/instance.lock"))))
        << "a killed process leaves its lock behind";

    QProcess next;
    start(next, kInkwarden, {});
    QByteArray nextOut;
    // Reaching the window shows that the leftover lock neither stopped this start nor made it hand
    // over to an instance that is gone.
    EXPECT_TRUE(waitForOutput(next, "window shown", nextOut)) << nextOut.toStdString();
    quit(next);
}
