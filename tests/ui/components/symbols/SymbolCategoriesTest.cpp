/*
 * Checks how symbols are grouped into twenty categories: the name, position, size, order and
 * members of the lists. Short lists are compared with literal values; the large regular ones are
 * rebuilt here from base names and suffixes and compared entry by entry, so both membership and
 * order count. The currency signs feed two of these rebuilt lists. A helper turns symbols into raw
 * values, so that lists can be compared as strings.
 */
#include "ui/components/symbols/SymbolCategories.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace components;

namespace {

QStringList rawValues(const QList<SFSymbol> &symbols)
{
    QStringList names;
    for (const SFSymbol symbol : symbols)
        names.append(symbol.rawValue());
    return names;
}

// The expected commerce and indices lists are both built from these 32 names in this order, so
// moving an entry changes both.
const QStringList kCurrencySigns = {
    "dollarsign",      "centsign",    "yensign",     "sterlingsign",      "francsign",       "florinsign",
    "turkishlirasign", "rublesign",   "eurosign",    "dongsign",          "indianrupeesign", "tengesign",
    "pesetasign",      "pesosign",    "kipsign",     "wonsign",           "lirasign",        "australsign",
    "hryvniasign",     "nairasign",   "guaranisign", "coloncurrencysign", "cedisign",        "cruzeirosign",
    "tugriksign",      "millsign",    "sheqelsign",  "manatsign",         "rupeesign",       "bahtsign",
    "larisign",        "bitcoinsign",
};

TEST(SymbolCategories, namesAndSizesOfTheTwentyCategories)
{
    // Rows follow the order of allCases(), since the loop matches row i with case i. The sizes
    // needn't add up to the size of the catalogue, as a symbol may be in several categories.
    const struct {
        Category category;
        const char *displayName;
        int members;
    } table[] = {
        {Category::All, "All", 1658},
        {Category::Communication, "Communication", 65},
        {Category::Weather, "Weather", 65},
        {Category::ObjectsAndTools, "Objects & Tools", 185},
        {Category::Devices, "Devices", 16},
        {Category::Connectivity, "Connectivity", 8},
        {Category::Transportation, "Transportation", 3},
        {Category::Human, "Human", 42},
        {Category::Nature, "Nature", 17},
        {Category::Editing, "Editing", 42},
        {Category::TextFormatting, "Text Formatting", 30},
        {Category::Media, "Media", 77},
        {Category::Keyboard, "Keyboard", 28},
        {Category::Commerce, "Commerce", 139},
        {Category::Time, "Time", 7},
        {Category::Health, "Health", 11},
        {Category::Shapes, "Shapes", 16},
        {Category::Arrows, "Arrows", 186},
        {Category::Indices, "Indices", 496},
        {Category::Math, "Math", 49},
    };
    const QList<Category> all = Category::allCases();
    ASSERT_EQ(all.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(all[i], table[i].category);
        EXPECT_EQ(all[i].caseIndex(), i);
        EXPECT_EQ(all[i].rawValue(), QLatin1String(table[i].displayName));
        EXPECT_EQ(Category::fromRawValue(all[i].rawValue()), all[i]);
        EXPECT_EQ(all[i].symbols().size(), table[i].members) << table[i].displayName;
    }
}

TEST(SymbolCategories, lookupByDisplayNameIsExact)
{
    EXPECT_EQ(Category::fromRawValue(QStringLiteral("Objects & Tools")), Category(Category::ObjectsAndTools));
    EXPECT_EQ(Category::fromRawValue(QStringLiteral("Text Formatting")), Category(Category::TextFormatting));
    for (const char *text :
         {"objects & tools", "Objects and Tools", "objectsAndTools", "", "All ", "text formatting"})
        EXPECT_FALSE(Category::fromRawValue(QLatin1String(text)).has_value()) << text;
}

TEST(SymbolCategories, listsInTheirOwnOrder)
{
    // The catalogue's own order would put airplane first; the category keeps an order of its own.
    EXPECT_EQ(rawValues(Category(Category::Transportation).symbols()),
              (QStringList{"car.fill", "tram.fill", "airplane"}));
    const QList<SFSymbol> time = Category(Category::Time).symbols();
    EXPECT_EQ(time.size(), 7);
    EXPECT_EQ(time.last().rawValue(), QStringLiteral("timer"));
    EXPECT_EQ(Category(Category::All).symbols(), SFSymbol::allCases());
    // Here the plain form precedes the filled one, the reverse of the catalogue, where the longer
    // name goes first.
    EXPECT_EQ(rawValues(Category(Category::Shapes).symbols()).mid(0, 4),
              (QStringList{"rectangle", "rectangle.fill", "shield", "shield.fill"}));
}

TEST(SymbolCategories, noListHoldsASymbolTwiceButSymbolsShareLists)
{
    for (const Category category : Category::allCases()) {
        const QStringList names = rawValues(category.symbols());
        // A set drops repeats, so equal sizes mean that no symbol occurs twice in this category.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
            << qPrintable(category.rawValue());
    }
    const auto holds = [](Category category, const char *name) {
        return rawValues(category.symbols()).contains(QLatin1String(name));
    };
    EXPECT_TRUE(holds(Category::ObjectsAndTools, "printer") && holds(Category::Devices, "printer"));
    EXPECT_TRUE(holds(Category::Editing, "signature") && holds(Category::Commerce, "signature"));
    EXPECT_TRUE(holds(Category::ObjectsAndTools, "bandage") && holds(Category::Editing, "bandage") &&
                holds(Category::Health, "bandage"));
    EXPECT_FALSE(holds(Category::Math, "checkmark"));
}

TEST(SymbolCategories, mathHasEveryFormOfEachComparisonSignOnce)
{
    const QStringList math = rawValues(Category(Category::Math).symbols());
    // Eight signs in five forms make 40 of the 49 members. The empty form is the bare sign, and
    // count compares whole strings, so plus.circle doesn't count towards plus.
    for (const char *sign :
         {"plus", "minus", "multiply", "divide", "equal", "lessthan", "greaterthan", "number"}) {
        for (const char *form : {"", ".circle", ".circle.fill", ".square", ".square.fill"})
            EXPECT_EQ(math.count(QLatin1String(sign) + QLatin1String(form)), 1) << sign << form;
    }
}

TEST(SymbolCategories, commerceFollowsItsRule)
{
    // Eleven fixed names come first. With two circle and two square forms for each of 32 signs,
    // that makes 11 + 64 + 64 = 139, the size given in the table of categories.
    QStringList expected = {"signature",        "bag",        "bag.fill",       "bag.badge.plus",
                            "bag.badge.minus",  "cart",       "cart.fill",      "cart.badge.plus",
                            "cart.badge.minus", "creditcard", "creditcard.fill"};
    for (const QString &sign : kCurrencySigns)
        expected << sign + ".circle" << sign + ".circle.fill";
    // This needs a second loop, because the squares start after the circles of all signs.
    for (const QString &sign : kCurrencySigns)
        expected << sign + ".square" << sign + ".square.fill";
    EXPECT_EQ(rawValues(Category(Category::Commerce).symbols()), expected);
}

TEST(SymbolCategories, indicesFollowItsRule)
{
    QStringList bases;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        bases << QString(QLatin1Char(letter));
    bases << kCurrencySigns;
    for (int digit = 0; digit <= 9; ++digit) {
        bases << QString::number(digit);
        // The .alt variants come straight after their digit, so ten digits give 13 bases.
        if (digit == 4 || digit == 6 || digit == 9)
            bases << QString::number(digit) + ".alt";
    }
    // Padding to two digits turns 0 into 00 and 7 into 07, so these don't clash with the single
    // digits above.
    for (int n = 0; n <= 50; ++n)
        bases << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // 26 letters, 32 signs, 13 digit names and 51 padded numbers. Four forms of each plus the
    // eight names below make 488 + 8 = 496, the size of the category.
    ASSERT_EQ(bases.size(), 122);
    QStringList expected = {"questionmark.circle",    "questionmark.circle.fill",
                            "questionmark.square",    "questionmark.square.fill",
                            "exclamationmark.circle", "exclamationmark.circle.fill",
                            "exclamationmark.square", "exclamationmark.square.fill"};
    for (const QString &base : bases)
        expected << base + ".circle" << base + ".circle.fill";
    for (const QString &base : bases)
        expected << base + ".square" << base + ".square.fill";
    EXPECT_EQ(rawValues(Category(Category::Indices).symbols()), expected);
}

TEST(SymbolCategories, mediaFollowsItsRule)
{
    const QStringList media = rawValues(Category(Category::Media).symbols());
    EXPECT_EQ(media.mid(0, 6), (QStringList{"play", "play.fill", "play.circle", "play.circle.fill",
                                            "play.rectangle", "play.rectangle.fill"}));
    // Seven intervals, forward before backward for each, give the 14 names.
    QStringList fourteen;
    for (const int seconds : {10, 15, 30, 45, 60, 75, 90})
        fourteen << QStringLiteral("goforward.%1").arg(seconds)
                 << QStringLiteral("gobackward.%1").arg(seconds);
    QStringList tail = fourteen;
    for (const QString &name : fourteen)
        tail << name + ".ar";
    for (const QString &name : fourteen)
        tail << name + ".hi";
    tail << "goforward.plus"
         << "gobackward.minus";
    // The tail is three rounds of 14 names (plain, .ar and .hi) and two closing ones, 44 in all,
    // so it is compared with the members from position 33 of 77 to the end.
    EXPECT_EQ(media.mid(media.size() - tail.size()), tail);
}

TEST(SymbolCategories, equalCategoriesHashAlike)
{
    // A category hashes like the string of its display name, not like its index.
    EXPECT_EQ(qHash(Category(Category::Math)), qHash(QStringLiteral("Math")));
    EXPECT_NE(Category(Category::Math), Category(Category::Media));
    static_assert(sizeof(Category) == 1, "a category is its 8-bit case index");
}

}  // namespace
