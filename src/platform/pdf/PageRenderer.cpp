/*
 * Draws pages, or parts of them, into images and extracts their text with poppler, using qpdf's
 * reading of the same bytes where poppler's page cannot be used directly. Each request passes
 * through drawablePage, which hands out either a page of the loaded document or a one-page copy
 * that is kept for the next request. Drawing and text extraction then run under a deadline and a
 * cancel flag, which poppler polls through shouldAbort. The const methods change the kept copy,
 * the lazily read structure and poppler's hints without a lock, so one renderer must serve one
 * thread at a time.
 */
#include "platform/pdf/PageRenderer.h"

#include "platform/pdf/Document.h"
#include "platform/pdf/PopplerSetup_p.h"

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-qt6.h>

#include <QColor>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <optional>

namespace pdf {

namespace {

using Clock = std::chrono::steady_clock;

// Returns null when poppler cannot read the bytes. A locked document is returned as it is, without
// hints, so that the caller can tell protection from damage.
std::unique_ptr<Poppler::Document> loadDocument(const QByteArray &bytes)
{
    preparePoppler();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (document && !document->isLocked()) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        // Hides every annotation except widgets; form fields are hidden one by one (hideFormFields).
        document->setRenderHint(Poppler::Document::HideAnnotations);
    }
    return document;
}

// Poppler's hint to hide annotations leaves widget annotations drawn; marking each field hidden in
// the loaded document (memory only, never written) leaves them out of the picture.
void hideFormFields(Poppler::Page &page)
{
    for (const std::unique_ptr<Poppler::FormField> &field : page.formFields()) {
        if (field && field->isVisible())
            field->setVisible(false);
    }
}

// What the abort callback reads; lives on the rendering thread's stack for one picture.
struct AbortState {
    // After this moment the next poll ends the work; a budget of zero therefore ends it before it
    // starts.
    Clock::time_point deadline;
    const std::atomic<bool> *cancelled = nullptr;
    bool timedOut = false;
    bool wasCancelled = false;
};

// Poppler's callback for giving up. The outcome is kept in the state because poppler's own result
// does not say whether the budget or the caller ended the work.
bool shouldAbort(const QVariant &payload)
{
    // The state travels as an address inside the QVariant, so it must outlive the poppler call it
    // is passed to.
    auto *state = reinterpret_cast<AbortState *>(payload.value<quintptr>());
    // Cancellation is looked at first and wins when the deadline has passed as well. Relaxed order
    // is enough, as no other data is read on the strength of the flag.
    if (state->cancelled && state->cancelled->load(std::memory_order_relaxed))
        state->wasCancelled = true;
    else if (Clock::now() >= state->deadline)
        state->timedOut = true;
    return state->wasCancelled || state->timedOut;
}

// Compares in floating point, before anything is converted to int, so a huge scale cannot
// overflow; a NaN size fails the comparisons and is refused.
bool pictureAllowed(const QSizeF &pixels)
{
    return pixels.width() <= PageRenderer::kMaximumSide && pixels.height() <= PageRenderer::kMaximumSide &&
           pixels.width() * pixels.height() <= double(PageRenderer::kMaximumPixels);
}

Error abortError(const AbortState &state, int index)
{
    if (state.wasCancelled)
        return Error{Error::Code::Cancelled, QStringLiteral("Drawing page %1 was cancelled.").arg(index + 1)};
    return Error{Error::Code::TimedOut,
                 QStringLiteral("Page %1 took too long to draw and was given up.").arg(index + 1)};
}

Error tooLarge(int index)
{
    return Error{Error::Code::InvalidArgument,
                 QStringLiteral("The picture of page %1 would be too large.").arg(index + 1)};
}

// The whole picture's size in pixels, as poppler sizes it (each side rounded to the nearest pixel).
QSize wholePicture(const QSizeF &pixels)
{
    // A side of 892.92 pixels becomes 893, one of 892.4 becomes 892.
    return QSize(int(pixels.width() + 0.5), int(pixels.height() + 0.5));
}

// The page, or the part `region` of it (pixels of the whole picture), drawn into a picture at the
// scale once its size is known to be allowed.
Result<QImage> renderPage(Poppler::Document &document, Poppler::Page &page, int index, double scale,
                          const std::optional<QRect> &region, const RenderLimits &limits, Paper paper)
{
    // The page size is in points, so scale 1 means one pixel per point: 612 by 792 points at scale
    // 2 make 1224 by 1584 pixels, drawn at 144 dpi below.
    const QSizeF pixels = page.pageSizeF() * scale;
    QRect part(-1, -1, -1, -1);  // poppler's "the whole page"
    if (region) {
        // The whole page has a limit of its own here, since only a part of it is allocated; it
        // must hold before wholePicture converts the sides to int.
        if (!(pixels.width() <= PageRenderer::kMaximumRegionPageSide &&
              pixels.height() <= PageRenderer::kMaximumRegionPageSide))
            return tooLarge(index);
        // The part is clipped to the page, so the image may be smaller than asked for: 100 columns
        // from x = 1200 of a 1224-pixel-wide page leave 24.
        part = region->intersected(QRect(QPoint(0, 0), wholePicture(pixels)));
        if (part.isEmpty())
            return Error{Error::Code::InvalidArgument,
                         QStringLiteral("The region lies outside page %1.").arg(index + 1)};
        if (!pictureAllowed(QSizeF(part.size())))
            return tooLarge(index);
    } else if (!pictureAllowed(pixels)) {
        return tooLarge(index);
    }

    // The budget starts here; building a one-page copy in drawablePage is not counted in it.
    AbortState state{Clock::now() + limits.budget, limits.cancelled};
    // Polled once by hand, so that a request cancelled while it waited costs no drawing.
    if (shouldAbort(QVariant::fromValue(reinterpret_cast<quintptr>(&state))))
        return abortError(state, index);
    hideFormFields(page);
    // The hint stays with the document between pictures, so it is set both ways each time;
    // otherwise a transparent picture would affect the white one after it.
    document.setRenderHint(Poppler::Document::IgnorePaperColor, paper == Paper::Transparent);
    QImage image = page.renderToImage(72.0 * scale, 72.0 * scale, part.x(), part.y(), part.width(), part.height(),
                                      Poppler::Page::Rotate0, nullptr, nullptr, shouldAbort,
                                      QVariant::fromValue(reinterpret_cast<quintptr>(&state)));
    // The flags are read before the image, so an aborted drawing is reported as such whatever
    // image came back. Only a poll raises them: a drawing that ends late without another poll is
    // still returned.
    if (state.wasCancelled || state.timedOut)
        return abortError(state, index);
    if (image.isNull())
        return Error{Error::Code::RenderFailed, QStringLiteral("Page %1 could not be drawn.").arg(index + 1)};
    // Makes the image's logical size the page's size in points: 1224 pixels at scale 2 count as
    // 612.
    image.setDevicePixelRatio(scale);
    return image;
}

// A poppler page ready to draw, with the one-page document that holds it when it was drawn from a copy.
struct DrawablePage {
    // Shares ownership with the kept copy and is declared before the page, so the page is
    // destroyed while its document still exists.
    std::shared_ptr<Poppler::Document> single;
    Poppler::Document *document = nullptr;
    std::unique_ptr<Poppler::Page> page;
};

}  // namespace

