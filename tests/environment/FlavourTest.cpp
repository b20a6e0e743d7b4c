/*
 * Checks that the two flavours differ in identifier and executable name, and that a bundle
 * identifier reads back exactly as it was set.
 */
#include "environment/Flavour.h"


#include <gtest/gtest.h>

namespace app {

TEST(Flavour, IdentifiersTellTheFlavoursApart)
{
    EXPECT_TRUE(notesFlavour().bundleIdentifier.toLower().contains(QLatin1String("note")));
    EXPECT_FALSE(pdfFlavour().bundleIdentifier.toLower().contains(QLatin1String("note")));
    EXPECT_NE(notesFlavour().executableName, pdfFlavour().executableName);
}

TEST(Flavour, BundleIdentifierIsReadBackFromTheApplication)
{
    // The identifier is global to the process, so it is put back for later tests.
    const QString before = currentBundleIdentifier();
    setCurrentBundleIdentifier(QStringLiteral("app.example.Notebook"));
    EXPECT_EQ(currentBundleIdentifier(), QStringLiteral("app.example.Notebook"));
    setCurrentBundleIdentifier(before);
}

}  // namespace app
