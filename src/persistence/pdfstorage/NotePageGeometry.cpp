/*
 * Works out where a note's pages lie on its scroll and keeps annotations and text blocks in step
 * when pages change. Page frames come from the assembled PDF when the note has a token, otherwise
 * from laid-out text cut into equal pages. Both annotation moves end in one private routine, which
 * fetches the affected records from the note's context and offsets them. Tidying text blocks is
 * independent of this: it drops blocks without paragraphs, then merges neighbours.
 */
#include "persistence/pdfstorage/NotePageGeometry.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/ManagedObjectContext.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace persistence {

namespace {

bool holdsParagraphs(const TBlock &block)
{
    const auto columns = block.sortedColumns();
    return std::any_of(columns.begin(), columns.end(),
                       [](const auto &column) { return !column->sortedParagraphs().isEmpty(); });
}

void deleteBlock(const std::shared_ptr<TBlock> &block, store::ManagedObjectContext &context)
{
    block->createDeletionTombstone();
    context.deleteObject(block);
}

}  // namespace

NotePageGeometry::NotePageGeometry(const NotePDFStorage &storage, NotebookTextLayout *textLayout,
                                   AnnotationMove move)
    : m_storage(storage), m_textLayout(textLayout), m_move(std::move(move))
{
    if (!m_move) {
        m_move = [](Annotation &annotation, const QRectF &rect) {
            annotation.setBoundx1(float(rect.x()));
            annotation.setBoundy1(float(rect.y()));
            annotation.setBoundw(float(rect.width()));
            annotation.setBoundh(float(rect.height()));
        };
    }
}

QList<QRectF> NotePageGeometry::pageFrames(const Note &note, double width, double pageHeight) const
{
    pdf::NoteLayout layout;
    // The token alone decides, so a note still being imported, whose token is kPDFLoadingToken,
    // takes the PDF path too.
    if (note.pdftoken()) {
        pdf::Result<pdf::Document> document = m_storage.pdfDocument(note);
        if (!document)
            return {};
        layout = pdf::NoteLayout::of(document.value());
    } else {
        // The negated comparison refuses NaN along with zero and negative heights, ahead of the
        // division below.
        if (!m_textLayout || !(pageHeight > 0))
            return {};
        const QSizeF text = m_textLayout->laidOutTextSize(note, width);
        // A partly filled last page counts in full: text 1700 high on pages of 800 gives 2.125, so
        // 3 pages.
        const int count = text.height() > 0 ? int(std::ceil(text.height() / pageHeight)) : 0;
        layout = pdf::NoteLayout::ofSizes(std::vector<QSizeF>(size_t(count), QSizeF(text.width(), pageHeight)));
    }
    // The search across documents places its hits on these frames with x measured from each page's own
    // left edge, so they keep the layout's tops and sizes but not its centring.
    QList<QRectF> frames;
    frames.reserve(layout.pageCount());
    for (int i = 0; i < layout.pageCount(); ++i) {
        const QRectF page = layout.pageRect(i);
        frames.append(QRectF(QPointF(0, page.top()), page.size()));
    }
    return frames;
}

TextLayoutFrames NotePageGeometry::textLayoutFrames(const Note &note, double width) const
{
    return m_textLayout ? m_textLayout->textLayoutFrames(note, width) : TextLayoutFrames();
}

void NotePageGeometry::repositionAnnotations(Note &note, double oldWidth, double newWidth) const
{
    // Half the change follows the centre line: widening from 600 to 800 moves it from 300 to 400,
    // so annotations go right by 100. Narrowing gives a negative offset.
    moveAnnotations(note, std::nullopt, QPointF((newWidth - oldWidth) * 0.5, 0));
}

void NotePageGeometry::shiftAnnotationsBelow(Note &note, double y, double delta) const
{
    // Tops are written as floats, so the limit is narrowed alike. A top stored from 792.1 is about
    // 792.09998, which would fail a >= test against the double 792.1.
    moveAnnotations(note, float(y), QPointF(0, delta));
}

