#include "platform/pdf/PageRenderer.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QColor>

#include <cmath>
#include <mutex>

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

}  // namespace

struct PageRenderer::Impl {
    std::unique_ptr<Poppler::Document> document;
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
    impl->document = Poppler::Document::loadFromData(bytes);
    if (!impl->document)
        return Error{Error::Code::Damaged, QStringLiteral("The document could not be read.")};
    if (impl->document->isLocked())
        return Error{Error::Code::Encrypted, QStringLiteral("The document is protected by a password.")};
    impl->document->setRenderHint(Poppler::Document::Antialiasing);
    impl->document->setRenderHint(Poppler::Document::TextAntialiasing);
    impl->document->setRenderHint(Poppler::Document::HideAnnotations);
    return PageRenderer(std::move(impl));
}

int PageRenderer::pageCount() const
{
    return m_impl->document->numPages();
}

Result<QImage> PageRenderer::render(int index, double scale) const
{
    if (!(std::isfinite(scale) && scale > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The scale must be positive.")};
    if (index < 0 || index >= pageCount())
        return Error{Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index)};
    const std::unique_ptr<Poppler::Page> page = m_impl->document->page(index);
    if (!page)
        return Error{Error::Code::Damaged, QStringLiteral("Page %1 could not be read.").arg(index)};

    const QSizeF pixels = page->pageSizeF() * scale;
    if (!(pixels.width() <= kMaximumSide && pixels.height() <= kMaximumSide &&
          pixels.width() * pixels.height() <= double(kMaximumPixels)))
        return Error{Error::Code::InvalidArgument,
                     QStringLiteral("The picture of page %1 would be too large.").arg(index)};

    QImage image = page->renderToImage(72.0 * scale, 72.0 * scale);
    if (image.isNull())
        return Error{Error::Code::RenderFailed, QStringLiteral("Page %1 could not be drawn.").arg(index)};
    image.setDevicePixelRatio(scale);
    return image;
}

}  // namespace pdf
