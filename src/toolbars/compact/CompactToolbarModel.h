#pragma once

#include "toolbars/compact/CompactPages.h"
#include "toolbars/compact/CycleScroll.h"
#include "toolbars/compact/SearchPageModel.h"
#include "toolbars/compact/SettingsPageModel.h"
#include "toolbars/compact/SubToolbarHost.h"

#include <memory>

namespace toolbars {

class TabletToolbarModel;

// Whether a note pane `paneWidth` points wide shows the compact toolbar instead of the wide one: when
// the wide toolbar's width class would be small (300 points or less).
bool showsCompactToolbar(double paneWidth);

// What the compact toolbar's widgets do for the model.
class CompactToolbarView {
public:
    virtual ~CompactToolbarView() = default;
    // Turn the carousel to the item; the turn reports carouselItemChanged, which must not reach the
    // editor (the model knows it is turning).
    virtual void turnCarousel(int index) = 0;
    // Show the tool's page in the page row (through SubToolbarHost).
    virtual void showSubToolbar(AnnotationTool tool) = 0;
    // A look of the pages follows the item model (paste, form selector, edit-PDF done).
    virtual void pagesChanged() = 0;
};

// The compact toolbar shown when the window is narrow: a carousel of the twelve tools and a row with
// the chosen tool's page. It is a second face of the toolbar's item model (TabletToolbarModel): the
// current tool, the shape properties, the form selector and the editor's delegate are the item model's,
// so the editor's hooks reach whichever face shows and a press on a page is the same press as on the
// wide toolbar. Main thread only.
class CompactToolbarModel {
public:
    // The settings page works on the application's defaults and environment unless setSettingsStores
    // names others before its first use.
    CompactToolbarModel(TabletToolbarModel &items, bool notesFlavour);
    ~CompactToolbarModel();

    void setView(CompactToolbarView *view) { m_view = view; }
    TabletToolbarModel &items() { return m_items; }
    bool notesFlavour() const { return m_notesFlavour; }
    // Whether the share page offers "Add People" (as the wide toolbar's share menu does).
    bool peopleSharing() const;

    // The carousel index drawn as selected (0 at first).
    int selectedIndex() const { return m_selected; }
    // The carousel started to turn to item `index`: by the user (the tool is chosen: the editor is told
    // and its page shown; leaving the form builder first returns the editor to waiting), or by the model
    // following the editor (nothing is reported). The selected index again, or one outside the list, is
    // ignored.
    void carouselItemChanged(int index);
    // Item `index` was clicked: its tool is chosen as by a turn unless it is the current tool already.
    void carouselItemSelected(int index);

    // The item model changed (the editor's hooks, a press): the carousel and the page follow its tool.
    // The tool None changes neither; a tool without a carousel entry leaves the carousel and empties
    // the page row.
    void itemModelChanged();

    // A page button was pressed.
    void pagePressed(const PageButton &button);
    // The settings page's stores: the defaults that hold "showThumb" (those the editor's page strip
    // follows) and the environment that holds isDarkMode. Not owned; they must outlive the model.
    void setSettingsStores(foundation::UserDefaults &defaults, app::Environment &environment);
    SettingsPageModel &settingsPage();
    // Page looks that follow the item model.
    bool pasteShown() const;
    bool formSelectorOn() const;
    bool editPdfDoneShown() const;

    // The search page: the editor moved to a result, or the search was reset.
    void setSearchResults(int count, const QString &term, int index);
    SearchPageModel &searchPage() { return m_search; }
    void searchPrevious();
    void searchNext();
    void searchDone();
    // A tap on the search page: the search opens (in the main window) or nothing happens.
    void searchTapped(SearchPageModel::TapTarget target);

    CycleScroll &scroll() { return m_scroll; }
    // Whether the editor shows above the toolbar (the toolbar's panel is not pulled up).
    bool isPDFShown() const { return m_scroll.pdfShown(); }

private:
    void choose(AnnotationTool tool);

    TabletToolbarModel &m_items;
    bool m_notesFlavour;
    CompactToolbarView *m_view = nullptr;
    int m_selected = 0;
    bool m_turning = false;
    SearchPageModel m_search;
    std::unique_ptr<SettingsPageModel> m_settings;
    CycleScroll m_scroll;
};

}  // namespace toolbars
