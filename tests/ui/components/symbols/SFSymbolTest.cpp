/*
 * Checks the symbol catalogue as one ordered table without duplicates, and the ways in and out of
 * it: raw value, case index, enumerator and derived case name. The order test walks neighbouring
 * entries with a helper that restates the ordering rule, and the examples after it test the case
 * indices against fixed pairs without that helper. Later tests cover hashing and the icons made
 * from symbols or from plain names.
 */
#include "ui/components/symbols/SFSymbol.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace components;

namespace {

// Declaration order: component by component, plain character codes within a component, and a raw
// value that is another one with more components added comes before it.
bool declaredBefore(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.'));
    const QStringList y = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i) {
        // The first component that differs decides, and a component that is a prefix of the other
        // sorts first: 1 comes before 10 and up before upright. Latin-1 bytes are enough because
        // raw values consist of lower-case letters, digits and dots.
        if (x[i] != y[i])
            return x[i].toLatin1() < y[i].toLatin1();
    }
    // Here the shared components all match: 0.circle.fill has three against two, so it comes
    // before 0.circle. Equal names give false, which makes the order strict.
    return x.size() > y.size();
}

TEST(SFSymbol, catalogueHasEveryNameOnceInDeclarationOrder)
{
    const QList<SFSymbol> all = SFSymbol::allCases();
    ASSERT_EQ(all.size(), 1658);
    EXPECT_EQ(all.first().rawValue(), QStringLiteral("0.circle.fill"));
    EXPECT_EQ(all.last().rawValue(), QStringLiteral("zzz"));
    QSet<QString> seen;
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].caseIndex(), i);
        seen.insert(all[i].rawValue());
        if (i > 0) {
            // Checking neighbours is enough, since the order carries over from pair to pair.
            EXPECT_TRUE(declaredBefore(all[i - 1].rawValue(), all[i].rawValue()))
                << qPrintable(all[i - 1].rawValue()) << " / " << qPrintable(all[i].rawValue());
        }
    }
    EXPECT_EQ(seen.size(), 1658);
}

TEST(SFSymbol, declarationOrderExamples)
{
    const std::pair<const char *, const char *> ordered[] = {
        {"0.circle.fill", "0.circle"},
        {"0.circle", "0.square.fill"},
        {"a.square", "a"},
        {"a", "airplane"},
        {"arrow.up.to.line", "arrow.up"},
        {"arrow.up", "arrow.upright.circle"},
        {"1.square", "10.circle.fill"},
        {"9.square", "a.circle.fill"},
    };
    for (const auto &[first, second] : ordered) {
        const auto a = SFSymbol::fromRawValue(QLatin1String(first));
        const auto b = SFSymbol::fromRawValue(QLatin1String(second));
        ASSERT_TRUE(a && b) << first << " " << second;
        EXPECT_LT(a->caseIndex(), b->caseIndex()) << first << " " << second;
    }
}

TEST(SFSymbol, rawValuesUseTheSymbolNameAlphabet)
{
    // One to ten components joined by single dots, so a dot can't lead, trail or be doubled.
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+){0,9}$"));
    int leadingDigit = 0;
    for (const SFSymbol symbol : SFSymbol::allCases()) {
        const QString raw = symbol.rawValue();
        EXPECT_GE(raw.size(), 1);
        EXPECT_LE(raw.size(), 54);
        EXPECT_TRUE(shape.match(raw).hasMatch()) << qPrintable(raw);
        if (raw.front().isDigit())
            ++leadingDigit;
    }
    // Such names can't serve as identifiers as they stand; their case names get number in front,
    // as in number0CircleFill.
    EXPECT_EQ(leadingDigit, 257);
}

TEST(SFSymbol, lookupAndRawValueInvertEachOther)
{
    for (const SFSymbol symbol : SFSymbol::allCases()) {
        const auto found = SFSymbol::fromRawValue(symbol.rawValue());
        ASSERT_TRUE(found.has_value()) << qPrintable(symbol.rawValue());
        EXPECT_EQ(*found, symbol);
    }
}

TEST(SFSymbol, lookupIsExact)
{
    // There is no trimming, case folding or completion: arrow.up.right.circle misses although the
    // same name with .fill exists. The last two entries are enumerator names, which are not raw
    // values.
    for (const char *text : {"", "0.Circle.fill", " folder", "folder ", "arrow.up.right.circle", "FOLDER",
                             "folder.", ".folder", "return_", "number0CircleFill"})
        EXPECT_FALSE(SFSymbol::fromRawValue(QLatin1String(text)).has_value()) << '"' << text << '"';
    EXPECT_TRUE(SFSymbol::fromRawValue(QStringLiteral("arrow.up.right.circle.fill")).has_value());
    EXPECT_FALSE(SFSymbol::fromCaseIndex(-1).has_value());
    EXPECT_FALSE(SFSymbol::fromCaseIndex(1658).has_value());
    // Valid indices run from 0 to 1657, one less than the count.
    EXPECT_EQ(SFSymbol::fromCaseIndex(1657), SFSymbol(SFSymbol::zzz));
}

