/*
 * Stacks page rectangles once in the constructor, then answers every later question from that
 * stored list. Both factories, one reading a document and one taking plain sizes, end in that
 * constructor. Lookups by height are binary searches, which rely on tops and bottoms never
 * decreasing down the list. The transforms are built on demand from a page's stored rectangle and
 * geometry, and the backward ones are mostly inverses of the forward ones, so a change to one
 * direction carries to the other.
 */
#include "platform/pdf/NoteLayout.h"

#include <algorithm>

namespace pdf {

namespace {

PageGeometry unreadablePage()
{
    PageGeometry geometry;
    geometry.mediaBox = QRectF(0, 0, NoteLayout::kUnreadablePageWidth, NoteLayout::kUnreadablePageHeight);
    geometry.cropBox = geometry.mediaBox;
    return geometry;
}

// From the page as shown (y downwards from its top) to its user space: flipped upright, then the
// page's own turn and media-box origin undone.
QTransform shownToUserSpace(const PageGeometry &geometry)
{
    // Maps y to height - y: on a page shown 800 high, the top 0 becomes 800 and the bottom becomes
    // 0. Qt applies the left factor of a product first, so the flip must stay on the left below.
    const QTransform flip(1, 0, 0, -1, 0, geometry.displayedMediaSize().height());
    return flip * geometry.uprightTransform().inverted();
}

}  // namespace

NoteLayout::NoteLayout(const std::vector<std::optional<PageGeometry>> &pages)
{
    m_pages.reserve(pages.size());
    for (const std::optional<PageGeometry> &page : pages) {
        Slot slot;
        slot.readable = page.has_value();
        slot.geometry = page.value_or(unreadablePage());
        slot.rect = QRectF(QPointF(0, m_height), slot.geometry.displayedMediaSize());
        // The same sum as rect.bottom(), so each page's bottom equals the next one's top exactly
        // and no height falls between two pages.
        m_height += slot.rect.height();
        m_widest = std::max(m_widest, slot.rect.width());
        m_pages.push_back(slot);
    }
    // Centring needs the widest page, known only after the first pass: with widths 600 and 400 the
    // narrower page moves to left 100.
    for (Slot &slot : m_pages)
        slot.rect.moveLeft((m_widest - slot.rect.width()) / 2);
}

NoteLayout NoteLayout::of(const Document &document)
{
    std::vector<std::optional<PageGeometry>> pages;
    const int count = document.pageCount();
    pages.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        Result<PageGeometry> geometry = document.pageGeometry(i);
        // A failed read still adds an entry, which keeps list positions equal to the document's
        // page indexes.
        pages.push_back(geometry ? std::optional<PageGeometry>(geometry.value()) : std::nullopt);
    }
    return NoteLayout(pages);
}

NoteLayout NoteLayout::ofSizes(const std::vector<QSizeF> &sizes)
{
    std::vector<std::optional<PageGeometry>> pages;
    pages.reserve(sizes.size());
    for (const QSizeF &size : sizes) {
        PageGeometry geometry;
        geometry.mediaBox = QRectF(QPointF(0, 0), size);
        geometry.cropBox = geometry.mediaBox;
        pages.push_back(geometry);
    }
    return NoteLayout(pages);
}

std::vector<QSizeF> NoteLayout::pageSizes() const
{
    std::vector<QSizeF> sizes;
    sizes.reserve(m_pages.size());
    for (const Slot &slot : m_pages)
        sizes.push_back(slot.rect.size());
    return sizes;
}

bool NoteLayout::isReadable(int index) const
{
    return holds(index) && m_pages[size_t(index)].readable;
}

PageGeometry NoteLayout::geometry(int index) const
{
    // An index outside the pages gets the same answer as an unreadable page; callers that must
    // tell them apart have to check the index.
    return holds(index) ? m_pages[size_t(index)].geometry : unreadablePage();
}

QRectF NoteLayout::pageRect(int index) const
{
    return holds(index) ? m_pages[size_t(index)].rect : QRectF();
}

int NoteLayout::pageAtHeight(double y) const
{
    // The first page whose bottom lies below y holds y when its top does not lie below it too.
    const auto found = std::upper_bound(m_pages.begin(), m_pages.end(), y,
                                        [](double value, const Slot &slot) { return value < slot.rect.bottom(); });
    // Above the stack the search still finds the first page, so its top has to be checked: y = -5
    // gives -1.
    if (found == m_pages.end() || !(found->rect.top() <= y))
        return -1;
    return int(found - m_pages.begin());
}