void NotePageGeometry::moveAnnotations(Note &note, const std::optional<float> &fromY, const QPointF &offset) const
{
    store::ManagedObjectContext *context = note.managedObjectContext();
    const std::optional<QString> recordName = note.recordName();
    if (!context || !recordName)
        return;
    const QString below = fromY ? QStringLiteral(" AND boundy1 >= %@") : QString();
    // The flag splits the records into two disjoint sets: the first fetch passes over a group's
    // members, so they move once, with their group.
    QVariantList annotationArguments{*recordName, false};
    QVariantList groupArguments{*recordName, true};
    if (fromY) {
        annotationArguments << *fromY;
        groupArguments << *fromY;
    }
    const store::SortDescriptor byOrder{QStringLiteral("order"), true};
    const auto annotations = fetchSortedObjects<Annotation>(
        predicateFor(QStringLiteral("parent.parent.recordName == %@ AND parent.isGroup == %@") + below,
                     annotationArguments),
        byOrder, *context);
    for (const auto &annotation : annotations) {
        const QRectF rect(annotation->boundx1().value_or(0), annotation->boundy1().value_or(0),
                          annotation->boundw().value_or(0), annotation->boundh().value_or(0));
        m_move(*annotation, rect.translated(offset));
    }
    // Here boundy1 is the group's own top, so a member above the limit still moves when its group
    // qualifies, and the group keeps its shape.
    const auto groups = fetchSortedObjects<AnnotationGroup>(
        predicateFor(QStringLiteral("parent.recordName == %@ AND isGroup = %@") + below, groupArguments), byOrder,
        *context);
    for (const auto &group : groups) {
        const QRectF rect = QRectF(group->boundx1().value_or(0), group->boundy1().value_or(0),
                                   group->boundw().value_or(0), group->boundh().value_or(0))
                                .translated(offset);
        group->setBoundx1(float(rect.x()));
        group->setBoundy1(float(rect.y()));
        group->setBoundw(float(rect.width()));
        group->setBoundh(float(rect.height()));
        // A group's members keep their own bounds in the same space: they go with it.
        for (const auto &member : group->annotations()) {
            if (member->isDeleted())
                continue;
            const QRectF memberRect(member->boundx1().value_or(0), member->boundy1().value_or(0),
                                    member->boundw().value_or(0), member->boundh().value_or(0));
            m_move(*member, memberRect.translated(offset));
        }
    }
}

void NotePageGeometry::normalizeTextBlocks(Note &note, EntityFactories &factories) const
{
    store::ManagedObjectContext *context = note.managedObjectContext();
    if (!context)
        return;
    QList<std::shared_ptr<TBlock>> blocks;
    // Empty blocks go first, since one lying between two filled blocks would keep them from being
    // neighbours in the list.
    for (const auto &block : note.sortedBlocks()) {
        if (holdsParagraphs(*block))
            blocks.append(block);
        else
            deleteBlock(block, *context);
    }
    // With one-column blocks A, B and D and a two-column C between B and D, A absorbs B, then
    // meets C and stops. C cannot merge with D either, leaving A, C, D.
    for (int i = 0; i + 1 < blocks.size();) {
        const auto columns = blocks[i]->sortedColumns();
        const auto nextColumns = blocks[i + 1]->sortedColumns();
        if (columns.size() != 1 || nextColumns.size() != 1) {
            ++i;
            continue;
        }
        const std::shared_ptr<TColumn> &column = columns.first();
        const auto existing = column->sortedParagraphs();
        // Orders run on from the receiving column's last paragraph: after 250, draws of 40 and 7
        // give 290 and 297. The draw is at least 1, so the sequence keeps rising.
        double order = existing.isEmpty() ? 0 : existing.last()->order();
        for (const auto &paragraph : nextColumns.first()->sortedParagraphs()) {
            // The group is asked for anew for each paragraph, as the previous one may have filled
            // up. All paragraphs change parent before their old block is deleted.
            paragraph->setParent(factories.availableParagraphGroup(column, *context, false));
            order += QRandomGenerator::global()->bounded(1, 100);
            paragraph->setOrder(order);
        }
        deleteBlock(blocks[i + 1], *context);
        blocks.removeAt(i + 1);  // i stays: the enlarged block meets its new neighbour
    }
}

}  // namespace persistence
