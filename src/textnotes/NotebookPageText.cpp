/*
 * Lays a note's text out once, without a view, and then draws page rectangles of it as PDFs. The
 * constructor fills the parameters, the cell frames and the paragraph snapshot, and pageDrawing
 * only reads them. The two halves meet by record name: a snapshot paragraph finds its frame under
 * that key.
 */
#include "textnotes/NotebookPageText.h"

#include "persistence/entities/Note.h"
#include "textnotes/HeadlessTextLayout.h"
#include "textnotes/ParagraphCellItem.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace textnotes {

NotebookPageText::NotebookPageText(const persistence::Note &note, double width)
{
    HeadlessTextLayout text;
    HeadlessTextLayout::Layout layout = text.layOut(note, width);
    m_param = layout.param;
    m_frames = std::move(layout.frames);
    if (note.managedObjectContext())
        m_snapshot = snapshotOfParagraphs(note.allParagraphs());
}

QByteArray NotebookPageText::pageDrawing(const QRectF &pageRect) const
{
    if (!(pageRect.width() > 0 && pageRect.height() > 0))
        return {};
    QList<int> onPage;
    for (int i = 0; i < m_snapshot.main().size(); ++i) {
        // A paragraph with no frame under its record name gets a null rectangle, which the next
        // test drops.
        const QRectF cell = m_frames.cellFrames.value(m_snapshot.main()[i]->recordName().value_or(QString()));
        if (!cell.isEmpty() && cell.intersects(pageRect))
            onPage.append(i);
    }
    if (onPage.isEmpty())
        return {};

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer, which completes the PDF in the
        // buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);  // one unit a point, as the text is laid out
        writer.setPageSize(QPageSize(pageRect.size(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.setClipRect(QRectF(QPointF(0, 0), pageRect.size()));
        // Maps note space to the page: for a rectangle starting at y 792, a cell at y 800 lands at
        // 8.
        painter.translate(-pageRect.topLeft());
        for (const int item : onPage) {
            const auto &paragraph = m_snapshot.main()[item];
            ParagraphCellItem cell(paragraph, m_param.mainFont, m_param.cvToggleLeftInset);
            cell.setFrame(m_frames.cellFrames.value(paragraph->recordName().value_or(QString())));
            cell.setMarker(listMarker(m_snapshot, item));
            painter.save();
            // The cell is in no scene, so nothing else applies its position.
            painter.translate(cell.pos());
            cell.paint(&painter, nullptr, nullptr);
            painter.restore();
        }
    }
    return bytes;
}

}  // namespace textnotes
