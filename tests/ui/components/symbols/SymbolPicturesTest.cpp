#include "ui/components/symbols/SFSymbol.h"

#include "platform/ui/SymbolIcons.h"

#include <gtest/gtest.h>

using components::SFSymbol;
using ui::SymbolConfiguration;
using ui::SymbolIcons;

namespace {

// The folder sheet offers every symbol of the catalogue; each must show a picture of its own, never the
// fallback glyph that stands for names the table does not know.
TEST(SymbolPictures, everyCatalogueSymbolHasAPictureOfItsOwn)
{
    const SymbolConfiguration configuration{24};
    const QImage fallback = SymbolIcons::image(QStringLiteral("not.a.symbol"), configuration, Qt::black);
    const QList<SFSymbol> symbols = SFSymbol::allCases();
    ASSERT_EQ(symbols.size(), SFSymbol::kCount);
    for (const SFSymbol symbol : symbols) {
        const QString name = symbol.rawValue();
        EXPECT_TRUE(SymbolIcons::hasIcon(name)) << qPrintable(name);
        EXPECT_NE(SymbolIcons::image(name, configuration, Qt::black), fallback) << qPrintable(name);
    }
}

}  // namespace
