#pragma once

#include "pages/IThumbPage.h"

#include "platform/pdf/NoteLayout.h"

#include <functional>

namespace pages {

// Where the editor is scrolled, as the page strip is told of it.
struct EditorScrollState {
    double offsetY = 0;
    double viewHeight = 0;  // the height of the editor's visible area
    double zoomScale = 1;
    double topInset = 0;
    double bottomInset = 0;
    double contentHeight = 0;  // the height of the page stack at the zoom, in points
};

// The current page for a scroll state: the page under the middle of the editor's visible area, except
// near the two ends of the document, where the pages that can never reach the middle take turns in
// equal shares of the remaining scroll distance, so that the first page is current at the very top and
// the last at the very bottom. -1 without pages.
int currentPageIndex(const pdf::NoteLayout &pages, const EditorScrollState &state);

// The strip's half of the link between the strip and the editor: which page is selected, and the
// guard that keeps the editor's scroll caused by a tap in the strip from selecting another page.
class StripSelection {
public:
    // Scrolls the editor so that the top of the page is at the top of its visible area.
    using ScrollEditor = std::function<void(int page)>;
    // Called when the selection changes, with the new index.
    using SelectionChanged = std::function<void(int index)>;

    void setPages(ThumbPageList pages);
    const ThumbPageList &pages() const { return m_pages; }
    void setScrollEditor(ScrollEditor scroll) { m_scrollEditor = std::move(scroll); }
    void setSelectionChanged(SelectionChanged changed) { m_selectionChanged = std::move(changed); }

    int selectedIdx() const { return m_selectedIdx; }

    // Scrolls the editor to the top of page i (nothing for an index outside the pages); the editor's
    // scroll that follows does not change the selection.
    void showPage(int i);
    // A tap on page i: the editor goes there and the page is selected.
    void didSelectItem(int i);
    // Makes page i the selected one (nothing outside the pages).
    void selectThumb(int i);
    // The editor scrolled: selects the current page unless the scroll came from showPage.
    void syncWithScrollPosition(const EditorScrollState &state);

private:
    ThumbPageList m_pages;
    pdf::NoteLayout m_layout;  // of the entries' sizes, for the page under the editor's middle
    int m_selectedIdx = 0;
    bool m_preventSelectItem = false;
    ScrollEditor m_scrollEditor;
    SelectionChanged m_selectionChanged;
};

}  // namespace pages
