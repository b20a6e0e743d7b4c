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

// What a document list row shows as text, read from the note in its context.
struct DocumentRowText {
    QString title;      // documentRowTitle
    QString pageLabel;  // "At Page " and the page + 1 for a tagged page; empty for page -1
    // A notebook: its stored page count (at least 1) and " Pages", and when it holds ink " - " and its `lastUpdate` (short date and time); a
    // notebook in the Trash (with a `deletedDate`) instead "Deleted at " and that date (short date).
    // Other documents: empty.
    QString detail;
};
// The pages stored for the note: the page counts of its PDF slices added up (0 when none is stored).
int storedPageCount(const persistence::Note &note);

DocumentRowText documentRowText(const persistence::Note &note, int page, const QLocale &locale = QLocale());

// Whether a row whose note has no saved thumbnail has its first page drawn (and saved) now, so a new
// notebook shows its paper or cover at once: yes for a note that is stored (a record name and a
// permanent ID, which the thumbnail queue can look up) and not deleted; no while an import is still
// writing its pages ("PDFLOADING"), as the import stores the thumbnail together with them.
bool needsFirstPagePicture(const persistence::Note &note);

}  // namespace librarytree
