/*
 * Checks that the two flavours differ in identifier and executable name, that the main window
 * takes its title from the flavour, and that a bundle identifier set on the application reads back
 * unchanged.
 */
#include "app/Flavour.h"
#include "app/PlaceholderMainWindow.h"

#include <gtest/gtest.h>

TEST(Flavour, IdentifiersTellTheFlavoursApart)
{
    EXPECT_TRUE(notesFlavour().bundleIdentifier.toLower().contains(QLatin1String("note")));
    EXPECT_FALSE(pdfFlavour().bundleIdentifier.toLower().contains(QLatin1String("note")));
    EXPECT_NE(notesFlavour().executableName, pdfFlavour().executableName);
}

TEST(Flavour, MainWindowIsTitledWithTheProductName)
{
    for (const Flavour &flavour : {notesFlavour(), pdfFlavour()}) {
        PlaceholderMainWindow window(flavour);
        EXPECT_EQ(window.windowTitle(), flavour.productName);
    }
}

TEST(Flavour, BundleIdentifierIsReadBackFromTheApplication)
{
    // The identifier outlives this test, so the old value is put back at the end.
    const QString before = currentBundleIdentifier();
    setCurrentBundleIdentifier(QStringLiteral("app.example.Notebook"));
    EXPECT_EQ(currentBundleIdentifier(), QStringLiteral("app.example.Notebook"));
    setCurrentBundleIdentifier(before);
}
