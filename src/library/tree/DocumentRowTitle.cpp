/*
 * Turns a note into the texts of its list row and decides whether its first page should be drawn.
 * Title and detail both depend on the notebook test and on whether the note holds ink. Both public
 * text functions build a notebook's title through the same helper, so they agree for the same note
 * and locale.
 */
#include "library/tree/DocumentRowTitle.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>

#include <algorithm>

namespace librarytree {

namespace {

bool isNotebook(const persistence::Note &note)
{
    // A missing flag is unequal to a stored false, so it counts as a notebook; only an explicit
    // false makes the note a plain document.
    return note.isNotebook() != std::optional<bool>(false);
}

QString notebookTitle(const persistence::Note &note, bool ink, const QLocale &locale)
{
    if (ink)
        return QStringLiteral("Handwritten Note");
    const QDateTime created = note.added().value_or(QDateTime::currentDateTimeUtc()).toLocalTime();
    return QStringLiteral("Note ") + locale.toString(created, QLocale::ShortFormat);
}

}  // namespace

int storedPageCount(const persistence::Note &note)
{
    // The slices' own counts: their page bytes are read on demand and stay unread here.
    int pages = 0;
    // A missing or negative count adds nothing: slices with 3, none and -1 pages give 3.
    for (const auto &group : note.pdfgroups())
        for (const auto &slice : group->pdfs())
            pages += std::max(0, slice->pagecount().value_or(0));
    return pages;
}

QString documentRowTitle(const persistence::Note &note, const QLocale &locale)
{
    if (!isNotebook(note))
        return note.name().value_or(QString());
    return notebookTitle(note, note.holdsHandwriting(), locale);
}

DocumentRowText documentRowText(const persistence::Note &note, int page, const QLocale &locale)
{
    DocumentRowText text;
    if (page >= 0)
        text.pageLabel = QStringLiteral("At Page %1").arg(page + 1);
    if (!isNotebook(note)) {
        text.title = note.name().value_or(QString());
    } else {
        const bool ink = note.holdsHandwriting();
        text.title = notebookTitle(note, ink, locale);
        // A notebook has its first page before any is stored (the editor shows it over the blank paper).
        text.detail = QString::number(std::max(1, storedPageCount(note))) + QStringLiteral(" Pages");
        if (ink) {
            const QDateTime updated = note.lastUpdate().value_or(QDateTime::currentDateTimeUtc()).toLocalTime();
            text.detail += QStringLiteral(" - ") + locale.toString(updated, QLocale::ShortFormat);
        }
        // Must come last, as it replaces the whole line built above: "3 Pages" with its update
        // time gives way to the deletion date.
        if (const auto deleted = note.deletedDate())
            text.detail = QStringLiteral("Deleted at ") + locale.toString(deleted->toLocalTime().date(), QLocale::ShortFormat);
    }
    return text;
}

bool needsFirstPagePicture(const persistence::Note &note)
{
    if (!note.recordName() || note.objectID().isTemporaryID() || note.isDeleted())
        return false;
    // A note without a token also differs from the loading token, so it still gets its picture.
    return note.pdftoken() != QLatin1String(persistence::kPDFLoadingToken);
}

}  // namespace librarytree
