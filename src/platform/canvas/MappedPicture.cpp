#include "platform/canvas/MappedPicture.h"

#include <QColorSpace>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace canvas {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// A picture takes whole huge pages when rounding up to them leaves at most this share of them unused.
constexpr size_t kHugePageSlackShare = 8;

size_t hugePagesFor(size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

bool takesHugePages(size_t bytes)
{
    const size_t huge = hugePagesFor(bytes);
    return bytes > 0 && huge - bytes <= huge / kHugePageSlackShare;
}

struct PictureMapping {
    void *start = nullptr;
    size_t length = 0;
};

// Mappings of dropped pictures, kept for the next pictures of the same length. A fresh mapping's pages
// are new to the process: on a virtual machine the first touch of memory the system took back can cost
// milliseconds per huge page, longer than drawing the page, while a kept mapping's pages are in place.
// Tiles come and go in a few sizes, so a handful of spares serve most new ones. Any thread; oldest
// spares are unmapped first once they would exceed the bound.
class SpareMappings {
public:
    std::optional<PictureMapping> take(size_t length)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_spares.rbegin(); it != m_spares.rend(); ++it) {
            if (it->length == length) {
                const PictureMapping mapping = *it;
                m_spares.erase(std::next(it).base());
                m_bytes -= length;
                return mapping;
            }
        }
        return std::nullopt;
    }

    void keep(const PictureMapping &mapping)
    {
        std::vector<PictureMapping> unmapped;
        {
            std::lock_guard lock(m_mutex);
            m_spares.push_back(mapping);
            m_bytes += mapping.length;
            while (m_bytes > size_t(kSparePictureBytes)) {
                unmapped.push_back(m_spares.front());
                m_bytes -= m_spares.front().length;
                m_spares.pop_front();
            }
        }
        for (const PictureMapping &gone : unmapped)
            munmap(gone.start, gone.length);
    }

    qint64 bytes() const
    {
        std::lock_guard lock(m_mutex);
        return qint64(m_bytes);
    }

private:
    mutable std::mutex m_mutex;
    std::deque<PictureMapping> m_spares;
    size_t m_bytes = 0;
};

SpareMappings &spareMappings()
{
    // Never destroyed: pictures dropped while the process exits still hand their pages back here.
    static SpareMappings *const spares = new SpareMappings;
    return *spares;
}

void unmapPicture(void *info)
{
    auto *mapping = static_cast<PictureMapping *>(info);
    spareMappings().keep(*mapping);
    delete mapping;
}

// Pages for `bytes`, in huge pages where that wastes little: every first touch of a fresh small page
// costs a fault (on virtual machines a costly one, making the copy of one tile take longer than drawing
// it), while a huge page takes one fault for 2 MiB. The huge pages are a hint the system may ignore.
PictureMapping mapPictureBytes(size_t bytes)
{
    const size_t length = takesHugePages(bytes) ? hugePagesFor(bytes) : bytes;
    if (const std::optional<PictureMapping> spare = spareMappings().take(length))
        return *spare;
    if (takesHugePages(bytes)) {
        const size_t huge = length;
        // Mapped one huge page longer than needed, so that an aligned run of them fits; the rest goes.
        void *raw = mmap(nullptr, huge + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t start = (rawStart + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
            const std::uintptr_t end = start + huge;
            if (start > rawStart)
                munmap(raw, start - rawStart);
            if (rawStart + huge + kHugePage > end)
                munmap(reinterpret_cast<void *>(end), rawStart + huge + kHugePage - end);
            madvise(reinterpret_cast<void *>(start), huge, MADV_HUGEPAGE);
            return {reinterpret_cast<void *>(start), huge};
        }
    }
    // Every page is written at once after this: populated in one go, the mapping is not faulted in
    // page by page.
    void *raw = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return raw == MAP_FAILED ? PictureMapping{} : PictureMapping{raw, bytes};
}

}  // namespace

QImage mappedCopy(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    const size_t pixelBytes = size_t(picture.sizeInBytes());
    auto *mapping = new (std::nothrow) PictureMapping(mapPictureBytes(pixelBytes));
    if (!mapping)
        return picture;
    if (!mapping->start) {
        delete mapping;
        return picture;
    }
    auto *pixels = static_cast<uchar *>(mapping->start);
    std::memcpy(pixels, picture.constBits(), pixelBytes);
    QImage copy(pixels, picture.width(), picture.height(), picture.bytesPerLine(), picture.format(), unmapPicture,
                mapping);
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    copy.setColorSpace(picture.colorSpace());
    return copy;
}

qint64 sparePictureBytes()
{
    return spareMappings().bytes();
}

qint64 mappedPictureBytes(qint64 pixelBytes)
{
    if (pixelBytes <= 0)
        return 0;
    const auto bytes = size_t(pixelBytes);
    return qint64(takesHugePages(bytes) ? hugePagesFor(bytes) : bytes);
}

}  // namespace canvas
