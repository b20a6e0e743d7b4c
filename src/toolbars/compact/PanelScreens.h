#pragma once

namespace toolbars {

// Which screen the compact toolbar's panel shows, without its widgets: the library, or the library's
// search screen stacked above it. The search screen comes either sliding in from the right over the
// library (the library's own search button while the panel hosts it: over every document) or at once
// (opened for the open document); a cancel undoes the way it came: a slide back out to the right, or
// the sheet going down to the note and the panel switching back to the library 0.3 s later. Main
// thread only; the sheet carries out the steps it answers.
class PanelScreens {
public:
    enum class Screen { Library, Search };

    // A request to show or leave the search screen.
    struct Request {
        bool show = false;
        bool searchAll = false;  // the scope: every document, or the open one
        bool animated = false;   // slide in from the right
        bool fresh = true;       // a new search: the compact search page starts over
    };
    // What to do for a request.
    struct Steps {
        bool resetSearchPage = false;  // the compact toolbar's search page goes back to its field
        bool slideIn = false;          // both screens show while the search slides in, then the library hides
        bool searchAll = false;        // the scope to give the search screen (when it shows)
        bool emptyField = false;       // the search field is emptied
        bool focusFieldLater = false;  // the field takes the keys 0.3 s later
        bool endEditing = false;       // the keyboard focus leaves the panel
    };
    // What to do for a cancel of the search screen.
    struct CancelSteps {
        bool slideOut = false;          // the search slides out to the right over the library, then hides
        bool closeSheet = false;        // the sheet goes down to the note at once ...
        bool showLibraryLater = false;  // ... and the panel switches back to the library 0.3 s later
        bool resetSearchPage = false;   // the compact search page goes back to its field
        bool clearHighlights = true;    // the note's pages lose their search highlights
    };

    Steps showSearch(const Request &request);
    CancelSteps searchCancelled();
    Screen screen() const { return m_screen; }
    // Whether the last search screen shown came sliding in (a cancel slides it back out).
    bool lastSearchAnimation() const { return m_lastSearchAnimation; }

private:
    Screen m_screen = Screen::Library;
    bool m_lastSearchAnimation = false;
};

}  // namespace toolbars
