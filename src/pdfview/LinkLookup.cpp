/*
 * Turns a text selection into a link rectangle with per-line extents, looks for a stored link at
 * that rectangle, and writes the address the user confirms. SelectionLinkPrompt::open runs the
 * first two steps and keeps their results, so confirm no longer needs the selection. Lookup and
 * write depend on each other: the type and bounds that confirm stores are among the fields
 * findLinkRecordByBounds matches on.
 */
#include "pdfview/LinkLookup.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationKinds.h"
#include "pdfview/PageLinks.h"
#include "pdfview/PageTextSelection.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QtEndian>

namespace pdfview {

namespace {

void appendFloat(QByteArray &bytes, float value)
{
    // The byte order is fixed here, so the stored extents read the same whatever the machine's own
    // order; each call adds four bytes.
    const float little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

}  // namespace

std::optional<SelectionLink> selectionLinkOf(const PageTextSelection &selection)
{
    const std::vector<SelectedLine> lines = selection.selectedLines();
    if (lines.empty())
        return std::nullopt;
    // The first selected piece decides the page; the early return above is what allows front() to
    // be called here.
    const SelectedText &first = selection.selection().front();
    const auto text = selection.pageText(first.page);
    if (!text)
        return std::nullopt;
    const pdf::NoteLayout &layout = selection.layout();
    // Several lines: the rectangle spans them whole, while each line's extent keeps its selected part.
    const pdf::TextRange range = lines.size() > 1 ? text->extendedToLines(first.range) : first.range;
    QRectF pageRect;
    for (const pdf::PageText::LinePiece &piece : text->linePieces(range))
        pageRect = pageRect.isNull() ? piece.box : pageRect.united(piece.box);
    // The text boxes are moved by the crop origin first, because both page transforms below are
    // applied to the same shifted rectangle.
    pageRect.translate(pdf::cropOriginInPage(layout.geometry(first.page)));
    const QRectF s = layout.pageToUserSpace(first.page).mapRect(pageRect);

    SelectionLink link;
    link.page = first.page;
    link.noteRect = layout.pageToNote(first.page).mapRect(pageRect);
    for (const SelectedLine &line : lines) {
        // The rectangle lies on the first page only, so an extent measured on another page would
        // have no meaning against it.
        if (line.page != first.page)
            continue;
        const QRectF &l = line.userRect;
        // User space has y upwards, so s.y() + s.height() is the top edge and l.y() a line's
        // bottom. With s at (100, 500) sized 200 x 40 and a line at (120, 520) sized 150 x 20, the
        // three floats are 20, 170 and 20.
        appendFloat(link.lineExtents, float(l.x() - s.x()));
        appendFloat(link.lineExtents, float(l.x() + l.width() - s.x()));
        appendFloat(link.lineExtents, float(s.y() + s.height() - l.y()));
    }
    return link;
}

std::optional<FoundLink> findLinkRecordByBounds(store::ManagedObjectContext &context, const QString &noteRecordName,
                                                const QRectF &noteRect)
{
    // The bounds are compared for equality, so they are narrowed to float first; a double such as
    // 0.1 would differ from its 32-bit value.
    const auto found = persistence::fetchObjects<persistence::Annotation>(
        persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ AND type = %@ AND boundx1 = %@ AND "
                                                 "boundy1 = %@ AND boundw = %@ AND boundh = %@"),
                                  {noteRecordName, annotations::kinds::Link, float(noteRect.x()), float(noteRect.y()),
                                   float(noteRect.width()), float(noteRect.height())}),
        context);
    if (found.isEmpty())
        return std::nullopt;
    // If several records match, the first one fetched is used. A record without an address gives
    // an empty string.
    return FoundLink{found.front()->objectID(), found.front()->linkURL().value_or(QString())};
}

std::optional<SelectionLinkPrompt> SelectionLinkPrompt::open(const PageTextSelection &selection,
                                                             store::ManagedObjectContext &context,
                                                             const QString &noteRecordName)
{
    std::optional<SelectionLink> link = selectionLinkOf(selection);
    if (!link)
        return std::nullopt;
    SelectionLinkPrompt prompt;
    prompt.m_link = std::move(*link);
    // The lookup runs once, when the prompt opens; confirm relies on this result and does not
    // search again.
    prompt.m_existing = findLinkRecordByBounds(context, noteRecordName, prompt.m_link.noteRect);
    return prompt;
}

std::optional<QString> SelectionLinkPrompt::confirm(const QString &typed, persistence::PersistenceManager &manager,
                                                    persistence::RecordEditor &editor, const store::ObjectID &note,
                                                    persistence::RecordEditor::Completion completion) const
{
    if (typed.isEmpty())
        return kEmptyURL;
    const QString url = linkAddress(typed);
    // The function captures the locals and parameters by reference, so it depends on insert
    // running it before confirm returns. Only the completion is handed over by move.
    editor.insert(
        [&](store::ManagedObjectContext &context) {
            std::shared_ptr<persistence::Annotation> record;
            if (m_existing) {
                // Only the id was kept from the lookup, so the record is resolved again in the
                // context being edited. If it is gone or is not an annotation, record stays null
                // and a new one is created below.
                const auto found = context.existingObjectWithID(m_existing->id);
                record = found.ok() ? std::dynamic_pointer_cast<persistence::Annotation>(found.value()) : nullptr;
            }
            if (!record) {
                const auto found = context.existingObjectWithID(note);
                const auto owner = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
                // Without its note a new record has no group to belong to, so the edit ends before
                // changing anything.
                if (!owner)
                    return;
                const auto group = manager.factories().availableAnnotationGroup(owner, context, false, false, false);
                record = manager.factories().createAnnotation(group, context, false);
            }
            // Both paths set the same fields, so a reused record also gets fresh bounds and
            // extents, and the next prompt on the same selection can find it.
            record->setType(annotations::kinds::Link);
            annotations::setBounds(*record, false, m_link.noteRect);
            record->setLinkURL(url);
            record->setContents(m_link.lineExtents);
        },
        std::move(completion));
    return std::nullopt;
}

}  // namespace pdfview
