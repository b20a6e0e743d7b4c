/*
 * Keeps the strip's selected page and the editor's scroll position in step. A tap scrolls the
 * editor and then selects; a scroll report is turned into a page by currentPageIndex and selected
 * if it differs. Both ways end in selectThumb, which stores the index and reports it.
 */
#include "pages/StripSelection.h"

#include <algorithm>
#include <cmath>

namespace pages {

namespace {

// NaN and infinity are turned away before the cast to int, which is undefined for them. The clamp
// needs a count of at least 1.
int clampedPage(double value, int count)
{
    if (!std::isfinite(value))
        return -1;
    return std::clamp(int(std::trunc(value)), 0, count - 1);
}

}  // namespace

int currentPageIndex(const pdf::NoteLayout &pages, const EditorScrollState &state)
{
    const int n = pages.pageCount();
    if (n == 0 || !(state.zoomScale > 0))
        return -1;
    const double H = state.viewHeight;
    const double s = state.zoomScale;
    const double m = (state.offsetY + H / 2) / s;
    auto top = [&](int j) { return pages.pageRect(j).top(); };
    auto bottom = [&](int j) { return pages.pageRect(j).bottom(); };
    auto height = [&](int j) { return pages.pageRect(j).height(); };

    int b = n - 1;
    for (int j = 0; j < n; ++j) {
        if (top(j) > m) {
            b = j - 1;
            break;
        }
    }
    if (b < 0)
        b = 0;  // above the first page (content pulled beyond its top)
    if (b > 0) {
        const double t = (H / 2 - state.topInset) / s;
        // Ten pages 100 high, view 500, zoom 1, no insets: t is 250, so pages 0 to 2 share the 50
        // up to 300. At offset 20, m is 270 and 20 / (50 / 3) truncates to page 1.
        if (bottom(b - 1) < t) {
            int c = b;
            double span = bottom(b) - t;
            if (b < n - 1 && span < height(b) / 4) {
                c = b + 1;
                span = bottom(b + 1) - t;
            }
            if (span > 0) {
                const int shared = clampedPage((m - t) / (span / (c + 1)), n);
                if (shared >= 0)
                    b = shared;
            }
        }
    }
    if (b < n - 1) {
        const double u = (state.contentHeight - H + state.bottomInset + H / 2) / s;
        // The same pages mirrored: u is 750, and at m 730 one step back from page 9 gives page 8.
        if (top(b + 1) > u) {
            int r = b;
            double span = u - top(b);
            if (b > 0 && span < height(b) / 4) {
                r = b - 1;
                span = u - top(r);
            }
            if (span > 0) {
                const double steps = std::trunc((u - m) / (span / (n - r)));
                const int shared = clampedPage(n - 1 - steps, n);
                if (shared >= 0)
                    b = shared;
            }
        }
    }
    return b;
}

void StripSelection::setPages(ThumbPageList pages)
{
    m_pages = std::move(pages);
    m_layout = pdf::NoteLayout::ofSizes(thumbPageSizes(m_pages));
    if (m_selectedIdx >= m_pages.size())
        m_selectedIdx = std::max(0, int(m_pages.size()) - 1);
}

void StripSelection::showPage(int i)
{
    if (i < 0 || i >= m_pages.size())
        return;
    m_preventSelectItem = true;
    if (m_scrollEditor)
        m_scrollEditor(i);
    m_preventSelectItem = false;
}

void StripSelection::didSelectItem(int i)
{
    // Selecting comes last, so the tapped page wins even where it cannot reach the middle of the
    // view.
    showPage(i);
    selectThumb(i);
}

void StripSelection::selectThumb(int i)
{
    if (i < 0 || i >= m_pages.size())
        return;
    m_selectedIdx = i;
    if (m_selectionChanged)
        m_selectionChanged(i);
}

void StripSelection::syncWithScrollPosition(const EditorScrollState &state)
{
    if (m_preventSelectItem)
        return;
    const int b = currentPageIndex(m_layout, state);
    if (b >= 0 && b != m_selectedIdx)
        selectThumb(b);
}

}  // namespace pages
