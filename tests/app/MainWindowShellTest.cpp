/*
 * Builds the placeholder window for both flavours and expects its title to equal that flavour's
 * product name.
 */
#include "app/PlaceholderMainWindow.h"

#include <gtest/gtest.h>

namespace app {

TEST(Flavour, MainWindowIsTitledWithTheProductName)
{
    for (const Flavour &flavour : {notesFlavour(), pdfFlavour()}) {
        PlaceholderMainWindow window(flavour);
        EXPECT_EQ(window.windowTitle(), flavour.productName);
    }
}

}  // namespace app
