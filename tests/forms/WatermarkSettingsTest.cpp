/*
 * Takes watermark settings to their stored text and back, and checks that what was typed survives.
 * A StoredWatermark holds a spec for the whole document and an optional list of page entries, each
 * with its page index in front. savedWatermark merges a sheet's settings into it, and
 * watermarkSettings reads the page's entry or else the document's spec. The setting addTo chooses
 * the target: 0 writes the document's spec and drops the page entries, 1 writes an entry for the
 * given page.
 */
#include "forms/WatermarkSettings.h"
#include "forms/WatermarkSpec.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace forms {

namespace {

// The user's locale reads and writes numbers with a decimal comma for the life of the object (the C
// library's and Qt's default locale), when de_DE.UTF-8 is installed (scripts/bootstrap makes it).
class GermanLocale {
public:
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied into a string before the locale changes.
    GermanLocale() : m_previous(std::setlocale(LC_ALL, nullptr)), m_qt(QLocale())
    {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                break;
            }
        // Qt's default is switched even when the C locale is missing, so a test has to ask
        // active() before it relies on both.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(m_qt);
    }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    QLocale m_qt;
    bool m_active = false;
};

// Red, 0.45, no capitals and style 2 all differ from what the sheet falls back to, so a field that
// got lost would show.
WatermarkSettings settingsOf(const QString &text, double size, int addTo = 0)
{
    WatermarkSettings settings;
    settings.boxName = text;
    settings.fontSize = size;
    settings.textColor = QColor(255, 0, 0);
    settings.opacity = 0.45;
    settings.capitalized = false;
    settings.boxstyle = 2;
    settings.addTo = addTo;
    return settings;
}

}  // namespace

TEST(WatermarkSettings, AnUntouchedSheetStoresTheDefaultSpecAndNoPageEntries)
{
    // The spec's fields are the text, the size, red, green, blue and opacity joined by "@@", a
    // flag that is 1 when capitalized is false, and the box style.
    const std::optional<StoredWatermark> saved = savedWatermark({}, watermarkSettings({}, 0), 0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->watermarkAll.value_or(QString()).toStdString(),
              "Sample$W$100.000$W$0.000@@0.000@@0.000@@0.300$W$0$W$1");
    EXPECT_FALSE(saved->watermarkPages);
}

// Texts that hold the separators, sizes with decimals, in a locale that writes "12,5": what was typed
// comes back, whole document and page alike, and saving what was read changes nothing.
TEST(WatermarkSettings, TextsWithSeparatorsAndDecimalSizesComeBackInACommaDecimalLocale)
{
    const GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/bootstrap generates it)";
    ASSERT_EQ(QLocale().toString(12.5), QStringLiteral("12,5"));
    const QString texts[] = {QStringLiteral("Draft $W$ copy"), QStringLiteral("A$WW$B"), QStringLiteral("US$"),
                             QStringLiteral("$W"), QStringLiteral("100 %24 off"), QStringLiteral("50% $"),
                             QStringLiteral("Plain")};
    // No size has more than three decimals, which is what the spec keeps, so they come back
    // exactly.
    const double sizes[] = {12.5, 33.333, 100};
    for (const QString &text : texts)
        for (const double size : sizes)
            for (const int addTo : {0, 1}) {
                SCOPED_TRACE(text.toStdString() + " at " + std::to_string(size) + (addTo ? " on page 2" : ""));
                const WatermarkSettings typed = settingsOf(text, size, addTo);
                // Page 0 has an entry of its own and page 5 has none, which the last checks use: a
                // page write must leave what both show as it was, and a whole-document write must
                // change both.
                const StoredWatermark before{QStringLiteral("Other$W$40.000$W$0.000@@0.000@@1.000@@1.000$W$0$W$0"),
                                             QStringLiteral("0$W$Zero$W$20.000$W$0.000@@0.000@@0.000@@1.000$W$0$W$0")};
                const std::optional<StoredWatermark> saved = savedWatermark(before, typed, 2);
                ASSERT_TRUE(saved);
                const WatermarkSettings read = watermarkSettings(*saved, 2);
                EXPECT_EQ(read.boxName, text);
                EXPECT_DOUBLE_EQ(read.fontSize, size);
                EXPECT_EQ(read.textColor, QColor(255, 0, 0));
                EXPECT_NEAR(read.opacity, 0.45, 1e-6);
                EXPECT_FALSE(read.capitalized);
                EXPECT_EQ(read.boxstyle, 2);
                EXPECT_EQ(read.addTo, addTo);
                // Done again with what the sheet showed writes the same text.
                EXPECT_EQ(savedWatermark(*saved, read, 2), saved);
                // The other pages keep what they had.
                EXPECT_EQ(watermarkSettings(*saved, 0).boxName, addTo ? QStringLiteral("Zero") : text);
                EXPECT_EQ(watermarkSettings(*saved, 5).boxName, addTo ? QStringLiteral("Other") : text);
            }
}