// Holds up to two readings of the same bytes. At least one of them is present once fromBytes has
// succeeded, and while vouchedPageCount is set the poppler document is.
struct PageRenderer::Impl {
    QByteArray bytes;
    std::unique_ptr<Poppler::Document> document;  // null when poppler cannot read the file
    // The same bytes read by qpdf; empty when qpdf cannot read them.
    std::optional<Document> structure;
    // Set while qpdf has not read the bytes yet because the caller gave qpdf's page count and poppler
    // counted the same (fromBytes with a count); readStructure() reads them on first need.
    std::optional<int> vouchedPageCount;
    // The one-page copy drawn last, kept for the next picture of the same page and box (the tiles of a
    // page come one after another).
    struct SinglePage {
        int index;
        PageBox box;
        std::shared_ptr<Poppler::Document> document;
    };
    // Identified by page and box alone, which suffices because the bytes do not change after
    // opening.
    std::optional<SinglePage> lastSingle;

    // Qpdf's count goes first, vouched or read, and poppler's serves only when there is no
    // structure; document is not null in that case.
    int pageCount() const
    {
        if (vouchedPageCount)
            return *vouchedPageCount;
        return structure ? structure->pageCount() : document->numPages();
    }

    // When the counts differ, the same index may mean different pages to the two libraries, so
    // drawablePage then draws qpdf's copy. With no structure there is nothing to disagree with,
    // and poppler's page is used.
    bool countsAgree() const
    {
        return vouchedPageCount || !structure || (document && document->numPages() == structure->pageCount());
    }

    void readStructure()
    {
        if (!vouchedPageCount)
            return;
        // Cleared before reading, so the bytes are parsed at most once even if that fails;
        // pageCount then falls back to poppler's count.
        vouchedPageCount.reset();
        if (Result<Document> read = Document::fromBytes(bytes))
            structure.emplace(std::move(read).value());
    }

