/*
 * Maps strip positions to cover and paper choices, makes the PDF pages for colours and pictures,
 * and keeps the state of the chooser until a button ends it. A choice passes through chooseCover
 * or chooseNoteBack, which check that the bytes open as a PDF with a page, store them and send a
 * preview to the delegate. The buttons then apply or withdraw what was previewed, depending on the
 * side shown. Selecting a strip item and choosing its content are separate calls, so a selection
 * can be reverted when no content follows.
 */
#include "pages/CoverChooser.h"

#include "platform/pdf/DefaultPageSize.h"
#include "platform/pdf/Document.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace pages {

namespace {

constexpr double kBandWidth = 40;
constexpr QSizeF kMadePageSize(pdf::kDefaultPageWidth, pdf::kDefaultPageHeight);

}  // namespace

int coverStripItemCount(int firstCount, int secondCount)
{
    // The first list starts in column 1 and the second in column 2, hence the + 1 and + 2. With 5
    // and 3 templates there are 2 x max(6, 5) = 12 items; with none there are still 4.
    return 2 * std::max(std::max(firstCount, 0) + 1, std::max(secondCount, 0) + 2);
}

CoverStripItem coverStripItem(int item, int firstCount, int secondCount)
{
    using Kind = CoverStripItem::Kind;
    if (item < 0 || item >= coverStripItemCount(firstCount, secondCount))
        return {};
    switch (item) {
    case 0:
        return {Kind::Plain, true, -1};
    case 1:
        return {Kind::OwnPicture, true, -1};
    case 3:
        return {Kind::OwnColour, true, -1};
    default:
        break;
    }
    // With 5 and 3 templates, item 10 is column 5 on top, the first list's index 4; item 9 is
    // column 4 below, the second list's index 2; item 11 is past the second list and stands for
    // nothing.
    const int column = item / 2;
    if (item % 2 == 0 && column >= 1 && column <= firstCount)
        return {Kind::Template, true, column - 1};
    if (item % 2 == 1 && column >= 2 && column <= secondCount + 1)
        return {Kind::Template, false, column - 2};
    return {};
}

CoverStrap coverStrap(const QSizeF &displayedSize)
{
    const double h = displayedSize.height();
    return {QRectF(0, 0, kBandWidth, h), QRectF(displayedSize.width() * 4 / 5, 0, kBandWidth, h)};
}

pdf::Result<void> addStrap(pdf::Document &document, const QColor &strapColor)
{
    // The geometry is read before anything is added, so a document without pages is refused
    // unchanged.
    pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(0);
    if (!geometry)
        return geometry.error();
    const CoverStrap bands = coverStrap(geometry.value().displayedMediaSize());
    pdf::Annotation spine;
    spine.subtype = QStringLiteral("Square");
    spine.rect = bands.spine;
    spine.color = QColor(0, 0, 0, 51);
    spine.interiorColor = spine.color;
    if (pdf::Result<void> added = document.addAnnotation(0, spine); !added)
        return added;
    pdf::Annotation strap;
    strap.subtype = QStringLiteral("Square");
    strap.rect = bands.strap;
    strap.color = strapColor;
    strap.interiorColor = strapColor;
    // If this second addition fails, the spine is already in the document, so a caller must drop
    // the document on an error, as the callers here do.
    return document.addAnnotation(0, strap);
}

pdf::Result<QByteArray> plainColourPage(const QColor &colour, bool strap, const QColor &strapColor)
{
    QByteArray bytes;
    {
        // The block matters: the painter, the writer and the buffer are destroyed in that order at
        // its end, and the PDF in `bytes` is complete only then.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so the page size in points serves as
        // the fill rectangle; with zero margins its origin is the page's corner.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(kMadePageSize, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRectF(QPointF(0, 0), kMadePageSize), colour);
    }
    if (!strap)
        return bytes;
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    if (!document)
        return document.error();
    if (pdf::Result<void> strapped = addStrap(document.value(), strapColor); !strapped)
        return strapped.error();
    return document.value().toBytes();
}

