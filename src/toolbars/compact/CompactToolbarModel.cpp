/*
 * Keeps the carousel, the page row and the editor on the same tool, with the item model as the
 * holder of the current tool. Control runs two ways: a turn or click on the carousel goes through
 * choose() to the item model, the delegate and the view, and a change in the item model comes back
 * through itemModelChanged(), which turns the carousel. The m_turning flag and the comparison with
 * m_selected stop the second path from setting off the first. View and delegate may both be null
 * and are checked before they are called here.
 */
#include "toolbars/compact/CompactToolbarModel.h"

#include "environment/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "toolbars/compact/CycleTools.h"
#include "toolbars/toolbar/TabletToolbarModel.h"
#include "toolbars/toolbar/ToolbarDelegate.h"
#include "toolbars/toolbar/WidthClass.h"

namespace toolbars {

bool showsCompactToolbar(double paneWidth)
{
    return toolbarStateForWidth(paneWidth) == TOOLBARSTATE::Small;
}

CompactToolbarModel::CompactToolbarModel(TabletToolbarModel &items, bool notesFlavour)
    : m_items(items), m_notesFlavour(notesFlavour)
{
}

CompactToolbarModel::~CompactToolbarModel() = default;

void CompactToolbarModel::setSettingsStores(foundation::UserDefaults &defaults, app::Environment &environment)
{
    // This replaces a page model made earlier, so a reference from settingsPage() must not be kept
    // across the call.
    m_settings = std::make_unique<SettingsPageModel>(defaults, environment);
}

SettingsPageModel &CompactToolbarModel::settingsPage()
{
    // The page is made on first use, which leaves time for setSettingsStores to name other stores.
    if (!m_settings)
        m_settings = std::make_unique<SettingsPageModel>(foundation::UserDefaults::standard(),
                                                         app::Environment::sharedEnvironment());
    return *m_settings;
}

void CompactToolbarModel::carouselItemChanged(int index)
{
    // The carousel also reports its resting item again when it loads or lays out: only a turn to
    // another item chooses a tool.
    if (index < 0 || index >= cycleTools().size() || index == m_selected)
        return;
    // Set before choose(), so that an itemModelChanged() arriving during it finds the index
    // already matching and does not turn the carousel again.
    m_selected = index;
    if (!m_turning)
        choose(cycleTools()[index].tool);
}

void CompactToolbarModel::carouselItemSelected(int index)
{
    if (index < 0 || index >= cycleTools().size())
        return;
    m_selected = index;
    // A click on the centred button chooses its tool when the editor is in another mode (the window
    // may have narrowed while no tool was chosen).
    if (m_items.currentAnnotationTool() != cycleTools()[index].tool)
        choose(cycleTools()[index].tool);
}

void CompactToolbarModel::choose(AnnotationTool tool)
{
    ToolbarDelegate *delegate = m_items.delegate();
    // The form builder's modes end when another tool is chosen.
    if (m_items.currentAnnotationTool() == AnnotationTool::FormBuild && tool != AnnotationTool::FormBuild && delegate)
        delegate->toolSelected(AnnotationTool::None);
    // The item model takes the tool before the delegate hears of it, so a delegate that asks for
    // the current tool gets the new one.
    m_items.selectTool(tool, false);
    if (delegate)
        delegate->toolSelected(tool);
    if (m_view)
        m_view->showSubToolbar(tool);
}

void CompactToolbarModel::itemModelChanged()
{
    // Pages are refreshed before the tool is looked at, because their looks can change while the
    // tool stays the same or is None.
    if (m_view)
        m_view->pagesChanged();
    const AnnotationTool tool = m_items.currentAnnotationTool();
    if (tool == AnnotationTool::None)
        return;
    if (const std::optional<int> index = cycleIndexOfTool(tool); index && *index != m_selected) {
        // The flag covers reports made while turnCarousel runs. One that comes later with the same
        // index is dropped as a repeat, because m_selected is set below.
        m_turning = true;
        if (m_view)
            m_view->turnCarousel(*index);
        m_turning = false;
        m_selected = *index;
    }
    if (m_view)
        m_view->showSubToolbar(tool);
}

bool CompactToolbarModel::peopleSharing() const
{
    return m_items.options().peopleSharing;
}

void CompactToolbarModel::pagePressed(const PageButton &button)
{
    ToolbarDelegate *delegate = m_items.delegate();
    switch (button.action) {
    case PageAction::Item:
        m_items.itemClicked(button.item);
        break;
    case PageAction::SharePDF:
        if (delegate)
            delegate->exportNote();
        break;
    case PageAction::AddPeople:
        if (delegate)
            delegate->collaborateNote();
        break;
    case PageAction::ShowSidebar:
    case PageAction::DarkMode:
    case PageAction::ThumbnailsView:
        settingsPage().press(button.action, delegate);
        if (m_view)
            m_view->pagesChanged();
        break;
    }
}

bool CompactToolbarModel::pasteShown() const
{
    const TabletToolbarModel::Options &options = m_items.options();
    // Without a pasteboard callback the pasteboard counts as empty.
    const bool pasteboard = options.pasteboardHasAnnotations && options.pasteboardHasAnnotations();
    // The row is worked out for the selector whatever the current tool is, so the answer holds
    // before that page is shown.
    return itemsOf(secondRowFor(AnnotationTool::Selector, options.notesFlavour, pasteboard).items)
        .contains(ToolbarItem::Paste);
}

bool CompactToolbarModel::formSelectorOn() const
{
    return m_items.isFormSelectorSelected();
}

bool CompactToolbarModel::editPdfDoneShown() const
{
    // The tool is checked first because secondRow() is asked of the item model as it stands, not
    // for a given tool.
    return m_items.currentAnnotationTool() == AnnotationTool::EditText &&
           itemsOf(m_items.secondRow().items).contains(ToolbarItem::EditPDFDone);
}

void CompactToolbarModel::setSearchResults(int count, const QString &term, int index)
{
    // The search page keeps the result state and does not reach the view itself, so the refresh
    // follows each change here.
    m_search.setSearchResults(count, term, index);
    if (m_view)
        m_view->pagesChanged();
}

void CompactToolbarModel::searchPrevious()
{
    m_search.previous(m_items.delegate());
    if (m_view)
        m_view->pagesChanged();
}

void CompactToolbarModel::searchNext()
{
    m_search.next(m_items.delegate());
    if (m_view)
        m_view->pagesChanged();
}

void CompactToolbarModel::searchDone()
{
    m_search.done(m_items.delegate());
    if (m_view)
        m_view->pagesChanged();
}

void CompactToolbarModel::searchTapped(SearchPageModel::TapTarget target)
{
    const std::optional<SearchPageModel::OpenSearch> open = m_search.tapped(target);
    if (!open)
        return;
    if (ToolbarDelegate *delegate = m_items.delegate())
        delegate->openSearch();
}

}  // namespace toolbars
