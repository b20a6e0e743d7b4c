#pragma once

#include "editor/InteractionMode.h"

#include <functional>
#include <memory>

namespace overlay {
class FloatingView;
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
// over its selection and in its typing attributes (a caret: only those), and is saved at once. The last
// chosen font is kept for new boxes. Main thread; the overlay and the host must outlive it.
class ToolbarFontTarget {
public:
    ToolbarFontTarget(overlay::FloatingView &overlay, FreeTextEditingHost &freeText, std::function<CASENAME()> mode);

    // The paragraph being typed in, none when no paragraph is.
    void setParagraphView(std::function<textnotes::ParagraphTextView *()> paragraphView)
    {
        m_paragraphView = std::move(paragraphView);
    }

    void applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style);
    const std::shared_ptr<textboxes::FontBase> &selectedFont() const { return m_selectedFont; }

private:
    overlay::FloatingView &m_overlay;
    FreeTextEditingHost &m_freeText;
    std::function<CASENAME()> m_mode;
    std::function<textnotes::ParagraphTextView *()> m_paragraphView;
    std::shared_ptr<textboxes::FontBase> m_selectedFont;
};

}  // namespace editor