pdf::Result<QByteArray> picturePage(const QImage &picture)
{
    if (picture.isNull())
        return pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The picture is empty.")};
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(kMadePageSize, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const QRectF page(QPointF(0, 0), kMadePageSize);
        // A square picture of 1000 x 1000 becomes 792 x 792 on the 612 x 792 page and is drawn
        // from x = -90, so 90 points on either side fall to the clip.
        const QSizeF filled = QSizeF(picture.size()).scaled(kMadePageSize, Qt::KeepAspectRatioByExpanding);
        painter.setClipRect(page);
        painter.drawImage(QRectF(QPointF((page.width() - filled.width()) / 2, (page.height() - filled.height()) / 2),
                                 filled),
                          picture);
    }
    return bytes;
}

CoverChooser::CoverChooser(CoverChooserDelegate *delegate, int storedCoverIndex)
    : m_delegate(delegate), m_coverSelected(storedCoverIndex)
{
}

int CoverChooser::selectedItem(CoverStrip strip) const
{
    return strip == CoverStrip::Covers ? m_coverSelected : m_noteBackSelected;
}

int &CoverChooser::selection(CoverStrip strip)
{
    return strip == CoverStrip::Covers ? m_coverSelected : m_noteBackSelected;
}

QList<int> CoverChooser::select(CoverStrip strip, int item)
{
    int &selected = selection(strip);
    // Kept even when the same item is tapped again, so that a revert then changes nothing. From
    // item 2, a tap on 6 returns {6, 2}.
    m_previousSelected = selected;
    if (item == selected)
        return {item};
    selected = item;
    return {item, m_previousSelected};
}

QList<int> CoverChooser::revertSelection()
{
    // Both strips share one previous selection, so a revert must come while the side of the last
    // select call is still shown.
    int &selected = selection(m_isCovering ? CoverStrip::Covers : CoverStrip::Papers);
    const int former = selected;
    selected = m_previousSelected;
    return former == selected ? QList<int>{selected} : QList<int>{former, selected};
}

bool CoverChooser::chooseCover(const QByteArray &pdfBytes, bool strap)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(pdfBytes);
    // The document is opened even when no strap is wanted, because this is also the check that the
    // bytes are usable.
    if (!document || document.value().pageCount() < 1)
        return false;
    QByteArray cover = pdfBytes;
    if (strap) {
        if (!addStrap(document.value(), m_strapColor))
            return false;
        pdf::Result<QByteArray> bytes = document.value().toBytes();
        if (!bytes)
            return false;
        cover = bytes.value();
    }
    // Assigned only after each step has succeeded, so a failure leaves the former cover and its
    // preview as they were. Without a strap the given bytes are kept as they are, not written
    // anew.
    m_pdfCover = cover;
    showCoverPreview();
    return true;
}

bool CoverChooser::chooseNoteBack(const QByteArray &pdfBytes)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(pdfBytes);
    if (!document || document.value().pageCount() < 1)
        return false;
    m_pdfNoteBack = pdfBytes;
    showNoteBackPreview();
    return true;
}

void CoverChooser::coverColorPicked(const QColor &colour)
{
    // The page comes with its strap already, so chooseCover is told to add none; otherwise the
    // cover would get two. If the page cannot be made, the former choice stays.
    if (pdf::Result<QByteArray> page = plainColourPage(colour, true, m_strapColor))
        chooseCover(page.value(), false);
}

void CoverChooser::noteBackColorPicked(const QColor &colour)
{
    if (pdf::Result<QByteArray> page = plainColourPage(colour, false, {}))
        chooseNoteBack(page.value());
}

QColor CoverChooser::swatchColor(int swatch) const
{
    switch (swatch) {
    case 0:
        return Qt::transparent;
    case 1:
        return Qt::black;
    case 2:
        return Qt::red;
    case 3:
        return Qt::green;
    default:
        return m_rainbowColor;
    }
}

