#pragma once

#include "textnotes/ITextListViewControllerDelegate.h"

#include <functional>
#include <memory>

namespace overlay {
class FloatingView;
}
namespace pdfview {
class IPDFView;
}
namespace persistence {
class Note;
}

namespace editor {

class EditorActions;
class ModeMachine;
class ParagraphCoverRequests;
class ParagraphCovers;

// The editor's answers to a notebook's text list: typing in a paragraph is the text editing mode and its
// end the resting one; the text follows the widest page's width, and the pages grow to hold it; the
// caret's style goes to the toolbar's text strip; a paragraph's cover and inline objects follow their
// paragraphs' cells (see ParagraphCovers and ParagraphCoverRequests). Main thread; the parts outlive it.
class EditorTextListDelegate final : public textnotes::ITextListViewControllerDelegate {
public:
    struct Parts {
        ModeMachine *modes = nullptr;
        EditorActions *actions = nullptr;
        pdfview::IPDFView *pdfView = nullptr;
        overlay::FloatingView *overlay = nullptr;
        ParagraphCovers *covers = nullptr;
        ParagraphCoverRequests *coverRequests = nullptr;
        // The open note (none while no note is open) and the canvas's zoom scale now.
        std::function<std::shared_ptr<persistence::Note>()> note;
        std::function<double()> zoom;
        // Called after the text's laid-out height changed (the page frames follow it).
        std::function<void()> layoutChanged;
        // The replay's objects and the cells they had when it began (none without a replay).
        std::function<QList<textnotes::ReplayTempObject>()> replayTempObjects;
        std::function<QHash<QString, QRectF>()> tempCellFrames;
    };
    explicit EditorTextListDelegate(Parts parts);

    void textListDidBeginEditing() override;
    void textListDidEndEditing() override;
    // The widest page's width, 612 without pages.
    double textListWidth() override;
    double pageWidth() override;
    // A notebook's pages grow to hold its text.
    void textListContentHeightDidChange(double width, double height) override;
    void showSelectionTextStyle(const text::AttributedString &text, int location, int length,
                                const text::TextAttributes &typing) override;
    std::optional<store::ObjectID> coverParagraph(persistence::TParagraph &paragraph,
                                                  const QRectF &frame) override;
    void hideParagraphCover(persistence::TParagraph &paragraph, const store::ObjectID &cover) override;
    void moveCover(const store::ObjectID &cover, const QRectF &rect) override;
    void moveInlineObject(const store::ObjectID &object, const QRectF &rect) override;
    QList<textnotes::ReplayTempObject> replayTempAnnotations() override;
    QHash<QString, QRectF> tempCellFrames() override;

private:
    Parts m_parts;
};

}  // namespace editor
