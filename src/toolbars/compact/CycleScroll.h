#pragma once

#include <optional>

namespace toolbars {

// The vertical scrolling of the compact toolbar: a transparent spacer row over the editor, the
// carousel row (92), the page row (60 + bottom inset) and the panel row. At offset 0 the carousel and
// the page sit at the bottom; scrolling by the spacer's height brings the panel up to fill the pane.
// Main thread only; the widgets feed it the offsets and carry out what it answers.
class CycleScroll {
public:
    static constexpr double kCarouselHeight = 92;
    static constexpr double kPageHeight = 60;
    // Offset past which a drag that began at the top switches the panel from search back to the grid.
    static constexpr double kRevealGridOffset = 30;
    // The dead band at either end of the `pdfShown` switch.
    static constexpr double kHysteresis = 5;

    // What to do after a scroll.
    struct Reaction {
        std::optional<double> setOffset;  // move the table there (stop at the top, or at the pane height)
        bool endSearchEditing = false;    // the search field gives up the keyboard
        bool pdfShownChanged = false;     // the main window's status style follows `pdfShown`
        bool showLibraryGrid = false;     // the panel switches from search back to the grid
    };

    // The pane's height and the bottom inset; they decide the spacer's height.
    void setGeometry(double paneHeight, double bottomInset);
    double paneHeight() const { return m_paneHeight; }
    // pane height − 92 − 60 − bottom inset, never below 0.
    double spacerHeight() const;
    double pageRowHeight() const { return kPageHeight + m_bottomInset; }
    // What the editor must keep clear at its bottom: 92 + 60 + bottom inset.
    double editorBottomInset() const { return kCarouselHeight + kPageHeight + m_bottomInset; }

    // True while the editor shows above the toolbar: turns true at offsets up to 5, false from the
    // spacer's height less 5; in between it keeps its value.
    bool pdfShown() const { return m_pdfShown; }

    void willBeginDragging(double offset);
    void didEndDragging();
    std::optional<int> prevScrollState() const { return m_prevScrollState; }
    // The panel's search was opened by the toolbar: for 0.5 s a drag does not close it.
    void setOpeningSearch(bool opening) { m_openingSearch = opening; }
    bool isOpeningSearch() const { return m_openingSearch; }

    // A scroll to `offset`; `searchShowing` says whether the panel shows the search screen.
    Reaction didScroll(double offset, bool searchShowing);

private:
    double m_paneHeight = 0;
    double m_bottomInset = 0;
    bool m_pdfShown = true;
    bool m_openingSearch = false;
    std::optional<int> m_prevScrollState;
};

}  // namespace toolbars