void CoverChooser::itemColorClicked(int swatch)
{
    // Indexes such as -1 or 7 become 4, which keeps m_selectedSwatch inside the row.
    m_selectedSwatch = swatch >= 0 && swatch < kSwatchCount ? swatch : kSwatchCount - 1;
    m_strapColor = swatchColor(m_selectedSwatch);
}

void CoverChooser::rainbowClicked(bool forPaperRow)
{
    // Remembered until the palette reports a colour, since rainbowColorPicked is not told which
    // row it was opened for.
    m_isSelectingStrapRainbow = !forPaperRow;
}

void CoverChooser::rainbowColorPicked(const QColor &colour)
{
    if (!m_isSelectingStrapRainbow) {
        m_rainbowPaperColor = colour;
        paperColorClicked(kSwatchCount - 1);
        return;
    }
    // Stored before the swatch is selected, because itemColorClicked reads the strap colour back
    // from it.
    m_rainbowColor = colour;
    itemColorClicked(kSwatchCount - 1);
}

QColor CoverChooser::paperSwatchColor(int swatch) const
{
    // The last swatch must not go through swatchColor, which would return the strap's free colour
    // instead of the paper's.
    return swatch >= 0 && swatch < kSwatchCount - 1 ? swatchColor(swatch) : m_rainbowPaperColor;
}

void CoverChooser::paperColorClicked(int swatch)
{
    m_selectedPaperSwatch = swatch >= 0 && swatch < kSwatchCount ? swatch : kSwatchCount - 1;
    m_paperColor = paperSwatchColor(m_selectedPaperSwatch);
}

void CoverChooser::showCoverPreview()
{
    if (!m_pdfCover || !m_delegate)
        return;
    // Set only when a delegate receives the preview; the paper's flag below is set without one
    // too.
    m_tempCoverChanged = true;
    m_delegate->setCoverPreview(m_pdfCover);
}

void CoverChooser::showNoteBackPreview()
{
    if (!m_pdfNoteBack)
        return;
    m_tempNoteBackChanged = true;
    if (m_delegate)
        m_delegate->previewNoteBack(*m_pdfNoteBack, false);
}

void CoverChooser::applyToCurrentPage()
{
    if (!m_delegate)
        return;
    m_delegate->setCoverPreview(std::nullopt);
    // Without a chosen paper the press only clears the cover preview and leaves the panel open.
    // With one, the paper is applied even if the cover side is shown.
    if (!m_pdfNoteBack || (m_isCovering && !m_tempNoteBackChanged))
        return;
    m_delegate->applyNoteBack(*m_pdfNoteBack, false);
    m_delegate->closeCoverPanel(true);
}

void CoverChooser::applyAll()
{
    if (!m_delegate)
        return;
    m_delegate->setCoverPreview(std::nullopt);
    if (m_isCovering) {
        if (!m_pdfCover)
            return;
        // The strip item is stored along with the bytes; given back to the constructor as
        // storedCoverIndex, it selects the same position again.
        m_delegate->storeCover(*m_pdfCover, m_coverSelected);
        // A paper previewed on the other side was not what this press applies: the pages go back.
        if (m_tempNoteBackChanged)
            m_delegate->cancelNoteBackPreview();
        m_delegate->closeCoverPanel(false);
        return;
    }
    // As on the cover side, with nothing chosen the panel stays open.
    if (!m_pdfNoteBack)
        return;
    m_delegate->applyNoteBack(*m_pdfNoteBack, true);
    m_delegate->closeCoverPanel(true);
}

void CoverChooser::cancel()
{
    if (!m_delegate)
        return;
    m_delegate->setCoverPreview(std::nullopt);
    // The pause is asked for only when the pages change back; a cover preview alone closes at
    // once.
    if (m_tempNoteBackChanged) {
        m_delegate->cancelNoteBackPreview();
        m_delegate->closeCoverPanel(true);
    } else {
        m_delegate->closeCoverPanel(false);
    }
}

}  // namespace pages
