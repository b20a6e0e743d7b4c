#include "app/ApplicationEntry.h"

#include "app/ApplicationIcon.h"
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/FileArguments.h"
#include "app/InstanceChannel.h"
#include "app/InstanceLock.h"
#include "app/Launch.h"
#include "app/PlaceholderMainWindow.h"
#include "app/SaveFailureAlerts.h"
#include "app/StorageLocations.h"
#include "app/TerminationSignals.h"
#include "app/UsageTexts.h"
#include "app/WindowScene.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/HeapGrowth.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WorkScheduler.h"
#include "ui/components/controls/ApplicationStyle.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kUsageErrorExitCode = 2;
constexpr int kNoDisplayExitCode = 1;
constexpr int kStoreFailureExitCode = 3;
constexpr int kInstanceFailureExitCode = 4;
// How long a second start waits for the running instance to take its files; the running one may
// still be opening its stores.
constexpr std::chrono::seconds kHandOverTimeout{30};

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A fatal start-up failure: on stderr, and in a message box where someone can see one.
void reportFatal(const QString &message)
{
    print(stderr, message + QLatin1Char('\n'));
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), message);
}

// The named files as absolute paths, for a running instance whose working folder differs. Empty names
// were reported already and have no absolute form.
QStringList absolutePaths(const QStringList &files)
{
    QStringList paths;
    for (const QString &file : files) {
        if (!file.isEmpty())
            paths.append(QFileInfo(file).absoluteFilePath());
    }
    return paths;
}

// Tells the window scene every new size of the window.
class ResizeWatcher : public QObject {
public:
    explicit ResizeWatcher(std::function<void(const QSizeF &)> resized) : m_resized(std::move(resized)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized(QSizeF(static_cast<QResizeEvent *>(event)->size()));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QSizeF &)> m_resized;
};

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace

namespace app {

int runApplication(int argc, char **argv, const Flavour &flavour, const MainWindowFactory &makeWindow)
{
    foundation::growHeapsInLargeSteps();
    // The names decide the storage folders, so they are set before anything asks for one.
    QCoreApplication::setApplicationName(flavour.executableName);
    QCoreApplication::setOrganizationName(QStringLiteral("Inkwarden"));
    QCoreApplication::setApplicationVersion(QStringLiteral(INKWARDEN_VERSION));

    // Everything up to the display check runs without a window system.
    const app::CommandLine commandLine = app::CommandLine::parse(argumentList(argc, argv));
    switch (commandLine.action()) {
    case app::CommandLine::Action::ShowHelp:
        print(stdout, app::helpText(flavour, app::StorageLocations::current()));
        return 0;
    case app::CommandLine::Action::ShowVersion:
        print(stdout, app::versionText(flavour, QCoreApplication::applicationVersion()));
        return 0;
    case app::CommandLine::Action::UsageError:
        print(stderr, app::usageErrorText(flavour, commandLine.usageError()));
        return kUsageErrorExitCode;
    case app::CommandLine::Action::Run:
        break;
    }

    const app::CheckedFileArguments files = app::checkFileArguments(commandLine.files());
    for (const app::FileArgumentProblem &problem : files.problems)
        print(stderr, app::problemLine(flavour.executableName, problem) + QLatin1Char('\n'));

    app::DisplaySettings display = app::DisplaySettings::fromEnvironment();
    display.platformOption = commandLine.platform();
    if (const QString message = app::missingDisplayMessage(flavour.executableName, display);
        !message.isEmpty()) {
        print(stderr, message);
        return kNoDisplayExitCode;
    }

    QApplication application(argc, argv);
    // One style for every window of both flavours, before the first widget is made; the application
    // owns it.
    QApplication::setStyle(new components::ApplicationStyle);
    QGuiApplication::setApplicationDisplayName(flavour.productName);
    QGuiApplication::setDesktopFileName(flavour.bundleIdentifier);
    QGuiApplication::setWindowIcon(app::applicationIcon(flavour));
    setCurrentBundleIdentifier(flavour.bundleIdentifier);

    std::function<void()> quitRequest;
    app::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &app::TerminationSignals::terminationRequested, &application,
                     [&flavour, &quitRequest](int signalNumber) {
                         print(stderr, QStringLiteral("%1: quitting on %2\n")
                                           .arg(flavour.executableName,
                                                app::TerminationSignals::signalName(signalNumber)));
                         // Pending saves are written first once the window exists.
                         if (quitRequest)
                             quitRequest();
                         else
                             QCoreApplication::quit();
                     });