    // A one-page poppler document of page index as qpdf copies it: either its media box redrawn
    // upright, or the page itself.
    Result<std::unique_ptr<Poppler::Document>> singlePageDocument(int index, PageBox box)
    {
        readStructure();
        if (!structure)
            return Error{Error::Code::Damaged, QStringLiteral("The document's structure could not be read.")};
        Result<QByteArray> singleBytes = QByteArray();
        // The redrawn page is as large as the media box is displayed, with the page's turn already
        // applied, so poppler can draw it like any other page.
        if (box == PageBox::Media) {
            const Result<PageGeometry> geometry = structure->pageGeometry(index);
            if (!geometry)
                return geometry.error();
            Document single = Document::createEmpty();
            const Result<void> appended =
                single.appendRedrawnPage(*structure, index, geometry.value().displayedMediaSize());
            if (!appended)
                return appended.error();
            singleBytes = single.toBytes();
        } else {
            singleBytes = structure->singlePageBytes(index);
        }
        if (!singleBytes)
            return singleBytes.error();
        std::unique_ptr<Poppler::Document> drawn = loadDocument(singleBytes.value());
        // Exactly one page is required, because drawablePage takes page 0 of the copy for the page
        // asked for.
        if (!drawn || drawn->isLocked() || drawn->numPages() != 1)
            return Error{Error::Code::PageUnreadable, QStringLiteral("Page %1 could not be drawn.").arg(index + 1)};
        return drawn;
    }

    Result<DrawablePage> drawablePage(int index, PageBox box)
    {
        if (index < 0 || index >= pageCount())
            return Error{Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index + 1)};
        DrawablePage drawable;
        // Poppler's own page serves only for the crop box, and only while both libraries count the
        // same pages.
        if (box == PageBox::Media || !countsAgree() || !document) {
            if (!lastSingle || lastSingle->index != index || lastSingle->box != box) {
                // Lets the old copy go before the new one is built, so that the two are not held
                // together. A failure is not remembered: the next request tries again.
                lastSingle.reset();
                Result<std::unique_ptr<Poppler::Document>> copy = singlePageDocument(index, box);
                if (!copy)
                    return copy.error();
                lastSingle = SinglePage{index, box, std::move(copy).value()};
            }
            drawable.single = lastSingle->document;
            drawable.document = drawable.single.get();
            drawable.page = drawable.single->page(0);
        } else {
            drawable.document = document.get();
            drawable.page = document->page(index);
        }
        if (!drawable.page)
            return Error{Error::Code::PageUnreadable, QStringLiteral("Page %1 could not be drawn.").arg(index + 1)};
        return drawable;
    }
};

PageRenderer::PageRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}
// Defined here, where Impl is complete, as the unique_ptr needs that to destroy it.
PageRenderer::PageRenderer(PageRenderer &&other) noexcept = default;
PageRenderer &PageRenderer::operator=(PageRenderer &&other) noexcept = default;
PageRenderer::~PageRenderer() = default;

// Opens the bytes with both libraries and is content with either one. Protection reported by
// either ends the opening, while other qpdf errors are dropped as long as poppler can read the
// file.
Result<PageRenderer> PageRenderer::fromBytes(const QByteArray &bytes)
{
    preparePoppler();
    auto impl = std::make_unique<Impl>();
    impl->bytes = bytes;
    Result<Document> structure = Document::fromBytes(bytes);
    if (!structure && structure.error().code == Error::Code::Encrypted)
        return structure.error();
    if (structure)
        impl->structure.emplace(std::move(structure).value());
    impl->document = loadDocument(bytes);
    if (impl->document && impl->document->isLocked())
        return Error{Error::Code::Encrypted, QStringLiteral("The document is protected by a password.")};
    if (!impl->document && !impl->structure)
        return Error{Error::Code::Damaged, QStringLiteral("The document could not be read.")};
    return PageRenderer(std::move(impl));
}

// The quick opening: it leaves out qpdf's parse, which readStructure makes up for when a one-page
// copy is first needed.
Result<PageRenderer> PageRenderer::fromBytes(const QByteArray &bytes, int qpdfPageCount)
{
    preparePoppler();
    auto impl = std::make_unique<Impl>();
    impl->bytes = bytes;
    impl->document = loadDocument(bytes);
    // A count that does not match cannot stand in for qpdf's, so the full opening decides; it also
    // words the error for locked or unreadable bytes.
    if (!impl->document || impl->document->isLocked() || impl->document->numPages() != qpdfPageCount)
        return fromBytes(bytes);
    impl->vouchedPageCount = qpdfPageCount;
    return PageRenderer(std::move(impl));
}

int PageRenderer::pageCount() const
{
    return m_impl->pageCount();
}

