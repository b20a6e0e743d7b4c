/*
 * Reads a PDF held in memory into words and pictures, page by page. readPdfContent takes page
 * sizes and words with their fonts from poppler, then readImages goes over the same bytes with
 * qpdf to find the pictures. The two results are joined by page index, so both keep an entry for a
 * page that gave nothing. A document that cannot be opened, is locked or is too long ends with an
 * error text, while trouble with pictures only leaves pictures out.
 */
#include "pdfcontent/conversion/docx/PageContent.h"

#include "pdfcontent/engine/OnePageEdit.h"
#include "pdfcontent/engine/PageContentScan.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <memory>

namespace pdfdocx {

namespace {

QString fromPoppler(const poppler::ustring &text)
{
    // A byte_array is a plain vector of char, so its length is passed instead of relying on a
    // terminating zero.
    const poppler::byte_array utf8 = text.to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

bool containsAny(const QString &text, std::initializer_list<const char *> parts)
{
    for (const char *part : parts) {
        if (text.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A JPEG picture's own bytes, which Word documents hold as they are; empty for any other encoding.
QByteArray jpegBytes(QPDFObjectHandle image)
{
    // The filter may be a name or an array, and an array of one means the same as the name. In a
    // longer chain, such as Flate over DCT, the raw bytes are not yet a JPEG, so it counts as
    // another encoding.
    QPDFObjectHandle filter = image.getDict().getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (!filter.isNameAndEquals("/DCTDecode"))
        return {};
    std::shared_ptr<Buffer> raw = image.getRawStreamData();
    if (!raw || raw->getSize() > size_t(kMaximumImageBytes))
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(raw->getBuffer()), qsizetype(raw->getSize()));
    // Data without the JPEG start marker is given up here, and readImages decodes the picture
    // instead.
    return bytes.startsWith("\xFF\xD8") ? bytes : QByteArray();
}

// Where each page's pictures are drawn, page by page; a page that cannot be scanned has none.
std::vector<std::vector<PageImage>> readImages(const QByteArray &pdf, const std::vector<QSizeF> &sizes)
{
    // Sized before the try, so that there is one entry per page whatever fails later;
    // readPdfContent indexes the result by page.
    std::vector<std::vector<PageImage>> images(sizes.size());
    try {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        const auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        // Bounded by both counts, since poppler and qpdf may not find the same number of pages in
        // a damaged file.
        for (size_t index = 0; index < pages.size() && index < sizes.size(); ++index) {
            QPDFObjectHandle page = pages[index].getObjectHandle();
            auto scan = pdfcontent::scanPageContent(qpdf, page);
            if (!scan.ok())
                continue;
            // The box may name its corners in either order, hence normalized. Without an array of
            // four the page is taken to start at 0, 0 with the size poppler gave.
            const QRectF media = [&] {
                QPDFObjectHandle box = page.getKey("/MediaBox");
                if (box.isArray() && box.getArrayNItems() == 4)
                    return QRectF(QPointF(box.getArrayItem(0).getNumericValue(), box.getArrayItem(1).getNumericValue()),
                                  QPointF(box.getArrayItem(2).getNumericValue(), box.getArrayItem(3).getNumericValue()))
                        .normalized();
                return QRectF(QPointF(0, 0), sizes[index]);
            }();
            for (const auto &drawn : scan.value().images) {
                // Only pictures that were kept count towards the limit, not the tiny or
                // undecodable ones skipped below.
                if (int(images[index].size()) >= kMaximumImagesPerPage)
                    break;
                if (drawn.bound.width() < 2 || drawn.bound.height() < 2)
                    continue;
                PageImage picture;
                picture.jpeg = jpegBytes(drawn.imageObject);
                if (picture.jpeg.isEmpty())
                    picture.image = pdfcontent::decodeImageObject(drawn.imageObject);
                if (picture.jpeg.isEmpty() && picture.image.isNull())
                    continue;
                // Page space has y upwards from the media box's corner; words have it downwards from the top.
                const QRectF box(drawn.bound.x() - media.x(), media.bottom() - drawn.bound.bottom(), drawn.bound.width(),
                                 drawn.bound.height());
                // With a media box of 0 0 612 792, a picture reaching from y 100 to 300 gets its
                // top at 792 - 300 = 492 and keeps its height of 200.
                picture.box = box;
                images[index].push_back(std::move(picture));
            }
        }
    } catch (const std::exception &) {
        // Pictures are a bonus over the words: a document qpdf cannot read converts without them.
    }
    return images;
}

}  // namespace

// Works from the name alone. ABCDEF+Arial-BoldMT loses its seven-character subset prefix, is bold
// because the rest contains "bold", and is cut at the last hyphen or comma to the family Arial. A
// separator in first place does not cut, as nothing would be left.
FontStyle fontStyleFromName(const QString &fontName)
{
    QString name = fontName;
    if (name.size() > 7 && name.at(6) == u'+')
        name = name.mid(7);
    FontStyle style;
    style.bold = containsAny(name, {"bold", "black", "heavy", "semibold", "demi"});
    style.italic = containsAny(name, {"italic", "oblique"});
    const qsizetype cut = std::max(name.lastIndexOf(u'-'), name.lastIndexOf(u','));
    style.family = cut > 0 ? name.left(cut) : name;
    if (style.family.isEmpty())
        style.family = QStringLiteral("Liberation Serif");
    return style;
}

// An error text in the result means the reading did not complete; after a cancel the pages read so
// far are still in it. The cancel flag may be null. It is looked at before each page's words, not
// during the picture pass.
PdfReading readPdfContent(const QByteArray &pdf, const std::atomic<bool> *cancel)
{
    PdfReading reading;
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document) {
        reading.error = QStringLiteral("This is not PDF document.");
        return reading;
    }
    if (document->is_locked()) {
        reading.error = QStringLiteral("The PDF is protected by a password.");
        return reading;
    }
    const int pageCount = document->pages();
    if (pageCount > kMaximumPages) {
        // The number is written out in the text, so it has to be kept in step with kMaximumPages.
        reading.error = QStringLiteral("This PDF is more than 100 pages and is too big to convert.");
        return reading;
    }
    std::vector<QSizeF> sizes;
    for (int index = 0; index < pageCount; ++index) {
        if (cancel && cancel->load()) {
            reading.error = QStringLiteral("The conversion was cancelled.");
            return reading;
        }
        std::unique_ptr<poppler::page> page(document->create_page(index));
        PageContent content;
        // A page poppler cannot create still goes into both lists, empty, so that the later pages
        // keep their index.
        if (page) {
            const poppler::rectf rect = page->page_rect();
            content.size = QSizeF(rect.width(), rect.height());
            for (const poppler::text_box &box : page->text_list(poppler::page::text_list_include_font)) {
                const poppler::rectf b = box.bbox();
                PageWord word;
                word.box = QRectF(b.x(), b.y(), b.width(), b.height());
                word.text = fromPoppler(box.text());
                if (word.text.trimmed().isEmpty())
                    continue;
                const FontStyle style = fontStyleFromName(QString::fromStdString(box.get_font_name()));
                word.family = style.family;
                word.bold = style.bold;
                word.italic = style.italic;
                // Where no font size is reported, the height of the word's box stands in for it.
                word.size = box.get_font_size() > 0 ? box.get_font_size() : b.height();
                word.spaceAfter = box.has_space_after();
                content.words.push_back(std::move(word));
            }
        }
        sizes.push_back(content.size);
        reading.pages.push_back(std::move(content));
    }
    // sizes grew together with the pages, so the result has exactly one entry for each of them.
    auto images = readImages(pdf, sizes);
    for (size_t index = 0; index < reading.pages.size(); ++index)
        reading.pages[index].images = std::move(images[index]);
    return reading;
}

}  // namespace pdfdocx