    // One process per data folder: a second start hands its files to the running one and ends.
    const LaunchFolders folders = LaunchFolders::standard();
    InstanceLock instanceLock(folders.data);
    const QString serverName = instanceServerName(flavour.executableName, folders.data);
    switch (instanceLock.acquire()) {
    case InstanceLock::State::Taken:
        break;
    case InstanceLock::State::HeldElsewhere: {
        const QStringList paths = absolutePaths(commandLine.files());
        const qint64 holder = instanceLock.holderProcessId();
        switch (handOverFiles(serverName, paths, kHandOverTimeout)) {
        case HandOverResult::Delivered:
            print(stdout, QStringLiteral("%1: already running (process %2); handed it %3 file(s)\n")
                              .arg(flavour.executableName)
                              .arg(holder)
                              .arg(paths.size()));
            return 0;
        case HandOverResult::Unsendable:
            reportFatal(QStringLiteral("%1 is already running (process %2), and these files cannot be "
                                       "handed to it: too many, or names too long.")
                            .arg(flavour.productName)
                            .arg(holder));
            return kInstanceFailureExitCode;
        case HandOverResult::NoAnswer:
            break;
        }
        reportFatal(QStringLiteral("%1 is already running (process %2) with the data folder %3, but does "
                                   "not answer. If it hangs, end it and start again.")
                        .arg(flavour.productName)
                        .arg(holder)
                        .arg(folders.data));
        return kInstanceFailureExitCode;
    }
    case InstanceLock::State::Failed:
        reportFatal(QStringLiteral("Cannot lock the data folder: %1.").arg(instanceLock.errorString()));
        return kInstanceFailureExitCode;
    }
    HandOverServer handOverServer;
    if (!handOverServer.listen(serverName))
        qWarning().noquote() << "Files from a second start cannot be received:"
                             << handOverServer.errorString();

    fillFontDatabaseAhead(foundation::WorkScheduler::shared());

    // A store that cannot be loaded ends the start before anything else touches the files.
    // Both outlive the manager, which the save path calls them through.
    const auto history = std::make_shared<persistence::HistoryManager>();
    SaveFailureAlerts saveFailureAlerts;
    persistence::PersistenceManager::Dependencies dependencies;
    dependencies.historyRecorder = history;
    dependencies.failurePresenter = &saveFailureAlerts;
    auto opened = openPersistence(folders, std::move(dependencies));
    if (!opened.ok()) {
        reportFatal(opened.error().message);
        return kStoreFailureExitCode;
    }
    const std::shared_ptr<persistence::PersistenceManager> manager = opened.value();
    history->attach(*manager);
    foundation::UserDefaults &defaults = foundation::UserDefaults::standard();
    finishLaunching(*manager, folders, defaults);

    std::unique_ptr<MainWindowInterface> madeWindow =
        makeWindow ? makeWindow(flavour, *manager, defaults) : std::make_unique<PlaceholderMainWindow>(flavour);
    MainWindowInterface &window = *madeWindow;
    QWidget &windowWidget = *window.widget();
    quitRequest = [&window] { window.quitWhenSaved(); };
    WindowScene scene(window, defaults, manager.get());
    // Sizes are saved as the user sees them on screen, whatever magnification this start runs at.
    const double sizeScale = WindowScene::sizeScaleFromEnvironment(qgetenv("QT_SCALE_FACTOR"));
    scene.setSizeScale(sizeScale);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSizeF size = WindowScene::initialSize(defaults, screen ? QSizeF(screen->availableGeometry().size())
                                                                  : QSizeF(1024, 768), sizeScale);
    windowWidget.resize(size.toSize());
    scene.installRoot(size.width());
    ResizeWatcher resizeWatcher([&scene](const QSizeF &newSize) { scene.windowResized(newSize); });
    windowWidget.installEventFilter(&resizeWatcher);
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &windowWidget,
                     [&scene](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             scene.becameActive();
                     });
    // Files named on this command line, or handed over by a later start as if named here.
    const auto takeFiles = [&window, &scene](const CheckedFileArguments &checked, FileArrival arrival) {
        scene.importOpenedFiles(checked.readable, arrival);
        window.showFileReport(fileArgumentsReport(checked));
    };
    handOverServer.setHandler([&](const QStringList &paths) {
        print(stdout, QStringLiteral("%1: %2 file(s) from another start\n")
                          .arg(flavour.executableName)
                          .arg(paths.size()));
        const CheckedFileArguments checked = checkFileArguments(paths);
        for (const FileArgumentProblem &problem : checked.problems)
            print(stderr, problemLine(flavour.executableName, problem) + QLatin1Char('\n'));
        for (const QString &path : checked.readable)
            print(stdout, QStringLiteral("%1: received %2\n").arg(flavour.executableName, path));
        takeFiles(checked, FileArrival::HandedOver);
        window.bringToFront();
    });
    windowWidget.show();
    print(stdout, QStringLiteral("%1: window shown\n").arg(flavour.executableName));
    // The files named here open once the loop runs: the window shows at once, not after a long document
    // has been opened.
    QTimer::singleShot(0, &windowWidget, [&takeFiles, &files] { takeFiles(files, FileArrival::AtLaunch); });
    const int exitCode = application.exec();
    quitRequest = nullptr;
    madeWindow.reset();
    finishBackgroundWork(foundation::WorkScheduler::shared());
    persistence::PersistenceManager::setShared(nullptr);
    return exitCode;
}

}  // namespace app
