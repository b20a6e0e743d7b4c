/*
 * Holds the count, term and index of the search results, which are set and cleared together, and
 * tells the delegate about each step through them. While there are results the index stays inside
 * the list, so previous and next need to test just one end.
 */
#include "toolbars/compact/SearchPageModel.h"

#include "toolbars/toolbar/ToolbarDelegate.h"

#include <algorithm>

namespace toolbars {

void SearchPageModel::setSearchResults(int count, const QString &term, int index)
{
    if (count <= 0) {
        resetSearch();
        return;
    }
    m_count = count;
    m_term = term;
    // The count is at least 1 here, so the bounds are in order; index 7 of 5 results becomes 4.
    m_index = std::clamp(index, 0, count - 1);
}

void SearchPageModel::resetSearch()
{
    m_count = 0;
    m_term.clear();
    m_index = 0;
}

QString SearchPageModel::resultLine() const
{
    if (m_count <= 0)
        return QString();
    return QStringLiteral("(") + QString::number(m_count) + QStringLiteral(") ") + m_term;
}

void SearchPageModel::previous(ToolbarDelegate *delegate)
{
    if (!previousEnabled())
        return;
    // The index moves before the delegate is told, so a delegate that reads the page back finds
    // the new one.
    --m_index;
    if (delegate)
        delegate->selectSearchResult(m_index);
}

void SearchPageModel::next(ToolbarDelegate *delegate)
{
    if (!nextEnabled())
        return;
    ++m_index;
    if (delegate)
        delegate->selectSearchResult(m_index);
}

void SearchPageModel::done(ToolbarDelegate *delegate)
{
    resetSearch();
    if (delegate)
        delegate->clearSearchHighlights();
}

std::optional<SearchPageModel::OpenSearch> SearchPageModel::tapped(TapTarget target) const
{
    switch (target) {
    case TapTarget::SearchField:
        if (showsSearchField())
            return OpenSearch{true, 0};
        return std::nullopt;
    case TapTarget::ResultLine:
        return OpenSearch{showsSearchField(), m_index};
    case TapTarget::Elsewhere:
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace toolbars
