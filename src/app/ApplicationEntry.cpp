#include "app/ApplicationEntry.h"

#include "app/PlaceholderMainWindow.h"

#include <QApplication>
#include <QCommandLineParser>

namespace app {

int runApplication(int argc, char **argv, const Flavour &flavour)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(flavour.executableName);
    QCoreApplication::setOrganizationName(QStringLiteral("Inkwarden"));
    QCoreApplication::setApplicationVersion(QStringLiteral(INKWARDEN_VERSION));
    QGuiApplication::setApplicationDisplayName(flavour.productName);
    setCurrentBundleIdentifier(flavour.bundleIdentifier);

    QCommandLineParser parser;
    parser.setApplicationDescription(flavour.productName);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    PlaceholderMainWindow window(flavour);
    window.show();
    return app.exec();
}

}  // namespace app