TEST(WatermarkSettings, ATextWithoutADollarSignIsStoredAsTypedAndOneWithItIsMarkedAsEncoded)
{
    EXPECT_EQ(watermarkSpec(settingsOf(QStringLiteral("50% off"), 12.5)).toStdString(),
              "50% off$W$12.500$W$1.000@@0.000@@0.000@@0.450$W$1$W$2");
    // With a dollar sign in the text, each one becomes %24 and a sixth field, "%", is added, which
    // marks the text as one to decode.
    EXPECT_EQ(watermarkSpec(settingsOf(QStringLiteral("A$W$B"), 12.5)).toStdString(),
              "A%24W%24B$W$12.500$W$1.000@@0.000@@0.000@@0.450$W$1$W$2$W$%");
}

// Specs an earlier version wrote with the text as typed are still read where that is unambiguous.
TEST(WatermarkSpec, TextsStoredAsTypedByEarlierVersionsStillRead)
{
    // The four fields after the text can be counted from the end: "A$W$B" with four more splits
    // into six pieces, and the first two are joined again. An encoded spec also has six, but its
    // last piece, "%", tells it apart. Without that marker codes stay as typed, so "100%24" does
    // not become "100$".
    const struct {
        const char *name;
        QString spec;
        QStringList fields;
    } cases[] = {
        {"five fields", QStringLiteral("Mark$W$60.000$W$c$W$0$W$1"),
         {"Mark", "60.000", "c", "0", "1"}},
        {"a percent sign and codes", QStringLiteral("100%24$W$60.000$W$c$W$0$W$1"),
         {"100%24", "60.000", "c", "0", "1"}},
        {"a separator in the text", QStringLiteral("A$W$B$W$60.000$W$c$W$0$W$1"),
         {"A$W$B", "60.000", "c", "0", "1"}},
        {"two separators in the text", QStringLiteral("A$W$$W$B$W$60.000$W$c$W$0$W$1"),
         {"A$W$$W$B", "60.000", "c", "0", "1"}},
        {"four fields", QStringLiteral("Mark$W$60$W$c$W$0"), {"Mark", "60", "c", "0"}},
        {"encoded", QStringLiteral("A%24W%24B %25$W$60.000$W$c$W$0$W$1$W$%"),
         {"A$W$B %", "60.000", "c", "0", "1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(watermarkSpecFields(c.spec), c.fields);
    }
}

TEST(WatermarkSettings, PageEntriesAreFoundByTheirWholeIndexAndReplacedInPlace)
{
    StoredWatermark stored{QStringLiteral("All$W$50.000$W$0.000@@0.000@@0.000@@1.000$W$0$W$0"), std::nullopt};
    // 11 is stored first, so a lookup for 1 that compared only the start of an entry would find
    // the wrong one. The order also shows that entries are kept as added, not sorted.
    for (const int page : {11, 1, 4}) {
        WatermarkSettings settings = settingsOf(QStringLiteral("Page %1").arg(page), 20, 1);
        stored = *savedWatermark(stored, settings, page);
    }
    // Page 1 has an entry already, so that one is rewritten where it stands, second, instead of a
    // fourth being added.
    stored = *savedWatermark(stored, settingsOf(QStringLiteral("One again"), 20, 1), 1);
    const QStringList entries = stored.watermarkPages->split(kWatermarkEntrySeparator);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("11$W$Page 11$W$")));
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("1$W$One again$W$")));
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("4$W$Page 4$W$")));
    EXPECT_EQ(watermarkSettings(stored, 1).boxName, QStringLiteral("One again"));
    EXPECT_EQ(watermarkSettings(stored, 11).boxName, QStringLiteral("Page 11"));
    // A page without an entry shows the document's settings with addTo 0, so saving them unchanged
    // would write the document's spec and not an entry for that page.
    const WatermarkSettings elsewhere = watermarkSettings(stored, 2);
    EXPECT_EQ(elsewhere.boxName, QStringLiteral("All"));
    EXPECT_EQ(elsewhere.addTo, 0);

    // The whole document again: every page entry goes.
    const std::optional<StoredWatermark> whole = savedWatermark(stored, settingsOf(QStringLiteral("Everywhere"), 20), 1);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->watermarkPages);
    EXPECT_EQ(watermarkSettings(*whole, 11).boxName, QStringLiteral("Everywhere"));
}