Result<QImage> PageRenderer::render(int index, double scale, PageBox box, const RenderLimits &limits,
                                    Paper paper) const
{
    if (!(std::isfinite(scale) && scale > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The scale must be positive.")};
    Result<DrawablePage> drawable = m_impl->drawablePage(index, box);
    if (!drawable)
        return drawable.error();
    return renderPage(*drawable.value().document, *drawable.value().page, index, scale, std::nullopt, limits, paper);
}

Result<QImage> PageRenderer::renderRegion(int index, double scale, const QRect &pixels, PageBox box,
                                          const RenderLimits &limits, Paper paper) const
{
    if (!(std::isfinite(scale) && scale > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The scale must be positive.")};
    Result<DrawablePage> drawable = m_impl->drawablePage(index, box);
    if (!drawable)
        return drawable.error();
    return renderPage(*drawable.value().document, *drawable.value().page, index, scale, pixels, limits, paper);
}

// Gives the size renderRegion clips its regions to, so tiles can be laid out beforehand. For a
// media box this already builds the copy that the tiles then reuse. A size returned here may still
// be too large for render, which applies pictureAllowed to the whole page.
Result<QSize> PageRenderer::pictureSize(int index, double scale, PageBox box) const
{
    if (!(std::isfinite(scale) && scale > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The scale must be positive.")};
    Result<DrawablePage> drawable = m_impl->drawablePage(index, box);
    if (!drawable)
        return drawable.error();
    const QSizeF pixels = drawable.value().page->pageSizeF() * scale;
    if (!(pixels.width() <= kMaximumRegionPageSide && pixels.height() <= kMaximumRegionPageSide))
        return tooLarge(index);
    return wholePicture(pixels);
}

// Reads the words of the crop box page. The character boxes of all words go into one list, in
// which each word records where its own begin.
Result<PageText> PageRenderer::text(int index, const RenderLimits &limits) const
{
    Result<DrawablePage> drawable = m_impl->drawablePage(index, PageBox::Crop);
    if (!drawable)
        return drawable.error();
    Poppler::Page &page = *drawable.value().page;
    AbortState state{Clock::now() + limits.budget, limits.cancelled};
    const QVariant closure = QVariant::fromValue(reinterpret_cast<quintptr>(&state));
    if (shouldAbort(closure))
        return abortError(state, index);
    const std::vector<std::unique_ptr<Poppler::TextBox>> words = page.textList(Poppler::Page::Rotate0, shouldAbort, closure);
    if (state.wasCancelled || state.timedOut)
        return abortError(state, index);

    std::vector<TextBoxInput> boxes(words.size());
    std::vector<QRectF> charBoxes;
    // Eight characters a word is only an estimate that saves reallocations; the list grows beyond
    // it when needed.
    charBoxes.reserve(words.size() * 8);
    for (size_t i = 0; i < words.size(); ++i) {
        const Poppler::TextBox &word = *words[i];
        TextBoxInput &box = boxes[i];
        box.text = word.text();
        box.box = word.boundingBox();
        box.spaceAfter = word.hasSpaceAfter();
        // Poppler links a word to the next one on its line, so a link that does not lead to the
        // following list entry marks a line's end, as does the last word.
        box.endsLine = i + 1 == words.size() || word.nextWord() != words[i + 1].get();
        // With the words "ab" and "cde" the starts are 0 and 2.
        box.charBoxStart = int(charBoxes.size());
        // Poppler keeps one box per character (code point); a surrogate pair is one character.
        const qsizetype units = box.text.size();
        // Counts characters while u counts UTF-16 units: a letter, an emoji outside the basic
        // plane and another letter are four units but three boxes. A lone surrogate counts as one
        // character.
        int character = 0;
        for (qsizetype u = 0; u < units; ++u, ++character) {
            if (box.text[u].isHighSurrogate() && u + 1 < units && box.text[u + 1].isLowSurrogate())
                ++u;
            charBoxes.push_back(word.charBoundingBox(character));
        }
    }
    return PageText::build(boxes, charBoxes, page.pageSizeF());
}

// Draws a white sheet with a grey cross at the size the page's picture would have. Sizes that are
// not positive or too large give a null image, which callers must expect.
QImage PageRenderer::placeholder(const QSizeF &points, double scale)
{
    if (!(std::isfinite(scale) && scale > 0 && points.width() > 0 && points.height() > 0))
        return {};
    QSizeF pixels = points * scale;
    if (!pictureAllowed(pixels))
        return {};
    // At least one pixel each way, since a side rounded to 0 would make a null image.
    QImage image(pixels.toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The lines are one point wide but never thinner than a pixel: 2 pixels at scale 2, 1 at scale
    // 0.5.
    painter.setPen(QPen(QColor(160, 160, 160), std::max(1.0, scale)));
    painter.drawLine(QPointF(0, 0), QPointF(image.width(), image.height()));
    painter.drawLine(QPointF(image.width(), 0), QPointF(0, image.height()));
    painter.end();
    // Set after painting, because the lines above are given in pixels; set earlier, the ratio
    // would scale them once more.
    image.setDevicePixelRatio(scale);
    return image;
}

}  // namespace pdf
