#pragma once

#include "platform/text/AttributedString.h"

namespace textnotes {

// The text view of the paragraph being typed in, as the note editor sees it when it restyles the
// selection from the toolbar: its stored text, selected range and typing attributes, and the commit of a
// restyle. The scene's paragraph editor implements it; tests use a stand-in.
class ParagraphTextView {
public:
    virtual ~ParagraphTextView() = default;
    virtual text::AttributedString attributedText() const = 0;
    // The selected range as (location, length); a caret has length 0.
    virtual std::pair<int, int> selectedRange() const = 0;
    // What typed text takes at the caret: the attributes last set, until the caret or the text moves on;
    // otherwise those of the character before the caret.
    virtual text::TextAttributes typingAttributes() const = 0;
    // Shows the text in place, the selection kept. A restyle of the same characters is one step of the
    // view's own undo history, so undo takes it back before the typing that came earlier.
    virtual void setAttributedText(const text::AttributedString &text) = 0;
    virtual void setTypingAttributes(const text::TextAttributes &attributes) = 0;
    // Another part changed the text's style: the paragraph's text is stored and saved at once.
    virtual void typingAttributesDidChange() = 0;
};

}  // namespace textnotes
