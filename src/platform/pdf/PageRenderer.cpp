#include "platform/pdf/PageRenderer.h"

#include "platform/pdf/Document.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QColor>

#include <cmath>
#include <mutex>
#include <optional>

namespace pdf {

namespace {

void discardPopplerMessage(const QString &, const QVariant &)
{
}

// Poppler reports recoverable damage on stderr by default; the caller learns of real failures from
// the results instead.
void silencePoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction(discardPopplerMessage, QVariant()); });
}

std::unique_ptr<Poppler::Document> loadDocument(const QByteArray &bytes)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (document && !document->isLocked()) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        document->setRenderHint(Poppler::Document::HideAnnotations);
    }
    return document;
}

// The page drawn into a picture at the scale, once its size is known to be allowed.
Result<QImage> renderPage(const Poppler::Page &page, int index, double scale)
{
    const QSizeF pixels = page.pageSizeF() * scale;
    if (!(pixels.width() <= PageRenderer::kMaximumSide && pixels.height() <= PageRenderer::kMaximumSide &&
          pixels.width() * pixels.height() <= double(PageRenderer::kMaximumPixels)))
        return Error{Error::Code::InvalidArgument,
                     QStringLiteral("The picture of page %1 would be too large.").arg(index)};

    QImage image = page.renderToImage(72.0 * scale, 72.0 * scale);
    if (image.isNull())
        return Error{Error::Code::RenderFailed, QStringLiteral("Page %1 could not be drawn.").arg(index)};
    image.setDevicePixelRatio(scale);
    return image;
}

}  // namespace

struct PageRenderer::Impl {
    QByteArray bytes;
    std::unique_ptr<Poppler::Document> document;
    // The same bytes read by qpdf, loaded at the first picture of a media box.
    std::optional<Document> structure;

    // A one-page document whose page is the media box of page index, drawn upright.
    Result<std::unique_ptr<Poppler::Document>> mediaBoxDocument(int index)
    {
        if (!structure) {
            Result<Document> read = Document::fromBytes(bytes);
            if (!read)
                return read.error();
            structure.emplace(std::move(read).value());
        }
        const Result<PageGeometry> geometry = structure->pageGeometry(index);
        if (!geometry)
            return geometry.error();
        Document single = Document::createEmpty();
        const Result<void> appended =
            single.appendRedrawnPage(*structure, index, geometry.value().displayedMediaSize());
        if (!appended)
            return appended.error();
        const Result<QByteArray> singleBytes = single.toBytes();
        if (!singleBytes)
            return singleBytes.error();
        std::unique_ptr<Poppler::Document> drawn = loadDocument(singleBytes.value());
        if (!drawn || drawn->isLocked())
            return Error{Error::Code::RenderFailed,
                         QStringLiteral("The media box of page %1 could not be drawn.").arg(index)};
        return drawn;
    }
};

PageRenderer::PageRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}
PageRenderer::PageRenderer(PageRenderer &&other) noexcept = default;
PageRenderer &PageRenderer::operator=(PageRenderer &&other) noexcept = default;
PageRenderer::~PageRenderer() = default;

Result<PageRenderer> PageRenderer::fromBytes(const QByteArray &bytes)
{
    silencePoppler();
    auto impl = std::make_unique<Impl>();
    impl->bytes = bytes;
    impl->document = loadDocument(bytes);
    if (!impl->document)
        return Error{Error::Code::Damaged, QStringLiteral("The document could not be read.")};
    if (impl->document->isLocked())
        return Error{Error::Code::Encrypted, QStringLiteral("The document is protected by a password.")};
    return PageRenderer(std::move(impl));
}

int PageRenderer::pageCount() const
{
    return m_impl->document->numPages();
}

Result<QImage> PageRenderer::render(int index, double scale, PageBox box) const
{
    if (!(std::isfinite(scale) && scale > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The scale must be positive.")};
    if (index < 0 || index >= pageCount())
        return Error{Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index)};
    if (box == PageBox::Media) {
        Result<std::unique_ptr<Poppler::Document>> single = m_impl->mediaBoxDocument(index);
        if (!single)
            return single.error();
        const std::unique_ptr<Poppler::Page> page = single.value()->page(0);
        if (!page)
            return Error{Error::Code::RenderFailed,
                         QStringLiteral("The media box of page %1 could not be drawn.").arg(index)};
        return renderPage(*page, index, scale);
    }
    const std::unique_ptr<Poppler::Page> page = m_impl->document->page(index);
    if (!page)
        return Error{Error::Code::Damaged, QStringLiteral("Page %1 could not be read.").arg(index)};
    return renderPage(*page, index, scale);
}

}  // namespace pdf