int NoteLayout::pageAtStoredHeight(float y) const
{
    // Without the upper bound, the search below would put any height under the stack on the last
    // page.
    if (m_pages.empty() || y < float(m_pages.front().rect.top()) || y >= float(m_height))
        return -1;
    // The last page whose top is at or above y.
    const auto below = std::upper_bound(m_pages.begin(), m_pages.end(), y,
                                        [](float value, const Slot &slot) { return value < float(slot.rect.top()); });
    return int(below - m_pages.begin()) - 1;
}

int NoteLayout::pageAt(const QPointF &notePoint) const
{
    const int index = pageAtHeight(notePoint.y());
    if (index < 0)
        return -1;
    const QRectF &rect = m_pages[size_t(index)].rect;
    return rect.left() <= notePoint.x() && notePoint.x() < rect.right() ? index : -1;
}

int NoteLayout::nearestPage(double y) const
{
    if (m_pages.empty())
        return -1;
    if (y < 0)
        return 0;
    if (y >= m_height)
        return pageCount() - 1;
    return pageAtHeight(y);
}

QList<int> NoteLayout::pagesMeeting(const QRectF &noteRect) const
{
    const QRectF r = noteRect.normalized();
    QList<int> pages;
    auto it = std::upper_bound(m_pages.begin(), m_pages.end(), r.top(),
                               [](double value, const Slot &slot) { return value < slot.rect.bottom(); });
    // Both comparisons are strict, so a rectangle ending at 800 does not meet a page starting
    // there. Tops only grow, so the first miss ends the walk.
    for (; it != m_pages.end() && it->rect.top() < r.bottom(); ++it) {
        const QRectF &page = it->rect;
        if (r.left() < page.right() && r.right() > page.left())
            pages.append(int(it - m_pages.begin()));
    }
    return pages;
}

QTransform NoteLayout::noteToPage(int index) const
{
    const QRectF rect = pageRect(index);
    return QTransform::fromTranslate(-rect.left(), -rect.top());
}

QTransform NoteLayout::pageToNote(int index) const
{
    const QRectF rect = pageRect(index);
    return QTransform::fromTranslate(rect.left(), rect.top());
}

QTransform NoteLayout::upwardPageToNote(int index) const
{
    if (!holds(index))
        return QTransform();
    const QRectF rect = pageRect(index);
    // For a page lying from 800 to 1400, upward y 0 lands at 1400 and 600 at 800.
    return QTransform(1, 0, 0, -1, rect.left(), rect.bottom());
}

QTransform NoteLayout::noteToUpwardPage(int index) const
{
    return upwardPageToNote(index).inverted();
}

double NoteLayout::sameSpotHeight(const NoteLayout &before, double y) const
{
    if (before.pageCount() == 0 || pageCount() == 0 || y <= 0)
        return y;
    if (y >= before.totalHeight())
        return totalHeight() + (y - before.totalHeight());
    const int page = before.nearestPage(y);
    const QRectF from = before.pageRect(page);
    // Halfway down a page stays halfway: y 1100 on a page from 800 to 1400 gives 0.5, which is 900
    // if that page now spans 800 to 1000. A page without height would divide by zero, so it counts
    // as its top.
    const double fraction = from.height() > 0 ? std::clamp((y - from.top()) / from.height(), 0.0, 1.0) : 0;
    const QRectF to = pageRect(std::min(page, pageCount() - 1));
    return to.top() + fraction * to.height();
}

QTransform NoteLayout::pageToUserSpace(int index) const
{
    // The check guards the unchecked vector access; going through geometry() instead would return
    // a flip for a bad index, not the identity.
    return holds(index) ? shownToUserSpace(m_pages[size_t(index)].geometry) : QTransform();
}

QTransform NoteLayout::userSpaceToPage(int index) const
{
    return pageToUserSpace(index).inverted();
}

QTransform NoteLayout::noteToUserSpace(int index) const
{
    return holds(index) ? noteToUserSpace(pageRect(index).topLeft(), m_pages[size_t(index)].geometry) : QTransform();
}

QTransform NoteLayout::userSpaceToNote(int index) const
{
    return noteToUserSpace(index).inverted();
}

QTransform NoteLayout::noteToUserSpace(const QPointF &pageTopLeft, const PageGeometry &geometry)
{
    // The shift to the page's corner must come first, since the flip uses heights measured from
    // the page's own top.
    return QTransform::fromTranslate(-pageTopLeft.x(), -pageTopLeft.y()) * shownToUserSpace(geometry);
}

}  // namespace pdf
