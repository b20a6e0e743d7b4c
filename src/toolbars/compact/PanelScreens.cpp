#include "toolbars/compact/PanelScreens.h"

namespace toolbars {

PanelScreens::Steps PanelScreens::showSearch(const Request &request)
{
    Steps steps;
    // The compact search page starts over with a fresh search screen, and when a search screen goes.
    // The library already in front is left alone: the search page then belongs to the note's own search.
    steps.resetSearchPage = request.fresh && (request.show || m_screen == Screen::Search);
    m_lastSearchAnimation = request.animated;
    if (!request.show) {
        steps.endEditing = m_screen == Screen::Search;
        m_screen = Screen::Library;
        return steps;
    }
    m_screen = Screen::Search;
    steps.slideIn = request.animated;
    steps.searchAll = request.searchAll;
    steps.emptyField = true;
    steps.focusFieldLater = true;
    return steps;
}

PanelScreens::CancelSteps PanelScreens::searchCancelled()
{
    CancelSteps steps;
    if (m_lastSearchAnimation) {
        // The library stays where it was under the search sliding away.
        steps.slideOut = true;
        m_screen = Screen::Library;
        return steps;
    }
    // The screen had come up with the sheet: the sheet goes down instead, and the library comes back
    // behind it (a fresh request, which starts the search page over).
    steps.closeSheet = true;
    steps.showLibraryLater = true;
    steps.resetSearchPage = true;
    return steps;
}

}  // namespace toolbars
