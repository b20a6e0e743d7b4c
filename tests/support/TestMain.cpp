#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test executable runs with a QApplication on the offscreen platform, so tests can post to the
// main queue, build widgets and render them. Standard paths point at a throwaway test location.
//
// A test program started by hand without a session bus would have one launched for it on the X display
// it runs on, and the desktop keyring behind that bus then asks for a new keyring's password in a
// window of its own, which takes the keyboard from the test's windows. So, unless a bus is named (the
// keyring's own tests start one), the bus named is one nobody listens on, as ctest's runs have it.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::temp().filePath(QStringLiteral("inkwarden-tests-no-session-bus")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("InkwardenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("inkwarden-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
