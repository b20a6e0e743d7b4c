// The toolbar's view of a text selection's style, and a toolbar font applied to a selection.
#include "editor/SelectionTextStyle.h"
#include "textboxes/FontBase.h"
#include "textstyles/FontCatalogue.h"

#include <gtest/gtest.h>

namespace selectiontextstyletest {

using namespace editor;

// Sets font, colour, underline and strikethrough together, so that comparing with a result also
// catches a decoration or colour left over from an earlier style.
text::TextAttributes styled(const QString &family, double size, QColor color = Qt::black, bool underline = false,
                            bool strike = false)
{
    text::TextAttributes a;
    a.font = text::Font{family, size};
    a.foregroundColor = color;
    a.underline = underline;
    a.strikethrough = strike;
    return a;
}

// "Hello" in Serif 10, then " world" in Mono 14 red underlined.
text::AttributedString twoRuns()
{
    // Each run is a start, a length and its attributes. 0 + 5 and 5 + 6 cover the 11 characters
    // without a gap, and the space at index 5 belongs to the Mono run.
    return *text::AttributedString::fromRuns(QStringLiteral("Hello world"),
                                             {{0, 5, styled("Serif", 10)}, {5, 6, styled("Mono", 14, Qt::red, true)}});
}

TEST(SelectionTextStyleTest, TheToolbarShowsTheLastRunOrTheTypingAttributes)
{
    // Family, size, colour and strikethrough differ from those of both runs, so a result read from
    // the typing attributes cannot be mistaken for one read from the text.
    const text::TextAttributes typing = styled("Sans", 18, Qt::blue, false, true);
    const struct {
        const char *why;
        int location, length;
        QString name;
        double size;
        QColor color;
        bool underline, strike;
    } rows[] = {
        {"a caret reads the typing attributes", 3, 0, "Sans", 18, Qt::blue, false, true},
        {"no selection at all reads the typing attributes", -1, 4, "Sans", 18, Qt::blue, false, true},
        {"inside the first run", 1, 3, "Serif", 10, Qt::black, false, false},
        {"across both runs the last wins", 2, 6, "Mono", 14, Qt::red, true, false},
        {"an end past the text is pulled back by one", 7, 5, "Mono", 14, Qt::red, true, false},
        {"pulled back from the start it reads the typing attributes", 0, 12, "Sans", 18, Qt::blue, false, true},
    };
    for (const auto &row : rows) {
        // The text has 11 characters. Location 7 with length 5 ends at 12, so the start moves back
        // to 6, which is still in the Mono run. Location 0 with length 12 also ends at 12, but its
        // start moves to −1, and that reads like no selection.
        const auto shown = selectionTextStyle(twoRuns(), row.location, row.length, typing);
        EXPECT_EQ(shown->mFontName, row.name) << row.why;
        EXPECT_EQ(shown->mFontSize, row.size) << row.why;
        EXPECT_EQ(shown->mFontColor, row.color) << row.why;
        EXPECT_EQ(shown->mIsFontUnderline, row.underline) << row.why;
        EXPECT_EQ(shown->mISFontStrike, row.strike) << row.why;
        EXPECT_EQ(shown->mCustomName, QString()) << row.why;
        EXPECT_EQ(shown->mParagraphType, textboxes::FontParagraphType::Body) << row.why;
    }
    // Neither the text nor the typing attributes carry a font, yet a style is still returned, with
    // an empty name and size 0.
    const auto bare = selectionTextStyle(text::AttributedString(QStringLiteral("plain")), 0, 5, {});
    EXPECT_EQ(bare->mFontName, QString()) << "no font attribute: empty name";
    EXPECT_EQ(bare->mFontSize, 0);
}

// The default presets name "Helvetica", which the font catalogue always lists (the system draws it with a
// metric-compatible font): they keep their sizes instead of all falling back to 12 points.
TEST(SelectionTextStyleTest, AFontNameIsLookedUpAsAFaceAndAnUnknownOneGivesTheSystemFontAtTwelve)
{
    // The lookup is handed in as a function, so the same call can run against the shared catalogue
    // here and against a small substitute below.
    const auto catalogue = [](const QString &name, double size) {
        return textstyles::FontCatalogue::shared().fontFor(name, size);
    };
    const struct {
        const char *name;
        double size;
        // A face name may resolve to a family plus a weight: "Helvetica-Bold" becomes Helvetica at
        // 700 and keeps its 18 points. For an unknown or empty name the requested 30 is dropped
        // along with the name.
        text::Font expected;
    } rows[] = {
        {"Helvetica", 22, text::Font{QStringLiteral("Helvetica"), 22}},
        {"Helvetica-Bold", 18, text::Font{QStringLiteral("Helvetica"), 18, 700}},
        {"No Such Face", 30, text::Font{QString(), 12}},
        {"", 30, text::Font{QString(), 12}},
    };
    for (const auto &row : rows) {
        const textboxes::FontBase style(QString::fromLatin1(row.name), false, false, Qt::black, QString(), row.size,
                                        textboxes::FontParagraphType::Body);
        EXPECT_EQ(fontForToolbarStyle(style, catalogue), row.expected) << row.name;
    }
    const textboxes::FontBase mono(QStringLiteral("Mono"), false, false, Qt::black, QString(), 30,
                                   textboxes::FontParagraphType::Body);
    // The return type is spelled out because the two returns have different types, `nullopt` and a
    // font, from which a lambda cannot deduce one.
    const auto onlyMono = [](const QString &name, double size) -> std::optional<text::Font> {
        if (name != QStringLiteral("Mono"))
            return std::nullopt;
        return text::Font{name, size};
    };
    EXPECT_EQ(fontForToolbarStyle(mono, onlyMono), (text::Font{QStringLiteral("Mono"), 30}));
    // With nothing to ask, even Mono at 30 ends like an unknown name.
    EXPECT_EQ(fontForToolbarStyle(mono, {}), (text::Font{QString(), 12})) << "no catalogue";
}

TEST(SelectionTextStyleTest, AFontAppliesToTheRangeAndTheTypingAttributes)
{
    // The style supplies the colour, the underline (off) and the strikethrough (on); the font to
    // apply is passed separately, already resolved.
    const textboxes::FontBase style(QStringLiteral("Mono"), false, true, Qt::green, QString(), 20,
                                    textboxes::FontParagraphType::Body);
    const text::Font font{QStringLiteral("Mono"), 20};
    const text::TextAttributes typing = styled("Sans", 18);

    // Location 2 with length 5 covers indices 2 to 6 and so crosses the run boundary at 5. Indices
    // 1 and 7 lie just outside it and must keep their old attributes.
    const AppliedFont part = applyFontToText(twoRuns(), 2, 5, false, font, style, typing);
    EXPECT_TRUE(part.textChanged);
    EXPECT_EQ(part.text.string(), QStringLiteral("Hello world"));
    EXPECT_EQ(part.text.attributesAt(1), styled("Serif", 10)) << "before the range untouched";
    EXPECT_EQ(part.text.attributesAt(2), styled("Mono", 20, Qt::green, false, true));
    // This character was red and underlined: the new style replaces both and is not merged with
    // them.
    EXPECT_EQ(part.text.attributesAt(6), styled("Mono", 20, Qt::green, false, true)) << "underline off, strike on";
    EXPECT_EQ(part.text.attributesAt(7), styled("Mono", 14, Qt::red, true)) << "after the range untouched";
    EXPECT_EQ(part.typing, styled("Mono", 20, Qt::green, false, true));

    const AppliedFont caret = applyFontToText(twoRuns(), 3, 0, false, font, style, typing);
    EXPECT_FALSE(caret.textChanged) << "a caret in a paragraph changes only the typing attributes";
    EXPECT_EQ(caret.text, twoRuns());
    EXPECT_EQ(caret.typing, styled("Mono", 20, Qt::green, false, true));

    // The fourth argument is the only difference from the caret case above. A single remaining run
    // shows that both old runs took the new style.
    const AppliedFont box = applyFontToText(twoRuns(), 3, 0, true, font, style, typing);
    EXPECT_TRUE(box.textChanged) << "a caret in a text box restyles the whole box";
    EXPECT_EQ(box.text.runs().size(), 1);

    // 0 + 20 runs past the 11 characters, so the start moves to −1 and the text stays as it was,
    // although the range seemed to cover it all.
    const AppliedFont pulled = applyFontToText(twoRuns(), 0, 20, false, font, style, typing);
    EXPECT_FALSE(pulled.textChanged) << "pulled back to −1: only the typing attributes";
}

}  // namespace selectiontextstyletest
