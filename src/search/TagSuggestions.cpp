/*
 * Keeps a copy of the stored tags and the names filtered from it. Filtering works on that copy, so
 * a change in the store shows up only after refreshAllTags or viewDidLoad has read it again.
 */
#include "search/TagSuggestions.h"

namespace search {

TagSuggestions::TagSuggestions(std::function<QList<TagEntry>()> tags, std::function<void()> dismiss)
    : m_tags(std::move(tags))
    , m_dismiss(std::move(dismiss))
{
}

void TagSuggestions::viewDidLoad()
{
    m_alltags = m_tags ? m_tags() : QList<TagEntry>{};
}

void TagSuggestions::refreshAllTags()
{
    m_alltags = m_tags ? m_tags() : QList<TagEntry>{};
    filterTags(m_prefix);
}

void TagSuggestions::filterTags(const QString &prefix)
{
    m_prefix = prefix;
    m_filteredtags.clear();
    for (const TagEntry &tag : m_alltags) {
        // Stored tags may repeat a name; the first one keeps its place and later ones are skipped.
        if (tag.name.startsWith(prefix, Qt::CaseSensitive) && !m_filteredtags.contains(tag.name))
            m_filteredtags.append(tag.name);
    }
    if (reloadData)
        reloadData();
}

int TagSuggestions::numberOfRows() const
{
    return m_filteredtags.isEmpty() ? 1 : int(m_filteredtags.size());
}

QString TagSuggestions::rowText(int row) const
{
    if (m_filteredtags.isEmpty())
        return QStringLiteral("Savings ") + m_prefix;
    return row >= 0 && row < m_filteredtags.size() ? m_filteredtags.at(row) : QString();
}

void TagSuggestions::selectRow(int row)
{
    // Only the placeholder row acts here; while names are listed a tap has no effect.
    if (m_filteredtags.isEmpty() && m_dismiss)
        m_dismiss();
}

}  // namespace search
