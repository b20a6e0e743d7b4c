#pragma once

#include "editor/InteractionMode.h"

#include <functional>
#include <memory>

namespace overlay {
class FloatingView;
}
namespace text {
struct Font;
}
namespace textboxes {
class FontBase;
}
namespace textnotes {
class ParagraphTextView;
}

namespace editor {

class FreeTextEditingHost;

// Where a font chosen on the toolbar's text strip goes. While waiting it makes a new text box in that
// font and starts typing in it. A text box being typed in takes it over its selection (the whole box for
// a caret) and in its typing attributes, and keeps its typing for the next moment; a selected text box that is not being typed in takes it over its whole text. Either
// box keeps the style's font name and size in its record. A notebook paragraph being typed in takes it
// over its selection and in its typing attributes (a caret: only those), and is saved at once, after the
// typing before it was saved as a step of its own. The last
// chosen font is kept for new boxes. Main thread; the overlay and the host must outlive it.
class ToolbarFontTarget {
public:
    ToolbarFontTarget(overlay::FloatingView &overlay, FreeTextEditingHost &freeText, std::function<CASENAME()> mode);

    // The paragraph being typed in, none when no paragraph is.
    void setParagraphView(std::function<textnotes::ParagraphTextView *()> paragraphView)
    {
        m_paragraphView = std::move(paragraphView);
    }

    // Runs the work once the paragraph's typing that waits to be saved has been saved as an undo step of
    // its own (at once when none waits), so that a restyle is a step of its own too. Without it the work
    // runs at once.
    void setAfterParagraphTyping(std::function<void(std::function<void()>)> afterTyping)
    {
        m_afterTyping = std::move(afterTyping);
    }

    void applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style);
    const std::shared_ptr<textboxes::FontBase> &selectedFont() const { return m_selectedFont; }

private:
    overlay::FloatingView &m_overlay;
    FreeTextEditingHost &m_freeText;
    std::function<CASENAME()> m_mode;
    void applyToParagraph(const textboxes::FontBase &style, const text::Font &font);

    std::function<textnotes::ParagraphTextView *()> m_paragraphView;
    std::function<void(std::function<void()>)> m_afterTyping;
    std::shared_ptr<textboxes::FontBase> m_selectedFont;
};

}  // namespace editor
