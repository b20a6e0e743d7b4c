/*
 * Checks what PanelScreens decides when the search is shown, hidden or cancelled, without building
 * a widget. A request can change the screen in front and returns the steps that go with it, so the
 * tests compare both. What a cancel returns depends on how the search came in, so the slid-in and
 * the direct case each get their own object.
 */
#include "toolbars/compact/PanelScreens.h"

#include <gtest/gtest.h>

using namespace toolbars;

TEST(PanelScreensTest, ShowingTheSearchSlidesOrNotAsAskedAndTheLibraryComesBack)
{
    using R = PanelScreens::Request;
    struct Case {
        const char *why;
        bool searchFirst;  // the search screen is in front before the request
        R request;
        PanelScreens::Screen screen;
        bool slideIn, searchAll, resetSearchPage, focusLater, endEditing;
    };
    using S = PanelScreens::Screen;
    // The last flag of a request goes with starting the search page over: the second row sets it
    // and expects the reset, the third clears it and expects the page kept. The last row sets it
    // too but expects no steps, because the library is already in front.
    const Case cases[] = {
        {"the library's search button slides in over every document", false, R{true, true, true, true},
         S::Search, true, true, true, true, false},
        {"opened for the open document it comes at once", false, R{true, false, false, true}, S::Search,
         false, false, true, true, false},
        {"reopened on a result it keeps the search page", true, R{true, false, false, false}, S::Search,
         false, false, false, true, false},
        {"back to the library: the keys leave and the search page starts over", true,
         R{false, false, false, true}, S::Library, false, false, true, false, true},
        {"the library already in front is left alone", false, R{false, false, false, true}, S::Library, false,
         false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        PanelScreens screens;
        if (c.searchFirst)
            (void)screens.showSearch(R{true, false, false, true});
        const PanelScreens::Steps steps = screens.showSearch(c.request);
        EXPECT_EQ(screens.screen(), c.screen);
        EXPECT_EQ(steps.slideIn, c.slideIn);
        EXPECT_EQ(steps.searchAll, c.searchAll);
        EXPECT_EQ(steps.resetSearchPage, c.resetSearchPage);
        EXPECT_EQ(steps.focusFieldLater, c.focusLater);
        // Emptying the field follows the show flag alone, so a reopened search gets an empty field
        // even though its page is kept.
        EXPECT_EQ(steps.emptyField, c.request.show);
        EXPECT_EQ(steps.endEditing, c.endEditing);
        EXPECT_EQ(screens.lastSearchAnimation(), c.request.animated);
    }
}

TEST(PanelScreensTest, ACancelUndoesTheWayTheSearchCame)
{
    // Slid in: it slides back out over the library, and the sheet stays where it is.
    PanelScreens slid;
    (void)slid.showSearch({true, true, true, true});
    const PanelScreens::CancelSteps out = slid.searchCancelled();
    EXPECT_TRUE(out.slideOut);
    EXPECT_FALSE(out.closeSheet);
    EXPECT_FALSE(out.showLibraryLater);
    EXPECT_TRUE(out.clearHighlights);
    EXPECT_EQ(slid.screen(), PanelScreens::Screen::Library);

    // Came at once: the sheet goes down to the note, and the library comes back behind it later.
    PanelScreens direct;
    (void)direct.showSearch({true, false, false, true});
    const PanelScreens::CancelSteps down = direct.searchCancelled();
    EXPECT_FALSE(down.slideOut);
    EXPECT_TRUE(down.closeSheet);
    EXPECT_TRUE(down.showLibraryLater);
    EXPECT_TRUE(down.resetSearchPage);
    EXPECT_TRUE(down.clearHighlights);
    // The cancel alone does not switch screens here; the follow-up request with show off does, and
    // it asks for the page reset again.
    EXPECT_EQ(direct.screen(), PanelScreens::Screen::Search) << "until the library comes back";
    const PanelScreens::Steps later = direct.showSearch({false, false, false, true});
    EXPECT_EQ(direct.screen(), PanelScreens::Screen::Library);
    EXPECT_TRUE(later.resetSearchPage);
}
