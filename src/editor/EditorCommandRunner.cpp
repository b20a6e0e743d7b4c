/*
 * Carries out one command by calling the parts in m_parts and passes back whether it was handled.
 * Objects are reached through the overlay, page text through pageText, tools and undo through the
 * actions; zoom and paging take the notebook flag to choose between the view alone and the view
 * with the text list's param. The part pointers are used without a null test, so they must be set
 * before run; only the two functions, copyText and pageHeight, may be left empty.
 */
#include "editor/EditorCommandRunner.h"

#include "editor/EditorActions.h"
#include "editor/EditorMenuActions.h"
#include "editor/NotebookZoom.h"
#include "editor/ZoomPolicy.h"
#include "overlay/FloatingView.h"
#include "overlay/PasteboardFormat.h"
#include "pdfview/PageTextLayer.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/ITextListViewController.h"
#include "platform/pdf/DefaultPageSize.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace editor {

using toolbars::AnnotationTool;

bool EditorCommandRunner::run(EditorCommand command, bool notebook)
{
    canvas::NoteCanvasView &view = *m_parts.canvas;
    switch (command) {
    case EditorCommand::None:
        return false;
    case EditorCommand::Delete:
        if (m_parts.overlay->selection().isEmpty())
            return false;
        m_parts.overlay->selectionCommands().deleteSelection();
        return true;
    case EditorCommand::Copy: {
        // An empty copyText, or one that copied nothing, lets the selected objects be copied
        // instead.
        if (m_parts.copyText && m_parts.copyText())
            return true;
        return m_parts.menuActions->copySelection();
    }
    case EditorCommand::Paste: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(overlay::kPasteboardType))
            return false;
        // The walk starts at the centre of the visible part and is given limits 20 inside its top
        // and bottom: with 100 to 700 in view it gets 120 and 680.
        const QRectF visible = view.noteViewport().visibleNoteRect();
        const QPointF point =
            m_parts.overlay->additions().centreWalk().next(visible.center(), visible.top() + 20, visible.bottom() - 20);
        return m_parts.overlay->selectionCommands().paste(data->data(overlay::kPasteboardType), point);
    }
    case EditorCommand::Undo:
        return m_parts.actions->undo();
    case EditorCommand::Redo:
        return m_parts.actions->redo();
    case EditorCommand::ToolPen:
        m_parts.actions->chooseTool(AnnotationTool::Brush);
        return true;
    case EditorCommand::ToolHighlighter:
        m_parts.actions->chooseTool(AnnotationTool::Highlight);
        return true;
    case EditorCommand::ToolEraser:
        m_parts.actions->chooseEraser();
        return true;
    case EditorCommand::ToolLasso:
        m_parts.actions->chooseTool(AnnotationTool::Selector);
        return true;
    case EditorCommand::ToolText:
        m_parts.actions->chooseTool(AnnotationTool::Text);
        return true;
    case EditorCommand::DeselectAll:
        // One call clears one kind of selection: with page text and objects both selected, the
        // first Escape clears the text and the second the objects.
        if (m_parts.pageText->hasSelection()) {
            m_parts.pageText->clearSelection();
            return true;
        }
        if (m_parts.overlay->selection().isEmpty())
            return false;
        m_parts.overlay->deselectAll();
        return true;
    case EditorCommand::SelectPageText:
        // The objects are deselected even when no page text is then found; the result speaks for
        // the text only.
        m_parts.overlay->deselectAll();
        return m_parts.pageText->selectPageAt(view.noteViewport().visibleNoteRect().center());
    case EditorCommand::ZoomIn:
    case EditorCommand::ZoomOut: {
        if (notebook) {
            zoomNotebook(view, m_parts.textList->param(), command == EditorCommand::ZoomIn);
            return true;
        }
        const double zoom = view.noteViewport().zoomScale();
        const double next =
            command == EditorCommand::ZoomIn ? ZoomPolicy::zoomedIn(zoom) : ZoomPolicy::zoomedOut(zoom);
        // The anchor is the middle of the viewport widget in its own coordinates, not a note
        // position: a view of 801 by 600 gives (400.5, 300).
        view.zoomAround(QPointF(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0), next);
        return true;
    }
    case EditorCommand::PageDown:
    case EditorCommand::PageUp: {
        const bool up = command == EditorCommand::PageUp;
        const double pageHeight = m_parts.pageHeight ? m_parts.pageHeight() : pdf::kDefaultPageHeight;
        if (!notebook)
            return pageDocument(view, pageHeight, up);
        pageNotebook(view, m_parts.textList->param(), pageHeight, up);
        return true;
    }
    }
    return false;
}

}  // namespace editor
