/*
 * Checks the help, version and usage error texts of the flavours, and that the reported settings
 * path agrees with the one the defaults use. The text functions take the flavour and locations as
 * arguments, so the expected strings can be fixed.
 */
#include "app/UsageTexts.h"
#include "app/StorageLocations.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Only searched for as text in the help, so the paths need not exist on the machine that runs the
// tests.
const app::StorageLocations kLocations{
    QStringLiteral("/home/ann/.local/share/Inkwarden/pagewright"),
    QStringLiteral("/home/ann/.cache/Inkwarden/pagewright"),
    QStringLiteral("/home/ann/.config/Inkwarden/pagewright/defaults.cbor")};

}  // namespace

TEST(UsageTexts, HelpSaysWhatTheProgramIsHowToCallItAndWhereItsFilesLive)
{
    const QString help = app::helpText(app::pdfFlavour(), kLocations);
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: pagewright [options] [file...]\n")))
        << help.toStdString();
    for (const QString &expected :
         {QStringLiteral("Pagewright, a PDF editor"), QStringLiteral("--help"), QStringLiteral("--version"),
          kLocations.data, kLocations.caches, kLocations.settingsFile,
          QStringLiteral("QT_QPA_PLATFORM=offscreen pagewright")}) {
        EXPECT_TRUE(help.contains(expected)) << "missing " << expected.toStdString() << " in\n"
                                             << help.toStdString();
    }
    // Without the final newline a shell prompt would follow on the last line of the help.
    EXPECT_TRUE(help.endsWith(QLatin1Char('\n')));
}

TEST(UsageTexts, EachFlavourDescribesItself)
{
    const QString notes = app::helpText(app::notesFlavour(), kLocations);
    EXPECT_TRUE(notes.contains(QStringLiteral("Usage: inkwarden ")));
    EXPECT_TRUE(notes.contains(QStringLiteral("Inkwarden, a notebook")));
    // Guards against a flavour's name being written into the shared wording instead of taken from
    // the argument.
    EXPECT_FALSE(notes.contains(QStringLiteral("Pagewright")));
}

TEST(UsageTexts, VersionAndUsageErrorTexts)
{
    EXPECT_EQ(app::versionText(app::notesFlavour(), QStringLiteral("1.2.3")), QStringLiteral("Inkwarden 1.2.3\n"));
    EXPECT_EQ(
        app::usageErrorText(app::pdfFlavour(), QStringLiteral("Unknown option 'x'.")),
        QStringLiteral("pagewright: Unknown option 'x'.\nTry 'pagewright --help' for more information.\n"));
}

TEST(StorageLocations, NameTheSettingsFileTheStandardDefaultsUse)
{
    // The test main sets the organisation and application names and the test mode of the standard paths.
    const app::StorageLocations locations = app::StorageLocations::current();
    // Cleaning both sides makes doubled separators or dot segments irrelevant, so only the
    // location itself is compared.
    EXPECT_EQ(QDir::cleanPath(locations.settingsFile),
              QDir::cleanPath(foundation::UserDefaults::standard().filePath()));
}
