/*
 * Compares the page rectangles and overlay width with those last remembered, storing the new ones
 * only when something differs.
 */
#include "editor/PageFrameSync.h"

namespace editor {

bool PageFrameSync::needsRebuild(const pdf::NoteLayout &layout, double overlayWidth)
{
    Shape shape;
    shape.width = overlayWidth;
    shape.pages.reserve(layout.pageCount());
    for (int i = 0; i < layout.pageCount(); ++i)
        shape.pages.append(layout.pageRect(i));
    if (m_last && *m_last == shape)
        return false;
    m_last = std::move(shape);
    return true;
}

}  // namespace editor
