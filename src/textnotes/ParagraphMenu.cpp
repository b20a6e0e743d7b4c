/*
 * Chooses the entries of a paragraph's menu from its cover flags and type, and separately finds
 * the blank-separated word around a text offset. Both functions just read what they are given and
 * keep nothing between calls.
 */
#include "textnotes/ParagraphMenu.h"

#include "persistence/entities/TextNoteEntities.h"

#include <QCoreApplication>

#include <algorithm>

namespace textnotes {

QList<ParagraphMenuItem> paragraphMenuItems(const persistence::TParagraph *paragraph, bool noteEdition)
{
    QList<ParagraphMenuItem> items{{QCoreApplication::translate("textnotes", "Delete"), ParagraphMenuAction::Delete}};
    if (!paragraph)
        return items;
    if (noteEdition) {
        const bool covered = paragraph->isCovered().value_or(false);
        const bool hidden = paragraph->isCoveredHidden().value_or(false);
        if (!covered || hidden)
            items.append({QCoreApplication::translate("textnotes", "Cover"), ParagraphMenuAction::Cover});
        else
            items.append({QCoreApplication::translate("textnotes", "UnCover"), ParagraphMenuAction::UnCover});
    }
    if (paragraph->paragraphType().value_or(0) == qint16(persistence::TParagraphType::Text))
        items.append({QCoreApplication::translate("textnotes", "List Style…"), ParagraphMenuAction::ListStyle});
    return items;
}

std::pair<int, int> wordRangeAround(const QString &text, int position)
{
    const int at = std::clamp(position, 0, int(text.size()));
    // At offset 0 the search is skipped, because lastIndexOf takes -1 as the last character and
    // would look through the whole text. In "ab cd", offset 3 finds the blank at 2 and gives {3,
    // 2}; offset 2 gives {0, 2}.
    const int blankBefore = at > 0 ? int(text.lastIndexOf(QLatin1Char(' '), at - 1)) : -1;
    const int start = blankBefore + 1;
    const int blankAfter = int(text.indexOf(QLatin1Char(' '), at));
    const int end = blankAfter < 0 ? int(text.size()) : blankAfter;
    return {start, std::max(0, end - start)};
}

}  // namespace textnotes
