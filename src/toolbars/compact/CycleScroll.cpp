#include "toolbars/compact/CycleScroll.h"

#include <algorithm>

namespace toolbars {

void CycleScroll::setGeometry(double paneHeight, double bottomInset)
{
    m_paneHeight = std::max(0.0, paneHeight);
    m_bottomInset = std::max(0.0, bottomInset);
}

double CycleScroll::spacerHeight() const
{
    return std::max(0.0, m_paneHeight - kCarouselHeight - kPageHeight - m_bottomInset);
}

void CycleScroll::willBeginDragging(double offset)
{
    m_prevScrollState = offset > 0 ? 1 : 0;
}

void CycleScroll::didEndDragging()
{
    m_prevScrollState.reset();
}

CycleScroll::Reaction CycleScroll::didScroll(double offset, bool searchShowing)
{
    Reaction reaction;
    double y = offset;
    // With the search screen up the table cannot be pulled down past its top.
    if (y <= 0 && searchShowing) {
        reaction.endSearchEditing = true;
        reaction.setOffset = 0.0;
        y = 0;
    }
    if (y <= kHysteresis && !m_pdfShown) {
        m_pdfShown = true;
        reaction.pdfShownChanged = true;
    }
    if (y >= spacerHeight() - kHysteresis && m_pdfShown) {
        m_pdfShown = false;
        reaction.pdfShownChanged = true;
    }
    // Dragging the toolbar up by hand from the top always brings the library grid back.
    if (y > kRevealGridOffset && searchShowing && !m_openingSearch && m_prevScrollState == 0)
        reaction.showLibraryGrid = true;
    if (y > m_paneHeight)
        reaction.setOffset = m_paneHeight;
    return reaction;
}

}  // namespace toolbars
