#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/TextAttributes.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace textboxes {
class FontBase;
}

namespace editor {

// The style at a text selection as the toolbar shows it, with the custom name "" and the paragraph type
// Body. With no selection (length below 1, or a location of −1) it is the typing attributes'; otherwise
// the attribute runs over the range are read in order and the last run carrying each of font, colour,
// underline and strikethrough wins. Missing attributes keep the start values: name "", size 0, black,
// neither line. A range whose end lies past the text is pulled back by one character first.
std::shared_ptr<textboxes::FontBase> selectionTextStyle(const text::AttributedString &text, int location, int length,
                                                        const text::TextAttributes &typing);

// The font a toolbar style names at the style's size, as `faceFont` finds the face of that name (a family
// name, or a face name such as "Helvetica-Bold"); a name that names no face gives the system font at 12
// points.
using FaceFont = std::function<std::optional<text::Font>(const QString &name, double pointSize)>;
text::Font fontForToolbarStyle(const textboxes::FontBase &style, const FaceFont &faceFont);

// A toolbar font applied to a text selection: over the range the font, the style's colour, underline and
// strikethrough; the same four in the typing attributes. A caret in a text box (`wholeWhenCaret`) restyles
// the whole text. A range pulled back to a location of −1, or without length, changes only the typing
// attributes. `textChanged` tells whether the text differs from before.
struct AppliedFont {
    text::AttributedString text;
    text::TextAttributes typing;
    bool textChanged = false;
};
AppliedFont applyFontToText(const text::AttributedString &text, int location, int length, bool wholeWhenCaret,
                            const text::Font &font, const textboxes::FontBase &style,
                            const text::TextAttributes &typing);

}  // namespace editor
