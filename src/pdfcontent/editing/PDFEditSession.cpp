/*
 * Carries one edit of a page from opening to finished bytes, all of it held in m_state. An opener
 * finds the image or paragraph under a point and fills the state; setBound and replaceImage then
 * change it, and the matching finish method turns it into a new one-page PDF. The state keeps its
 * box in note coordinates, so each step maps it to the space the page engine works in. A finish
 * that succeeds closes the edit, while one that fails leaves it open with its state intact.
 */
#include "pdfcontent/editing/PDFEditSession.h"

namespace pdfcontent {

namespace {

// There is no default label, so a compiler can warn when an enumerator is added; Left reaches the
// return at the end.
Qt::Alignment alignmentOf(ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::Right: return Qt::AlignRight;
    case ParagraphAlignment::Centred: return Qt::AlignHCenter;
    case ParagraphAlignment::Justified: return Qt::AlignJustify;
    case ParagraphAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

}  // namespace

pdf::Result<bool> PDFEditSession::openImageAt(const pdf::Document &document, const pdf::NoteLayout &layout,
                                              const QPointF &notePoint)
{
    const int page = layout.pageAt(notePoint);
    if (page < 0)
        return false;
    pdf::Result<QByteArray> bytes = document.singlePageBytes(page);
    if (!bytes)
        return bytes.error();
    pdf::Result<OnePageEdit> edit = OnePageEdit::open(bytes.value());
    if (!edit)
        return false;  // the text edit reports what is wrong with the page
    const QPointF userPoint = layout.noteToUserSpace(page).map(notePoint);
    const std::vector<int> hits = edit.value().imagesAtPoint(userPoint);
    if (hits.empty())
        return false;
    const MyPDFImageRef &image = edit.value().scan().images[size_t(hits.front())];
    // The old state is dropped only here, after the checks above, so a miss or an error leaves an
    // edit that was already open as it was.
    m_state = PDFEditVariables();
    m_state.kind = PDFEditVariables::Kind::Image;
    m_state.pageIndex = page;
    m_state.tempPageData = bytes.value();
    // The index is a position in the scan of these very page bytes, so it holds only together with
    // tempPageData, which finishImage opens again.
    m_state.imageIndex = hits.front();
    m_state.imageCtm = image.ctm;
    m_state.image = decodeImageObject(image.imageObject);
    m_state.bound = m_state.originalBound = layout.userSpaceToNote(page).mapRect(image.bound);
    return true;
}

pdf::Result<bool> PDFEditSession::openParagraphAt(const pdf::Document &document, const pdf::NoteLayout &layout,
                                                  const QPointF &notePoint)
{
    const int page = layout.pageAt(notePoint);
    if (page < 0)
        return false;
    pdf::Result<QByteArray> bytes = document.singlePageBytes(page);
    if (!bytes)
        return bytes.error();
    const std::optional<PageParagraph> paragraph = paragraphAtPoint(bytes.value(), layout.noteToPage(page).map(notePoint));
    if (!paragraph)
        return false;
    const QRectF noteRect = layout.pageToNote(page).mapRect(paragraph->bounds);
    // The paragraph's bounds are in page space but the cut needs user space, so the box goes by
    // way of note space, where it is also kept as the bound.
    const QRectF userRect = layout.noteToUserSpace(page).mapRect(noteRect);
    pdf::Result<ParagraphCut> cut = cutParagraphOfPage(document, page, userRect, *m_fonts, paragraph->text);
    if (!cut)
        return cut.error();
    m_state = PDFEditVariables();
    m_state.kind = PDFEditVariables::Kind::Text;
    m_state.pageIndex = page;
    m_state.bound = noteRect;
    m_state.contents = paragraph->text;
    m_state.paragraph = paragraph;
    m_state.cut = cut.value();
    m_state.tempPageData = bytes.value();
    return true;
}

void PDFEditSession::setBound(const QRectF &bound, double rotationAngle)
{
    if (bound == m_state.bound && rotationAngle == m_state.rotationAngle)
        return;
    m_state.bound = bound;
    m_state.rotationAngle = rotationAngle;
    // Nothing clears this flag while the edit is open, so a box dragged away and then put back
    // still counts as changed.
    m_state.boundChanged = true;
}

void PDFEditSession::replaceImage(const QImage &picture)
{
    if (!isImageOpen() || picture.isNull())
        return;
    m_state.replacement = picture;
    m_state.image = picture;
    // The box has not moved, but finishImage takes an unset flag to mean there is nothing to
    // write, and the new picture would be dropped.
    m_state.boundChanged = true;
}

Qt::Alignment PDFEditSession::textAlignment() const
{
    if (m_state.restyledAlignment)
        return *m_state.restyledAlignment;
    return alignmentOf(m_state.paragraph ? m_state.paragraph->alignment : ParagraphAlignment::Left);
}

pdf::Result<FinishedEdit> PDFEditSession::finishText(const QString &text, const pdf::NoteLayout &layout)
{
    FinishedEdit finished;
    // Copied first, because close() resets the page index along with the rest of m_state.
    finished.pageIndex = m_state.pageIndex;
    if (!isTextOpen() || !m_state.cut) {
        close();
        return finished;
    }
    if (text == m_state.contents && !m_state.boundChanged) {
        close();
        return finished;
    }
    const QRectF displayed = layout.noteToPage(m_state.pageIndex).mapRect(m_state.bound);
    pdf::Result<QByteArray> page = writeParagraph(*m_state.cut, text, displayed, textAlignment(), m_state.restyle,
                                                  LinePitch{m_state.lineHeight});
    // Returning before close() keeps the paragraph open, so the caller can try again with other
    // text.
    if (!page)
        return page.error();
    finished.changed = true;
    finished.page = page.value();
    close();
    return finished;
}

pdf::Result<FinishedEdit> PDFEditSession::finishImage(const pdf::NoteLayout &layout, bool deleteImage)
{
    FinishedEdit finished;
    finished.pageIndex = m_state.pageIndex;
    // A deletion goes ahead even when the box was never touched.
    if (!isImageOpen() || (!deleteImage && !m_state.boundChanged)) {
        close();
        return finished;
    }
    pdf::Result<OnePageEdit> edit = OnePageEdit::open(m_state.tempPageData);
    if (!edit)
        return edit.error();
    const int index = m_state.imageIndex;
    pdf::Result<void> done;
    if (deleteImage) {
        done = edit.value().removeImage(index);
    } else {
        if (m_state.replacement)
            done = edit.value().replaceImage(index, *m_state.replacement);
        // The box's move, resize and turn in note space, carried into the page's user space and put
        // after the image's own matrix: a mirrored or turned image stays so.
        const QTransform toUser = layout.noteToUserSpace(m_state.pageIndex);
        const QRectF from = m_state.originalBound, to = m_state.bound;
        // QTransform puts each new step in front of the earlier ones, so a point meets these calls
        // from last to first: centre to the origin, scale, turn, then out to the new centre.
        // Turning before scaling would skew the image.
        QTransform change;
        change.translate(to.center().x(), to.center().y());
        change.rotate(m_state.rotationAngle);
        // A box widened from 100 to 200 at the same height scales by 2 and 1. A side of zero
        // length keeps the factor 1 instead of dividing by zero.
        change.scale(from.width() > 0 ? to.width() / from.width() : 1, from.height() > 0 ? to.height() / from.height() : 1);
        change.translate(-from.center().x(), -from.center().y());
        // Qt applies products from left to right: unit square to user space, back to note space,
        // the change, and to user space again. With the box unmoved and no turn, the change is the
        // identity and the image's own matrix comes out.
        const QTransform placement = m_state.imageCtm * toUser.inverted() * change * toUser;
        // The move is made only if the replacement, where there is one, went through, so its error
        // is not overwritten.
        if (done)
            done = edit.value().moveImage(index, placement);
    }
    if (!done)
        return done.error();
    pdf::Result<QByteArray> page = edit.value().toBytes();
    if (!page)
        return page.error();
    finished.changed = true;
    finished.page = page.value();
    close();
    return finished;
}

}  // namespace pdfcontent
