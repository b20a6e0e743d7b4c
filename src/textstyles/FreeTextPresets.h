#pragma once

#include "platform/text/AttributedString.h"

#include <QColor>
#include <QImage>
#include <QList>

#include <memory>

namespace textboxes {
class FontBase;
}

namespace textstyles {

class FontCatalogue;

// The font a preset stands for: its face at its size; a face the catalogue does not list is asked of
// the system by its family part ("SFProDisplay-Regular" → "SFProDisplay", drawn with Inter Display: see
// text::fontSubstitutes).
text::Font presetFont(const FontCatalogue &catalogue, const textboxes::FontBase &preset);

// The picture of a preset button, 30 × 40 points at `scale`: a white circle ringed in the preset's
// colour with its short name ("T1") in the preset's font at 0.7 of its size, outlined and filled; when
// highlighted, a bar along the bottom in "color_stroke_selected".
QImage presetImage(const FontCatalogue &catalogue, const textboxes::FontBase &preset, bool highlighted,
                   double scale);
// "T1" for "Title"; an empty name gives "1".
QString presetLabel(const QString &customName);

// The style a text box shows: the font and colour of the whole text (the last run carrying each wins;
// black where no colour is set), or for an empty text the typing font and colour.
struct ShownTextStyle {
    std::optional<text::Font> font;
    QColor color = Qt::black;
};
ShownTextStyle shownTextStyle(const text::AttributedString &text, const text::TextAttributes &typing);

// The presets matching the shown style: same face, size within 0.5, colour within 0.01 per component.
// Returns the index of the last match (-1 for none) and, in `matches`, every match.
int highlightedPreset(const FontCatalogue &catalogue, const QList<std::shared_ptr<textboxes::FontBase>> &presets,
                      const ShownTextStyle &shown, QList<int> *matches = nullptr);

// The whole text in the preset's font, size and colour; underline, strikethrough and paragraph type of
// the preset are not applied.
text::AttributedString applyPresetToText(const text::AttributedString &text, const text::Font &font,
                                         const QColor &color);

}  // namespace textstyles
