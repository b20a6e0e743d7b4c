#pragma once

#include "peninput/PointerTool.h"

#include <QPointF>

namespace editor {

// The PDF content editor as the note editor sees it: built above the editor (pdfcontent/editing) and
// handed in by the note pane. In the PDF-edit modes the editor's pointer is its tool; the mode machine
// finishes its edit when the mode is left; "Edit PDF Text" of the page text's menu opens a paragraph.
class PdfContentEditHook {
public:
    virtual ~PdfContentEditHook() = default;
    // Takes the left button's presses in PDFEITTEXTSHOULD and PDFEITTEXTING (note coordinates).
    virtual peninput::PointerTool &pointerTool() = 0;
    virtual bool isEditOpen() const = 0;
    virtual bool isImageEditOpen() const = 0;
    // Writes the open edit (the toolbar's Done, the mode left) and closes it.
    virtual void finishEditing() = 0;
    // Drops the open edit without writing it (the note closes).
    virtual void closeEditing() = 0;
    // Opens the paragraph at a note point for editing its words, images left aside.
    virtual void beginTextEditAt(const QPointF &notePoint) = 0;
};

}  // namespace editor
