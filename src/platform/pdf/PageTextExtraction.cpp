#include "platform/pdf/PageTextExtraction.h"

#include "platform/pdf/PopplerSetup_p.h"

#include <poppler/qt6/poppler-qt6.h>

#include <memory>

namespace pdf {

namespace {

Result<std::unique_ptr<Poppler::Document>> openPoppler(const QByteArray &pdfBytes)
{
    preparePoppler();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdfBytes);
    if (!document)
        return Error{Error::Code::Damaged, QStringLiteral("The PDF is damaged: its text cannot be read.")};
    if (document->isLocked())
        return Error{Error::Code::Encrypted, QStringLiteral("The PDF needs a password.")};
    return document;
}

void appendSeparator(ExtractedPageText &page, QChar separator, CharacterBoxes boxes)
{
    page.text.append(separator);
    if (boxes == CharacterBoxes::Include) {
        const QRectF before = page.characterBoxes.empty() ? QRectF() : page.characterBoxes.back();
        page.characterBoxes.push_back(QRectF(before.topRight(), QSizeF(0, before.height())));
    }
}

ExtractedPageText pageText(const Poppler::Page *page, CharacterBoxes boxes)
{
    ExtractedPageText result;
    if (!page) {
        result.readable = false;
        return result;
    }
    if (boxes == CharacterBoxes::Omit) {
        // Poppler's own text of the page: the same words and line breaks as its word list gives below,
        // without making an object per word. Asked for inside a rectangle wider than any page: the
        // whole page's text (a null rectangle) is clipped to the page as it stands unturned, which on a
        // page turned a quarter leaves out the lines beyond its turned height.
        constexpr double kBeyondAnyPage = 1e6;
        result.text = page->text(QRectF(-kBeyondAnyPage, -kBeyondAnyPage, 2 * kBeyondAnyPage, 2 * kBeyondAnyPage));
        if (!result.text.isEmpty() && !result.text.endsWith(QLatin1Char('\n')))
            result.text.append(QLatin1Char('\n'));
        return result;
    }
    const std::vector<std::unique_ptr<Poppler::TextBox>> words = page->textList();
    for (const auto &word : words) {
        const QString text = word->text();
        result.text.append(text);
        if (boxes == CharacterBoxes::Include) {
            // A ligature may give more units than poppler has character boxes: the rest share the last.
            QRectF last = word->boundingBox();
            for (int i = 0; i < text.size(); ++i) {
                const QRectF box = word->charBoundingBox(i);
                if (!box.isNull())
                    last = box;
                result.characterBoxes.push_back(last);
            }
        }
        if (!word->nextWord())
            appendSeparator(result, QLatin1Char('\n'), boxes);
        else if (word->hasSpaceAfter())
            appendSeparator(result, QLatin1Char(' '), boxes);
    }
    return result;
}

}  // namespace

Result<std::vector<ExtractedPageText>> extractPageTexts(const QByteArray &pdfBytes, CharacterBoxes boxes,
                                                        const std::atomic<bool> *cancel)
{
    std::vector<ExtractedPageText> pages;
    Result<void> read = readPageTexts(pdfBytes, boxes, [&](int, ExtractedPageText text) {
        pages.push_back(std::move(text));
        return true;
    }, cancel);
    if (!read)
        return read.error();
    return pages;
}

Result<void> readPageTexts(const QByteArray &pdfBytes, CharacterBoxes boxes,
                           const std::function<bool(int pageIndex, ExtractedPageText text)> &page,
                           const std::atomic<bool> *cancel)
{
    auto opened = openPoppler(pdfBytes);
    if (!opened)
        return opened.error();
    const std::unique_ptr<Poppler::Document> &document = opened.value();
    const int count = document->numPages();
    for (int i = 0; i < count; ++i) {
        if (cancel && cancel->load())
            return Error{Error::Code::Cancelled, QStringLiteral("Reading the page text was cancelled.")};
        const std::unique_ptr<Poppler::Page> read = document->page(i);
        if (!page(i, pageText(read.get(), boxes)))
            break;
    }
    return {};
}

Result<ExtractedPageText> extractPageText(const QByteArray &pdfBytes, int pageIndex)
{
    auto opened = openPoppler(pdfBytes);
    if (!opened)
        return opened.error();
    const std::unique_ptr<Poppler::Document> &document = opened.value();
    if (pageIndex < 0 || pageIndex >= document->numPages())
        return Error{Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(pageIndex + 1)};
    const std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    return pageText(page.get(), CharacterBoxes::Include);
}

}  // namespace pdf
