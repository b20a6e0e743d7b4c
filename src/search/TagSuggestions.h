#pragma once

#include "search/TagManager.h"

#include <QStringList>

#include <functional>

namespace search {

// What the tag suggestion list shows for a typed beginning: the distinct names of the stored tags that
// begin with it, in store order, or one placeholder row when none does. The list widget draws these
// rows and reports taps here; `dismiss` is how the placeholder row closes it.
//
// The prefix test is exact (letter case counts): the list completes a tag name as it is written.
class TagSuggestions {
public:
    static constexpr const char *kCellIdentifier = "itagcandtablecell";

    // `tags` reads the store (TagManager::loadTags); `dismiss` closes the list.
    TagSuggestions(std::function<QList<TagEntry>()> tags, std::function<void()> dismiss);

    // Read when the list's view loads; the filtered names are left as they were.
    void viewDidLoad();
    // Reads the store afresh and filters again with the current prefix.
    void refreshAllTags();
    void filterTags(const QString &prefix);

    const QString &prefix() const { return m_prefix; }
    const QList<TagEntry> &alltags() const { return m_alltags; }
    const QStringList &filteredtags() const { return m_filteredtags; }

    int numberOfRows() const;
    QString rowText(int row) const;
    void selectRow(int row);

    // Called after every filtering, for the list to reload.
    std::function<void()> reloadData;

private:
    std::function<QList<TagEntry>()> m_tags;
    std::function<void()> m_dismiss;
    QList<TagEntry> m_alltags;
    QString m_prefix = QStringLiteral("#");
    QStringList m_filteredtags;
};

}  // namespace search
