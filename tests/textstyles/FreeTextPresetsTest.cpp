/*
 * Checks the helpers that turn a stored text preset into a label, a picture, a font and restyled
 * text, and that find the preset matching the style on show. Two small builders make the presets
 * and the one-run strings, so a test spells out just the face, size and colour it cares about.
 * Look-ups by face name go through testCatalogue(), whose faces are fixed, so matches do not hang
 * on the fonts installed.
 */
#include "TestCatalogue.h"

#include "textboxes/FontBase.h"
#include "textstyles/FreeTextPresets.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using textboxes::FontBase;
using textboxes::FontParagraphType;
using text::AttributedString;
using text::Font;

std::shared_ptr<FontBase> preset(const QString &face, double size, const QColor &color, const QString &name = QStringLiteral("Title"))
{
    return std::make_shared<FontBase>(face, false, false, color, name, size, FontParagraphType::Body);
}

AttributedString styled(const QString &string, const Font &font, const QColor &color)
{
    text::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    return AttributedString(string, attributes);
}

TEST(FreeTextPresetsTest, LabelsAreTheFirstCharacterAndOne)
{
    EXPECT_EQ(textstyles::presetLabel(QStringLiteral("Title")), QStringLiteral("T1"));
    EXPECT_EQ(textstyles::presetLabel(QStringLiteral("x")), QStringLiteral("x1"));
    // An empty name has no first character to give, so the digit stands alone.
    EXPECT_EQ(textstyles::presetLabel(QString()), QStringLiteral("1"));
}

TEST(FreeTextPresetsTest, TheShownStyleIsTheLastRunsOrTheTypingStyleOfAnEmptyText)
{
    AttributedString text = styled(QStringLiteral("ab"), Font{QStringLiteral("Helvetica"), 12, 400, false}, Qt::red);
    // The text is not empty, so the typing attributes below play no part in the first result: the
    // last run, "cd", gives both font and colour.
    text.append(styled(QStringLiteral("cd"), Font{QStringLiteral("Z Serif"), 20, 400, false}, Qt::blue));
    text::TextAttributes typing;
    typing.font = Font{QStringLiteral("Plain Sans"), 9, 400, false};
    const auto shown = textstyles::shownTextStyle(text, typing);
    EXPECT_EQ(shown.font->family, QStringLiteral("Z Serif"));
    EXPECT_EQ(shown.color, QColor(Qt::blue));
    const auto empty = textstyles::shownTextStyle(AttributedString(), typing);
    EXPECT_EQ(empty.font->family, QStringLiteral("Plain Sans"));
    EXPECT_EQ(empty.color, QColor(Qt::black)) << "black where no colour is set";
}

TEST(FreeTextPresetsTest, PresetsMatchByFaceSizeWithinHalfAPointAndColour)
{
    const QColor ink(40, 40, 40);
    // Sizes match up to half a point away: 12.4 is 0.4 off and passes, 12.6 is 0.6 off and fails.
    // Colours compare by channel fraction: 41 against 40 is 1/255, about 0.004, while 45 is 5/255,
    // about 0.02 and too far.
    const QList<std::shared_ptr<FontBase>> presets = {
        preset(QStringLiteral("Helvetica"), 12, ink),           // 0 matches
        preset(QStringLiteral("Helvetica-Bold"), 12, ink),      // other face
        preset(QStringLiteral("Helvetica"), 12.6, ink),         // 0.6 away
        preset(QStringLiteral("Helvetica"), 12.4, ink),         // 3 matches
        preset(QStringLiteral("Helvetica"), 12, QColor(45, 40, 40)),  // colour off by 0.02
        preset(QStringLiteral("Helvetica"), 12, QColor(41, 40, 40)),  // 5 within 0.01
    };
    textstyles::ShownTextStyle shown{Font{QStringLiteral("Helvetica"), 12, 400, false}, ink};
    QList<int> matches;
    EXPECT_EQ(textstyles::highlightedPreset(testCatalogue(), presets, shown, &matches), 5) << "the last match counts";
    EXPECT_EQ(matches, (QList<int>{0, 3, 5}));
    // With no font on show nothing can match, which is reported as -1; the list of matches may be
    // left out.
    shown.font.reset();
    EXPECT_EQ(textstyles::highlightedPreset(testCatalogue(), presets, shown), -1);
}

TEST(FreeTextPresetsTest, APresetRestylesEveryRunsFontAndColourOnly)
{
    AttributedString text = styled(QStringLiteral("ab"), Font{QStringLiteral("Helvetica"), 12, 400, false}, Qt::red);
    text::TextAttributes underlined;
    underlined.underline = true;
    // This run carries neither font nor colour, so the loop proves that the preset fills them in
    // as well as replacing those of "ab".
    text.append(AttributedString(QStringLiteral("cd"), underlined));
    const Font font{QStringLiteral("Z Serif"), 22, 700, false};
    const AttributedString result = textstyles::applyPresetToText(text, font, Qt::darkGreen);
    EXPECT_EQ(result.string(), text.string());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(result.attributesAt(i).font, font);
        EXPECT_EQ(result.attributesAt(i).foregroundColor, QColor(Qt::darkGreen));
    }
    EXPECT_TRUE(result.attributesAt(3).underline) << "the preset's underline flag is not applied";
}

TEST(FreeTextPresetsTest, APresetPictureIs30By40WithItsMarkOnlyWhenHighlighted)
{
    const auto title = preset(QStringLiteral("Helvetica"), 22, Qt::red);
    const QImage plain = textstyles::presetImage(testCatalogue(), *title, false, 2);
    const QImage marked = textstyles::presetImage(testCatalogue(), *title, true, 2);
    EXPECT_EQ(plain.size(), QSize(60, 80));
    EXPECT_EQ(plain.deviceIndependentSize(), QSizeF(30, 40));
    // The bar along the bottom (0, 37, 32, 3) is the only difference.
    EXPECT_EQ(qAlpha(plain.pixel(30, 77)), 0);
    // Pixel row 77 is 38.5 points down at two pixels a point, inside the bar that runs from 37 to
    // 40; the copied area below stops at row 70, or 35 points, clear of it.
    EXPECT_GT(qAlpha(marked.pixel(30, 77)), 0);
    EXPECT_EQ(plain.copy(0, 0, 60, 70), marked.copy(0, 0, 60, 70));
    EXPECT_EQ(QColor(plain.pixel(30, 12)).rgb(), QColor(Qt::white).rgb()) << "the circle is white inside";
}

TEST(FreeTextPresetsTest, AnUnlistedPresetFaceFallsBackToItsFamilyPart)
{
    const auto unlisted = preset(QStringLiteral("SFProDisplay-Regular"), 20, Qt::black);
    const Font font = textstyles::presetFont(testCatalogue(), *unlisted);
    // The catalogue has no such face, so the name is cut at the hyphen and the front part serves
    // as the family.
    EXPECT_EQ(font.family, QStringLiteral("SFProDisplay"));
    EXPECT_EQ(font.pointSize, 20);
}

}  // namespace
