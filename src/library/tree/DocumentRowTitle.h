#pragma once

#include <QLocale>
#include <QString>

namespace persistence {
class Note;
}

namespace librarytree {

// The title of a document list row. A PDF document shows its `name` (no text when it has none). A
// notebook, or a note without the notebook flag, shows "Handwritten Note" when it holds ink
// ("/BeautyInk" annotations, read in the note's context), else "Note " followed by its creation date and
// time in the locale's short formats (now when the date is missing). Unlike the note's display name, a
// notebook's row never shows its first paragraph, so a new notebook (whose first paragraph is empty)
// still has a title.
QString documentRowTitle(const persistence::Note &note, const QLocale &locale = QLocale());

}  // namespace librarytree
