/*
 * Reads the font style of a text range for the toolbar and applies a toolbar style to such a
 * range. Both directions shift a range that runs past the text with the same helper, so they treat
 * it alike. The caller's text and typing attributes are not edited in place: the restyled copies
 * are returned for the caller to store.
 */
#include "editor/SelectionTextStyle.h"

#include "textboxes/FontBase.h"

#include <algorithm>

namespace editor {

namespace {

constexpr double kFallbackPointSize = 12;

// A range whose end lies past the text is pulled back by one character.
int pulledBackLocation(const text::AttributedString &text, int location, int length)
{
    // Only the start moves, the length stays. In a text of 5 characters, location 3 with length 3
    // becomes 2, and location 0 with length 6 becomes −1, which the callers treat as no selection.
    return location + length > text.length() ? location - 1 : location;
}

}  // namespace

std::shared_ptr<textboxes::FontBase> selectionTextStyle(const text::AttributedString &text, int location, int length,
                                                        const text::TextAttributes &typing)
{
    QString name;
    double size = 0;
    QColor color(Qt::black);
    bool underline = false;
    bool strike = false;
    location = pulledBackLocation(text, location, length);
    // A run without a font or colour leaves the earlier one standing, while underline and
    // strikethrough are taken from every run, so a later plain run turns them off.
    auto take = [&](const text::TextAttributes &a) {
        if (a.font) {
            name = a.font->family;
            size = a.font->pointSize;
        }
        if (a.foregroundColor)
            color = *a.foregroundColor;
        underline = a.underline;
        strike = a.strikethrough;
    };
    if (length < 1 || location == -1) {
        take(typing);
    } else {
        const int end = location + length;
        // A run counts when it shares a character with the range: for 2 to 5, a run from 0 to 2 is
        // out and one from 4 to 8 is in.
        for (const text::AttributedString::Run &run : text.runs())
            if (run.start < end && run.start + run.length > location)
                take(run.attributes);
    }
    return std::make_shared<textboxes::FontBase>(name, underline, strike, color, QString(), size,
                                                 textboxes::FontParagraphType::Body);
}

text::Font fontForToolbarStyle(const textboxes::FontBase &style, const FaceFont &faceFont)
{
    if (faceFont) {
        if (const std::optional<text::Font> font = faceFont(style.mFontName, style.mFontSize))
            return *font;
    }
    text::Font font;
    font.pointSize = kFallbackPointSize;  // the system's own family
    return font;
}

AppliedFont applyFontToText(const text::AttributedString &text, int location, int length, bool wholeWhenCaret,
                            const text::Font &font, const textboxes::FontBase &style,
                            const text::TextAttributes &typing)
{
    AppliedFont applied{text, typing, false};
    location = pulledBackLocation(text, location, length);
    // For an empty text the length stays 0, so only the typing attributes change.
    if (wholeWhenCaret && length == 0) {
        location = 0;
        length = text.length();
    }
    auto restyle = [&](text::TextAttributes &a) {
        a.font = font;
        a.foregroundColor = style.mFontColor;
        a.underline = style.mIsFontUnderline;
        a.strikethrough = style.mISFontStrike;
    };
    if (location != -1 && length > 0) {
        // Keeps the range inside the text: with 5 characters, location 3 and length 4 are pulled
        // back to 2, then cut to length 3.
        location = std::clamp(location, 0, text.length());
        length = std::min(length, text.length() - location);
        QList<text::AttributedString::Run> runs;
        for (text::AttributedString::Run run : text.runs()) {
            // Split each run at the range's ends; the part inside takes the font.
            const int start = run.start, stop = run.start + run.length;
            // A run from 0 to 10 with the range 3 to 6 becomes three runs: 0 to 3, 3 to 6
            // restyled, and 6 to 10.
            const int inFrom = std::max(start, location), inTo = std::min(stop, location + length);
            if (inFrom >= inTo) {
                runs.append(run);
                continue;
            }
            if (start < inFrom)
                runs.append({start, inFrom - start, run.attributes});
            text::AttributedString::Run inside{inFrom, inTo - inFrom, run.attributes};
            restyle(inside.attributes);
            runs.append(inside);
            if (inTo < stop)
                runs.append({inTo, stop - inTo, run.attributes});
        }
        // Applying the style a text already has leaves `textChanged` false, so callers can skip
        // storing it.
        if (const auto restyled = text::AttributedString::fromRuns(text.string(), runs); restyled && *restyled != text) {
            applied.text = *restyled;
            applied.textChanged = true;
        }
    }
    restyle(applied.typing);
    return applied;
}

}  // namespace editor