// Without a chosen page there is no current page to write to: nothing is stored (an entry for page -1
// would apply to no page), and the sheet opens on the whole document's settings.
TEST(WatermarkSettings, WithoutACurrentPageOnlyTheWholeDocumentIsReadAndWritten)
{
    const StoredWatermark stored{QStringLiteral("All$W$50.000$W$0.000@@0.000@@0.000@@1.000$W$0$W$0"),
                                 QStringLiteral("0$W$Zero$W$20.000$W$0.000@@0.000@@0.000@@1.000$W$0$W$0")};
    // An absent page and -1 are treated alike: with addTo 1 the result is empty, so the caller has
    // nothing to store.
    EXPECT_FALSE(savedWatermark(stored, settingsOf(QStringLiteral("Lost"), 20, 1), std::nullopt));
    EXPECT_FALSE(savedWatermark(stored, settingsOf(QStringLiteral("Lost"), 20, 1), -1));
    const WatermarkSettings read = watermarkSettings(stored, std::nullopt);
    EXPECT_EQ(read.boxName, QStringLiteral("All"));
    EXPECT_EQ(read.addTo, 0);
    EXPECT_TRUE(savedWatermark(stored, settingsOf(QStringLiteral("Kept"), 20, 0), std::nullopt));
}

TEST(WatermarkSettings, FieldsThatDoNotReadTakeTheirDefaults)
{
    // Under four fields the entire spec is given up, "A" and 20 included. With four or five, a
    // field falls back by itself: "12,5" is no size, so 100; "red" gives black at 0.3; "x" reads
    // as capitals. A missing or unreadable style reads as 0, though the untouched sheet above
    // stores 1.
    const struct {
        const char *name;
        QString spec;
        WatermarkSettings expected;
    } cases[] = {
        {"three fields", QStringLiteral("A$W$20$W$0.000@@0.000@@1.000@@1.000"), WatermarkSettings{}},
        {"a comma size, no colour, letters", QStringLiteral("A$W$12,5$W$red$W$x$W$y"),
         WatermarkSettings{QStringLiteral("A"), 100, QColor(Qt::black), 0.3, true, 0, 0}},
        {"four fields", QStringLiteral("A$W$12.5$W$0.000@@0.000@@1.000@@0.500$W$1"),
         WatermarkSettings{QStringLiteral("A"), 12.5, QColor(0, 0, 255), 0.5, false, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(watermarkSettings({c.spec, std::nullopt}, 0), c.expected);
    }
}

}  // namespace forms
