/*
 * Builds and edits the list of paragraphs to show. snapshotOfParagraphs leaves out what closed
 * toggles hide and marks the paragraphs to reload; afterwards insertAfter and remove change the
 * main list. A map from paragraph pointer to position answers indexOf, so each change to the main
 * list must end in reindex.
 */
#include "textnotes/TextSnapshot.h"

#include <QDebug>

using persistence::TParagraph;

namespace textnotes {

TextSnapshot::TextSnapshot(QList<std::shared_ptr<TParagraph>> mainItems, QList<std::shared_ptr<TParagraph>> tempItems)
    : m_main(std::move(mainItems)), m_temp(std::move(tempItems))
{
    reindex();
}

void TextSnapshot::reindex()
{
    m_index.clear();
    m_index.reserve(m_main.size());
    for (int i = 0; i < m_main.size(); ++i)
        m_index.insert(m_main[i].get(), i);
}

std::optional<int> TextSnapshot::indexOf(const TParagraph *paragraph) const
{
    const auto found = m_index.constFind(paragraph);
    if (found == m_index.cend())
        return std::nullopt;
    return *found;
}

std::shared_ptr<TParagraph> TextSnapshot::paragraphAt(int item) const
{
    return item >= 0 && item < m_main.size() ? m_main[item] : nullptr;
}

void TextSnapshot::insertAfter(const TParagraph *anchor, const QList<std::shared_ptr<TParagraph>> &items)
{
    const std::optional<int> at = indexOf(anchor);
    // An anchor that is not in the main list puts the items at the end.
    const int position = at ? *at + 1 : int(m_main.size());
    for (int i = 0; i < items.size(); ++i)
        m_main.insert(position + i, items[i]);
    reindex();
}

void TextSnapshot::remove(const TParagraph *paragraph)
{
    const std::optional<int> at = indexOf(paragraph);
    if (!at)
        return;
    m_main.removeAt(*at);
    // The mark is keyed by the raw pointer, so it goes with the paragraph and cannot outlast it
    // here.
    m_reloaded.remove(paragraph);
    reindex();
}

std::shared_ptr<persistence::TColumn> columnOf(const TParagraph &paragraph)
{
    const auto group = paragraph.parent();
    return group ? group->parent() : nullptr;
}

TextSnapshot snapshotOfParagraphs(const QList<std::shared_ptr<TParagraph>> &all,
                                  const QList<std::shared_ptr<TParagraph>> &tempParagraphs)
{
    QList<std::shared_ptr<TParagraph>> shown;
    shown.reserve(all.size());
    int i = 0;
    while (i < all.size()) {
        const auto &paragraph = all[i];
        shown.append(paragraph);
        ++i;
        if (paragraph->isExpandedValue() || paragraph->toggleTypeValue() != persistence::TToggleType::Toggle)
            continue;
        const int level = paragraph->indentLevelValue();
        const auto column = columnOf(*paragraph);
        // A closed toggle at level 0 followed by levels 1, 2, 0 skips the first two and stops at
        // the last. A paragraph of another column also stops it, and a toggle without a column
        // hides nothing. Toggles inside the skipped range are never looked at themselves.
        while (i < all.size() && column && columnOf(*all[i]) == column && all[i]->indentLevelValue() > level)
            ++i;
    }
    TextSnapshot snapshot(std::move(shown), tempParagraphs);
    // Runs over the shown paragraphs only: hidden and temp ones get no reload mark, and
    // shouldReload itself is left as it was.
    for (const auto &paragraph : snapshot.main()) {
        if (paragraph->shouldReload)
            snapshot.reload(paragraph.get());
    }
    return snapshot;
}

}  // namespace textnotes
