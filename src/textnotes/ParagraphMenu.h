#pragma once

#include <QList>
#include <QString>

namespace persistence {
class TParagraph;
}

namespace textnotes {

enum class ParagraphMenuAction { Delete, Cover, UnCover, ListStyle };

struct ParagraphMenuItem {
    QString title;
    ParagraphMenuAction action;
    bool operator==(const ParagraphMenuItem &) const = default;
};

// The items of a paragraph's menu, in order: "Delete" always; in the notes program "Cover" for a
// paragraph without a cover or whose cover is hidden, "UnCover" while its cover shows; "List Style…" for a
// text paragraph. Without a paragraph only "Delete".
QList<ParagraphMenuItem> paragraphMenuItems(const persistence::TParagraph *paragraph, bool noteEdition);

// The word around UTF-16 offset `position` of the text, words being separated by blanks (" "): from
// just after the last blank before the position to the first blank at or after it (the text's ends when
// there is none). Gives {location, length}.
std::pair<int, int> wordRangeAround(const QString &text, int position);

}  // namespace textnotes