struct CaseNameCase {
    SFSymbol symbol;
    const char *rawValue;
    const char *caseName;
};

// The enumerators, the name table and the case-name rule agree.
TEST(SFSymbol, caseNamesFollowTheRule)
{
    // Dots are dropped and each later component starts with a capital, so arrow.2.circlepath
    // becomes arrow2Circlepath; a component that starts with a digit stays as it is, as 3x3 does.
    const CaseNameCase cases[] = {
        {SFSymbol::number0CircleFill, "0.circle.fill", "number0CircleFill"},
        {SFSymbol::number00Square, "00.square", "number00Square"},
        {SFSymbol::number1Magnifyingglass, "1.magnifyingglass", "number1Magnifyingglass"},
        {SFSymbol::a, "a", "a"},
        {SFSymbol::arrow2Circlepath, "arrow.2.circlepath", "arrow2Circlepath"},
        {SFSymbol::circleGrid3x3Fill, "circle.grid.3x3.fill", "circleGrid3x3Fill"},
        {SFSymbol::textformatAbcDottedunderline, "textformat.abc.dottedunderline",
         "textformatAbcDottedunderline"},
        {SFSymbol::personCropCircleBadgeExclam, "person.crop.circle.badge.exclam",
         "personCropCircleBadgeExclam"},
        {SFSymbol::repeat, "repeat", "repeat"},
        {SFSymbol::function, "function", "function"},
        {SFSymbol::zzz, "zzz", "zzz"},
        {SFSymbol::return_, "return", "return"},  // a reserved word, so the enumerator has a trailing _
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.symbol.rawValue(), QLatin1String(c.rawValue));
        EXPECT_EQ(c.symbol.caseName(), QLatin1String(c.caseName));
    }
}

TEST(SFSymbol, caseNamesAreDistinct)
{
    QSet<QString> names;
    for (const SFSymbol symbol : SFSymbol::allCases()) {
        const QString name = symbol.caseName();
        EXPECT_FALSE(name.front().isDigit());
        names.insert(name);
    }
    // Dropping the dots could make two raw values run together, so distinct raw values don't by
    // themselves prove distinct case names.
    EXPECT_EQ(names.size(), 1658);
}

TEST(SFSymbol, equalValuesHashAlike)
{
    const SFSymbol folder = SFSymbol::folder;
    EXPECT_EQ(folder, *SFSymbol::fromRawValue(QStringLiteral("folder")));
    EXPECT_NE(folder, SFSymbol(SFSymbol::folderFill));
    EXPECT_EQ(qHash(folder), qHash(QStringLiteral("folder")));
    QHash<SFSymbol, int> counts;
    counts[SFSymbol::trash] += 1;
    // The symbol found by lookup must land on the entry made through the enumerator, giving one
    // entry with 2 instead of two with 1.
    counts[*SFSymbol::fromRawValue(QStringLiteral("trash"))] += 1;
    EXPECT_EQ(counts.value(SFSymbol::trash), 2);
    static_assert(sizeof(SFSymbol) == 2, "a symbol is its 16-bit case index");
}

TEST(SFSymbol, everyCatalogueSymbolHasAnImage)
{
    // Wrapping the enumerators gives the braced list SFSymbol as its element type; bare
    // enumerators would make it a list of the enumeration instead.
    for (const SFSymbol symbol :
         {SFSymbol(SFSymbol::folder), SFSymbol(SFSymbol::number42Circle), SFSymbol(SFSymbol::zzz)}) {
        EXPECT_FALSE(systemImageForSymbol(symbol).isNull()) << qPrintable(symbol.rawValue());
        ui::SymbolConfiguration large;
        large.scale = ui::SymbolScale::Large;
        const QIcon icon = systemImageForSymbolWithConfiguration(symbol, large, Qt::red);
        EXPECT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.availableSizes().isEmpty());
    }
}

TEST(SFSymbol, imageByNameKnowsCatalogueAndInterfaceNamesOnly)
{
    EXPECT_TRUE(systemImageNamed(QStringLiteral("folder")).has_value());
    EXPECT_TRUE(systemImageNamed(QStringLiteral("42.circle")).has_value());       // catalogue, fallback glyph
    EXPECT_TRUE(systemImageNamed(QStringLiteral("arrow.down.app")).has_value());  // not in the catalogue
    // An unknown name gives no value rather than the fallback glyph, and case counts: folder is
    // found, Folder is not.
    for (const char *name : {"iphone_T", "iphone_draw", "", "Folder"})
        EXPECT_FALSE(systemImageNamed(QLatin1String(name)).has_value()) << name;
}

}  // namespace
