#include "editor/TextTool.h"

namespace editor {

void TextTool::press(const ui::PointerSample &sample)
{
    // The box is saved later: the completion keeps its own copy of what starts the typing.
    m_parts.addTextBox(sample.position, [beginEditing = m_parts.beginEditing](std::optional<QString> made) {
        if (made && beginEditing)
            beginEditing(*made);
    });
}

}  // namespace editor
